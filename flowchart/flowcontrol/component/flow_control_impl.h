// CQORFlowControlImpl: the flow-chart editor component (IQORFlowControl) that CreateFlowControl,
// declared in common/flowchart.h, makes. It owns its window (CQORFlowControlDialogImpl) once
// Create has made it and hands every operation to the chart view or the motion editor there.
//
// Rules: user-interface thread only. Without a window (or without a motion editor) the
// operations that need one do nothing and answer false, 0 or an empty image.
#pragma once

#include "common/flowchart.h"

#include <QPointer>

namespace qor::flow
{

class CQORFlowControlDialogImpl;

class CQORFlowControlImpl final : public IQORFlowControl
{
public:
    CQORFlowControlImpl() = default;
    CQORFlowControlImpl(const CQORFlowControlImpl&) = delete;
    CQORFlowControlImpl& operator=(const CQORFlowControlImpl&) = delete;

    bool Create(QWidget* parent, int reserved) override;
    bool Release() override;
    QWidget* GetCWnd() override;
    void SetRobot3dView(IQORRobot3dView* view) override;
    void SetHost(IFlowChartHost* host) override;
    void Relayout() override;
    BOOL IsModified() override;
    void StopPlay() override;
    BOOL IsPlaying() override;
    void GetData(char** data, int* length) override;
    bool SetData(const char* data, int length) override;
    bool Drop(const char* data, int length, const QPoint* screenPoint, QString path) override;
    void SetRobotSession(CIQORSocketSession* session) override;
    void SetMotionFolderKey(const QString& key) override;

    // The component's window; null before Create and after it went.
    CQORFlowControlDialogImpl* dialog() const;

private:
    ~CQORFlowControlImpl();

    QPointer<CQORFlowControlDialogImpl> m_dialog;
};

} // namespace qor::flow
