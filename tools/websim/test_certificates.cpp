/*
 * Makes keys and certificates by running the openssl command in the test's folder, one blocking
 * step at a time. The authority has to be made first, because makeServer reads that authority's
 * .pem and .key files from the same folder to sign with. A failed step leaves its reason in
 * m_error, which a later success does not clear.
 */
#include "tools/websim/test_certificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace qor::testing
{

QString TestCertificates::file(const QString& fileName) const
{
    return QDir(m_folder).filePath(fileName);
}

bool TestCertificates::run(const QStringList& args)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_folder);
    // Puts standard error into the same stream, so that readAll below also returns the tool's
    // complaints.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), args);
    const bool ok = openssl.waitForStarted(10000) && openssl.waitForFinished(30000) &&
                    openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    if (!ok) {
        m_error = QStringLiteral("openssl ") + args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                  openssl.errorString() + QLatin1Char(' ') + QString::fromLocal8Bit(openssl.readAll());
        // A tool that outlasted its wait is ended and reaped before the QProcess object goes away.
        // The error text was taken above, so it describes the first failure and not the kill.
        if (openssl.state() != QProcess::NotRunning) {
            openssl.kill();
            openssl.waitForFinished(5000);
        }
    }
    return ok;
}

bool TestCertificates::makeAuthority(const QString& name)
{
    return run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", name + ".key", "-out", name + ".pem", "-days", "2", "-subj", "/CN=" + name,
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                "keyUsage=critical,keyCertSign,cRLSign"});
}

bool TestCertificates::makeServer(const QString& name, const QString& authority, const QString& altNames)
{
    QFile ext(file(name + ".ext"));
    if (!ext.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        ext.write(
            ("subjectAltName=" + altNames + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
                .toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write ") + ext.fileName();
        return false;
    }
    // Closing flushes the buffered text to disk, where the signing step reads it through -extfile.
    ext.close();
    // Two steps: a key with a signing request, then the signature. A failed request skips the
    // signing.
    return run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name}) &&
           run({"x509", "-req", "-in", name + ".csr", "-CA", authority + ".pem", "-CAkey", authority + ".key",
                "-CAcreateserial", "-out", name + ".crt", "-days", "2", "-extfile", name + ".ext"});
}

} // namespace qor::testing
