/*
 * Decides what a USB notification does to the robot present flag and the popup, and turns udev's
 * texts into the values that decision takes.
 */
#include "app/hub/usb_arrival.h"

#include "common/usb_detection.h"

UsbDeviceDecision decideUsbDevice(UsbDeviceAction action, uint16_t vendorId, uint16_t productId)
{
    UsbDeviceDecision d;
    if (action == UsbDeviceAction::Removed) {
        d.robotPresent = UsbDeviceDecision::Clear;
    } else if (action == UsbDeviceAction::Added) {
        // Taken as no robot until an identity matches on both ids; the vendor id alone isn't
        // enough.
        d.robotPresent = UsbDeviceDecision::Clear;
        for (const UsbIdentity& robot : kRobotUsbIdentities)
            if (robot.vendorId == vendorId && robot.productId == productId) {
                d.robotPresent = UsbDeviceDecision::Set;
                d.popup = true;
            }
    }
    return d;
}

UsbDeviceAction usbActionFromText(const QString& action)
{
    if (action == QLatin1String("add")) return UsbDeviceAction::Added;
    if (action == QLatin1String("remove")) return UsbDeviceAction::Removed;
    return UsbDeviceAction::Other;
}

bool parseUsbId(const QString& text, uint16_t* id)
{
    // Four hexadecimal digits fit 16 bits, so the cast below loses nothing: "18d1" gives 6353.
    if (text.size() != 4) return false;
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok) return false;
    *id = uint16_t(value);
    return true;
}
