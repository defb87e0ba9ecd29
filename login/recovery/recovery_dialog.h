// The frame the three password-recovery dialogs share: a borderless dialog 460 x 400 with a
// caption band of 120 pixels that holds the logo, centred on its screen, and the focus-loss hook
// of its fields.
//
// Rules:
// - User-interface thread only. Each modal run builds the controls anew (CreateControls) and
//   destroys them when it ends (DestroyControls); a request still out then is answered to
//   nobody (account_request.h).
// - Place(dx, dy, w, h) is (x0 + dx, T + dy, w x h): x0 the client's left edge plus the border,
//   T the caption height.
#pragma once

#include "actionlib/widgets/my_color_dialog.h"
#include "login/account_request.h"

class CIMGViewCtrl;
class QLineEdit;

class CRecoveryDialog : public CMyColorDialog
{
    Q_OBJECT

public:
    static constexpr int kCaptionHeight = 120;
    static constexpr int kDialogWidth = 460;
    static constexpr int kDialogHeight = 400;

    BOOL OnInitDialog() override;
    void OnDestroy() override;

protected:
    explicit CRecoveryDialog(UINT logoId);
    ~CRecoveryDialog() override;

    virtual void CreateControls() = 0;
    virtual void DestroyControls() = 0;
    // A watched field lost the focus.
    virtual void OnFieldFocusOut(QLineEdit* field) {}
    // Reports the field's focus losses to OnFieldFocusOut.
    void WatchFocus(QLineEdit* field);
    QRect Place(int dx, int dy, int width, int height) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The dialog's requests to the user service.
    AccountRequest m_request{this};

private:
    UINT m_logoId;
    CIMGViewCtrl* m_pLogo = nullptr;
    bool m_bWatching = false;
};
