// Feeds any bytes to the event editor's image reader, with handlers that have no windows, and
// checks that what it then writes reads back to the same image.
#include "flowchart/eventeditor/event_manager.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    // A buffer of exactly the input's size, so that a read past it is seen.
    std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
    if (size) std::memcpy(bytes.get(), data, size);
    Manager first;
    if (!first.readImage(bytes.get(), int(size))) return 0;
    const QByteArray written = first.writeImage();
    Manager second;
    if (!second.readImage(written.constData(), int(written.size())) || second.writeImage() != written)
        std::abort();
    return 0;
}
