// File sessions: raw TCP transfers of one file to the robot (push) or from it (receive), to the
// port and address the robot names in its reply to a send or fetch request.
//
// Rules:
// - The slot orders are fixed: they cross library boundaries. A session is ended with
//   Release(), which waits for its thread.
// - Progress events run on the session's transfer thread; the other operations are called from
//   the user's thread. Progress values and the state are plain words read without a lock.
// - The two interfaces order their size/name operations and GetProgress's outputs differently.
#pragma once

#include "common/qor_export.h"
#include "common/qor_types.h"

#include <QString>

#include <cstdint>

// The state of a file session.
enum TransferState : int32_t {
    TRANSFER_NOT_CONNECTED = 0, // initial, connecting, or never connected
    TRANSFER_RUNNING = 1,
    TRANSFER_DONE = 2, // every byte of the file transferred
    TRANSFER_PAUSED = 3,
    TRANSFER_FAILED = -1,
};

// Posted by a push session that reached no robot within 10 s: wParam
// kFileSocketConnectFailed, lParam points at the session's own (empty) name text: the
// receiver neither frees nor needs it.
constexpr UINT WM_MSG_FILE_SOCKET_STATUS = WM_USER + 102; // 1126
constexpr WPARAM kFileSocketConnectFailed = 3;

// Rate meter of a file session, started when it is constructed (with the session, so the rate
// counts the connect time too). Defined by the file sessions' library.
class QORBitrate
{
public:
    QORBitrate();                         // starts now, on the process clock
    explicit QORBitrate(int64_t startMs); // starts at the given process-clock time (tests)
    virtual ~QORBitrate();
    // Counts bytes moved; called by the transfer thread.
    void AddBytes(uint32_t count);
    // kbit/s: 0 while 1000 ms or less have passed since the start, else bytes x 8 / ms passed.
    float Kbps() const;
    float KbpsAt(int64_t nowMs) const;

protected:
    uint32_t m_totalBytes = 0;
    int64_t m_startMs = 0;
};

// Implemented by the user of the file sessions (the online-info pane).
class IQORFileTransferEvent
{
public:
    // Push thread, after each chunk: the file's full local path, bytes sent so far, rate,
    // file size, state (1, 2 once every byte is sent, -1 on a send failure).
    virtual void OnSendProgress(QString fileName, int bytesDone, float kbps, int fileSize, int state) = 0;
    // Receive thread, after each receive: the same with the local path the session started with.
    virtual void OnReceiveProgress(QString fileName, int bytesDone, float kbps, int fileSize, int state) = 0;
    // No session calls it.
    virtual void OnTransferText(QString text) = 0;

protected:
    ~IQORFileTransferEvent() = default;
};

// A push session: sends one local file to the robot.
class CIQORFileDownloadSession
{
public:
    // Copies the address; false when events is null, the file (UTF-8 path) cannot be opened or
    // no thread starts. timeoutSec is kept and not used.
    virtual bool Start(const char* address, int port, int timeoutSec, IQORFileTransferEvent* events,
                       HWND notifyWnd, const char* localPath) = 0;
    virtual void Release() = 0;
    // progress 0..1, rate in kbit/s, state a TransferState.
    virtual void GetProgress(float* progress, float* kbps, int* state) = 0;
    virtual int GetFileSize() = 0;
    // Sets *out to the open file's full path (empty when none) and returns out.
    virtual QString* GetFileName(QString* out) = 0;
    // 1 when the state was 1 and is now 3; else 0.
    virtual int Pause() = 0;
    // True when the state was 3 and is now 1.
    virtual bool Resume() = 0;

protected:
    ~CIQORFileDownloadSession() = default;
};

// A receive session: fetches one file of announced size from the robot into a local file.
class CIQORFileUpLoadSession
{
public:
    // timeoutTenths: each receive waits this many tenths of a second. Creates or empties the
    // local file (UTF-8 path); false when events is null or the file cannot be created.
    virtual bool Start(const char* address, int port, int timeoutTenths, IQORFileTransferEvent* events,
                       HWND notifyWnd, const char* localPath, int fileSize) = 0;
    virtual void Release() = 0;
    // Note the order: progress, state, rate.
    virtual void GetProgress(float* progress, int* state, float* kbps) = 0;
    virtual QString* GetFileName(QString* out) = 0;
    virtual int GetFileSize() = 0;
    virtual int Pause() = 0;
    // True when the state was 3; the state turns 1 with the next chunk.
    virtual bool Resume() = 0;

protected:
    ~CIQORFileUpLoadSession() = default;
};

// Allocate a session with no thread; false only when allocation fails.
extern "C" QOR_CONTRACT_EXPORT bool CreateQORSendFileSocket(CIQORFileDownloadSession** out);
extern "C" QOR_CONTRACT_EXPORT bool CreateQORFileUpLoadSocket(CIQORFileUpLoadSession** out);
