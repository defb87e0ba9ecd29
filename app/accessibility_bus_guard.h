// Screen readers reach the program's widgets over the accessibility bus, through Qt's own
// bridge. That bridge reads the arguments of a call without checking that the caller sent them:
// a Properties.GetAll (one argument, where it reads two) or any method called with fewer
// arguments than it declares reads past the end and crashes the program. The guard stands in
// front of the bridge on the bus: calls whose arguments do not match what the bridge declares
// are refused with an error, GetAll is answered property by property, and the rest passes.
#pragma once

#include <QDBusVirtualObject>
#include <QHash>
#include <QStringList>

namespace qor::a11y
{

// The bus path under which Qt's bridge serves every accessible object.
inline constexpr char kAccessiblePath[] = "/org/a11y/atspi/accessible";

// Puts the guard in front of the bridge once the bridge is on the bus, now and whenever
// accessibility turns on later. Call once the application object exists; later calls do nothing
// more.
void installBusGuard();

// True once the guard stands in front of the bridge on the accessibility bus.
bool busGuarded();

class BusGuard final : public QDBusVirtualObject
{
    Q_OBJECT
public:
    // Forwards to inner (the bridge), whose child it becomes: it goes when the bridge goes.
    explicit BusGuard(QDBusVirtualObject* inner);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Declared {
        QHash<QString, QString> methods; // name -> signature of its arguments in
        QStringList properties;
    };
    // What the bridge declares for the interfaces of the object at path, learnt once per interface.
    const Declared* declared(const QString& interface, const QString& path);
    void answerGetAll(const QDBusMessage& message, const QDBusConnection& connection);

    QDBusVirtualObject* m_inner;
    QHash<QString, Declared> m_declared;
};

} // namespace qor::a11y
