/*
 * Exports the C entry point that hands out a new detection object.
 */
#include "platform/usbadb/usb_detection_impl.h"

extern "C" QOR_CONTRACT_EXPORT bool CreateIQORUsbDetection(IQORUsbDetection** out)
{
    if (!out) return false;
    *out = new qor::usbadb::CQORUsbDetectionImpl();
    return true;
}
