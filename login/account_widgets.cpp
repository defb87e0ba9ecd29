/*
 * Builds the controls of the account dialogs with shared texts, fonts and colours, and holds the
 * code behind the login lock's scope and the countdown. The Make functions create each control
 * with an empty rectangle, so the dialog has to place it afterwards. Texts are looked up once at
 * creation, so a control keeps its text until someone sets another.
 */
#include "login/account_widgets.h"

#include "actionlib/widgets/color_button.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/static_ex.h"
#include "actionlib/widgets/widget_globals.h"
#include "login/login_dialog.h"
#include "login/login_module.h"
#include "uibase/language.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

QString LoginText(const char* name)
{
    return language_loadstringa(name);
}

void ApplyAccountButtonStyles(CColorButton* button)
{
    // Indexed by button state: 0 normal, 1 hover, 2 pressed. The loop sets what the three share,
    // and the lines after it set the colours that differ.
    ColorButtonStyle styles[3];
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    const COLORREF blueText = RGB(0x18, 0x80, 0xC4);
    const COLORREF blue = RGB(0x18, 0x60, 0xC4);
    for (ColorButtonStyle& s : styles) {
        s.nBorderWidth = 1;
        s.clrBorder = blue;
        s.font = QFont();
    }
    styles[0].clrBk = styles[1].clrBk = white;
    styles[0].clrText = styles[1].clrText = blueText;
    styles[2].clrBk = blue;
    styles[2].clrText = white;
    button->SetStateStyles(styles);
}

CColorButton* MakeAccountButton(QWidget* parent, const char* textKey, UINT id)
{
    auto* button = new CColorButton(parent);
    button->Create(LoginText(textKey), QRect(), parent, id);
    ApplyAccountButtonStyles(button);
    return button;
}

QLineEdit* MakeAccountEdit(QWidget* parent, UINT id, bool digitsOnly)
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(true);
    edit->setFont(LoginEditFont());
    // The star in the pattern lets the field be emptied again. The edit is the validator's parent
    // and deletes it.
    if (digitsOnly)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    CreateChildWindow(edit, parent, QRect(), id);
    return edit;
}

CStaticEx* MakeAccountLabel(QWidget* parent, const char* textKey, UINT id)
{
    auto* label = new CStaticEx(parent);
    label->Create(textKey ? LoginText(textKey) : QString(), QRect(), parent, id);
    label->setFont(LoginLabelFont());
    return label;
}

CIMGViewCtrl* MakeAccountLogo(QWidget* parent, UINT id)
{
    auto* logo = new CIMGViewCtrl(parent);
    CreateChildWindow(logo, parent, QRect(), id);
    logo->SetBackColor(0xFF1880C4);
    logo->LoadImage(g_sImagesDir + QStringLiteral("Orvel2logo.png"));
    return logo;
}

bool LeavesField(const QFocusEvent* event)
{
    // Other reasons count as leaving, including Qt::OtherFocusReason from a setFocus call in the
    // program.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

LoginLockHold::LoginLockHold()
{
    g_loginLock.Lock();
}

// Runs however the scope ends, so RunHoldingLoginLock gives the lock back even when its work
// throws.
LoginLockHold::~LoginLockHold()
{
    g_loginLock.Unlock();
}

bool AccountCountdown::Tick()
{
    // Tested before the subtraction, so the tick that takes 1000 down to 0 still returns false and
    // RemainingSeconds reads 0 until the next one ends the run.
    if (m_remaining < 1) {
        m_remaining = kFullTimeMs;
        m_running = false;
        return true;
    }
    m_remaining -= 1000;
    return false;
}
