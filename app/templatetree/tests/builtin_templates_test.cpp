// The built-in templates the build writes into the program folder read back with the readers
// and show in the built-in tree.
#include "app/templatetree/template_files.h"
#include "app/templatetree/tests/tree_fixture.h"
#include "common/testing/program_folder.h"
#include "flowchart/records/flow_chart_records.h"
#include "motioneditor/records/action_block_data.h"

#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace qor::templatetree;
using namespace qor::records;

namespace
{

struct Shipped {
    const char* path;
    const char* name;
    int blocks; // 0: a command box
};

const Shipped kShipped[] = {
    {"Layer/FlowLayer/basic/Greeting.abc", "Greeting", 0},
    {"Layer/FlowLayer/basic/Wave.abc", "Wave", 0},
    {"Layer/motionLayer/action/Salute.bbc", "Salute", 2},
    {"Layer/motionLayer/eye/Blink.bbc", "Blink", 2},
    {"Layer/motionLayer/ear/Flash.bbc", "Flash", 1},
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BuiltInTemplatesTest : public qor::testing::UiTest
{
protected:
    QString shipped(const char* relative) const { return folder.realProgramDir() + "/" + relative; }
};

TEST_F(BuiltInTemplatesTest, EachReadsBackWithItsReader)
{
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.path);
        const QByteArray bytes = readAll(shipped(s.path));
        ASSERT_FALSE(bytes.isEmpty());
        if (s.blocks == 0) {
            ASSERT_TRUE(FlowChartRecords::isCommandBoxImage(bytes.constData(), int(bytes.size())));
            FlowChartRecords chart;
            const int32_t id = chart.readCommandBox(bytes.constData(), int(bytes.size()), 0, 10, 20);
            ASSERT_NE(id, 0);
            EXPECT_EQ(chart.findBox(id)->nameText().toStdString(), s.name);
            EXPECT_FALSE(chart.findBox(id)->descriptionText().isEmpty());
        } else {
            CActionBlockGroupManager group;
            ASSERT_TRUE(group.SetData(bytes.constData(), int(bytes.size())));
            EXPECT_EQ(group.name().toStdString(), s.name);
            EXPECT_EQ(group.BlockCount(), s.blocks);
            EXPECT_EQ(group.toBytes(), bytes);
        }
    }
}

TEST_F(BuiltInTemplatesTest, ShowInTheBuiltInTree)
{
    setEntryListerForTesting(byNameLister());
    QTreeWidget flow;
    FillState flowState;
    FillTemplateTree(&flow, shipped(kFlowLayerDir), "Flow", flowState);
    QTreeWidget motion;
    FillState motionState;
    FillTemplateTree(&motion, shipped(kMotionLayerDir), "Motion", motionState);
    setEntryListerForTesting(nullptr);

    EXPECT_EQ(treePairs(&flow), (TextPairs{{"", "Flow"}, {"Flow", "basic"}, {"basic", "Greeting"}, {"basic", "Wave"}}));
    EXPECT_EQ(treePairs(&motion), (TextPairs{{"", "Motion"},
                                             {"Motion", "action"},
                                             {"action", "Salute"},
                                             {"Motion", "ear"},
                                             {"ear", "Flash"},
                                             {"Motion", "eye"},
                                             {"eye", "Blink"}}));
}

} // namespace
