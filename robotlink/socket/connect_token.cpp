/*
 * Builds the token in three steps that feed each other: PEM text becomes an RSA key, the key
 * encrypts the word, and the cipher bytes become base64 text. A step that fails returns null or an
 * empty value, which buildConnectToken() turns into the empty token. OpenSSL objects sit in
 * unique_ptr with the deleters below, so early returns release them.
 */
#include "robotlink/socket/connect_token.h"

#include "platform/ini.h"
#include "platform/paths.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <vector>

namespace robotsession
{

namespace
{

constexpr size_t kMaxTokenLength = 1023;

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct BioFree {
    void operator()(BIO* p) const { BIO_free_all(p); }
};

std::unique_ptr<EVP_PKEY, PkeyFree> readPublicKey(const QByteArray& pem)
{
    if (pem.isEmpty()) return nullptr;
    // The BIO reads the memory of pem without copying it, so pem has to outlive it.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio) return nullptr;
    std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // Other key kinds parse here too, but the padding set in encrypt() exists only for RSA.
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) return nullptr;
    return key;
}

std::vector<unsigned char> encrypt(EVP_PKEY* key, const QByteArray& word)
{
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new(key, nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return {};
    const auto* in = reinterpret_cast<const unsigned char*>(word.constData());
    size_t outLength = 0;
    // With a null output the call only reports the room needed; the second call writes the bytes
    // and sets the real length. The padding takes at least 11 bytes, so a 128-byte key holds a
    // word of at most 117.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLength, in, size_t(word.size())) <= 0) return {};
    std::vector<unsigned char> out(outLength);
    if (EVP_PKEY_encrypt(ctx.get(), out.data(), &outLength, in, size_t(word.size())) <= 0) return {};
    out.resize(outLength);
    return out;
}

std::string base64NoLineBreaks(const std::vector<unsigned char>& bytes)
{
    BIO* b64 = BIO_new(BIO_f_base64());
    BIO* mem = BIO_new(BIO_s_mem());
    if (!b64 || !mem) {
        std::perror("BIO_new");
        BIO_free(b64);
        BIO_free(mem);
        return {};
    }
    BIO_set_flags(b64, BIO_FLAGS_BASE64_NO_NL);
    // From here chain owns both BIOs, as BIO_free_all() follows the link; mem must not be freed on
    // its own.
    std::unique_ptr<BIO, BioFree> chain(BIO_push(b64, mem));
    // Base64 works on groups of three bytes, so the flush is needed to write the last, incomplete
    // group.
    if (BIO_write(chain.get(), bytes.data(), int(bytes.size())) != int(bytes.size()) ||
        BIO_flush(chain.get()) != 1)
        return {};
    BUF_MEM* buffer = nullptr;
    BIO_get_mem_ptr(mem, &buffer);
    // A 512-byte cipher gives 684 characters and passes; 768 bytes would give 1024 and be refused.
    if (!buffer || buffer->length > kMaxTokenLength) return {};
    return std::string(buffer->data, buffer->length);
}

} // namespace

RobotLoginSettings loadRobotLoginSettings()
{
    const QString ini = qor::configIniPath();
    RobotLoginSettings settings;
    settings.handshakeWord = qor::GetPrivateProfileString(QStringLiteral("RobotLogin"),
                                                          QStringLiteral("HandshakeWord"), QString(), ini)
                                 .toLatin1();
    const QString keyFile = qor::GetPrivateProfileString(QStringLiteral("RobotLogin"),
                                                         QStringLiteral("PublicKeyFile"), QString(), ini);
    if (!keyFile.isEmpty()) {
        // A relative name is joined to the folder of the ini file; an absolute one stays as it is.
        QFile file(QFileInfo(ini).dir().filePath(keyFile));
        if (file.open(QIODevice::ReadOnly)) settings.publicKeyPem = file.readAll();
    }
    return settings;
}

std::string buildConnectToken(const QByteArray& handshakeWord, const QByteArray& publicKeyPem)
{
    if (handshakeWord.isEmpty()) return {};
    const auto key = readPublicKey(publicKeyPem);
    if (!key) return {};
    const std::vector<unsigned char> cipher = encrypt(key.get(), handshakeWord);
    if (cipher.empty()) return {};
    return base64NoLineBreaks(cipher);
}

} // namespace robotsession
