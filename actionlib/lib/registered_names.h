// The registered window messages of QORActionLib: one module global per name of qor::msgname
// (common/actionlib.h), named like its message and registered when the library loads, so that
// every module of the process gets the same number for a name. The four that other deliverables
// use are exported (common/actionlib.h); the widget set's three are in its own globals
// (actionlib/widgets/widget_globals.h).
#pragma once

#include "common/actionlib.h"
#include "common/qor_types.h"

#include <span>

extern const UINT NOTIFY_MSG_ACTLIB_QUERYLIST_SEND;
extern const UINT NOTIFY_MSG_APPLIB_QUERYLIST_SEND;
extern const UINT NOTIFY_MSG_ACTLIB_QUERYLIST_RECV;
extern const UINT NOTIFY_MSG_APPLIB_QUERYLIST_RECV;
extern const UINT NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS;
extern const UINT NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT;
extern const UINT NOTIFY_MSG_ACTLIB_DOWNLOAD_READY;
extern const UINT NOTIFY_MSG_ACTLIB_SYNCACTION_PROCESS;
extern const UINT WM_MSG_SELECT_FILE_CLICKED;
extern const UINT WM_MSG_ALLCHECK_CLICKED;
extern const UINT WM_MSG_DELETE_ITEM;
extern const UINT WM_MSG_ACTLIB_ACTINFO_DOWNLOADED_SYNCACTION_CLICKED;
extern const UINT WM_MSG_APPLIB_ACTUNIT_CLICKED;
extern const UINT WM_MSG_APPLIB_DOWNLOAD_CLICKED;
extern const UINT WM_MSG_APPLIB_OPENACT_CLICKED;
extern const UINT WM_MSG_APPLIB_CHECK_CLICKED;
extern const UINT WM_MSG_IMAGEBROWSER_MOVE;
extern const UINT WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED;
extern const UINT WM_MSG_ACTLIB_ACTUNIT_CLICKED;
extern const UINT WM_MSG_ACTLIB_DOWNLOAD_CLICKED;
extern const UINT WM_MSG_ACTLIB_OPENACT_CLICKED;
extern const UINT WM_MSG_ACTLIB_CHECK_CLICKED;
extern const UINT WM_MSG_LINKMORE;
extern const UINT WM_MSG_ADDACTFILE_CLICKED;
extern const UINT WM_MSG_PAGELEFT;
extern const UINT WM_MSG_PAGERIGHT;
extern const UINT WM_MSG_PAGING;
extern const UINT WM_MSG_ACTION_SYNCACTION_CANCEL;
extern const UINT WM_MSG_ACTION_DOWNLOAD_PREPARE;
extern const UINT WM_MSG_ACTION_DOWNLOAD_ING;
extern const UINT WM_MSG_ACTION_DOWNLOAD_END;
extern const UINT WM_MSG_LOAD_FILE_LIST;
extern const UINT WM_MSG_UNINSTALL_APK_CLICKED;
extern const UINT WM_MSG_UPDATE_APK_LIST;
extern const UINT WM_MSG_INSTALL_APK_RESULT;

// Every registered name of the library with its global, in the order of the library's table.
struct RegisteredName {
    const char* name;
    const UINT* id;
};
std::span<const RegisteredName> LibraryRegisteredNames();
