/*
 * Fills the language dialog from its template, preselects the stored language and writes the
 * choice back when OK is pressed. The constructor stops early if the template or the list is
 * missing, and m_list then stays null for isBuilt() and accept() to test.
 */
#include "app/language_choose_dialog.h"

#include "uibase/helpers.h"
#include "uibase/language.h"
#include "uibase/message_box.h"
#include "uibase/resources.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

CLanguageChooseDialog::CLanguageChooseDialog(const QString& configPath, QWidget* parent)
    : QDialog(parent), m_configPath(configPath)
{
    if (!qor::buildFromTemplate(this, kTemplateId)) return;
    m_list = qobject_cast<QComboBox*>(qor::GetDlgItem(this, kList));
    if (!m_list) return;
    setWindowTitle(language_loadstringa("IDS_SURE_LANGUAGE"));
    if (auto* label = qobject_cast<QLabel*>(qor::GetDlgItem(this, kStatic)))
        label->setText(language_loadstringa("ID_TEXT_LANGUAGE"));
    if (auto* ok = qobject_cast<QPushButton*>(qor::GetDlgItem(this, kOk))) {
        ok->setText(language_loadstringa("IDOK"));
        // accept() is virtual, so this connection runs the override below, which stores the choice
        // before closing.
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    if (auto* cancel = qobject_cast<QPushButton*>(qor::GetDlgItem(this, kCancel))) {
        cancel->setText(language_loadstringa("IDCANCEL"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    const int current = ReadIniInt(QStringLiteral("Config"), QStringLiteral("Language"), -1, m_configPath);
    // The item data, not the index, is the value stored in the file: index 0 stands for 1.
    m_list->insertItem(0, language_loadstringa("IDS_SURE_CHS"), 1);
    m_list->insertItem(1, language_loadstringa("IDS_SURE_ENG"), 2);
    m_list->setCurrentIndex(m_list->findData(current)); // -1: nothing selected
    setFixedSize(size());
}

void CLanguageChooseDialog::accept()
{
    if (!m_list) return QDialog::reject();
    const int index = m_list->currentIndex();
    // With nothing selected -1 is written, which decideLanguage() treats as no stored language.
    const int language = index < 0 ? -1 : m_list->itemData(index).toInt();
    WriteIniInt(QStringLiteral("Config"), QStringLiteral("Language"), language, m_configPath);
    qor::MessageBox(this, language_loadstringa("IDS_SURE_RESTARTAPPLY"),
                    language_loadstringa("AFX_IDS_APP_TITLE"), MB_OK | MB_ICONINFORMATION);
    QDialog::accept();
}
