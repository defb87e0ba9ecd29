// The frame pictures with the real 3D view under Xvfb (xcb, Mesa's software OpenGL): a picture
// run renders each frame's pose, so frames in different poses get different pictures; the panel
// in image mode is written to build/screenshots/motioneditor/ in English and Chinese. One test
// per process, as freeglut asks.
#include "motion_panel_fixture.h"

#include "common/robot3d_view.h"
#include "motioneditor/records/picture_folders.h"
#include "view3d/fbxrender/fbxrender.h"
#include "view3d/fbxrender/tests/gl_test_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

// A pose of all 20 motors: the arms (motors 1-6) at arms, every other motor at 120.
QByteArray armsPose(int arms)
{
    MotorAngleFrame frame;
    for (uint32_t id = 1; id <= uint32_t(kRobotMotorCount); ++id)
        frame.pairs.push_back({id, id <= 6 ? arms : 120});
    return qor::records::writeMotorAngleFrame(frame);
}

class FramePicturesWithTheRealView : public MotionPanelFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (run under Xvfb)";
        for (const char* f : {"orvel2.fbx", "orvel2.xml", "orvel2_shell.tga", "orvel2_face.tga"})
            ASSERT_TRUE(
                QFile::copy(folder.realProgramDir() + "/Robot/" + f, folder.path(QString("Robot/") + f)));
        MotionPanelFixture::SetUp();
        host.resize(1100, 640);
        panel->GetCWnd()->setGeometry(0, 300, 1100, 340);
        ASSERT_TRUE(CreateQORRobot3dView(&view));
        ASSERT_TRUE(view->Create(&host, nullptr));
        gltest::pinOpenGlDriver();
        view->GetCWnd()->setGeometry(0, 0, 420, 300);
        show();
        ASSERT_TRUE(QTest::qWaitFor([] { return GetFileLoadStatus(); }, 30000)) << "the model never loaded";
        // The renderer takes its size from the window's reshape, which comes through the pump.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                int w = 0, h = 0;
                delete[] view->GetViewportPixels(&w, &h);
                return w > 0 && h > 0;
            },
            20000));
        panel->SetRobot3dView(view);
    }
    void TearDown() override
    {
        MotionPanelFixture::TearDown();
        panel = nullptr;
        if (view) view->Release();
    }
    void save(const QString& name)
    {
        host.repaint();
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(MOTION_SCREENSHOT_DIR);
        ASSERT_TRUE(QDir().mkpath(dir));
        const QPixmap shot = panel->GetCWnd()->grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir + "/" + name));
        std::printf("screenshot: %s\n", qPrintable(dir + "/" + name));
    }

    IQORRobot3dView* view = nullptr;
};

TEST_F(FramePicturesWithTheRealView, ThreePosesGiveThreeDifferentPicturesOfTheModel)
{
    setActionId(21);
    addGroup(1, "arms", {{1, armsPose(40), 10, 0}, {2, armsPose(120), 10, 0}, {3, armsPose(200), 10, 0}});
    panel->SetData(&data, 1);

    QList<QImage> pictures;
    for (int f = 1; f <= 3; ++f) {
        const QString path = qor::records::MotionGroupPictureFolder(21, 1) + QString("/Frame%1.bmp").arg(f);
        const QImage picture = loadFramePicture(path);
        ASSERT_EQ(picture.size(), QSize(128, 128)) << path.toStdString();
        // The model stands out from the plain background: many colours.
        QSet<QRgb> colours;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 20) << f;
        pictures << picture.convertToFormat(QImage::Format_RGB888);
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_NE(pictures[0], pictures[2]);

    // The panel in image mode, with the second picture clicked, in both languages.
    QListWidget* list = panel->PictureList();
    ASSERT_EQ(list->count(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    save("motion-panel-pictures-eng.png");

    folder.useLanguage(qor::kLanguageChinese);
    panel->Release();
    panel = new COptionsMotionDlg;
    ASSERT_TRUE(panel->Create(&host, &events));
    events.setPanel(panel);
    panel->SetRobot3dView(view);
    panel->GetCWnd()->setGeometry(0, 300, 1100, 340);
    panel->GetCWnd()->show();
    panel->SetData(&data, 1); // the folders exist: no run
    list = panel->PictureList();
    ASSERT_EQ(list->count(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    save("motion-panel-pictures-chs.png");
}

} // namespace
