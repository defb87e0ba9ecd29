/*
 * Puts a filtering object in the bridge's place on the accessibility bus. An activation observer
 * queues the swap; from then on BusGuard receives the messages, compares their argument signature
 * with the one learnt from the bridge's introspection XML, and refuses, answers or forwards them.
 * GetAll fans out into one asynchronous Get per property, addressed to the program's own
 * connection, so those calls pass the same filter on their way to the bridge. The signature check
 * and GetAll share the cache m_declared.
 */
#include "app/accessibility_bus_guard.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QXmlStreamReader>

#include <memory>
#include <utility>

namespace qor::a11y
{

namespace
{

const QString kBusName = QStringLiteral("a11y"); // the name Qt's bridge gives its bus connection
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kGetTimeoutMs = 5000;

// Swaps the guard in for the bridge's object, once the bridge has put it on the bus.
void guardTheBridge()
{
    // Looks up a connection by name and opens nothing; if the bridge has none yet, it is simply
    // not connected.
    QDBusConnection bus(kBusName);
    if (!bus.isConnected()) return;
    const QString path = QLatin1String(kAccessiblePath);
    auto* inner = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(path));
    // The swap can be queued more than once, at install and at each activation. Finding a guard
    // already in place ends it here, so a guard never wraps another guard.
    if (!inner || qobject_cast<BusGuard*>(inner)) return;
    auto* guard = new BusGuard(inner);
    // The path has to be free before the guard can be registered on it. Unregistering does not
    // delete the bridge's object, which the guard still needs.
    bus.unregisterObject(path, QDBusConnection::UnregisterTree);
    if (!bus.registerVirtualObject(path, guard, QDBusConnection::SubPath)) {
        // The guard is a child of inner, so deleting it only takes it off that parent; the bridge
        // then goes back on its path and accessibility works on without the guard.
        delete guard;
        bus.registerVirtualObject(path, inner, QDBusConnection::SubPath);
    }
}

// The bridge turns active before it registers its object: the swap waits for the event loop.
class Observer final : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (active)
            QMetaObject::invokeMethod(QCoreApplication::instance(), guardTheBridge, Qt::QueuedConnection);
    }
};

// Argument signature of the "in" arguments of a method element, read up to its end.
QString inSignature(QXmlStreamReader& xml)
{
    // Types are joined in document order. Arguments of type "s" marked in, "i" with no direction
    // and "v" marked out give "si", because a method argument without a direction counts as in.
    QString signature;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("arg") &&
            xml.attributes().value(QLatin1String("direction")) != QLatin1String("out"))
            signature += xml.attributes().value(QLatin1String("type"));
        xml.skipCurrentElement();
    }
    return signature;
}

// Shared by the reply handlers of one GetAll. Each handler counts left down, and the one that
// brings it to 0 sends the answer to request.
struct PendingGetAll {
    QDBusMessage request;
    QDBusConnection connection;
    QVariantMap values;
    int left = 0;
};

} // namespace

void installBusGuard()
{
    // One observer while the application object lives; it goes with that object.
    static Observer* observer = nullptr;
    if (!observer) {
        observer = new Observer;
        QAccessible::installActivationObserver(observer);
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
            QAccessible::removeActivationObserver(observer);
            delete std::exchange(observer, nullptr);
        });
    }
    // The observer hears only of later changes, so accessibility that is already on needs its own
    // swap.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(QCoreApplication::instance(), guardTheBridge, Qt::QueuedConnection);
}

bool busGuarded()
{
    QDBusConnection bus(kBusName);
    return bus.isConnected() &&
           qobject_cast<BusGuard*>(bus.objectRegisteredAt(QLatin1String(kAccessiblePath))) != nullptr;
}

BusGuard::BusGuard(QDBusVirtualObject* inner) : QDBusVirtualObject(inner), m_inner(inner) {}

QString BusGuard::introspect(const QString& path) const
{
    return m_inner->introspect(path);
}

// The result points into m_declared and may dangle after the next insert: use it at once and do
// not store it. Null means the bridge declares no such interface at path.
const BusGuard::Declared* BusGuard::declared(const QString& interface, const QString& path)
{
    if (!m_declared.contains(interface)) {
        // The bridge describes the interfaces of the object at path; what it declares for an
        // interface is the same for every object that has it.
        QXmlStreamReader xml(QStringLiteral("<node>") + m_inner->introspect(path) +
                             QStringLiteral("</node>"));
        if (xml.readNextStartElement()) {
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("interface")) {
                    xml.skipCurrentElement();
                    continue;
                }
                const QString name = xml.attributes().value(QLatin1String("name")).toString();
                Declared d;
                while (xml.readNextStartElement()) {
                    const QString member = xml.attributes().value(QLatin1String("name")).toString();
                    if (xml.name() == QLatin1String("method")) {
                        // inSignature has already read to the end of the method element. Skipping
                        // here as well would swallow the rest of the interface.
                        d.methods.insert(member, inSignature(xml));
                        continue;
                    }
                    if (xml.name() == QLatin1String("property")) d.properties << member;
                    xml.skipCurrentElement();
                }
                // One pass stores each interface found, not just the one asked for. A description
                // cut short by an XML error is not stored, so a half-read list of methods never
                // serves as the measure for later calls.
                if (!xml.hasError() && !m_declared.contains(name)) m_declared.insert(name, d);
            }
        }
    }
    const auto it = m_declared.constFind(interface);
    return it == m_declared.constEnd() ? nullptr : &it.value();
}

bool BusGuard::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Returning true tells QtDBus that the message is dealt with, so it sends no error of its own
    // after this one.
    const auto refuse = [&](const QString& why) {
        connection.send(message.createErrorReply(QDBusError::InvalidArgs, why));
        return true;
    };
    const QString signature = message.signature();
    if (message.interface() == kProperties) {
        const QString member = message.member();
        if (member == QLatin1String("GetAll")) {
            if (signature != QLatin1String("s"))
                return refuse(QStringLiteral("GetAll takes one interface name"));
            answerGetAll(message, connection);
            return true;
        }
        if (member == QLatin1String("Get") && signature != QLatin1String("ss"))
            return refuse(QStringLiteral("Get takes an interface and a property name"));
        if (member == QLatin1String("Set") && signature != QLatin1String("ssv"))
            return refuse(QStringLiteral("Set takes an interface, a property name and a value"));
        return m_inner->handleMessage(message, connection);
    }
    // A method the bridge declares takes exactly the arguments it declares; what it does not
    // declare goes to it unchanged.
    if (const Declared* d = declared(message.interface(), message.path())) {
        // If a method is declared with two "i" arguments, its signature is "ii": a call with "i"
        // or "iii" is refused, one with "ii" goes on. A member missing from the hash goes on too.
        const auto method = d->methods.constFind(message.member());
        if (method != d->methods.constEnd() && method.value() != signature)
            return refuse(QStringLiteral("%1 takes arguments (%2), not (%3)")
                              .arg(message.member(), method.value(), signature));
    }
    return m_inner->handleMessage(message, connection);
}

// Each property the interface declares, asked of the bridge with Get over the bus (it answers
// Get soundly), gathered into the one answer GetAll gives.
void BusGuard::answerGetAll(const QDBusMessage& message, const QDBusConnection& connection)
{
    // handleMessage has checked that the signature is "s", so there is exactly one argument to
    // read.
    const QString interface = message.arguments().at(0).toString();
    const Declared* d = declared(interface, message.path());
    if (!d) {
        connection.send(message.createErrorReply(QDBusError::UnknownInterface,
                                                 QStringLiteral("No interface %1 here").arg(interface)));
        return;
    }
    // With no property there would be no Get to finish, and so nobody to send the answer.
    if (d->properties.isEmpty()) {
        connection.send(message.createReply(QVariant::fromValue(QVariantMap())));
        return;
    }
    // The answer is sent from a later callback, so QtDBus must not reply when handleMessage
    // returns.
    message.setDelayedReply(true);
    // left starts at the full count before the first Get goes out. With three properties it runs
    // 3, 2, 1, 0, whatever the order of the replies.
    auto pending =
        std::make_shared<PendingGetAll>(PendingGetAll{message, connection, {}, int(d->properties.size())});
    for (const QString& property : d->properties) {
        QDBusMessage get = QDBusMessage::createMethodCall(connection.baseService(), message.path(),
                                                          kProperties, QStringLiteral("Get"));
        get << interface << property;
        // The watcher is a child of the guard, and the guard is also the context of the
        // connection: if the guard goes, no handler runs on it afterwards.
        auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(get, kGetTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [pending, property](QDBusPendingCallWatcher* w) {
                    // A Get that fails or times out leaves its property out of the map but still
                    // counts down, so one bad property cannot hold back the whole answer. Get
                    // wraps its value in a D-Bus variant, which is taken off before the map is
                    // filled.
                    const QDBusMessage reply = w->reply();
                    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                        pending->values.insert(
                            property, qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant());
                    w->deleteLater();
                    if (--pending->left == 0)
                        pending->connection.send(
                            pending->request.createReply(QVariant::fromValue(pending->values)));
                });
    }
}

} // namespace qor::a11y
