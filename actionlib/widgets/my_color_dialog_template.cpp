// The borderless dialog's template in QORActionLib: 4103. The definition is weak: a library whose
// copy of the widget set builds on a template of its own (QORLogin: 8000) defines
// CMyColorDialog::IDD itself, and its definition is the one linked. It stays alone in this file
// so that no code that reads it can see the value while it is compiled.
#include "actionlib/widgets/my_color_dialog.h"

__attribute__((weak)) const UINT CMyColorDialog::IDD = 4103;
