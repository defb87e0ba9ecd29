// Under Xvfb with the xcb platform: the name, blank-block and batch value dialogs in Chinese and
// English, written to build/screenshots/motioneditor/ for a person to look at.
#include "common/testing/label_text.h"
#include "common/testing/program_folder.h"
#include "motioneditor/blockdialogs/block_dialogs.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace qor::motion;

namespace
{

class BlockDialogsScreenshot : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running at all, so no images are written on
        // other platforms.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }
    static void shoot(CSingleValueDlg* dialog, const QString& typed, const QString& name)
    {
        // Text set before the first show survives in the name and batch dialogs, whose
        // OnInitDialog leaves the field alone; the blank-block dialog would overwrite it with its
        // count.
        if (!typed.isEmpty()) dialog->field()->setText(typed); // the blank-block count shows its own
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Every caption fits its control.
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // A caption exactly as wide as its label passes.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
            EXPECT_TRUE(qor::testing::showsTextWhole(label)) << label->text().toStdString();
        }
        // Buttons are held to a stricter limit: on one 80 pixels wide, the caption may take at
        // most 71.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8);
        const QString dir = QStringLiteral(MOTION_SCREENSHOT_DIR);
        // mkpath also succeeds when the folder already exists, so repeated runs pass.
        ASSERT_TRUE(QDir().mkpath(dir));
        const QPixmap shot = dialog->grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
        // Ends the dialog without running accept, so the values are left as they were.
        dialog->reject();
    }
};

TEST_F(BlockDialogsScreenshot, TheThreeDialogsInChineseAndEnglish_LabelsCutAtTheTop)
{
    // The suffix goes into each file name, as in "block-name-chs.png", so the two languages do not
    // overwrite each other.
    const std::pair<int, const char*> languages[] = {{qor::kLanguageChinese, "chs"},
                                                     {qor::kLanguageEnglish, "eng"}};
    for (const auto& [language, suffix] : languages) {
        SCOPED_TRACE(suffix);
        folder.useLanguage(language);
        CQORActionSaveBoxDlg name;
        shoot(&name, "wave", QString("block-name-%1.png").arg(suffix));
        QORAddBlankBlockDlg blank;
        // The picture shows 3 through OnInitDialog, which is why shoot gets an empty text for this
        // dialog.
        blank.setCount(3);
        shoot(&blank, "", QString("blank-blocks-%1.png").arg(suffix));
        CQORBatchModifyDlg batch;
        shoot(&batch, "007", QString("batch-value-%1.png").arg(suffix));
    }
}

} // namespace
