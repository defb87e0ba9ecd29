#include "login/recovery/recovery_dialog.h"

#include "actionlib/widgets/img_view_ctrl.h"
#include "login/account_widgets.h"

#include <QFocusEvent>
#include <QLineEdit>

CRecoveryDialog::CRecoveryDialog(UINT logoId) : CMyColorDialog(nullptr), m_logoId(logoId) {}

CRecoveryDialog::~CRecoveryDialog() = default;

BOOL CRecoveryDialog::OnInitDialog()
{
    CMyColorDialog::OnInitDialog();
    SetCaptionHeight(kCaptionHeight);
    setGeometry(0, 0, kDialogWidth, kDialogHeight);
    LayoutCaptionButtons();
    m_pLogo = MakeAccountLogo(this, m_logoId);
    m_pLogo->setGeometry(rect().left() + GetBorderWidth() + 170, rect().top() + GetBorderWidth() + 2, 118,
                         118);
    CreateControls();
    m_bWatching = true;
    CenterWindow();
    return TRUE;
}

void CRecoveryDialog::OnDestroy()
{
    // Fields that go lose their focus: no check runs for them any more.
    m_bWatching = false;
    m_request.Abandon();
    DestroyControls();
    delete m_pLogo;
    m_pLogo = nullptr;
    CMyColorDialog::OnDestroy();
}

void CRecoveryDialog::WatchFocus(QLineEdit* field)
{
    field->installEventFilter(this);
}

QRect CRecoveryDialog::Place(int dx, int dy, int width, int height) const
{
    return QRect(rect().left() + GetBorderWidth() + dx, GetCaptionHeight() + dy, width, height);
}

bool CRecoveryDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The checks run when the user leaves a field, whatever it holds; not when the window as a
    // whole loses the focus (another window, a popup, the dialog closing).
    if (event->type() == QEvent::FocusOut && m_bWatching && LeavesField(static_cast<QFocusEvent*>(event)))
        if (auto* field = qobject_cast<QLineEdit*>(watched)) OnFieldFocusOut(field);
    return CMyColorDialog::eventFilter(watched, event);
}
