// Feeds any bytes to the event editor's record readers and to its image reader with handlers that
// have no windows, and checks that what the handlers then write reads back to the same image.
#include "flowchart/eventeditor/event_manager.h"
#include "flowchart/eventeditor/event_records.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

class Manager : public qor::events::CEventManager
{
public:
    Manager()
    {
        addHandler(std::make_unique<qor::events::CEventHandlerInfrared>());
        addHandler(std::make_unique<qor::events::CEventHandlerSonar>());
    }
    ~Manager() { clearHandlers(); }
    void SelectHandler(qor::events::CIEventHandler*) override {}
    void ShowHandlerUI(bool) override {}
    bool IsHandlerUIShown() override { return true; }
};

std::unique_ptr<char[]> exact(const QByteArray& bytes)
{
    std::unique_ptr<char[]> out(new char[bytes.isEmpty() ? 1 : size_t(bytes.size())]);
    if (!bytes.isEmpty()) std::memcpy(out.get(), bytes.constData(), size_t(bytes.size()));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    // A buffer of exactly the input's size, so that a read past it is seen.
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    if (size) std::memcpy(bytes.get(), data, size);
    // The record readers on each entry, every part in a buffer of its own exact size too (the
    // handlers below have no threshold windows, so they skip the threshold records).
    if (const auto image = qor::events::readEventEditorImage(bytes.get(), int(size))) {
        for (const auto& entry : image->entries) {
            const auto record = exact(entry.record);
            const auto parts = qor::events::readHandlerRecord(record.get(), int(entry.record.size()));
            if (!parts) continue;
            const auto threshold = exact(parts->threshold);
            (void)qor::events::readThresholdRecord(threshold.get(), int(parts->threshold.size()));
        }
    }
    Manager first;
    if (!first.readImage(bytes.get(), int(size))) return 0;
    const QByteArray written = first.writeImage();
    Manager second;
    if (!second.readImage(written.constData(), int(written.size())) || second.writeImage() != written)
        std::abort();
    return 0;
}
