// The online-info pane's factory, the only thing its library exports: the main frame makes the
// pane with it, creates it in the frame and docks its window in pane 117.
#pragma once

#include "common/main_frame.h"
#include "common/qor_export.h"

// Allocates a pane without a window; false when the allocation fails. The caller ends it with
// IShowOrvelInfo::Release().
QOR_CONTRACT_EXPORT bool CreateShowOrvelInfo(IShowOrvelInfo** out);
