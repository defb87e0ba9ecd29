// Embedded logic and voice blocks without windows, for tests of the chart model and what builds on
// it: each keeps a payload, reports to its notify as the real windows do, and the factory keeps
// track of the blocks it made and which are still alive.
#pragma once

#include "flowchart/chartmodel/block_windows.h"
#include "flowchart/records/logic_payloads.h"

#include <QByteArray>
#include <QStringList>

#include <cstring>
#include <vector>

namespace qor::flow::testing
{

// Declared ahead because each block keeps a pointer to its factory, while the factory's lists need
// the block types.
class FakeBlockWindows;

// Stands in for either kind of block. The payload is public, so a test can change it directly and
// then report through notify(), as a user's edit would.
template <class Interface, class Notify> class FakeBlock : public Interface
{
public:
    FakeBlock(FakeBlockWindows* owner, int kind)
        : payload(records::emptyPayload(uint32_t(kind))), m_owner(owner), m_kind(kind)
    {
    }
    virtual ~FakeBlock() = default;

    bool Create(QWidget* parent, Notify* notify) override
    {
        // A second call is refused and keeps the first parent and notify.
        if (m_created) return false;
        m_parent = parent;
        m_notify = notify;
        m_created = true;
        return true;
    }
    void Release() override;
    // Having no widget, a node with such a block also answers null from ChartNode::window().
    QWidget* GetCWnd() override { return nullptr; }
    int GetKind() override { return m_kind; }
    // Hands out a fresh copy made with new[]; the caller frees it with delete[], as takePayload
    // does.
    bool GetData(char** data, int* length) override
    {
        *length = int(payload.size());
        *data = new char[size_t(payload.size())];
        std::memcpy(*data, payload.constData(), size_t(payload.size()));
        return true;
    }
    bool SetData(const char* data, int length) override
    {
        uint32_t kind = 0;
        QByteArray bytes(data, length);
        // Data of another kind, or without a readable kind, leaves the payload and the load count
        // as they were.
        if (!records::payloadKind(bytes, &kind) || int(kind) != m_kind) return false;
        payload = bytes;
        ++loads;
        return true;
    }
    void SetId(int nodeId) override { id = nodeId; }

    Notify* notify() const { return m_notify; }
    QWidget* parent() const { return m_parent; }

    QByteArray payload;
    // Stays -1 until SetId; the factory's logic() and voice() find a block by this value.
    int id = -1;
    // Counts the successful SetData calls, so a test can tell a loaded payload from the one the
    // block started with.
    int loads = 0;

protected:
    FakeBlockWindows* m_owner;
    int m_kind;
    bool m_created = false;
    QWidget* m_parent = nullptr;
    Notify* m_notify = nullptr;
};

using FakeVoiceBlock = FakeBlock<IQORVoiceBlock, IQORVoiceBlockNotify>;

class FakeLogicBlock : public FakeBlock<IQORLogicBlock, IQORLogicBlockNotify>
{
public:
    using FakeBlock::FakeBlock;

    // What the switch window does when the user adds, deletes or renames a case.
    void addCase(const QString& text)
    {
        cases().append(text);
        // Stored before the notify, because the page calls GetData on this block during the report
        // and must get the new list.
        store();
        m_notify->OnCasePortChanged(1, id, text, this);
    }
    void deleteCase(const QString& text)
    {
        // Matches the full text, while the page matches the name as cut for its port.
        cases().removeOne(text);
        store();
        m_notify->OnCasePortChanged(2, id, text, this);
    }
    void renameCase(const QString& from, const QString& to)
    {
        QStringList& list = cases();
        // The old name must be among the cases, since its index is used as it comes.
        list[list.indexOf(from)] = to;
        store();
        m_notify->OnCasePortTextChanged(from, id, to, this);
    }

private:
    // Decodes the list from the payload on each call, because SetData or a test may have replaced
    // it. Clearing first keeps cases of an earlier call out. Changes to the returned list reach
    // the payload only through store().
    QStringList& cases()
    {
        m_switch.cases.clear();
        m_switch.read(payload.constData(), int(payload.size()));
        return m_switch.cases;
    }
    void store() { payload = m_switch.toBytes(); }

    records::SwitchPayload m_switch;
};

// Remembers each block it makes without owning it: a block deletes itself in Release, and its
// entry here then turns null.
class FakeBlockWindows : public BlockWindowFactory
{
public:
    IQORLogicBlock* newLogicBlock(uint32_t kind) override
    {
        if (kind < 1 || kind > 3) return nullptr;
        auto* b = new FakeLogicBlock(this, int(kind));
        m_logic.push_back(b);
        return b;
    }
    IQORVoiceBlock* newVoiceBlock() override
    {
        // The kind is fixed at 1, so SetData on a voice block takes only payloads of that kind.
        auto* b = new FakeVoiceBlock(this, 1);
        m_voice.push_back(b);
        return b;
    }

    // The block whose node has that id, among those alive; null when there is none.
    FakeLogicBlock* logic(int nodeId) const
    {
        for (auto* b : m_logic)
            if (b && b->id == nodeId) return b;
        return nullptr;
    }
    FakeVoiceBlock* voice(int nodeId) const
    {
        for (auto* b : m_voice)
            if (b && b->id == nodeId) return b;
        return nullptr;
    }
    int alive() const
    {
        int n = 0;
        for (auto* b : m_logic)
            n += b != nullptr;
        for (auto* b : m_voice)
            n += b != nullptr;
        return n;
    }

    // Compares addresses only, so one untyped pointer serves both lists.
    void released(const void* block)
    {
        for (auto*& b : m_logic)
            if (b == block) b = nullptr;
        for (auto*& b : m_voice)
            if (b == block) b = nullptr;
    }

private:
    std::vector<FakeLogicBlock*> m_logic;
    std::vector<FakeVoiceBlock*> m_voice;
};

// Defined after the factory because it calls one of its methods. The factory is told first, while
// the address is still that of a living block; after the call the block must not be used.
template <class Interface, class Notify> void FakeBlock<Interface, Notify>::Release()
{
    m_owner->released(this);
    delete this;
}

} // namespace qor::flow::testing
