// The client of the user web service: the eleven requests, their signature and the session a
// login leaves behind (internal to QORLogin; the dialogs and the login object call it).
//
// Rules:
// - Every request is a blocking POST of one JSON object (UTF-8, members in a fixed order) to
//   the full address the caller gives: g_sServer followed by one of the paths below. The dialogs
//   call them on worker threads (web_worker.h); they share one CHttpOper, and the session state
//   is read and changed under a lock of its own (the dialogs hold g_loginLock around account
//   operations). LoginByPhone and RegisterByPhone without a country code read m_ZoneCode,
//   which only the user-interface thread may do.
// - Each request carries "appType" 2, "serviceVersion", and a fresh "requestTime" and
//   "requestKey" (MakeRequestKey). The signing key is read from the settings at each request;
//   it enters the digest only and is never sent, logged or shown.
// - Results of the account operations (LoginByEmail, LoginByPhone, RegisterByEmail,
//   RegisterByPhone): 0 success; 1 no reply (no connection, a status other than 200, an empty
//   body); -1 a reply that is not a JSON object with members, or a refusal without a code;
//   otherwise the service's code from "info" (1001 unknown user or wrong password, 1002 wrong
//   password, 1003 account exists).
// - CheckUser: the code of "info" whatever "status" says (0 free, 1111 exists); -1 for no
//   reply or an unreadable one. The other requests: 1 when "status" is true, else 0.
// - No state changes on a failure: the token and the service user id stay.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>

// Paths after g_sServer.
inline constexpr char kUserPathLogin[] = "/qor/user/login";
inline constexpr char kUserPathRegister[] = "/qor/user/register";
inline constexpr char kUserPathLogout[] = "/qor/user/loginOut";
inline constexpr char kUserPathResetMail[] = "/qor/user/fopassword";
inline constexpr char kUserPathResetByPhone[] = "/qor/user/rpasswordPhone";
inline constexpr char kUserPathSmsCode[] = "/qor/system/getSmsCode";
inline constexpr char kUserPathVerifySms[] = "/qor/system/verifySms";
inline constexpr char kUserPathCheck[] = "/qor/user/check";
inline constexpr char kUserPathActionNames[] = "/qor/action/detailById";

// g_sServer followed by path.
QString UserServiceUrl(const char* path);

// Results.
inline constexpr int kUserNoReply = 1;     // account operations
inline constexpr int kUserUnreadable = -1; // account operations and CheckUser
inline constexpr int kUserCodeFree = 0;    // CheckUser: no such account
inline constexpr int kUserCodeExists = 1111;

// Types of CheckUser: the value is a user name, an e-mail address or a phone user name.
inline constexpr int kCheckUserName = 0;
inline constexpr int kCheckUserEmail = 1;
inline constexpr int kCheckUserPhone = 2;

// The session a login leaves: the reply's token (at most 511 characters) and user id. Empty
// and 0 at load; replaced by every successful login, cleared by a successful LogoutUser.
extern QString g_sToken;
extern int32_t g_nServiceUserId;

// requestTime: the local time as 14 digits (year, month, day, hour, minute, second);
// requestKey: the upper-case hexadecimal MD5 of requestTime followed by the signing key.
// Always true.
bool MakeRequestKey(QString* requestTime, QString* requestKey);
// Test-only: the clock MakeRequestKey reads; an empty function restores the local time.
void SetRequestClockForTesting(std::function<QDateTime()> clock);

// The "systemLanguage" text of a "Language" setting: 1 "CN", 2 "EN", otherwise empty.
QString LanguageText(int language);

// The HTTP status of the calling thread's last request of this client; 0 when no reply head came.
int LastUserHttpStatus();

// The logins also hand back g_nServiceUserId in userId on every path (after a failed login:
// the id of the previous one, 0 when there was none). LoginByPhone sends countryCode (or
// m_ZoneCode) as "countryCode"; userName is the phone user name (PhoneUserName).
int LoginByEmail(const QString& url, const QString& userName, const QString& password, int32_t* userId);
int LoginByPhone(const QString& url, const QString& userName, const QString& password, int32_t* userId);
int LoginByPhone(const QString& url, const QString& userName, const QString& password, int32_t* userId,
                 const QString& countryCode);
int RegisterByEmail(const QString& url, const QString& email, const QString& password);
int RegisterByPhone(const QString& url, const QString& userName, const QString& password);
int RegisterByPhone(const QString& url, const QString& userName, const QString& password,
                    const QString& countryCode);
// Sends g_nServiceUserId and g_sToken; on 1 clears them, unless another login replaced them
// while the logout was out.
int LogoutUser(const QString& url);
int SendResetMail(const QString& url, const QString& email);
int ResetPasswordByPhone(const QString& url, const QString& userName, const QString& password,
                         const QString& smsCode);
// "systemLanguage" from "Language" of Robot/Config.ini, read at each call: 1 "CN", 2 "EN",
// otherwise empty.
int GetSmsCode(const QString& url, const QString& phone);
int VerifySms(const QString& url, const QString& phone, const QString& smsCode);
// A type other than the three above sends an empty body.
int CheckUser(const QString& url, const QString& value, int type);
// ids: numeric ids joined with ","; language "CN", "EN" or empty. When "status" is true, the
// "actionName" of each element of "models" is appended to names in reply order, up to the
// first element without one. 1 when "status" was true, else 0.
int QueryActionNamesById(const QString& url, const QString& ids, const QString& language,
                         std::list<QString>& names);
