// CQORUserRegister: the registration dialog. Two tabs in its caption band choose the page below
// them: phone registration (the one shown when it opens) or e-mail registration. A page that
// registered an account reports it; the dialog then tells the user and ends with IDOK.
//
// Rules:
// - User-interface thread only. Each modal run makes both pages anew; switching tabs hides the
//   other page without clearing it, so both keep their fields and flags until the run ends.
// - Enter does not end the dialog: it posts "WM_MSG_ON_OK" to the current page, which registers.
// - "WM_MSG_USER_REGISTER_RESULT" with wParam not 0 shows ID_TEXT_REGSUCCESS in a message box,
//   then ends the dialog with IDOK; wParam 0 changes nothing. Closing it otherwise ends it with
//   IDCANCEL.
#pragma once

#include "actionlib/widgets/my_color_dialog.h"

#include <list>
#include <map>

class CColorButton;

class CQORUserRegister : public CMyColorDialog
{
    Q_OBJECT

public:
    enum : UINT {
        IDC_BTN_EMAILREG = 1005,
        IDC_BTN_PHONEREG = 1006,
    };
    static constexpr int kPageMail = 0;
    static constexpr int kPagePhone = 1;
    static constexpr int kCaptionHeight = 65;
    static constexpr int kDialogWidth = 460;
    static constexpr int kDialogHeight = 550;

    CQORUserRegister();
    ~CQORUserRegister() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

    int GetCurrentPage() const { return m_nCurrentPage; }
    // The page's window (null while the dialog is not up).
    QWidget* Page(int key) const;
    void ShowPage(int key);
    void LayoutControls();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LRESULT OnColorButtonClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnRegisterResult(WPARAM wParam, LPARAM lParam);

    std::map<int, std::list<QWidget*>> m_pages;
    int m_nCurrentPage = kPagePhone;
    CColorButton* m_pMailTab = nullptr;
    CColorButton* m_pPhoneTab = nullptr;
};
