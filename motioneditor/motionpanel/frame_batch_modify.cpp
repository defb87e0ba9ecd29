// The batch change of a frame-grid column: the batch value dialog, then the column's cells.
#include "motioneditor/motionpanel/options_motion_dlg.h"

namespace qor::motion
{

void COptionsMotionDlg::OnBatchModify(int column)
{
    (void)column; // the batch value dialog comes with the group clipboard's dialogs
}

} // namespace qor::motion
