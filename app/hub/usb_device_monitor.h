// USB device arrivals and removals from udev (subsystem "usb", device type "usb_device"),
// watched on the user-interface thread through a socket notifier.
#pragma once

#include "app/hub/usb_arrival.h"

#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;
struct udev;
struct udev_monitor;

class UsbDeviceMonitor : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(UsbDeviceAction, uint16_t vendorId, uint16_t productId)>;

    explicit UsbDeviceMonitor(Handler handler, QObject* parent = nullptr);
    ~UsbDeviceMonitor() override;

    // Opens the monitor; false with error() set when it cannot be made.
    bool start();
    QString error() const { return m_error; }

private:
    void readDevice();

    Handler m_handler;
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    QString m_error;
};
