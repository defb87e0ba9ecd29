/*
 * Keeps a row of breadcrumb buttons in path order, appends to it, cuts it back on a click and
 * shifts it sideways. build routes the buttons' click message to OnButtonClicked, which shortens
 * the path and tells the notify. Scrolling changes m_offset, from which placeScrolled lays out the
 * whole row again.
 */
#include "flowchart/flowcontrol/chartview/breadcrumb_strip.h"

#include "common/resource_guard.h"
#include "flowchart/chartmodel/chart_types.h"
#include "flowchart/flowcontrol/interfaces/chart_view.h"
#include "platform/message.h"
#include "uibase/navigation_button.h"
#include "uibase/resources.h"

#include <QPainter>

#include <algorithm>

namespace qor::flow
{

CQORCreatButtonDialog::CQORCreatButtonDialog(QWidget* parent) : QWidget(parent)
{
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPixelSize(14);
    m_font.setWeight(QFont::Normal);
    m_font.setStyleHint(QFont::SansSerif);
}

CQORCreatButtonDialog::~CQORCreatButtonDialog()
{
    // Deleted while the strip is still whole, before QWidget's destructor would delete them as
    // children.
    for (QORNavigationButton* b : m_buttons)
        delete b;
    m_buttons.clear();
}

bool CQORCreatButtonDialog::build()
{
    {
        CQORDllAutolockRes guard; // the template is this library's
        if (!qor::buildFromTemplate(this, IDD)) return false;
    }
    qor::messageWindow(this)->on(QORNavigationButton::kClickMessage, [this](WPARAM id, LPARAM) {
        OnButtonClicked(int(id));
        return LRESULT(0);
    });
    return true;
}

bool CQORCreatButtonDialog::AddButton(int id, const QString& caption)
{
    auto* button = new QORNavigationButton;
    button->SetTooltip(caption);
    button->SetId(id);
    // Placed after the last button's present position, so a new one follows a scrolled row.
    // Unscrolled, the first gets left 2 and x 12, the second left 12 + 70 + 2 = 84 and x 94.
    const int left = m_buttons.empty() ? 2 : m_buttons.back()->geometry().x() + m_buttons.back()->width() + 2;
    m_buttons.push_back(button);
    button->setFont(m_font);
    // Bordered and filled, so the strip's line runs between the buttons, not through them.
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #a6a6a6; background: #fbfbfb; }"
                                         "QPushButton:hover { background: #fde9d9; }"));
    button->Create(caption, this, QRect(left + 10, kButtonTop, kButtonWidth, kButtonHeight));
    return true;
}

void CQORCreatButtonDialog::OnButtonClicked(int id)
{
    auto it = std::find_if(m_buttons.begin(), m_buttons.end(),
                           [id](QORNavigationButton* b) { return b->GetId() == id; });
    if (it == m_buttons.end()) return;
    // Read before the buttons go. With ids 0, 3, 7 a click on 3 deletes 7 and reports
    // OnNavigate(3, 7).
    const int last = m_buttons.back()->GetId();
    for (auto after = it + 1; after != m_buttons.end(); ++after)
        delete *after;
    m_buttons.erase(it + 1, m_buttons.end());
    if (id != last && m_notify) {
        m_notify->OnNavigate(id, last);
        m_notify->OnStopPlay();
    }
}

void CQORCreatButtonDialog::ScrollRight()
{
    if (m_buttons.empty()) return;
    const QRect first = m_buttons.front()->geometry();
    // With width 70 this stops once the first button's x is -2 or more.
    if (first.x() + first.width() + 2 >= kButtonWidth) return;
    m_offset += kScrollStep;
    placeScrolled();
}

void CQORCreatButtonDialog::ScrollLeft()
{
    if (m_buttons.empty()) return;
    const QRect last = m_buttons.back()->geometry();
    if (last.x() + last.width() + 2 <= width()) return;
    m_offset -= kScrollStep;
    placeScrolled();
}

void CQORCreatButtonDialog::placeScrolled()
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const int x = m_offset + kScrollPitch * int(i);
        m_buttons[i]->setGeometry(x, kButtonTop, kButtonWidth, kButtonHeight);
        // A button may overhang the right edge by up to 20 pixels: at width 300, x 250 still shows
        // and x 251 is hidden.
        m_buttons[i]->setVisible(x + kButtonWidth <= width() + 20);
    }
    update();
}

void CQORCreatButtonDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor line(GetRValue(kTerminalBarColour), GetGValue(kTerminalBarColour),
                      GetBValue(kTerminalBarColour));
    p.fillRect(QRect(0, height() / 2 - 1, width(), 2), line);
}

} // namespace qor::flow
