// Three small modal dialogs of the resource library, each asking for one value: the name a block
// group is saved under (template 19004), the number of blank cells to add (template 10087) and
// the value a batch change writes into a column of the motion frame grid (template 19005).
//
//     CQORActionSaveBoxDlg dialog(parent);
//     if (dialog.exec() == QDialog::Accepted) save(dialog.name());
//
// Rules:
// - User-interface thread only; a dialog lives for one modal run.
// - The texts are the language texts of the moment the dialog is shown; a name without a text
//   keeps the template's built-in caption.
// - Cancel (button, Escape, close box) leaves the value as it was before the dialog was shown.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace qor::motion
{

// A dialog of one edit field built from a template of the resource library, with OK (1) and
// Cancel (2). Its relabelling runs once, as it first opens.
class CSingleValueDlg : public QDialog
{
    Q_OBJECT

public:
    // False when the template could not be read (the dialog then has no controls).
    bool isBuilt() const { return m_edit != nullptr; }
    QLineEdit* field() const { return m_edit; }

protected:
    CSingleValueDlg(unsigned templateId, int editId, QWidget* parent);
    // Relabels from language texts; the subclasses fill the edit from their value here too.
    virtual void OnInitDialog() {}
    // The caption of the control id from the language text of name, when it has one.
    void relabel(int controlId, const char* name);
    void relabelTitle(const char* name);
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    bool m_initialised = false;
};

class CQORActionSaveBoxDlg : public CSingleValueDlg
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 19004;
    static constexpr int IDC_EDIT_NAME = 10010;
    static constexpr int IDC_STATIC_BOLCK_NAME = 10198;

    explicit CQORActionSaveBoxDlg(QWidget* parent = nullptr);

    // The typed name after OK (an empty one too); empty before.
    QString name() const { return m_strName; }
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    QString m_strName;
};

class QORAddBlankBlockDlg : public CSingleValueDlg
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 10087;
    static constexpr int IDC_EDIT_COUNT = 10010;
    static constexpr int IDC_BLNAK_BLOCK_NUM = 10145;

    explicit QORAddBlankBlockDlg(QWidget* parent = nullptr);

    // The count shown when the dialog opens, and after OK the integer typed. Any integer passes;
    // other text is refused with the dialog framework's message while the dialog stays open.
    int count() const { return m_nCount; }
    void setCount(int count) { m_nCount = count; }
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    int m_nCount = 0;
};

class CQORBatchModifyDlg : public CSingleValueDlg
{
    Q_OBJECT

public:
    static constexpr unsigned IDD = 19005;
    static constexpr int IDC_EDIT_VALUE = 10216;
    static constexpr int IDC_STATIC_VALUE = 10215;

    explicit CQORBatchModifyDlg(QWidget* parent = nullptr);

    // The text exactly as typed, after OK; the caller checks it.
    QString GetValue() const { return m_strValue; }
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    QString m_strValue;
};

} // namespace qor::motion
