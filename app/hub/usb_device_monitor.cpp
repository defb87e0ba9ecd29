/*
 * Listens to udev for USB devices coming and going and hands each one to the handler as an action
 * with two ids. start() opens the monitor and ties its descriptor to a socket notifier, so
 * readDevice() runs from the event loop and needs no thread of its own. On failure start() returns
 * false and leaves the reason in m_error.
 */
#include "app/hub/usb_device_monitor.h"

#include <QSocketNotifier>

#include <libudev.h>

#include <cerrno>
#include <cstring>

UsbDeviceMonitor::UsbDeviceMonitor(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler))
{
}

UsbDeviceMonitor::~UsbDeviceMonitor()
{
    // Goes first, as it watches the descriptor that belongs to the monitor.
    delete m_notifier;
    if (m_monitor) udev_monitor_unref(m_monitor);
    if (m_udev) udev_unref(m_udev);
}

bool UsbDeviceMonitor::start()
{
    m_udev = udev_new();
    if (m_udev) m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    int rc = m_monitor ? 0 : -errno;
    if (m_monitor) rc = udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", "usb_device");
    if (rc >= 0 && m_monitor) rc = udev_monitor_enable_receiving(m_monitor);
    if (!m_monitor || rc < 0) {
        const int code = rc < 0 ? -rc : (errno ? errno : ENODEV);
        m_error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &UsbDeviceMonitor::readDevice);
    return true;
}

void UsbDeviceMonitor::readDevice()
{
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device) return;
    const char* action = udev_device_get_action(device);
    const char* vendor = udev_device_get_sysattr_value(device, "idVendor");
    const char* product = udev_device_get_sysattr_value(device, "idProduct");
    // Missing or unreadable ids stay 0; a removal is decided without them.
    uint16_t vendorId = 0, productId = 0;
    parseUsbId(QString::fromLatin1(vendor ? vendor : ""), &vendorId);
    parseUsbId(QString::fromLatin1(product ? product : ""), &productId);
    const UsbDeviceAction a = usbActionFromText(QString::fromLatin1(action ? action : ""));
    // The three texts belong to the device, so it is released only after they have been read.
    udev_device_unref(device);
    if (m_handler) m_handler(a, vendorId, productId);
}
