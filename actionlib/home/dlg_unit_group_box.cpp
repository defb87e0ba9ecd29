/*
 * Draws a titled frame and keeps its header laid out, with a link in the action variant. The base
 * class makes the title and the separating line; CDlgActUnitGroupBox runs that first, then adds
 * its link and lays out again. Layout can be asked for before the children exist, so both
 * LayoutChildren methods test for them.
 */
#include "actionlib/home/dlg_unit_group_box.h"

#include "actionlib/home/dlg_unit.h"
#include "actionlib/lib/module_resources.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "platform/message.h"
#include "uibase/language.h"

#include <QFontMetrics>

CDlgUnitGroupBoxBase::CDlgUnitGroupBoxBase(const QString& title, bool action)
    : CColorPanel(0xFFFFFF), m_sTitle(title), m_bAction(action)
{
}

int CDlgUnitGroupBoxBase::OnCreate()
{
    m_font = CreateLogFont(QStringLiteral("Arial"), 16, 400);
    m_pTitle = new CStaticEx;
    m_pTitle->Create(m_sTitle, QRect(), this, kTitleId,
                     m_bAction ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignCenter);
    m_pTitle->setFont(g_fontLib);
    m_pTitle->SetTextColor(g_clrLibText);
    m_pTitle->setWordWrap(false);
    m_pSplit = new CIMGViewCtrl;
    CreateChildWindow(m_pSplit, this, QRect(), kSplitId);
    // The image is stretched to the strip LayoutChildren gives it, as wide as the box and one
    // pixel high.
    m_pSplit->SetStretch(TRUE);
    m_pSplit->LoadImage(g_sImagesDir + QStringLiteral("split.png"));
    return 0;
}

void CDlgUnitGroupBoxBase::paintEvent(QPaintEvent* event)
{
    CColorPanel::paintEvent(event);
    DrawPanelBorder(this);
}

void CDlgUnitGroupBoxBase::LayoutChildren()
{
    if (!m_pTitle) return;
    const int w = width();
    const QSize text = QFontMetrics(g_fontLib).size(Qt::TextSingleLine, m_sTitle);
    m_pSplit->setGeometry(0, kHeaderHeight, w, 1);
    // An action title starts a quarter of the way into the free width, an app title halfway. For w
    // = 600 and a text of 100 by 20 the action title gets x = 125, y = 15 and a width of 250.
    if (m_bAction)
        m_pTitle->setGeometry((w - text.width()) / 4, (kHeaderHeight - text.height()) / 2, text.width() + 150,
                              text.height());
    else
        m_pTitle->setGeometry((w - text.width()) / 2, (kHeaderHeight - text.height()) / 2, text.width() + 100,
                              text.height());
}

CDlgActUnitGroupBox::CDlgActUnitGroupBox(int kind, const QString& title)
    : CDlgUnitGroupBoxBase(title, true), m_nKind(kind)
{
}

int CDlgActUnitGroupBox::OnCreate()
{
    CDlgUnitGroupBoxBase::OnCreate();
    QFont link = CreateLogFont(QStringLiteral("Arial"), -17, 400); // 13 points
    link.setUnderline(true);
    ColorButtonStyle styles[3];
    for (ColorButtonStyle& s : styles) {
        s.clrBk = RGB(0xFF, 0xFF, 0xFF);
        s.clrText = RGB(0x18, 0x80, 0xC4);
        s.font = link;
    }
    // The third style swaps the colours of the first two: white text on blue.
    styles[2].clrBk = RGB(0x18, 0x80, 0xC4);
    styles[2].clrText = RGB(0xFF, 0xFF, 0xFF);
    m_pMore = new CColorButton;
    m_pMore->Create(language_loadstringa("ID_TEXT_MORE"), QRect(), this, kMoreId);
    m_pMore->SetStateStyles(styles);
    qor::messageWindow(this)->on(WM_MSG_COLORBTN_CLICK, [this](WPARAM, LPARAM l) -> LRESULT {
        if (reinterpret_cast<CColorButton*>(l) == m_pMore)
            PostToOwner(WM_MSG_LINKMORE, 0, reinterpret_cast<LPARAM>(this));
        return 0;
    });
    // Earlier layouts ran without the link, so it has no place until this call.
    LayoutChildren();
    return 0;
}

void CDlgActUnitGroupBox::LayoutChildren()
{
    CDlgUnitGroupBoxBase::LayoutChildren();
    if (!m_pMore) return;
    const int cy = QFontMetrics(g_fontLib).height();
    // (45 - cy) / 2 centres a control of height cy + 5 in the 50-pixel header. With cy = 20 and a
    // width of 600 it sits at x = 540, y = 12, is 55 by 25, and leaves 5 pixels free on the right.
    m_pMore->setGeometry(width() - 60, (45 - cy) / 2, 55, cy + 5);
}

CDlgAppUnitGroupBox::CDlgAppUnitGroupBox(const QString& title) : CDlgUnitGroupBoxBase(title, false) {}
