// Under Xvfb with the xcb platform: the create-command-box, name, if and for dialogs and the four
// embedded windows, in Chinese and English, written to build/screenshots/flowcontrol/ for a person
// to look at. Every caption must fit its control, whole in its height too.
#include "common/testing/label_text.h"
#include "common/testing/program_folder.h"
#include "flowchart/flowcontrol/boxdialogs/add_block_base_dialog.h"
#include "flowchart/flowcontrol/boxdialogs/command_box_dlg.h"
#include "flowchart/flowcontrol/boxdialogs/edit_list_box.h"
#include "flowchart/flowcontrol/boxdialogs/for_logic_dlg.h"
#include "flowchart/flowcontrol/boxdialogs/if_logic_dlg.h"
#include "flowchart/flowcontrol/boxdialogs/logic_blocks.h"
#include "flowchart/flowcontrol/testing/mock_logic_blocks.h"
#include "common/testing/window_shot.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace qor::flow;
using qor::flow::testing::MockLogicBlockNotify;
using qor::flow::testing::MockVoiceBlockNotify;
using ::testing::NiceMock;

namespace
{

// Shows the dialogs and embedded windows on a real X screen in each language, measures their
// captions and saves a picture of each for a person to judge. Dialogs go through shoot(), which
// opens, waits, measures, saves and closes; the embedded windows are placed in a host that the
// test shows and saves itself. The language is set before the windows are made, and measuring
// waits until a window is exposed, because sizes are settled only then. On another platform
// SetUp() skips the test, so its body does not run.
class BoxDialogsScreenshot : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }
    // Becomes part of the file name, so the pictures of one language do not overwrite those of the
    // other.
    static const char* suffix(int language) { return language == qor::kLanguageChinese ? "chs" : "eng"; }
    // Every caption of the window fits its control.
    static void expectCaptionsFit(QWidget* window)
    {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            // A wrapping label may use several lines, so the height its text needs at its present
            // width is compared. A label on one line must fit in width, and is then checked for
            // being cut at the top or bottom.
            if (label->wordWrap())
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << label->text().toStdString();
            else {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << label->text().toStdString();
                EXPECT_TRUE(qor::testing::showsTextWhole(label)) << label->text().toStdString();
            }
        }
        // Buttons need room for their frame as well: a button 50 pixels wide passes with a text of
        // up to 43, as the text must be less than 50 - 6.
        for (QPushButton* button : window->findChildren<QPushButton*>())
            EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 6)
                << button->text().toStdString();
    }
    // The window as the screen shows it.
    static void save(QWidget* window, const QString& name)
    {
        const QString dir = QStringLiteral(FLOW_SCREENSHOT_DIR);
        // mkpath() also succeeds when the folder exists, so later runs write over the same files.
        ASSERT_TRUE(QDir().mkpath(dir));
        QCoreApplication::processEvents(); // what is still queued for the window is drawn first
        const QPixmap shot = qor::testing::windowShot(window);
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
    }
    template <class Dialog> void shoot(Dialog& dialog, const QString& name)
    {
        // open() returns once the dialog is shown, whereas exec() would hold the test until
        // someone closed it.
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        expectCaptionsFit(&dialog);
        save(&dialog, name);
        // Closed before the next dialog opens, so that it does not lie over the next picture.
        dialog.reject();
    }
};

TEST_F(BoxDialogsScreenshot, CreateAndNameDialogs_LabelsCutAtTheTop)
{
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        // The dialogs live for one pass of the loop, so each language gets new ones.
        CAddBlockBaseDialog create;
        auto* name = qobject_cast<QLineEdit*>(qor::GetDlgItem(&create, CAddBlockBaseDialog::IDC_EDIT_NAME));
        ASSERT_NE(name, nullptr);
        // Gives the name field some content, so the picture also shows how entered text sits in
        // it.
        name->setText(language == qor::kLanguageChinese ? QString::fromUtf8("挥手") : QString("Wave"));
        shoot(create, QString("create-box-%1.png").arg(suffix(language)));
        CQORCommandBoxDlg named(NamePurpose::SaveToCommandBox);
        shoot(named, QString("name-box-%1.png").arg(suffix(language)));
    }
}

TEST_F(BoxDialogsScreenshot, IfAndForDialogs_LabelsCutAtTheTop)
{
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        CQORIfLogicDlg ifDialog;
        // The settings are put in before shoot() opens the dialog, so the picture shows filled
        // fields instead of the starting zeros.
        ifDialog.setOperatorIndex(3);
        ifDialog.setValue("100");
        shoot(ifDialog, QString("if-dialog-%1.png").arg(suffix(language)));
        CQORForLogicDlg forDialog;
        forDialog.setValues(1, 2, 10);
        shoot(forDialog, QString("for-dialog-%1.png").arg(suffix(language)));
    }
}

TEST_F(BoxDialogsScreenshot, EmbeddedWindows)
{
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        // Nice mocks let the windows report whatever they like; only the looks count here.
        NiceMock<MockLogicBlockNotify> logicNotify;
        NiceMock<MockVoiceBlockNotify> voiceNotify;
        // Declared before the blocks and so destroyed after them: each block goes while its
        // window's parent still exists.
        QWidget host;
        host.setWindowTitle("embedded windows");
        host.resize(560, 130);
        std::unique_ptr<CQORIfLogicDlgContainer> ifBlock(new CQORIfLogicDlgContainer);
        std::unique_ptr<CQORForLogicDlgContainer> forBlock(new CQORForLogicDlgContainer);
        std::unique_ptr<CQORSwitchLogicDlg> switchBlock(new CQORSwitchLogicDlg);
        std::unique_ptr<CQORVoiceBlockDlgContainer> voiceBlock(new CQORVoiceBlockDlgContainer);
        ASSERT_TRUE(ifBlock->Create(&host, &logicNotify));
        ASSERT_TRUE(forBlock->Create(&host, &logicNotify));
        ASSERT_TRUE(switchBlock->Create(&host, &logicNotify));
        ASSERT_TRUE(voiceBlock->Create(&host, &voiceNotify));
        const QStringList cases = language == qor::kLanguageChinese
                                      ? QStringList{"1", QString::fromUtf8("前进"), QString::fromUtf8("后退")}
                                      : QStringList{"1", "forward", "back"};
        // The cases reach the window as a page would load them, through a payload and SetData(),
        // not through the list.
        const QByteArray switchData = qor::records::SwitchPayload{cases}.toBytes();
        ASSERT_TRUE(switchBlock->SetData(switchData.constData(), int(switchData.size())));
        // In English the voice window keeps the text it starts with; only the Chinese picture
        // needs another one loaded.
        if (language == qor::kLanguageChinese) {
            const QByteArray voice =
                qor::records::VoicePayload{qor::records::Input, QString::fromUtf8("你好，朋友")}.toBytes();
            ASSERT_TRUE(voiceBlock->SetData(voice.constData(), int(voice.size())));
        }
        // Each at its template's size, in a row.
        int x = 10;
        for (QWidget* w :
             {ifBlock->GetCWnd(), forBlock->GetCWnd(), switchBlock->GetCWnd(), voiceBlock->GetCWnd()}) {
            w->move(x, 10);
            // Leaves 20 pixels between neighbours: a window 100 wide at x = 10 puts the next one
            // at 130. The host is 560 wide, so wider windows or one more of them may need a wider
            // host.
            x += w->width() + 20;
        }
        // Shown only after the windows are filled and placed, so the first drawing already has the
        // final layout.
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        expectCaptionsFit(&host);
        save(&host, QString("embedded-windows-%1.png").arg(suffix(language)));
    }
}

TEST_F(BoxDialogsScreenshot, SwitchCaseRefusedAsADuplicate)
{
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        NiceMock<MockLogicBlockNotify> notify;
        QWidget host;
        host.setWindowTitle("switch window");
        host.resize(260, 200);
        std::unique_ptr<CQORSwitchLogicDlg> block(new CQORSwitchLogicDlg);
        ASSERT_TRUE(block->Create(&host, &notify));
        block->GetCWnd()->move(10, 10);
        // Both cases are loaded first, so that the "2" entered below is a duplicate.
        const QByteArray data = qor::records::SwitchPayload{{"1", "2"}}.toBytes();
        ASSERT_TRUE(block->SetData(data.constData(), int(data.size())));
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // The user entered "2" again on the new-item row.
        emit block->list()->newItemEntered(block->list()->newItemRow(), "2");
        // The tip is the only visible sign of the refusal, so the test stops here if it does not
        // come up.
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 20000));
        // Being visible does not mean being painted yet; the pause gives the tip time to appear on
        // the screen before the picture is taken.
        QTest::qWait(300);
        const QString dir = QStringLiteral(FLOW_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        // The window with the tip over it.
        const QPixmap shot = qor::testing::windowShot(&host);
        ASSERT_TRUE(shot.save(dir + QString("/switch-duplicate-tip-%1.png").arg(suffix(language))));
        // The tip belongs to the application and outlives host. Left up, it could satisfy the next
        // language's wait with the old text.
        QToolTip::hideText();
    }
}

} // namespace
