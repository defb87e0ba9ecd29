// The tools row of the event editor (template 10007 of the resource library): "add event" (10005)
// runs the handler list dialog, the selector (10011) lists the enabled handlers by name with their
// type as item data, and 10012 shows or hides the selected handler's threshold window. Button
// 10016 stays hidden and does nothing. Enter and Escape do nothing here.
//
// Rules: user-interface thread only; a child of the editor's main dialog, whose manager outlives it.
#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;

namespace qor::events
{

class CEventManager;

class CEventEditorToolsDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 10007;
    static constexpr int IDC_BTN_ADDEVENT = 10005;
    static constexpr int IDC_COMBO_HANDLERS = 10011;
    static constexpr int IDC_BTN_SHOWHIDE = 10012;
    static constexpr int IDC_BTN_DELETE = 10016;

    CEventEditorToolsDialog(CEventManager* manager, QWidget* parent);

    bool isBuilt() const { return m_selector != nullptr; }
    QComboBox* selector() const { return m_selector; }
    QPushButton* showHideButton() const { return m_showHide; }
    QPushButton* addEventButton() const { return m_addEvent; }

    // Lists the enabled handlers again and selects the first one (none when the list is empty).
    void refill();
    // The user chose item index of the selector.
    void OnSelectionChange(int index);
    void OnShowHide();
    // Runs the handler list dialog; OK refills.
    void OnAddEvent();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CEventManager* m_manager;
    QComboBox* m_selector = nullptr;
    QPushButton* m_addEvent = nullptr;
    QPushButton* m_showHide = nullptr;
};

} // namespace qor::events
