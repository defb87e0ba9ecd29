// Writes the built-in templates into <program folder>/Layer: command boxes (".abc") of the flow
// set and block groups (".bbc") of the action, eye and ear sets.
#include "flowchart/records/base_block.h"
#include "flowchart/records/flow_chart_records.h"
#include "motioneditor/records/action_block_data.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <memory>
#include <vector>

using namespace qor::records;

namespace
{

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

QByteArray commandBox(const QString& name, const QString& description)
{
    FlowChartRecords chart;
    auto box = std::make_unique<CBaseBlock>();
    box->setNameText(name);
    box->setDescriptionText(description);
    const int32_t id = chart.addBox(0, std::move(box));
    return chart.writeCommandBox(0, id);
}

struct Step {
    int run;
    int stop;
    const char* name;
};

QByteArray blockGroup(const QString& name, const std::vector<Step>& steps)
{
    CActionBlockGroupManager group;
    group.id = 1;
    group.startTime = 0;
    group.setName(name);
    for (const Step& s : steps) {
        auto block = new CActionBlockData;
        block->id = group.NewBlockId();
        block->runTime = s.run;
        block->stopTime = s.stop;
        block->setName(QString::fromUtf8(s.name));
        group.AddBlock(block);
    }
    group.RecalcEndTime();
    return group.toBytes();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: templategen <program folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    ok &= writeFile(root, "Layer/FlowLayer/basic/Wave.abc", commandBox("Wave", "Waves one arm"));
    ok &= writeFile(root, "Layer/FlowLayer/basic/Greeting.abc", commandBox("Greeting", "Greets the person in front"));
    ok &= writeFile(root, "Layer/motionLayer/action/Salute.bbc",
                    blockGroup("Salute", {{20, 0, "Up"}, {20, 5, "Down"}}));
    ok &= writeFile(root, "Layer/motionLayer/eye/Blink.bbc", blockGroup("Blink", {{5, 5, "Off"}, {5, 0, "On"}}));
    ok &= writeFile(root, "Layer/motionLayer/ear/Flash.bbc", blockGroup("Flash", {{10, 10, "Flash"}}));
    return ok ? 0 : 1;
}
