/*
 * Puts the exported editor object in front of the editor window. CreateQORMotionEditor makes a
 * shell with no window, Create gives it one, and Release deletes the shell, whose destructor
 * releases the window. Between those, calls are forwarded; without a window they do nothing or
 * answer false, FALSE or null.
 */
#include "motioneditor/shell/motion_editor_impl.h"

#include "motioneditor/shell/motion_editor_layout.h"

#include <new>
#include <utility>

bool CreateQORMotionEditor(IQORMotionEditor** out)
{
    if (!out) return false;
    *out = new (std::nothrow) qor::motion::CQORMotionEditorImpl;
    // When memory runs out, nothrow new yields null, so *out is null whenever the answer is false
    // here.
    return *out != nullptr;
}

namespace qor::motion
{

CQORMotionEditorImpl::~CQORMotionEditorImpl()
{
    // The member is cleared before Release runs, so a call that comes back into the shell
    // meanwhile finds no window.
    if (m_window) std::exchange(m_window, nullptr)->Release();
}

bool CQORMotionEditorImpl::Create(QWidget* parent)
{
    if (m_window) return false;
    auto* layout = new (std::nothrow) CQORMotionEditorLayout;
    if (!layout) return false;
    // m_window is set only after success, so a failed Create leaves the shell empty and can be
    // tried again.
    if (!layout->Create(parent)) {
        layout->Release();
        return false;
    }
    m_window = layout;
    return true;
}

void CQORMotionEditorImpl::Release()
{
    delete this;
}

QWidget* CQORMotionEditorImpl::GetCWnd()
{
    return m_window ? m_window->GetCWnd() : nullptr;
}

bool CQORMotionEditorImpl::GetData(char** data, int* length)
{
    return m_window && m_window->GetData(data, length);
}

bool CQORMotionEditorImpl::SetData(const char* data, int length)
{
    // Callers ignore the answer; it is false whatever the load did.
    if (m_window) m_window->SetData(data, length);
    return false;
}

void CQORMotionEditorImpl::SetRobot3dView(IQORRobot3dView* view)
{
    if (m_window) m_window->SetRobot3dView(view);
}

void CQORMotionEditorImpl::SetRobotSession(CIQORSocketSession* session)
{
    if (m_window) m_window->SetRobotSession(session);
}

void CQORMotionEditorImpl::UpdateLayout()
{
    if (m_window) m_window->UpdateLayout();
}

void CQORMotionEditorImpl::StopPlay()
{
    if (m_window) m_window->StopPlay();
}

BOOL CQORMotionEditorImpl::IsPlaying()
{
    return m_window ? m_window->IsPlaying() : FALSE;
}

void CQORMotionEditorImpl::SetHost(IFlowChartHost* host)
{
    if (m_window) m_window->SetHost(host);
}

void CQORMotionEditorImpl::SetMotionBox(int nodeId, const QString& folder)
{
    if (m_window) m_window->SetMotionBox(nodeId, folder);
}

void CQORMotionEditorImpl::DropFile(const char* data, int length, const QPoint* screenPoint, QString path)
{
    // The point is passed on as it came, null included.
    if (m_window) m_window->DropFile(data, length, screenPoint, path);
}

} // namespace qor::motion
