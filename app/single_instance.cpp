/*
 * Decides at start-up whether this process is the first instance, and afterwards serves later
 * starts. claim() first tries to hand its arguments to a listener on the socket path; when that
 * fails, it starts listening there itself. From then on onConnection() collects each frame, emits
 * the arguments and answers. Both sides share encode() and decode(), so a change to the frame must
 * be made in both.
 */
#include "app/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QtEndian>

#include <unistd.h>

namespace qor
{

SingleInstance::SingleInstance(const QString& serverPath, QObject* parent)
    : QObject(parent), m_path(serverPath)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerPath(const QString& programName)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The temporary folder can be shared between users, so the user id keeps their sockets apart:
    // "qor" for user 1000 gives "qor-1000.instance".
    if (dir.isEmpty())
        return QDir::tempPath() + QStringLiteral("/%1-%2.instance").arg(programName).arg(getuid());
    return dir + QLatin1Char('/') + programName + QStringLiteral(".instance");
}

QByteArray SingleInstance::encode(const QStringList& arguments)
{
    QByteArray body;
    for (const QString& a : arguments) {
        body += a.toUtf8();
        body += '\0';
    }
    // The length leaves out its own four bytes: "a" and "bc" make a body of 2 + 3 = 5 bytes and a
    // frame of 9.
    QByteArray frame(4, '\0');
    qToLittleEndian<quint32>(quint32(body.size()), frame.data());
    return frame + body;
}

bool SingleInstance::decode(const QByteArray& bytes, QStringList* arguments, bool* tooLong)
{
    *tooLong = false;
    if (bytes.size() < 4) return false;
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData());
    // Tested before completeness: an oversized length would otherwise look like a frame still
    // arriving, and the caller would go on buffering.
    if (length > quint32(kMaxFrame)) {
        *tooLong = true;
        return false;
    }
    if (quint32(bytes.size() - 4) < length) return false;
    arguments->clear();
    const QByteArray body = bytes.mid(4, qsizetype(length));
    qsizetype start = 0;
    while (start < body.size()) {
        qsizetype end = body.indexOf('\0', start);
        if (end < 0) end = body.size(); // a last argument without its zero byte
        // Empty arguments survive: two zero bytes in a row give an empty string between their
        // neighbours.
        arguments->append(QString::fromUtf8(body.mid(start, end - start)));
        start = end + 1;
    }
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::claim(const QStringList& arguments, int timeoutMs)
{
    // One start at a time decides who is first.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // Once taken, the lock is held until claim() returns, so the next start finds the socket
    // already listening.
    lock.tryLock(timeoutMs);

    if (handOver(arguments, timeoutMs)) return false;

    // Must come after the failed hand-over: removing the path earlier would cut a running instance
    // off from later starts.
    QLocalServer::removeServer(m_path); // a socket left by an instance that died
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path))
        qWarning("single instance: cannot listen on %s: %s", qPrintable(m_path),
                 qPrintable(m_server->errorString()));
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

bool SingleInstance::handOver(const QStringList& arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    // False makes claim() go on as the first instance; with no listener this is the normal way
    // out.
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(encode(arguments));
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The first instance answers once it has come forward. An instance that accepted the
    // connection but never answers is hung; starting a second one would not help either.
    if (socket.bytesAvailable() == 0) socket.waitForReadyRead(timeoutMs);
    return true;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A frame may arrive in pieces, so each read appends here and decodes from the start
        // again. The handler holds the buffer, which goes with the socket's connections.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            QStringList arguments;
            bool tooLong = false;
            if (decode(*buffer, &arguments, &tooLong)) {
                // Directly connected receivers have finished when emit returns, so the answer byte
                // follows their work. A slow receiver delays the waiting start, up to its timeout.
                emit activationRequested(arguments);
                socket->write(QByteArray(1, '\1'));
                socket->flush();
                socket->disconnectFromServer();
            } else if (tooLong) {
                socket->abort();
                socket->deleteLater();
            }
        });
    }
}

} // namespace qor
