// The create-command-box dialog (template 10001 of the resource library) that the chart view runs:
// a name, a description and the type of the new box.
//
//     CAddBlockBaseDialog dialog(parent);
//     if (dialog.exec() == QDialog::Accepted) add(dialog.name(), dialog.description(), dialog.blockType());
//
// Rules:
// - User-interface thread only; the dialog lives for one modal run.
// - The name takes at most 20 characters, the description 50. OK ends the dialog only with a
//   name; an empty one is refused with a message ("IDS_STRING_NAMEINPUTEMPTY") and the dialog
//   stays open. The type list starts on item 1, a motion box.
// - The title and the texts are the language texts of the moment the dialog is shown.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace qor::flow
{

class CAddBlockBaseDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 10001;
    static constexpr int IDC_EDIT_NAME = 10000;
    static constexpr int IDC_EDIT_DESCRIPTION = 10001;
    static constexpr int IDC_COMBO_TYPE = 10002;
    static constexpr int IDC_BTN_ADDBLOCKBASE_OK = 10003;
    static constexpr int IDC_BTN_ADDBLOCKBASE_CANCEL = 10004;
    static constexpr int IDC_STATIC_EXPLANATION = 10201;
    static constexpr int IDC_STATIC_NAME = 10202;
    static constexpr int IDC_STATIC_DESCRIPTION = 10203;
    static constexpr int IDC_STATIC_TYPE = 10204;
    static constexpr int IDC_STATIC_BLOCKBASE_TYPE = 10205;

    explicit CAddBlockBaseDialog(QWidget* parent = nullptr);

    // False when the template could not be read (the dialog then has no controls).
    bool isBuilt() const { return m_name != nullptr; }

    // What OK took; empty and -1 before.
    QString name() const { return m_sName; }
    QString description() const { return m_sDescription; }
    int typeIndex() const { return m_nTypeIndex; }
    // The box type of the chosen item (FlowChart or Motion), -1 before OK.
    int blockType() const;

    void accept() override;

protected:
    // Relabels the dialog in the current language and fills the type list; once, as it opens.
    virtual void OnInitDialog();
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QComboBox* m_type = nullptr;
    QString m_sName;
    QString m_sDescription;
    int m_nTypeIndex = -1;
    bool m_initialised = false;
};

} // namespace qor::flow
