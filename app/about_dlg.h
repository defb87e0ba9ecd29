// The about box: dialog template 100 of the resource library, built under CAutolockRes, with the
// caption and texts of the chosen language.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 100;
    static constexpr int kVersionText = 1001;
    explicit CAboutDlg(QWidget* parent = nullptr);
    bool isBuilt() const { return m_built; }

private:
    bool m_built = false;
};
