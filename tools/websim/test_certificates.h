// Test support: authorities and server certificates made with openssl for one test run, in a
// folder the test owns (EC P-256 keys, valid for two days).
#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace qor::testing
{

class TestCertificates
{
public:
    explicit TestCertificates(QString folder) : m_folder(std::move(folder)) {}

    // A self-signed authority: "<name>.pem" and its key "<name>.key".
    bool makeAuthority(const QString& name);
    // "<name>.crt" and "<name>.key" for the subject alternative names (e.g. "IP:127.0.0.1" or
    // "DNS:localhost,DNS:robot.localhost"), signed by an authority made before.
    bool makeServer(const QString& name, const QString& authority, const QString& altNames);

    QString file(const QString& fileName) const;
    // Why the last step failed (the tool's command line and output).
    QString error() const { return m_error; }

private:
    bool run(const QStringList& args);

    QString m_folder;
    QString m_error;
};

} // namespace qor::testing
