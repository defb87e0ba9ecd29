// CQORMotionEditorImpl: the exported motion editor (IQORMotionEditor), a thin shell that forwards
// every operation to the editor window once Create has made it. CreateQORMotionEditor, declared in
// common/motion_editor.h, makes it.
#pragma once

#include "common/motion_editor.h"

namespace qor::motion
{

class IActionLayerManager;

class CQORMotionEditorImpl final : public IQORMotionEditor
{
public:
    CQORMotionEditorImpl() = default;
    CQORMotionEditorImpl(const CQORMotionEditorImpl&) = delete;
    CQORMotionEditorImpl& operator=(const CQORMotionEditorImpl&) = delete;

    // False without a parent, when the window exists already or cannot be made.
    bool Create(QWidget* parent) override;
    void Release() override;
    QWidget* GetCWnd() override;
    bool GetData(char** data, int* length) override;
    bool SetData(const char* data, int length) override;
    void SetRobot3dView(IQORRobot3dView* view) override;
    void SetRobotSession(CIQORSocketSession* session) override;
    void UpdateLayout() override;
    void StopPlay() override;
    BOOL IsPlaying() override;
    void SetHost(IFlowChartHost* host) override;
    void DropFile(const char* data, int length, const QPoint* screenPoint, QString path) override;
    void SetMotionBox(int nodeId, const QString& folder) override;

    // The editor window, null before Create.
    IActionLayerManager* Window() const { return m_window; }

private:
    ~CQORMotionEditorImpl();

    IActionLayerManager* m_window = nullptr;
};

} // namespace qor::motion
