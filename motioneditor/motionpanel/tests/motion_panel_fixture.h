// A motion panel made as its layer makes it, in a shown host window, with a recording layer that
// calls SetData back, and motion data the test builds group by group.
#pragma once

#include "common/testing/program_folder.h"
#include "motioneditor/motionpanel/frame_pictures.h"
#include "motioneditor/records/picture_folders.h"
#include "motioneditor/motionpanel/motion_frame_grid.h"
#include "motioneditor/motionpanel/options_motion_dlg.h"
#include "common/motor_angle_frame_io.h"
#include "motioneditor/testing/recording_option_events.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qor::motion::testing
{

// A pose of `pairs` motors 1, 2, ... with the angles first, first + 1, ...
inline QByteArray pose(int pairs, int first)
{
    MotorAngleFrame frame;
    for (int p = 0; p < pairs; ++p)
        frame.pairs.push_back({uint32_t(p + 1), int32_t(first + p)});
    return records::writeMotorAngleFrame(frame);
}

struct FrameSpec {
    int id;
    QByteArray pose;
    int run = 10;
    int stop = 0;
};

class MotionPanelFixture : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        panel = new COptionsMotionDlg;
        ASSERT_TRUE(panel->Create(nullptr, &events));
        events.setPanel(panel);
        host.resize(1000, 320);
        panel->GetCWnd()->setParent(&host);
        panel->GetCWnd()->setGeometry(0, 0, 1000, 320);
        panel->GetCWnd()->show();
    }
    void TearDown() override
    {
        if (panel) panel->Release();
    }

    // Shows the host and waits until the panel is laid out on screen.
    void show()
    {
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    CActionBlockGroupManager* addGroup(int id, const QString& name, const std::vector<FrameSpec>& frames)
    {
        auto group = std::make_unique<CActionBlockGroupManager>();
        group->id = id;
        group->setName(name);
        const int count = data.GroupCount();
        group->startTime = count > 0 ? data.GroupAt(count - 1)->endTime : 0;
        for (const FrameSpec& f : frames) {
            auto* block = new CActionBlockData;
            block->id = f.id;
            block->runTime = f.run;
            block->stopTime = f.stop;
            block->SetExtData(f.pose.constData(), int(f.pose.size()));
            group->AddBlock(block);
        }
        group->RecalcEndTime();
        CActionBlockGroupManager* kept = group.get();
        data.AddGroup(group.release());
        return kept;
    }

    // The data belongs to motion box id (of the action's chart unless a folder is given), as the
    // layer manager hands the editor's open box to its layers' data.
    void setActionId(int id, const QString& folder = {})
    {
        data.SetMotionBox({id, folder.isEmpty() ? QStringLiteral("Motion%1").arg(id) : folder});
    }
    // The picture folder of box actionId of the action's chart.
    static QString boxFolder(int actionId) { return qor::records::MotionBoxPictureFolder(actionId); }
    // Writes a plain picture file for the frame, as a capture would (action id -1 without the key).
    static void writePicture(int actionId, int groupId, int frameId, const QColor& colour)
    {
        QImage image(kFramePictureSize, kFramePictureSize, QImage::Format_RGB888);
        image.fill(colour);
        ASSERT_TRUE(saveFramePicture(image, framePicturePath(boxFolder(actionId), groupId, frameId)));
    }
    static QColor frameColour(int frameId) { return QColor::fromHsv(frameId * 40 % 360, 200, 220); }
    // A picture for every frame of the group but those in `none`.
    void writePictures(int groupId, std::vector<int> none = {})
    {
        const CActionBlockGroupManager* group = data.FindGroup(groupId);
        ASSERT_NE(group, nullptr);
        for (int i = 0; i < group->BlockCount(); ++i) {
            const int id = group->BlockAt(i)->id;
            if (std::find(none.begin(), none.end(), id) == none.end())
                writePicture(-1, groupId, id, frameColour(id));
        }
    }

    // The group list row's text and group id.
    QString groupText(int row) const { return panel->GroupList()->item(row, 0)->text(); }
    int groupIdOfRow(int row) const { return panel->GroupList()->item(row, 0)->data(Qt::UserRole).toInt(); }
    std::vector<int> markedRows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < panel->GroupList()->rowCount(); ++r)
            if (panel->GroupRowImage(r) == 0) rows.push_back(r);
        return rows;
    }
    // The frame ids of the frame grid's data rows, from the top.
    std::vector<int> gridFrameIds() const
    {
        std::vector<int> ids;
        for (int r = 1; r < panel->FrameGrid()->GetRowCount(); ++r)
            ids.push_back(panel->FrameGrid()->FrameIdOfRow(r));
        return ids;
    }
    void clickGroupRow(int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTableWidget* list = panel->GroupList();
        const QPoint at = list->visualItemRect(list->item(row, 0)).center();
        QTest::mouseClick(list->viewport(), button, {}, at);
    }
    void clickViewButton()
    {
        QTest::mouseClick(panel->Button(COptionsMotionDlg::IDC_BTN_VIEW), Qt::LeftButton);
    }

    QWidget host;
    records::CActionBlockDataManager data{records::LayerType::Motion};
    RecordingOptionEvents events{&data};
    COptionsMotionDlg* panel = nullptr;
};

} // namespace qor::motion::testing
