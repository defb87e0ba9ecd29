/*
 * Shows one action file as a clickable row of labels with an optional check box. Texts and the
 * wish for a check box may be set before the window exists: they are kept in members, and OnCreate
 * builds the controls from them. Afterwards the same setters update the controls directly. Clicks
 * are not acted on here but posted to the owner with the row's pointer, so the owner decides what
 * they mean.
 */
#include "actionlib/download/local_act_unit.h"

#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/web/web_helpers.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"

#include <QMouseEvent>

#include <algorithm>

// A newly built record gets its own id text; copying a record copies the id too, so the copy held
// by a row keeps the id of its source.
ACTFILEDATA::ACTFILEDATA() : sGuid(NewGuidText()) {}

CLocalActUnit::CLocalActUnit(QWidget* parent, DWORD background) : CColorPanel(background)
{
    // The parent is optional here. The child controls are not made until OnCreate.
    if (parent) setParent(parent);
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPointSize(10);
    setCursor(Qt::PointingHandCursor);
}

CLocalActUnit::~CLocalActUnit() = default;

int CLocalActUnit::OnCreate()
{
    auto label = [this](UINT id, const QString& text, const QFont& font) {
        auto* l = new CStaticEx;
        l->Create(text, QRect(), this, id);
        l->setFont(font);
        l->SetTextColor(g_clrLibText);
        return l;
    };
    m_pName = label(kNameId, m_sName, g_fontLib);
    m_pPath = label(kPathId, m_sPath, g_fontLib);
    // The path shares the name's rectangle in ResizeCtrls, so showing both would draw one over the
    // other.
    m_pPath->hide();
    m_pTime = label(kTimeId, m_sTime, m_font);
    m_pSize = label(kSizeId, m_sSize, m_font);
    // Nothing in this class shows the mark; a caller does so through GetSyncDoneCtrl.
    m_pSyncDone = new CIMGViewCtrl;
    CreateChildWindow(m_pSyncDone, this, QRect(), kSyncDoneId, false);
    m_pSyncDone->SetBackColor(ColorFromRef(GetBackColor()).rgba());
    m_pSyncDone->LoadImage(g_sImagesDir + QStringLiteral("syncdone.png"));
    qor::messageWindow(this)->on(WM_MSG_IMGBUTTON_CLICK, [this](WPARAM, LPARAM l) -> LRESULT {
        // The check box can be absent or removed again by EnableCheckbox, so the pointer is tested
        // before the comparison.
        if (m_pCheckbox && reinterpret_cast<CMyButton*>(l) == m_pCheckbox)
            PostToOwner(WM_MSG_ACTLIB_CHECK_CLICKED, WPARAM(m_pCheckbox->GetChecked() ? 1 : 0),
                        reinterpret_cast<LPARAM>(this));
        return 0;
    });
    // Carries out an EnableCheckbox call made before the window existed.
    if (m_bCheckbox) CreateCheckbox();
    m_bCreated = true;
    ResizeCtrls();
    return 0;
}

// The path label is not filled from the record. The link is one way: a later SetName or
// SetFileSize changes the shown text but not the record GetActData returns.
void CLocalActUnit::SetActData(const ACTFILEDATA& data)
{
    m_data = data;
    SetName(data.sName);
    SetModTime(data.sModTime);
    SetFileSize(FormatFileSize(data.nSize));
}

// Like the three setters after it, stores the text first and updates the label only if it exists,
// so it works before and after creation.
void CLocalActUnit::SetName(const QString& text)
{
    m_sName = text;
    if (m_pName) m_pName->SetText(text);
}

void CLocalActUnit::SetPath(const QString& text)
{
    m_sPath = text;
    if (m_pPath) m_pPath->SetText(text);
}

void CLocalActUnit::SetModTime(const QString& text)
{
    m_sTime = text;
    if (m_pTime) m_pTime->SetText(text);
}

void CLocalActUnit::SetFileSize(const QString& text)
{
    m_sSize = text;
    if (m_pSize) m_pSize->SetText(text);
}

QString CLocalActUnit::GetName() const
{
    return m_sName;
}

QString CLocalActUnit::GetPath() const
{
    return m_sPath;
}

QString CLocalActUnit::GetModTime() const
{
    return m_sTime;
}

QString CLocalActUnit::GetFileSize() const
{
    return m_sSize;
}

// Before creation only the wish is recorded. Enabling twice keeps the existing box and its check;
// disabling deletes the box, and its check is lost with it.
void CLocalActUnit::EnableCheckbox(int enable)
{
    m_bCheckbox = enable ? 1 : 0;
    if (m_bCreated) {
        if (enable) {
            CreateCheckbox();
        } else {
            delete m_pCheckbox;
            // Cleared because the other methods take a non-null pointer as a live box.
            m_pCheckbox = nullptr;
        }
    }
    // Moves the labels, which start further right when there is a box.
    ResizeCtrls();
}

// Only makes the box. ResizeCtrls has to follow, as it is what places and shows it.
void CLocalActUnit::CreateCheckbox()
{
    if (m_pCheckbox) return;
    m_pCheckbox = new CMyButton;
    m_pCheckbox->Create(this, kCheckboxId);
    m_pCheckbox->SetImages(g_sImagesDir + QStringLiteral("uncheck.png"),
                           g_sImagesDir + QStringLiteral("check.png"), QSize(30, 30), 1, 0xFFFFFFFFu);
    m_pCheckbox->SetMode(kButtonToggle);
}

void CLocalActUnit::SetCheck(int check)
{
    // Without a box the value is not remembered, so a check set before creation is lost.
    if (!m_pCheckbox) return;
    m_pCheckbox->SetChecked(check ? TRUE : FALSE);
    m_pCheckbox->SetState(check ? kButtonPressed : kButtonNormal);
    if (!check) m_pCheckbox->SetArmed(TRUE);
    m_pCheckbox->update();
}

int CLocalActUnit::GetCheck() const
{
    // No box and an unchecked box both give 0.
    return m_pCheckbox && m_pCheckbox->GetChecked() ? 1 : 0;
}

void CLocalActUnit::SetBackColor(COLORREF color)
{
    CColorPanel::SetBackColor(color);
    const QRgb argb = ColorFromRef(color).rgba();
    // Box and mark hold their own background colour and would otherwise keep the old one.
    if (m_pCheckbox) m_pCheckbox->SetBackColor(argb);
    if (m_pSyncDone) m_pSyncDone->SetBackColor(argb);
    update();
}

// For a row of 800 by 48 with a box 30 wide, the labels are 400 by 16 at y = 16. The name starts
// at x = 34, the time at 334 and the size at 634; the mark sits at (758, 5), 2 short of the right
// edge. Without a box the name starts at 2.
void CLocalActUnit::ResizeCtrls()
{
    if (!m_bCreated) return;
    const int w = width();
    const int h = height();
    int x = 2;
    if (m_pCheckbox) {
        const QSize s = m_pCheckbox->size();
        m_pCheckbox->setGeometry(2, (h - s.height()) / 2, s.width(), s.height());
        m_pCheckbox->show();
        x = 2 + s.width() + 2;
    }
    const int lw = w / 2;
    const int lh = h / 3;
    const int y = (h - lh) / 2;
    m_pName->setGeometry(x, y, lw, lh);
    m_pPath->setGeometry(x, y, lw, lh);
    m_pTime->setGeometry(x + 300, y, lw, lh);
    m_pSize->setGeometry(x + 600, y, lw, lh);
    m_pSyncDone->setGeometry(w - 42, (h - 37) / 2, 40, 37);
}

void CLocalActUnit::OnBnClickedTextActionlibActUnit()
{
    PostToOwner(WM_MSG_ACTLIB_ACTUNIT_CLICKED, reinterpret_cast<WPARAM>(parentWidget()),
                reinterpret_cast<LPARAM>(this));
}

void CLocalActUnit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Posted before WM_LBUTTONUP, so an owner that handles both sees the row click first.
        OnBnClickedTextActionlibActUnit();
        if (GetForwardClicks())
            PostToOwner(WM_LBUTTONUP, reinterpret_cast<WPARAM>(parentWidget()),
                        reinterpret_cast<LPARAM>(this));
        event->accept();
        return;
    }
    // Other buttons get Qt's default handling, which leaves the event for the parent.
    QWidget::mouseReleaseEvent(event);
}
