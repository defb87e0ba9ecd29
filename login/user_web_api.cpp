/*
 * Sends the user web service's requests and reduces each reply to an int result. A request
 * function fills a JsonBody, usually lets commonMembers add the signed members, and hands the text
 * to post, which blocks until it can return a parsed UserReply. accountResult or confirmResult
 * maps that reply to a code, except in CheckUser, which reads "info" itself. A successful login
 * stores token and user id together; LogoutUser and QueryActionNamesById work on a copy of that
 * pair. The session lock is never held during a request, so a slow service does not block other
 * users of the session.
 */
#include "login/user_web_api.h"

#include "actionlib/web/http_oper.h"
#include "actionlib/web/json_body.h"
#include "actionlib/web/md5.h"
#include "actionlib/web/service_settings.h"
#include "common/login.h"
#include "login/user_reply.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "uibase/helpers.h"

#include "actionlib/web/web_worker.h"

#include <cstdlib>
#include <mutex>

QString g_sToken;
int32_t g_nServiceUserId = 0;

namespace
{

constexpr int kAppType = 2;
constexpr qsizetype kTokenMax = 511;

CHttpOper g_http; // every request of QORLogin; only the unload below sets its stop flag
// Empty unless a test sets it. MakeRequestKey reads it without a lock, so change it only while no
// request is running.
std::function<QDateTime()> g_clock;
// Guards g_sToken and g_nServiceUserId: requests run on worker threads.
std::mutex g_sessionLock;
// One value per thread, so parallel requests do not overwrite each other's status.
// LastUserHttpStatus must therefore be called on the thread that made the request.
thread_local int t_lastHttpStatus = 0;

// Declared after g_http, so it ends first: no request is under way once the client goes.
struct EndRequestsAtUnload {
    // Stop comes before the wait, so that the wait is for requests already told to end. Those
    // requests may still use g_clock, g_sessionLock and the session globals, which are defined
    // above this object and so outlive it.
    ~EndRequestsAtUnload()
    {
        g_http.Stop();
        qor::web::WaitForWebRequests();
    }
} g_endRequestsAtUnload;

struct Session {
    QString token;
    int32_t userId = 0;
};

// Copies both values under one lock, so the token and the id come from the same login. The mutex
// is not recursive: never call this while holding g_sessionLock.
Session currentSession()
{
    std::lock_guard lock(g_sessionLock);
    return {g_sToken, g_nServiceUserId};
}

QString serviceVersion()
{
    return g_exefileinfo.texts[7];
}

// "appType", "serviceVersion", "requestKey", "requestTime": the members every request ends
// with, in this order (two requests spell their own, see below).
JsonBody& commonMembers(JsonBody& body)
{
    QString time, key;
    MakeRequestKey(&time, &key);
    // The members go into the caller's own body, so a caller can chain str() onto the result or,
    // as ResetPasswordByPhone does, add more members behind them.
    return body.number("appType", kAppType)
        .text("serviceVersion", serviceVersion())
        .text("requestKey", key)
        .text("requestTime", time);
}

// A failed request is passed on as null and becomes NoReply. The parsed reply holds its own copy
// of the data, so the buffer can be freed before returning; reply starts as null because freeing
// null does nothing.
UserReply post(const QString& url, const std::string& body)
{
    char* reply = nullptr;
    uint32_t size = 0;
    const int ok =
        CHttpOper::HttpRequest(url, &reply, &g_http, body.c_str(), &size, nullptr, &t_lastHttpStatus);
    UserReply read = ReadUserReply(ok ? reply : nullptr, ok ? size : 0);
    std::free(reply);
    return read;
}

// For example, "status" false with "info" "1003" gives 1003, while "status" false with "info" "0"
// gives kUserUnreadable.
int accountResult(const UserReply& reply)
{
    if (reply.kind == UserReply::NoReply) return kUserNoReply;
    if (reply.kind == UserReply::Unreadable) return kUserUnreadable;
    if (reply.status) return 0;
    // A refusal never reads as the success code 0.
    return reply.hasInfo && reply.info != 0 ? reply.info : kUserUnreadable;
}

// No reply, an unreadable one and a refusal all give 0, so the result alone does not tell them
// apart.
int confirmResult(const UserReply& reply)
{
    return reply.kind == UserReply::Readable && reply.status ? 1 : 0;
}

// The first element of "models", or null.
const Json::Value* firstModel(const Json::Value& root)
{
    // Looking up a member of a const value yields null when it is missing and adds nothing. The
    // root must be an object, which a Readable reply guarantees.
    const Json::Value& models = root["models"];
    if (!models.isArray() || models.empty() || !models[0].isObject()) return nullptr;
    return &models[0];
}

int login(const QString& url, const JsonBody& body, int32_t* userId)
{
    const UserReply reply = post(url, body.str());
    int result = accountResult(reply);
    if (result == 0) {
        // A success without a session to keep counts as unreadable: nothing changes.
        const Json::Value* model = firstModel(reply.root);
        const Json::Value* token = model ? &(*model)["token"] : nullptr;
        const Json::Value* id = model ? &(*model)["userId"] : nullptr;
        // id is set whenever token is, since both depend on model. Both types are checked before
        // either global changes, so a half-valid reply cannot mix a new token with an old id.
        if (token && token->isString() && id->isInt()) {
            std::lock_guard lock(g_sessionLock);
            g_sToken = qor::fromUtf8(token->asString()).left(kTokenMax);
            g_nServiceUserId = id->asInt();
        } else {
            result = kUserUnreadable;
        }
    }
    // Outside the locked block on purpose: currentSession takes the same mutex again.
    if (userId) *userId = currentSession().userId;
    return result;
}

} // namespace

int LastUserHttpStatus()
{
    return t_lastHttpStatus;
}

QString UserServiceUrl(const char* path)
{
    return g_sServer + QLatin1String(path);
}

bool MakeRequestKey(QString* requestTime, QString* requestKey)
{
    // The clock is read once, so date and time cannot come from different sides of midnight. Each
    // field is padded with zeros: 7:05:09 ends the text as 070509.
    const QDateTime now = g_clock ? g_clock() : QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const QString time = QString::asprintf("%4d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(),
                                           t.minute(), t.second());
    // The service gets the time as text beside the key, so both must come from the same call; a
    // time from a second call might not match the digest. Either output pointer may be null.
    const QByteArray signedText = time.toLatin1() + UserSignKey();
    uint8_t digest[16];
    Md5Digest(signedText.constData(), size_t(signedText.size()), digest);
    if (requestTime) *requestTime = time;
    if (requestKey) *requestKey = Md5ToHex(digest).toUpper();
    return true;
}

void SetRequestClockForTesting(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

QString LanguageText(int language)
{
    return language == 1 ? QStringLiteral("CN") : language == 2 ? QStringLiteral("EN") : QString();
}

int LoginByEmail(const QString& url, const QString& userName, const QString& password, int32_t* userId)
{
    // This request alone sends its version as the number 22.
    QString time, key;
    MakeRequestKey(&time, &key);
    JsonBody body;
    body.text("userName", userName)
        .text("userPassword", password)
        .number("appType", kAppType)
        .number("serviceVersion", 22)
        .text("requestKey", key)
        .text("requestTime", time);
    return login(url, body, userId);
}

int LoginByPhone(const QString& url, const QString& userName, const QString& password, int32_t* userId)
{
    return LoginByPhone(url, userName, password, userId, m_ZoneCode);
}

int LoginByPhone(const QString& url, const QString& userName, const QString& password, int32_t* userId,
                 const QString& countryCode)
{
    JsonBody body;
    body.text("countryCode", countryCode).text("userName", userName).text("userPassword", password);
    return login(url, commonMembers(body), userId);
}

// Registering leaves the session alone: a success does not log the new account in.
int RegisterByEmail(const QString& url, const QString& email, const QString& password)
{
    JsonBody body;
    // "type" is 1 for an e-mail registration and 2 for a phone one.
    body.text("userName", email).number("type", 1).text("userPassword", password);
    return accountResult(post(url, commonMembers(body).str()));
}

int RegisterByPhone(const QString& url, const QString& userName, const QString& password)
{
    return RegisterByPhone(url, userName, password, m_ZoneCode);
}

int RegisterByPhone(const QString& url, const QString& userName, const QString& password,
                    const QString& countryCode)
{
    JsonBody body;
    body.text("countryCode", countryCode)
        .text("userName", userName)
        .number("type", 2)
        .text("userPassword", password);
    return accountResult(post(url, commonMembers(body).str()));
}

int LogoutUser(const QString& url)
{
    // One copy serves both the request and the comparison after it. With nobody logged in, the
    // request still goes out, with id 0 and an empty token.
    const Session session = currentSession();
    JsonBody body;
    body.number("userId", session.userId).text("token", session.token);
    const int result = confirmResult(post(url, commonMembers(body).str()));
    if (result == 1) {
        // A login that came while the logout was out keeps its own session.
        std::lock_guard lock(g_sessionLock);
        if (g_sToken == session.token && g_nServiceUserId == session.userId) {
            g_sToken.clear();
            g_nServiceUserId = 0;
        }
    }
    return result;
}

int SendResetMail(const QString& url, const QString& email)
{
    JsonBody body;
    body.text("userEmail", email);
    return confirmResult(post(url, commonMembers(body).str()));
}

int ResetPasswordByPhone(const QString& url, const QString& userName, const QString& password,
                         const QString& smsCode)
{
    JsonBody body;
    body.text("userPhone", userName).number("type", 2).text("userPassword", password);
    // "code" has to follow the common members here, so it is added after them and the body is sent
    // from the variable.
    commonMembers(body).text("code", smsCode);
    return confirmResult(post(url, body.str()));
}

int GetSmsCode(const QString& url, const QString& phone)
{
    // The fallback -1 is neither 1 nor 2, so LanguageText turns it into an empty text; the member
    // is still sent.
    const int language =
        ReadIniInt(QStringLiteral("Config"), QStringLiteral("Language"), -1, qor::configIniPath());
    QString time, key;
    MakeRequestKey(&time, &key);
    JsonBody body;
    // Here "code" carries the phone number, whereas in VerifySms it carries the SMS code. The
    // members are spelled out because "systemLanguage" stands between "serviceVersion" and
    // "requestKey".
    body.text("code", phone)
        .number("appType", kAppType)
        .text("serviceVersion", serviceVersion())
        .text("systemLanguage", LanguageText(language))
        .text("requestKey", key)
        .text("requestTime", time);
    return confirmResult(post(url, body.str()));
}

int VerifySms(const QString& url, const QString& phone, const QString& smsCode)
{
    JsonBody body;
    body.text("phoneNumber", phone).text("code", smsCode);
    return confirmResult(post(url, commonMembers(body).str()));
}

int CheckUser(const QString& url, const QString& value, int type)
{
    static const char* const kMembers[] = {"userName", "userEmail", "userPhone"};
    std::string sent;
    // type is the index into kMembers, so this range check also protects the array access; the
    // order of the names must match the kCheckUser constants.
    if (type >= kCheckUserName && type <= kCheckUserPhone) {
        JsonBody body;
        body.text(kMembers[type], value);
        sent = commonMembers(body).str();
    }
    const UserReply reply = post(url, sent);
    // Without the hasInfo test, a reply lacking "info" would return the default 0, which means
    // kUserCodeFree. "status" is ignored: false with "info" "1111" still gives 1111.
    if (reply.kind != UserReply::Readable || !reply.hasInfo) return kUserUnreadable;
    return reply.info;
}

int QueryActionNamesById(const QString& url, const QString& ids, const QString& language,
                         std::list<QString>& names)
{
    QString time, key;
    MakeRequestKey(&time, &key);
    const Session session = currentSession();
    JsonBody body;
    // The id goes out as text here, while LogoutUser sends it as a number. The version is a fixed
    // text and follows the key and time, so commonMembers does not fit.
    body.text("token", session.token)
        .text("userId", QString::number(session.userId))
        .text("actionOriginalIds", ids)
        .number("appType", kAppType)
        .text("requestKey", key)
        .text("requestTime", time)
        .text("serviceVersion", QStringLiteral("V1.0"))
        .text("systemLanguage", language);
    const UserReply reply = post(url, body.str());
    if (confirmResult(reply) != 1) return 0;
    const Json::Value& models = reply.root["models"];
    // A confirmed reply without a "models" array still gives 1, so 1 does not promise that names
    // has grown. Names already in the list are kept.
    if (!models.isArray()) return 1;
    for (Json::ArrayIndex i = 0; i < models.size(); ++i) {
        const Json::Value& model = models[i];
        // Stopping instead of skipping keeps positions aligned: the nth name added belongs to the
        // nth element. If the second of three elements has no name, only the first is added and
        // the result is still 1.
        if (!model.isObject() || !model["actionName"].isString()) break;
        names.push_back(qor::fromUtf8(model["actionName"].asString()));
    }
    return 1;
}
