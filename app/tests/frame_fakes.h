// Recording fakes of the main frame's components, made through FrameFactories: each records
// what it was handed and writes its name into one release log when it is released, so that a
// test sees the order of the close. The fakes stay alive until the test ends.
#pragma once

#include "app/frame_components.h"
#include "common/testing/fake_robot3d_view.h"
#include "common/testing/fake_robot_session.h"
#include "common/testing/mock_main_program.h"
#include "common/testing/mock_robot_link.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace frametest
{

using ReleaseLog = std::vector<std::string>;

// The log is held by reference, so it must outlive the session. FakeComponents declares its log
// ahead of the fakes and therefore destroys it after them.
class LoggedSession : public qor::testing::FakeRobotSession
{
public:
    explicit LoggedSession(ReleaseLog& log) : m_log(log) {}
    void Release() override
    {
        m_log.push_back("session");
        FakeRobotSession::Release();
    }

private:
    ReleaseLog& m_log;
};

// A 3D view whose dialog and motor panel are plain widgets.
class Fake3dView : public qor::testing::FakeRobot3dView
{
public:
    explicit Fake3dView(ReleaseLog& log) : m_log(log) {}
    // The panel is a child of the frame's window, which may have deleted it already. The QPointer
    // is null then and the delete does nothing.
    ~Fake3dView() { delete m_panel.data(); }
    bool Create(QWidget* parent, IQORRobot3dViewEvent* events) override
    {
        // When the base refuses, no panel is made and creates stays as it was, so creates counts
        // successful calls only.
        if (!FakeRobot3dView::Create(parent, events)) return false;
        GetCWnd()->setObjectName("3d view");
        m_panel = new QWidget(parent);
        m_panel->setObjectName("motor panel");
        ++creates;
        return true;
    }
    // Null before Create and again after Release, because the QPointer clears itself when the
    // panel is deleted.
    QWidget* GetControlPanelWnd() override { return m_panel; }
    bool Release() override
    {
        m_log.push_back("view3d");
        delete m_panel.data();
        return FakeRobot3dView::Release();
    }
    int creates = 0;

private:
    ReleaseLog& m_log;
    QPointer<QWidget> m_panel;
};

// A pane component (online information, template tree) whose window is a plain widget.
template <class Interface, class Events> class FakePane : public Interface
{
public:
    // The name is kept as a pointer, not copied, so it has to be a string literal or something
    // else that outlives the pane.
    FakePane(ReleaseLog& log, const char* name) : m_log(log), m_name(name) {}
    ~FakePane() { delete m_window.data(); }
    bool Create(QWidget* parent, Events* events) override
    {
        m_window = new QWidget(parent);
        m_window->setObjectName(m_name);
        // The parameters hide the members of the same names, so both assignments need this-> on
        // the left.
        this->events = events;
        this->parent = parent;
        return true;
    }
    // Only the window goes here. The object itself stays with FakeComponents, so a test can still
    // read released, events and parent after the close.
    void Release() override
    {
        m_log.push_back(m_name);
        delete m_window.data();
        released = true;
    }
    QWidget* GetWnd() override { return m_window; }

    Events* events = nullptr;
    QWidget* parent = nullptr;
    bool released = false;

protected:
    ReleaseLog& m_log;
    const char* m_name;
    QPointer<QWidget> m_window;
};

class FakeOnlineInfo : public FakePane<IShowOrvelInfo, IShowOrvelInfoEvent>
{
public:
    explicit FakeOnlineInfo(ReleaseLog& log) : FakePane(log, "onlineInfo") {}
    void EnableRobotPanel(bool enable) override { enabled.push_back(enable); }
    void ShowActionList(const std::list<QString>*) override {}
    void FetchActionFiles(const std::list<QString>*) override {}
    void StartSendFile(FileSendTarget*) override {}
    void StartSendFirmware(FileSendTarget*) override {}
    // The fetch source is handed over for good, so it is deleted here or it would leak. The send
    // targets above are left alone.
    void StartFetchFile(FileFetchSource* source) override { delete source; }
    void ShowWifiList(std::vector<WifiInfo>) override {}
    void AbortTransfers() override {}
    // One entry per call, in call order, so a test can tell a single "disable" ({false}) from a
    // disable followed by an enable.
    std::vector<bool> enabled;
};

class FakeTree : public FakePane<ITreeNavigation, ITreeNavigationEvent>
{
public:
    explicit FakeTree(ReleaseLog& log) : FakePane(log, "tree") {}
    bool SaveCommandBoxFile(char* data, int32_t, const char16_t*) override
    {
        // The buffer passes to the tree with the call and must come from new char[].
        // SaveActionFile follows the same rule, and both report success without writing anything.
        delete[] data;
        return true;
    }
    bool SaveActionFile(char* data, int32_t, const char16_t*, int32_t) override
    {
        delete[] data;
        return true;
    }
    void SetIntValue(int32_t) override {}
    void SetModeFlag() override {}
    void ClearModeFlag() override {}
    int32_t GetModeFlag() override { return 0; }
};

// Every component of one or more start-ups (each start makes new ones), and the factories
// that make them.
struct FakeComponents {
    // Stays the first member: members are destroyed in reverse order, and the fakes below keep
    // references to it.
    ReleaseLog log;
    // What Init of the detection answers. It is read when Init runs, so a test may change it after
    // factories() was called.
    bool detectionInits = true;
    // Held through unique_ptr so that the raw pointers given to the frame stay valid when a later
    // start makes the vector grow.
    std::vector<std::unique_ptr<LoggedSession>> sessions;
    std::vector<std::unique_ptr<::testing::NiceMock<qor::testing::MockCIQORBroadcastSocket>>> discoveries;
    std::vector<std::unique_ptr<::testing::NiceMock<qor::testing::MockIQORUsbDetection>>> detections;
    std::vector<std::unique_ptr<FakeOnlineInfo>> onlineInfos;
    std::vector<std::unique_ptr<Fake3dView>> views;
    std::vector<std::unique_ptr<FakeTree>> trees;
    std::vector<std::unique_ptr<::testing::NiceMock<qor::testing::MockILogin>>> logins;
    // What the last detection and discovery were started with.
    struct Start {
        int mode = 0;
        // Stored as the address of the interface the component received. An object with several
        // event bases has a different address for each, so a test must cast to that same interface
        // before comparing.
        void* events = nullptr;
        HWND window = nullptr;
    };
    Start detectionInit, discoveryStart;

    // The lambdas capture this, so the FakeComponents must neither move nor end while a frame can
    // still call a factory or a fake made by one.
    FrameFactories factories()
    {
        using ::testing::_;
        FrameFactories f;
        f.session = [this](CIQORSocketSession** out) {
            sessions.push_back(std::make_unique<LoggedSession>(log));
            *out = sessions.back().get();
            return true;
        };
        f.discovery = [this](CIQORBroadcastSocket** out) {
            // This reference into the vector is good only until the next emplace_back, so the
            // inner lambdas capture this and not d.
            auto& d = discoveries.emplace_back(
                std::make_unique<::testing::NiceMock<qor::testing::MockCIQORBroadcastSocket>>());
            // ON_CALL only sets the default behaviour: a test that never starts the discovery does
            // not fail, and NiceMock keeps calls without an expectation quiet.
            ON_CALL(*d, Start(_, _)).WillByDefault([this](HWND w, IQORBroadcastEvent* e) {
                // Start of the discovery has no mode, so 0 fills that place.
                discoveryStart = {0, e, w};
                return true;
            });
            ON_CALL(*d, Release()).WillByDefault([this] {
                log.push_back("discovery");
                return true;
            });
            *out = d.get();
            return true;
        };
        f.detection = [this](IQORUsbDetection** out) {
            auto& d = detections.emplace_back(
                std::make_unique<::testing::NiceMock<qor::testing::MockIQORUsbDetection>>());
            // Init notes its arguments even when detectionInits makes it fail, so a failed start
            // can be examined too.
            ON_CALL(*d, Init(_, _, _)).WillByDefault([this](int mode, IQORUsbAdbEvent* e, HWND w) {
                detectionInit = {mode, e, w};
                return detectionInits;
            });
            ON_CALL(*d, Release()).WillByDefault([this] { log.push_back("detection"); });
            *out = d.get();
            return true;
        };
        f.onlineInfo = [this](IShowOrvelInfo** out) {
            *out = onlineInfos.emplace_back(std::make_unique<FakeOnlineInfo>(log)).get();
            return true;
        };
        // Only the object is made here. Its window and motor panel appear when the frame calls
        // Create on it.
        f.view3d = [this](IQORRobot3dView** out) {
            *out = views.emplace_back(std::make_unique<Fake3dView>(log)).get();
            return true;
        };
        f.tree = [this](ITreeNavigation** out) {
            *out = trees.emplace_back(std::make_unique<FakeTree>(log)).get();
            return true;
        };
        f.login = [this](ILogin** out) {
            auto& l = logins.emplace_back(std::make_unique<::testing::NiceMock<qor::testing::MockILogin>>());
            ON_CALL(*l, Release()).WillByDefault([this] { log.push_back("login"); });
            *out = l.get();
            return true;
        };
        return f;
    }
};

} // namespace frametest
