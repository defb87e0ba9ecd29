// The if and for windows: a "Setting" button that runs their dialog.
#include "flowchart/flowcontrol/boxdialogs/for_logic_dlg.h"
#include "flowchart/flowcontrol/boxdialogs/if_logic_dlg.h"
#include "flowchart/flowcontrol/boxdialogs/logic_blocks.h"

#include <QAbstractButton>

#include <functional>
#include <memory>

namespace qor::flow
{

namespace
{

// Connects the window's button to act, with the window as the connection's lifetime.
void onButton(BlockWindow* window, std::function<void()> act)
{
    if (auto* button = qobject_cast<QAbstractButton*>(window->control()))
        QObject::connect(button, &QAbstractButton::clicked, window, std::move(act));
}

} // namespace

bool CQORIfLogicDlgContainer::Create(QWidget* parent, IQORLogicBlockNotify* notify)
{
    if (!createWindow(parent, notify, IDD, IDC_BTN_SETTING)) return false;
    onButton(m_window, [this] { OnSetting(); });
    m_window->show();
    return true;
}

void CQORIfLogicDlgContainer::OnSetting()
{
    const QPointer<BlockWindow> window = m_window;
    const QPointer<CQORIfLogicDlg> dialog = new CQORIfLogicDlg(window);
    dialog->setValue(m_settings.value());
    dialog->setOperatorIndex(m_settings.operatorIndex());
    const int result = dialog->exec();
    // The node (and this block with it) may have gone while the dialog was up.
    if (!window || !dialog) return;
    const std::unique_ptr<CQORIfLogicDlg> ended(dialog.data());
    if (result != QDialog::Accepted) return;
    // The dialog ends with OK only on a value its operator takes.
    m_settings.apply(ended->operatorIndex(), ended->value());
}

bool CQORForLogicDlgContainer::Create(QWidget* parent, IQORLogicBlockNotify* notify)
{
    if (!createWindow(parent, notify, IDD, IDC_BTN_SETTING)) return false;
    onButton(m_window, [this] { OnSetting(); });
    m_window->show();
    return true;
}

void CQORForLogicDlgContainer::OnSetting()
{
    const QPointer<BlockWindow> window = m_window;
    const QPointer<CQORForLogicDlg> dialog = new CQORForLogicDlg(window);
    dialog->setValues(m_settings.begin(), m_settings.step(), m_settings.end());
    const int result = dialog->exec();
    if (!window || !dialog) return;
    const std::unique_ptr<CQORForLogicDlg> ended(dialog.data());
    if (result != QDialog::Accepted) return;
    m_settings.apply(ended->begin(), ended->step(), ended->end());
}

IQORLogicBlock* newLogicBlock(uint32_t kind)
{
    switch (kind) {
    case records::If:
        return new CQORIfLogicDlgContainer;
    case records::For:
        return new CQORForLogicDlgContainer;
    case records::Switch:
        return new CQORSwitchLogicDlg;
    default:
        return nullptr;
    }
}

} // namespace qor::flow
