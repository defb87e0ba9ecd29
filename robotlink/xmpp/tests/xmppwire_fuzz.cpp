// What the robot sends over XMPP is outside input: the stanza's XML, its base64 text, the app
// records and the chunks of a file must never crash, read out of bounds or write past the
// announced size. The first byte picks the reader; the rest is its input.
#include "robotlink/xmpp/app_info_record.h"
#include "robotlink/xmpp/xmpp_base64.h"
#include "robotlink/xmpp/xmpp_stanza.h"
#include "robotlink/xmpp/xmpp_transfer.h"

#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

struct Stanzas : gloox::TagHandler {
    void handleTag(gloox::Tag* tag) override
    {
        if (const gloox::Tag* ext = tag->findChild(CQORMyStanza::kElement)) {
            const CQORMyStanza s(ext);
            (void)xmppwire::decodeBase64(s.GetMessages());
        }
    }
};

// Chunks of a transfer: each is a 2-byte length, a 1-byte group number and the bytes.
void feedTransfer(const uint8_t* p, size_t n, bool appList)
{
    if (n < 2) return;
    const int32_t size = int32_t(p[0]) << 8 | p[1];
    xmpptransfer::IncomingTransfer t;
    t.begin(size, appList ? "all_app_info" : "file.qor");
    size_t i = 2;
    int64_t taken = 0;
    while (i + 3 <= n) {
        const size_t len = std::min<size_t>(size_t(p[i]) << 8 | p[i + 1], n - i - 3);
        const int32_t group = p[i + 2];
        const auto r = t.add(group, p + i + 3, len);
        if (r == xmpptransfer::IncomingTransfer::Result::Taken ||
            r == xmpptransfer::IncomingTransfer::Result::FileComplete ||
            r == xmpptransfer::IncomingTransfer::Result::ListComplete)
            taken += int64_t(len);
        if (taken > size) std::abort(); // more taken than announced
        if (r == xmpptransfer::IncomingTransfer::Result::FileComplete && t.fileBytes().size() != size_t(size))
            std::abort();
        (void)t.takeAppNames();
        i += 3 + len;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t* p = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 5) {
    case 0: {
        const std::string text(reinterpret_cast<const char*>(p), n);
        if (const auto bytes = xmppwire::decodeBase64(text)) {
            const auto again =
                xmppwire::decodeBase64(xmppwire::encodeBase64Lines(bytes->data(), bytes->size()));
            if (!again || *again != *bytes) std::abort(); // what decodes must round-trip
        }
        break;
    }
    case 1:
        (void)robotwire::readRobotAppInfo(p, n);
        (void)robotwire::readFirmwareReply(p, n);
        (void)xmpptransfer::appNameOfGroup(p, n);
        break;
    case 2: {
        Stanzas handler;
        gloox::Parser parser(&handler);
        std::string xml(reinterpret_cast<const char*>(p), n);
        parser.feed(xml);
        break;
    }
    case 3:
        feedTransfer(p, n, false);
        break;
    default:
        feedTransfer(p, n, true);
        break;
    }
    return 0;
}
