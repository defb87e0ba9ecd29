// The part of the login object that needs no dialog: the ILogin operations that talk to the
// user web service or read the current user. The login dialog derives from it and adds
// ShowLoginDlg, Release and GetDialogWnd.
//
// Rules:
// - User-interface thread only. QueryActionNames blocks it for its request; Logout sends its
//   request on a worker and takes the answer on this thread.
// - There is no robot presence window: ShowRobotList and SetRobotPresence do nothing.
#pragma once

#include "common/login.h"

#include <QObject>

class CLoginBase : public ILogin
{
public:
    void ShowRobotList() override {}
    void SetRobotPresence(int state, const char* jid) override {}
    // Sends the numeric entries (ASCII digits only) as one id list, also when it is empty, with
    // the language of m_nLanguage; every other entry is appended to names first, unchanged.
    void QueryActionNames(const std::list<QString>& ids, std::list<QString>& names) override;
    // Sends the logout and returns 1; once the service confirmed it, also clears the login flag
    // and the password of g_userinfo, unless another account took it over meanwhile.
    int Logout() override;
    QString GetUserName() override { return g_userinfo.sUserName; }
    QString GetUserPassword() override { return g_userinfo.sPassword; }

protected:
    CLoginBase() = default;
    ~CLoginBase() = default;

    // The "Language" setting as the dialog last read it (1 Chinese, 2 English); 0 before the
    // dialog has opened.
    int m_nLanguage = 0;

private:
    // Takes the logout's answer on the user-interface thread; goes with the login object.
    QObject m_requestOwner;
};
