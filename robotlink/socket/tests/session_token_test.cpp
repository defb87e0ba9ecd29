// The connect token: what the robot decrypts with its private key, and the settings it is
// made from.
#include "robotlink/socket/connect_token.h"

#include "platform/paths.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace robotsession;

namespace
{

// A file that cannot be opened gives the same empty array as an empty file; decrypt() then finds
// no key in it and returns an empty result too.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The robot's side: base64-decodes and decrypts a token with the test private key.
QByteArray decrypt(const std::string& token)
{
    // The abort option turns a stray character into an empty array, where the default would skip
    // it, so a token with bad base64 cannot still decrypt.
    const QByteArray cipher =
        QByteArray::fromBase64(QByteArray::fromStdString(token), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray pem = readFile(QStringLiteral(QOR_TEST_ROBOT_PRIVATE_KEY));
    // The BIO reads pem's bytes in place and does not copy them, so pem must outlive it; being
    // declared first, pem is destroyed last.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                  BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!key || cipher.isEmpty()) return {};
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                    EVP_PKEY_CTX_free);
    // n goes in as the capacity of out and comes back as the number of decrypted bytes. 512 bytes
    // hold the result for RSA keys of up to 4096 bits.
    size_t n = 512;
    unsigned char out[512];
    // The order matters: the padding can only be set once the context has been initialised for
    // decryption.
    if (EVP_PKEY_decrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0 ||
        EVP_PKEY_decrypt(ctx.get(), out, &n, reinterpret_cast<const unsigned char*>(cipher.constData()),
                         size_t(cipher.size())) <= 0)
        return {};
    return QByteArray(reinterpret_cast<const char*>(out), int(n));
}

// A program folder of the test's own with the given Robot/Config.ini and files beside it.
class ProgramFolder
{
public:
    // The files are written before the program folder is switched, and the old folder is kept for
    // the destructor. mkpath() comes first because QFile does not create missing folders.
    ProgramFolder(const QByteArray& ini, const QList<std::pair<QString, QByteArray>>& files = {})
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Robot"));
        write(QStringLiteral("Robot/Config.ini"), ini);
        for (const auto& [name, bytes] : files)
            write(QStringLiteral("Robot/") + name, bytes);
        m_previous = qor::programDir();
        qor::setProgramDirForTesting(m_dir.path());
    }
    // This body runs before m_dir is destroyed, so the program folder is switched back while the
    // temporary one still exists.
    ~ProgramFolder() { qor::setProgramDirForTesting(m_previous); }

private:
    void write(const QString& relative, const QByteArray& bytes)
    {
        // ASSERT_TRUE returns from the enclosing function, which a constructor does not allow, so
        // the writing sits in this void helper. A failure leaves only write().
        QFile f(m_dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace

TEST(ConnectToken, ShippedSettingsGiveA172CharacterTokenThatTheRobotDecryptsToTheWord)
{
    const RobotLoginSettings settings = loadRobotLoginSettings();
    ASSERT_EQ(settings.handshakeWord.size(), 8);
    ASSERT_TRUE(settings.publicKeyPem.startsWith("-----BEGIN PUBLIC KEY-----"));

    const std::string token = buildConnectToken(settings.handshakeWord, settings.publicKeyPem);
    // 172 characters are 43 groups of four, or 129 bytes less one for the padding sign: 128 bytes,
    // the block of a 1024-bit RSA key.
    ASSERT_EQ(token.size(), 172u);
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos)
        << "base64 without line breaks";
    EXPECT_EQ(decrypt(token), settings.handshakeWord);
}

TEST(ConnectToken, EveryTokenDiffers)
{
    const RobotLoginSettings settings = loadRobotLoginSettings();
    std::set<std::string> tokens;
    // PKCS #1 v1.5 encryption padding contains random bytes, so the same word encrypts differently
    // each time. The set drops duplicates, so a size of 8 means no two tokens were equal.
    for (int i = 0; i < 8; ++i)
        tokens.insert(buildConnectToken(settings.handshakeWord, settings.publicKeyPem));
    EXPECT_EQ(tokens.size(), 8u);
}

TEST(ConnectToken, UnusableInputsGiveTheEmptyToken)
{
    const RobotLoginSettings good = loadRobotLoginSettings();
    // A private key file is not a public key; a key of another kind cannot encrypt.
    const QByteArray ecKey = "-----BEGIN PUBLIC KEY-----\r\n"
                             "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEaZXObrccYWewWdsxHw22fUtRV0bH\r\n"
                             "NzMAdH6iV8JgUy/LdbUsn5DAFs4yFFQkyBizN0CyI2gbJCDOR2IOX56+EA==\r\n"
                             "-----END PUBLIC KEY-----\r\n";
    QByteArray truncated = good.publicKeyPem;
    // 60 characters are more than the closing PEM line, so the cut also takes the end of the
    // base64 text.
    truncated.chop(60);
    QByteArray corrupted = good.publicKeyPem;
    // The first PEM line has 26 characters, so index 40 lies in the first base64 line. Choosing B
    // when the character is already A guarantees a real change.
    corrupted[40] = corrupted[40] == 'A' ? 'B' : 'A';
    const struct {
        const char* what;
        QByteArray word;
        QByteArray pem;
    } cases[] = {
        {"no word", QByteArray(), good.publicKeyPem},
        {"no key", good.handshakeWord, QByteArray()},
        {"not PEM", good.handshakeWord, QByteArray("hello")},
        {"truncated key", good.handshakeWord, truncated},
        {"corrupted key", good.handshakeWord, corrupted},
        {"private key", good.handshakeWord, readFile(QStringLiteral(QOR_TEST_ROBOT_PRIVATE_KEY))},
        {"not an RSA key", good.handshakeWord, ecKey},
        {"word longer than the key holds", QByteArray(200, 'w'), good.publicKeyPem},
    };
    // The padding takes at least 11 bytes, so a 128-byte block holds at most 117 and the 200-byte
    // word cannot fit. EXPECT_EQ lets the remaining cases run after a failure, and c.what names
    // the one that failed.
    for (const auto& c : cases)
        EXPECT_EQ(buildConnectToken(c.word, c.pem), "") << c.what;
}

TEST(ConnectToken, SettingsComeFromTheProgramFolder)
{
    // Read before the first ProgramFolder exists, because from then on the loader looks in the
    // temporary folder. Each block below ends its folder's life before the next one starts.
    const QByteArray pem = loadRobotLoginSettings().publicKeyPem;
    {
        ProgramFolder folder("[RobotLogin]\nHandshakeWord=Other123\nPublicKeyFile=key.pem\n",
                             {{QStringLiteral("key.pem"), pem}});
        const RobotLoginSettings s = loadRobotLoginSettings();
        EXPECT_EQ(s.handshakeWord, "Other123");
        EXPECT_EQ(s.publicKeyPem, pem);
        EXPECT_EQ(decrypt(buildConnectToken(s.handshakeWord, s.publicKeyPem)), "Other123");
    }
    {
        // A missing key file leaves only the key empty, and the token built from it is empty as
        // well.
        ProgramFolder folder("[RobotLogin]\nHandshakeWord=Other123\nPublicKeyFile=missing.pem\n");
        const RobotLoginSettings s = loadRobotLoginSettings();
        EXPECT_TRUE(s.publicKeyPem.isEmpty());
        EXPECT_EQ(buildConnectToken(s.handshakeWord, s.publicKeyPem), "");
    }
    {
        // Without a RobotLogin section both settings stay empty; nothing is filled in from the
        // folder used before.
        ProgramFolder folder("[Config]\nLanguage=1\n");
        const RobotLoginSettings s = loadRobotLoginSettings();
        EXPECT_TRUE(s.handshakeWord.isEmpty());
        EXPECT_TRUE(s.publicKeyPem.isEmpty());
    }
}
