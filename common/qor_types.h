// The Windows-style scalar types that the interfaces and records of the tree use,
// fixed once for a 64-bit Linux build.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t; // Windows long is 32 bits
using ULONG = uint32_t;
using BOOL = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT_PTR = uintptr_t;
using COLORREF = uint32_t; // 0x00BBGGRR
using WCHAR = char16_t;    // UTF-16 unit; wchar_t is 32 bits here

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A window handle names a window of the message layer. It is an opaque number that is never
// reused, so a handle whose window is gone is simply stale: posting to it fails quietly.
struct QorWindowTag;
using HWND = QorWindowTag*;

constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_APP = 0x8000;
constexpr UINT WM_NOTIFY = 0x004E;

// The header of every WM_NOTIFY record: the sending control's window, its control id and the
// notification code.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c)
{
    return BYTE(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c)
{
    return BYTE((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c)
{
    return BYTE((c >> 16) & 0xFF);
}

constexpr WORD LOWORD(uintptr_t v)
{
    return WORD(v & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t v)
{
    return WORD((v >> 16) & 0xFFFF);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi)
{
    return DWORD(lo) | (DWORD(hi) << 16);
}
