// For tests that drive a modal window as a user would: acts on the next modal window of type T
// (QMessageBox, QFileDialog, a dialog of the tree) once it is up. Polled from this thread's event
// loop, which the modal window's own loop keeps running.
//
//     qor::testing::whenModalOpens<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click();
//     }); EXPECT_EQ(qor::AfxMessageBox(text, MB_YESNO), IDNO);
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace qor::testing
{

template <class T> void whenModalOpens(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(window);
        }
    });
    timer->start(10);
}

// The same for the next popup menu (a context menu the code under test opens with exec).
inline void whenPopupMenuOpens(std::function<void(QMenu*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            timer->stop();
            timer->deleteLater();
            act(menu);
        }
    });
    timer->start(10);
}

} // namespace qor::testing
