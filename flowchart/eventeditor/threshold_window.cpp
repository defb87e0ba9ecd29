/*
 * Two small windows that show one editable number between two captions; they differ only in
 * template, control ids and trailing text. The shared base constructor builds the template, finds
 * the edit, gives it a validator and the default number, then labels and lays out the row. When
 * the template or the edit is missing, m_edit stays null: distance() then answers the default and
 * setDistance() does nothing. Empty text counts as the default when it is read, and eventFilter()
 * writes the default back when the edit is left.
 */
#include "uibase/dialog_keys.h"
#include "flowchart/eventeditor/threshold_window.h"

#include "flowchart/eventeditor/dialog_texts.h"
#include "uibase/autolock_res.h"
#include "uibase/resources.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace qor::events
{

namespace
{
constexpr int kGap = 6;
}

CEventThresholdWindow::CEventThresholdWindow(unsigned templateId, int lessThanId, int triggerId,
                                             const char* triggerText, QWidget* parent)
    : QWidget(parent)
{
    {
        CAutolockRes guard; // the template is the resource library's
        if (!qor::buildFromTemplate(this, templateId)) return;
    }
    m_edit = qobject_cast<QLineEdit*>(qor::GetDlgItem(this, IDC_EDIT_DISTANCE));
    if (!m_edit) return;
    // Nine digits always fit the stored 32-bit distance.
    m_edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kMaxDigits)), m_edit));
    m_edit->setText(QString::number(kDefaultDistance));
    m_edit->installEventFilter(this);
    // The texts go in before the layout, because layOutRow() takes each label's width from its
    // size hint.
    relabel(this, lessThanId, "IDS_STRING_DESTANCE_LESS_THAN");
    relabel(this, triggerId, triggerText);
    layOutRow(lessThanId, triggerId);
}

void CEventThresholdWindow::layOutRow(int lessThanId, int triggerId)
{
    auto* lessThan = qobject_cast<QLabel*>(qor::GetDlgItem(this, lessThanId));
    auto* trigger = qobject_cast<QLabel*>(qor::GetDlgItem(this, triggerId));
    if (!lessThan || !trigger) return;
    // Each label as large as its text, centred on the edit's line.
    const int middle = m_edit->geometry().center().y();
    // The halving is in integers: with middle 20 and height 13 the label starts at y 20 - 6 = 14.
    auto fit = [middle](QLabel* label, int x) {
        const QSize hint = label->sizeHint();
        const int height = std::max(label->height(), hint.height());
        label->setGeometry(x, middle - height / 2, hint.width(), height);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };
    fit(lessThan, lessThan->x());
    // QRect::right() is the last column inside the rectangle, so + 1 gives the first free one. A
    // label at x 10 that is 100 wide has right() 109, and the edit moves to 109 + 1 + 6 = 116.
    m_edit->move(lessThan->geometry().right() + 1 + kGap, m_edit->y());
    fit(trigger, m_edit->geometry().right() + 1 + kGap);
}

int32_t CEventThresholdWindow::distance() const
{
    if (!m_edit) return kDefaultDistance;
    const QString text = m_edit->text();
    if (text.isEmpty()) return kDefaultDistance; // what the edit shows once it is left
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? int32_t(value) : kDefaultDistance;
}

void CEventThresholdWindow::setDistance(int32_t distance)
{
    if (m_edit) m_edit->setText(QString::number(distance));
}

void CEventThresholdWindow::keyPressEvent(QKeyEvent* event)
{
    if (!qor::swallowDialogKey(event)) QWidget::keyPressEvent(event);
}

bool CEventThresholdWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut && m_edit->text().isEmpty())
        m_edit->setText(QString::number(kDefaultDistance));
    // The base's answer is passed on, so the edit still handles its own loss of focus after the
    // refill.
    return QWidget::eventFilter(watched, event);
}

CEventHandlerInfrareUIDlg::CEventHandlerInfrareUIDlg(QWidget* parent)
    : CEventThresholdWindow(IDD, IDC_STATIC_LESS_THAN, IDC_STATIC_TRIGGER, "ID_TXET_TRIGGER", parent)
{
}

CEventHandlerSonarUIDlg::CEventHandlerSonarUIDlg(QWidget* parent)
    : CEventThresholdWindow(IDD, IDC_STATIC_LESS_THAN, IDC_STATIC_TRIGGER, "ID_TXET_TRIGGER_SONAR", parent)
{
}

} // namespace qor::events
