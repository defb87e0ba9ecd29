// One running instance per user. The first start listens on a local socket that only its user
// can reach; a later start hands its command line over, waits for the answer and ends.
//
// Frame on the socket: 4-byte little-endian length, then the arguments in UTF-8, each ended by
// a zero byte; at most kMaxFrame bytes. The first instance answers one byte 1 once it has
// handled the frame.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace qor
{

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxFrame = 64 * 1024;

    explicit SingleInstance(const QString& serverPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first instance (it listens from now on, also when the
    // socket cannot be made); false when a running instance took the arguments.
    bool claim(const QStringList& arguments, int timeoutMs = 3000);
    bool isListening() const;

    // The per-user socket path of a program name: in the runtime folder, or the temporary one.
    static QString defaultServerPath(const QString& programName);

    static QByteArray encode(const QStringList& arguments);
    // The arguments of one whole frame at the start of bytes; false while it is incomplete.
    // Sets tooLong (and answers false) when the length exceeds kMaxFrame.
    static bool decode(const QByteArray& bytes, QStringList* arguments, bool* tooLong);

signals:
    // A later start handed these arguments over (without its program path).
    void activationRequested(const QStringList& arguments);

private:
    bool handOver(const QStringList& arguments, int timeoutMs);
    void onConnection();

    QString m_path;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace qor
