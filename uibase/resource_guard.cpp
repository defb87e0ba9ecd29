// The resource guard that libraries compile in: the module holding the given address becomes
// the calling thread's current resource module until the guard ends.
#include "common/resource_guard.h"

#include "uibase/resources.h"

CQORDllAutolockRes::CQORDllAutolockRes(const void* addressInModule)
    : m_previous(qor::setCurrentResourceModule(qor::moduleOfAddress(addressInModule)))
{
}

CQORDllAutolockRes::~CQORDllAutolockRes()
{
    qor::setCurrentResourceModule(static_cast<HINSTANCE>(const_cast<void*>(m_previous)));
}
