// The program as a screen reader meets it: the main window with the program's own components and
// a motion box open in the motion editor, then the library window against the web double, read
// over the accessibility bus the way an accessibility client reads it. The launcher gives the test
// a session bus of its own; the test serves the desktop's accessibility bus service there, which
// names that same bus as the accessibility bus, and Qt's bridge joins it as on a desktop. From the
// application's root every node is reached through its children; each is asked for its interfaces,
// all properties of each interface at once (Properties.GetAll), its parent, and the answers of the
// Accessible interface's methods. Calls with missing arguments are refused with an error.
#include "app/accessibility_bus_guard.h"
#include "app/frame_services.h"
#include "app/orvel_robot_view.h"
#include "common/flowchart.h"
#include "common/main_frame.h"
#include "common/robot_action.h"
#include "common/testing/loopback.h"
#include "common/testing/when_modal.h"
#include "flowchart/records/flow_chart_records.h"
#include "frame_fakes.h"
#include "library_double.h"
#include "motioneditor/records/timeline_image.h"
#include "platform/ini.h"
#include "robotaction/action_document.h"
#include "startup_fixture.h"
#include "tools/websim/websim_process.h"
#include "uibase/language.h"
#include "uibase/resources.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDialog>
#include <QEventLoop>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <iterator>
#include <utility>

namespace
{

using namespace frametest;

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kNull = QStringLiteral("/org/a11y/atspi/null");

// The (so) references of an a(so) answer.
QStringList referencePaths(const QVariant& value)
{
    QStringList paths;
    const auto arg = qvariant_cast<QDBusArgument>(value);
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        paths << path.path();
    }
    arg.endArray();
    return paths;
}

QString referencePath(const QVariant& value)
{
    QString service;
    QDBusObjectPath path;
    const auto arg = qvariant_cast<QDBusArgument>(value);
    arg.beginStructure();
    arg >> service >> path;
    arg.endStructure();
    return path.path();
}

// The desktop's accessibility bus service: it tells programs which bus screen readers use.
class AccessibilityBusService final : public QDBusVirtualObject
{
public:
    void setAddress(const QString& address) { m_address = address; }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String("org.a11y.Bus") ||
            message.member() != QLatin1String("GetAddress"))
            return false;
        connection.send(message.createReply(m_address));
        return true;
    }

private:
    QString m_address;
};

// What a client saw of the program's accessible tree.
struct Reading {
    int nodes = 0;
    QSet<QString> names;
    QStringList nodesRead; // each node's name and number of children, in the order read
                           // (items of lists and trees get new paths as they are asked again)
    QStringList faults;    // calls that failed or answers that disagree, one line each
};

class AccessibilityOverTheBus : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
        const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_FALSE(address.isEmpty()) << "the launcher starts a session bus";
        busService.setAddress(address);
        QDBusConnection session = QDBusConnection::sessionBus();
        ASSERT_TRUE(session.registerVirtualObject(QStringLiteral("/org/a11y/bus"), &busService));
        ASSERT_TRUE(session.registerService(QStringLiteral("org.a11y.Bus")));
        reader = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("screen-reader")));
        ASSERT_TRUE(reader->isConnected());

        // The program's own components, but a robot link that reaches no robot and no UDP port.
        factories = FrameFactories::real();
        FrameFactories fake = fakes.factories();
        factories.session = fake.session;
        factories.discovery = fake.discovery;
        factories.detection = fake.detection;
    }
    void TearDown() override
    {
        StartupFixture::TearDown();
        sim.reset();
        g_sServer.clear();
        QDBusConnection::disconnectFromBus(QStringLiteral("screen-reader"));
        reader.reset();
    }

    QDBusMessage callOf(const QString& path, const QString& interface, const QString& method,
                        const QVariantList& arguments = {}) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(program, path, interface, method);
        call.setArguments(arguments);
        return call;
    }

    // The program's answers to calls on its accessibility connection, in the order of the calls.
    // They go out together (as a client pipelines them) and are waited for on the event loop: the
    // program answers on this thread.
    QList<QDBusMessage> askAll(const QList<QDBusMessage>& calls)
    {
        QList<QDBusMessage> answers(calls.size());
        if (calls.isEmpty()) return answers;
        QEventLoop loop;
        qsizetype left = calls.size();
        for (qsizetype i = 0; i < calls.size(); ++i) {
            auto* watcher = new QDBusPendingCallWatcher(reader->asyncCall(calls[i], 30000), &loop);
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &loop,
                             [&, i](QDBusPendingCallWatcher* w) {
                                 answers[i] = w->reply();
                                 if (--left == 0) loop.quit();
                             });
        }
        loop.exec();
        return answers;
    }

    QDBusMessage ask(const QString& path, const QString& interface, const QString& method,
                     const QVariantList& arguments = {})
    {
        return askAll({callOf(path, interface, method, arguments)}).value(0);
    }

    static QString describe(const QDBusMessage& answer)
    {
        return answer.type() == QDBusMessage::ErrorMessage ? answer.errorName() + ": " + answer.errorMessage()
                                                           : QStringLiteral("no answer");
    }

    // Every node reachable from the application's root, read whole, one level of the tree at a
    // time.
    Reading readTree()
    {
        static const char* const kMethods[] = {
            "GetInterfaces", "GetChildren",   "GetRole",          "GetRoleName",    "GetLocalizedRoleName",
            "GetState",      "GetAttributes", "GetIndexInParent", "GetRelationSet", "GetApplication"};
        constexpr qsizetype kPerNode = std::size(kMethods);
        Reading r;
        QStringList level{kRoot};
        QHash<QString, QString> parentOf{{kRoot, QString()}}; // the node each was reached from
        while (!level.isEmpty()) {
            QList<QDBusMessage> calls;
            for (const QString& path : level)
                for (const char* method : kMethods)
                    calls << callOf(path, kAccessible, QLatin1String(method));
            const QList<QDBusMessage> answers = askAll(calls);

            // All properties of each interface of each node.
            QList<QDBusMessage> getAlls;
            QList<std::pair<qsizetype, QString>> asked; // node of the level, interface
            for (qsizetype n = 0; n < level.size(); ++n) {
                const QDBusMessage& ifaces = answers[n * kPerNode];
                if (ifaces.type() != QDBusMessage::ReplyMessage) continue;
                for (const QString& interface : ifaces.arguments().value(0).toStringList()) {
                    getAlls << callOf(level[n], kProperties, QStringLiteral("GetAll"), {interface});
                    asked.push_back({n, interface});
                }
            }
            const QList<QDBusMessage> all = askAll(getAlls);
            QList<QVariantMap> accessible(level.size());
            QStringList faults;
            for (qsizetype k = 0; k < all.size(); ++k) {
                const auto& [n, interface] = asked[k];
                if (all[k].type() != QDBusMessage::ReplyMessage)
                    faults << level[n] + ": GetAll " + interface + " " + describe(all[k]);
                else if (interface == kAccessible)
                    accessible[n] = qdbus_cast<QVariantMap>(all[k].arguments().value(0));
            }
            r.faults << faults;

            QStringList next;
            for (qsizetype n = 0; n < level.size(); ++n) {
                const QString& path = level[n];
                const auto fault = [&](const QString& what) { r.faults << path + ": " + what; };
                ++r.nodes;
                for (qsizetype m = 0; m < kPerNode; ++m)
                    if (answers[n * kPerNode + m].type() != QDBusMessage::ReplyMessage)
                        fault(QLatin1String(kMethods[m]) + " " + describe(answers[n * kPerNode + m]));
                const QVariantMap& values = accessible[n];
                for (const char* key : {"Name", "Description", "Parent", "ChildCount"})
                    if (!values.contains(QLatin1String(key))) fault(QStringLiteral("GetAll lacks ") + key);
                const QString name = values.value(QStringLiteral("Name")).toString();
                r.names.insert(name);
                r.nodesRead << name + QLatin1Char('/') +
                                   values.value(QStringLiteral("ChildCount")).toString();
                // Each node names the node it was reached from as its parent.
                const QString parent = referencePath(values.value(QStringLiteral("Parent")));
                if (path != kRoot && parent != parentOf.value(path))
                    fault("Parent " + parent + ", reached from " + parentOf.value(path));

                const QDBusMessage& children = answers[n * kPerNode + 1];
                if (children.type() != QDBusMessage::ReplyMessage) continue;
                const QStringList childPaths = referencePaths(children.arguments().value(0));
                if (values.value(QStringLiteral("ChildCount")).toInt() != childPaths.size())
                    fault(QStringLiteral("ChildCount %1 but %2 children")
                              .arg(values.value(QStringLiteral("ChildCount")).toInt())
                              .arg(childPaths.size()));
                for (const QString& child : childPaths) {
                    if (child == kNull || parentOf.contains(child)) continue;
                    parentOf.insert(child, path);
                    next << child;
                }
            }
            level = next;
        }
        return r;
    }

    // The tree once it has settled: a window still filling itself (the library's lists arrive
    // while it is read) changes between the calls of one reading. Read until two readings in a
    // row find the same nodes and the last finds no fault; a fault that stays is returned.
    Reading readSettledTree()
    {
        Reading last = readTree();
        for (int i = 0; i < 20; ++i) {
            Reading next = readTree();
            const bool settled = next.nodesRead == last.nodesRead;
            last = std::move(next);
            if (settled && last.faults.isEmpty()) break;
        }
        return last;
    }

    // The bridge is on the bus and the guard in front of it.
    void waitForTheBridge()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                QDBusConnection bus(QStringLiteral("a11y"));
                return bus.isConnected() &&
                       bus.objectRegisteredAt(QLatin1String(qor::a11y::kAccessiblePath)) != nullptr;
            },
            20000));
        EXPECT_TRUE(qor::a11y::busGuarded());
        program = QDBusConnection(QStringLiteral("a11y")).baseService();
    }

    // A document with one motion box "walk" holding a motion layer with one group.
    void writeWalkDocument()
    {
        qor::records::TimelineImage image;
        auto* g = new qor::records::CActionBlockGroupManager;
        g->id = 1;
        g->startTime = 1;
        g->setName(QStringLiteral("wave"));
        auto* b = new qor::records::CActionBlockData;
        b->id = 1;
        b->runTime = 5;
        b->stopTime = 1;
        g->AddBlock(b);
        g->RecalcEndTime();
        image.layer(qor::records::LayerType::Motion)->groups->AddGroup(g);
        qor::records::FlowChartRecords chart;
        auto walk = std::make_unique<qor::records::CBaseBlock>();
        walk->nodeId = 7;
        walk->x = 160;
        walk->y = 120;
        walk->type = qor::records::Motion;
        walk->setNameText(QStringLiteral("walk"));
        walk->SetBoxData(image.toBytes());
        chart.addBox(0, std::move(walk));
        QFile doc(path("work/walk.qor"));
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write(qor::actiondoc::write(chart.writeImage(), qor::actiondoc::emptyEventsImage()));
    }

    // The web double serving the library, and the settings that point the program at it.
    void startTheLibrary()
    {
        ASSERT_NO_FATAL_FAILURE(startLibraryDouble(m_realProgramDir, configPath(), sim));
    }

    AccessibilityBusService busService;
    FakeComponents fakes;
    std::unique_ptr<qor::testing::WebSimProcess> sim;
    std::unique_ptr<QDBusConnection> reader;
    QString program; // the program's name on the accessibility bus
};

TEST_F(AccessibilityOverTheBus, EveryNodeOfTheMainWindowTheMotionEditorAndTheLibraryWindowReadsWhole)
{
    ASSERT_NO_FATAL_FAILURE(startTheLibrary());
    ASSERT_TRUE(QDir().mkpath(path("work")));
    ASSERT_NO_FATAL_FAILURE(writeWalkDocument());
    ASSERT_TRUE(start({path("work/walk.qor")}));
    CMainFrame* frame = app->mainFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    ASSERT_NO_FATAL_FAILURE(waitForTheBridge());

    // The user opens the motion box: the motion editor shows in the main window.
    IRobotAction* action = frame->view()->action();
    ASSERT_NE(action, nullptr);
    IQORFlowControl* flow = action->GetFlowControl();
    ASSERT_NE(flow, nullptr);
    auto* canvas = qobject_cast<QGraphicsView*>(qor::GetDlgItem(flow->GetCWnd(), 100));
    ASSERT_NE(canvas, nullptr);
    const QPoint onWalk = canvas->mapFromScene(QPointF(160 + 20, 120 + 6));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, onWalk);
    QTest::mouseDClick(canvas->viewport(), Qt::LeftButton, {}, onWalk);
    QWidget* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : flow->GetCWnd()->findChildren<QWidget*>(QStringLiteral("motionEditor")))
            if (w->isVisible()) editor = w;
        return editor != nullptr;
    }));

    const Reading main = readSettledTree();
    EXPECT_TRUE(main.faults.isEmpty()) << main.faults.join('\n').toStdString();
    EXPECT_GT(main.nodes, 100);
    EXPECT_TRUE(main.names.contains(frame->windowTitle())) << frame->windowTitle().toStdString();
    EXPECT_TRUE(main.names.contains(language_loadstringa("ID_TEXT_MOTION_LAYER")));

    // Logged in, the login command opens the library window; it is read while it is open.
    frame->components().events().OnLoginChanged(QStringLiteral("8613800138000"),
                                                language_loadstringa("ID_TEXT_ACTDOWNLOAD"), TRUE);
    QPointer<QDialog> library;
    Reading withLibrary;
    qor::testing::whenModalOpens<QDialog>([&](QDialog* dlg) {
        library = dlg;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
        withLibrary = readSettledTree();
        dlg->reject();
    });
    frame->commandActions(kCommandLogin).value(0)->trigger();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(withLibrary.faults.isEmpty()) << withLibrary.faults.join('\n').toStdString();
    EXPECT_GT(withLibrary.nodes, main.nodes);
    EXPECT_TRUE(withLibrary.names.contains(library->windowTitle())) << library->windowTitle().toStdString();
}

TEST_F(AccessibilityOverTheBus, CallsWithoutTheArgumentsTheyDeclareAreRefused)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainFrame()));
    ASSERT_NO_FATAL_FAILURE(waitForTheBridge());
    const QString window =
        referencePaths(ask(kRoot, kAccessible, QStringLiteral("GetChildren")).arguments().value(0)).value(0);
    ASSERT_FALSE(window.isEmpty());

    const struct {
        QString interface, method;
        QVariantList arguments;
    } calls[] = {
        {kProperties, QStringLiteral("GetAll"), {}},
        {kProperties, QStringLiteral("Get"), {kAccessible}},
        {kProperties, QStringLiteral("Set"), {kAccessible, QStringLiteral("Name")}},
        {kAccessible, QStringLiteral("GetChildAtIndex"), {}},
        {kAccessible, QStringLiteral("GetChildAtIndex"), {QStringLiteral("0")}},
        {QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {}},
        {QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("Contains"), {1, 2}},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(qPrintable(c.interface + "." + c.method));
        const QDBusMessage answer = ask(window, c.interface, c.method, c.arguments);
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(answer.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    }
    // The same calls with their arguments are answered.
    EXPECT_EQ(ask(window, kAccessible, QStringLiteral("GetChildAtIndex"), {0}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(
        ask(window, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {0u}).type(),
        QDBusMessage::ReplyMessage);
    EXPECT_EQ(
        ask(kRoot, kProperties, QStringLiteral("GetAll"), {QStringLiteral("org.a11y.atspi.Application")})
            .type(),
        QDBusMessage::ReplyMessage);
}

} // namespace
