/*
 * Lays a centred label over a progress bar and keeps it the bar's size by filtering the bar's
 * resize events.
 */
#include "app/toolrunner/busy_text.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>

namespace
{

class BusyText : public QLabel
{
public:
    explicit BusyText(QProgressBar* bar) : QLabel(bar)
    {
        setAlignment(Qt::AlignCenter);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Black on the bar's light groove, whatever the window's text colour.
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
        setGeometry(bar->rect());
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        // False lets the bar handle its own resize as well.
        return false;
    }
};

} // namespace

QLabel* AddBusyText(QProgressBar* bar)
{
    // No bar gives null; otherwise the bar owns the label and deletes it.
    return bar ? new BusyText(bar) : nullptr;
}
