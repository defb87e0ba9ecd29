// The option holder (CUILayerOptions, template 18011): the lower pane of the editor, which shows
// the option panel of the active layer fitted to its whole area.
//
// Rules:
// - Window thread only. The holder never owns a panel; a panel it forgets keeps its window.
// - Showing a panel makes its window a child of the pane and fits it on a queued relayout, so a
//   panel handed over while the pane is being built is fitted once the pane has its size.
#pragma once

#include "motioneditor/shell/editor_interfaces.h"

#include <QPointer>

namespace qor::motion
{

class ChildPanel;

class CUILayerOptions final : public ILayerOption
{
public:
    static constexpr UINT IDD = 18011;

    CUILayerOptions() = default;
    CUILayerOptions(const CUILayerOptions&) = delete;
    CUILayerOptions& operator=(const CUILayerOptions&) = delete;

    bool Create(QWidget* parent) override;
    void Release() override;
    QWidget* GetCWnd() override;
    void SetOptionHandler(ILayerOptionHandler* panel) override;
    ILayerOptionHandler* GetOptionHandler() override { return m_panel; }
    void SetOptionData(CActionBlockDataManager* groups, int groupId) override;
    void ClearOptionHandler() override { m_panel = nullptr; }
    void RemoveOptionHandler(ILayerOptionHandler* panel) override;

    int GroupId() const { return m_groupId; }

private:
    ~CUILayerOptions();
    // Fits the current panel's window to the pane and shows it.
    void OnSize();
    void PostRelayout();

    ILayerOptionHandler* m_panel = nullptr;
    int m_groupId = -1;
    QPointer<ChildPanel> m_window;
};

} // namespace qor::motion
