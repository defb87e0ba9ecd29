// A second program on the same display for the frame clipboard test: a motion panel showing
// group 1 (one frame) pastes the frames on the clipboard at the end of it, then prints every frame
// of the group as "<id> <run> <stop> <pose in hexadecimal>", one a line.
#include "common/testing/program_folder.h"
#include "motioneditor/motionpanel/options_motion_dlg.h"
#include "common/motor_angle_frame_io.h"
#include "motioneditor/testing/recording_option_events.h"
#include "platform/paths.h"

#include <QApplication>

#include <cstdio>

using namespace qor::motion;

int main(int argc, char** argv)
{
    qor::setProgramDirForTesting(QStringLiteral(QOR_PEER_PROGRAM_DIR));
    QApplication app(argc, argv);
    qor::testing::ProgramFolder folder;
    CActionBlockDataManager data(qor::records::LayerType::Motion);
    auto* group = new CActionBlockGroupManager;
    group->id = 1;
    auto* first = new CActionBlockData;
    first->id = 1;
    first->runTime = 5;
    const QByteArray pose = qor::records::writeMotorAngleFrame(MotorAngleFrame{{{1, 1}}});
    first->SetExtData(pose.constData(), int(pose.size()));
    group->AddBlock(first);
    data.AddGroup(group);

    qor::motion::testing::RecordingOptionEvents layer(&data);
    auto* panel = new COptionsMotionDlg;
    if (!panel->Create(nullptr, &layer)) return 1;
    layer.setPanel(panel);
    panel->SetData(&data, 1);
    panel->PasteFramesAppend(1, 1);
    for (int i = 0; i < group->BlockCount(); ++i) {
        const CActionBlockData* f = group->BlockAt(i);
        std::printf("%d %d %d %s\n", f->id, f->runTime, f->stopTime, f->extData().toHex().constData());
    }
    panel->Release();
    return 0;
}
