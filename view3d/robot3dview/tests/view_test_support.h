// Shared by the 3D view's tests: the robot model in a test's own program folder, poses, the motor
// table as the panel reads it, and a mock of the panel's notify interface.
#pragma once

#include "common/motor_angle_frame.h"
#include "common/testing/program_folder.h"
#include "common/motor_angle_frame_io.h"
#include "view3d/robot3dview/panel_motors.h"
#include "view3d/robot3dview/robot_view_control.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace view3dtest
{

// Copies the generated model and its textures, and the motor table, from the build's program
// folder into the test's own.
inline void copyRobotModel(const qor::testing::ProgramFolder& folder, bool model = true, bool table = true)
{
    QStringList files;
    if (model)
        files << QStringLiteral("orvel2.fbx") << QStringLiteral("orvel2_shell.tga")
              << QStringLiteral("orvel2_face.tga");
    if (table) files << QStringLiteral("orvel2.xml");
    for (const QString& f : files) {
        const QString from = folder.realProgramDir() + QStringLiteral("/Robot/") + f;
        const QString to = folder.path(QStringLiteral("Robot/") + f);
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
    }
}

// Rewrites the test folder's motor table: edit gets the text of the generated one.
inline void editMotorTable(const qor::testing::ProgramFolder& folder,
                           const std::function<void(QByteArray&)>& edit)
{
    QFile f(folder.path(QStringLiteral("Robot/orvel2.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray text = f.readAll();
    edit(text);
    f.resize(0);
    f.write(text);
}

// The motors of the generated table, in id order.
inline std::vector<PanelMotor> generatedMotors(const qor::testing::ProgramFolder& folder)
{
    std::vector<PanelMotor> motors;
    EXPECT_TRUE(ReadPanelMotors((folder.realProgramDir() + QStringLiteral("/Robot/orvel2.xml")).toStdString(),
                                &motors));
    return motors;
}

// A pose of (motor id, servo angle) pairs as its bytes.
inline QByteArray pose(const std::vector<std::pair<int, int>>& pairs)
{
    MotorAngleFrame frame;
    for (auto [id, angle] : pairs)
        frame.pairs.push_back({uint32_t(id), int32_t(angle)});
    return qor::records::writeMotorAngleFrame(frame);
}

// The 20 motors standing (120) but the robot's right arm, raised sideways with the elbow bent.
inline std::vector<std::pair<int, int>> armRaisedPairs()
{
    std::vector<std::pair<int, int>> pairs;
    for (int id = 1; id <= kRobotMotorCount; ++id)
        pairs.emplace_back(id, id == 2 ? 230 : id == 4 ? 160 : 120);
    return pairs;
}

// The panel's read-back buttons and the motors each asks for, in order.
struct ReadBack {
    int buttonId;
    std::vector<int> ids;
};
inline std::vector<ReadBack> readBackButtons()
{
    return {
        {10026, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}}, // all
        {10090, {19, 20}},                                                                // head
        {10030, {1, 2, 3, 4, 5, 6, 17, 18}},                                              // arms
        {10079, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},                                   // legs
    };
}

class MockNotify : public IQORRobotViewControlNotify
{
public:
    MOCK_METHOD(void, PlayRotation, (int, float, const char*, int), (override));
    MOCK_METHOD(void, Reserved, (int, int, int, int, int), (override));
    MOCK_METHOD(void, OnMotorAngleChanged, (int, int, int), (override));
    MOCK_METHOD(void, ManualRotation, (int, float, const char*, int), (override));
    MOCK_METHOD(void, OnReadMotorAngle, (int), (override));
    MOCK_METHOD(void, OnAllMotorAnglesChanged, (const int*, int), (override));
};

} // namespace view3dtest
