// The time-scale dialog (template 10049 of the resource library): the milliseconds of one grid
// cell of the timeline, 1 to 5000.
//
//     CTimeSettingDialog dialog(parent);
//     dialog.setValue(current);
//     if (dialog.exec() == QDialog::Accepted) use(dialog.value());
//
// Rules:
// - User-interface thread only; the dialog lives for one modal run.
// - The creator sets the value before showing the dialog, which shows it. OK ends the dialog
//   only when the field holds an integer from 1 to 5000; otherwise a message box explains and
//   the dialog stays open with the value unchanged. After Cancel the value is the one given.
// - The title and the texts are the language texts of the moment the dialog is shown.
#pragma once

#include <QDialog>

class QLineEdit;

namespace qor::motion
{

class CTimeSettingDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 10049;
    static constexpr int IDC_EDIT_TIME = 10010;
    static constexpr int IDC_STATIC_TIMESETTING = 10199;
    static constexpr int IDC_STATIC_EACH_GRID = 10200;
    static constexpr int kMinValue = 1;
    static constexpr int kMaxValue = 5000;

    explicit CTimeSettingDialog(QWidget* parent = nullptr);

    // Milliseconds per cell; 50 until set.
    int value() const { return m_nValue; }
    void setValue(int msPerCell) { m_nValue = msPerCell; }

    // False when the template could not be read (the dialog then has no controls).
    bool isBuilt() const { return m_edit != nullptr; }

    void accept() override;

protected:
    // Relabels the dialog in the current language and shows the value; once, as it first opens.
    virtual void OnInitDialog();
    void showEvent(QShowEvent* event) override;

private:
    int m_nValue = 50; // the editor's default scale until the creator sets one
    QLineEdit* m_edit = nullptr;
    bool m_initialised = false;
};

} // namespace qor::motion
