// A shown dialog holding an extended list with one column of each cell kind, and a record of
// every notification the list sends to the dialog (the records are copied during the send,
// while their pointers are valid).
#pragma once

#include "app/listctrlex/cell_painter.h"
#include "app/listctrlex/in_place_editors.h"
#include "app/listctrlex/list_ctrl_ex.h"
#include "platform/message.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace listtest
{

using namespace ListCtrlEx;

// Sets up a dialog with a list in it, sends the list mouse events and keeps what it reports.
// SetUp() makes record() the dialog's default message handler; record() picks the structure behind
// LPARAM by message id and appends a copy to notes, which messageIds() and notesOf() read in order
// of arrival. Tests add rows, call show(), then click at points taken from cellRect(). The handler
// holds a pointer to the fixture and the dialog owns the list, so TearDown() destroys the dialog
// while the fixture is still alive.
struct Note {
    UINT msg = 0;
    WPARAM wParam = 0;
    // -2 means that the message did not fill the field. It differs from -1, which a click outside
    // the cells carries.
    int row = -2;
    int column = -2;
    int checked = -2; // check notifications
    QString text;     // WM_LISTEX_EDIT_END
    UINT code = 0;    // WM_LISTEX_EDIT_END: the NMHDR code
    HWND from = nullptr;
};

// The columns of the fixture's list.
enum Col { kColCheck, kColRadioA, kColProgress, kColRadioB, kColChoice, kColEdit, kColText, kColCount };

class ListFixture : public ::testing::Test
{
protected:
    static constexpr int kListId = 10031;

    void SetUp() override
    {
        dialog = std::make_unique<QWidget>();
        dialog->resize(760, 260);
        list = new CListCtrlEx(dialog.get());
        list->setGeometry(10, 10, 740, 240);
        list->setProperty("id", kListId);
        const std::pair<const char*, int> columns[kColCount] = {
            {"Type", LVCFMT_CENTER}, {"A", LVCFMT_LEFT},     {"Progress", LVCFMT_CENTER}, {"B", LVCFMT_LEFT},
            {"Choice", LVCFMT_LEFT}, {"Edit", LVCFMT_RIGHT}, {"Text", LVCFMT_LEFT}};
        // The widths add up to 720, less than the list's 740, so the columns fit without scrolling
        // sideways and their cells can be clicked.
        const int widths[kColCount] = {90, 70, 140, 70, 120, 110, 120};
        for (int c = 0; c < kColCount; ++c)
            list->InsertColumn(c, columns[c].first, columns[c].second, widths[c]);
        // kColText gets no call and stays a plain text column.
        list->SetColumnKind(kColCheck, kCellCheckBox);
        list->SetColumnKind(kColRadioA, kCellRadio);
        list->SetColumnKind(kColProgress, kCellProgress);
        list->SetColumnKind(kColRadioB, kCellRadio);
        list->SetColumnKind(kColChoice, kCellChoice);
        list->SetColumnKind(kColEdit, kCellEdit);
        list->SetOptions(kOptionShowPercent | kOptionSortOnHeaderClick);

        // The return value is 0 for every message, so the list gets no other answer from its
        // parent.
        qor::messageWindow(dialog.get())->setDefaultHandler([this](UINT msg, WPARAM w, LPARAM l) {
            record(msg, w, l);
            return LRESULT(0);
        });
    }

    void TearDown() override
    {
        // Deletes the list too, so the list pointer must not be used after this.
        dialog.reset();
        // Editors close themselves with posted messages and deferred deletes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Appends rows, so it can be called more than once, but the texts count from 0 in each call.
    // Column 0 reads "row1", and column 2 of that row "r1c2".
    void addRows(int count)
    {
        for (int r = 0; r < count; ++r) {
            const int row = list->InsertItem(list->GetItemCount(), QString("row%1").arg(r));
            for (int c = 1; c < kColCount; ++c)
                list->SetItemText(row, c, QString("r%1c%2").arg(r).arg(c));
            // A choice cell needs its items as well as a text. "Beta" and "7" replace the
            // generated texts, giving the editors a valid starting value.
            list->GetCellInfo(row, kColChoice).items = QStringList{"Alpha", "Beta", "Gamma"};
            list->SetItemText(row, kColChoice, "Beta");
            list->SetItemText(row, kColEdit, "7");
        }
    }

    // Focus and the Active palette colours depend on the window being active, hence the wait. A
    // failed ASSERT leaves only this function, and the calling test runs on.
    void show()
    {
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        list->setFocus();
    }

    QRect cellRect(int row, int column) const
    {
        QRect r;
        // EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(list->GetCellRect(row, column, r));
        return r;
    }

    void clickAt(const QPoint& p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        // The viewport is the target since a scroll area's cells receive their mouse events there;
        // p is in its coordinates.
        QTest::mouseClick(list->viewport(), button, mods, p);
    }
    // A click inside the check square of a check-box or radio cell.
    void clickBox(int row, int column)
    {
        // The square starts 7 pixels into the cell and is as wide as the cell is high. With left 0
        // and height 20 the click is at 7 + 10 = 17.
        const QRect cell = cellRect(row, column);
        clickAt(QPoint(cell.left() + 7 + cell.height() / 2, cell.center().y()));
    }
    // A click on the cell's text, right of its check square.
    void clickText(int row, int column)
    {
        // With left 0 and height 20 this is 7 + 20 + 10 = 37, past the square that ends at 27.
        const QRect cell = cellRect(row, column);
        clickAt(QPoint(cell.left() + 7 + cell.height() + 10, cell.center().y()));
    }
    void clickCell(int row, int column) { clickAt(cellRect(row, column).center()); }
    // A double click as the window system delivers it: press, release, press, double click,
    // release, the second press soon after the first.
    void doubleClickAt(const QPoint& p)
    {
        QWidget* target = list->viewport();
        // Starting a second after the last event keeps the first press from pairing with an
        // earlier click. The second press follows 80 ms after the first.
        const ulong t = ulong(QTest::lastMouseTimestamp) + 1000;
        auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, ulong timestamp) {
            // The button argument names the button that changed, so it is the left one even on
            // release; buttons holds those still down afterwards.
            QMouseEvent e(type, p, target->mapToGlobal(p), Qt::LeftButton, buttons, {});
            e.setTimestamp(timestamp);
            QApplication::sendEvent(target, &e);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton, t);
        send(QEvent::MouseButtonRelease, Qt::NoButton, t + 5);
        send(QEvent::MouseButtonPress, Qt::LeftButton, t + 80);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton, t + 80);
        send(QEvent::MouseButtonRelease, Qt::NoButton, t + 85);
        // Moves the test clock past these events, so that a following QTest click is not joined to
        // them.
        QTest::lastMouseTimestamp = int(t + 1000);
    }

    std::vector<UINT> messageIds() const
    {
        std::vector<UINT> ids;
        for (const Note& n : notes)
            ids.push_back(n.msg);
        return ids;
    }
    std::vector<Note> notesOf(UINT msg) const
    {
        std::vector<Note> out;
        for (const Note& n : notes)
            if (n.msg == msg) out.push_back(n);
        return out;
    }

    // Positions from cellRect() can be used as pixel positions in the picture as long as the
    // device pixel ratio is 1.
    QImage picture() const { return list->viewport()->grab().toImage(); }

    std::unique_ptr<QWidget> dialog;
    CListCtrlEx* list = nullptr;
    std::vector<Note> notes;

private:
    // The pointer in l is valid only during the send, so values are copied out, never the pointer.
    void record(UINT msg, WPARAM w, LPARAM l)
    {
        Note n;
        n.msg = msg;
        n.wParam = w;
        switch (msg) {
        case WM_LISTEX_CLICK:
        case WM_LISTEX_DBLCLK:
        case WM_LISTEX_RCLICK:
        case WM_LISTEX_EDIT_BEGIN: {
            const auto* cell = reinterpret_cast<const CellNotify*>(l);
            n.row = cell->row;
            n.column = cell->column;
            break;
        }
        case WM_LISTEX_CHECK_CHANGED:
        case WM_LISTEX_CHECKBOX_CLICKED: {
            // Both check messages use the same structure; only the meaning of a set checked value
            // differs.
            const auto* check = reinterpret_cast<const CheckNotify*>(l);
            n.row = check->row;
            n.column = check->column;
            n.checked = check->checked;
            break;
        }
        case WM_LISTEX_EDIT_END: {
            const auto* info = reinterpret_cast<const NMLVDISPINFO*>(l);
            n.row = info->item.iItem;
            n.column = info->item.iSubItem;
            // cchTextMax is taken as the length of the text, and that many UTF-16 units are copied
            // without looking for a terminator.
            n.text = QString::fromUtf16(info->item.pszText, info->item.cchTextMax);
            n.code = info->hdr.code;
            n.from = info->hdr.hwndFrom;
            break;
        }
        // Other messages are recorded too, with just id and wParam, so an empty notes means that
        // nothing at all reached the handler.
        default:
            break;
        }
        notes.push_back(n);
    }
};

} // namespace listtest
