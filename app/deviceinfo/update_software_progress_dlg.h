// The small modal window shown while a firmware request is out: a busy bar (template 10090) with
// the text "IDS_STRING_STARTUPDATE". It has no ending of its own: its owner ends it with reject().
//
// Rules: user-interface thread only; the template is read from the language resource library.
#pragma once

#include "common/qor_types.h"

#include <QDialog>

class QLabel;
class QProgressBar;

class CUpdateSoftwareProgressDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr UINT kTemplateId = 10090;
    static constexpr int IDC_PROGRESS = 10093;

    explicit CUpdateSoftwareProgressDlg(QWidget* parent = nullptr);

    QProgressBar* progressBar() const { return m_bar; }
    // The text over the bar.
    QString busyText() const;

protected:
    // Each showing starts the marquee and takes the text anew.
    void showEvent(QShowEvent* event) override;

private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_text = nullptr;
};
