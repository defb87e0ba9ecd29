// The USB and ADB detection object (outside library QORUsbAdbDetection; a stand-in of our own):
// finds the robot on USB through the Android debug bridge, forwards TCP ports to it and runs
// the robot's service.
//
// Rules:
// - The slot order is fixed. The object is ended with Release().
// - The ADB monitor thread, the connect dialog's workers and the user-interface thread call it,
//   also at the same time.
// - int results: 1 success, -5 time-out, -3 interrupted by Cancel, and -4, -2, -1 or 0 failure
//   unless stated.
#pragma once

#include "common/qor_export.h"
#include "common/qor_types.h"

#include <QString>

constexpr int kUsbResultOk = 1;
constexpr int kUsbResultTimeout = -5;
constexpr int kUsbResultInterrupted = -3;
// GetDeviceState: above 0 a robot is attached, 0 none, or one of these.
constexpr int kUsbStateAdbPortHeld = -1;
constexpr int kUsbStateModuleError = -7;
// StartRobotService.
constexpr int kUsbServiceStarted = 1;
constexpr int kUsbServiceAlreadyRunning = 2;
// The number the main frame initialises the object with.
constexpr int kUsbDetectionInitMode = 2;

// USB identities of the robot (vendor id, product id).
struct UsbIdentity {
    uint16_t vendorId;
    uint16_t productId;
};
inline constexpr UsbIdentity kRobotUsbIdentities[] = {{0x18D1, 0x4E26}, {0x2207, 0x0010}, {0x2207, 0x0011}};

// The sink given to Init; the main frame's does nothing.
class IQORUsbAdbEvent
{
public:
    virtual void OnUsbAdbEvent(int event) = 0;

protected:
    ~IQORUsbAdbEvent() = default;
};

class IQORUsbDetection
{
public:
    // Prepares the object (mode kUsbDetectionInitMode); true lets the frame start its monitor.
    virtual bool Init(int mode, IQORUsbAdbEvent* events, HWND notifyWnd) = 0;
    virtual void Release() = 0;
    // Forwards the local TCP port to the robot's port; callers do not use the result.
    virtual int Forward(int localPort, int robotPort) = 0;
    virtual int StartRobotService() = 0;
    virtual int CheckAdbServer() = 0; // 1 when the ADB server is usable
    virtual int GetDeviceState() = 0;
    virtual int InstallApk(QString packagePath) = 0; // 1 installed
    // Ends the process that holds the ADB port.
    virtual bool FreeAdbPort() = 0;
    virtual int RestartAdbServer() = 0; // 1 restarted
    // A description of the process that holds the ADB port.
    virtual QString GetAdbOccupier() = 0;
    // Interrupts the running operation, which then returns kUsbResultInterrupted.
    virtual void Cancel() = 0;

protected:
    ~IQORUsbDetection() = default;
};

// Makes the detection object; callers test the pointer, not the result.
extern "C" QOR_CONTRACT_EXPORT bool CreateIQORUsbDetection(IQORUsbDetection** out);
