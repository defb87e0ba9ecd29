// What the shell's tests share: a program folder with the language texts, a flow-chart dialog
// whose message window records WM_MSG_MOTION_PLAY_STATE (with whether the editor still played
// when it arrived), a page in it that parents the editor window, the editor window itself, and
// mock option panels for the data layers.
#pragma once

#include "common/motion_editor.h"
#include "common/testing/program_folder.h"
#include "motioneditor/layercontrol/layer_control.h"
#include "motioneditor/layercontrol/layer_control_manager.h"
#include "motioneditor/layercontrol/layer_rows.h"
#include "motioneditor/layerarea/layer_manager.h"
#include "motioneditor/layers/option_panel_factory.h"
#include "common/byte_io.h"
#include "motioneditor/shell/layout_tools_dlg.h"
#include "motioneditor/shell/motion_editor_layout.h"
#include "motioneditor/testing/mock_motion_interfaces.h"
#include "motioneditor/testing/record_bytes.h"
#include "platform/message.h"

#include <QByteArray>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qor::motion::testing
{

using PanelMock = ::testing::NiceMock<MockILayerOptionHandler>;

struct PlayState {
    WPARAM state;
    LPARAM lParam;
    BOOL editorPlaying; // what the editor answered when the message arrived
};

// The flow-chart editor's dialog, two levels above the editor window.
class FlowChartDialog
{
public:
    FlowChartDialog()
    {
        dialog.resize(1000, 600);
        page = new QWidget(&dialog);
        page->setGeometry(0, 0, 1000, 600);
        qor::messageWindow(&dialog)->on(WM_MSG_MOTION_PLAY_STATE, [this](WPARAM w, LPARAM l) {
            m_states.push_back({w, l, m_playing ? m_playing() : FALSE});
            return LRESULT(0);
        });
    }
    void watch(std::function<BOOL()> playing) { m_playing = std::move(playing); }
    const std::vector<PlayState>& states() const { return m_states; }
    std::vector<WPARAM> stateValues() const
    {
        std::vector<WPARAM> v;
        for (const auto& s : m_states)
            v.push_back(s.state);
        return v;
    }
    // Waits (dispatching) until count messages have arrived.
    bool waitFor(size_t count)
    {
        return qor::pumpingWait([&] { return m_states.size() >= count; }, 20000);
    }
    // Lets every posted message and queued call of this thread run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QWidget dialog;
    QWidget* page = nullptr;

private:
    std::vector<PlayState> m_states;
    std::function<BOOL()> m_playing;
};

// An editor window in a flow-chart dialog, with mock panels for the data layers (each with a
// real window of its own, as a panel has).
class EditorTest : public qor::testing::UiTest
{
protected:
    EditorTest()
        : m_makers{{1, [this] { return newPanel(1); }},
                   {2, [this] { return newPanel(2); }},
                   {3, [this] { return newPanel(3); }},
                   {4, [this] { return newPanel(4); }}}
    {
        editor = new CQORMotionEditorLayout;
        EXPECT_TRUE(editor->Create(flow.page));
        // Shown, so that every resize reaches the windows at once.
        flow.dialog.show();
        flow.watch([this] { return editor ? editor->IsPlaying() : FALSE; });
    }
    ~EditorTest() override
    {
        if (editor) editor->Release();
        editor = nullptr;
    }

    QWidget* window() { return editor->GetCWnd(); }
    QWidget* upper() { return editor->MainLayout()->GetCWnd(); }
    QWidget* columnWindow() { return editor->Column()->GetCWnd(); }
    QWidget* holder() { return editor->OptionHolder()->GetCWnd(); }
    CUILayerManager* layers() { return editor->MainLayout()->LayerManager(); }
    CUIMainLayerLayoutToolsDlg* bar() { return editor->MainLayout()->ToolsBar(); }
    CUIDataLayerControl* row(int type)
    {
        return dynamic_cast<CUIDataLayerControl*>(editor->Column()->RowManager()->RowOfType(type));
    }
    void load(const QByteArray& image) { editor->SetData(image.constData(), int(image.size())); }
    PanelMock* panelOf(int layerType)
    {
        for (auto it = m_panels.rbegin(); it != m_panels.rend(); ++it)
            if ((*it)->type == layerType) return (*it)->panel.get();
        return nullptr;
    }

    // Members in this order: the panels and their windows outlive the editor that releases them.
    struct MadePanel {
        int type;
        std::unique_ptr<PanelMock> panel;
        QPointer<QWidget> window; // the holder may have destroyed it with itself
        ~MadePanel() { delete window.data(); }
        MadePanel(int t, std::unique_ptr<PanelMock> p, QWidget* w) : type(t), panel(std::move(p)), window(w)
        {
        }
    };
    std::vector<std::unique_ptr<MadePanel>> m_panels;
    FlowChartDialog flow;
    CQORMotionEditorLayout* editor = nullptr;

private:
    ILayerOptionHandler* newPanel(int type)
    {
        auto panel = std::make_unique<PanelMock>();
        auto* window = new QWidget;
        ON_CALL(*panel, GetCWnd()).WillByDefault(::testing::Return(window));
        m_panels.push_back(std::make_unique<MadePanel>(type, std::move(panel), window));
        return m_panels.back()->panel.get();
    }

    ScopedOptionPanelMaker m_makers[4];
};

} // namespace qor::motion::testing
