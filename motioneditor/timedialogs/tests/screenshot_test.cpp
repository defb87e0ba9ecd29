// Under Xvfb with the xcb platform: the time-scale dialog in Chinese and English and the time
// ruler after a click, written to build/screenshots/motioneditor/ for a person to look at.
#include "common/testing/label_text.h"
#include "common/testing/program_folder.h"
#include "motioneditor/timedialogs/time_line_dlg.h"
#include "motioneditor/timedialogs/time_setting_dialog.h"
#include "uibase/resources.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using qor::motion::CTimeSettingDialog;

namespace
{

// Counts finished paints. The count goes up only after the base class has painted, so a higher
// count means OnDraw has already worked out the marker's time.
class CountingRuler : public CQORTimeLineDlg
{
public:
    using CQORTimeLineDlg::CQORTimeLineDlg;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        CQORTimeLineDlg::paintEvent(event);
        ++paints;
    }
};

class TimeDialogsScreenshot : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
    }
    // The window as the screen shows it.
    static void save(QWidget* window, const QString& name)
    {
        const QString dir = QStringLiteral(MOTION_SCREENSHOT_DIR);
        // A failed ASSERT returns from save() only. The calling test is marked as failed but goes
        // on with its next statement.
        ASSERT_TRUE(QDir().mkpath(dir));
        const QPixmap shot = window->grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
    }
};

TEST_F(TimeDialogsScreenshot, TimeScaleDialogInChineseAndEnglish_LabelsCutAtTheTop)
{
    const std::pair<int, const char*> cases[] = {{qor::kLanguageChinese, "time-scale-chs.png"},
                                                 {qor::kLanguageEnglish, "time-scale-eng.png"}};
    for (const auto& [language, file] : cases) {
        SCOPED_TRACE(file);
        // The language is chosen before the dialog is constructed, so each pass builds a fresh
        // dialog under its own language.
        folder.useLanguage(language);
        CTimeSettingDialog dialog;
        dialog.setValue(50);
        // open() returns at once, unlike exec(), so the checks below run while the dialog is up.
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Every caption fits its control.
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
            EXPECT_TRUE(qor::testing::showsTextWhole(label)) << label->text().toStdString();
        }
        // The caption must leave more than 8 pixels of the button's width free: on a button 80
        // pixels wide it may take 71 at most.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8);
        save(&dialog, file);
        dialog.reject();
    }
}

TEST_F(TimeDialogsScreenshot, TimeRulerAfterAClick)
{
    QWidget host;
    host.resize(480, 58);
    // The host is the parent and deletes the ruler when it goes out of scope, so the test must not
    // delete it.
    auto* ruler = new CountingRuler(&host);
    ASSERT_TRUE(ruler->Create());
    ruler->SetHScrollOffset(35);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The first paint has to be over before the count is taken. Otherwise a late first paint could
    // pass for the repaint that the click asks for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ruler->paints > 0; }, 20000));
    const int before = ruler->paints;
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(130, 10));
    // Before this repaint GetCurrentTimePoint would answer 65, the click's 130 / 2 without the
    // first label.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ruler->paints > before; }, 20000));
    int t = 0;
    ruler->GetCurrentTimePoint(t);
    EXPECT_EQ(t, 105); // first label 40, 130 / 2 past it
    save(&host, "time-ruler.png");
}

} // namespace
