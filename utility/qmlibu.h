// qmLibu: locks, observers, the task pool, the memory pool and the event poster.
#pragma once

#include "utility/qmeventnotify.h"
#include "utility/qmlock.h"
#include "utility/qmmempool.h"
#include "utility/qmobserver.h"
#include "utility/qmthreadpool.h"
