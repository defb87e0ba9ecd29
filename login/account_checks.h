// The field checks of the account forms that show their verdict in a label: the password and
// its repeat (both registration pages, the password reset) and the user name with the service's
// answers about it (both registration pages). The rules themselves are in login_rules.h.
//
// Rules: user-interface thread only; every label given must be alive.
#pragma once

#include <QString>

class CStaticEx;

// The password and repeat verdicts of one form.
class PasswordChecks
{
public:
    // emptyKey: the text for an empty password, or null where the length rule judges an empty
    // one. repeatNeedsPassword: the repeat check does nothing until the password passed.
    PasswordChecks(const char* emptyKey, bool repeatNeedsPassword)
        : m_emptyKey(emptyKey), m_repeatNeedsPassword(repeatNeedsPassword)
    {
    }

    // Clears the password verdict, keeps password as the one the repeat must equal and shows
    // the rule's text in label ("ID_TEXT_PWDCANUSE" when it passed).
    void CheckPassword(CStaticEx* label, const QString& password);
    // Clears the repeat verdict and shows in label whether repeat equals the kept password
    // (case-sensitive).
    void CheckRepeat(CStaticEx* label, const QString& repeat);
    // The password was edited: both verdicts cleared.
    void Clear() { m_passwordOk = m_repeatOk = false; }

    bool PasswordOk() const { return m_passwordOk; }
    bool RepeatOk() const { return m_repeatOk; }
    const QString& Password() const { return m_password; }

private:
    const char* m_emptyKey;
    bool m_repeatNeedsPassword;
    QString m_password;
    bool m_passwordOk = false;
    bool m_repeatOk = false;
};

// The texts of a user-name field (the e-mail address, the phone number).
struct UserNameTexts {
    const char* empty;    // the field is empty
    const char* badShape; // it fails its shape rule
    const char* free;     // the service: no account has it
    const char* exists;   // the service: an account has it
};

// The empty check, then shapeOk, with their texts in label; true when the name may be asked for.
bool ShowUserNameShape(CStaticEx* label, const QString& field, bool shapeOk, const UserNameTexts& texts);
// The service's answer to a user-name check (CheckUser) in label; true when the name is free.
bool ShowUserNameCheck(CStaticEx* label, int result, const UserNameTexts& texts);
// A registration's answer other than success (0) in label.
void ShowRegisterFailure(CStaticEx* label, int result, const UserNameTexts& texts);
