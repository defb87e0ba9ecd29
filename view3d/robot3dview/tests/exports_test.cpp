// QORRobot3DView as its users link it: the exported factory, a view without a window, and the
// dialog built from the library's own template with the panel from the language library.
#include "common/robot3d_view.h"
#include "common/testing/program_folder.h"
#include "common/testing/recording_robot3d_view_events.h"
#include "view3d/fbxrender/tests/gl_test_support.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{

// Views come only from the exported CreateQORRobot3dView and end with Release. One test compares
// the exported symbol with the linked function, one calls a view before Create, and one puts the
// robot's files in the test folder, calls Create and checks the windows and the motor frame.
class Robot3DViewExports : public qor::testing::UiTest
{
};

TEST_F(Robot3DViewExports, TheFactoryIsExportedWithCLinkage)
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so null means it
    // was not linked in. A successful call still takes a reference, which dlclose gives back.
    void* library = dlopen("libQORRobot3DView.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(dlsym(library, "CreateQORRobot3dView"), reinterpret_cast<void*>(&CreateQORRobot3dView));
    dlclose(library);
}

TEST_F(Robot3DViewExports, AViewWithoutAWindowAnswersWithItsFixedValues)
{
    IQORRobot3dView* view = nullptr;
    ASSERT_TRUE(CreateQORRobot3dView(&view));
    EXPECT_EQ(view->GetCWnd(), nullptr);
    EXPECT_EQ(view->GetControlPanelWnd(), nullptr);
    char sentinel = 0;
    char* data = &sentinel;
    int length = -7;
    EXPECT_FALSE(view->GetMotorAngles(&data, &length));
    EXPECT_EQ(data, &sentinel) << "outputs untouched";
    EXPECT_EQ(length, -7);
    // Three little-endian 32-bit integers: 12 for the whole length in bytes, then motor 1 and
    // angle 100.
    const char frame[12] = {12, 0, 0, 0, 1, 0, 0, 0, 100, 0, 0, 0};
    view->SetMotorAngles(frame, 12, 0);
    view->PlayMotorAngles(frame, 12, 0);
    view->ShowMotorAngles(frame, 12, 0);
    view->SetMotorAngle(1, 100);
    view->StopRobotPlay(); // no sink: nothing
    // Starting at -1 shows that zeros are written even when the call returns null, unlike
    // GetMotorAngles above.
    int w = -1, h = -1;
    EXPECT_EQ(view->GetViewportPixels(&w, &h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(view->Release());
}

TEST_F(Robot3DViewExports, CreateBuildsTheDialogAndThePanelFromTheirTemplates)
{
    for (const char* f : {"orvel2.fbx", "orvel2.xml", "orvel2_shell.tga", "orvel2_face.tga"})
        ASSERT_TRUE(QFile::copy(folder.realProgramDir() + QStringLiteral("/Robot/") + QLatin1String(f),
                                folder.path(QStringLiteral("Robot/") + QLatin1String(f))));
    QWidget host;
    qor::testing::RecordingRobot3dViewEvents sink;
    IQORRobot3dView* view = nullptr;
    ASSERT_TRUE(CreateQORRobot3dView(&view));
    ASSERT_TRUE(view->Create(&host, &sink));
    gltest::pinOpenGlDriver();
    // Template 17000 is 316 x 183 dialog units.
    EXPECT_EQ(view->GetCWnd()->size(), QSize(474, 297));
    EXPECT_EQ(view->GetCWnd()->parentWidget(), &host);
    ASSERT_NE(view->GetControlPanelWnd(), nullptr);
    EXPECT_EQ(view->GetControlPanelWnd()->size(), QSize(300, 211)) << "template 17001";
    char* data = nullptr;
    int length = 0;
    ASSERT_TRUE(view->GetMotorAngles(&data, &length));
    // The caller owns the returned array and must free it with delete[].
    delete[] data;
    // A 4-byte length plus 20 motors of 8 bytes: 4 + 20 * 8 = 164.
    EXPECT_EQ(length, 164);
    EXPECT_TRUE(view->Release());
}

} // namespace
