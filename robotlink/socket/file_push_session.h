// The file push session: sends one local file to the robot over a raw TCP connection, one
// chunk of 102400 bytes, then a 100 ms pause, and so on.
//
// Rules:
// - The push thread connects, reads, sends and calls IQORFileTransferEvent::OnSendProgress; the
//   user's thread calls the interface. Release() must not be called from inside an event.
// - Every transfer that starts ends in state 2 or -1 with exactly one final event; a reset
//   (Start again, or Release) ends it early without an event.
// - No robot within the connect window: WM_MSG_FILE_SOCKET_STATUS (wParam 3, lParam the
//   session's own empty name) is posted, then the final event with -1.
#pragma once

#include "common/robot_file_transfer.h"
#include "common/threadkit/qor_thread.h"
#include "robotlink/socket/file_session_io.h"

#include <QString>

#include <atomic>
#include <mutex>

class CQORFileDownloadSessionImpl : public CIQORFileDownloadSession, public QORThread
{
public:
    CQORFileDownloadSessionImpl();
    ~CQORFileDownloadSessionImpl() override;

    bool Start(const char* address, int port, int timeoutSec, IQORFileTransferEvent* events, HWND notifyWnd,
               const char* localPath) override;
    void Release() override;
    void GetProgress(float* progress, float* kbps, int* state) override;
    int GetFileSize() override;
    QString* GetFileName(QString* out) override;
    int Pause() override;
    bool Resume() override;

    // Sends what fits of the bytes on the session's socket; true when any byte went. Push thread.
    virtual bool SendData(const char* data, int length);

protected:
    void Run() override;

private:
    void Reset();
    // Sends the whole chunk; false when a send failed or sent nothing. *stopped on a reset.
    bool SendChunk(const char* data, int length, bool* stopped);
    void Fail();
    void Report(int state);

    QString m_name; // always empty: its address is what the status message carries
    QORBitrate m_bitrate;
    int m_socket = -1;
    int m_port = 6011;
    int m_timeoutSec = 0;
    std::atomic<int> m_bytesSent{0};
    std::atomic<int> m_fileSize{0};
    std::atomic<int> m_state{TRANSFER_NOT_CONNECTED};
    const int m_chunkSize = 102400;
    char m_address[100] = {};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_paused{false};
    HWND m_notifyWnd = nullptr;
    std::atomic<float> m_progress{0.0f};
    int m_file = -1;    // descriptor, open for reading
    QString m_filePath; // full path of the open file
    IQORFileTransferEvent* m_events = nullptr;

    qorsocket::StopSignal m_stop;
    std::mutex m_stateLock; // pause and resume against the thread's state changes
};
