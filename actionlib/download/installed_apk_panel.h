// The list of apps installed on the robot, the second sub-tab of the download tab: one row per
// entry of "actlib/InstalledApk.xml" under the program folder, each with an uninstall button.
//
// Rules:
// - User-interface thread only. The list is read when the panel is created and on
//   WM_MSG_UPDATE_APK_LIST; the file is not watched otherwise.
// - The file is the robot link's: this panel only reads it. An uninstall click posts
//   WM_MSG_UNINSTALL_APK_CLICKED (0, heap QString with the app name) three owner steps up (the
//   row's owner, its owner, its owner; the parent where no owner is set) and changes nothing
//   else: the robot link drops the entry once the robot reports the app gone, and a request
//   that never reaches a robot leaves the list as it is. A post that finds no window frees the
//   string.
// - Rows lie from (2, 2) down, 50 high, 52 apart, as wide as the panel less 2 on each side.
#pragma once

#include "actionlib/home/manager_observer.h"
#include "actionlib/widgets/color_panel.h"
#include "actionlib/widgets/scroll_panel.h"

#include <QFont>
#include <QString>

#include <vector>

class CColorButton;
class CIMGViewCtrl;
class CStaticEx;

struct InstalledApkEntry {
    QString name;
    int size = 0;
};

// "actlib/InstalledApk.xml" under the program folder.
QString InstalledApkListPath();
// The entries of the file at path in file order; none for a missing or unreadable file or one
// whose root is not "APPLIST". A missing "APPSIZE" reads as 0.
std::vector<InstalledApkEntry> ReadInstalledApkList(const QString& path);

class CInstalledApkUnit : public CColorPanel
{
public:
    static constexpr UINT kUninstallId = 1001;
    static constexpr UINT kPictureId = 1002;
    static constexpr UINT kNameId = 1005;

    CInstalledApkUnit();
    ~CInstalledApkUnit() override;

    void SetAppName(const QString& name);
    QString GetAppName() const { return m_sName; }
    void SetAppSize(int size) { m_nSize = size; }
    int GetAppSize() const { return m_nSize; }
    void ResizeCtrls();
    // The row's colour and its picture's.
    void SetBackColor(COLORREF color) override;

    CColorButton* GetUninstallButton() const { return m_pUninstall; }
    CStaticEx* GetNameLabel() const { return m_pName; }
    CIMGViewCtrl* GetPicture() const { return m_pPicture; }

protected:
    int OnCreate() override;
    void LayoutChildren() override { ResizeCtrls(); }

private:
    void uninstall();

    CIMGViewCtrl* m_pPicture = nullptr;
    CStaticEx* m_pName = nullptr;
    QFont m_font;
    QString m_sName;
    int m_nSize = 0;
    CColorButton* m_pUninstall = nullptr;
    bool m_bCreated = false;
};

class CDlgInstalledApkPanel : public CRowListPanel, public CManagerObserver
{
public:
    static constexpr UINT kFirstRowId = 1000;

    CDlgInstalledApkPanel();
    ~CDlgInstalledApkPanel() override;

    // Reads the file again and makes one row per entry.
    void LoadList();
    std::vector<CInstalledApkUnit*> GetRows() const;

protected:
    int OnCreateList() override;
    size_t RowCount() const override { return m_rows.size(); }
    QWidget* RowAt(size_t index) const override;
    // The manager's notifications mean nothing to this list.
    bool Takes(UINT) const override { return false; }

private:
    struct Row {
        CInstalledApkUnit* unit;
        QString name;
        int size;
    };
    void clearRows();

    std::vector<Row> m_rows;
};

// The window a request of widget goes to n owner steps up (its owner, else its parent, at each
// step); null when a step finds neither.
QObject* OwnerStepsUp(QWidget* widget, int steps);
