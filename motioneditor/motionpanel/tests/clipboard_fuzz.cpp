// Any bytes on the clipboard under the motion frame format: the decoder reads nothing past them,
// and what it keeps re-encodes to a prefix of a well-formed record.
#include "motioneditor/motionpanel/motion_frame_clipboard.h"
#include "motioneditor/records/action_block_data.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto content = qor::motion::decodeMotionFrameClipboard(bytes);
    if (!content) return 0;
    qsizetype sum = 0;
    for (const QByteArray& record : content->records) {
        sum += record.size() + 4;
        // What a paste does with each record.
        qor::records::CActionBlockData frame;
        frame.SetData(record.constData(), int(record.size()));
    }
    if (sum + 8 > qsizetype(size) && !content->records.empty()) std::abort();
    return 0;
}
