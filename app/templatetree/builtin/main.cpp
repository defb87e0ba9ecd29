// Writes the built-in templates into <program folder>/Layer: command boxes (".abc") of the flow
// set - motion boxes with their timelines, and logic and voice boxes in the template form that a
// drop turns into a fresh box of that kind - and block groups (".bbc") of the action, eye and ear
// sets. Poses are angles relative to the motor table's initial angles (Robot/orvel2.xml), so every
// motion starts from and comes back to the robot's rest pose.
#include "flowchart/records/base_block.h"
#include "flowchart/records/flow_chart_records.h"
#include "motioneditor/records/action_block_data.h"
#include "common/byte_io.h"
#include "motioneditor/records/extension_records.h"
#include "common/motor_angle_frame_io.h"
#include "motioneditor/records/timeline_image.h"
#include "view3d/fbxrender/motor_table.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

using namespace qor::records;

namespace
{

constexpr int kMinAngle = 0;
constexpr int kMaxAngle = 240;

// The motors of the motor table in ascending id order; empty when the table cannot be read.
std::vector<MotorSpec> readMotors(const QString& path)
{
    std::vector<MotorSpec> motors;
    if (!ReadMotorTable(path.toStdString(), motors)) return {};
    std::sort(motors.begin(), motors.end(),
              [](const MotorSpec& a, const MotorSpec& b) { return a.id < b.id; });
    return motors;
}

// Angles away from the initial pose, by motor name; motors not named stay where they start.
using PoseOffsets = std::vector<std::pair<const char*, int>>;

// One motion block: the pose it moves to in `run` ticks, then `stop` ticks of rest.
struct Move {
    const char* name;
    int run;
    int stop;
    PoseOffsets pose;
};

QByteArray frameOf(const std::vector<MotorSpec>& motors, const PoseOffsets& offsets)
{
    MotorAngleFrame frame;
    for (const MotorSpec& m : motors) {
        int angle = int(m.initAngle);
        for (const auto& [name, offset] : offsets)
            if (m.name == name) angle += offset;
        frame.pairs.push_back({uint32_t(m.id), std::clamp(angle, kMinAngle, kMaxAngle)});
    }
    return writeMotorAngleFrame(frame);
}

std::unique_ptr<CActionBlockGroupManager> newGroup(const QString& name)
{
    auto group = std::make_unique<CActionBlockGroupManager>();
    group->id = 1;
    group->startTime = 0;
    group->setName(name);
    return group;
}

void addBlock(CActionBlockGroupManager& group, const char* name, int run, int stop, const QByteArray& ext)
{
    auto* block = new CActionBlockData;
    block->id = group.NewBlockId();
    block->runTime = run;
    block->stopTime = stop;
    block->setName(QString::fromUtf8(name));
    block->SetExtData(ext.constData(), int(ext.size()));
    group.AddBlock(block);
}

std::unique_ptr<CActionBlockGroupManager> motionGroup(const std::vector<MotorSpec>& motors,
                                                      const QString& name, const std::vector<Move>& moves)
{
    auto group = newGroup(name);
    for (const Move& m : moves)
        addBlock(*group, m.name, m.run, m.stop, frameOf(motors, m.pose));
    group->RecalcEndTime();
    return group;
}

// A motion command box whose timeline holds the moves as one group of the motion layer.
QByteArray motionBox(const std::vector<MotorSpec>& motors, const QString& name, const QString& description,
                     const std::vector<Move>& moves)
{
    TimelineImage timeline;
    timeline.layer(LayerType::Motion)->groups->AddGroup(motionGroup(motors, name, moves).release());
    FlowChartRecords chart;
    auto box = std::make_unique<CBaseBlock>();
    box->type = Motion;
    box->setNameText(name);
    box->setDescriptionText(description);
    box->SetBoxData(timeline.toBytes());
    const int32_t id = chart.addBox(0, std::move(box));
    return chart.writeCommandBox(0, id);
}

// The template form of a logic or voice box: the box type and its kind; the drop gives the new
// box its default name, ports and settings.
QByteArray templateFormBox(int32_t type, uint32_t kind)
{
    ByteWriter w;
    const qsizetype total = w.beginLength();
    w.bytes(kCommandBoxMarker, kCommandBoxMarkerSize);
    w.u32(kCommandBoxVersion);
    w.i32(type);
    w.u32(kind);
    w.endLength(total);
    return w.take();
}

QByteArray eyesGroup()
{
    auto group = newGroup(QStringLiteral("Blink"));
    EyesLedRecord led;
    led.leftMask = 0xFF;
    led.rightMask = 0xFF;
    led.brightness = 9;
    led.colour = 3; // blue
    led.brightTime = 8;
    led.darkTime = 2;
    addBlock(*group, "Blink", 20, 0, led.toBytes()); // lit 8 ticks, dark 2, twice
    led.brightTime = 10;
    led.darkTime = 0;
    addBlock(*group, "Open", 10, 0, led.toBytes());
    group->RecalcEndTime();
    return group->toBytes();
}

QByteArray earsGroup()
{
    auto group = newGroup(QStringLiteral("Flash"));
    EarsLedRecord led;
    led.leftMask = 0xFF;
    led.rightMask = 0xFF;
    led.brightness = 9;
    led.brightTime = 2;
    led.darkTime = 2;
    addBlock(*group, "Flash", 16, 0, led.toBytes()); // four flashes
    group->RecalcEndTime();
    return group->toBytes();
}

// The right arm: "hand1" lifts it forwards, "hand2" swings it outwards, "hand3" turns it about its
// length, "hand4" bends the elbow; "head1" nods the head. The salute holds the upper arm out to the
// side and turns it so that the bent forearm brings the hand to the brow.
const PoseOffsets kRest = {};
const PoseOffsets kArmUp = {{"right hand1", 100}, {"right hand2", 20}, {"right hand4", 40}};
const PoseOffsets kWaveOut = {{"right hand1", 100}, {"right hand2", 50}, {"right hand4", 40}};
const PoseOffsets kWaveIn = {{"right hand1", 100}, {"right hand2", -10}, {"right hand4", 40}};
const PoseOffsets kArmUpNod = {{"right hand1", 100}, {"right hand2", 20}, {"right hand4", 40}, {"head1", 20}};
const PoseOffsets kSalute = {{"right hand2", 80}, {"right hand3", -110}, {"right hand4", 115}};

bool writeFile(const QString& root, const QString& relative, const QByteArray& bytes)
{
    const QString path = root + "/" + relative;
    if (bytes.isEmpty() || !QDir().mkpath(QFileInfo(path).path())) {
        std::fprintf(stderr, "templategen: cannot make %s\n", qPrintable(path));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "templategen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: templategen <program folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const std::vector<MotorSpec> motors = readMotors(root + "/Robot/orvel2.xml");
    if (motors.empty()) {
        std::fprintf(stderr, "templategen: no motors in %s/Robot/orvel2.xml\n", qPrintable(root));
        return 1;
    }

    const std::vector<Move> wave = {
        {"Lift", 16, 0, kArmUp}, {"Out", 8, 0, kWaveOut}, {"In", 8, 0, kWaveIn},
        {"Out", 8, 0, kWaveOut}, {"In", 8, 0, kWaveIn},   {"Lower", 16, 0, kRest},
    };
    const std::vector<Move> greeting = {
        {"Lift", 16, 0, kArmUp}, {"Nod", 8, 0, kArmUpNod}, {"Up", 8, 0, kArmUp},
        {"Out", 8, 0, kWaveOut}, {"In", 8, 0, kWaveIn},    {"Lower", 16, 0, kRest},
    };
    const std::vector<Move> salute = {{"Raise", 16, 20, kSalute}, {"Lower", 16, 0, kRest}};

    bool ok = true;
    ok &= writeFile(root, "Layer/FlowLayer/basic/Wave.abc",
                    motionBox(motors, "Wave", "Lifts the right arm and waves it", wave));
    ok &= writeFile(root, "Layer/FlowLayer/basic/Greeting.abc",
                    motionBox(motors, "Greeting", "Nods and waves the right arm", greeting));
    ok &= writeFile(root, "Layer/FlowLayer/logic/If.abc", templateFormBox(Logic, If));
    ok &= writeFile(root, "Layer/FlowLayer/logic/For.abc", templateFormBox(Logic, For));
    ok &= writeFile(root, "Layer/FlowLayer/logic/Switch.abc", templateFormBox(Logic, Switch));
    ok &= writeFile(root, "Layer/FlowLayer/voice/Speak.abc", templateFormBox(Voice, Input));
    ok &= writeFile(root, "Layer/motionLayer/action/Salute.bbc",
                    motionGroup(motors, "Salute", salute)->toBytes());
    ok &= writeFile(root, "Layer/motionLayer/eye/Blink.bbc", eyesGroup());
    ok &= writeFile(root, "Layer/motionLayer/ear/Flash.bbc", earsGroup());
    return ok ? 0 : 1;
}
