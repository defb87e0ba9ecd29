// The name dialog (template 10025 of the resource library) that the chart view runs to save a box
// to a command box and to rename boxes.
//
//     CQORCommandBoxDlg dialog(NamePurpose::SaveToCommandBox, parent);
//     if (dialog.exec() == QDialog::Accepted) save(dialog.name());
//
// Rules:
// - User-interface thread only; the dialog lives for one modal run.
// - The name takes at most 20 characters. For a command box it takes neither "/" nor "\" (typed
//   or pasted, they are dropped), and OK with an empty name is refused with a message
//   ("IDS_STRING_NAMEINPUTEMPTY") while the dialog stays open. A rename takes any name, also an
//   empty one.
// - The title and the texts are the language texts of the moment the dialog is shown.
#pragma once

#include "flowchart/flowcontrol/boxsettings/box_names.h"

#include <QDialog>

class QLineEdit;

namespace qor::flow
{

class CQORCommandBoxDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 10025;
    static constexpr int IDC_EDIT_NAME = 10010;
    static constexpr int IDC_STATIC_NAME = 10178;

    explicit CQORCommandBoxDlg(NamePurpose purpose, QWidget* parent = nullptr);

    bool isBuilt() const { return m_edit != nullptr; }
    NamePurpose purpose() const { return m_purpose; }
    // The name OK took; empty before.
    QString name() const { return m_sName; }

    void accept() override;

protected:
    virtual void OnInitDialog();
    void showEvent(QShowEvent* event) override;

private:
    NamePurpose m_purpose;
    QLineEdit* m_edit = nullptr;
    QString m_sName;
    bool m_initialised = false;
};

} // namespace qor::flow
