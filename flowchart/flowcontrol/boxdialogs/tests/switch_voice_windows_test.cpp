// The switch and voice windows in a host window, driven as a user drives them: cases entered,
// renamed and deleted in the list, text typed for the voice, and what the page hears and reads.
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"
#include "flowchart/flowcontrol/boxdialogs/edit_list_box.h"
#include "flowchart/flowcontrol/boxdialogs/logic_blocks.h"
#include "flowchart/flowcontrol/boxdialogs/tests/typing.h"
#include "flowchart/flowcontrol/testing/mock_logic_blocks.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace qor::flow;
using qor::flow::testing::MockLogicBlockNotify;
using qor::flow::testing::MockVoiceBlockNotify;
using ::testing::_;
using ::testing::StrictMock;

namespace
{

// Works the switch window's case list and the voice window's text with mouse and keyboard and
// compares what the user sees with what the page gets. editRow() is the basic step: it opens a
// row's field, types, ends the edit and waits until the field is gone; enterCase() does the same
// on the row for new items. Tests then check the list's texts, the decoded payload and the calls
// on a strict notify mock, where a report nobody expected is a failure. Blocks are created only
// once the host is active.
template <class Block> QByteArray payloadOf(Block* block)
{
    char* data = nullptr;
    int length = 0;
    EXPECT_TRUE(block->GetData(&data, &length));
    QByteArray bytes(data, length);
    // The array from GetData() is the caller's to free; bytes holds its own copy by now.
    delete[] data;
    return bytes;
}

// Decodes the cases as a page would. Tests also call it inside a report, which shows that the
// payload is already up to date when the page hears of a change.
QStringList casesIn(IQORLogicBlock* block)
{
    const QByteArray bytes = payloadOf(block);
    qor::records::SwitchPayload p;
    EXPECT_TRUE(p.read(bytes.constData(), int(bytes.size())));
    return p.cases;
}

// The block is made with the fixture but has no window until SetUp() calls Create(), and the list
// is fetched after that.
class SwitchWindowTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        host.resize(300, 300);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        ASSERT_TRUE(block->Create(&host, &notify));
        block->SetId(21);
        block->GetCWnd()->resize(200, 220);
        list = block->list();
        ASSERT_NE(list, nullptr);
    }
    // Runs before host and notify are destroyed, and also after a failed SetUp(), so the block is
    // released either way.
    void TearDown() override { block->Release(); }

    // The field an edit opened; null when none is open.
    QLineEdit* field() const { return list->viewport()->findChild<QLineEdit*>(); }
    // Double-clicks the row, types text into the field that opens (replacing what it shows) and
    // ends with key; returns once the field has closed.
    void editRow(int row, const QString& text, Qt::Key key = Qt::Key_Return)
    {
        // The events go to the viewport, so the position is the row's centre in viewport
        // coordinates.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        // As the platform delivers a double click: press, release, press, double click, release.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        // Turns null when the list deletes the field, which the wait at the end relies on.
        QPointer<QLineEdit> edit = field();
        ASSERT_TRUE(edit) << "no field opened on row " << row;
        edit->selectAll();
        // Empties the field even when text is empty; typing nothing would leave the old text and
        // the edit would change nothing.
        QTest::keyClick(edit, Qt::Key_Delete);
        qor::flow::testing::typeText(edit, text);
        QTest::keyClick(edit, key);
        // The field may be deleted only when events are handled. Returning earlier could let the
        // next edit find the old field.
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit.isNull(); }, 20000));
    }
    void enterCase(const QString& text, Qt::Key key = Qt::Key_Return)
    {
        // The row is asked for at every call, because each case added moves the new-item row down.
        editRow(list->newItemRow(), text, key);
    }
    // Right-clicks the row and picks the menu's one item.
    QString deleteFromMenu(int row)
    {
        QString itemText;
        // The callback writes to the local itemText, so it must not outlive this call if no menu
        // ever opens.
        QObject scope; // the wait ends with this call
        // Arranged before the right click, since itemText has to be filled by the time that click
        // returns.
        qor::testing::whenPopupMenuOpens(
            [&](QMenu* menu) {
                QAction* del = menu->actions().value(0);
                itemText = del->text();
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(del).center());
            },
            &scope);
        QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                          list->visualItemRect(list->item(row)).center());
        return itemText;
    }

    QWidget host;
    StrictMock<MockLogicBlockNotify> notify;
    CQORSwitchLogicDlg* block = new CQORSwitchLogicDlg;
    CQOREditListBox* list = nullptr;
};

// The first argument of OnCasePortChanged is 1 for an added case; the deletion test gets 2. The
// single expected call covers the first entry, so a second port for the repeated "1" would fail
// the test.
TEST_F(SwitchWindowTest, ACaseEnteredTwiceLeavesOneItemAndOneCasePort)
{
    EXPECT_EQ(block->GetKind(), 3);
    // The new-item row is not counted, so a list without cases has the count 0 although it shows a
    // row.
    EXPECT_EQ(list->itemCount(), 0);
    EXPECT_EQ(list->geometry(), QRect(0, 0, 200, 220)); // the list fills the window
    EXPECT_CALL(notify, OnCasePortChanged(1, 21, QString("1"), block)).WillOnce([&] {
        EXPECT_EQ(casesIn(block), QStringList{"1"});
    });
    enterCase("1");
    enterCase("1");
    EXPECT_EQ(list->texts(), QStringList{"1"});
    EXPECT_EQ(casesIn(block), QStringList{"1"});
}

TEST_F(SwitchWindowTest, RenamingToAnExistingCasePutsTheOldTextBackAtItsPlace)
{
    EXPECT_CALL(notify, OnCasePortChanged(1, 21, _, block)).Times(3);
    for (const char* c : {"1", "2", "3"})
        enterCase(c);
    // Refused because "2" is the second case. Row 0 must show "1" again, in its old place and
    // without a report.
    editRow(0, "2");
    EXPECT_EQ(list->texts(), QStringList({"1", "2", "3"}));
    ::testing::Mock::VerifyAndClearExpectations(&notify);

    // A rename is reported with the old text first and the new one after it, so the page can find
    // the port it has to relabel.
    EXPECT_CALL(notify, OnCasePortTextChanged(QString("3"), 21, QString("three"), block)).WillOnce([&] {
        EXPECT_EQ(casesIn(block), QStringList({"1", "2", "three"}));
    });
    editRow(2, "three");
    EXPECT_EQ(list->texts(), QStringList({"1", "2", "three"}));
}

TEST_F(SwitchWindowTest, ARefusedDuplicateCaseSaysSoInATip_ItVanishedSilently)
{
    const std::pair<int, const char*> languages[] = {{qor::kLanguageEnglish, "This case exists already."},
                                                     {qor::kLanguageChinese, "该分支已存在。"}};
    // Covers just the two entries that follow; the four refused ones in the loop must not reach
    // the page.
    EXPECT_CALL(notify, OnCasePortChanged(1, 21, _, block)).Times(2);
    enterCase("1");
    enterCase("2");
    for (const auto& [language, tip] : languages) {
        SCOPED_TRACE(language);
        // The window already exists when the language changes, so the tip's text has to be looked
        // up when the case is refused and not when the window is made.
        folder.useLanguage(language);
        QToolTip::hideText();
        enterCase("1");
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(tip));
        // Hidden between the two attempts, so the tip checked next comes from the rename and not
        // from the entry before it.
        QToolTip::hideText();
        editRow(0, "2");
        EXPECT_TRUE(QToolTip::isVisible()) << "a rename to another case's text";
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(tip));
    }
    EXPECT_EQ(list->texts(), QStringList({"1", "2"}));
    // An empty case is refused without a word.
    QToolTip::hideText();
    enterCase("");
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(SwitchWindowTest, TheRowMenuDeletesTheCaseAndReportsItsText)
{
    folder.useLanguage(qor::kLanguageChinese);
    EXPECT_CALL(notify, OnCasePortChanged(1, 21, _, block)).Times(2);
    enterCase("a");
    enterCase("b");
    // Deletion reports the text of the removed case, and the payload has lost it by then: only "b"
    // is left.
    EXPECT_CALL(notify, OnCasePortChanged(2, 21, QString("a"), block)).WillOnce([&] {
        EXPECT_EQ(casesIn(block), QStringList{"b"});
    });
    EXPECT_EQ(deleteFromMenu(0), QString::fromUtf8("删除行"));
    EXPECT_EQ(list->texts(), QStringList{"b"});
    // On the new-item row the menu deletes nothing.
    deleteFromMenu(list->newItemRow());
    EXPECT_EQ(list->texts(), QStringList{"b"});
}

TEST_F(SwitchWindowTest, ALongCaseIsCutToTwentyCharacters)
{
    // 25 letters, of which the first 20, up to "t", are kept. The page hears the cut text, so the
    // port and the list agree.
    const QString typed = "abcdefghijklmnopqrstuvwxy";
    EXPECT_CALL(notify, OnCasePortChanged(1, 21, typed.left(20), block));
    enterCase(typed);
    EXPECT_EQ(list->texts(), QStringList{typed.left(20)});
}

// Mended: an empty case was added (and an edit to empty kept), and every case after it was lost
// on the next load while its port stayed.
TEST_F(SwitchWindowTest, AnEmptyCaseAddsNothingAndAnEditToEmptyPutsTheOldTextBack)
{
    // No expectation is set yet, so an empty case that reached the page would fail here.
    enterCase("");
    EXPECT_EQ(list->itemCount(), 0);
    EXPECT_CALL(notify, OnCasePortChanged(1, 21, QString("1"), block));
    enterCase("1");
    // The field is emptied and closed with Return. The old "1" comes back, and no rename is
    // reported.
    editRow(0, "");
    EXPECT_EQ(list->texts(), QStringList{"1"});
    EXPECT_EQ(casesIn(block), QStringList{"1"});
}

// Only the first "1" is expected to be reported. Escape on the new-item row leaves no item behind,
// and on an existing row it brings back the text from before the edit.
TEST_F(SwitchWindowTest, EscapeAbandonsANewCaseAndAnEdit)
{
    EXPECT_CALL(notify, OnCasePortChanged(1, 21, QString("1"), block));
    enterCase("1");
    enterCase("2", Qt::Key_Escape);
    editRow(0, "x", Qt::Key_Escape);
    EXPECT_EQ(list->texts(), QStringList{"1"});
}

TEST_F(SwitchWindowTest, SetDataShowsTheCasesAndAWrongFirstWordKeepsThem)
{
    const QByteArray good = qor::records::SwitchPayload{{"x", "y"}}.toBytes();
    // Loading is not a user's change: with no expectation set, a report for "x" or "y" would fail
    // the test.
    EXPECT_TRUE(block->SetData(good.constData(), int(good.size())));
    EXPECT_EQ(list->texts(), QStringList({"x", "y"}));
    QByteArray bad = qor::records::SwitchPayload{{"z"}}.toBytes();
    // Only the first byte differs from a payload that would load, and the refused one leaves both
    // the list and the stored cases alone.
    bad[0] = char(bad[0] - 1);
    EXPECT_FALSE(block->SetData(bad.constData(), int(bad.size())));
    EXPECT_EQ(list->texts(), QStringList({"x", "y"}));
    EXPECT_EQ(payloadOf(static_cast<IQORLogicBlock*>(block)), good);
}

// Tests make their own voice blocks here, as one of them needs two on the same host.
class VoiceWindowTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        host.resize(300, 200);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    QWidget host;
    StrictMock<MockVoiceBlockNotify> notify;
};

TEST_F(VoiceWindowTest, SaysHelloFriendAtFirstAndReportsEveryChangeOnce)
{
    std::unique_ptr<CQORVoiceBlockDlgContainer> block(new CQORVoiceBlockDlgContainer);
    EXPECT_EQ(block->GetKind(), 1);
    ASSERT_TRUE(block->Create(&host, &notify));
    // A block that has its window refuses a second one.
    EXPECT_FALSE(block->Create(&host, &notify));
    block->SetId(8);
    QPlainTextEdit* edit = block->edit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), "Hello,friend");
    // The starting text has 12 characters of one byte each, so 12 of the 24 bytes are not text.
    EXPECT_EQ(payloadOf(block.get()).size(), 24);
    block->GetCWnd()->resize(50, 50);
    EXPECT_EQ(edit->geometry(), QRect(0, 0, 50, 50));

    edit->setFocus();
    edit->selectAll();
    // "H" and "i" are one change each, the first also when it replaces the selected text, and the
    // two Chinese characters arrive together as the third.
    EXPECT_CALL(notify, OnVoiceDataChanged(8, block.get())).Times(3); // one a change
    QTest::keyClicks(edit, "Hi");
    edit->selectAll();
    qor::flow::testing::typeText(edit, QString::fromUtf8("你好"));
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("你好"));
    // The length is given because the bytes contain zeros; without it QByteArray would stop at the
    // first one.
    const QByteArray expected("\x10\0\0\0\x01\0\0\0\x04\0\0\0\xC4\xE3\xBA\xC3", 16);
    EXPECT_EQ(payloadOf(block.get()), expected);
    ::testing::Mock::VerifyAndClearExpectations(&notify);

    // A loaded payload shows in the window and is no change to report.
    std::unique_ptr<CQORVoiceBlockDlgContainer> again(new CQORVoiceBlockDlgContainer);
    ASSERT_TRUE(again->Create(&host, &notify));
    // Putting text into the edit changes it just as typing does, yet a load must stay silent. The
    // expectations were cleared above, so a report would fail here.
    EXPECT_TRUE(again->SetData(expected.constData(), int(expected.size())));
    EXPECT_EQ(again->edit()->toPlainText(), QString::fromUtf8("你好"));
    QByteArray bad = expected;
    // 17 instead of 16 in the first byte is enough for a refusal, and the text loaded before stays
    // in the window.
    bad[0] = 17;
    EXPECT_FALSE(again->SetData(bad.constData(), int(bad.size())));
    EXPECT_EQ(again->edit()->toPlainText(), QString::fromUtf8("你好"));
}

} // namespace
