// The for dialog (template 10011 of the resource library) that the for window runs: begin, step
// and end of the loop.
//
// Rules:
// - User-interface thread only; the dialog lives for one modal run.
// - The creator sets the three values before showing the dialog. The fields take digits only
//   from the keyboard; a field that loses the focus shows its text as forFieldText reads it (its
//   leading digits, 65534 for 65536 and more). OK takes the three fields as integers, or refuses
//   a field that holds none with the framework's message ("AFX_IDP_PARSE_INT") and stays open;
//   the values it takes follow the same rule as a field that was left. Cancel leaves the values
//   as they were given.
// - The title and the texts are the language texts of the moment the dialog is shown.
#pragma once

#include <QDialog>

class QLineEdit;

namespace qor::flow
{

class CQORForLogicDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 10011;
    static constexpr int IDC_EDIT_BEGIN = 10010;
    static constexpr int IDC_EDIT_STEP = 10017;
    static constexpr int IDC_EDIT_END = 10018;
    static constexpr int IDC_STATIC_BEGIN = 10188;
    static constexpr int IDC_STATIC_STEP = 10189;
    static constexpr int IDC_STATIC_END = 10190;

    explicit CQORForLogicDlg(QWidget* parent = nullptr);

    bool isBuilt() const { return m_fields[0] != nullptr; }

    int begin() const { return m_values[0]; }
    int step() const { return m_values[1]; }
    int end() const { return m_values[2]; }
    void setValues(int begin, int step, int end);

    void accept() override;

protected:
    virtual void OnInitDialog();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_fields[3] = {};
    int m_values[3] = {};
    bool m_initialised = false;
};

} // namespace qor::flow
