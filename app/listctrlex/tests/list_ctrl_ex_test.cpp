// The list as a user meets it: clicks on check boxes and radio buttons, the painted cells, the
// header-click sort, and the notifications its parent receives.
#include "list_fixture.h"

#include "app/listctrlex/sort_head.h"
#include "uibase/resources.h"

#include <QLabel>

namespace listtest
{
namespace
{

using ListClicks = ListFixture;

// Drives the list with synthetic mouse events and compares three results: the cell flags, the
// messages its parent dialog received and the pixels of a grabbed picture. A click goes to the
// list's viewport, the list updates its cell and notifies the dialog, and the fixture appends a
// copy of the message to notes, which the test then reads in order. Starting states are mostly
// written straight into GetCellInfo() before show(). The notes pile up until a test clears them,
// so indices count from the last clear. The tests declared with plain TEST need no fixture.
TEST_F(ListClicks, ClickInTheCheckSquareTogglesAndReportsChangeBeforeClick)
{
    addRows(3);
    show();
    clickBox(1, kColCheck);
    EXPECT_TRUE(list->GetCellInfo(1, kColCheck).checked());
    ASSERT_EQ(messageIds(),
              (std::vector<UINT>{WM_LISTEX_CHECK_CHANGED, WM_LISTEX_CHECKBOX_CLICKED, WM_LISTEX_CLICK}));
    EXPECT_EQ(notes[0].row, 1);
    EXPECT_EQ(notes[0].column, kColCheck);
    EXPECT_EQ(notes[0].checked, 1);
    // The two check messages encode the state differently: CHECK_CHANGED carries 0 or 1,
    // CHECKBOX_CLICKED the flag bit kCellChecked itself. When unchecked both are 0.
    EXPECT_EQ(notes[1].checked, int(kCellChecked));
    EXPECT_EQ(notes[1].wParam, WPARAM(list));
    EXPECT_EQ(notes[2].row, 1);
    EXPECT_EQ(notes[2].column, kColCheck);

    // Without the clear, notes[0] and notes[1] would still be the messages of the first click.
    notes.clear();
    clickBox(1, kColCheck);
    EXPECT_FALSE(list->GetCellInfo(1, kColCheck).checked());
    ASSERT_EQ(messageIds(),
              (std::vector<UINT>{WM_LISTEX_CHECK_CHANGED, WM_LISTEX_CHECKBOX_CLICKED, WM_LISTEX_CLICK}));
    EXPECT_EQ(notes[0].checked, 0);
    EXPECT_EQ(notes[1].checked, 0);
}

// The click lands 10 pixels past the right edge of the check square, inside the same cell. The
// cell keeps its state and no check message is sent, but the plain click notification still
// arrives for both a check box and a radio cell.
TEST_F(ListClicks, ClickOnTheTextBesideTheBoxDoesNotToggle)
{
    addRows(2);
    show();
    clickText(0, kColCheck);
    clickText(1, kColRadioA);
    EXPECT_FALSE(list->GetCellInfo(0, kColCheck).checked());
    EXPECT_FALSE(list->GetCellInfo(1, kColRadioA).checked());
    EXPECT_EQ(messageIds(), (std::vector<UINT>{WM_LISTEX_CLICK, WM_LISTEX_CLICK}));
    EXPECT_EQ(notes[1].row, 1);
    EXPECT_EQ(notes[1].column, kColRadioA);
}

// Clearing kCellEnabled blocks what a click would do to the cell, not the report of the click:
// four clicks give four WM_LISTEX_CLICK and nothing else. The null current() pointers show that
// neither the combo nor the edit was opened.
TEST_F(ListClicks, DisabledCellsIgnoreClicks)
{
    addRows(2);
    for (const int c : {kColCheck, kColRadioA, kColChoice, kColEdit})
        list->GetCellInfo(0, c).flags &= ~kCellEnabled;
    show();
    clickBox(0, kColCheck);
    clickBox(0, kColRadioA);
    clickCell(0, kColChoice);
    clickCell(0, kColEdit);
    EXPECT_FALSE(list->GetCellInfo(0, kColCheck).checked());
    EXPECT_FALSE(list->GetCellInfo(0, kColRadioA).checked());
    EXPECT_EQ(CInPlaceCombo::current(), nullptr);
    EXPECT_EQ(CInPlaceEdit::current(), nullptr);
    EXPECT_EQ(messageIds(), std::vector<UINT>(4, WM_LISTEX_CLICK));
}

// The point is the one clickBox() uses, worked out here because that helper takes no modifiers.
// With Ctrl held the row becomes selected, the box stays as it was and the dialog gets no message,
// not even WM_LISTEX_CLICK.
TEST_F(ListClicks, ShiftOrCtrlClickOnlySelects)
{
    addRows(3);
    show();
    clickAt(QPoint(cellRect(2, kColCheck).left() + 7 + cellRect(2, kColCheck).height() / 2,
                   cellRect(2, kColCheck).center().y()),
            Qt::ControlModifier);
    EXPECT_FALSE(list->GetCellInfo(2, kColCheck).checked());
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, {}));
    EXPECT_TRUE(notes.empty());
}

// A radio group is a number stored per cell, so it can span columns and leave out rows of its own
// column. Checking one button clears the others that share its number, wherever they stand.
TEST_F(ListClicks, RadioCheckClearsItsGroupInEveryRadioColumn)
{
    addRows(3);
    // Column B's rows 0 and 1 join column A's group (A's column index); row 2 keeps its own.
    list->GetCellInfo(0, kColRadioB).group = kColRadioA;
    list->GetCellInfo(1, kColRadioB).group = kColRadioA;
    // Flags written directly send no message and clear no group, so two buttons of column B can
    // start out checked, one in each group.
    list->GetCellInfo(1, kColRadioB).flags |= kCellChecked;
    list->GetCellInfo(2, kColRadioB).flags |= kCellChecked;
    show();

    clickBox(0, kColRadioA);
    EXPECT_TRUE(list->GetCellInfo(0, kColRadioA).checked());
    EXPECT_FALSE(list->GetCellInfo(1, kColRadioB).checked()); // same group, other column
    EXPECT_TRUE(list->GetCellInfo(2, kColRadioB).checked());  // other group
    // Unchecking row 1 of column B as a side effect is not reported: the only CHECK_CHANGED is the
    // one for the clicked cell.
    ASSERT_EQ(messageIds(),
              (std::vector<UINT>{WM_LISTEX_CHECK_CHANGED, WM_LISTEX_CHECKBOX_CLICKED, WM_LISTEX_CLICK}));
    EXPECT_EQ(notes[0].checked, 1);
    EXPECT_EQ(notes[1].checked, int(kCellChecked));

    // Rows 0 and 2 of column A share a group by default, so the check moves from row 0 to row 2.
    clickBox(2, kColRadioA);
    EXPECT_FALSE(list->GetCellInfo(0, kColRadioA).checked());
    EXPECT_TRUE(list->GetCellInfo(2, kColRadioA).checked());

    // A click on a checked radio button keeps it checked.
    notes.clear();
    clickBox(2, kColRadioA);
    EXPECT_TRUE(list->GetCellInfo(2, kColRadioA).checked());
    // Index 1 has to be a check message here: a plain click note would leave checked at -2. If
    // fewer than two messages had arrived, at() would throw and fail the test.
    EXPECT_EQ(notes.at(1).checked, int(kCellChecked));
}

// Only cells with a check mark can be checked. On a text or progress cell the call leaves the flag
// alone and sends nothing, and the list need not be shown for it.
TEST_F(ListClicks, SetCellCheckOnOtherKindsDoesNothing)
{
    addRows(1);
    list->SetCellCheck(0, kColText, TRUE);
    list->SetCellCheck(0, kColProgress, TRUE);
    EXPECT_FALSE(list->GetCellInfo(0, kColText).checked());
    EXPECT_TRUE(notes.empty());
}

TEST_F(ListClicks, ClicksOutsideEveryCellCarryMinusOne)
{
    addRows(2);
    show();
    // x = 20 lies within column 0, which is 90 wide, and y is 40 pixels under the last row. A
    // missing row is therefore enough to make the column -1 as well.
    const QPoint below(20, cellRect(1, 0).bottom() + 40);
    clickAt(below);
    clickAt(below, {}, Qt::RightButton);
    ASSERT_EQ(messageIds(), (std::vector<UINT>{WM_LISTEX_CLICK, WM_LISTEX_RCLICK}));
    for (const Note& n : notes) {
        EXPECT_EQ(n.row, -1);
        EXPECT_EQ(n.column, -1);
    }
    // HitTestCell() takes viewport coordinates, the same ones that GetCellRect() gives.
    const CellNotify hit = list->HitTestCell(cellRect(1, kColText).center());
    EXPECT_EQ(hit.row, 1);
    EXPECT_EQ(hit.column, kColText);
}

TEST_F(ListClicks, RightClickReportsTheCellAndSelectsTheRow)
{
    addRows(3);
    show();
    clickAt(cellRect(2, kColText).center(), {}, Qt::RightButton);
    ASSERT_EQ(messageIds(), std::vector<UINT>{WM_LISTEX_RCLICK});
    EXPECT_EQ(notes[0].row, 2);
    EXPECT_EQ(notes[0].column, kColText);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, {}));
}

// The second press of a double click must not toggle again, or the box would end up unchecked. The
// list therefore sends one set of check and click messages, then WM_LISTEX_DBLCLK.
TEST_F(ListClicks, DoubleClickTogglesOnceAndReportsTheDoubleClick)
{
    addRows(2);
    show();
    const QRect cell = cellRect(0, kColCheck);
    doubleClickAt(QPoint(cell.left() + 7 + cell.height() / 2, cell.center().y()));
    EXPECT_TRUE(list->GetCellInfo(0, kColCheck).checked()); // the first press only
    EXPECT_EQ(messageIds(), (std::vector<UINT>{WM_LISTEX_CHECK_CHANGED, WM_LISTEX_CHECKBOX_CLICKED,
                                               WM_LISTEX_CLICK, WM_LISTEX_DBLCLK}));
    EXPECT_EQ(notes.back().row, 0);
    EXPECT_EQ(notes.back().column, kColCheck);

    // Two presses further apart in time are two clicks.
    notes.clear();
    // The box starts checked, so two toggles bring it back to checked. The count of 2 below tells
    // this apart from clicks that did nothing.
    clickBox(0, kColCheck);
    clickBox(0, kColCheck);
    EXPECT_TRUE(list->GetCellInfo(0, kColCheck).checked());
    EXPECT_EQ(notesOf(WM_LISTEX_CHECKBOX_CLICKED).size(), 2u);
}

// Pixels of the painted list, in the colours of each kind.
using ListPaint = ListFixture;

// Drops the alpha byte, so that a grabbed pixel compares equal to a colour whatever its opacity
// bits.
QRgb at(const QImage& image, QPoint p)
{
    return image.pixel(p) & 0xFFFFFF;
}
// A COLORREF keeps red in the low byte, a QRgb keeps blue there. Pure red is 0x0000FF in the first
// and 0xFF0000 in the second, so the value is converted before comparing.
QRgb rgb(COLORREF c)
{
    return fromColorRef(c).rgb() & 0xFFFFFF;
}

// Row 0 has maximum 0, row 1 stands at 50 of 100 and row 2 at 100 of 100. Rows 0 and 2 must look
// alike, which rules out a division by the maximum without a special case.
TEST_F(ListPaint, ProgressWithMaximumZeroIsAFullBarInTheCompletionColour)
{
    addRows(3);
    list->SetProgressMax(0, kColProgress, 0);
    list->SetProgressMax(1, kColProgress, 100);
    list->SetProgressPos(1, 50);
    list->SetProgressMax(2, kColProgress, 100);
    list->SetProgressPos(2, 100);
    show();
    const QImage image = picture();
    for (const int row : {0, 2}) {
        // Samples are taken near both ends of the bar: the percent text is centred, and a pixel of
        // a letter would have the wrong colour.
        const QRect bar = cellRect(row, kColProgress).adjusted(3, 0, 0, 0);
        EXPECT_EQ(at(image, QPoint(bar.left() + 4, bar.center().y())), rgb(kProgressDone)) << row;
        EXPECT_EQ(at(image, QPoint(bar.right() - 3, bar.center().y())), rgb(kProgressDone)) << row;
    }
    const QRect bar = cellRect(1, kColProgress).adjusted(3, 0, 0, 0);
    EXPECT_EQ(at(image, QPoint(bar.left() + 4, bar.center().y())), rgb(kMarkEnabled));
    // At 50% the right end is unfilled and shows the button colour of the palette.
    EXPECT_EQ(at(image, QPoint(bar.right() - 4, bar.center().y())),
              list->palette().color(QPalette::Active, QPalette::Button).rgb() & 0xFFFFFF);
}

TEST(ProgressLook, FractionColourAndText)
{
    // The bar is 101 wide and its fill starts at 11, one pixel in, leaving at most 99. The
    // expected widths are the fraction of 101 cut to a whole number, then limited to 99: 50.5
    // gives 50, 33.67 gives 33, 94.06 gives 94, and 101 is limited to 99.
    const QRect bar(10, 0, 101, 20);
    struct Case {
        DWORD pos, max;
        bool percent;
        int width;
        COLORREF fill;
        const char* text;
    } cases[] = {
        {50, 100, true, 50, kMarkEnabled, "50.00%"},
        {50, 100, false, 50, kMarkEnabled, "item"},
        {0, 0, true, 99, kProgressDone, "100.00%"},     // maximum 0: full, done
        {120, 100, true, 99, kProgressDone, "100.00%"}, // past the end: clipped to the bar
        {0, 100, true, 0, kMarkEnabled, "0.00%"},
        {1, 3, true, 33, kMarkEnabled, "33.33%"},
        {4000000000u, 4294967295u, true, 94, kMarkEnabled, "93.13%"},
    };
    for (const Case& c : cases) {
        const ProgressLook look = progressLook(bar, c.pos, c.max, c.percent, "item");
        EXPECT_EQ(look.text, QString(c.text)) << c.pos << "/" << c.max;
        EXPECT_EQ(look.filled.width(), c.width) << c.pos << "/" << c.max;
        // An empty fill has no meaningful left edge, so only its width is checked.
        if (c.width > 0) {
            EXPECT_EQ(look.filled.left(), 11);
        }
        EXPECT_EQ(look.fill, fromColorRef(c.fill)) << c.pos << "/" << c.max;
    }
}

// Row 0 is enabled and row 1 disabled, both checked. The flags are set directly because checking
// the second radio button through the list would clear the first, as they share a group.
TEST_F(ListPaint, CheckMarksAreGreyInDisabledCells)
{
    addRows(2);
    for (const int c : {kColCheck, kColRadioA})
        for (const int r : {0, 1})
            list->GetCellInfo(r, c).flags |= kCellChecked;
    list->GetCellInfo(1, kColCheck).flags &= ~kCellEnabled;
    list->GetCellInfo(1, kColRadioA).flags &= ~kCellEnabled;
    show();
    const QImage image = picture();
    for (const int r : {0, 1}) {
        const bool enabled = r == 0;
        const QRect box = checkBoxRect(cellRect(r, kColCheck));
        EXPECT_EQ(at(image, QPoint(box.left(), box.center().y())),
                  rgb(enabled ? kMarkEnabled : kMarkDisabled));
        // A quarter of the box width is the unit for finding a point on the rising arm of the
        // tick. For a box 12 wide, d is 3 and the sample is 9 right and 4 down from the corner.
        const int d = box.width() / 4;
        EXPECT_EQ(at(image, QPoint(box.left() + 3 * d, box.top() + d + 1)),
                  rgb(enabled ? kTickEnabled : kMarkDisabled));
        const QRect radio = radioRect(cellRect(r, kColRadioA));
        // The centre is the dot of a checked radio button, black (0) when enabled. The next
        // sample, one pixel below the top, is its ring.
        EXPECT_EQ(at(image, radio.center()), enabled ? 0u : rgb(kMarkDisabled));
        EXPECT_EQ(at(image, QPoint(radio.center().x(), radio.top() + 1)),
                  rgb(enabled ? kMarkEnabled : kMarkDisabled));
    }
}

TEST_F(ListPaint, SelectedRowsUseTheHighlightColours)
{
    addRows(2);
    show();
    list->selectRow(1);
    const QImage image = picture();
    const QRgb highlight = list->palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF;
    const QRgb base = list->palette().color(QPalette::Active, QPalette::Base).rgb() & 0xFFFFFF;
    // The corner pixels lie clear of text and check square, so they show the bare background. The
    // Active palette group applies because show() waited for the dialog to become the active
    // window.
    EXPECT_EQ(at(image, cellRect(1, kColText).topRight() + QPoint(-1, 1)), highlight);
    EXPECT_EQ(at(image, cellRect(1, kColCheck).topLeft() + QPoint(2, 1)), highlight);
    EXPECT_EQ(at(image, cellRect(0, kColText).topRight() + QPoint(-1, 1)), base);
}

TEST_F(ListPaint, CellImagesComeFromTheChosenImageList)
{
    addRows(1);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    // The image goes into the small list only, while cells still draw from the normal one. Index 0
    // finds nothing there until SetCellImageListKind() switches the lists.
    list->SetImageList({red}, LVSIL_SMALL);
    list->GetCellInfo(0, kColText).image = 0;
    show();
    const QPoint inImage = cellRect(0, kColText).topLeft() + QPoint(3, 3);
    EXPECT_NE(at(picture(), inImage), 0xFF0000u); // the normal image list is empty
    list->SetCellImageListKind(LVSIL_SMALL);
    EXPECT_EQ(at(picture(), inImage), 0xFF0000u);
}

using ListSort = ListFixture;

// The order pear, apple, fig becomes apple, fig, pear. Each row carries a different mark
// (selection, check, progress), so a mark left behind at its old row would show.
TEST_F(ListSort, HeaderClickSortsAndStatesAndSelectionTravel)
{
    const char* names[] = {"pear", "apple", "fig"};
    for (int r = 0; r < 3; ++r) {
        list->InsertItem(r, "x");
        list->SetItemText(r, kColText, names[r]);
    }
    list->GetCellInfo(1, kColCheck).flags |= kCellChecked; // apple
    list->SetProgressPos(2, 70);                           // fig
    list->SortSettings()[kColText] = SortInfo{kSortText, 0};
    show();
    list->selectRow(0); // pear

    QHeaderView* header = list->horizontalHeader();
    // The middle of the section keeps the click away from the section borders, where a press would
    // start a resize instead.
    const int x = header->sectionViewportPosition(kColText) + header->sectionSize(kColText) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    EXPECT_EQ(list->GetItemText(0, kColText), "apple");
    EXPECT_EQ(list->GetItemText(1, kColText), "fig");
    EXPECT_EQ(list->GetItemText(2, kColText), "pear");
    EXPECT_TRUE(list->GetCellInfo(0, kColCheck).checked());
    EXPECT_EQ(list->GetCellInfo(1, kColProgress).progressPos, 70u);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, {}));
    EXPECT_FALSE(list->selectionModel()->isRowSelected(0, {}));
    EXPECT_TRUE(notes.empty());
    // Sorting by a header click does not set the header's sort column; the arrow is a separate
    // call.
    EXPECT_EQ(list->GetHeaderCtrl()->sortColumn(), -1);
}

TEST_F(ListSort, OwnerDrawnHeaderShowsTheSortArrow)
{
    addRows(1);
    show();
    CListCtrlExSortHead* header = list->GetHeaderCtrl();
    header->setOwnerDrawn(kColText, true);
    const QRect section(header->sectionViewportPosition(kColText), 0, header->sectionSize(kColText),
                        header->height());
    const QImage plain = header->viewport()->grab(section).toImage();
    // The plain picture is anchored to a known background colour first. The later comparisons only
    // show that the three pictures differ, not which way an arrow points.
    EXPECT_EQ(plain.pixel(2, 2) & 0xFFFFFF,
              header->palette().color(QPalette::Active, QPalette::Button).rgb() & 0xFFFFFF);
    header->setSortColumn(kColText, 1);
    const QImage up = header->viewport()->grab(section).toImage();
    header->setSortColumn(kColText, 0);
    const QImage down = header->viewport()->grab(section).toImage();
    EXPECT_NE(plain, up);
    EXPECT_NE(up, down);
}

// The list is created last and without a parent, so simply adding it to the dialog would put it at
// the end of the tab order. It has to take over the placeholder's parent, geometry, id and place
// in the focus chain.
TEST(ListCtrlExDialog, TakesThePlaceOfTheTemplateControl)
{
    QWidget dialog;
    auto* before = new QLabel("before", &dialog);
    auto* placeholder = new QWidget(&dialog);
    placeholder->setProperty("id", 10031);
    placeholder->setGeometry(10, 10, 300, 120);
    auto* after = new QLabel("after", &dialog);
    // A label takes no focus by default; this makes both of them tab stops.
    before->setFocusPolicy(Qt::StrongFocus);
    after->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(before, placeholder);
    QWidget::setTabOrder(placeholder, after);

    auto* list = new CListCtrlEx;
    ASSERT_TRUE(list->SubclassDlgItem(10031, &dialog));
    EXPECT_EQ(list->parentWidget(), &dialog);
    EXPECT_EQ(list->geometry(), QRect(10, 10, 300, 120));
    EXPECT_EQ(qor::GetDlgItem(&dialog, 10031), list);
    EXPECT_EQ(qor::GetDlgCtrlID(list), 10031);
    // Tab goes from the control before to the list, then on to the one after.
    std::vector<QWidget*> tabOrder;
    // The focus chain is a ring and also holds other widgets, such as the list's inner ones. The
    // walk stops on returning to its start and keeps only the two that matter.
    for (QWidget* w = before->nextInFocusChain(); w != before; w = w->nextInFocusChain())
        if (w == list || w == after) tabOrder.push_back(w);
    EXPECT_EQ(tabOrder, (std::vector<QWidget*>{list, after}));
    // No child has this id, so the call reports failure.
    EXPECT_FALSE(list->SubclassDlgItem(4242, &dialog));
}

} // namespace
} // namespace listtest
