// CFileTransferThread: what the file push and receive sessions share: the transfer's state, its
// reset, pause and resume, and the chunk loop once the connection stands. Each session moves
// its own chunks (MoveChunk) and raises its own event (Report).
//
// Rules:
// - The user's thread calls ResetTransfer, PauseTransfer, ResumeTransfer and FileName; the
//   transfer thread runs RunTransfer and the hooks. ResetTransfer stops the thread before it
//   closes the socket and the file.
// - A pause shows in the state at once; when a resume shows is the session's (ResumeShows): at
//   once, or with the next chunk.
// - A transfer that RunTransfer takes ends in TRANSFER_DONE or TRANSFER_FAILED with exactly one
//   final Report, unless a reset ends it (then without an event). CommitFile runs before the
//   done state shows, DiscardFile before the failed one.
#pragma once

#include "common/robot_file_transfer.h"
#include "platform/threadkit/qor_thread.h"
#include "robotlink/socket/file_session_io.h"

#include <QString>

#include <atomic>
#include <mutex>

class CFileTransferThread : public QORThread
{
protected:
    enum class ResumeShows {
        AtOnce,        // Resume sets the state back to running
        WithNextChunk, // the state turns running with the next chunk
    };

    CFileTransferThread(int chunkSize, ResumeShows resumeShows);
    ~CFileTransferThread() override;

    void ResetTransfer();
    // The open file's full path, or an empty text once the file is closed.
    QString* FileName(QString* out);
    // 1 when a running transfer paused, 0 otherwise.
    int PauseTransfer();
    // False unless the transfer was paused.
    bool ResumeTransfer();
    void SetState(int state);
    // The state turns TRANSFER_FAILED and its event is raised.
    void Fail();

    // Transfer thread, once connected: the session owns sock from now on. Moves the file in
    // chunks of at most the chunk size, each followed by the chunk pause, until every byte has
    // moved, a chunk fails, or the transfer is reset.
    void RunTransfer(int sock, const qorsocket::FileSessionTiming& timing);

    // False fails the transfer before its first chunk.
    virtual bool PrepareFile() = 0;
    // Moves up to `want` bytes through buffer and adds what moved to m_bytesDone and m_bitrate:
    // the count (0: nothing this turn), -1 when the transfer failed, -2 when it was reset.
    virtual int MoveChunk(char* buffer, int want) = 0;
    // Raises the session's progress event with this state.
    virtual void Report(int state) = 0;
    // Every byte has moved: the file is made final before the transfer shows done. False fails
    // the transfer instead.
    virtual bool CommitFile() { return true; }
    // The transfer failed: what it wrote need not stay.
    virtual void DiscardFile() {}

    std::atomic<int> m_state{TRANSFER_NOT_CONNECTED};
    std::atomic<int> m_fileSize{0};
    std::atomic<int> m_bytesDone{0};
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_paused{false};
    QORBitrate m_bitrate;
    IQORFileTransferEvent* m_events = nullptr;
    int m_socket = -1;
    int m_file = -1;    // descriptor
    QString m_filePath; // full path of the open file
    qorsocket::StopSignal m_stop;
    std::mutex m_stateLock; // pause and resume against the thread's state changes

private:
    const int m_chunkSize;
    const ResumeShows m_resumeShows;
};
