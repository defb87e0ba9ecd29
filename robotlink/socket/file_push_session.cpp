/*
 * Pushes a local file to the robot from a thread of its own. Start() opens and checks the file on
 * the caller's thread, so a bad path shows in its return value, and then starts Run(). Run()
 * connects and passes the socket to the base class's RunTransfer(), for which PrepareFile(),
 * MoveChunk() and Report() are the file-specific parts. The stop signal m_stop is handed to every
 * connect and send, so a reset can cut them short.
 */
#include "robotlink/socket/file_push_session.h"

#include "platform/message.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <new>

using namespace qorsocket;

namespace
{

constexpr int kChunkSize = 102400;

// Reads up to `want` bytes, across short reads, until the end of the file: the count, or -1.
int readUpTo(int fd, char* buffer, int want)
{
    int got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, buffer + got, size_t(want - got));
        // A signal may interrupt the read before any byte has come; that is no failure, so it is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        // The end of the file gives a short count: with 45200 bytes left and 102400 wanted, the
        // result is 45200.
        if (n == 0) break;
        got += int(n);
    }
    return got;
}

} // namespace

CQORFileDownloadSessionImpl::CQORFileDownloadSessionImpl()
    : CFileTransferThread(kChunkSize, ResumeShows::AtOnce)
{
}

CQORFileDownloadSessionImpl::~CQORFileDownloadSessionImpl()
{
    // Done here and not left to the base class, because the push thread uses members and overrides
    // of this class, which are gone once this destructor ends.
    ResetTransfer();
}

bool CQORFileDownloadSessionImpl::Start(const char* address, int port, int timeoutSec,
                                        IQORFileTransferEvent* events, HWND notifyWnd, const char* localPath)
{
    // An earlier transfer has to end before the fields its thread reads are overwritten.
    ResetTransfer();
    std::snprintf(m_address, sizeof m_address, "%s", address ? address : "");
    if (!events) return false;
    m_events = events;
    m_notifyWnd = notifyWnd;
    m_timeoutSec = timeoutSec;
    m_port = port;
    if (!localPath) return false;
    const int fd = ::open(localPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {
    };
    // The size travels as an int: a directory or a file past 2 GB cannot be pushed.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT_MAX) {
        ::close(fd);
        return false;
    }
    // The session takes over the descriptor only after all checks; the refusal above closes it
    // itself.
    m_file = fd;
    m_filePath = QFileInfo(QString::fromUtf8(localPath)).absoluteFilePath();
    m_fileSize = int(st.st_size);
    m_bytesDone = 0;
    m_progress = 0.0f;
    m_state = TRANSFER_NOT_CONNECTED;
    // Comes last, since the new thread reads the fields set above.
    return QORThread::Start();
}

void CQORFileDownloadSessionImpl::Release()
{
    ResetTransfer();
    delete this;
}

void CQORFileDownloadSessionImpl::GetProgress(float* progress, float* kbps, int* state)
{
    if (progress) *progress = m_progress;
    if (kbps) *kbps = m_bitrate.Kbps();
    if (state) *state = m_state;
}

int CQORFileDownloadSessionImpl::GetFileSize()
{
    return m_fileSize;
}

QString* CQORFileDownloadSessionImpl::GetFileName(QString* out)
{
    return FileName(out);
}

int CQORFileDownloadSessionImpl::Pause()
{
    return PauseTransfer();
}

bool CQORFileDownloadSessionImpl::Resume()
{
    return ResumeTransfer();
}

bool CQORFileDownloadSessionImpl::SendData(const char* data, int length)
{
    if (!data || length == 0) return false;
    // A partial send also counts as success, and the caller is not told how many bytes went.
    return SendOnce(m_socket, data, length, m_stop) > 0;
}

bool CQORFileDownloadSessionImpl::SendChunk(const char* data, int length, bool* stopped)
{
    // One send may take only part of the chunk: if 60000 of 102400 bytes go, the next turn offers
    // the remaining 42400 from offset 60000.
    for (int offset = 0; offset < length;) {
        const int n = SendOnce(m_socket, data + offset, length - offset, m_stop);
        if (n == -2) *stopped = true;
        if (n <= 0) return false;
        offset += n;
        // Counts bytes the local socket has accepted, which the robot need not have received yet.
        m_bytesDone += n;
        m_bitrate.AddBytes(uint32_t(n));
    }
    return true;
}

void CQORFileDownloadSessionImpl::Report(int state)
{
    if (m_events) m_events->OnSendProgress(m_filePath, m_bytesDone, m_bitrate.Kbps(), m_fileSize, state);
}

void CQORFileDownloadSessionImpl::Run()
{
    const FileSessionTiming timing = CurrentFileSessionTiming();
    const int64_t startMs = SteadyMs();
    m_running = true;
    int sock = -1;
    const ConnectResult connected = ConnectPhase(m_address, m_port, startMs, timing, m_stop, &sock);
    if (connected == ConnectResult::Stopped) {
        m_running = false;
        return;
    }
    if (connected == ConnectResult::Failed) {
        m_running = false;
        // lParam points at a member, so it is valid only as long as this session exists.
        qor::PostMessage(m_notifyWnd, WM_MSG_FILE_SOCKET_STATUS, kFileSocketConnectFailed,
                         reinterpret_cast<LPARAM>(&m_name));
        Fail();
        return;
    }
    RunTransfer(sock, timing);
}

bool CQORFileDownloadSessionImpl::PrepareFile()
{
    // Start() has already opened the file at its beginning, so there is nothing to rewind.
    return m_file >= 0;
}

int CQORFileDownloadSessionImpl::MoveChunk(char* buffer, int want)
{
    // Only the bytes actually read go out.
    const int got = readUpTo(m_file, buffer, want);
    if (got <= 0) return -1; // the file ended (or failed) before its size
    bool stopped = false;
    // Keeps a reset (-2) apart from a failed send (-1), as the two end the transfer differently.
    if (!SendChunk(buffer, got, &stopped)) return stopped ? -2 : -1;
    return got;
}

extern "C" QOR_CONTRACT_EXPORT bool CreateQORSendFileSocket(CIQORFileDownloadSession** out)
{
    if (!out) return false;
    // With nothrow, a lack of memory becomes a null *out and false, and no exception crosses the C
    // interface.
    auto* session = new (std::nothrow) CQORFileDownloadSessionImpl;
    *out = session;
    return session != nullptr;
}
