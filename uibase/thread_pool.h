// g_threadpool: the one shared task pool of the process. Its workers run from the moment the
// application object exists (or the library loads, when it exists already) until the
// application object ends; the pool itself goes with the library.
#pragma once

#include "uibase/uibase_export.h"
#include "utility/qmthreadpool.h"

extern QOR_UIBASE_EXPORT qmLib::qmThreadPool g_threadpool;
