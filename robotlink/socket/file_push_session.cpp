#include "robotlink/socket/file_push_session.h"

#include "platform/message.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <new>
#include <vector>

using namespace qorsocket;

namespace
{

// Reads up to `want` bytes, across short reads, until the end of the file: the count, or -1.
int readUpTo(int fd, char* buffer, int want)
{
    int got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, buffer + got, size_t(want - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += int(n);
    }
    return got;
}

} // namespace

CQORFileDownloadSessionImpl::CQORFileDownloadSessionImpl() = default;

CQORFileDownloadSessionImpl::~CQORFileDownloadSessionImpl()
{
    Reset();
}

bool CQORFileDownloadSessionImpl::Start(const char* address, int port, int timeoutSec,
                                        IQORFileTransferEvent* events, HWND notifyWnd, const char* localPath)
{
    Reset();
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
    m_file = fd;
    m_filePath = QFileInfo(QString::fromUtf8(localPath)).absoluteFilePath();
    m_fileSize = int(st.st_size);
    m_bytesSent = 0;
    m_progress = 0.0f;
    m_state = TRANSFER_NOT_CONNECTED;
    return QORThread::Start();
}

void CQORFileDownloadSessionImpl::Reset()
{
    m_running = false;
    m_paused = false;
    // The thread stops before its socket and file are closed.
    m_stop.Raise();
    QORThread::Stop();
    m_stop.Clear();
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_file >= 0) {
        ::close(m_file);
        m_file = -1;
    }
    m_filePath.clear();
}

void CQORFileDownloadSessionImpl::Release()
{
    Reset();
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
    if (out) *out = m_file >= 0 ? m_filePath : QString();
    return out;
}

int CQORFileDownloadSessionImpl::Pause()
{
    std::lock_guard lock(m_stateLock);
    if (m_state != TRANSFER_RUNNING) return 0;
    m_state = TRANSFER_PAUSED;
    m_paused = true;
    return 1;
}

bool CQORFileDownloadSessionImpl::Resume()
{
    std::lock_guard lock(m_stateLock);
    if (m_state != TRANSFER_PAUSED) return false;
    m_paused = false;
    m_state = TRANSFER_RUNNING;
    return true;
}

bool CQORFileDownloadSessionImpl::SendData(const char* data, int length)
{
    if (!data || length == 0) return false;
    return SendOnce(m_socket, data, length, m_stop) > 0;
}

bool CQORFileDownloadSessionImpl::SendChunk(const char* data, int length, bool* stopped)
{
    for (int offset = 0; offset < length;) {
        const int n = SendOnce(m_socket, data + offset, length - offset, m_stop);
        if (n == -2) *stopped = true;
        if (n <= 0) return false;
        offset += n;
        m_bytesSent += n;
        m_bitrate.AddBytes(uint32_t(n));
    }
    return true;
}

void CQORFileDownloadSessionImpl::Report(int state)
{
    if (m_events) m_events->OnSendProgress(m_filePath, m_bytesSent, m_bitrate.Kbps(), m_fileSize, state);
}

void CQORFileDownloadSessionImpl::Fail()
{
    {
        std::lock_guard lock(m_stateLock);
        m_state = TRANSFER_FAILED;
    }
    Report(TRANSFER_FAILED);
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
        qor::PostMessage(m_notifyWnd, WM_MSG_FILE_SOCKET_STATUS, kFileSocketConnectFailed,
                         reinterpret_cast<LPARAM>(&m_name));
        Fail();
        return;
    }
    m_socket = sock;
    {
        std::lock_guard lock(m_stateLock);
        m_state = TRANSFER_RUNNING;
    }
    m_running = true;
    if (m_file < 0) {
        Fail();
        return;
    }
    const int size = m_fileSize;
    if (size == 0) {
        // Nothing to send is a finished transfer.
        m_progress = 1.0f;
        {
            std::lock_guard lock(m_stateLock);
            m_state = TRANSFER_DONE;
        }
        Report(TRANSFER_DONE);
        return;
    }

    std::vector<char> buffer(static_cast<size_t>(m_chunkSize));
    int remaining = size;
    while (m_running && remaining > 0) {
        if (m_paused) {
            if (!m_stop.Sleep(timing.pausedTurnMs)) return;
            continue;
        }
        // Never more than the size taken at the start, and only the bytes actually read.
        const int got = readUpTo(m_file, buffer.data(), std::min(remaining, m_chunkSize));
        if (got <= 0) {
            Fail(); // the file ended (or failed) before its size
            return;
        }
        bool stopped = false;
        if (!SendChunk(buffer.data(), got, &stopped)) {
            if (!stopped) Fail();
            return;
        }
        const int sent = m_bytesSent;
        remaining = size - sent;
        m_progress = float(sent) / float(size);
        int state;
        {
            // A pause taken while the chunk went out holds until Resume.
            std::lock_guard lock(m_stateLock);
            state = sent == size ? TRANSFER_DONE
                                 : (m_state == TRANSFER_PAUSED ? TRANSFER_PAUSED : TRANSFER_RUNNING);
            m_state = state;
        }
        Report(state);
        if (state == TRANSFER_DONE || !m_stop.Sleep(timing.chunkPauseMs)) return;
    }
}

extern "C" QOR_CONTRACT_EXPORT bool CreateQORSendFileSocket(CIQORFileDownloadSession** out)
{
    if (!out) return false;
    auto* session = new (std::nothrow) CQORFileDownloadSessionImpl;
    *out = session;
    return session != nullptr;
}
