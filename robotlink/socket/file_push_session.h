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
#include "robotlink/socket/file_transfer_thread.h"

#include <QString>

class CQORFileDownloadSessionImpl : public CIQORFileDownloadSession, public CFileTransferThread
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
    bool PrepareFile() override;
    // Reads the chunk from the file and sends it whole.
    int MoveChunk(char* buffer, int want) override;
    void Report(int state) override;

private:
    // Sends the whole chunk; false when a send failed or sent nothing. *stopped on a reset.
    bool SendChunk(const char* data, int length, bool* stopped);

    QString m_name; // always empty: its address is what the status message carries
    int m_port = 6011;
    int m_timeoutSec = 0;
    char m_address[100] = {};
    HWND m_notifyWnd = nullptr;
};
