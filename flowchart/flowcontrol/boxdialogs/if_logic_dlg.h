// The if dialog (template 11009 of the resource library) that the if window runs: an operator from
// the list "=", "≠", "<=", ">=", "<", ">" (an editable box: other typed text is no operator) and the
// compared value.
//
// Rules:
// - User-interface thread only; the dialog lives for one modal run.
// - The creator sets the value and the operator index before showing it. OK takes the value's
//   text and the index of the operator box's text in the list (-1 when it matches none), unless
//   ifValueAccepted refuses the value for that operator: then the refusal is shown and the
//   dialog stays open as the user left it, the value field focused. Cancel leaves both as they
//   were given.
// - The title and the texts are the language texts of the moment the dialog is shown.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace qor::flow
{

class CQORIfLogicDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 11009;
    static constexpr int IDC_COMBO_OPERATOR = 10019;
    static constexpr int IDC_EDIT_VALUE = 10020;
    static constexpr int IDC_STATIC_CONDITION = 10191;
    static constexpr int IDC_STATIC_VALUE = 10192;

    explicit CQORIfLogicDlg(QWidget* parent = nullptr);

    bool isBuilt() const { return m_edit != nullptr; }

    QString value() const { return m_sValue; }
    void setValue(const QString& value) { m_sValue = value; }
    // A position in the operator list; -1 (or any index outside it) shows no operator.
    int operatorIndex() const { return m_nOperator; }
    void setOperatorIndex(int index) { m_nOperator = index; }

    void accept() override;

protected:
    virtual void OnInitDialog();
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_operator = nullptr;
    QLineEdit* m_edit = nullptr;
    QString m_sValue;
    int m_nOperator = 0;
    bool m_initialised = false;
};

} // namespace qor::flow
