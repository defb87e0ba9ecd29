// Records and registered messages of the online library (deliverable QORActionLib) that cross
// deliverables: the library item, the local action file, the message names and the four
// exported message numbers.
#pragma once

#include "common/qor_export.h"
#include "common/qor_types.h"

#include <QString>

#include <cstdint>

// One library item. Copyable: a copy keeps the GUID of its source. The constructor, defined by
// QORActionLib, gives every new record a new GUID text ("{XXXXXXXX-XXXX-...}", upper case);
// every other field starts empty or 0.
struct QOR_CONTRACT_EXPORT ActItemData {
    ActItemData();

    QString sGuid;        // local identity; list attribute "GUID"
    uint32_t nItemId = 0; // the service's id; "ITEMID"
    QString sImageUrl;    // "IMAGEURL"
    QString sVideoUrl;    // "VIDEOURL"
    QString sName;        // "ACTNAME"
    QString sDesc;        // "ACTDESC"
    QString sPublishTime; // "%Y-%m-%d %H:%M:%S"; "PUBLISHTIME"
    int64_t nSize = 0;    // bytes, 0 for items from the web API; "ACTSIZE"
    QString sDownloadUrl; // "DOWNLOADURL"
    int32_t nType = 0;    // 1 basic, 2 music, 3 story, or an app type; "ACTTYPE"
    int32_t nTimeLen = 0; // play time in seconds; "ACTTIMELEN"
};

// One local action file. The constructor, defined by QORActionLib, gives it a new GUID text.
struct QOR_CONTRACT_EXPORT ACTFILEDATA {
    ACTFILEDATA();

    QString sName;    // file name shown
    QString sPath;    // full path
    QString sModTime; // modification time text
    int32_t nSize = 0;
    QString sGuid;
};

// Registered message names of the library (the registered text equals the name). Observer ids
// of the library manager are registered numbers too.
namespace qor::msgname
{
inline constexpr char NOTIFY_MSG_ACTLIB_QUERYLIST_SEND[] = "NOTIFY_MSG_ACTLIB_QUERYLIST_SEND";
inline constexpr char NOTIFY_MSG_APPLIB_QUERYLIST_SEND[] = "NOTIFY_MSG_APPLIB_QUERYLIST_SEND";
inline constexpr char NOTIFY_MSG_ACTLIB_QUERYLIST_RECV[] = "NOTIFY_MSG_ACTLIB_QUERYLIST_RECV";
inline constexpr char NOTIFY_MSG_APPLIB_QUERYLIST_RECV[] = "NOTIFY_MSG_APPLIB_QUERYLIST_RECV";
inline constexpr char NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS[] = "NOTIFY_MSG_ACTLIB_DOWNLOAD_PROGRESS";
inline constexpr char NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT[] = "NOTIFY_MSG_ACTLIB_DOWNLOAD_RESULT";
inline constexpr char NOTIFY_MSG_ACTLIB_DOWNLOAD_READY[] = "NOTIFY_MSG_ACTLIB_DOWNLOAD_READY";
inline constexpr char NOTIFY_MSG_ACTLIB_SYNCACTION_PROCESS[] = "NOTIFY_MSG_ACTLIB_SYNCACTION_PROCESS";
inline constexpr char WM_MSG_SELECT_FILE_CLICKED[] = "WM_MSG_SELECT_FILE_CLICKED";
inline constexpr char WM_MSG_COLORBTN_CLICK[] = "WM_MSG_COLORBTN_CLICK";
inline constexpr char WM_MSG_IMGBUTTON_CLICK[] = "WM_MSG_IMGBUTTON_CLICK";
inline constexpr char WM_MSG_ALLCHECK_CLICKED[] = "WM_MSG_ALLCHECK_CLICKED";
inline constexpr char WM_MSG_DELETE_ITEM[] = "WM_MSG_DELETE_ITEM";
inline constexpr char WM_MSG_ACTLIB_ACTINFO_DOWNLOADED_SYNCACTION_CLICKED[] =
    "WM_MSG_ACTLIB_ACTINFO_DOWNLOADED_SYNCACTION_CLICKED";
inline constexpr char WM_MSG_DOWNLOAD_APK_CLICKED[] = "WM_MSG_DOWNLOAD_APK_CLICKED";
inline constexpr char WM_MSG_APPLIB_ACTUNIT_CLICKED[] = "WM_MSG_APPLIB_ACTUNIT_CLICKED";
inline constexpr char WM_MSG_APPLIB_DOWNLOAD_CLICKED[] = "WM_MSG_APPLIB_DOWNLOAD_CLICKED";
inline constexpr char WM_MSG_APPLIB_OPENACT_CLICKED[] = "WM_MSG_APPLIB_OPENACT_CLICKED";
inline constexpr char WM_MSG_APPLIB_CHECK_CLICKED[] = "WM_MSG_APPLIB_CHECK_CLICKED";
inline constexpr char WM_MSG_IMAGEBROWSER_MOVE[] = "WM_MSG_IMAGEBROWSER_MOVE";
inline constexpr char WM_MSG_GETPICTASKPARAM[] = "WM_MSG_GETPICTASKPARAM";
inline constexpr char WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED[] = "WM_MSG_ACTLIB_ACTINFO_RETURN_CLICKED";
inline constexpr char WM_MSG_UNINSTALL_APP_CLICKED[] = "WM_MSG_UNINSTALL_APP_CLICKED";
inline constexpr char WM_MSG_APPLIST_RELOAD[] = "WM_MSG_APPLIST_RELOAD";
inline constexpr char WM_MSG_APP_INSTALL_RESULT[] = "WM_MSG_APP_INSTALL_RESULT";
inline constexpr char WM_MSG_ACTLIB_ACTUNIT_CLICKED[] = "WM_MSG_ACTLIB_ACTUNIT_CLICKED";
inline constexpr char WM_MSG_ACTLIB_DOWNLOAD_CLICKED[] = "WM_MSG_ACTLIB_DOWNLOAD_CLICKED";
inline constexpr char WM_MSG_ACTLIB_OPENACT_CLICKED[] = "WM_MSG_ACTLIB_OPENACT_CLICKED";
inline constexpr char WM_MSG_ACTLIB_CHECK_CLICKED[] = "WM_MSG_ACTLIB_CHECK_CLICKED";
inline constexpr char WM_MSG_LINKMORE[] = "WM_MSG_LINKMORE";
inline constexpr char WM_MSG_ADDACTFILE_CLICKED[] = "WM_MSG_ADDACTFILE_CLICKED";
inline constexpr char WM_MSG_PAGELEFT[] = "WM_MSG_PAGELEFT";
inline constexpr char WM_MSG_PAGERIGHT[] = "WM_MSG_PAGERIGHT";
inline constexpr char WM_MSG_PAGING[] = "WM_MSG_PAGING";
inline constexpr char WM_MSG_ACTION_SYNCACTION_CANCEL[] = "WM_MSG_ACTION_SYNCACTION_CANCEL";
inline constexpr char WM_MSG_ACTION_DOWNLOAD_PREPARE[] = "WM_MSG_ACTION_DOWNLOAD_PREPARE";
inline constexpr char WM_MSG_ACTION_DOWNLOAD_ING[] = "WM_MSG_ACTION_DOWNLOAD_ING";
inline constexpr char WM_MSG_ACTION_DOWNLOAD_END[] = "WM_MSG_ACTION_DOWNLOAD_END";
inline constexpr char WM_MSG_LOAD_FILE_LIST[] = "WM_MSG_LOAD_FILE_LIST";
inline constexpr char WM_MSG_UNINSTALL_APK_CLICKED[] = "WM_MSG_UNINSTALL_APK_CLICKED";
inline constexpr char WM_MSG_UPDATE_APK_LIST[] = "WM_MSG_UPDATE_APK_LIST";
inline constexpr char WM_MSG_INSTALL_APK_RESULT[] = "WM_MSG_INSTALL_APK_RESULT";
} // namespace qor::msgname

// The four numbers QORActionLib exports, registered when it loads.
// lParam of the first two: a heap QString* (download address / app name) that the final
// receiver deletes on every path.
extern QOR_CONTRACT_EXPORT const UINT WM_MSG_DOWNLOAD_APK_CLICKED;
extern QOR_CONTRACT_EXPORT const UINT WM_MSG_UNINSTALL_APP_CLICKED;
extern QOR_CONTRACT_EXPORT const UINT WM_MSG_APPLIST_RELOAD;
extern QOR_CONTRACT_EXPORT const UINT WM_MSG_APP_INSTALL_RESULT;
