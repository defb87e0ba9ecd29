/*
 * Stacks a short label over an animated picture. OnCreate makes both children, LayoutChildren
 * stretches the picture and centres the label, and a new back colour is passed to the picture.
 */
#include "actionlib/widgets/gif_progress_ctrl.h"

#include "actionlib/web/web_helpers.h"
#include "actionlib/widgets/picture_ex.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"

CGifProgressCtrl::CGifProgressCtrl()
    : CColorPanel(0xFFFFFF, 0, FALSE), m_font(CreateLogFont(QStringLiteral("Arial"), 16, 400))
{
}

CGifProgressCtrl::~CGifProgressCtrl()
{
    // Null when OnCreate never ran. The child still exists here, as QWidget deletes its children
    // after this body.
    if (m_pAnimation) m_pAnimation->UnLoad();
}

int CGifProgressCtrl::OnCreate()
{
    m_pAnimation = new CPictureEx(this);
    m_pAnimation->Create(QRect(), this, kAnimationId);
    m_pAnimation->SetBkColor(GetBackColor());
    m_pLabel = new CStaticEx(this);
    m_pLabel->setFont(m_font);
    m_pLabel->Create(QString(), QRect(), this, kLabelId, Qt::AlignCenter);
    m_pLabel->setWordWrap(false);
    m_pLabel->SetTextColor(ParseColorText(QStringLiteral("#44B659")));
    LayoutChildren();
    return 0;
}

void CGifProgressCtrl::SetBackColor(COLORREF color)
{
    CColorPanel::SetBackColor(color);
    if (m_pAnimation) m_pAnimation->SetBkColor(color);
}

void CGifProgressCtrl::LayoutChildren()
{
    // A layout may come before OnCreate; the label is made last, so a set label means both
    // children exist.
    if (!m_pLabel) return;
    m_pAnimation->setGeometry(rect());
    m_pLabel->setGeometry((width() - kLabelWidth) / 2, (height() - kLabelHeight) / 2, kLabelWidth,
                          kLabelHeight);
}
