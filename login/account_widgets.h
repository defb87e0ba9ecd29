// What the account dialogs (login, recovery, registration) build their windows from: the
// language texts, the buttons' three looks, the edit fields, labels and the logo, the login lock
// held for a scope, and the 60-second countdown of the code and mail requests.
//
// Rules: user-interface thread only (the countdown itself is plain arithmetic).
#pragma once

#include "common/qor_types.h"

#include <QRect>
#include <QString>

class CColorButton;
class QFocusEvent;
class CIMGViewCtrl;
class CStaticEx;
class QLineEdit;
class QWidget;

// The text of a language key in the current language.
QString LoginText(const char* name);

// White with blue text for normal and hover, blue with white text when pressed; a border of 1.
void ApplyAccountButtonStyles(CColorButton* button);
// A push button with a language key's text and the styles above.
CColorButton* MakeAccountButton(QWidget* parent, const char* textKey, UINT id);
// A bordered field in the 24-pixel font; digitsOnly takes ASCII digits only.
QLineEdit* MakeAccountEdit(QWidget* parent, UINT id, bool digitsOnly = false);
// A label in the 16-pixel font with a language key's text (null: empty).
CStaticEx* MakeAccountLabel(QWidget* parent, const char* textKey, UINT id);
// The logo of the caption band: "Robot/images/Orvel2logo.png" on the caption's blue.
CIMGViewCtrl* MakeAccountLogo(QWidget* parent, UINT id);

// Whether a focus loss means the user left the field inside its window (Tab, a click, the
// program): not when the whole window lost the focus to another window or a popup.
bool LeavesField(const QFocusEvent* event);

// Holds g_loginLock for its scope.
class LoginLockHold
{
public:
    LoginLockHold();
    ~LoginLockHold();
    LoginLockHold(const LoginLockHold&) = delete;
    LoginLockHold& operator=(const LoginLockHold&) = delete;
};

// The countdown after a code or mail was sent: 60000 ms, one tick a second on window timer 1.
// Start sets the full time; each Tick takes a second off, and the tick after the one that
// reached 0 ends it (Tick returns true and the full time is back), so a run lasts 61 ticks.
class AccountCountdown
{
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr int kFullTimeMs = 60000;
    static constexpr UINT kTickMs = 1000;

    void Start()
    {
        m_remaining = kFullTimeMs;
        m_running = true;
    }
    // True when this tick ended the countdown.
    bool Tick();
    bool IsRunning() const { return m_running; }
    int RemainingMs() const { return m_remaining; }
    int RemainingSeconds() const { return m_remaining / 1000; }

private:
    int m_remaining = 0;
    bool m_running = false;
};
