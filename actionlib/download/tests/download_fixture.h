// Shared pieces of the download tab's tests: the detail view's fixture (program folder, action
// folder, stand-in library window, recording video), downloaded records and installed-app lists
// written as the library manager and the robot link write them.
#pragma once

#include "actionlib/download/installed_apk_panel.h"
#include "actionlib/lib/act_list.h"
#include "detail_fixture.h"
#include "robotlink/xmpp/installed_apps.h"

#include <QDir>
#include <QFile>

namespace downloadtest
{

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DownloadTest : public detailtest::DetailTest
{
protected:
    static ActItemData record(int n)
    {
        ActItemData i;
        i.nItemId = uint32_t(100 + n);
        i.sGuid = QStringLiteral("{0000000%1-AAAA-BBBB-CCCC-DDDDDDDDDDDD}").arg(n);
        i.sName = QStringLiteral("Action %1").arg(n);
        i.sDesc = QStringLiteral("A dance in %1 steps").arg(n + 4);
        i.nSize = 1024 * (n + 1);
        i.nType = 1;
        return i;
    }
    // n records in "downloadedinfo.xml", each with its unpacked folder.
    void writeDownloaded(int n)
    {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(AddDownloadedItem(record(i)));
            QDir().mkpath(actPath() + record(i).sName);
            QFile f(actPath() + record(i).sName + QStringLiteral("/act.qor"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("qor");
        }
    }
    QString downloadedFile() const { return CurrentActPaths().downloadedInfoPath; }
    // The robot link's list with these app names.
    static void writeApps(const QStringList& names)
    {
        std::vector<xmppapps::InstalledApp> apps;
        for (const QString& n : names)
            apps.push_back({n, xmppapps::kReportedAppSize});
        ASSERT_TRUE(xmppapps::writeInstalledAppList(InstalledApkListPath(), apps));
    }
};

} // namespace downloadtest
