/*
 * Sorts action entries into ids to look up and names to pass through, and ends the current login.
 * The lookup blocks its caller, while the logout returns at once and touches g_userinfo only when
 * its answer arrives.
 */
#include "login/login_base.h"

#include "actionlib/web/web_worker.h"
#include "login/user_web_api.h"

namespace
{
// Compares with '0' to '9' because QChar::isDigit also accepts the digits of other scripts. An
// empty entry is no id and ends up among the names.
bool isId(const QString& entry)
{
    if (entry.isEmpty()) return false;
    for (QChar c : entry)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}
} // namespace

void CLoginBase::QueryActionNames(const std::list<QString>& ids, std::list<QString>& names)
{
    QStringList numeric;
    for (const QString& entry : ids) {
        if (isId(entry))
            numeric.append(entry);
        else
            names.push_back(entry);
    }
    // For the entries 12, wave and 7, names already holds wave and the request asks for "12,7".
    QueryActionNamesById(UserServiceUrl(kUserPathActionNames), numeric.join(QLatin1Char(',')),
                         LanguageText(m_nLanguage), names);
}

int CLoginBase::Logout()
{
    const QString url = UserServiceUrl(kUserPathLogout);
    // A copy, so the answer can be held against the account that was logged in when the logout was
    // sent.
    const USERINFO user = g_userinfo;
    qor::web::RunWebRequest<int>(
        &m_requestOwner, [url] { return LogoutUser(url); },
        [user](const int& result) {
            // No record may claim a login that ended, or keep its password; a login that came
            // while the logout was out is another one.
            if (result != 1 || g_userinfo.nUserId != user.nUserId || g_userinfo.sUserName != user.sUserName ||
                g_userinfo.sPassword != user.sPassword)
                return;
            g_userinfo.bLogin = 0;
            g_userinfo.sPassword.clear();
        });
    // Says only that the request was started, not that the service accepted it.
    return 1;
}
