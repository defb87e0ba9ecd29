// The image control: local, resource and web pictures, the fetch on the shared pool against the
// web double, the cache, failures, the latest request winning, and drawing.
#include "image_control_fixture.h"

#include "actionlib/web/web_helpers.h"
#include "platform/paths.h"

#include <QFile>
#include <QPainter>

#include <functional>

namespace
{

using imagetest::ImageControlTest;

// Decodes the file anew at each call, so a comparison with it sets the control's pixels against
// what is on disk at that moment. A missing or unreadable file gives a null image.
QImage fileImage(const QString& path)
{
    return QImage(path);
}

// A control without a parent, already holding the default picture. The check inside is an EXPECT
// because ASSERT returns without a value, which a function with a result does not allow.
std::unique_ptr<CIMGViewCtrl> control(const QSize& size = QSize(200, 150))
{
    auto c = std::make_unique<CIMGViewCtrl>();
    c->resize(size);
    EXPECT_TRUE(c->LoadDefaultImage(g_sImagesDir + QStringLiteral("defaultacthead.png")));
    return c;
}

TEST_F(ImageControlTest, AWebAddressShowsTheDefaultAtOnceThenTheFetchedPicture)
{
    auto first = control();
    // The string goes both ways: the folder goes in, and a load may leave the picture's path in
    // it. It is therefore set to the folder again before it is reused.
    QString folderAndResult = folder();
    EXPECT_TRUE(first->LoadImage(picture(101), &folderAndResult));
    // A worker's answer reaches the control when this thread handles sends, which first happens in
    // waitFetched below. However quick the fetch is, the picture cannot be here yet.
    EXPECT_EQ(first->GetImage(), nullptr) << "until the picture arrives";
    ASSERT_NE(first->GetDefaultImage(), nullptr);
    QRect defaultFitted;
    // The default is 160 x 120 and the control 200 x 150, both 4:3, so the scale is 1.25 either
    // way and the fitted rectangle covers the whole control.
    FitRectKeepAspect(first->GetDefaultImage()->rect(), first->rect(), &defaultFitted);
    EXPECT_EQ(first->PictureRect(), defaultFitted);

    // Reading GetImage() straight after this wait relies on the hook recording the end of a fetch
    // after the control has been given its picture.
    ASSERT_TRUE(waitFetched(picture(101)));
    ASSERT_NE(first->GetImage(), nullptr);
    const QString cached = folder() + QStringLiteral("101.png");
    EXPECT_EQ(*first->GetImage(), fileImage(cached));
    EXPECT_EQ(requests(picturePath(101)), 1);

    // Another control of the same picture takes the cached file: no new request.
    auto second = control();
    folderAndResult = folder();
    EXPECT_TRUE(second->LoadImage(picture(101), &folderAndResult));
    // The log already holds one end for this address, so waiting for one would return at once. A
    // load served from the cache also passes through the pool and is logged, as the second.
    ASSERT_TRUE(waitFetched(picture(101), 2));
    ASSERT_NE(second->GetImage(), nullptr);
    EXPECT_EQ(*second->GetImage(), fileImage(cached));
    EXPECT_EQ(requests(picturePath(101)), 1);
}

TEST_F(ImageControlTest, AFailedFetchLeavesNoFileAndTheDefault)
{
    Json::Value cut(Json::objectValue);
    cut["bytes"] = 40;
    // The cases share one folder, so each has its own picture number: a file or log entry left by
    // one case cannot stand in for another's. The first needs no fault, as the double has no such
    // picture.
    const struct {
        const char* name;
        int id;
        const char* fault;
        Json::Value more;
    } cases[] = {
        {"not found", 999, nullptr, {}},
        {"cut short by a closed connection", 102, "close", cut},
        {"server error", 103, "status", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault has to be in place before LoadImage, since a worker may send the request as
        // soon as the load is queued.
        if (c.fault) sim.addFault(picturePath(c.id), QLatin1String(c.fault), c.more);
        auto ctrl = control();
        QString folderAndResult = folder();
        EXPECT_TRUE(ctrl->LoadImage(picture(c.id), &folderAndResult));
        ASSERT_TRUE(waitFetched(picture(c.id)));
        // The last entry belongs to this case because the previous case waited for its own fetch
        // to end before this one began.
        EXPECT_FALSE(log->entries().back().fetched);
        EXPECT_EQ(ctrl->GetImage(), nullptr);
        EXPECT_FALSE(ctrl->PictureRect().isEmpty()) << "the default shows";
        // A later load takes a file it finds in the folder instead of asking the web, so a partial
        // file left here would be used as the picture.
        EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("%1.png").arg(c.id)));
    }
}

TEST_F(ImageControlTest, WithoutAFolderAWebPictureIsNotFetched)
{
    auto ctrl = control();
    // TRUE says that the load was accepted, not that a picture will come: the task still goes to
    // the pool and is logged there as failed, without a request to the double.
    EXPECT_TRUE(ctrl->LoadImage(picture(104)));
    ASSERT_TRUE(waitFetched(picture(104)));
    EXPECT_FALSE(log->entries().back().fetched);
    EXPECT_EQ(requests(picturePath(104)), 0);
    EXPECT_EQ(ctrl->GetImage(), nullptr);
}

// Mended: the control shows the picture it last asked for. Two fetches at once, the first held
// back by the double, so that it arrives after the second.
TEST_F(ImageControlTest, TwoLoadsEndWithTheSecondPictureThoughTheFirstArrivesLast)
{
    // With a single worker the second fetch would queue behind the slow one and end after it, and
    // the order checked below could not occur.
    ensureTwoWorkers();
    slow(picturePath(105), 1.5);
    auto ctrl = control();
    QString folderAndResult = folder();
    ctrl->LoadImage(picture(105), &folderAndResult);
    // The second load must start while the first is under way. Without this wait, both might still
    // be queued when the second picture is asked for.
    ASSERT_TRUE(waitRequested(picturePath(105))); // one worker holds the slow fetch
    folderAndResult = folder();
    ctrl->LoadImage(picture(106), &folderAndResult);
    ASSERT_TRUE(waitFetched(picture(105)));
    ASSERT_TRUE(waitFetched(picture(106)));

    const auto ended = log->entries();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].url, picture(106));
    EXPECT_EQ(ended[1].url, picture(105)) << "the first fetch arrived last";
    // The late fetch has to succeed for the test to mean anything: its picture did arrive and was
    // turned away, rather than being lost to an error.
    EXPECT_TRUE(ended[1].fetched);
    ASSERT_NE(ctrl->GetImage(), nullptr);
    EXPECT_EQ(*ctrl->GetImage(), fileImage(folder() + QStringLiteral("106.png")));
}

// Mended, as above: a tile reused for another item whose picture is at hand at once.
TEST_F(ImageControlTest, APictureSetAfterAWebLoadStaysWhenTheFetchArrives)
{
    const QString local = g_sImagesDir + QStringLiteral("display1.png");
    // Where expected is null there is no file to compare with, and the case checks only that the
    // picture stays as it was before the fetch ended.
    const struct {
        const char* name;
        int id;
        std::function<void(CIMGViewCtrl&)> replace;
        QImage expected;
    } cases[] = {
        {"a local file", 107, [&](CIMGViewCtrl& c) { EXPECT_TRUE(c.LoadImage(local)); }, fileImage(local)},
        {"a picture handed over",
         108,
         [](CIMGViewCtrl& c) { c.SetImage(std::make_unique<QImage>(8, 8, QImage::Format_RGB32)); },
         {}},
        {"a resource",
         109,
         [](CIMGViewCtrl& c) { EXPECT_TRUE(c.LoadResourceImage(1203, QStringLiteral("PNG"))); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slow(picturePath(c.id), 0.5);
        auto ctrl = control();
        QString folderAndResult = folder();
        ctrl->LoadImage(picture(c.id), &folderAndResult);
        // Runs before this thread handles any sends, so the replacement is in place before the
        // answer can be delivered, whatever the delay.
        c.replace(*ctrl);
        ASSERT_NE(ctrl->GetImage(), nullptr);
        // Held by value: the copy keeps its pixels even if the control drops or replaces its own
        // picture while the fetch ends.
        const QImage before = *ctrl->GetImage();
        ASSERT_TRUE(waitFetched(picture(c.id)));
        EXPECT_TRUE(log->entries().back().fetched);
        ASSERT_NE(ctrl->GetImage(), nullptr);
        EXPECT_EQ(*ctrl->GetImage(), before);
        if (!c.expected.isNull()) {
            EXPECT_EQ(*ctrl->GetImage(), c.expected);
        }
    }
}

TEST_F(ImageControlTest, AControlDestroyedBeforeItsPictureArrivesReceivesNothing)
{
    slow(picturePath(110), 0.5);
    auto ctrl = control();
    QString folderAndResult = folder();
    ctrl->LoadImage(picture(110), &folderAndResult);
    // Makes sure that a worker is in the middle of the fetch when the control is destroyed, not
    // that the task is still waiting in the queue.
    ASSERT_TRUE(waitRequested(picturePath(110)));
    ctrl.reset();
    ASSERT_TRUE(waitFetched(picture(110)));
    // Destroying the control does not cancel the fetch: it runs to its end and leaves the file in
    // the folder for later loads.
    EXPECT_TRUE(log->entries().back().fetched);
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("110.png")));
}

// There is no wait for the pool here: the picture and its path must be ready when the call
// returns.
TEST_F(ImageControlTest, LoadDefaultImageDownloadsOnTheCallingThread)
{
    CIMGViewCtrl ctrl;
    QString folderAndResult = folder();
    EXPECT_TRUE(ctrl.LoadDefaultImage(picture(111), &folderAndResult));
    EXPECT_EQ(folderAndResult, folder() + QStringLiteral("111.png"));
    ASSERT_NE(ctrl.GetDefaultImage(), nullptr);
    EXPECT_EQ(*ctrl.GetDefaultImage(), fileImage(folderAndResult));

    folderAndResult = folder();
    // A failed load also drops the default picture set by the load before it, so the control ends
    // with none.
    EXPECT_FALSE(ctrl.LoadDefaultImage(picture(998), &folderAndResult));
    EXPECT_EQ(ctrl.GetDefaultImage(), nullptr);
    EXPECT_EQ(folderAndResult, folder()) << "left as it was";
}

// For tests that need neither the web double nor a temporary folder. A fixture of its own spares
// them starting the double's process for each test.
class ImageControlLocal : public ::testing::Test
{
};

TEST_F(ImageControlLocal, LocalPathsAndResources)
{
    const QString good = g_sImagesDir + QStringLiteral("defaultacthead.png");
    // The result and holdsPicture are separate on purpose: a missing file returns FALSE and yet
    // leaves a picture object that cannot be read, while an empty path or a failed resource load
    // leaves none. The text "in" is what remains when the loader is not given the string.
    const struct {
        const char* name;
        std::function<BOOL(CIMGViewCtrl&, QString*)> load;
        BOOL result;
        bool holdsPicture;  // GetImage() not null
        QSize readableSize; // empty: nothing readable
        QString folderAndResult;
    } cases[] = {
        {"a picture file", [&](CIMGViewCtrl& c, QString* r) { return c.LoadImage(good, r); }, TRUE, true,
         QSize(160, 120), good},
        {"an empty path", [](CIMGViewCtrl& c, QString* r) { return c.LoadImage(QString(), r); }, FALSE, false,
         QSize(), QString()},
        {"a missing file",
         [](CIMGViewCtrl& c, QString* r) { return c.LoadImage(QStringLiteral("/nonexistent.png"), r); },
         FALSE, true, QSize(), QStringLiteral("/nonexistent.png")},
        {"a resource",
         [](CIMGViewCtrl& c, QString*) { return c.LoadResourceImage(1203, QStringLiteral("PNG")); }, TRUE,
         true, QSize(64, 48), QStringLiteral("in")},
        {"a resource of another type",
         [](CIMGViewCtrl& c, QString*) { return c.LoadResourceImage(1203, QStringLiteral("BMP")); }, FALSE,
         false, QSize(), QStringLiteral("in")},
        {"a missing resource",
         [](CIMGViewCtrl& c, QString*) { return c.LoadResourceImage(9999, QStringLiteral("PNG")); }, FALSE,
         false, QSize(), QStringLiteral("in")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CIMGViewCtrl ctrl;
        ctrl.resize(100, 100);
        ctrl.SetImage(std::make_unique<QImage>(4, 4, QImage::Format_RGB32)); // replaced in every case
        QString folderAndResult = QStringLiteral("in");
        EXPECT_EQ(c.load(ctrl, &folderAndResult), c.result);
        EXPECT_EQ(ctrl.GetImage() != nullptr, c.holdsPicture);
        // A default QSize is (-1, -1) and not valid, which marks the rows without a readable
        // picture.
        if (c.readableSize.isValid()) {
            ASSERT_NE(ctrl.GetImage(), nullptr);
            EXPECT_EQ(ctrl.GetImage()->size(), c.readableSize);
        }
        EXPECT_EQ(folderAndResult, c.folderAndResult);
        // No default picture here: an unreadable picture draws nothing either way.
        EXPECT_EQ(ctrl.PictureRect().isEmpty(), !c.readableSize.isValid());
    }
}

TEST_F(ImageControlLocal, DrawsTheBackgroundAndFitsThePictureKeepingItsAspect)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(qRgb(0, 200, 0));
    // For 160 x 120 in 200 x 100 the height limits: the width is 160 * 100 / 120 = 133 and the
    // left edge (200 - 133) / 2 = 33, both truncated. In 100 x 200 the width limits: the height is
    // 75 and the top (200 - 75) / 2 = 62.
    const struct {
        const char* name;
        QSize size;
        BOOL stretch;
        QRect expected;
    } cases[] = {
        {"wider control: bands left and right", QSize(200, 100), FALSE, QRect(33, 0, 133, 100)},
        {"taller control: bands above and below", QSize(100, 200), FALSE, QRect(0, 62, 100, 75)},
        {"stretched", QSize(200, 100), TRUE, QRect(0, 0, 200, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CIMGViewCtrl ctrl;
        ctrl.resize(c.size);
        ctrl.SetBackColor(0xFFFF0000);
        ctrl.SetStretch(c.stretch);
        ctrl.SetImage(std::make_unique<QImage>(picture));
        EXPECT_EQ(ctrl.PictureRect(), c.expected);
        QImage shot(c.size, QImage::Format_RGB32);
        // Black is neither the picture's green nor the background's red, so a pixel that Draw
        // leaves out shows up in the checks.
        shot.fill(Qt::black);
        QPainter painter(&shot);
        ctrl.Draw(&painter);
        painter.end();
        EXPECT_EQ(shot.pixel(c.expected.center()), qRgb(0, 200, 0));
        // A stretched picture covers the corner too, so there is no background to look for.
        if (!c.stretch) {
            EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 0, 0)) << "the background shows beside it";
        }
    }
}

TEST_F(ImageControlLocal, WithoutAnyPictureNothingIsDrawn)
{
    CIMGViewCtrl ctrl;
    ctrl.resize(40, 40);
    QImage shot(40, 40, QImage::Format_RGB32);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    ctrl.Draw(&painter);
    painter.end();
    // The pixel keeps the black of the fill: with neither a picture nor a default, Draw leaves the
    // target alone.
    EXPECT_EQ(shot.pixel(20, 20), qRgb(0, 0, 0));
    EXPECT_TRUE(ctrl.PictureRect().isEmpty());
}

// The record is answered only when it is the control's latest request and names a file.
TEST_F(ImageControlLocal, AnAnswerCountsOnlyForTheLatestRequestAndAnExistingFile)
{
    CIMGViewCtrl ctrl;
    ctrl.resize(50, 50);
    const QString good = g_sImagesDir + QStringLiteral("syncdone.png");
    // A web load without a folder: its answer would be request 1.
    ctrl.LoadImage(QStringLiteral("http://127.0.0.1:1/none.png"));
    // The test plays the worker's part and sends the answers itself. SendMessage returns after the
    // message is handled, so a record on the stack lives long enough for the pointer in lParam.
    PicTaskParam param;
    param.hWnd = qor::windowHandle(&ctrl);
    param.nRequest = 1;
    param.sLocalPath = g_sImagesDir + QStringLiteral("missing.png");
    EXPECT_EQ(qor::SendMessage(param.hWnd, WM_MSG_GETPICTASKPARAM, 0, reinterpret_cast<LPARAM>(&param)), 0);
    EXPECT_EQ(ctrl.GetImage(), nullptr) << "no such file";
    EXPECT_EQ(qor::SendMessage(param.hWnd, WM_MSG_GETPICTASKPARAM, 0, 0), 0);
    EXPECT_EQ(ctrl.GetImage(), nullptr) << "no record";
    // The path is made good before the number is corrected, so in the next send the request number
    // is the one thing that can cause the refusal.
    param.sLocalPath = good;
    param.nRequest = 0;
    qor::SendMessage(param.hWnd, WM_MSG_GETPICTASKPARAM, 0, reinterpret_cast<LPARAM>(&param));
    EXPECT_EQ(ctrl.GetImage(), nullptr) << "an earlier request";
    param.nRequest = 1;
    qor::SendMessage(param.hWnd, WM_MSG_GETPICTASKPARAM, 0, reinterpret_cast<LPARAM>(&param));
    ASSERT_NE(ctrl.GetImage(), nullptr);
    EXPECT_EQ(*ctrl.GetImage(), QImage(good));
    // Let the queued fetch end before the control goes (it finds no folder and sends nothing).
    g_threadpool.ClearAllTask();
}

TEST(WidgetGlobals, NamesAndPicturesFolder)
{
    EXPECT_EQ(g_sImagesDir, qor::programPath(QStringLiteral("Robot/images/")));
    const struct {
        const char* name;
        UINT id;
    } names[] = {
        {"WM_MSG_COLORBTN_CLICK", WM_MSG_COLORBTN_CLICK},
        {"WM_MSG_IMGBUTTON_CLICK", WM_MSG_IMGBUTTON_CLICK},
        {"WM_MSG_GETPICTASKPARAM", WM_MSG_GETPICTASKPARAM},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        // Registered messages are numbered from 0xC000 up, above the ranges for system and private
        // window messages.
        EXPECT_GE(n.id, 0xC000u) << "registered when the program loaded";
        // Registering a name again gives the number it already has, so this shows that each
        // variable was registered under exactly this name.
        EXPECT_EQ(n.id, qor::RegisterWindowMessage(QLatin1String(n.name)));
    }
    EXPECT_NE(WM_MSG_COLORBTN_CLICK, WM_MSG_IMGBUTTON_CLICK);
    EXPECT_NE(WM_MSG_IMGBUTTON_CLICK, WM_MSG_GETPICTASKPARAM);
}

} // namespace
