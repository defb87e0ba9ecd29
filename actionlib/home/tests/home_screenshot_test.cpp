// Under Xvfb with the xcb platform: the action home panel with its filter bar, filled from the web
// double (banner, four boxes, tiles with their pictures, one downloading and one downloaded), in
// English and in Chinese. Written as build/screenshots/actionlib/home-panel-<language>.png.
#include "home_fixture.h"

#include "actionlib/home/option_bars.h"
#include "actionlib/lib/act_list.h"
#include "actionlib/web/http_oper.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/async_get_pic_task.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

#include <atomic>
#include <memory>
#include <cstdio>

namespace
{

using namespace hometest;

class HomeScreenshot : public HomeTest
{
};

TEST_F(HomeScreenshot, ActionHomePanelFilledFromTheDouble)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
    startSim();
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        // An action folder of each language's own: every picture is fetched again.
        SetActPath(folder.scratchPath(QStringLiteral("acts-%1/").arg(language)));
        // The counter is shared with the hook, which holds its own reference: a failing ASSERT
        // below returns from the test at once and leaves the hook set, and a late call must still
        // find a live counter.
        auto fetched = std::make_shared<std::atomic<int>>(0);
        // Set before the panel exists, so that no early fetch goes uncounted. The bool is ignored,
        // so the count stands for finished fetches whatever their result; the picture's size is
        // checked further down.
        AsyncGetPicTask::SetDoneHookForTesting([fetched](const PicTaskParam&, bool) { ++*fetched; });
        QWidget window;
        window.setGeometry(40, 40, 1100, 770);
        auto* bar = new CDlgActOptionBar;
        bar->Create(QRect(0, 0, 1100, 50), &window, 1);
        auto* panel = new CDlgActLibPanel;
        panel->Create(QRect(0, 50, 1100, 720), &window, 2);
        bar->SetOwner(panel);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitFilled(panel));
        // Summed only once the panel is filled. A tile that fetched nothing adds 0, so the sum is
        // the number of hook calls to wait for.
        int expected = 0;
        for (CDlgUnitBase* t : panel->GetAllTiles())
            expected += int(t->FetchedPictures().size());
        // With nothing expected, the wait below would end at once on 0 >= 0 and prove nothing.
        ASSERT_GT(expected, 0);
        ASSERT_TRUE(qor::pumpingWait([&] { return fetched->load() >= expected; }, 30000));
        // Set by hand after the fetches, so that one picture holds tiles in different download
        // states; the indexes 1 and 2 need at least three tiles.
        panel->GetAllTiles()[1]->ShowDownloading(45);
        panel->GetAllTiles()[2]->ShowDownloaded();
        QTest::qWait(50);

        const QImage shot = window.grab().toImage();
        // The tiles show the double's pictures, not only the default one.
        CDlgUnitBase* first = nullptr;
        // A tile without a fetch cannot tell whether the double's pictures arrived, so the first
        // one that has a fetch is looked at.
        for (CDlgUnitBase* t : panel->GetAllTiles())
            if (!t->FetchedPictures().isEmpty()) {
                first = t;
                break;
            }
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->GetPicture()->GetImage(), nullptr);
        EXPECT_EQ(first->GetPicture()->GetImage()->size(), QSize(160, 120));

        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/home-panel-%1.png")
                                       .arg(language == qor::kLanguageChinese ? QStringLiteral("chinese")
                                                                              : QStringLiteral("english"));
        ASSERT_TRUE(shot.save(path));
        std::printf("screenshot: %s\n", qPrintable(path));
        // Taken out before the next language sets a hook with a counter of its own.
        AsyncGetPicTask::SetDoneHookForTesting(nullptr);
    }
}

// Both home panels when their lists fail: the action list times out, the app list gets an error.
TEST_F(HomeScreenshot, HomePanelsWhenTheListsFail)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
    startSim();
    // A failing ASSERT leaves the test early, so the time-outs are reset in a destructor, which
    // runs on that path too.
    struct ShortTimeOut {
        ShortTimeOut() { CHttpOper::SetTimeoutsForTesting(10000, 1000); }
        ~ShortTimeOut() { CHttpOper::SetTimeoutsForTesting(0, 0); }
    } shortTimeOut;
    for (int language : {qor::kLanguageEnglish, qor::kLanguageChinese}) {
        SCOPED_TRACE(language);
        folder.useLanguage(language);
        // Both faults are in place before the panels are made, so that their first requests
        // already meet them.
        ASSERT_GE(sim->addFault(QStringLiteral("/qor/action/getListByPage"), QStringLiteral("hold")), 0);
        ASSERT_GE(
            sim->addFault(QStringLiteral("/opencenter/app/accessGetListByPage"), QStringLiteral("status")),
            0);
        QWidget window;
        window.setGeometry(40, 40, 1100, 770);
        auto* bar = new CDlgActOptionBar;
        bar->Create(QRect(0, 0, 1100, 50), &window, 1);
        auto* panel = new CDlgActLibPanel;
        panel->Create(QRect(0, 50, 1100, 720), &window, 2);
        bar->SetOwner(panel);
        QWidget appWindow;
        appWindow.setGeometry(60, 60, 1100, 770);
        auto* apps = new CDlgAppLibPanel;
        apps->Create(QRect(0, 50, 1100, 720), &appWindow, 2);
        window.show();
        appWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // isHidden asks whether the line itself is hidden, while isVisible would also need its
        // window to be shown. One wait covers both panels, so it does not matter which list fails
        // first.
        ASSERT_TRUE(qor::pumpingWait(
            [&] { return !panel->GetFailureLine()->isHidden() && !apps->GetFailureLine()->isHidden(); },
            30000));
        QTest::qWait(50);
        const QString dir = QStringLiteral(QOR_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString suffix =
            language == qor::kLanguageChinese ? QStringLiteral("chinese") : QStringLiteral("english");
        ASSERT_TRUE(window.grab().save(dir + QStringLiteral("/home-panel-failed-%1.png").arg(suffix)));
        ASSERT_TRUE(appWindow.grab().save(dir + QStringLiteral("/home-apps-failed-%1.png").arg(suffix)));
        // The next language adds both faults again, so those of this pass are removed first.
        sim->clearFaults();
    }
}

} // namespace
