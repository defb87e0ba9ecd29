// Shared pieces of the tiles' and home panels' tests: a program folder with an action folder of
// the test's own, the web double on 8080/8081 of a loopback address of the test's own, a window
// standing in for the library window, the current user, and the steppable clock.
#pragma once

#include "actionlib/home/dlg_lib_panel.h"
#include "actionlib/home/dlg_unit.h"
#include "actionlib/home/library_window.h"
#include "actionlib/lib/act_update_mangr.h"
#include "actionlib/lib/library_web_api.h"
#include "actionlib/lib/registered_names.h"
#include "actionlib/widgets/gif_progress_ctrl.h"
#include "actionlib/widgets/img_view_ctrl.h"
#include "actionlib/widgets/my_button.h"
#include "common/login.h"
#include "common/testing/loopback.h"
#include "common/testing/manual_clock.h"
#include "common/testing/program_folder.h"
#include "common/testing/recording_message_target.h"
#include "platform/ini.h"
#include "platform/message.h"
#include "tools/websim/websim_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace hometest
{

// Delivers what was posted to windows of this thread so far.
inline void deliverPosts()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline bool shown(const QWidget* w)
{
    return w && !w->isHidden();
}

// The visible right-hand control of a tile: "download", "progress", "open", or "" / "many".
inline std::string rightHand(const CDlgUnitBase* tile)
{
    std::string out;
    int n = 0;
    if (shown(static_cast<const QWidget*>(tile->GetDownloadButton()))) out = "download", ++n;
    if (shown(static_cast<const QWidget*>(tile->GetProgress()))) out = "progress", ++n;
    if (shown(static_cast<const QWidget*>(tile->GetOpenButton()))) out = "open", ++n;
    return n > 1 ? "many" : out;
}

class HomeTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        QDir().mkpath(actPath());
        SetActPath(actPath());
        SetLibraryWindow(library.hwnd());
        g_userinfo = USERINFO();
        g_userinfo.nUserId = 42;
        g_userinfo.bLogin = 1;
        host.resize(1000, 700);
    }
    void TearDown() override
    {
        SetLibraryWindow(nullptr);
        g_userinfo = USERINFO();
    }

    // The double, listening on 8080/8081 of the test's own address, which Config.ini names.
    void startSim()
    {
        const QString ini = folder.path(QStringLiteral("Robot/Config.ini"));
        ASSERT_TRUE(qor::WritePrivateProfileString(QStringLiteral("ActionLibrary"), QStringLiteral("Host"),
                                                   address, ini));
        qor::testing::WebSimOptions options;
        options.host = address;
        options.libraryPort = kLibraryActionPort;
        options.appPort = kLibraryAppPort;
        options.configIni = ini;
        options.extraArgs += {QStringLiteral("--max-skew"), QStringLiteral("0")};
        sim = std::make_unique<qor::testing::WebSimProcess>(options);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        catalogue = sim->catalogue();
    }

    QString actPath() const { return folder.scratchPath(QStringLiteral("acts/")); }

    // The catalogue's action or app with this id as the service lists it.
    Json::Value entry(int id, const char* group = "actions") const
    {
        for (const Json::Value& a : catalogue[group])
            if (a["id"].asInt() == id) return a;
        ADD_FAILURE() << "no item " << id;
        return {};
    }
    static Json::Value actionModel(const Json::Value& a)
    {
        Json::Value m;
        m["actionId"] = a["id"];
        m["actionName"] = a["name"];
        m["actionDesciber"] = a["desc"];
        m["actionImagePath"] = a["image_url"];
        m["actionVideoPath"] = a["video_url"];
        m["actionPath"] = a["package_url"];
        m["actionType"] = a["type"];
        m["actionTime"] = a["time"];
        m["actionDate"] = a["date"];
        m["actionSize"] = "1.0K";
        m["actionPraiseTime"] = 3;
        m["actionComments"] = 1;
        return m;
    }
    // The next reply of path lists exactly these actions (one page of them).
    void replyWithActions(const char* path, std::initializer_list<int> ids, int totalPages = 1)
    {
        std::vector<Json::Value> models;
        for (int id : ids)
            models.push_back(actionModel(entry(id)));
        replyWithModels(path, models, totalPages);
    }
    // The same with the action models given.
    void replyWithModels(const char* path, const std::vector<Json::Value>& models, int totalPages = 1)
    {
        Json::Value body;
        body["status"] = true;
        body["info"] = "0000";
        body["totalPage"] = totalPages;
        body["models"] = Json::Value(Json::arrayValue);
        for (const Json::Value& m : models)
            body["models"].append(m);
        Json::Value more;
        more["body"] = body;
        ASSERT_GE(sim->addFault(QLatin1String(path), QStringLiteral("json"), more), 0);
    }
    // The recorded requests of a path, in order.
    std::vector<Json::Value> requestsTo(const std::string& path) const
    {
        std::vector<Json::Value> out;
        for (const Json::Value& r : sim->requests())
            if (r["path"].asString() == path) out.push_back(r);
        return out;
    }
    bool waitForRequests(const std::string& path, size_t count)
    {
        return qor::pumpingWait([&] { return requestsTo(path).size() >= count; }, 20000);
    }

    template <typename Panel> Panel* makePanel()
    {
        auto* panel = new Panel;
        panel->Create(QRect(0, 0, 1000, 700), &host, 1000);
        return panel;
    }
    // Waits until the panel's first tile shows an item.
    static bool waitFilled(const CDlgHomePanelBase* panel)
    {
        return qor::pumpingWait([&] { return shown(panel->GetAllTiles().front()); }, 20000);
    }
    static std::vector<uint32_t> shownIds(const CDlgHomePanelBase* panel)
    {
        std::vector<uint32_t> out;
        for (CDlgUnitBase* t : panel->GetAllTiles())
            out.push_back(shown(t) ? t->GetItemID() : 0);
        return out;
    }

    qor::testing::ManualClock clock;
    QString address = qor::testing::freshLoopbackAddress();
    qor::testing::RecordingMessageTarget library;
    std::unique_ptr<qor::testing::WebSimProcess> sim;
    Json::Value catalogue;
    QWidget host;
};

} // namespace hometest
