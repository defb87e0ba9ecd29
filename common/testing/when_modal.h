// For tests that drive a modal window as a user would: acts on the next modal window of type T
// (QMessageBox, QFileDialog, a dialog of the tree) once it is up. Polled from this thread's event
// loop, which the modal window's own loop keeps running.
//
//     qor::testing::whenModalOpens<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click();
//     }); EXPECT_EQ(qor::AfxMessageBox(text, MB_YESNO), IDNO);
//
// Without a context the wait lasts until a window comes. A test that may see none (or that checks
// that none comes) passes a context of its own scope: the wait ends with it, so it never acts on
// a later test's window with what the test captured.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace qor::testing
{

namespace detail
{

// Polls find() every 10 ms; on the first window it gives, stops and acts on it once.
template <class T> void whenUp(std::function<T*()> find, std::function<void(T*)> act, QObject* context)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, [timer, find = std::move(find), act = std::move(act)] {
        if (T* window = find()) {
            // Stopped first: act may run loops of its own, in which the timer must not fire again.
            timer->stop();
            timer->deleteLater();
            const auto run = act; // kept even when the context goes while it runs
            run(window);
        }
    });
    timer->start(10);
}

} // namespace detail

template <class T> void whenModalOpens(std::function<void(T*)> act, QObject* context = nullptr)
{
    detail::whenUp<T>([] { return qobject_cast<T*>(QApplication::activeModalWidget()); }, std::move(act),
                      context);
}

// The same for the next popup menu (a context menu the code under test opens with exec), once it
// is shown.
inline void whenPopupMenuOpens(std::function<void(QMenu*)> act, QObject* context = nullptr)
{
    detail::whenUp<QMenu>(
        []() -> QMenu* {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible() ? menu : nullptr;
        },
        std::move(act), context);
}

} // namespace qor::testing
