// The batch change of a frame-grid column: the batch value dialog, then the column's cells.
#include "motioneditor/blockdialogs/block_dialogs.h"
#include "motioneditor/motionpanel/options_motion_dlg.h"

#include "common/resource_guard.h"

namespace qor::motion
{

void COptionsMotionDlg::OnBatchModify(int column)
{
    QString value;
    {
        CQORDllAutolockRes guard; // this library first; the template is the resource library's
        CQORBatchModifyDlg dialog(m_window);
        if (dialog.exec() != QDialog::Accepted) return;
        value = dialog.GetValue();
    }
    BatchModifyColumn(column, value);
}

} // namespace qor::motion
