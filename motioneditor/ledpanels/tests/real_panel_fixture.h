// An LED panel with its real block dialog, made as its layer makes it, with a recording layer
// that hands the data back.
#pragma once

#include "common/motion_editor.h"
#include "common/testing/program_folder.h"
#include "motioneditor/ledpanels/led_block_dialogs.h"
#include "motioneditor/ledpanels/led_option_panels.h"
#include "motioneditor/records/extension_records.h"
#include "motioneditor/testing/record_bytes.h"
#include "motioneditor/testing/recording_option_events.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qor::motion::testing
{

// Gives each test a fresh panel that hosts its real dialog in a shown window. The panel, the
// dialog and the recorder stay tied together through makePanel, and the groups a test adds go into
// the same data that the recorder holds. TearDown runs before the members are destroyed, so the
// panel is released while host, data and events still exist.
template <class Panel, int LayerType> class RealLedPanelFixture : public qor::testing::UiTest
{
protected:
    void SetUp() override { makePanel(); }
    void TearDown() override
    {
        if (panel) panel->Release();
    }

    // A new panel in the language of the moment, shown at width x height.
    void makePanel(int width = 1000, int height = 310)
    {
        // A test may call makePanel again, for instance after switching the language; the earlier
        // panel goes first. A failed ASSERT below returns only from makePanel, not from the test
        // that called it.
        if (panel) panel->Release();
        panel = new Panel;
        ASSERT_TRUE(panel->Create(nullptr, &events));
        dialog = dynamic_cast<CLedBlockDialog*>(panel->BlockDialog());
        ASSERT_NE(dialog, nullptr);
        events.setPanel(panel);
        host.resize(width, height);
        panel->GetCWnd()->setParent(&host);
        panel->GetCWnd()->setGeometry(0, 0, width, height);
        panel->GetCWnd()->show();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // Each tuple is block id, name, run time and extension data. The group starts where the last
    // one ends, or at 0 when it is the first.
    CActionBlockGroupManager* addGroup(int id, const QString& name,
                                       const std::vector<std::tuple<int, QString, int, QByteArray>>& blocks)
    {
        auto group = std::make_unique<CActionBlockGroupManager>();
        group->id = id;
        group->setName(name);
        const int count = data.GroupCount();
        group->startTime = count > 0 ? data.GroupAt(count - 1)->endTime : 0;
        for (const auto& [blockId, blockName, run, ext] : blocks) {
            auto* block = new CActionBlockData;
            block->id = blockId;
            block->setName(blockName);
            block->runTime = run;
            block->SetExtData(ext.constData(), int(ext.size()));
            group->AddBlock(block);
        }
        // Must come after the last AddBlock, because the next addGroup call reads this endTime as
        // its start.
        group->RecalcEndTime();
        CActionBlockGroupManager* kept = group.get();
        data.AddGroup(group.release());
        return kept;
    }

    // The icon of every LED button, left 1-8 then right 1-8.
    std::vector<UINT> icons() const
    {
        std::vector<UINT> out;
        for (bool right : {false, true})
            for (int k = 1; k <= 8; ++k)
                out.push_back(CLedBlockDialog::IconIdOf(dialog->LedButton(right, k)));
        return out;
    }
    // Expected value for icons(), in the same order, so the two vectors compare directly. Bit 0 is
    // LED 1: left 0x05 lights entries 0 and 2, right 0x80 lights entry 15.
    static std::vector<UINT> iconsOf(BYTE left, BYTE right, UINT lit)
    {
        std::vector<UINT> out;
        for (BYTE mask : {left, right})
            for (int k = 1; k <= 8; ++k)
                out.push_back(mask & (1u << (k - 1)) ? lit : CLedBlockDialog::IDI_LED_OFF);
        return out;
    }

    QWidget host;
    // Declared before events, which takes its address and is destroyed first.
    records::CActionBlockDataManager data{records::LayerType(LayerType)};
    RecordingOptionEvents events{&data};
    Panel* panel = nullptr;
    CLedBlockDialog* dialog = nullptr;
};

} // namespace qor::motion::testing
