#include "login/login_base.h"

#include "login/user_web_api.h"

namespace
{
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
    QueryActionNamesById(UserServiceUrl(kUserPathActionNames), numeric.join(QLatin1Char(',')),
                         LanguageText(m_nLanguage), names);
}

int CLoginBase::Logout()
{
    const int result = LogoutUser(UserServiceUrl(kUserPathLogout));
    if (result == 1) {
        // No record may claim a login that ended, or keep its password.
        g_userinfo.bLogin = 0;
        g_userinfo.sPassword.clear();
    }
    return result;
}
