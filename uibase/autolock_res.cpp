/*
 * Swaps the thread's resource module on construction and restores it on destruction.
 */
#include "uibase/autolock_res.h"

#include "uibase/language.h"

CAutolockRes::CAutolockRes() : m_hPrevious(qor::setCurrentResourceModule(language_module())) {}

CAutolockRes::~CAutolockRes()
{
    qor::setCurrentResourceModule(m_hPrevious);
}
