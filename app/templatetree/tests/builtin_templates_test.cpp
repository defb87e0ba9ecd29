// The built-in templates the build writes into the program folder: each reads back with the
// readers as what it is meant to be, holds what its description promises, and shows in the
// built-in tree under its language texts.
#include "app/templatetree/template_files.h"
#include "app/templatetree/tests/tree_fixture.h"
#include "common/testing/program_folder.h"
#include "flowchart/records/flow_chart_records.h"
#include "flowchart/records/logic_payloads.h"
#include "motioneditor/records/action_block_data.h"
#include "motioneditor/records/extension_records.h"
#include "common/motor_angle_frame_io.h"
#include "motioneditor/records/timeline_image.h"
#include "uibase/language.h"
#include "view3d/fbxrender/motor_table.h"

#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <string>

using namespace qor::templatetree;
using namespace qor::records;

namespace
{

// A missing file and an empty one both come back empty, so one check on isEmpty() covers them.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads the shipped files from the real program folder, so these tests depend on the build having
// written the templates there.
class BuiltInTemplatesTest : public qor::testing::UiTest
{
protected:
    QString shipped(const char* relative) const { return folder.realProgramDir() + "/" + relative; }
    QByteArray shippedBytes(const char* relative) const { return readAll(shipped(relative)); }
};

// ---- command boxes

// The box a drop of the shipped command box puts on a fresh chart's root page.
const CBaseBlock* dropOnFreshChart(FlowChartRecords& chart, const QByteArray& bytes)
{
    // The image is checked first, and readCommandBox reports a failure with id 0; both cases
    // return null. The returned box belongs to the chart, so the chart must outlive the pointer.
    if (!FlowChartRecords::isCommandBoxImage(bytes.constData(), int(bytes.size()))) return nullptr;
    const int32_t id = chart.readCommandBox(bytes.constData(), int(bytes.size()), 0, 10, 20);
    return id ? chart.findBox(id) : nullptr;
}

// Reads a payload of the kind with its own reader.
bool readsAsPayload(uint32_t kind, int32_t type, const QByteArray& data)
{
    // The box type decides for voice before the kind is looked at, since the kinds below are those
    // of logic boxes only.
    if (type == Voice) return VoicePayload().read(data.constData(), int(data.size()));
    switch (kind) {
    case If:
        return IfPayload().read(data.constData(), int(data.size()));
    case For:
        return ForPayload().read(data.constData(), int(data.size()));
    case Switch:
        return SwitchPayload().read(data.constData(), int(data.size()));
    default:
        // An unknown kind counts as unreadable, so a new logic kind needs its own case here before
        // a row for it can pass.
        return false;
    }
}

TEST_F(BuiltInTemplatesTest, IfForSwitchAndVoiceBoxesCanBeMadeFromTheShippedTemplates)
{
    // One shipped template and what its box must turn out to be. A null distinctPort skips the
    // port check, as for the voice box.
    struct Row {
        const char* path;
        int32_t type;
        uint32_t kind;
        const char* boxName;      // the default name a box of that kind gets
        const char* distinctPort; // a port only that kind has
    };
    const Row rows[] = {
        {"Layer/FlowLayer/logic/If.abc", Logic, If, "If logic", "True"},
        {"Layer/FlowLayer/logic/For.abc", Logic, For, "For logic", "Loop"},
        {"Layer/FlowLayer/logic/Switch.abc", Logic, Switch, "Switch logic", "Default"},
        {"Layer/FlowLayer/voice/Speak.abc", Voice, Input, "Voice input", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const QByteArray bytes = shippedBytes(row.path);
        ASSERT_FALSE(bytes.isEmpty());
        FlowChartRecords chart;
        const CBaseBlock* box = dropOnFreshChart(chart, bytes);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->type, row.type);
        uint32_t kind = 0;
        // The kind is taken from the payload's own bytes and compared with the row before the
        // matching reader is tried, so a template of the wrong kind is reported as such.
        ASSERT_TRUE(payloadKind(box->boxData(), &kind));
        EXPECT_EQ(kind, row.kind);
        EXPECT_TRUE(readsAsPayload(row.kind, row.type, box->boxData()));
        EXPECT_EQ(box->nameText().toStdString(), row.boxName);
        if (row.distinctPort) {
            EXPECT_TRUE(box->ports.HasPortNamed(QString::fromUtf8(row.distinctPort)));
        }
        // A chart that holds it writes and reads back.
        const QByteArray image = chart.writeImage();
        // The second image must equal the first byte for byte, so a field that is lost or altered
        // on reading shows up even if no check above names it.
        FlowChartRecords again;
        ASSERT_TRUE(again.readImage(image.constData(), int(image.size())));
        EXPECT_EQ(again.writeImage(), image);
    }
}

// ---- poses

struct MotionTemplate {
    // What a motion template's description promises, in terms of motors. Each motor in moving must
    // leave its initial angle in at least one frame, those in free may do so, and any motor in
    // neither set that moves is a failure.
    const char* path;
    bool commandBox; // else a block group
    const char* name;
    std::set<std::string> moving; // motors whose angle the description promises to change
    std::set<std::string> free;   // motors that may move besides them; all others stay at rest
    const char* swinging;         // a motor that swings to and fro (waves), or null
};

// The frames of the motion blocks, in play order.
std::vector<const CActionBlockData*> motionBlocks(const CActionBlockGroupManager& group)
{
    // The pointers belong to the group and are valid only as long as it is.
    std::vector<const CActionBlockData*> blocks;
    for (int i = 0; i < group.BlockCount(); ++i)
        blocks.push_back(group.BlockAt(i));
    return blocks;
}

TEST_F(BuiltInTemplatesTest, ShippedMotionsAreNotEmptyAndMoveTheMotorsTheirDescriptionsName)
{
    std::vector<MotorSpec> motors;
    ASSERT_TRUE(ReadMotorTable(shipped("Robot/orvel2.xml").toStdString(), motors));
    // Every frame below is expected to hold one pair per motor of this table, so the table's size
    // is settled first.
    ASSERT_EQ(int(motors.size()), kRobotMotorCount);
    std::map<uint32_t, MotorSpec> byId;
    // Looks up a motor by the id stored in a frame, to get its name and initial angle.
    for (const MotorSpec& m : motors)
        byId[uint32_t(m.id)] = m;
    // Serves as the free set for Wave and Salute. Motors named in moving as well do no harm there,
    // because the check accepts a motor found in either set.
    const std::set<std::string> rightArm = {"right hand1", "right hand2", "right hand3", "right hand4"};

    const MotionTemplate templates[] = {
        {"Layer/FlowLayer/basic/Wave.abc",
         true,
         "Wave",
         {"right hand1", "right hand2"},
         rightArm,
         "right hand2"},
        {"Layer/FlowLayer/basic/Greeting.abc",
         true,
         "Greeting",
         {"head1", "right hand1", "right hand2"},
         {"right hand3", "right hand4", "head2"},
         "right hand2"},
        {"Layer/motionLayer/action/Salute.bbc",
         false,
         "Salute",
         {"right hand2", "right hand3", "right hand4"},
         rightArm,
         nullptr},
    };
    for (const MotionTemplate& t : templates) {
        SCOPED_TRACE(t.path);
        const QByteArray bytes = shippedBytes(t.path);
        ASSERT_FALSE(bytes.isEmpty());

        // These objects are declared outside the branches because group points into one of them
        // until the end of the round: into fromFile for a block group, into timeline for a command
        // box.
        CActionBlockGroupManager fromFile;
        TimelineImage timeline;
        const CActionBlockGroupManager* group = &fromFile;
        FlowChartRecords chart;
        if (t.commandBox) {
            const CBaseBlock* box = dropOnFreshChart(chart, bytes);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->type, Motion);
            EXPECT_EQ(box->nameText().toStdString(), t.name);
            EXPECT_FALSE(box->descriptionText().isEmpty());
            const QByteArray data = box->boxData();
            // A motion box carries a whole timeline image as its data. The movement sits in that
            // image's motion layer, which must hold exactly one group.
            ASSERT_EQ(timeline.read(data.constData(), int(data.size())), TimelineImage::ReadResult::Read);
            const TimelineImage::Layer* layer = timeline.layer(LayerType::Motion);
            ASSERT_NE(layer, nullptr);
            ASSERT_EQ(layer->groups->GroupCount(), 1);
            group = layer->groups->GroupAt(0);
        } else {
            ASSERT_TRUE(fromFile.SetData(bytes.constData(), int(bytes.size())));
            // A block group read from the file must write back the same bytes, so nothing in the
            // file is dropped by the reader.
            EXPECT_EQ(fromFile.toBytes(), bytes);
        }
        EXPECT_EQ(group->name().toStdString(), t.name);
        const std::vector<const CActionBlockData*> blocks = motionBlocks(*group);
        // At least one pose and the return to rest. It also makes the use of blocks.back() below
        // valid.
        ASSERT_GE(blocks.size(), 2u);

        std::set<std::string> moved;
        // Gets one entry per block, because each frame holds every motor once.
        std::vector<int> swing; // the swinging motor's angle, frame by frame
        int length = 0;
        for (const CActionBlockData* block : blocks) {
            SCOPED_TRACE(block->name().toStdString());
            EXPECT_GT(block->runTime, 0);
            EXPECT_GE(block->stopTime, 0);
            // The pause after a movement counts towards the group's length along with the movement
            // itself.
            length += block->runTime + block->stopTime;
            MotorAngleFrame frame;
            ASSERT_TRUE(
                readMotorAngleFrame(block->extData().constData(), int(block->extData().size()), &frame));
            ASSERT_EQ(int(frame.pairs.size()), kRobotMotorCount);
            for (size_t i = 0; i < frame.pairs.size(); ++i) {
                const MotorAnglePair& p = frame.pairs[i];
                // Pair i must belong to motor i of the table. With the equal counts checked above,
                // this rules out missing, repeated and swapped motors.
                ASSERT_EQ(p.motorId, uint32_t(motors[i].id)) << "pairs in motor id order";
                EXPECT_GE(p.angle, 0);
                // Both ends of the range from 0 to 240 are allowed.
                EXPECT_LE(p.angle, 240);
                const MotorSpec& m = byId[p.motorId];
                // Frames hold whole angles, so the table's initial angle is converted to int
                // before comparing.
                if (p.angle != int(m.initAngle)) {
                    moved.insert(m.name);
                    EXPECT_TRUE(t.moving.count(m.name) || t.free.count(m.name)) << m.name << " moves";
                }
                if (t.swinging && m.name == t.swinging) swing.push_back(p.angle);
            }
            // Ending at the initial angles means the robot is not left holding a pose when the
            // motion is over.
            if (block == blocks.back()) {
                for (const MotorAnglePair& p : frame.pairs)
                    EXPECT_EQ(p.angle, int(byId[p.motorId].initAngle)) << "the last frame is the rest pose";
            }
        }
        // The loop above only catches motors that move without permission; this catches a promised
        // motor that stays still in all frames.
        for (const std::string& m : t.moving)
            EXPECT_TRUE(moved.count(m)) << m << " never leaves its initial angle";
        // The group's span must be the exact sum of its blocks. Two blocks of 500 + 100 and 400 +
        // 0 would need a span of 1000.
        EXPECT_EQ(group->endTime - group->startTime, length);
        if (t.swinging) {
            int turns = 0;
            // A turn is a change of sign between two neighbouring steps. Angles 60, 90, 60, 90
            // give steps of +30, -30, +30 and so two turns. A held angle gives a step of 0 and a
            // product of 0, which is not counted: 60, 90, 90, 60 has no turn by this measure.
            for (size_t i = 2; i < swing.size(); ++i)
                if ((swing[i - 1] - swing[i - 2]) * (swing[i] - swing[i - 1]) < 0) ++turns;
            EXPECT_GE(turns, 2) << t.swinging << " does not wave to and fro";
        }
    }
}

TEST_F(BuiltInTemplatesTest, ShippedLightGroupsBlinkTheEyesAndFlashTheEars)
{
    const QByteArray eyes = shippedBytes("Layer/motionLayer/eye/Blink.bbc");
    CActionBlockGroupManager blink;
    ASSERT_TRUE(blink.SetData(eyes.constData(), int(eyes.size())));
    EXPECT_EQ(blink.name(), QStringLiteral("Blink"));
    ASSERT_GE(blink.BlockCount(), 1);
    // One blinking block is enough; the others may keep the eyes lit, so the results are joined
    // with "or" over all blocks.
    bool blinks = false;
    for (int i = 0; i < blink.BlockCount(); ++i) {
        const CActionBlockData* b = blink.BlockAt(i);
        EyesLedRecord led;
        ASSERT_TRUE(led.read(b->extData().constData(), int(b->extData().size()))) << i;
        // Both eyes must have at least one light switched on, or the block would show nothing on
        // that side.
        EXPECT_NE(led.leftMask, 0);
        EXPECT_NE(led.rightMask, 0);
        EXPECT_GT(led.brightness, 0);
        EXPECT_GE(led.colour, 1);
        EXPECT_LE(led.colour, 7);
        // The run time must hold at least one bright and one dark phase. A steady block with a
        // dark time of 0 can pass this check but does not count as blinking below.
        EXPECT_GE(uint32_t(b->runTime), led.brightTime + led.darkTime); // what the block dialog demands
        // Two full rounds are needed for the light to come back after going dark. With 200 bright
        // and 100 dark, a run time of 300 passes the check above, but only 600 or more counts as
        // blinking.
        blinks |= led.brightTime > 0 && led.darkTime > 0 &&
                  uint32_t(b->runTime) >= 2 * (led.brightTime + led.darkTime);
    }
    EXPECT_TRUE(blinks) << "no block goes dark and lit again";

    const QByteArray ears = shippedBytes("Layer/motionLayer/ear/Flash.bbc");
    CActionBlockGroupManager flash;
    ASSERT_TRUE(flash.SetData(ears.constData(), int(ears.size())));
    EXPECT_EQ(flash.name(), QStringLiteral("Flash"));
    ASSERT_GE(flash.BlockCount(), 1);
    // Only the first block is examined, and the count check above makes sure that it exists.
    const CActionBlockData* b = flash.BlockAt(0);
    EarsLedRecord led;
    ASSERT_TRUE(led.read(b->extData().constData(), int(b->extData().size())));
    EXPECT_NE(led.leftMask, 0);
    EXPECT_NE(led.rightMask, 0);
    EXPECT_GT(led.brightness, 0);
    EXPECT_GT(led.brightTime, 0u);
    EXPECT_GT(led.darkTime, 0u);
    // As with the eyes, two full rounds of bright and dark must fit, so that the light is seen to
    // come on again.
    EXPECT_GE(uint32_t(b->runTime), 2 * (led.brightTime + led.darkTime));
}

// ---- the tree

// Every item in pre-order as (file-system name, shown text, tooltip).
using NamedItems = std::vector<std::tuple<std::string, std::string, std::string>>;
void collectNamed(QTreeWidgetItem* item, NamedItems& out)
{
    // The strings are copied out, so the list stays usable after the tree and its items are
    // destroyed. Plain std::string also lets a failed comparison print readable names.
    out.emplace_back(templateItemName(item).toStdString(), item->text(0).toStdString(),
                     item->toolTip(0).toStdString());
    for (int i = 0; i < item->childCount(); ++i)
        collectNamed(item->child(i), out);
}

// Builds the tree in the same two steps a built-in tree needs, fill first and texts second. The
// root argument becomes the set part of every text key, so it has to be "FlowLayer" or
// "motionLayer" for the shipped texts to be found.
NamedItems builtInTree(const QString& folder, const QString& root)
{
    QTreeWidget tree;
    // A new state for each tree: a used one has firstItem cleared and would point at items of the
    // previous tree.
    FillState state;
    FillTemplateTree(&tree, folder, root, state);
    ShowBuiltInTemplateTexts(state.root);
    NamedItems out;
    collectNamed(state.root, out);
    return out;
}

TEST_F(BuiltInTemplatesTest, ShowInTheBuiltInTreeUnderTheirTextsInBothLanguages)
{
    // The default lister keeps whatever order the file system gives, which would make the expected
    // lists below depend on the machine.
    setEntryListerForTesting(byNameLister());
    const NamedItems flowEnglish = builtInTree(shipped(kFlowLayerDir), "FlowLayer");
    const NamedItems motionEnglish = builtInTree(shipped(kMotionLayerDir), "motionLayer");
    // Texts are looked up while a tree is being built, so the trees are made again after the
    // language changes; those made before keep their English strings.
    folder.useLanguage(qor::kLanguageChinese);
    const NamedItems flowChinese = builtInTree(shipped(kFlowLayerDir), "FlowLayer");
    const NamedItems motionChinese = builtInTree(shipped(kMotionLayerDir), "motionLayer");
    // Reset before the first check, because the lister is shared by the whole process and would
    // otherwise carry over into later tests.
    setEntryListerForTesting(nullptr);

    // The root keeps its own text because it is never looked up, and folders have no tooltip
    // because only templates are shown with a description.
    EXPECT_EQ(
        flowEnglish,
        (NamedItems{
            {"FlowLayer", "FlowLayer", ""},
            {"basic", "Basic", ""},
            {"Greeting", "Greeting", "Nods and waves the right arm"},
            {"Wave", "Wave", "Lifts the right arm and waves it"},
            {"logic", "Logic", ""},
            {"For", "For", "Counts from a begin to an end value by a step, going on at \"Loop\" each round"},
            {"If", "If", "Compares a value and goes on at \"True\" or \"False\""},
            {"Switch", "Switch", "One way out for each case, \"Default\" for the rest"},
            {"voice", "Voice", ""},
            {"Speak", "Speak", "The robot says the text typed in"},
        }));
    // The first column is the same as in English: changing the language alters what is shown,
    // never the file-system name that an item stands for.
    EXPECT_EQ(flowChinese, (NamedItems{
                               {"FlowLayer", "FlowLayer", ""},
                               {"basic", "基本动作", ""},
                               {"Greeting", "打招呼", "点头并挥动右臂"},
                               {"Wave", "挥手", "抬起右臂挥手"},
                               {"logic", "逻辑", ""},
                               {"For", "循环", "按步长从起始值数到结束值，每一轮走“Loop”"},
                               {"If", "条件判断", "比较一个值，从“True”或“False”继续"},
                               {"Switch", "多路分支", "每种情况一个出口，其余走“Default”"},
                               {"voice", "语音", ""},
                               {"Speak", "说话", "机器人说出输入的文字"},
                           }));
    // Adding a template to a shipped folder or changing one of its texts requires an update here,
    // since the lists are compared whole and in order.
    EXPECT_EQ(motionEnglish,
              (NamedItems{
                  {"motionLayer", "motionLayer", ""},
                  {"action", "Action", ""},
                  {"Salute", "Salute", "Raises the right hand to the forehead, then lowers it"},
                  {"ear", "Ears", ""},
                  {"Flash", "Flash", "The ear lights flash four times"},
                  {"eye", "Eyes", ""},
                  {"Blink", "Blink", "The eye lights blink blue twice, then stay lit"},
              }));
    EXPECT_EQ(motionChinese, (NamedItems{
                                 {"motionLayer", "motionLayer", ""},
                                 {"action", "动作", ""},
                                 {"Salute", "敬礼", "右手举到额前敬礼，再放下"},
                                 {"ear", "耳朵", ""},
                                 {"Flash", "闪烁", "耳朵灯闪四次"},
                                 {"eye", "眼睛", ""},
                                 {"Blink", "眨眼", "眼睛灯蓝色闪两次后常亮"},
                             }));
}

TEST_F(BuiltInTemplatesTest, ItemsWithoutATextKeepTheirFileNames)
{
    // A folder and a template the program ships no texts for, and the key of a name with other
    // characters than letters and digits.
    QTreeWidget tree;
    // The items are made by hand, without a fill and without the name role, so their names come
    // from the shown text.
    auto* root = new QTreeWidgetItem(&tree, QStringList{"FlowLayer"});
    auto* mine = new QTreeWidgetItem(root, QStringList{"mine"});
    auto* dance = new QTreeWidgetItem(mine, QStringList{"dance 2"});
    ShowBuiltInTemplateTexts(root);
    EXPECT_EQ(mine->text(0), "mine");
    EXPECT_EQ(dance->text(0), "dance 2");
    // The name still reads back although the role was never set, through the fallback to the
    // item's text.
    EXPECT_EQ(templateItemName(dance), "dance 2");
    // With no text found, the item is left before its tooltip is touched.
    EXPECT_TRUE(dance->toolTip(0).isEmpty());
    // The hyphen in "my-set" and the space in "dance 2" both become "_", and the digit stays.
    EXPECT_EQ(templateTextName({"FlowLayer", "my-set", "dance 2"}), "IDS_TEMPLATE_FLOWLAYER_MY_SET_DANCE_2");
}

} // namespace
