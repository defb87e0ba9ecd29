// The picture fetch of the image control: a task of the shared pool that downloads a web picture
// into a folder and hands the local file to the control that asked for it.
//
// Rules:
// - Made on the user-interface thread, run once on a pool worker, freed by the pool.
// - It reaches the control only by a send of "WM_MSG_GETPICTASKPARAM" to the control's handle,
//   with lParam pointing at its record, valid during the send only. A control that is gone
//   receives nothing; a failed fetch sends nothing.
#pragma once

#include "common/qor_types.h"
#include "utility/qmthreadpool.h"

#include <QString>

#include <cstdint>
#include <functional>

// The record of one fetch.
struct PicTaskParam {
    HWND hWnd = nullptr;   // the requesting control, taken when the task is made
    QString sUrl;          // the picture's address
    QString sFolder;       // the download folder
    QString sLocalPath;    // the fetched file; empty until the fetch succeeded
    uint64_t nRequest = 0; // which of the control's requests this answers
};

class AsyncGetPicTask : public qmLib::IThreadTask
{
public:
    AsyncGetPicTask(HWND control, const QString& url, const QString& folder, uint64_t request);

    // DownloadUrlToFile, then the send on success.
    void Run() override;

    const PicTaskParam& Param() const { return m_param; }

    // Test seam: called on the worker at the end of every Run (after any send), with the record
    // and whether the fetch succeeded. Null turns it off.
    using DoneHook = std::function<void(const PicTaskParam&, bool fetched)>;
    static void SetDoneHookForTesting(DoneHook hook);

private:
    PicTaskParam m_param;
};
