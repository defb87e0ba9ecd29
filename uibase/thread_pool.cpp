#include "uibase/thread_pool.h"

#include <QCoreApplication>

qmLib::qmThreadPool g_threadpool;

namespace
{

// Before the application object goes: running tasks finish, queued ones are dropped.
void stopPool()
{
    g_threadpool.Stop();
}

void startPool()
{
    g_threadpool.Run();
    qAddPostRoutine(stopPool);
}

// Should the library go before the application object, the application forgets the routine.
struct ForgetStop {
    ~ForgetStop() { qRemovePostRoutine(stopPool); }
} g_forgetStop;

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startPool)
