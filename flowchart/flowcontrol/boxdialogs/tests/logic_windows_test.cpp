// The if and for windows in a host window, driven as a user drives them: the "Setting" button,
// the dialog it opens, what the dialog's fields take, and what the page hears and reads after.
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"
#include "flowchart/flowcontrol/boxdialogs/for_logic_dlg.h"
#include "flowchart/flowcontrol/boxdialogs/if_logic_dlg.h"
#include "flowchart/flowcontrol/boxdialogs/logic_blocks.h"
#include "flowchart/flowcontrol/boxdialogs/tests/typing.h"
#include "flowchart/flowcontrol/testing/mock_logic_blocks.h"
#include "uibase/resources.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace qor::flow;
using qor::flow::testing::MockLogicBlockNotify;
using qor::testing::whenModalOpens;
using ::testing::StrictMock;

namespace
{

// Drives the if, for and switch windows inside a real host window and checks both what the page is
// told and what it can read back. A test makes a block with made(), opens its dialog with
// clickSetting(), which runs the test's lambda while the dialog is up, and then decodes the bytes
// from payloadOf(). The notify mock is strict, so a report that no expectation covers fails the
// test; an accepted OK therefore needs its expectation before the click. Focus matters in many
// checks, so the host, and later the dialog, must be the active window first.
template <class T> T* control(QWidget* dialog, int id)
{
    return qobject_cast<T*>(qor::GetDlgItem(dialog, id));
}

// The payload a page reads from the block.
QByteArray payloadOf(IQORLogicBlock* block)
{
    // Null and zero to start with, so a GetData() that writes neither gives an empty array and a
    // harmless delete[].
    char* data = nullptr;
    int length = 0;
    EXPECT_TRUE(block->GetData(&data, &length));
    QByteArray bytes(data, length);
    // The caller owns the array GetData() hands out. QByteArray has copied the bytes by now, so
    // the result does not depend on it.
    delete[] data;
    return bytes;
}

// Replaces a field's text as a paste does (the for fields take only digits from the keyboard).
void paste(QLineEdit* field, const QString& text)
{
    // The field must have the focus first, so that a later Tab really leaves it. insert() replaces
    // the selection without any key events, which is how text such as "12ab" gets into a for field
    // that ignores typed letters.
    field->setFocus();
    field->selectAll();
    field->insert(text);
}

// Lets unique_ptr give a block up through Release() instead of delete, also when an ASSERT leaves
// the test early.
struct BlockDeleter {
    void operator()(IQORLogicBlock* b) const { b->Release(); }
};

// Tests hold their block as a local, so it is released before host and notify, which it was
// created with, are destroyed.
class LogicWindowTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        host.resize(300, 200);
        host.show();
        // A fatal failure here keeps the test body from running; without an active window the
        // focus checks would mean nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    // A block made as the page makes it: created in the host, told its node id.
    template <class Block> std::unique_ptr<Block, BlockDeleter> made(int nodeId)
    {
        std::unique_ptr<Block, BlockDeleter> block(new Block);
        // EXPECT and not ASSERT, because ASSERT can only return from a void function and this one
        // returns the block.
        EXPECT_TRUE(block->Create(&host, &notify));
        // This id comes back as the first argument of each change report, as the 5 in
        // OnLogicDataChanged(5, ...).
        block->SetId(nodeId);
        return block;
    }
    // Clicks the window's "Setting" button; act runs on the dialog once it is up.
    template <class Dialog> void clickSetting(IQORLogicBlock* block, std::function<void(Dialog*)> act)
    {
        auto* button = qobject_cast<QPushButton*>(block->GetCWnd()->findChild<QPushButton*>());
        // Returns from clickSetting() only; the calling test goes on after it.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), "Setting");
        // Set by the callback. Without it a dialog that never opened would skip the checks in act
        // and the test could still pass.
        bool ran = false;
        // Must be arranged before the click below, because that click does not return until the
        // modal dialog has closed. For the same reason the callback may capture locals by
        // reference.
        whenModalOpens<Dialog>([&](Dialog* d) {
            ran = true;
            // Fields lose the focus as the user leaves them only in the active window, which the
            // platform does not always make of a dialog shown over a window it just activated.
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == d; }, 20000));
            act(d);
            // act is expected to close the dialog by OK, Cancel or reject(). One left up would
            // keep the click from returning, so it is reported and closed here and the test fails
            // instead of hanging.
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                d->reject();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
    QWidget host;
    StrictMock<MockLogicBlockNotify> notify;
};

// The if dialog's fields.
QComboBox* operatorBox(QWidget* d)
{
    return control<QComboBox>(d, CQORIfLogicDlg::IDC_COMBO_OPERATOR);
}
QLineEdit* valueField(QWidget* d)
{
    return control<QLineEdit>(d, CQORIfLogicDlg::IDC_EDIT_VALUE);
}
// Enters operator and value through the keyboard and clicks OK. It does not close a dialog that
// refuses the value, so a caller that expects a refusal has to reject() or correct it.
void chooseAndOk(CQORIfLogicDlg* d, const QString& op, const QString& value)
{
    operatorBox(d)->setFocus();
    // Selecting the combo's own text makes the typed operator replace it instead of being added to
    // it.
    operatorBox(d)->lineEdit()->selectAll();
    qor::flow::testing::typeText(operatorBox(d), op);
    valueField(d)->setFocus();
    valueField(d)->selectAll();
    // Clears the field by a key of its own, since typing an empty value would otherwise leave the
    // old text in place.
    QTest::keyClick(valueField(d), Qt::Key_Delete);
    qor::flow::testing::typeText(valueField(d), value);
    QTest::mouseClick(control<QPushButton>(d, IDOK), Qt::LeftButton);
}

// Covers a block nobody has edited: its payload already reads as value "0" with operator index
// "0", and the dialog shows the same two as "0" and "=".
TEST_F(LogicWindowTest, IfWindowStartsAtValueZeroAndEqualsAndItsButtonFillsIt)
{
    auto block = made<CQORIfLogicDlgContainer>(5);
    EXPECT_EQ(block->GetKind(), 1);
    qor::records::IfPayload p;
    const QByteArray bytes = payloadOf(block.get());
    ASSERT_TRUE(p.read(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(p.value, "0");
    EXPECT_EQ(p.operatorIndex, "0");
    QWidget* window = block->GetCWnd();
    EXPECT_EQ(window->parentWidget(), &host);
    EXPECT_TRUE(window->isVisible());
    window->resize(50, 20); // the node's size
    // The button follows the window's size from its top left corner, so the whole node can be
    // clicked.
    EXPECT_EQ(window->findChild<QPushButton*>()->geometry(), QRect(0, 0, 50, 20));
    EXPECT_FALSE(block->Create(&host, &notify)); // one window per block
    clickSetting<CQORIfLogicDlg>(block.get(), [](CQORIfLogicDlg* d) {
        EXPECT_EQ(operatorBox(d)->currentText(), "=");
        EXPECT_EQ(operatorBox(d)->itemText(1), QString(QChar(0x2260)));
        EXPECT_EQ(valueField(d)->text(), "0");
        d->reject();
    });
}

TEST_F(LogicWindowTest, IfDialogAcceptsAValueByTheChosenOperator)
{
    // Whether a value must be a number depends on the operator. Indexes 2 and 3 take text such as
    // "a<b" and "abc"; index 0 refuses "12a" and also "-5", and index 1 refuses "x". An empty
    // value passes with index 0.
    const struct {
        int op;
        const char* value;
        bool accepted;
    } cases[] = {{3, "abc", true}, {2, "a<b", true}, {0, "12a", false}, {0, "-5", false},
                 {0, "", true},    {4, "42", true},  {1, "x", false},   {1, "9", true}};
    auto block = made<CQORIfLogicDlgContainer>(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.op) + " " + c.value);
        // One block serves all the rows, so each row starts from what the last accepted one left.
        // This copy is what a refused row must still read afterwards.
        const QByteArray before = payloadOf(block.get());
        if (c.accepted) {
            // The payload is read inside the report, which proves that the new settings are stored
            // before the page is told and not after it.
            EXPECT_CALL(notify, OnLogicDataChanged(5, block.get())).WillOnce([&] {
                qor::records::IfPayload p;
                const QByteArray bytes = payloadOf(block.get());
                ASSERT_TRUE(p.read(bytes.constData(), int(bytes.size())));
                EXPECT_EQ(p.value, QString(c.value));
                EXPECT_EQ(p.operatorIndex, QString::number(c.op));
            });
        } else {
            // A refused row sets no expectation on notify, so any report in it fails through the
            // strict mock.
            boxes.expect(IDOK, "Please enter a number.");
        }
        clickSetting<CQORIfLogicDlg>(block.get(), [&](CQORIfLogicDlg* d) {
            chooseAndOk(d, qor::flow::ifOperators().at(c.op), c.value);
            // A refused value keeps the dialog up; the user gives up on it.
            EXPECT_EQ(d->isVisible(), !c.accepted);
            if (d->isVisible()) d->reject();
        });
        ::testing::Mock::VerifyAndClearExpectations(&notify);
        if (!c.accepted) {
            EXPECT_EQ(payloadOf(block.get()), before);
        }
    }
    // The next run shows what was taken last.
    clickSetting<CQORIfLogicDlg>(block.get(), [](CQORIfLogicDlg* d) {
        // The last row of the table, index 1 with "9", is the last one accepted; index 1 shows as
        // the single character U+2260.
        EXPECT_EQ(operatorBox(d)->currentText(), QString(QChar(0x2260)));
        EXPECT_EQ(valueField(d)->text(), "9");
        d->reject();
    });
}

TEST_F(LogicWindowTest, IfValueMessageFollowsTheLanguage_WasChineseInBoth)
{
    const std::pair<int, const char*> cases[] = {{qor::kLanguageEnglish, "Please enter a number."},
                                                 {qor::kLanguageChinese, "请输入一个数值！"}};
    for (const auto& [language, text] : cases) {
        // The language is chosen before the block and its dialog are made.
        folder.useLanguage(language);
        auto block = made<CQORIfLogicDlgContainer>(4);
        boxes.expect(IDOK, QString::fromUtf8(text));
        clickSetting<CQORIfLogicDlg>(block.get(), [](CQORIfLogicDlg* d) {
            chooseAndOk(d, "=", "12a");
            if (d->isVisible()) d->reject(); // the dialog may stay open for a corrected value
        });
        // The count runs on over the loop: 1 after the English row and 2 after the Chinese one.
        // Reordering the rows breaks this check.
        EXPECT_EQ(boxes.count(), language == qor::kLanguageEnglish ? 1u : 2u);
    }
}

TEST_F(LogicWindowTest, IfDialogKeepsTheUsersChoiceOpenAfterARefusedValueUntilItIsCorrected)
{
    auto block = made<CQORIfLogicDlgContainer>(5);
    clickSetting<CQORIfLogicDlg>(block.get(), [&](CQORIfLogicDlg* d) {
        boxes.expect(IDOK, "Please enter a number.");
        // The second character is the letter O, not a zero, so the value is no number.
        chooseAndOk(d, ">", "3O");
        // Still up, with the operator and the text the user chose, ready to correct the value.
        ASSERT_TRUE(d->isVisible());
        EXPECT_EQ(operatorBox(d)->currentText(), ">");
        EXPECT_EQ(valueField(d)->text(), "3O");
        EXPECT_TRUE(valueField(d)->hasFocus());
        // The refused text is selected as a whole, so the "30" typed below replaces it without
        // clearing the field first. Were it not, the field would hold "3O" and "30" together.
        EXPECT_EQ(valueField(d)->selectedText(), "3O");
        ::testing::Mock::VerifyAndClearExpectations(&notify);

        // Expected only from here on, so a report by the refused OK above would already have
        // failed the test.
        EXPECT_CALL(notify, OnLogicDataChanged(5, block.get()));
        qor::flow::testing::typeText(valueField(d), "30");
        QTest::mouseClick(control<QPushButton>(d, IDOK), Qt::LeftButton);
    });
    qor::records::IfPayload p;
    const QByteArray bytes = payloadOf(block.get());
    ASSERT_TRUE(p.read(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(p.value, "30");
    // The payload keeps the operator as the text of its index in the list, and ">" is index 5.
    EXPECT_EQ(p.operatorIndex, "5");
}

// The operator box can be typed into, so OK may meet text that is not in the list. The dialog
// accepts it, but only the index is kept: "!=" becomes "-1" and the next dialog shows an empty
// operator.
TEST_F(LogicWindowTest, IfOperatorTypedThatMatchesNoItemIsStoredAsMinusOne)
{
    auto block = made<CQORIfLogicDlgContainer>(2);
    EXPECT_CALL(notify, OnLogicDataChanged(2, block.get()));
    clickSetting<CQORIfLogicDlg>(block.get(), [](CQORIfLogicDlg* d) { chooseAndOk(d, "!=", "7"); });
    qor::records::IfPayload p;
    const QByteArray bytes = payloadOf(block.get());
    ASSERT_TRUE(p.read(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(p.operatorIndex, "-1");
    clickSetting<CQORIfLogicDlg>(block.get(), [](CQORIfLogicDlg* d) {
        EXPECT_EQ(operatorBox(d)->currentIndex(), -1);
        EXPECT_EQ(operatorBox(d)->currentText(), "");
        // The arrow key picks from the list.
        operatorBox(d)->setFocus();
        // From index -1 one step down lands on index 0, which is "=".
        QTest::keyClick(operatorBox(d), Qt::Key_Down);
        EXPECT_EQ(operatorBox(d)->currentText(), "=");
        d->reject();
    });
}

TEST_F(LogicWindowTest, IfDialogCancelChangesNothing)
{
    auto block = made<CQORIfLogicDlgContainer>(2);
    const QByteArray before = payloadOf(block.get());
    // Both fields are changed to a pair that OK would accept, index 3 with "abc", so only Cancel
    // can be what keeps the payload as it was. No expectation is set, so a report would fail the
    // test too.
    clickSetting<CQORIfLogicDlg>(block.get(), [](CQORIfLogicDlg* d) {
        operatorBox(d)->setCurrentIndex(3);
        valueField(d)->setText("abc");
        QTest::mouseClick(control<QPushButton>(d, IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(payloadOf(block.get()), before);
}

// The for dialog's fields.
QLineEdit* forField(QWidget* d, int i)
{
    // The index i counts begin, step, end as 0, 1, 2 and is not checked against the array, so
    // callers must stay in that range.
    const int ids[] = {CQORForLogicDlg::IDC_EDIT_BEGIN, CQORForLogicDlg::IDC_EDIT_STEP,
                       CQORForLogicDlg::IDC_EDIT_END};
    return control<QLineEdit>(d, ids[i]);
}

TEST_F(LogicWindowTest, ForFieldLeftShowsItsValueAsTheDialogTakesIt)
{
    // 65535 is the largest value that stays. Anything above it shows as 65534, not as 65535, even
    // 99999999999, which does not fit in 32 bits. Of "12ab" the leading digits stay, and text
    // without leading digits shows as 0.
    const std::pair<const char*, const char*> cases[] = {
        {"70000", "65534"}, {"65535", "65535"}, {"65536", "65534"}, {"99999999999", "65534"},
        {"12ab", "12"},     {"abc", "0"},       {"", "0"},
    };
    auto block = made<CQORForLogicDlgContainer>(9);
    EXPECT_EQ(block->GetKind(), 2);
    // Filled inside the report and compared after the dialog has closed; it stays empty, and the
    // last check fails, if no report comes.
    QStringList shown;
    clickSetting<CQORForLogicDlg>(block.get(), [&](CQORForLogicDlg* d) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(forField(d, i)->text(), "0");
        for (const auto& [typed, expected] : cases) {
            paste(forField(d, 0), typed);
            QTest::keyClick(forField(d, 0), Qt::Key_Tab); // leaves the field
            EXPECT_TRUE(forField(d, 1)->hasFocus());
            EXPECT_EQ(forField(d, 0)->text(), QString(expected)) << typed;
        }
        // The keyboard and an input method type digits only.
        forField(d, 1)->selectAll();
        // Of these five keys only 7 and 8 get through, which gives "78"; the letter, the minus
        // sign and the space are dropped.
        QTest::keyClicks(forField(d, 1), "7x-8 ");
        qor::flow::testing::typeText(forField(d, 1), QString::fromUtf8("九"));
        EXPECT_EQ(forField(d, 1)->text(), "78");
        paste(forField(d, 2), "70000");
        QTest::keyClick(forField(d, 2), Qt::Key_Tab);
        EXPECT_EQ(forField(d, 2)->text(), "65534");
        // The for window reports through OnLogicDataChanged2, where the if window uses
        // OnLogicDataChanged.
        EXPECT_CALL(notify, OnLogicDataChanged2(9, block.get())).WillOnce([&] {
            qor::records::ForPayload p;
            const QByteArray bytes = payloadOf(block.get());
            ASSERT_TRUE(p.read(bytes.constData(), int(bytes.size())));
            shown = {p.begin, p.step, p.end};
        });
        QTest::mouseClick(control<QPushButton>(d, IDOK), Qt::LeftButton);
    });
    // The last text pasted into the first field was empty, so it counts as "0".
    EXPECT_EQ(shown, QStringList({"0", "78", "65534"}));
}

// Return presses OK while the field still has the focus, so the correction made on leaving a field
// has not happened. OK is then stricter: it refuses "12ab", which Tab would have turned into "12".
TEST_F(LogicWindowTest, ForOkRefusesAFieldWithNoIntegerInItAndStays)
{
    auto block = made<CQORForLogicDlgContainer>(9);
    clickSetting<CQORForLogicDlg>(block.get(), [&](CQORForLogicDlg* d) {
        paste(forField(d, 1), "12ab");
        boxes.expect(IDOK, "Please enter an integer.");
        QTest::keyClick(forField(d, 1), Qt::Key_Return); // OK without leaving the field
        EXPECT_EQ(boxes.count(), 1u);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(forField(d, 1)->hasFocus());
        // A number that is too large is no reason to refuse: it is taken as 65534 and the dialog
        // closes.
        paste(forField(d, 1), "99999999999");
        EXPECT_CALL(notify, OnLogicDataChanged2(9, block.get()));
        QTest::keyClick(forField(d, 1), Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
    });
    qor::records::ForPayload p;
    const QByteArray bytes = payloadOf(block.get());
    ASSERT_TRUE(p.read(bytes.constData(), int(bytes.size())));
    EXPECT_EQ(p.step, "65534");
}

TEST_F(LogicWindowTest, SetDataRefusesAWrongFirstWordAndTheDialogShowsTheKeptSettings)
{
    auto block = made<CQORForLogicDlgContainer>(9);
    QByteArray good = qor::records::ForPayload{"1", "2", "3"}.toBytes();
    EXPECT_TRUE(block->SetData(good.constData(), int(good.size())));
    QByteArray bad = qor::records::ForPayload{"7", "7", "7"}.toBytes();
    // Changes only the first byte; the settings behind it stay well formed, so the refusal comes
    // from the first word alone.
    bad[0] = char(bad[0] + 4);
    EXPECT_FALSE(block->SetData(bad.constData(), int(bad.size())));
    // The whole payload is compared, so this also shows that GetData() gives back the same bytes
    // SetData() took.
    EXPECT_EQ(payloadOf(block.get()), good);
    clickSetting<CQORForLogicDlg>(block.get(), [](CQORForLogicDlg* d) {
        EXPECT_EQ(forField(d, 0)->text(), "1");
        EXPECT_EQ(forField(d, 2)->text(), "3");
        d->reject();
    });
}

TEST_F(LogicWindowTest, ReleaseTakesTheWindowAndAWindowGoneWithItsParentLeavesNone)
{
    // A QPointer turns null when its object is destroyed, so it can tell whether the window is
    // gone without touching it.
    QPointer<QWidget> window;
    {
        auto block = made<CQORIfLogicDlgContainer>(1);
        window = block->GetCWnd();
        ASSERT_TRUE(window);
    }
    // Nothing runs the event loop in between, so Release() must destroy the window at once and not
    // leave it for later.
    EXPECT_TRUE(window.isNull());

    auto* parent = new QWidget(&host);
    std::unique_ptr<CQORSwitchLogicDlg, BlockDeleter> block(new CQORSwitchLogicDlg);
    EXPECT_EQ(block->GetCWnd(), nullptr);
    ASSERT_TRUE(block->Create(parent, &notify));
    // Deleting a QWidget deletes its children, so the block loses its window without being asked.
    // It must then answer null instead of a dangling pointer, and still be able to take Release()
    // at the end of the test.
    delete parent;
    EXPECT_EQ(block->GetCWnd(), nullptr);
    EXPECT_EQ(payloadOf(block.get()).size(), 8); // the settings stay
}

TEST_F(LogicWindowTest, TextsOfTheIfAndForDialogsInBothLanguages)
{
    const struct {
        int language;
        const char* title;
        const char* condition;
        const char* begin;
    } cases[] = {{qor::kLanguageChinese, "逻辑设置", "比较条件：", "起始值："},
                 {qor::kLanguageEnglish, "Logic Settings", "Condition:", "Begin:"}};
    for (const auto& c : cases) {
        folder.useLanguage(c.language);
        CQORIfLogicDlg ifDialog;
        // open() shows the dialog and returns at once, unlike exec(), so the texts can be read
        // straight away.
        ifDialog.open();
        EXPECT_EQ(ifDialog.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(control<QLabel>(&ifDialog, CQORIfLogicDlg::IDC_STATIC_CONDITION)->text(),
                  QString::fromUtf8(c.condition));
        CQORForLogicDlg forDialog;
        forDialog.open();
        EXPECT_EQ(forDialog.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(control<QLabel>(&forDialog, CQORForLogicDlg::IDC_STATIC_BEGIN)->text(),
                  QString::fromUtf8(c.begin));
        // Catches a label whose text is missing in one language, without naming each label here.
        for (QLabel* label : forDialog.findChildren<QLabel*>())
            EXPECT_FALSE(label->text().isEmpty());
    }
}

// A new block has no window until Create(), so the kinds can be checked without a host. Kinds 1 to
// 3 exist; the values on either side, 0 and 4, give null.
TEST(LogicBlocks, NewLogicBlockMakesTheWindowOfEachKind)
{
    for (uint32_t kind : {1u, 2u, 3u}) {
        IQORLogicBlock* block = newLogicBlock(kind);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetKind(), int(kind));
        EXPECT_EQ(block->GetCWnd(), nullptr);
        // The pointer is raw here, so each block is released by hand.
        block->Release();
    }
    EXPECT_EQ(newLogicBlock(0), nullptr);
    EXPECT_EQ(newLogicBlock(4), nullptr);
}

} // namespace
