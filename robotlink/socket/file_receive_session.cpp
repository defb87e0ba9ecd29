/*
 * Fetches a file from the robot into a temporary file that replaces the target only when complete.
 * Start() checks the announced size, creates the temporary file and starts the thread; Run()
 * connects and leaves the turns to the base class's RunTransfer(), with MoveChunk() receiving and
 * writing. m_partPath carries the file's state: it is set while an unfinished file exists and
 * cleared by CommitFile() or DiscardFile(). Whatever discards the file from outside must first
 * stop the thread with ResetTransfer().
 */
#include "robotlink/socket/file_receive_session.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

using namespace qorsocket;

namespace
{

constexpr int kChunkSize = 10240;
constexpr int64_t kTopUpUs = 20000; // how long a short receive waits for the rest of its chunk

bool writeAll(int fd, const char* data, int length)
{
    for (int done = 0; done < length;) {
        const ssize_t n = ::write(fd, data + done, size_t(length - done));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as a failure; otherwise the loop could spin without
        // progress.
        if (n <= 0) return false;
        done += int(n);
    }
    return true;
}

} // namespace

CQORFileUpLoadSessionImpl::CQORFileUpLoadSessionImpl()
    : CFileTransferThread(kChunkSize, ResumeShows::WithNextChunk)
{
}

CQORFileUpLoadSessionImpl::~CQORFileUpLoadSessionImpl()
{
    // The thread has to stop before its file is removed. DiscardFile() is called here because the
    // base destructor can no longer reach this class's override.
    ResetTransfer();
    DiscardFile();
}

bool CQORFileUpLoadSessionImpl::Start(const char* address, int port, int timeoutTenths,
                                      IQORFileTransferEvent* events, HWND notifyWnd, const char* localPath,
                                      int fileSize)
{
    ResetTransfer();
    // Removes what an unfinished transfer left; after a committed one m_partPath is empty and
    // nothing happens.
    DiscardFile();
    m_notifyWnd = notifyWnd;
    m_running = true;
    m_timeoutTenths = timeoutTenths;
    m_port = port;
    std::snprintf(m_address, sizeof m_address, "%s", address ? address : "");
    if (localPath) m_localPath = QString::fromUtf8(localPath);
    if (!events) return false;
    m_events = events;
    m_bytesDone = 0;
    m_progress = 0.0f;
    // The limit itself, 1073741824 bytes, is still accepted.
    if (fileSize < 0 || fileSize > kMaxFileSize) {
        // Refused before the local file is touched.
        m_fileSize = 0;
        m_state = TRANSFER_FAILED;
        return false;
    }
    m_state = TRANSFER_NOT_CONNECTED;
    if (!localPath) return false;
    // Created before the thread starts, so a folder that cannot be written shows as false from
    // Start().
    const int fd = createTemporary();
    if (fd < 0) return false;
    m_file = fd;
    m_filePath = QFileInfo(m_localPath).absoluteFilePath();
    m_fileSize = fileSize;
    return QORThread::Start();
}

void CQORFileUpLoadSessionImpl::Release()
{
    ResetTransfer();
    DiscardFile();
    delete this;
}

int CQORFileUpLoadSessionImpl::createTemporary()
{
    // Only a regular file is ever replaced: not a link, a device or a folder in its place.
    struct stat existing {
    };
    // lstat() looks at a link itself and not at its target. If nothing exists under the path the
    // call fails, and the check lets it pass.
    if (::lstat(QFile::encodeName(m_localPath).constData(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return -1;
    const QFileInfo target(m_localPath);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray name = QFile::encodeName(target.fileName());
    // A path that ends in a slash has no file name.
    if (name.isEmpty()) return -1;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Hidden and unmistakable: never taken for the file itself.
        const QByteArray part = folder + "/." + name + "." +
                                QByteArray::number(QRandomGenerator::system()->generate(), 36) + ".part";
        // O_EXCL makes the call fail if the name is taken, so no existing file is opened. For
        // "/data/a.bin" the name is "/data/.a.bin.", a random number in base 36, then ".part"; the
        // same folder lets rename() work within one file system.
        const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            m_partPath = part;
            return fd;
        }
        // Only a taken name is worth another try; a missing folder or lacking permission would
        // fail the same way again.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool CQORFileUpLoadSessionImpl::CommitFile()
{
    if (m_partPath.isEmpty()) return false;
    // rename() swaps the file in as one step, so a reader sees either the old file or the whole
    // new one. On failure m_partPath stays set, and DiscardFile() can still remove the temporary
    // file.
    if (::rename(m_partPath.constData(), QFile::encodeName(m_filePath).constData()) != 0) return false;
    m_partPath.clear();
    return true;
}

void CQORFileUpLoadSessionImpl::DiscardFile()
{
    if (m_partPath.isEmpty()) return;
    ::unlink(m_partPath.constData());
    m_partPath.clear();
}

void CQORFileUpLoadSessionImpl::GetProgress(float* progress, int* state, float* kbps)
{
    if (progress) *progress = m_progress;
    if (state) *state = m_state;
    if (kbps) *kbps = m_bitrate.Kbps();
}

QString* CQORFileUpLoadSessionImpl::GetFileName(QString* out)
{
    return FileName(out);
}

int CQORFileUpLoadSessionImpl::GetFileSize()
{
    return m_fileSize;
}

int CQORFileUpLoadSessionImpl::Pause()
{
    return PauseTransfer();
}

bool CQORFileUpLoadSessionImpl::Resume()
{
    // The state turns 1 with the next chunk.
    return ResumeTransfer();
}

void CQORFileUpLoadSessionImpl::Report(int state)
{
    // Events carry the path as the user gave it, while CommitFile() works with the absolute
    // m_filePath.
    if (m_events) m_events->OnReceiveProgress(m_localPath, m_bytesDone, m_bitrate.Kbps(), m_fileSize, state);
}

void CQORFileUpLoadSessionImpl::Run()
{
    const FileSessionTiming timing = CurrentFileSessionTiming();
    int sock = -1;
    const ConnectResult connected = ConnectPhase(m_address, m_port, SteadyMs(), timing, m_stop, &sock);
    // A reset ends the thread silently; only a failed connect goes through Fail().
    if (connected == ConnectResult::Stopped) return;
    if (connected == ConnectResult::Failed) {
        Fail();
        return;
    }
    RunTransfer(sock, timing);
}

bool CQORFileUpLoadSessionImpl::PrepareFile()
{
    return m_file >= 0 && ::lseek(m_file, 0, SEEK_SET) >= 0;
}

int CQORFileUpLoadSessionImpl::MoveChunk(char* buffer, int want)
{
    // Tenths of a second become microseconds: 30 gives 3000000. The product needs 64 bits, as
    // 21475 tenths would already overflow an int; a negative timeout counts as 0.
    const int64_t waitUs = int64_t(std::max(m_timeoutTenths, 0)) * 100000;
    int got = ReceiveUntil(m_socket, buffer, want, waitUs, m_stop);
    // A short receive is topped up while the rest follows at once (the robot's sends wait for
    // our window to reopen), so that a turn takes a whole chunk as the pacing intends.
    while (got > 0 && got < want) {
        // If the first receive brings 1460 of 10240 bytes, this asks for the remaining 8780. The
        // 20 ms start anew with each piece that arrives.
        const int more = ReceiveUntil(m_socket, buffer + got, want - got, kTopUpUs, m_stop);
        if (more == -2) return -2;
        if (more <= 0) break; // nothing more now; a closed connection shows at the next turn
        got += more;
    }
    if (got == -2) return -2;
    // A timeout (0) skips the write and returns 0, which is neither an error nor progress.
    if (got < 0 || (got > 0 && !writeAll(m_file, buffer, got))) return -1;
    // Counted only after the write, so m_bytesDone never runs ahead of what the file was given.
    m_bytesDone += got;
    m_bitrate.AddBytes(uint32_t(got));
    return got;
}

extern "C" QOR_CONTRACT_EXPORT bool CreateQORFileUpLoadSocket(CIQORFileUpLoadSession** out)
{
    if (!out) return false;
    auto* session = new (std::nothrow) CQORFileUpLoadSessionImpl;
    *out = session;
    return session != nullptr;
}
