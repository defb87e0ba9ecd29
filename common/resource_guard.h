// Scope guard that makes one library the source of dialog templates, menus, strings and icons
// for the calling thread while it lives; its end restores the previous source. A component
// holds one around every creation of a dialog whose template lives in its own library.
// Defined in a library of its own, next to the UI base stand-in.
#pragma once

#include "common/qor_export.h"

namespace qor::detail
{
// One copy per library under hidden visibility: its address names the library that holds the
// code which made the guard.
inline constexpr char kResourceModuleAnchor = 0;
} // namespace qor::detail

class QOR_CONTRACT_EXPORT CQORDllAutolockRes
{
public:
    // The library that compiled this call in becomes the source.
    CQORDllAutolockRes() : CQORDllAutolockRes(&qor::detail::kResourceModuleAnchor) {}
    // The library that holds addressInModule becomes the source.
    explicit CQORDllAutolockRes(const void* addressInModule);
    virtual ~CQORDllAutolockRes();

    CQORDllAutolockRes(const CQORDllAutolockRes&) = delete;
    CQORDllAutolockRes& operator=(const CQORDllAutolockRes&) = delete;

private:
    const void* m_previous = nullptr; // the source current before, restored at the end
};
