/*
 * Implements the component's public interface by passing calls on to the dialog that Create
 * builds. The chart view takes the document calls, the motion editor takes playing, the robot view
 * and the session, and a drop goes to one of the two. Create has to succeed first: without a
 * dialog, setters do nothing and queries give null, false or empty results. The host is kept in
 * the dialog, where Drop and Release read it.
 */
#include "flowchart/flowcontrol/component/flow_control_impl.h"

#include "common/motion_editor.h"
#include "common/motion_pictures.h"
#include "common/resource_guard.h"
#include "flowchart/chartmodel/chart_model.h"
#include "flowchart/flowcontrol/chartview/flow_chart_dialog.h"
#include "flowchart/flowcontrol/chartview/flow_chart_view.h"
#include "flowchart/flowcontrol/component/flow_control_dialog.h"
#include "flowchart/flowcontrol/interfaces/chart_view.h"

#include <new>

// When memory runs out, *out is set to null and the result is false. The caller ends the object
// with Release.
bool CreateFlowControl(IQORFlowControl** out)
{
    if (!out) return false;
    *out = new (std::nothrow) qor::flow::CQORFlowControlImpl;
    return *out != nullptr;
}

namespace qor::flow
{

CQORFlowControlImpl::~CQORFlowControlImpl()
{
    delete m_dialog.data();
}

bool CQORFlowControlImpl::Create(QWidget* parent, int)
{
    // One object holds one dialog, so a second Create is refused while the first dialog exists.
    if (m_dialog) return false;
    auto* dialog = new CQORFlowControlDialogImpl(parent);
    {
        CQORDllAutolockRes guard; // dialog 16000 and what it holds are this library's
        if (!dialog->build()) {
            delete dialog;
            return false;
        }
    }
    // Stored only after a successful build, so a failed Create leaves the object as it was and may
    // be tried again.
    m_dialog = dialog;
    dialog->show();
    return true;
}

bool CQORFlowControlImpl::Release()
{
    // The motion box open at the end closes with the editor: a host that did not hear it would
    // keep sending its drops to a motion editor that is gone.
    CQORFlowControlDialogImpl* dialog = m_dialog.data();
    CQORFlowChartDialog* chart = dialog ? dialog->chartDialog() : nullptr;
    if (chart && chart->IsMotionEditorShown() && dialog->host()) dialog->host()->OnMotionViewClosed();
    // The object deletes itself and its dialog with it, so the host has to be told before this
    // line and the caller's pointer is invalid afterwards.
    delete this;
    return true;
}

CQORFlowControlDialogImpl* CQORFlowControlImpl::dialog() const
{
    return m_dialog.data();
}

QWidget* CQORFlowControlImpl::GetCWnd()
{
    return m_dialog;
}

// The view is not remembered here: a call made before Create is lost and has to be repeated.
void CQORFlowControlImpl::SetRobot3dView(IQORRobot3dView* view)
{
    if (IQORMotionEditor* editor = m_dialog ? m_dialog->motionEditor() : nullptr)
        editor->SetRobot3dView(view);
}

// The chart view, the motion editor and the dialog each get the pointer. A call before Create has
// no effect.
void CQORFlowControlImpl::SetHost(IFlowChartHost* host)
{
    if (!m_dialog) return;
    if (IQORFlowChartUI* view = m_dialog->chartView()) view->SetHost(host);
    if (IQORMotionEditor* editor = m_dialog->motionEditor()) editor->SetHost(host);
    m_dialog->setHost(host);
}

void CQORFlowControlImpl::Relayout()
{
    if (IQORFlowChartUI* view = m_dialog ? m_dialog->chartView() : nullptr) view->Relayout();
}

BOOL CQORFlowControlImpl::IsModified()
{
    IQORFlowChartUI* view = m_dialog ? m_dialog->chartView() : nullptr;
    return view ? view->IsModified() : FALSE;
}

void CQORFlowControlImpl::StopPlay()
{
    if (IQORMotionEditor* editor = m_dialog ? m_dialog->motionEditor() : nullptr) editor->StopPlay();
}

BOOL CQORFlowControlImpl::IsPlaying()
{
    IQORMotionEditor* editor = m_dialog ? m_dialog->motionEditor() : nullptr;
    return editor ? editor->IsPlaying() : FALSE;
}

// Both pointers are needed to get a chart. If one is null, the other is still cleared and nothing
// is fetched.
void CQORFlowControlImpl::GetData(char** data, int* length)
{
    // A caller that frees what it gets never frees garbage.
    if (data) *data = nullptr;
    if (length) *length = 0;
    IQORFlowChartUI* view = m_dialog ? m_dialog->chartView() : nullptr;
    if (view && data && length) view->GetData(data, length);
}

bool CQORFlowControlImpl::SetData(const char* data, int length)
{
    IQORFlowChartUI* view = m_dialog ? m_dialog->chartView() : nullptr;
    return view && view->SetData(data, length);
}

// The host decides who gets the drop: the motion editor while the host reports it active,
// otherwise the chart view, also when no host is set. The path goes to the motion editor only. The
// result is true in every case, so it does not tell whether anything was taken.
bool CQORFlowControlImpl::Drop(const char* data, int length, const QPoint* screenPoint, QString path)
{
    if (!m_dialog) return true;
    IFlowChartHost* host = m_dialog->host();
    if (host && host->IsMotionEditorActive()) {
        if (IQORMotionEditor* editor = m_dialog->motionEditor())
            editor->DropFile(data, length, screenPoint, path);
    } else if (IQORFlowChartUI* view = m_dialog->chartView()) {
        view->Drop(data, length, screenPoint);
    }
    return true;
}

void CQORFlowControlImpl::SetRobotSession(CIQORSocketSession* session)
{
    // Only the motion editor sends through the session.
    if (IQORMotionEditor* editor = m_dialog ? m_dialog->motionEditor() : nullptr)
        editor->SetRobotSession(session);
}

void CQORFlowControlImpl::SetMotionFolderKey(const QString& key)
{
    // A key that fails this check is ignored, and the model keeps the folder key it had.
    if (!qor::isMotionChartKey(key)) return;
    CQORFlowChartDialog* chart = m_dialog ? m_dialog->chartDialog() : nullptr;
    if (CQORFlowChartDialogUI* view = chart ? chart->chartViewWindow() : nullptr)
        view->model()->setMotionFolderKey(key);
}

} // namespace qor::flow
