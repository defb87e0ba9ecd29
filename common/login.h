// The user account client (deliverable QORLogin): the login object and the process-wide
// account state that the other deliverables read.
//
// Rules:
// - The slot orders are fixed: they cross library boundaries. The login object is ended with
//   Release().
// - Everything runs on the user-interface thread; the web requests of the login object run on
//   workers and come back to it.
// - The globals below are defined and exported by QORLogin; their field order and types are
//   fixed across deliverables.
#pragma once

#include "common/qor_export.h"
#include "common/qor_types.h"

#include <QString>

#include <cstdint>
#include <list>

class QWidget;

// The current user.
struct USERINFO {
    int32_t nUserId = 0; // service user id of the last successful login; 0 at start
    QString sUserName;   // the e-mail address, or the country code followed by the phone number
    QString sPassword;   // as typed; cleared by a successful logout
    int32_t bLogin = 0;  // 1 after a successful login; 0 at start, after a registration, a
                         // password reset or a successful logout
};

// Eight version texts, in the order a file's version strings are read; the eighth is the file
// version.
struct FILEVERINFO {
    QString texts[8];
};

// Written by QORLogin on a login, a registration, a password reset and a logout; read by
// QORActionLib.
extern QOR_CONTRACT_EXPORT USERINFO g_userinfo;
// Base address of the user web service, no trailing "/". Written by the main program when its
// main frame is created, before any login.
extern QOR_CONTRACT_EXPORT QString g_sServer;
// Telephone country code (digits, no "+") of the current phone login, registration or reset.
extern QOR_CONTRACT_EXPORT QString m_ZoneCode;
// Nothing fills it: its eighth text goes out empty as "serviceVersion".
extern QOR_CONTRACT_EXPORT FILEVERINFO g_exefileinfo;

// Registered message names (the registered text equals the name).
namespace qor::msgname
{
inline constexpr char WM_MSG_CONNECT_ROBOT_CLICKED[] = "WM_MSG_CONNECT_ROBOT_CLICKED";
inline constexpr char WM_MSG_USER_REGISTER_RESULT[] = "WM_MSG_USER_REGISTER_RESULT";
inline constexpr char WM_MSG_ON_OK[] = "WM_MSG_ON_OK";
} // namespace qor::msgname

// The number of "WM_MSG_CONNECT_ROBOT_CLICKED" (wParam a robot id), registered when QORLogin
// loads; the main frame handles it, nothing in this system sends it.
extern QOR_CONTRACT_EXPORT const UINT WM_MSG_CONNECT_ROBOT_CLICKED;

// XMPP presence of a robot as handed to SetRobotPresence.
constexpr int kRobotPresenceFree = 0;
constexpr int kRobotPresenceBusy = 3;
constexpr int kRobotPresenceOffline = 5;

// Implemented by the main frame and handed to ShowLoginDlg.
class ILoginEvent
{
public:
    // After every successful login: (user name as sent to the service, text of
    // "ID_TEXT_ACTDOWNLOAD", TRUE); the main program itself calls it on logout.
    virtual void OnLoginChanged(QString menuCaption, QString itemCaption, BOOL loggedIn) = 0;
    virtual void OnConnectSession(QString text, int value) = 0; // nothing calls it
    virtual void OnAccountInfo(QString text, int value) = 0;    // nothing calls it

protected:
    ~ILoginEvent() = default;
};

class ILogin
{
public:
    // Stores events (not owned) and runs the login dialog modally; true when it ended with OK
    // (a login, or a registration or reset started from it). parent is not used.
    virtual bool ShowLoginDlg(QWidget* parent, ILoginEvent* events) = 0;
    virtual void Release() = 0;
    virtual QWidget* GetDialogWnd() = 0; // a window only while the dialog runs
    virtual void ShowRobotList() = 0;
    // state one of kRobotPresence*; jid valid during the call.
    virtual void SetRobotPresence(int state, const char* jid) = 0;
    // Numeric ids are looked up at the service; other entries are appended to names as they
    // are, then the service's names in reply order.
    virtual void QueryActionNames(const std::list<QString>& ids, std::list<QString>& names) = 0;
    // Sends the logout to the service off the user-interface thread and returns 1 at once. When
    // the service confirms it, the session ends and g_userinfo keeps the user name and id but no
    // longer its login flag or password (unless another login came meanwhile); a refusal
    // changes nothing.
    virtual int Logout() = 0;
    virtual QString GetUserName() = 0;
    virtual QString GetUserPassword() = 0;

protected:
    ~ILogin() = default;
};

// Makes the login object, whose dialog parent is parent (the main program passes null); false
// when allocation fails, *out unchanged. The caller ends it with Release().
extern "C" QOR_CONTRACT_EXPORT bool CreateLoginUI(ILogin** out, QWidget* parent);
