// The file receive session: fetches one file of announced size from the robot over a raw TCP
// connection into a local file, at most 10240 bytes per turn with a 100 ms pause after each.
//
// Rules:
// - The receive thread connects, receives, writes the file and calls
//   IQORFileTransferEvent::OnReceiveProgress; the user's thread calls the interface. Release()
//   must not be called from inside an event.
// - Start() refuses a size below 0 or above kMaxFileSize (state -1, false): the size is the
//   robot's word.
// - Every transfer that starts ends in state 2 or -1 with exactly one final event (a stalled
//   robot that keeps its connection open repeats the event until the session is released); a
//   reset (Start again, or Release) ends it early without an event. State 2 means every
//   announced byte has been written to the file.
// - The bytes go to a hidden temporary file beside the local path, which takes the local path's
//   name (replacing a file there) only once every byte has arrived; a failed, cut or reset
//   transfer removes it. A file under the local path is therefore always a whole one.
#pragma once

#include "common/robot_file_transfer.h"
#include "robotlink/socket/file_transfer_thread.h"

#include <QString>

class CQORFileUpLoadSessionImpl : public CIQORFileUpLoadSession, public CFileTransferThread
{
public:
    // The largest file the robot may announce: its action and sound files are far smaller.
    static constexpr int kMaxFileSize = 1 << 30;

    CQORFileUpLoadSessionImpl();
    ~CQORFileUpLoadSessionImpl() override;

    bool Start(const char* address, int port, int timeoutTenths, IQORFileTransferEvent* events,
               HWND notifyWnd, const char* localPath, int fileSize) override;
    void Release() override;
    void GetProgress(float* progress, int* state, float* kbps) override;
    QString* GetFileName(QString* out) override;
    int GetFileSize() override;
    int Pause() override;
    bool Resume() override;

protected:
    void Run() override;
    // Rewinds the file.
    bool PrepareFile() override;
    // Receives the chunk (topping up a short receive) and writes it to the file.
    int MoveChunk(char* buffer, int want) override;
    void Report(int state) override;
    // Renames the temporary file to the local path.
    bool CommitFile() override;
    // Removes the temporary file.
    void DiscardFile() override;

private:
    // Creates the temporary file beside the local path: its descriptor, or -1.
    int createTemporary();

    int m_timeoutTenths = 0;
    int m_port = 6001;
    HWND m_notifyWnd = nullptr; // stored; nothing is posted to it
    QString m_localPath;        // as the user gave it: the name the events carry
    QByteArray m_partPath;      // the temporary file while it is not whole; empty otherwise
    char m_address[100] = {};
};
