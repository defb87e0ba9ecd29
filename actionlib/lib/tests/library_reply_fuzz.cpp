// Every reader of the library service's replies on any bytes: no crash, no exception, and the
// results stay within each reader's codes.
#include "actionlib/lib/library_reply.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const char* data = reinterpret_cast<const char*>(bytes);
    std::vector<ActItemData> list;
    int pages = 0, count = 0, praised = 0;
    const int results[] = {
        ReadActionListReply(data, size, list, pages),
        ReadAppListReply(data, size, 1, list),
        ReadActionDetailReply(data, size, count, praised),
        ReadPraiseReply(data, size),
    };
    for (int result : results)
        if (result != 0 && result != 1) std::abort();
    for (CollectRequest request : {CollectRequest::Add, CollectRequest::Cancel, CollectRequest::Find}) {
        const int result = ReadCollectReply(request, data, size);
        if (result < -1 || result > 1) std::abort();
    }
    return 0;
}
