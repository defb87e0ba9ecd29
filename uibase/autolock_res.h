// CAutolockRes: while it lives, the calling thread reads dialogs, menus, strings and icons from
// the language resource library (the module given to language_init) first; its end restores
// the module that was current before. Guards nest; create and destroy one on the same thread.
#pragma once

#include "uibase/resources.h"
#include "uibase/uibase_export.h"

class QOR_UIBASE_EXPORT CAutolockRes
{
public:
    CAutolockRes();
    virtual ~CAutolockRes();
    CAutolockRes(const CAutolockRes&) = delete;
    CAutolockRes& operator=(const CAutolockRes&) = delete;

private:
    HINSTANCE m_hPrevious;
};
