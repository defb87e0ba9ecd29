// The action detail view: a title bar with a return button and the action's name
// (CDlgActInfoOptionBar), and under it the panel with the action's video, type icon, duration,
// description, a praise button with the praise count, and a download button that turns into the
// progress and then into the downloaded button (CDlgActInfoPanel).
//
// Rules:
// - User-interface thread only. The detail and collection requests of SetActData and the praise
//   request of a click run on a worker (web_worker.h) while the view stays usable: the count
//   says that it waits and the praise button is disabled until the answer. An answer for an item
//   no longer shown, or for a view that went, is dropped.
// - A detail request that fails says so where the count would stand; no count is made up.
// - Praise counts only when the service accepted it (PraiseAction answered 1); otherwise the view
//   stays unpraised and the user may try again.
// - Without a logged-in user every button flips its checked look and asks the user to log in;
//   nothing is sent.
// - The manager's download notifications (progress, result) for the item shown move the view
//   between its download states; other items' change nothing.
// - The title bar's return button posts WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED (wParam the bar's
//   parent, lParam the bar) to its owner, else its parent.
#pragma once

#include "actionlib/home/manager_observer.h"
#include "actionlib/widgets/color_panel.h"
#include "actionlib/widgets/scroll_panel.h"
#include "common/actionlib.h"

#include <QFont>

#include <memory>

class CGifProgressCtrl;
class CIMGViewCtrl;
class CMyButton;
class CStaticEx;
class IVideoSurface;

class CDlgActInfoOptionBar : public CColorPanel
{
public:
    static constexpr UINT kReturnId = 1001;
    static constexpr UINT kTitleId = 1002;

    CDlgActInfoOptionBar();
    void SetTitle(const QString& title);
    QString GetTitle() const;
    CMyButton* GetReturnButton() const { return m_pReturn; }
    CStaticEx* GetTitleLabel() const { return m_pTitle; }

protected:
    int OnCreate() override;
    void LayoutChildren() override;

private:
    CMyButton* m_pReturn = nullptr;
    CStaticEx* m_pTitle = nullptr;
    QFont m_font;
};

class CDlgActInfoPanel : public CScrollPanel, public CManagerObserver
{
public:
    static constexpr UINT kPraiseId = 1001;
    static constexpr UINT kDownloadId = 1003;
    static constexpr UINT kDownloadedId = 1004;
    static constexpr UINT kDescId = 1005;
    static constexpr UINT kCountId = 1007;
    static constexpr UINT kVideoId = 1008;
    static constexpr UINT kTypeIconId = 1009;
    static constexpr UINT kDurationId = 1010;
    static constexpr UINT kProgressId = 1011;

    explicit CDlgActInfoPanel(CDlgActInfoOptionBar* titleBar);
    ~CDlgActInfoPanel() override;

    // Shows item: its download state, name, video, description, type, duration, and the praise
    // state and count that the service reports for the current user.
    void SetActData(const ActItemData& item);
    ActItemData GetActData() const { return m_item; }

    bool IsPraised() const { return m_nPraised != 0; }
    // A request of the view (detail or praise) is out.
    bool IsBusy() const { return m_bDetailOut || m_bPraiseOut; }
    int GetPraiseCount() const { return m_nPraiseCount; }
    CMyButton* GetPraiseButton() const { return m_pBtnPraise; }
    CMyButton* GetDownloadButton() const { return m_pBtnDownload; }
    CMyButton* GetDownloadedButton() const { return m_pBtnDownloaded; }
    CGifProgressCtrl* GetProgress() const { return m_pProgress; }
    CIMGViewCtrl* GetTypeIcon() const { return m_pTypeIcon; }
    CStaticEx* GetDurationLabel() const { return m_pDuration; }
    CStaticEx* GetDescLabel() const { return m_pDesc; }
    CStaticEx* GetCountLabel() const { return m_pCount; }
    IVideoSurface* GetVideo() const { return m_pVideo.get(); }
    // The picture the type icon shows ("" for none).
    QString GetTypeIconName() const { return m_sTypeIcon; }

protected:
    int OnCreate() override;
    void LayoutChildren() override;
    // The download notifications alone.
    bool Takes(UINT msgId) const override;

private:
    LRESULT onButtonClick(WPARAM wParam, LPARAM lParam);
    LRESULT onProgress(WPARAM itemId, LPARAM percent);
    LRESULT onResult(WPARAM success, LPARAM item);
    // The praise button's look: praised or not.
    void showPraised(bool praised);
    struct Detail {
        int ok = 0;
        int praiseCount = 0;
        int praised = 0;
    };
    void onDetail(const Detail& detail);
    void onPraised(int result);

    CDlgActInfoOptionBar* m_pTitleBar;
    CMyButton* m_pBtnDownload = nullptr;
    CMyButton* m_pBtnDownloaded = nullptr;
    CMyButton* m_pBtnPraise = nullptr;
    CGifProgressCtrl* m_pProgress = nullptr;
    std::unique_ptr<IVideoSurface> m_pVideo;
    CIMGViewCtrl* m_pTypeIcon = nullptr;
    CStaticEx* m_pDuration = nullptr;
    CStaticEx* m_pDesc = nullptr;
    CStaticEx* m_pCount = nullptr;
    QString m_sTypeIcon;
    int m_nPraised = 0;
    int m_nPraiseCount = 0;
    ActItemData m_item;
    bool m_bCreated = false;
    // Which SetActData the answers belong to.
    unsigned m_nShown = 0;
    bool m_bDetailOut = false;
    bool m_bPraiseOut = false;
};
