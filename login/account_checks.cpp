/*
 * Turns the outcome of the password rule and the answers of the user service into label texts, and
 * keeps the two password verdicts of a form. CheckPassword has to run before CheckRepeat, because
 * the repeat is compared with the password kept by the last CheckPassword call. A user name passes
 * ShowUserNameShape before the service is asked; the two functions for the service's answers share
 * RequestFailureText for results that say nothing about the name.
 */
#include "login/account_checks.h"

#include "actionlib/widgets/static_ex.h"
#include "login/account_widgets.h"
#include "login/login_rules.h"
#include "login/user_web_api.h"

void PasswordChecks::CheckPassword(CStaticEx* label, const QString& password)
{
    // Cleared first, so each way out except the passed rule leaves it false. The password is kept
    // even when it fails, and the repeat verdict stays as it was until CheckRepeat or Clear.
    m_passwordOk = false;
    m_password = password;
    if (m_emptyKey && password.isEmpty()) {
        label->SetText(LoginText(m_emptyKey));
        return;
    }
    switch (CheckPasswordRule(password)) {
    case kPasswordLengthError:
        label->SetText(LoginText("ID_TEXT_PWDLENERROR"));
        break;
    case kPasswordFormatError:
        label->SetText(LoginText("ID_TEXT_PWDFMTERROR"));
        break;
    default:
        label->SetText(LoginText("ID_TEXT_PWDCANUSE"));
        m_passwordOk = true;
        break;
    }
}

void PasswordChecks::CheckRepeat(CStaticEx* label, const QString& repeat)
{
    // Leaves the label and the earlier repeat verdict untouched.
    if (m_repeatNeedsPassword && !m_passwordOk) return;
    m_repeatOk = repeat == m_password;
    label->SetText(LoginText(m_repeatOk ? "ID_TEXT_PWD2OK" : "ID_TEXT_PWD2ERROR"));
}

bool ShowUserNameShape(CStaticEx* label, const QString& field, bool shapeOk, const UserNameTexts& texts)
{
    // Tested before shapeOk, so an empty field gets its own text even when it also fails the shape
    // rule.
    if (field.isEmpty()) {
        label->SetText(LoginText(texts.empty));
        return false;
    }
    if (!shapeOk) {
        label->SetText(LoginText(texts.badShape));
        return false;
    }
    return true;
}

namespace
{
// The texts of the answers that the check and the registration share.
const char* RequestFailureText(int result)
{
    switch (result) {
    case kUserUnreadable:
        return "ID_TEXT_REQUEST_CONNECT_FAIL";
    case kUserNoReply:
        return "ID_TEXT_REQUEST_NO_RESPONSES";
    default:
        return "ID_TEXT_UNKNOWNERROR";
    }
}
} // namespace

bool ShowUserNameCheck(CStaticEx* label, int result, const UserNameTexts& texts)
{
    const char* text = result == kUserCodeFree     ? texts.free
                       : result == kUserCodeExists ? texts.exists
                                                   : RequestFailureText(result);
    label->SetText(LoginText(text));
    return result == kUserCodeFree;
}

void ShowRegisterFailure(CStaticEx* label, int result, const UserNameTexts& texts)
{
    // 1003: the service's "already registered" to a registration.
    label->SetText(LoginText(result == 1003 ? texts.exists : RequestFailureText(result)));
}
