/*
 * Copies a payload into a new array that the caller then owns, checking both out pointers before
 * allocating anything.
 */
#include "flowchart/flowcontrol/boxsettings/block_settings.h"

#include <cstring>

namespace qor::flow
{

bool handOut(const QByteArray& bytes, char** data, int* length)
{
    if (!data || !length) return false;
    *data = new char[size_t(bytes.size())];
    std::memcpy(*data, bytes.constData(), size_t(bytes.size()));
    *length = int(bytes.size());
    return true;
}

} // namespace qor::flow
