/*
 * Builds one library tile out of child controls and turns clicks on it into messages for its
 * owner. OnCreate makes the controls once; SetActData or ShowRow then fills them from an item, and
 * ResizeCtrls places them whenever a text or the size changes. Before OnCreate the child pointers
 * are null, so the setters test them and ResizeCtrls returns until m_bCreated is set. The three
 * download states share one place at the right edge and differ only in which control is visible.
 * Button clicks arrive in onImgButtonClick and leave through postToOwner under the numbers in
 * m_msgs, which the two derived classes supply.
 */
#include "actionlib/home/dlg_unit.h"

#include "actionlib/home/tile_picture.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/gif_progress_ctrl.h"
#include "actionlib/widgets/image_cache.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/picture_ex.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

#include <algorithm>
#include <QPainter>

namespace
{

constexpr int kButtonW = 40;
constexpr int kButtonH = 37;
constexpr int kCheckSize = 30;

// COLORREF holds red in its lowest byte and QRgb holds blue there, so a value has to be converted
// before it goes to a control that takes QRgb: RGB(0x18, 0x80, 0xC4) is 0xC48018 as a COLORREF,
// but its colour bytes read 1880C4 in a QRgb.
QRgb argbOf(COLORREF c)
{
    return ColorFromRef(c).rgba();
}

QString image(const char* name)
{
    // Joined without a separator, so g_sImagesDir has to end in one.
    return g_sImagesDir + QLatin1String(name);
}

// The height of one line of text in font, with the fonts that stand in for characters the font
// lacks (a Chinese font's line is higher than a Latin one's); at least minimum.
int LineHeightOf(const QString& text, const QFont& font, int minimum)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    // Rounded up, since a height of 15.2 cut to 15 would lose the lowest row of pixels.
    return std::max(minimum, line.isValid() ? int(std::ceil(line.height())) : 0);
}

// The text as a word-wrapped label of that width shows it in at most `lines` lines: whole when it
// fits, else the lines before the last one that fits, and that last line ended with "…".
QString FittedText(const QString& text, const QFont& font, int width, int lines)
{
    // With no room at all the text comes back whole, so a label that has no size yet is not filled
    // with a bare ellipsis.
    if (text.isEmpty() || width <= 0 || lines <= 0) return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    int lastStart = 0; // where the last line that fits begins
    // Runs one line past the limit, which is enough to learn that the text is too long. With lines
    // = 2 and a text that wraps to five, count ends at 3 and lastStart is the start of the second
    // line.
    for (QTextLine line = layout.createLine(); line.isValid() && count <= lines; line = layout.createLine()) {
        // The width decides where this line breaks, so it must be set before the next createLine.
        line.setLineWidth(width);
        if (count < lines) lastStart = line.textStart();
        ++count;
    }
    layout.endLayout();
    if (count <= lines) return text;
    // elidedText gets all the remaining text, not just the last line's words, so that it fills the
    // width up to the ellipsis.
    return text.left(lastStart) + QFontMetrics(font).elidedText(text.mid(lastStart), Qt::ElideRight, width);
}

} // namespace

CDlgUnitBase::CDlgUnitBase(COLORREF background, bool action, Messages messages)
    : CColorPanel(background), m_bAction(action), m_msgs(messages)
{
    setCursor(Qt::PointingHandCursor);
}

CDlgUnitBase::~CDlgUnitBase() = default;

int CDlgUnitBase::OnCreate()
{
    // The download and open buttons share kButtonId, so the handler tells them apart by the
    // pointer in lParam.
    qor::messageWindow(this)->on(WM_MSG_IMGBUTTON_CLICK,
                                 [this](WPARAM w, LPARAM l) { return onImgButtonClick(w, l); });
    const QRgb bk = argbOf(GetBackColor());

    m_pBtnDownload = new CMyButton;
    m_pBtnDownload->Create(this, kButtonId);
    m_pBtnDownload->SetImages(image("undownload.png"), QString(), QSize(kButtonW, kButtonH), 2, bk);
    m_pBtnOpen = new CMyButton;
    m_pBtnOpen->Create(this, kButtonId);
    m_pBtnOpen->SetImages(image("downloaded.png"), QString(), QSize(kButtonW, kButtonH), 2, bk);

    m_pPicture = new CIMGViewCtrl;
    CreateChildWindow(m_pPicture, this, QRect(), kPictureId);
    // A release over the picture thus reaches the tile and counts as a click on it.
    m_pPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pPicture->SetDefaultImage(std::make_unique<QImage>(CachedImage(g_sDefaultActHead)), FALSE);

    m_pName = new CStaticEx;
    m_pName->Create(QString(), QRect(), this, kNameId);
    m_pName->setFont(g_fontLib);
    m_pName->SetTextColor(g_clrLibText);
    m_pName->setWordWrap(false);
    m_font = CreateLogFont(QStringLiteral("Arial"), -13, 400); // 10 points
    // Made for app tiles too, because ResizeCtrls uses m_pDesc without a null test.
    m_pDesc = new CStaticEx;
    m_pDesc->Create(QString(), QRect(), this, kDescId);
    m_pDesc->setFont(m_font);
    m_pDesc->SetTextColor(g_clrLibText);
    if (!m_bAction) m_pDesc->hide(); // an app tile shows no description

    m_pProgress = new CGifProgressCtrl;
    m_pProgress->Create(QRect(0, 0, kButtonW, kButtonH), this, kProgressId);
    m_pProgress->SetBackColor(GetBackColor());
    m_pProgress->GetAnimation()->Load(image("downloading.gif"));
    m_pProgress->GetAnimation()->Draw();

    m_pPicture->LoadImage(g_sDefaultActHead);
    m_sImagePath = g_sDefaultActHead;

    m_pSyncDone = new CIMGViewCtrl;
    CreateChildWindow(m_pSyncDone, this, QRect(0, 0, kButtonW, kButtonH), kSyncDoneId, false);
    m_pSyncDone->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pSyncDone->SetBackColor(bk);
    m_pSyncDone->LoadImage(image("syncdone.png"));
    // Starts hidden, and no method of this class shows it; GetSyncDoneCtrl hands it to whoever
    // does.
    m_pSyncDone->hide();

    ShowNotDownloaded();
    // EnableCheckbox may have been called before the tile was created; it only set the flag then.
    if (m_bCheckbox) CreateCheckbox();
    // Must come after the last child is made and before ResizeCtrls, which does nothing while the
    // flag is false and uses most children untested once it is true.
    m_bCreated = true;
    ResizeCtrls();
    return 0;
}

void CDlgUnitBase::SetActData(const ActItemData& item)
{
    // Stored first, because SetImage passes m_item.sName to ChooseTilePicture. SetName changes the
    // label only, not the item.
    m_item = item;
    SetName(item.sName);
    SetDesc(item.sDesc);
    SetImage(item.sImageUrl);
}

void CDlgUnitBase::SetName(const QString& name)
{
    if (m_pName) m_pName->SetText(name);
    ResizeCtrls();
}

QString CDlgUnitBase::GetName() const
{
    return m_pName ? m_pName->GetText() : QString();
}

void CDlgUnitBase::SetDesc(const QString& desc)
{
    // Kept apart from the label, so a description set before OnCreate is not lost: the first
    // ResizeCtrls puts it into the label.
    m_desc = desc;
    if (m_pDesc) m_pDesc->SetText(desc);
    ResizeCtrls();
}

QString CDlgUnitBase::GetDesc() const
{
    return m_desc;
}

bool CDlgUnitBase::event(QEvent* event)
{
    // The description cut short shows whole in its tooltip (the label lets the mouse through).
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The label's text differs from m_desc only when FittedText shortened it, so a description
        // that fits gets no tooltip.
        if (m_pDesc && m_pDesc->isVisible() && m_pDesc->GetText() != m_desc &&
            m_pDesc->geometry().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), m_desc, this, m_pDesc->geometry());
        } else {
            QToolTip::hideText();
            // An ignored tooltip event is offered by Qt to the parent widget, which may have a
            // tooltip of its own.
            event->ignore();
        }
        return true;
    }
    return CColorPanel::event(event);
}

void CDlgUnitBase::SetImage(const QString& address)
{
    m_item.sImageUrl = address;
    if (!m_pPicture) return;
    const TilePicture pic = ChooseTilePicture(address, m_item.sName, CurrentActPaths().actPath);
    switch (pic.kind) {
    case TilePicture::Default:
        m_pPicture->LoadImage(g_sDefaultActHead);
        m_sImagePath = g_sDefaultActHead;
        break;
    case TilePicture::Cached:
        m_pPicture->LoadImage(pic.path);
        m_sImagePath = pic.path;
        break;
    case TilePicture::Fetch: {
        // LoadImage takes a pointer to a folder it could change, and pic is const, so it gets a
        // copy.
        QString folder = pic.folder;
        m_pPicture->LoadImage(pic.url, &folder);
        // Names the file the fetch is to write, set at once and not when the picture arrives.
        m_sImagePath = pic.path;
        // A list tile comes back to the same rows again and again, so each path is kept once.
        if (!m_fetched.contains(pic.path)) m_fetched << pic.path;
        break;
    }
    }
}

void CDlgUnitBase::SetProgress(int value)
{
    // Only %1 is a place marker here and the last percent sign stays as text: 42 gives "42%".
    if (m_pProgress) m_pProgress->GetLabel()->SetText(QStringLiteral("%1%").arg(value));
}

void CDlgUnitBase::EnableCheckbox(BOOL enable)
{
    m_bCheckbox = enable ? TRUE : FALSE;
    if (!m_bCreated) return;
    if (enable) {
        CreateCheckbox();
    } else if (m_pCheckbox) {
        delete m_pCheckbox;
        // Null makes ResizeCtrls use the layout without a check box and SetCheck, GetCheck and
        // KeepCheck do nothing with one.
        m_pCheckbox = nullptr;
    }
    ResizeCtrls();
}

// Makes the control but does not place it. ResizeCtrls does that and shows it, so on a finished
// tile that call has to follow, as in EnableCheckbox.
void CDlgUnitBase::CreateCheckbox()
{
    if (m_pCheckbox) return;
    m_pCheckbox = new CMyButton;
    m_pCheckbox->Create(this, kCheckboxId);
    m_pCheckbox->SetImages(image("uncheck.png"), image("check.png"), QSize(kCheckSize, kCheckSize), 1,
                           argbOf(GetBackColor()));
    m_pCheckbox->SetMode(kButtonToggle);
}

void CDlgUnitBase::SetCheck(BOOL check)
{
    if (m_pCheckbox) m_pCheckbox->SetChecked(check ? TRUE : FALSE);
}

BOOL CDlgUnitBase::GetCheck() const
{
    return m_pCheckbox ? m_pCheckbox->GetChecked() : FALSE;
}

// May run before OnCreate, which then reads the colour back through GetBackColor. The progress
// control takes the COLORREF itself, the other children the converted value.
void CDlgUnitBase::SetBackColor(COLORREF color)
{
    CColorPanel::SetBackColor(color);
    const QRgb bk = argbOf(color);
    if (m_pBtnDownload) m_pBtnDownload->SetBackColor(bk);
    if (m_pBtnOpen) m_pBtnOpen->SetBackColor(bk);
    if (m_pCheckbox) m_pCheckbox->SetBackColor(bk);
    if (m_pProgress) m_pProgress->SetBackColor(color);
    if (m_pSyncDone) m_pSyncDone->SetBackColor(bk);
    if (m_pPicture) m_pPicture->SetBackColor(bk);
}

void CDlgUnitBase::ResizeCtrls()
{
    if (!m_bCreated) return;
    const int w = width();
    const int h = height();
    const int third = h / 3;
    // Whole lines of the description down to the tile's bottom edge, at least one: no line is
    // cut in half, also where its characters come from a higher font than its own.
    const int line = LineHeightOf(m_desc, m_font, std::max(1, QFontMetrics(m_font).lineSpacing()));
    // For h = 90, top = 34 and line = 16 there are 54 pixels left, so three lines and a height of
    // 48. A top below the tile's edge still gives one line.
    const auto descHeight = [&](int top) { return std::max(1, (h - 2 - top) / line) * line; };
    // The name label at least one line of its text high, the description under it.
    const int nameH =
        std::max(third, LineHeightOf(m_pName->GetText(), g_fontLib, QFontMetrics(g_fontLib).height()));
    QRect right;
    if (m_pCheckbox) {
        const int cw = kCheckSize;
        const int ch = kCheckSize;
        m_pCheckbox->setGeometry(2, (h - ch) / 2, cw, ch);
        m_pCheckbox->show();
        // The picture's box is h wide, so it ends at cw + 4 + h and the texts start 2 pixels
        // further on, at cw + h + 6.
        m_pPicture->setGeometry(cw + 4, 2, h, h - 4);
        m_pName->setGeometry(cw + h + 6, 2, w / 2, nameH);
        const int descTop = std::max(third + 4, 2 + nameH);
        m_pDesc->setGeometry(cw + h + 6, descTop, w / 2, descHeight(descTop));
        right = QRect(w - h - 2, 2, h, h - 4);
    } else {
        m_pPicture->setGeometry(2, 2, h, h - 4);
        m_pName->setGeometry(h + 4, 2, w / 2, nameH);
        const int descTop = std::max(third + 9, 2 + nameH);
        if (m_bAction) m_pDesc->setGeometry(h + 4, descTop, w / 2, descHeight(descTop));
        // Here the right-hand control keeps the button's own size, centred in height: a tile of
        // 300 by 90 gives x = 258, y = 26. With a check box it gets a box h wide instead.
        right = QRect(w - kButtonW - 2, (h - kButtonH) / 2, kButtonW, kButtonH);
    }
    // One place for all four, so that a change of download state needs no new layout of the tile.
    for (QWidget* c : {static_cast<QWidget*>(m_pBtnDownload), static_cast<QWidget*>(m_pBtnOpen),
                       static_cast<QWidget*>(m_pSyncDone), static_cast<QWidget*>(m_pProgress)})
        c->setGeometry(right);
    // A description longer than its lines ends in "…" instead of being cut off unseen.
    m_pDesc->SetText(FittedText(m_desc, m_font, m_pDesc->width(), m_pDesc->height() / line));
    widenProgressLabel();
}

void CDlgUnitBase::widenProgressLabel()
{
    // The indicator's label as wide as the indicator, so that "100%" fits. A hidden indicator
    // lays itself out again when it is shown: called after that too.
    if (CStaticEx* label = m_pProgress->GetLabel())
        label->setGeometry(0, label->y(), m_pProgress->width(), label->height());
}

void CDlgUnitBase::ShowNotDownloaded()
{
    // One test stands for all the children, since OnCreate makes them in one pass.
    if (!m_pBtnDownload) return;
    m_pProgress->hide();
    m_pBtnOpen->hide();
    m_pBtnDownload->show();
}

void CDlgUnitBase::ShowDownloading(int percent)
{
    if (!m_pBtnDownload) return;
    m_pBtnDownload->hide();
    m_pBtnOpen->hide();
    // Set while the indicator is still hidden, so that it does not appear with an earlier
    // percentage.
    SetProgress(percent);
    m_pProgress->show();
    widenProgressLabel();
}

void CDlgUnitBase::ShowDownloaded()
{
    if (!m_pBtnDownload) return;
    m_pProgress->hide();
    m_pBtnDownload->hide();
    m_pBtnOpen->show();
}

void CDlgUnitBase::ShowRow(const ActItemData& item, const TileRowState& state)
{
    SetActData(item);
    if (m_pCheckbox) {
        m_pCheckbox->SetChecked(state.checked);
        m_pCheckbox->SetState(state.checkState);
        m_pCheckbox->SetArmed(state.checkArmed);
    }
    // TileRowState keeps nothing of these two buttons, so they are reset; a hovered or pressed
    // look would otherwise move with the tile to another row.
    for (CMyButton* b : {m_pBtnDownload, m_pBtnOpen}) {
        if (!b) continue;
        b->SetChecked(FALSE);
        b->SetState(kButtonNormal);
        b->SetArmed(TRUE);
    }
    switch (state.look) {
    case TileRowState::NotDownloaded:
        ShowNotDownloaded();
        break;
    case TileRowState::Downloading:
        ShowDownloading(state.percent);
        break;
    case TileRowState::Downloaded:
        ShowDownloaded();
        break;
    }
}

// To be called before ShowRow gives the tile another row, which overwrites the check box. The look
// and percentage are left alone, as the tile does not own them.
void CDlgUnitBase::KeepCheck(TileRowState& state) const
{
    if (!m_pCheckbox) return;
    state.checked = m_pCheckbox->GetChecked();
    state.checkState = m_pCheckbox->GetState();
    state.checkArmed = m_pCheckbox->GetArmed();
}

void CDlgUnitBase::moveEvent(QMoveEvent* event)
{
    // The children's places depend on the tile's size and texts alone.
    QWidget::moveEvent(event);
}

void CDlgUnitBase::OnBnClickedTextActionlibActUnit()
{
    postToOwner(m_msgs.clicked, reinterpret_cast<WPARAM>(parentWidget()));
}

void CDlgUnitBase::paintEvent(QPaintEvent* event)
{
    CColorPanel::paintEvent(event);
    DrawPanelBorder(this);
}

void CDlgUnitBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        OnBnClickedTextActionlibActUnit();
        event->accept();
        return;
    }
    CColorPanel::mouseReleaseEvent(event);
}

LRESULT CDlgUnitBase::onImgButtonClick(WPARAM, LPARAM lParam)
{
    auto* button = reinterpret_cast<CMyButton*>(lParam);
    // Without this test a null lParam would match a null m_pCheckbox, and the last branch would
    // call through it.
    if (!button) return 0;
    if (button == m_pBtnDownload)
        postToOwner(m_msgs.download, reinterpret_cast<WPARAM>(parentWidget()));
    else if (button == m_pBtnOpen)
        postToOwner(m_msgs.open, reinterpret_cast<WPARAM>(parentWidget()));
    else if (button == m_pCheckbox)
        postToOwner(m_msgs.check, WPARAM(m_pCheckbox->GetChecked() ? 1 : 0));
    return 0;
}

void CDlgUnitBase::postToOwner(UINT msg, WPARAM wParam)
{
    // Posted rather than sent, so the mouse handler has returned before the owner acts on the
    // click. The tile goes along as a plain pointer, good only while the tile lives.
    PostToOwner(msg, wParam, reinterpret_cast<LPARAM>(this));
}

// The braces fill Messages by position: clicked, download, open, check. The parent argument is not
// used here.
CDlgActUnit::CDlgActUnit(QWidget*, DWORD background)
    : CDlgUnitBase(background, true,
                   {WM_MSG_ACTLIB_ACTUNIT_CLICKED, WM_MSG_ACTLIB_DOWNLOAD_CLICKED,
                    WM_MSG_ACTLIB_OPENACT_CLICKED, WM_MSG_ACTLIB_CHECK_CLICKED})
{
}

CDlgAppUnit::CDlgAppUnit(QWidget*, DWORD background)
    : CDlgUnitBase(background, false,
                   {WM_MSG_APPLIB_ACTUNIT_CLICKED, WM_MSG_APPLIB_DOWNLOAD_CLICKED,
                    WM_MSG_APPLIB_OPENACT_CLICKED, WM_MSG_APPLIB_CHECK_CLICKED})
{
}

void DrawPanelBorder(QWidget* widget)
{
    QPainter p(widget);
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    // A one-pixel outline covers one pixel more than the rectangle's width and height. On a widget
    // 100 wide the unadjusted right edge would fall at x = 100, outside it; reduced by one it
    // falls at 99.
    p.drawRect(widget->rect().adjusted(0, 0, -1, -1));
}
