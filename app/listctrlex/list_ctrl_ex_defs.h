// The extended list control's records, cell kinds, options and the notifications it sends to
// its parent window.
//
// Rules:
// - Notifications are sent (never posted) to the parent's message window; the record an lParam
//   points to lives only during the call. wParam is the list control (CListCtrlEx*), except for
//   WM_LISTEX_EDIT_END, whose wParam is the list's control id.
// - Everything runs on the user-interface thread.
#pragma once

#include "common/qor_types.h"

#include <QString>
#include <QStringList>

namespace ListCtrlEx
{

// Cell kinds, one per column; a column without an entry is a text column.
enum CellKind : int {
    kCellText = 0,
    kCellCheckBox = 1,
    kCellRadio = 2,
    kCellChoice = 3,
    kCellEdit = 4,
    kCellProgress = 5,
};

// CellInfo::flags
constexpr DWORD kCellEnabled = 0x1;
constexpr DWORD kCellChecked = 0x2;

// CListCtrlEx options
constexpr DWORD kOptionShowPercent = 0x1; // progress cells show "%.2f%%" instead of their text
constexpr DWORD kOptionSortOnHeaderClick = 0x2;

// SortInfo::sortKind
constexpr int kSortText = 0;
constexpr int kSortNumeric = 1;

// One cell's state, kept by the list keyed by (row, column); the text stays in the list item.
struct CellInfo {
    DWORD flags = kCellEnabled;
    int image = -1;       // index into the list's image list, -1 for none
    int group = 0;        // radio group; the column index unless set
    QStringList items;    // the choices of a choice cell
    QString allowedChars; // what an edit cell's in-place box accepts; empty: everything
    DWORD progressPos = 0;
    DWORD progressMax = 100;

    bool enabled() const { return flags & kCellEnabled; }
    bool checked() const { return flags & kCellChecked; }

    // The defaults of a cell in that column.
    static CellInfo defaults(int column)
    {
        CellInfo c;
        c.group = column;
        return c;
    }
    // What a column beyond the column count gets: disabled, unchecked, everything zero.
    static CellInfo zero()
    {
        CellInfo c;
        c.flags = 0;
        c.image = 0;
        c.progressMax = 0;
        return c;
    }
};

struct SortInfo {
    int sortKind = kSortText; // kSortNumeric, anything else sorts as text
    int ascending = 0;
};

// Column formats (the alignment of a column's texts)
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr int LVCFMT_JUSTIFYMASK = 3;

// Image list kinds
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

// The notification that an in-place editor sends to its list when it commits.
constexpr UINT LVN_ENDLABELEDIT = UINT(-176);
constexpr UINT LVIF_TEXT = 0x1;

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    const char16_t* pszText = nullptr; // valid during the call only
    int cchTextMax = 0;
};

struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};

// Notifications to the parent
constexpr UINT WM_LISTEX_CLICK = WM_USER + 8001;            // lParam: CellNotify*
constexpr UINT WM_LISTEX_DBLCLK = WM_USER + 8002;           // lParam: CellNotify*
constexpr UINT WM_LISTEX_RCLICK = WM_USER + 8003;           // lParam: CellNotify*
constexpr UINT WM_LISTEX_CHECK_CHANGED = WM_USER + 8004;    // lParam: CheckNotify*, checked 0/1
constexpr UINT WM_LISTEX_CHECKBOX_CLICKED = WM_USER + 8006; // lParam: CheckNotify*, checked 0/2
constexpr UINT WM_LISTEX_EDIT_END = WM_USER + 8008;         // wParam: control id; lParam: NMLVDISPINFO*
constexpr UINT WM_LISTEX_EDIT_BEGIN = WM_USER + 8009;       // lParam: CellNotify*

// A cell; both -1 when a click hit no cell.
struct CellNotify {
    int row;
    int column;
};

struct CheckNotify {
    int row;
    int column;
    int checked;
};

// Control ids of the in-place editors.
constexpr int kInPlaceEditId = 1000001;
constexpr int kInPlaceComboId = 1000002;

} // namespace ListCtrlEx
