// The upload tab's two pages: the selection page (CActUploadSelect), which invites the user to
// pick local action files, and the file page (CActUploadPanel), which asks for them with the file
// dialog. Nothing is uploaded and no chosen file is listed: the tab is the user interface alone.
//
// Rules:
// - User-interface thread only.
// - The upload button posts WM_MSG_SELECT_FILE_CLICKED (the page's parent widget, the page) to
//   the page's owner, else its parent (the upload container).
// - WM_MSG_LOAD_FILE_LIST opens the file dialog for several ".qor" files; the choice is read
//   (size and time of each file) and left at that.
#pragma once

#include "actionlib/widgets/color_panel.h"
#include "actionlib/widgets/scroll_panel.h"
#include "utility/qmobserver.h"

#include <QFont>
#include <QStringList>

class CColorButton;
class CStaticEx;

class CActUploadSelect : public CColorPanel
{
public:
    static constexpr UINT kFrameId = 1001;
    static constexpr UINT kHintId = 1002;
    static constexpr UINT kTipId = 1003;
    static constexpr UINT kUploadId = 1004;

    CActUploadSelect();
    ~CActUploadSelect() override;

    CColorButton* GetUploadButton() const { return m_pUpload; }
    CStaticEx* GetHint() const { return m_pHint; }
    CStaticEx* GetTip() const { return m_pTip; }

protected:
    int OnCreate() override;
    void LayoutChildren() override;

private:
    CColorButton* m_pUpload = nullptr;
    CStaticEx* m_pFrame = nullptr;
    CStaticEx* m_pHint = nullptr;
    CStaticEx* m_pTip = nullptr;
    bool m_bCreated = false;
    QFont m_font;
};

class CActUploadPanel : public CScrollPanel, public qmLib::qmObserverBase
{
public:
    CActUploadPanel();
    ~CActUploadPanel() override;

    // The files of the last confirmed choice, each with its size and time text ("%d字节",
    // "%Y年%m月%d日 %H:%M:%S"); kept, not shown.
    struct ChosenFile {
        QString path;
        QString size;
        QString time;
    };
    const std::vector<ChosenFile>& GetLastChoice() const { return m_chosen; }
    // The rows the page shows: always none.
    int GetRowCount() const { return 0; }

    void OnNotify(const qmLib::qmObserverSubjectBase*, int, DWORD, UINT, LPARAM) override {}

protected:
    int OnCreate() override;

private:
    void loadFileList();

    std::vector<ChosenFile> m_chosen;
};
