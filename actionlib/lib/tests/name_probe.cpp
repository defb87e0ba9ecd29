// A library of its own that registers a window message by name.
#include "platform/message.h"

extern "C" __attribute__((visibility("default"))) UINT probeRegisterName(const char* name)
{
    return qor::RegisterWindowMessage(QString::fromUtf8(name));
}
