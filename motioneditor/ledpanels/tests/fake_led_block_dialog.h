// A recording stand-in for the LED panels' block dialog: it keeps the values the panel writes,
// hands out the values and record the test sets, and logs every call (also the preview calls of
// a play thread) into a log that outlives it.
#pragma once

#include "motioneditor/ledpanels/led_block_dialog.h"

#include <QByteArray>
#include <QWidget>

#include <mutex>
#include <string>
#include <vector>

namespace qor::motion::testing
{

// The methods lock the mutex because a play thread may log while the test thread reads. The
// readers work on the copy that all() returns; ops and count must not hold the lock around that
// call, since std::mutex is not recursive.
struct FakeDialogLog {
    struct Call {
        std::string op;
        std::vector<int> args;
    };
    void add(std::string op, std::vector<int> args = {})
    {
        std::lock_guard lock(mutex);
        calls.push_back({std::move(op), std::move(args)});
    }
    std::vector<Call> all() const
    {
        std::lock_guard lock(mutex);
        return calls;
    }
    std::vector<std::string> ops() const
    {
        std::vector<std::string> out;
        for (const Call& c : all())
            out.push_back(c.op);
        return out;
    }
    int count(const std::string& op) const
    {
        int n = 0;
        for (const Call& c : all())
            n += c.op == op;
        return n;
    }
    void clear()
    {
        std::lock_guard lock(mutex);
        calls.clear();
    }

    mutable std::mutex mutex;
    std::vector<Call> calls;
};

// Must be created with new: the private destructor leaves Release as the way to destroy it.
class FakeLedBlockDialog final : public ILedBlockDialog
{
public:
    // The window is a child of the parent given here, so Release has to come before that parent is
    // destroyed, or the window would be deleted twice.
    FakeLedBlockDialog(int layerType, QWidget* parent, ILedBlockDialogHost* host, FakeDialogLog* log)
        : layerType(layerType), host(host), m_window(new QWidget(parent)), m_log(log)
    {
    }

    QWidget* GetCWnd() override { return m_window; }
    // Values and GetCWnd leave no log entry, so reading the dialog does not disturb a test's
    // expected sequence of calls.
    LedBlockValues Values() const override { return values; }
    void SetBlockTimes(int runTime, int stopTime, const QString& description) override
    {
        values.runTime = runTime;
        values.stopTime = stopTime;
        values.description = description;
        // The log holds integers only; a test checks the description through the values member.
        m_log->add("SetBlockTimes", {runTime, stopTime});
    }
    void SetLedValues(const LedValues& leds) override
    {
        values.leds = leds;
        m_log->add("SetLedValues", {leds.leftMask, leds.rightMask, leds.brightness, leds.colour,
                                    leds.brightTime, leds.darkTime});
    }
    int BuildLedRecord(char** out) override
    {
        m_log->add("BuildLedRecord");
        // Null with length 0 is the pair on which the panel leaves a block's extension alone.
        if (record.isEmpty()) {
            *out = nullptr;
            return 0;
        }
        *out = new char[size_t(record.size())];
        // The array passes to the caller, who must free it with delete[].
        std::copy(record.begin(), record.end(), *out);
        return int(record.size());
    }
    void RefreshControls() override { m_log->add("RefreshControls"); }
    void UpdateEdits() override { m_log->add("UpdateEdits"); }
    void StartPreview(BYTE leftMask, BYTE rightMask, BYTE colour, int runTicks, int stopTicks,
                      int brightTicks, int darkTicks, int msPerTick) override
    {
        m_log->add("StartPreview",
                   {leftMask, rightMask, colour, runTicks, stopTicks, brightTicks, darkTicks, msPerTick});
    }
    void StopPreview() override { m_log->add("StopPreview"); }
    void Release() override
    {
        // Logged first, since no member may be read after the object deletes itself. Deleting the
        // window also takes it out of its parent's children.
        m_log->add("Release");
        delete m_window;
        delete this;
    }

    const int layerType;
    ILedBlockDialogHost* const host;
    LedBlockValues values;
    QByteArray record; // what BuildLedRecord gives; empty: none

private:
    ~FakeLedBlockDialog() = default;
    QWidget* m_window;
    // Not owned; it must stay alive until Release has logged its entry.
    FakeDialogLog* m_log;
};

} // namespace qor::motion::testing
