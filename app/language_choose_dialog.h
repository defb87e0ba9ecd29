// The language dialog (template 137): shows the stored language and writes the chosen one to
// "Language" of section "Config"; it takes effect at the next start. Build it while the
// caller holds CAutolockRes.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;

class CLanguageChooseDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 137;
    static constexpr int kStatic = 1010, kList = 1011, kOk = 1, kCancel = 2;

    CLanguageChooseDialog(const QString& configPath, QWidget* parent = nullptr);
    bool isBuilt() const { return m_list != nullptr; }

    void accept() override;

private:
    QString m_configPath;
    QComboBox* m_list = nullptr;
};
