// Under Xvfb with the xcb platform: the motion panel in grid mode with a group of 20-motor
// frames in Chinese and English, and in image mode with stand-in pictures, written to
// build/screenshots/motioneditor/ for a person to look at.
#include "motion_panel_fixture.h"

#include "common/testing/when_modal.h"
#include "motioneditor/motionpanel/load_pic_process_dlg.h"
#include "common/testing/window_shot.h"

#include <QDir>
#include <QGuiApplication>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

// Drives real panel windows on an X11 screen, checks geometry that depends on font metrics and
// saves PNGs. SetUp sizes the host and the panel and fills the shared data with three groups; the
// tests that need frames pass that data on with SetData, and save() renders the host. Where a test
// covers two languages, it switches the language first and then creates the window under test, so
// each pass checks a window built under that language. A replaced panel is handed to events again
// before it is used.
class MotionPanelScreenshot : public MotionPanelFixture
{
protected:
    void SetUp() override
    {
        // The platform check comes before the base SetUp, so a skipped run builds no panel.
        // GTEST_SKIP returns from SetUp, and GoogleTest then leaves out the test body.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
        // Has to run before the sizes are set, because the lines below use the host and the
        // panel's window.
        MotionPanelFixture::SetUp();
        host.resize(1100, 330);
        panel->GetCWnd()->setGeometry(0, 0, 1100, 330);
        std::vector<FrameSpec> frames;
        // Frame f starts at value 60 + 7f, with run time 10 + f and stop time f % 3. Frame 14
        // therefore starts at 158 and has the times 24 and 2.
        for (int f = 1; f <= 14; ++f)
            frames.push_back({f, pose(20, 60 + 7 * f), 10 + f, f % 3});
        addGroup(1, "wave hello", frames);
        addGroup(2, "bow", {{1, pose(20, 90), 20, 0}});
        addGroup(3, "walk forward", {{1, pose(20, 100), 12, 0}});
    }

    // Every caption fits its control.
    void expectCaptionsFit()
    {
        // findChildren searches the whole tree and also returns hidden widgets, so a caption that
        // the current mode hides has to fit too.
        for (QLabel* label : panel->GetCWnd()->findChildren<QLabel*>()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
            EXPECT_LE(label->fontMetrics().boundingRect(label->text()).height(), label->height())
                << label->text().toStdString();
        }
        // Six pixels of the width must stay free of text and the comparison is strict: a button 60
        // pixels wide accepts a caption of at most 53.
        for (QPushButton* button : panel->GetCWnd()->findChildren<QPushButton*>())
            EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 6)
                << button->text().toStdString();
    }

    // The ASSERT macros return from this helper and not from the calling test. The test goes on
    // after a failed save, but it is still reported as failed.
    void save(const QString& name)
    {
        host.repaint(); // everything drawn and flushed before the screen is read
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(MOTION_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        // grab() renders the host and its child widgets. A popup is a window of its own and would
        // not appear here, which is why the menu test takes its picture with windowShot.
        const QPixmap shot = host.grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
    }
};

TEST_F(MotionPanelScreenshot, GridModeWithTwentyMotorFramesInChineseAndEnglish)
{
    const std::pair<int, const char*> cases[] = {{qor::kLanguageChinese, "motion-panel-grid-chs.png"},
                                                 {qor::kLanguageEnglish, "motion-panel-grid-eng.png"}};
    for (const auto& [language, file] : cases) {
        SCOPED_TRACE(file);
        folder.useLanguage(language);
        // A panel made in that language, as the layer makes one when a timeline opens.
        panel->Release();
        panel = new COptionsMotionDlg;
        ASSERT_TRUE(panel->Create(&host, &events));
        // The events object works with the panel it was given, so it needs the new one in place of
        // the panel just released.
        events.setPanel(panel);
        panel->GetCWnd()->setGeometry(0, 0, 1100, 330);
        panel->GetCWnd()->show();
        show();
        panel->SetData(&data, 1);
        // A new panel starts in image mode, so a single click brings up the grid.
        clickViewButton();
        ASSERT_FALSE(panel->IsImageMode());
        panel->FrameGrid()->SelectFrameRow(3);
        expectCaptionsFit();
        save(file);
    }
}

// The first and last rows of r in image that hold ink (dark pixels); (-1, -1) when none do.
std::pair<int, int> inkRows(const QImage& image, const QRect& r)
{
    // The -1 stays in both values when no pixel is dark enough, and callers must test for it
    // before comparing rows.
    int first = -1, last = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0) first = y;
                last = y;
                // One dark pixel settles a row, so the scan moves to the next row. Gaps do not end
                // the search: ink in rows 12, 13 and 20 gives (12, 20).
                break;
            }
    return {first, last};
}

TEST_F(MotionPanelScreenshot, MendedTimeLabelsStandOnTheLineOfTheirEditsInBothLanguages)
{
    for (int language : {qor::kLanguageChinese, qor::kLanguageEnglish}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        panel->Release();
        panel = new COptionsMotionDlg;
        ASSERT_TRUE(panel->Create(&host, &events));
        events.setPanel(panel);
        QWidget* window = panel->GetCWnd();
        window->setGeometry(0, 0, 1100, 330);
        window->show();
        show();
        for (const auto& [labelId, editId] :
             {std::pair{COptionsMotionDlg::IDC_STATIC_RUN_TIME, COptionsMotionDlg::IDC_EDIT_RUN_TIME},
              std::pair{COptionsMotionDlg::IDC_STATIC_STOP_TIME, COptionsMotionDlg::IDC_EDIT_STOP_TIME}}) {
            auto* label = qobject_cast<QLabel*>(qor::GetDlgItem(window, labelId));
            auto* edit = qobject_cast<QLineEdit*>(qor::GetDlgItem(window, editId));
            ASSERT_TRUE(label && edit);
            SCOPED_TRACE(label->text().toStdString());
            // The test relies on these digits: they have no descenders, so their lowest ink row is
            // the baseline.
            ASSERT_EQ(edit->text(), QStringLiteral("10"));
            // A capital put before the label's text (where it stands) marks its baseline, as the
            // edit's digits mark the edit's: both end on the baseline.
            label->setText(QStringLiteral("H") + label->text());
            // Taken after setText so that the capital is in the picture. The geometries used below
            // are relative to the parent, so they match the picture's pixels for direct children
            // of window at a device pixel ratio of 1.
            const QImage shot = window->grab().toImage();
            QRect capital = label->geometry();
            // Narrows the area to the capital alone. The rest of the caption would spoil the
            // measurement: the "p" of "Stop time", for example, reaches below the baseline.
            capital.setWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("H")));
            const std::pair<int, int> labelInk = inkRows(shot, capital);
            // Inside the edit's frame.
            const std::pair<int, int> editInk = inkRows(shot, edit->geometry().adjusted(3, 3, -3, -3));
            // Without these two checks, a blank label and a blank edit would both give -1 and pass
            // the comparisons below.
            ASSERT_GE(labelInk.first, 0);
            ASSERT_GE(editInk.first, 0);
            // One pixel of difference is allowed: rows 18 and 19 pass, 18 and 20 fail.
            EXPECT_NEAR(labelInk.second, editInk.second, 1);
            EXPECT_NEAR(labelInk.first, editInk.first, 1);
        }
    }
}

TEST_F(MotionPanelScreenshot, ImageModeWithPicturesAndTheDetailGrid)
{
    // The picture files have to exist before SetData, which fills the picture list.
    writePictures(1);
    show();
    panel->SetData(&data, 1);
    QListWidget* list = panel->PictureList();
    // item(2) is used below, so the list needs at least three entries.
    ASSERT_GT(list->count(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    // The heading row counts as a row, so 2 means that the click put one frame into the detail
    // grid.
    ASSERT_EQ(panel->DetailGrid()->GetRowCount(), 2);
    expectCaptionsFit();
    save("motion-panel-image-eng.png");
}

TEST_F(MotionPanelScreenshot, ProgressWindowOfAPictureRunInBothLanguages)
{
    const std::pair<int, const char*> cases[] = {{qor::kLanguageChinese, "picture-progress-chs.png"},
                                                 {qor::kLanguageEnglish, "picture-progress-eng.png"}};
    for (const auto& [language, file] : cases) {
        SCOPED_TRACE(file);
        folder.useLanguage(language);
        LoadPicProcessDlg progress;
        ASSERT_TRUE(progress.Create());
        // A dialog unit is a quarter of the font's base width and an eighth of its base height.
        // With a base of 6 x 13 pixels, 316 * 6 / 4 = 474 and 40 * 13 / 8 = 65.
        EXPECT_EQ(progress.size(), QSize(474, 65)); // 316 x 40 dialog units
        progress.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
        progress.OnPictureProgress(2, 5);
        EXPECT_EQ(progress.Progress()->value(), 2);
        EXPECT_TRUE(progress.Progress()->text().startsWith(language == qor::kLanguageChinese
                                                               ? QString::fromUtf8("正在加载图片")
                                                               : QString("Loading pictures")));
        progress.repaint();
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(MOTION_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(progress.grab().save(dir + "/" + file));
        // Reaching the total accepts the dialog, which also hides it, so this step comes after the
        // picture is saved.
        progress.OnPictureProgress(5, 5);
        EXPECT_EQ(progress.result(), int(QDialog::Accepted));
    }
}

TEST_F(MotionPanelScreenshot, FrameGridMenuInBothLanguages)
{
    const std::pair<int, const char*> cases[] = {{qor::kLanguageChinese, "frame-grid-menu-chs.png"},
                                                 {qor::kLanguageEnglish, "frame-grid-menu-eng.png"}};
    for (const auto& [language, file] : cases) {
        SCOPED_TRACE(file);
        folder.useLanguage(language);
        panel->Release();
        panel = new COptionsMotionDlg;
        ASSERT_TRUE(panel->Create(&host, &events));
        events.setPanel(panel);
        panel->GetCWnd()->setGeometry(0, 0, 1100, 330);
        panel->GetCWnd()->show();
        show();
        panel->SetData(&data, 1);
        clickViewButton();
        panel->FrameGrid()->SelectFrameRow(2);
        CMotionFrameGrid* grid = panel->FrameGrid();
        // Item indices start at zero and leave out the heading row and the index column. item(1,
        // 3) is thus the cell that OnFrameGridMenu(2, 4) names below.
        QCursor::setPos(grid->viewport()->mapToGlobal(grid->visualItemRect(grid->item(1, 3)).center()));
        bool shot = false;
        QObject scope; // the wait ends with this language
        // Must be set up before the menu is opened, because the callback runs while
        // OnFrameGridMenu is still waiting in the menu's own loop.
        qor::testing::whenPopupMenuOpens(
            [&](QMenu* menu) {
                // The menu on the screen, then it and the panel painted and flushed.
                EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
                host.repaint();
                menu->repaint();
                const QString dir = QStringLiteral(MOTION_SCREENSHOT_DIR);
                QDir().mkpath(dir);
                shot = qor::testing::windowShot(&host).save(dir + "/" + file);
                for (QAction* a : menu->actions()) {
                    if (!a->isSeparator())
                        EXPECT_LT(menu->fontMetrics().horizontalAdvance(a->text()), menu->width())
                            << a->text().toStdString();
                }
                // Ends the menu's loop so that OnFrameGridMenu can return without a command having
                // been chosen.
                menu->close();
            },
            &scope);
        panel->OnFrameGridMenu(2, 4);
        // Still false if no menu opened or the picture could not be written.
        EXPECT_TRUE(shot);
    }
}

} // namespace
