// Under Xvfb with the xcb platform: the download tab filled from fixtures (three downloaded
// actions, one checked; four installed apps), each sub-tab in turn, and the upload tab's selection
// page, in English and in Chinese; and a list of forty scrolled two pages down, a checked row among
// tiles that showed other rows before. Written as build/screenshots/actionlib/download-*.png. And
// the real file dialog of the upload button in both languages (upload-file-dialog-*.png).
#include "download_fixture.h"

#include "actionlib/download/containers.h"
#include "actionlib/download/downloaded_panel.h"
#include "actionlib/download/upload_pages.h"
#include "actionlib/home/dlg_unit.h"
#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/my_button.h"
#include "actionlib/widgets/scroll_steps.h"
#include "common/testing/program_folder.h"
#include "common/testing/when_modal.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>

namespace
{

using namespace downloadtest;

// Each test here builds its window, waits until it is exposed, clicks or scrolls the widgets into
// the wanted state and only then calls save(), which grabs the window and writes the picture. The
// language given to save() only picks the end of the file name; the program's own language is
// switched through the folder before the widgets are made, so that they come up with the right
// texts.
class DownloadScreenshot : public DownloadTest
{
protected:
    // The assertion inside leaves only this helper: a picture that can't be written fails the
    // test, but the caller goes on to the next one.
    void save(QWidget& window, const QString& name, int language)
    {
        // Runs the event loop for 50 ms, so posts and repaints still waiting from the last click
        // are in the picture.
        QTest::qWait(50);
        const QImage shot = window.grab().toImage();
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        // For example "installed" in Chinese becomes download-installed-chinese.png.
        const QString path =
            dir + QStringLiteral("/download-%1-%2.png")
                      .arg(name, language == qor::kLanguageChinese ? QStringLiteral("chinese")
                                                                   : QStringLiteral("english"));
        ASSERT_TRUE(shot.save(path));
        std::printf("screenshot: %s\n", qPrintable(path));
    }
};

// The real file dialog, which the other tests script: no scripted dialogs here.
TEST(UploadFileDialogScreenshot, TheUploadButtonsFileDialogIsTitledInTheProgramsLanguage_WasEnglishInChinese)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
    const struct {
        int language;
        const char* title;
        const char* picture;
    } cases[] = {{qor::kLanguageChinese, "选择qor文件", "upload-file-dialog-chinese.png"},
                 {qor::kLanguageEnglish, "Choose qor file", "upload-file-dialog-english.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        // Declared before the window, so the folder outlives the widgets made in it, and each
        // language starts from a folder of its own.
        qor::testing::ProgramFolder folder(c.language);
        QWidget window;
        window.setGeometry(40, 40, 1100, 600);
        auto* upload = new CActUploadContainerMangr;
        upload->Create(QRect(0, 0, 1100, 600), &window, 1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QString title;
        bool saved = false;
        // Declared after title and saved and so destroyed before them; the callback registered
        // with it writes to both by reference.
        QObject scope;
        qor::testing::whenModalOpens<QFileDialog>(
            [&](QFileDialog* dialog) {
                // A plain expectation, since an assertion would return before reject() and leave
                // the modal dialog open.
                EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
                title = dialog->windowTitle();
                const QString path = QStringLiteral(QOR_SCREENSHOT_DIR "/") + QString::fromLatin1(c.picture);
                saved = dialog->grab().save(path);
                std::printf("screenshot: %s\n", qPrintable(path));
                // Ends the dialog's own event loop with no file chosen, so control gets back to
                // the test.
                dialog->reject();
            },
            &scope);
        // The callback has to be in place before this click, because the dialog blocks once it is
        // open.
        QTest::mouseClick(upload->GetSelectPage()->GetUploadButton(), Qt::LeftButton);
        // The button's post reaches the file page, whose dialog runs inside this loop.
        QTRY_VERIFY_WITH_TIMEOUT(saved, 30000);
        EXPECT_EQ(title.toStdString(), c.title);
    }
}

// The records and the app list are written once, before the loop, so the pictures of both
// languages differ in their texts and not in their data.
TEST_F(DownloadScreenshot, EverySubTabFilledFromFixtures)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
    writeDownloaded(3);
    QDir().mkpath(folder.path(QStringLiteral("actlib")));
    writeApps({QStringLiteral("Dance party"), QStringLiteral("Story teller"), QStringLiteral("功夫"),
               QStringLiteral("Music box")});
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        QWidget window;
        window.setGeometry(40, 40, 1100, 600);
        auto* tab = new CActDownloadContainerMangr;
        tab->Create(QRect(0, 0, 1100, 600), &window, 1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // An assertion, because the next line takes the second tile by index.
        ASSERT_EQ(tab->GetDownloaded()->GetPanel()->GetTiles().size(), 3u);
        QTest::mouseClick(tab->GetDownloaded()->GetPanel()->GetTiles()[1]->GetCheckbox(), Qt::LeftButton);
        save(window, QStringLiteral("downloaded"), language);

        // The click only posts; the installed list comes into view once the posts are delivered.
        QTest::mouseClick(tab->GetTabButton(1), Qt::LeftButton);
        hometest::deliverPosts();
        ASSERT_TRUE(hometest::shown(tab->GetInstalled()));
        save(window, QStringLiteral("installed"), language);

        QWidget upWindow;
        upWindow.setGeometry(40, 40, 1100, 600);
        auto* upload = new CActUploadContainerMangr;
        upload->Create(QRect(0, 0, 1100, 600), &upWindow, 1);
        upWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&upWindow));
        save(upWindow, QStringLiteral("upload"), language);
    }
}

// The list is far longer than its view, so the rows in the picture are drawn by tiles that have
// been moved from other rows.
TEST_F(DownloadScreenshot, ALongListScrolledTwoPagesDown)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
    writeDownloaded(40);
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        QWidget window;
        window.setGeometry(40, 40, 1100, 600);
        auto* box = new CActDownloadedContainer;
        box->Create(QRect(0, 0, 1100, 600), &window, 1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        CDlgActDownloadedPanel* panel = box->GetPanel();
        panel->ScrollVertical(SB_PAGEDOWN);
        panel->ScrollVertical(SB_PAGEDOWN);
        // Row 22 starts at 2 + 52 * 22 = 1146, more than two heights of the 550 pixel panel, so it
        // has no tile until the list has been scrolled. A null here means that the paging did not
        // work.
        CDlgActUnit* row = panel->GetTileOfItem(22);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->GetCheckbox(), Qt::LeftButton);
        save(window, QStringLiteral("downloaded-scrolled"), language);
    }
}

} // namespace
