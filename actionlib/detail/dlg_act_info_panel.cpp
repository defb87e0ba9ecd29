/*
 * Shows one action in detail and follows two sources of change: the web requests that the view
 * starts itself, and the manager's download messages. OnCreate builds the children and registers
 * the handlers; SetActData then fills in what the item already holds and sends a worker for the
 * praise state. Answers reach onDetail and onPraised only while m_nShown still has the value
 * captured with the request. Creation has to come first, since SetActData and LayoutChildren do
 * nothing until m_bCreated is set.
 */
#include "actionlib/detail/dlg_act_info_panel.h"

#include "actionlib/detail/detail_rules.h"
#include "actionlib/detail/video_surface.h"
#include "actionlib/lib/act_list.h"
#include "actionlib/lib/act_tasks.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/library_web_api.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/web/web_worker.h"
#include "actionlib/widgets/gif_progress_ctrl.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/picture_ex.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "common/login.h"
#include "platform/message.h"
#include "uibase/language.h"
#include "uibase/message_box.h"

#include <QFontMetrics>

namespace
{

// The video's size also sets the column for the rest: LayoutChildren aligns the other controls
// with its left and right edges.
constexpr int kVideoW = 540;
constexpr int kVideoH = 350;
constexpr COLORREF kPanelColour = RGB(0xEE, 0xEE, 0xEE);

// No separator is inserted, so g_sImagesDir has to end with one.
QString image(const char* name)
{
    return g_sImagesDir + QLatin1String(name);
}

// caption is a language id that is looked up here, not the text itself; picture is a file name
// below the images directory.
CMyButton* makeButton(QWidget* parent, UINT id, const char* picture, const char* caption)
{
    auto* b = new CMyButton;
    b->Create(parent, id);
    b->SetImages(image(picture), QString(), QSize(40, 37), 2, ColorFromRef(kPanelColour).rgba());
    b->SetText(language_loadstringa(caption), &g_fontLib, g_clrLibText);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CDlgActInfoOptionBar

CDlgActInfoOptionBar::CDlgActInfoOptionBar() : CColorPanel(0xFFFFFF) {}

int CDlgActInfoOptionBar::OnCreate()
{
    m_font = CreateLogFont(QStringLiteral("Arial"), 24, 400);
    m_pReturn = new CMyButton;
    m_pReturn->Create(this, kReturnId);
    m_pReturn->SetImages(image("return.png"), QString(), QSize(25, 46), 2,
                         ColorFromRef(GetBackColor()).rgba());
    // LayoutChildren takes m_pTitle as the sign that the children exist, so it is set after
    // m_pReturn, which that method moves too.
    m_pTitle = new CStaticEx;
    m_pTitle->Create(QString(), QRect(), this, kTitleId, Qt::AlignCenter);
    m_pTitle->setFont(m_font);
    m_pTitle->SetTextColor(g_clrLibText);
    m_pTitle->setWordWrap(false);
    qor::messageWindow(this)->on(WM_MSG_IMGBUTTON_CLICK, [this](WPARAM, LPARAM l) -> LRESULT {
        if (reinterpret_cast<CMyButton*>(l) == m_pReturn)
            PostToOwner(WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED, reinterpret_cast<WPARAM>(parentWidget()),
                        reinterpret_cast<LPARAM>(static_cast<QWidget*>(this)));
        return 0;
    });
    LayoutChildren();
    return 0;
}

void CDlgActInfoOptionBar::SetTitle(const QString& title)
{
    // Before OnCreate there is no label, and the title is dropped, not kept for later.
    if (!m_pTitle) return;
    m_pTitle->SetText(title);
    LayoutChildren();
}

QString CDlgActInfoOptionBar::GetTitle() const
{
    return m_pTitle ? m_pTitle->GetText() : QString();
}

// Centres the title in a box 100 wider and 10 higher than its measured text, which is why SetTitle
// lays out again. On a bar of 900 x 60, a text of 200 x 28 gets a box of 300 x 38 at (300, 11). 46
// is the height of the return picture.
void CDlgActInfoOptionBar::LayoutChildren()
{
    if (!m_pTitle) return;
    const QSize text = QFontMetrics(m_font).size(Qt::TextSingleLine, m_pTitle->GetText());
    const int w = text.width() + 100;
    const int h = text.height() + 10;
    m_pTitle->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    m_pReturn->move(5, (height() - 46) / 2);
}

// ---------------------------------------------------------------------------------------------
// CDlgActInfoPanel

CDlgActInfoPanel::CDlgActInfoPanel(CDlgActInfoOptionBar* titleBar)
    : CScrollPanel(kPanelColour), m_pTitleBar(titleBar)
{
}

// Undoes ObserveManager, so that the manager does not go on notifying a panel that is gone.
CDlgActInfoPanel::~CDlgActInfoPanel()
{
    RemoveAllSubscribe();
}

int CDlgActInfoPanel::OnCreate()
{
    CScrollPanel::OnCreate();
    m_pVideo = CreateVideoSurface(this);
    CreateChildWindow(m_pVideo->Widget(), this, QRect(0, 10, kVideoW, kVideoH), kVideoId);

    // The download button, the downloaded button and the progress share one place at the right;
    // which of them is visible tells the download state.
    m_pBtnDownload = makeButton(this, kDownloadId, "undownload.png", "ID_TEXT_DOWNLOAD");
    m_pBtnDownloaded = makeButton(this, kDownloadedId, "downloaded.png", "ID_TEXT_DOWNLOADED");
    m_pBtnDownloaded->hide();
    m_pBtnPraise = makeButton(this, kPraiseId, "unparise.png", "ID_TEXT_PARISE");

    m_pTypeIcon = new CIMGViewCtrl;
    CreateChildWindow(m_pTypeIcon, this, QRect(), kTypeIconId);
    m_pTypeIcon->SetBackColor(ColorFromRef(kPanelColour).rgba());
    // The loop runs over the addresses of the members, so that the new labels land in the members
    // themselves. It has to come before the Create calls, which use them.
    for (CStaticEx** label : {&m_pDuration, &m_pDesc, &m_pCount}) {
        *label = new CStaticEx;
        (*label)->setFont(g_fontLib);
        (*label)->SetTextColor(g_clrLibText);
    }
    m_pDuration->Create(QString(), QRect(), this, kDurationId);
    m_pDesc->Create(QString(), QRect(), this, kDescId);
    m_pCount->Create(QString(), QRect(), this, kCountId, Qt::AlignLeft | Qt::AlignVCenter);

    m_pProgress = new CGifProgressCtrl;
    m_pProgress->Create(QRect(0, 0, 40, 37), this, kProgressId);
    m_pProgress->SetBackColor(kPanelColour);
    m_pProgress->GetAnimation()->Load(image("downloading.gif"));
    m_pProgress->GetAnimation()->Draw();
    m_pProgress->hide();

    qor::MessageWindow* w = qor::messageWindow(this);
    w->on(WM_MSG_IMGBUTTON_CLICK, [this](WPARAM a, LPARAM b) { return onButtonClick(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS, [this](WPARAM a, LPARAM b) { return onProgress(a, b); });
    w->on(NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT, [this](WPARAM a, LPARAM b) { return onResult(a, b); });
    ObserveManager(this);
    // Set once all children exist, because LayoutChildren places every one of them, and before the
    // call below, which would otherwise do nothing.
    m_bCreated = true;
    LayoutChildren();
    return 0;
}

// Filters by message id alone; onProgress and onResult check whether the item is the one shown.
bool CDlgActInfoPanel::Takes(UINT msgId) const
{
    return msgId == NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS || msgId == NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT;
}

void CDlgActInfoPanel::SetActData(const ActItemData& item)
{
    if (!m_bCreated) return;
    m_item = item;
    std::vector<ActItemData> downloaded;
    ReadActList(downloaded);
    // The list is read anew for each item shown, so an action downloaded since the last call
    // counts as well.
    const bool done = std::any_of(downloaded.begin(), downloaded.end(),
                                  [&](const ActItemData& d) { return d.nItemId == item.nItemId; });
    m_pBtnDownload->setVisible(!done);
    m_pBtnDownloaded->setVisible(done);
    // A download under way shows its progress again with the next notification for this item.
    m_pProgress->hide();
    if (m_pTitleBar) m_pTitleBar->SetTitle(item.sName);
    m_pVideo->SetUrl(item.sVideoUrl);
    m_pDesc->SetText(item.sDesc);
    m_sTypeIcon = ActionTypeIcon(item.nType);
    // An empty name must not be joined to the directory, or the icon would be asked to load the
    // directory's own path.
    if (m_sTypeIcon.isEmpty())
        m_pTypeIcon->LoadImage(QString());
    else
        m_pTypeIcon->LoadImage(g_sImagesDir + m_sTypeIcon);
    m_pDuration->SetText(FormatDuration(item.nTimeLen));

    // Cleared before the request goes out, so that the previous item's praise and count do not
    // stand for this one while it waits.
    m_nPraised = 0;
    m_nPraiseCount = 0;
    showPraised(false);
    // Marks this showing. If item A got 1 and item B then gets 2, A's late answer still carries 1
    // and is dropped.
    const unsigned shown = ++m_nShown;
    m_bDetailOut = true;
    // A praise request for the previous item may still be out. Its answer will be dropped and
    // cannot clear the flag, so it is cleared here.
    m_bPraiseOut = false;
    m_pBtnPraise->setEnabled(false);
    m_pCount->SetText(language_loadstringa("ID_TEXT_REQUEST_WAITING"));
    // Copied on this thread, so that the worker reads neither m_item nor g_userinfo while they may
    // change.
    const int id = int(item.nItemId);
    const int user = g_userinfo.nUserId;
    qor::web::RunWebRequest<Detail>(
        this,
        [id, user] {
            Detail detail;
            detail.ok =
                QueryActionDetail(g_actUpdateMangr.HttpOper(), id, user, detail.praiseCount, detail.praised);
            // Asked as the service expects; the view shows no collection state.
            FindCollect(g_actUpdateMangr.HttpOper(), id, user);
            // Returned only after FindCollect is through as well, so the count waits for both
            // calls.
            return detail;
        },
        [this, shown](const Detail& detail) {
            if (shown == m_nShown) onDetail(detail);
        });
    LayoutChildren();
}

void CDlgActInfoPanel::onDetail(const Detail& detail)
{
    m_bDetailOut = false;
    // Enabled before the result is checked, so that a failed query does not block praising.
    m_pBtnPraise->setEnabled(true);
    if (detail.ok != 1) {
        m_pCount->SetText(language_loadstringa("ID_TEXT_DETAIL_FAILED"));
        return;
    }
    m_nPraiseCount = detail.praiseCount;
    m_nPraised = detail.praised;
    // SetActData has already set the unpraised look, so only the other case needs a change.
    if (m_nPraised) showPraised(true);
    m_pCount->SetText(QString::number(m_nPraiseCount));
}

// Changes the look alone; m_nPraised is set by the callers. The caption is the same in both
// states.
void CDlgActInfoPanel::showPraised(bool praised)
{
    m_pBtnPraise->SetImages(image(praised ? "parised.png" : "unparise.png"), QString(), QSize(40, 37), 2,
                            ColorFromRef(kPanelColour).rgba());
    m_pBtnPraise->SetText(language_loadstringa("ID_TEXT_PARISE"), &g_fontLib, g_clrLibText);
}

LRESULT CDlgActInfoPanel::onButtonClick(WPARAM, LPARAM lParam)
{
    auto* button = reinterpret_cast<CMyButton*>(lParam);
    // Other senders leave here, before they could bring up the login prompt.
    if (button != m_pBtnPraise && button != m_pBtnDownload && button != m_pBtnDownloaded) return 0;
    if (!g_userinfo.bLogin) {
        button->SetChecked(button->GetChecked() ? FALSE : TRUE);
        qor::AfxMessageBox(language_loadstringa("ID_TEXT_ASKLOGIN"));
        return 0;
    }
    if (button == m_pBtnPraise) {
        if (m_nPraised) {
            qor::AfxMessageBox(language_loadstringa("ID_TEXT_CLICK_PARISE_TIP"));
            return 0;
        }
        // Until the detail answer is in, m_nPraised is not known, and a second praise must not
        // start while one is out.
        if (IsBusy()) return 0;
        m_bPraiseOut = true;
        m_pBtnPraise->setEnabled(false);
        const unsigned shown = m_nShown;
        const int id = int(m_item.nItemId);
        const int user = g_userinfo.nUserId;
        qor::web::RunWebRequest<int>(
            this, [id, user] { return PraiseAction(g_actUpdateMangr.HttpOper(), id, user); },
            [this, shown](const int& result) {
                if (shown == m_nShown) onPraised(result);
            });
    } else if (button == m_pBtnDownload) {
        // The button stays as it is until onProgress gets the first notification. A click on the
        // downloaded button ends without action.
        AddDownloadTask(m_item);
    }
    return 0;
}

void CDlgActInfoPanel::onPraised(int result)
{
    m_bPraiseOut = false;
    m_pBtnPraise->setEnabled(true);
    // Praise counts only when the service took it; otherwise the user may try again.
    if (result != 1) return;
    m_nPraised = 1;
    // The count is raised locally and not queried again: 41 becomes 42.
    ++m_nPraiseCount;
    m_pCount->SetText(QString::number(m_nPraiseCount));
    showPraised(true);
}

LRESULT CDlgActInfoPanel::onProgress(WPARAM itemId, LPARAM percent)
{
    // WPARAM can be wider than the id, so it is cut to 32 bits for the comparison.
    if (uint32_t(itemId) != m_item.nItemId) return 0;
    m_pBtnDownload->hide();
    // Only %1 is a placeholder; the last percent sign stays, so 42 gives "42%".
    m_pProgress->GetLabel()->SetText(QStringLiteral("%1%").arg(percent));
    m_pProgress->show();
    if (CStaticEx* label = m_pProgress->GetLabel())
        label->setGeometry(0, label->y(), m_pProgress->width(), label->height());
    return 0;
}

// Ends the progress for the item shown. After a failure the download button returns, so the user
// can start again.
LRESULT CDlgActInfoPanel::onResult(WPARAM success, LPARAM lParam)
{
    const auto* item = reinterpret_cast<const ActItemData*>(lParam);
    if (!item || item->nItemId != m_item.nItemId) return 0;
    m_pProgress->hide();
    if (success) {
        m_pBtnDownload->hide();
        m_pBtnDownloaded->show();
    } else {
        m_pBtnDownload->show();
    }
    return 0;
}

// Positions are those of the unscrolled content. At a width of 1000, a is 230 and right is 770;
// the description starts at 350 and is 500 wide, which ends it 150 before the panel's edge.
void CDlgActInfoPanel::LayoutChildren()
{
    if (!m_bCreated) return;
    const int w = width();
    const int a = (w - kVideoW) / 2;
    const QPoint scroll = GetScrollPos();
    // Takes the scroll offset off each y: scrolled by 100, the video stands at -90.
    const auto place = [&](QWidget* c, int x, int y, int cw, int ch) {
        c->setGeometry(x, y - scroll.y(), cw, ch);
    };
    place(m_pVideo->Widget(), a, 10, kVideoW, kVideoH);
    place(m_pTypeIcon, a, 370, 30, 30);
    place(m_pDuration, a + 40, 375, 70, 20);
    place(m_pDesc, a + 120, 375, std::max(0, w - a - 270), 50);
    place(m_pBtnPraise, a, 435, m_pBtnPraise->width(), m_pBtnPraise->height());
    const int countX = a + m_pBtnPraise->width() + 10;
    const int right = a + kVideoW;
    // Wide enough for a failure's text, up to the download button.
    place(m_pCount, countX, 445, std::max(100, right - m_pBtnDownload->width() - 10 - countX),
          std::max(0, 435 + m_pBtnPraise->height() - 445));
    // Each is aligned by its own width, so the three end at the video's right edge whichever is
    // visible.
    for (QWidget* c : {static_cast<QWidget*>(m_pBtnDownload), static_cast<QWidget*>(m_pProgress),
                       static_cast<QWidget*>(m_pBtnDownloaded)})
        place(c, right - c->width(), 435, c->width(), c->height());
    // The content ends below the bottom row of buttons; its height does not depend on the scroll
    // offset.
    SetDisplaySize(w, 435 + m_pBtnDownloaded->height());
    UpdateScrollBars();
}
