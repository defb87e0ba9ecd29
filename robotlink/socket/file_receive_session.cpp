#include "robotlink/socket/file_receive_session.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

using namespace qorsocket;

namespace
{

constexpr int64_t kTopUpUs = 20000; // how long a short receive waits for the rest of its chunk

bool writeAll(int fd, const char* data, int length)
{
    for (int done = 0; done < length;) {
        const ssize_t n = ::write(fd, data + done, size_t(length - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += int(n);
    }
    return true;
}

} // namespace

CQORFileUpLoadSessionImpl::CQORFileUpLoadSessionImpl() = default;

CQORFileUpLoadSessionImpl::~CQORFileUpLoadSessionImpl()
{
    Reset();
}

bool CQORFileUpLoadSessionImpl::Start(const char* address, int port, int timeoutTenths,
                                      IQORFileTransferEvent* events, HWND notifyWnd, const char* localPath,
                                      int fileSize)
{
    Reset();
    m_notifyWnd = notifyWnd;
    m_running = true;
    m_timeoutTenths = timeoutTenths;
    m_port = port;
    std::snprintf(m_address, sizeof m_address, "%s", address ? address : "");
    if (localPath) m_localPath = QString::fromUtf8(localPath);
    if (!events) return false;
    m_events = events;
    m_bytesReceived = 0;
    m_progress = 0.0f;
    if (fileSize < 0 || fileSize > kMaxFileSize) {
        // Refused before the local file is touched.
        m_fileSize = 0;
        m_state = TRANSFER_FAILED;
        return false;
    }
    m_state = TRANSFER_NOT_CONNECTED;
    if (!localPath) return false;
    const int fd = ::open(localPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    m_file = fd;
    m_filePath = QFileInfo(m_localPath).absoluteFilePath();
    m_fileSize = fileSize;
    return QORThread::Start();
}

void CQORFileUpLoadSessionImpl::Reset()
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

void CQORFileUpLoadSessionImpl::Release()
{
    Reset();
    delete this;
}

void CQORFileUpLoadSessionImpl::GetProgress(float* progress, int* state, float* kbps)
{
    if (progress) *progress = m_progress;
    if (state) *state = m_state;
    if (kbps) *kbps = m_bitrate.Kbps();
}

QString* CQORFileUpLoadSessionImpl::GetFileName(QString* out)
{
    if (out) *out = m_file >= 0 ? m_filePath : QString();
    return out;
}

int CQORFileUpLoadSessionImpl::GetFileSize()
{
    return m_fileSize;
}

int CQORFileUpLoadSessionImpl::Pause()
{
    std::lock_guard lock(m_stateLock);
    if (m_state != TRANSFER_RUNNING) return 0;
    m_state = TRANSFER_PAUSED;
    m_paused = true;
    return 1;
}

bool CQORFileUpLoadSessionImpl::Resume()
{
    // The state turns 1 with the next chunk.
    std::lock_guard lock(m_stateLock);
    if (m_state != TRANSFER_PAUSED) return false;
    m_paused = false;
    return true;
}

void CQORFileUpLoadSessionImpl::SetState(int state)
{
    std::lock_guard lock(m_stateLock);
    m_state = state;
}

void CQORFileUpLoadSessionImpl::Report(int state)
{
    if (m_events)
        m_events->OnReceiveProgress(m_localPath, m_bytesReceived, m_bitrate.Kbps(), m_fileSize, state);
}

void CQORFileUpLoadSessionImpl::Fail()
{
    SetState(TRANSFER_FAILED);
    Report(TRANSFER_FAILED);
}

void CQORFileUpLoadSessionImpl::Run()
{
    const FileSessionTiming timing = CurrentFileSessionTiming();
    int sock = -1;
    const ConnectResult connected = ConnectPhase(m_address, m_port, SteadyMs(), timing, m_stop, &sock);
    if (connected == ConnectResult::Stopped) return;
    if (connected == ConnectResult::Failed) {
        Fail();
        return;
    }
    m_socket = sock;
    SetState(TRANSFER_RUNNING);
    m_running = true;
    if (m_file < 0 || ::lseek(m_file, 0, SEEK_SET) < 0) {
        Fail();
        return;
    }
    const int size = m_fileSize;
    if (size == 0) {
        // Nothing announced is a finished transfer.
        m_progress = 1.0f;
        SetState(TRANSFER_DONE);
        Report(TRANSFER_DONE);
        return;
    }

    const int64_t waitUs = int64_t(std::max(m_timeoutTenths, 0)) * 100000;
    std::vector<char> buffer(static_cast<size_t>(m_chunkSize));
    int remaining = size;
    while (m_running && remaining > 0) {
        if (m_paused) {
            if (!m_stop.Sleep(timing.pausedTurnMs)) return;
            continue;
        }
        // Never more than the announced bytes still missing, never past the buffer.
        const int n = std::min(remaining, m_chunkSize);
        int got = ReceiveUntil(m_socket, buffer.data(), n, waitUs, m_stop);
        // A short receive is topped up while the rest follows at once (the robot's sends wait
        // for our window to reopen), so that a turn takes a whole chunk as the pacing intends.
        while (got > 0 && got < n) {
            const int more = ReceiveUntil(m_socket, buffer.data() + got, n - got, kTopUpUs, m_stop);
            if (more == -2) return;
            if (more <= 0) break; // nothing more now; a closed connection shows at the next turn
            got += more;
        }
        if (got == -2) return;
        if (got < 0 || (got > 0 && !writeAll(m_file, buffer.data(), got))) {
            Fail();
            return;
        }
        m_bytesReceived += got;
        m_bitrate.AddBytes(uint32_t(got));
        const int received = m_bytesReceived;
        m_progress = float(received) / float(size);
        int state;
        {
            std::lock_guard lock(m_stateLock);
            state = received == size ? TRANSFER_DONE : (m_paused ? TRANSFER_PAUSED : TRANSFER_RUNNING);
            m_state = state;
        }
        Report(state);
        remaining = size - received;
        if (state == TRANSFER_DONE || !m_stop.Sleep(timing.chunkPauseMs)) return;
    }
}

extern "C" QOR_CONTRACT_EXPORT bool CreateQORFileUpLoadSocket(CIQORFileUpLoadSession** out)
{
    if (!out) return false;
    auto* session = new (std::nothrow) CQORFileUpLoadSessionImpl;
    *out = session;
    return session != nullptr;
}
