// What a USB device notification means for the frame: whether a robot is present afterwards
// and whether the device popup shows. Window-free.
#pragma once

#include <QString>

#include <cstdint>

enum class UsbDeviceAction { Added, Removed, Other };

struct UsbDeviceDecision {
    enum Presence { Keep, Set, Clear };
    Presence robotPresent = Keep;
    bool popup = false;
};

// A robot identity arriving sets robot present with a popup; any other device arriving, and
// any device leaving, clears it.
UsbDeviceDecision decideUsbDevice(UsbDeviceAction action, uint16_t vendorId, uint16_t productId);

// The udev action text ("add", "remove", ...) as an action.
UsbDeviceAction usbActionFromText(const QString& action);
// Four hexadecimal digits ("18d1") as a number; false when the text is not that.
bool parseUsbId(const QString& text, uint16_t* id);
