// QORLogin's copy of the widget set builds its borderless dialogs on the library's own empty
// template 8000 (this definition replaces the widget set's default).
#include "actionlib/widgets/my_color_dialog.h"

const UINT CMyColorDialog::IDD = 8000;
