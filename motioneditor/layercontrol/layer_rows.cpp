#include "motioneditor/layercontrol/layer_rows.h"

#include "common/motion_editor.h"
#include "motioneditor/layercontrol/child_panel.h"
#include "motioneditor/layercontrol/layer_control_manager.h"
#include "motioneditor/timedialogs/time_setting_dialog.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

namespace qor::motion
{

namespace
{

constexpr QRect kRowRect(0, 0, 100, 22);

// The row's window from its template as a child of parent, or null.
ChildPanel* makeRowWindow(QWidget* parent, UINT templateId)
{
    auto* window = new ChildPanel(parent);
    if (!window->buildFrom(templateId)) {
        delete window;
        return nullptr;
    }
    window->setGeometry(kRowRect);
    window->show();
    return window;
}

// Keeps a row's name whole in its label or, when the label is too narrow for it (a large desktop
// font), ends it in an ellipsis with the whole name as tooltip, rather than cut off mid-letter
// against the delete button. The label's font may change after the row is made.
class ElidedName final : public QObject
{
public:
    ElidedName(QLabel* label, const QString& name) : QObject(label), m_label(label), m_name(name)
    {
        label->installEventFilter(this);
        show();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && (event->type() == QEvent::FontChange || event->type() == QEvent::Resize))
            show();
        return false;
    }

private:
    void show()
    {
        const QString shown =
            m_label->fontMetrics().elidedText(m_name, Qt::ElideRight, m_label->contentsRect().width());
        if (shown != m_label->text()) m_label->setText(shown);
        m_label->setToolTip(shown == m_name ? QString() : m_name);
    }

    QLabel* m_label;
    QString m_name;
};

// The window may be inside one of its own button's clicks: it goes once that click is over.
void endRowWindow(QWidget* window, std::initializer_list<QToolButton*> buttons)
{
    for (QToolButton* button : buttons)
        if (button) QObject::disconnect(button, nullptr, nullptr, nullptr);
    if (!window) return;
    window->hide();
    window->deleteLater();
}

} // namespace

CUIDataLayerControl::CUIDataLayerControl(const DataRowKind& kind) : m_kind(kind) {}

CUIDataLayerControl::~CUIDataLayerControl() = default;

bool CUIDataLayerControl::Create(QWidget* parent)
{
    m_pManager = qobject_cast<CUILayerControlManager*>(parent);
    m_window = makeRowWindow(parent, m_kind.templateId);
    if (!m_window) return false;
    OnInitDialog();
    return true;
}

void CUIDataLayerControl::OnInitDialog()
{
    m_pDelete = flatButton(m_window, m_kind.deleteId);
    m_pPlay = flatButton(m_window, m_kind.playId);
    if (m_pDelete) {
        setButtonIcon(m_pDelete, kDeleteIcon);
        m_pDelete->setToolTip(language_loadstringa("ID_TEXT_DELETE_LAYER_TIP"));
        m_pDelete->setEnabled(Deletable()); // the motion layer stays: its button shows it
        QObject::connect(m_pDelete, &QToolButton::clicked, m_window, [this] { OnDeleteClicked(); });
    }
    if (m_pPlay) {
        setButtonIcon(m_pPlay, kPlayIcon);
        // The tooltip stays while the button shows stop.
        m_pPlay->setToolTip(language_loadstringa("ID_MENU_PLAY"));
        QObject::connect(m_pPlay, &QToolButton::clicked, m_window, [this] { OnPlayClicked(); });
    }
    if (auto* label = qobject_cast<QLabel*>(qor::GetDlgItem(m_window, m_kind.labelId)))
        new ElidedName(label, language_loadstringa(m_kind.labelKey));
}

void CUIDataLayerControl::Release()
{
    endRowWindow(m_window, {m_pDelete, m_pPlay});
    delete this;
}

QWidget* CUIDataLayerControl::GetCWnd()
{
    return m_window;
}

bool CUIDataLayerControl::Deletable() const
{
    return m_kind.type != LAYER_MOTION;
}

void CUIDataLayerControl::ResetPlayState()
{
    setButtonIcon(m_pPlay, kPlayIcon);
    m_bPlaying = FALSE;
    if (Deletable() && m_pDelete) m_pDelete->setEnabled(true);
}

void CUIDataLayerControl::OnDeleteClicked()
{
    if (!Deletable() || !m_pManager) return;
    m_pManager->DeleteLayer(m_kind.type); // releases this row
}

void CUIDataLayerControl::OnPlayClicked()
{
    // A playing layer cannot be deleted; the button comes back with ResetPlayState.
    if (Deletable() && m_pDelete) m_pDelete->setEnabled(false);
    if (!m_pManager) return;
    if (ILayerControl* column = m_pManager->Column()) column->ActivateLayer(m_kind.type);
    if (m_bPlaying) {
        setButtonIcon(m_pPlay, kPlayIcon);
        m_bPlaying = FALSE;
        m_pManager->StopPlay();
    } else {
        setButtonIcon(m_pPlay, kStopIcon);
        m_bPlaying = TRUE;
        m_pManager->StartPlay(m_kind.type);
    }
}

CUIMotionLayerControl::CUIMotionLayerControl()
    : CUIDataLayerControl({LAYER_MOTION, IDD, 18030, "ID_TEXT_MOTION_LAYER", 18018, 18019})
{
}

CUIEyesLayerControl::CUIEyesLayerControl()
    : CUIDataLayerControl({LAYER_EYES_LED, IDD, 18031, "ID_TEXT_EYE_LAYER", 18022, 18023})
{
}

CUIEarsLayerControl::CUIEarsLayerControl()
    : CUIDataLayerControl({LAYER_EARS_LED, IDD, 18032, "ID_TEXT_EARS_LAYER", 18010, 18011})
{
}

CUIMusicLayerControl::CUIMusicLayerControl()
    : CUIDataLayerControl({LAYER_MUSIC, IDD, 18033, "ID_TEXT_MUSIC_LAYER", 18020, 18021})
{
}

CUITimeLayerControl::~CUITimeLayerControl() = default;

bool CUITimeLayerControl::Create(QWidget* parent)
{
    m_pManager = qobject_cast<CUILayerControlManager*>(parent);
    m_window = makeRowWindow(parent, IDD);
    if (!m_window) return false;
    m_pScale = flatButton(m_window, IDC_BUTTON_SCALE);
    if (m_pScale) {
        setButtonIcon(m_pScale, kScaleIcon);
        m_pScale->setToolTip(language_loadstringa("ID_TEXT_SET_SCALE_TIP"));
        QObject::connect(m_pScale, &QToolButton::clicked, m_window, [this] { OnScaleClicked(); });
    }
    return true;
}

void CUITimeLayerControl::Release()
{
    endRowWindow(m_window, {m_pScale});
    delete this;
}

QWidget* CUITimeLayerControl::GetCWnd()
{
    return m_window;
}

void CUITimeLayerControl::ResetPlayState()
{
    if (m_window) m_window->setEnabled(true);
}

void CUITimeLayerControl::OnScaleClicked()
{
    ILayerControl* column = m_pManager ? m_pManager->Column() : nullptr;
    // The dialog belongs to the editor's window, so that nothing done to the rows while it is
    // open can take it away.
    CTimeSettingDialog dialog(m_window->window());
    if (column) dialog.setValue(column->GetTimeScale());
    QPointer<ChildPanel> window = m_window;
    if (dialog.exec() != QDialog::Accepted || !window) return;
    if (column) column->SetTimeScale(dialog.value());
}

CUILayerControlImpl* MakeLayerRow(int layerType)
{
    switch (layerType) {
    case LAYER_TIME_RULER:
        return new CUITimeLayerControl;
    case LAYER_MOTION:
        return new CUIMotionLayerControl;
    case LAYER_EYES_LED:
        return new CUIEyesLayerControl;
    case LAYER_EARS_LED:
        return new CUIEarsLayerControl;
    case LAYER_MUSIC:
        return new CUIMusicLayerControl;
    default:
        return nullptr;
    }
}

} // namespace qor::motion
