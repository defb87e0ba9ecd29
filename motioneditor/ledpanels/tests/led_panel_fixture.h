// An LED panel made as its layer makes it, with the recording fake in place of its block dialog,
// a recording layer that hands the data back, and data the test builds group by group.
#pragma once

#include "common/motion_editor.h"
#include "common/testing/program_folder.h"
#include "fake_led_block_dialog.h"
#include "motioneditor/ledpanels/headed_list.h"
#include "motioneditor/ledpanels/led_option_panels.h"
#include "motioneditor/records/extension_records.h"
#include "motioneditor/testing/record_bytes.h"
#include "motioneditor/testing/recording_option_events.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qor::motion::testing
{

// Puts a real panel between a fake block dialog and a fake layer, so that a test can act as user
// or layer and then read what reached either side. SetUp shows the panel in a host window; the
// test fills data through addGroup, hands it over with the panel's SetData and works the lists
// with click, rightClick or selectBlockRows. What the panel reports is kept in events, the calls
// on its dialog in log. addGroup touches data alone, so a SetData has to follow before the lists
// can show the group.
struct LedBlockSpec {
    int id;
    QString name;
    int run = 10;
    int stop = 0;
    QByteArray ext = {};
};

template <class Panel, int LayerType> class LedPanelFixture : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        panel = new Panel;
        ASSERT_TRUE(panel->Create(nullptr, &events));
        // Create takes its dialog from maker, a member that is in place before SetUp runs. Null
        // here means that the panel has no dialog or one of another type.
        dialog = dynamic_cast<FakeLedBlockDialog*>(panel->BlockDialog());
        ASSERT_NE(dialog, nullptr);
        events.setPanel(panel);
        host.resize(1000, 300);
        // Qt hides a widget when its parent changes, so the show below is needed even if the
        // window was visible before.
        panel->GetCWnd()->setParent(&host);
        panel->GetCWnd()->setGeometry(0, 0, 1000, 300);
        panel->GetCWnd()->show();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Drops what creating and showing the panel logged, so a test reads only the calls it
        // causes.
        log.clear();
    }
    void TearDown() override
    {
        // The panel goes before host, a member that outlives TearDown and would otherwise delete
        // the child window under it. A test that releases the panel itself must set the pointer to
        // null.
        if (panel) panel->Release();
    }

    CActionBlockGroupManager* addGroup(int id, const QString& name, const std::vector<LedBlockSpec>& blocks)
    {
        auto group = std::make_unique<CActionBlockGroupManager>();
        group->id = id;
        group->setName(name);
        const int count = data.GroupCount();
        // Groups lie end to end: after the five blocks of addFiveBlocks, which end at 165, the
        // next group starts at 165.
        group->startTime = count > 0 ? data.GroupAt(count - 1)->endTime : 0;
        for (const LedBlockSpec& b : blocks) {
            auto* block = new CActionBlockData;
            block->id = b.id;
            block->setName(b.name);
            block->runTime = b.run;
            block->stopTime = b.stop;
            block->SetExtData(b.ext.constData(), int(b.ext.size()));
            group->AddBlock(block);
        }
        // Must come after the last block and before the next addGroup, which reads this end time
        // as its start.
        group->RecalcEndTime();
        // The data owns the group from the next line on; the returned pointer is good only while
        // the data keeps the group.
        CActionBlockGroupManager* kept = group.get();
        data.AddGroup(group.release());
        return kept;
    }
    // Five blocks 1-5 with run times 10, 20, 30, 40, 50 and stop times 1-5, in group 1.
    CActionBlockGroupManager* addFiveBlocks()
    {
        std::vector<LedBlockSpec> blocks;
        for (int i = 1; i <= 5; ++i)
            blocks.push_back({i, QStringLiteral("b%1").arg(i), 10 * i, i});
        return addGroup(1, "wave", blocks);
    }

    QListWidget* groupList() const { return panel->GroupList(); }
    QListWidget* blockList() const { return panel->BlockList(); }
    QStringList blockTexts() const
    {
        QStringList out;
        for (int r = 0; r < blockList()->count(); ++r)
            out << blockList()->item(r)->text();
        return out;
    }
    std::vector<int> blockIds() const
    {
        std::vector<int> out;
        for (int r = 0; r < blockList()->count(); ++r)
            out.push_back(blockList()->item(r)->data(Qt::UserRole).toInt());
        return out;
    }
    std::vector<int> markedRows(QListWidget* list) const
    {
        std::vector<int> rows;
        // Image 0 is the mark of the row held by the panel, which is separate from Qt's selection.
        for (int r = 0; r < list->count(); ++r)
            if (CBlockListPanel::RowImage(list, r) == 0) rows.push_back(r);
        return rows;
    }
    void selectBlockRows(const std::vector<int>& rows)
    {
        blockList()->clearSelection();
        for (int r : rows)
            blockList()->item(r)->setSelected(true);
    }
    void click(QListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the list.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), button, {}, at);
    }

    // The context-menu request of a right click at the row (-1: below the rows).
    void rightClick(QListWidget* list, int row)
    {
        const QPoint at = row >= 0 ? list->visualItemRect(list->item(row)).center()
                                   : QPoint(5, list->viewport()->height() - 3);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event); // a menu's loop runs inside this call
    }

    FakeDialogLog log;
    // The lambda hands out the address of log, so log is declared first and outlives the maker.
    ScopedLedBlockDialogMaker maker{[this](int type, QWidget* parent, ILedBlockDialogHost* host) {
        return new FakeLedBlockDialog(type, parent, host, &log);
    }};
    QWidget host;
    records::CActionBlockDataManager data{records::LayerType(LayerType)};
    RecordingOptionEvents events{&data};
    Panel* panel = nullptr;
    FakeLedBlockDialog* dialog = nullptr;
};

using EyesPanelFixture = LedPanelFixture<COptionsEyesLedDlg, LAYER_EYES_LED>;
using EarsPanelFixture = LedPanelFixture<COptionsEarsLedDlg, LAYER_EARS_LED>;

} // namespace qor::motion::testing
