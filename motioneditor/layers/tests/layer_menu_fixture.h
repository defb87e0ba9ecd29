// What the context-menu tests share: layers of a kind with seams for a failing copy and a
// recorded preview player, blocks that carry poses or LED records, and a right click that reads
// the menu as it opens and then dismisses it or picks an item.
#pragma once

#include "common/testing/when_modal.h"
#include "layer_fixture.h"
#include "motioneditor/layers/layer_context_menu.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace qor::motion::testing
{

// A preview player that forwards to the real one and records what the layer asked of it.
class RecordedPlayer : public IGroupDataPlay
{
public:
    explicit RecordedPlayer(IGroupDataPlay* real) : m_real(real) {}

    bool Init(CActionBlockGroupManager* group, bool ownThread, int msPerTick, ILayerUI* layer) override
    {
        initOwnThread = ownThread;
        initLayer = layer;
        initGroup = group;
        return m_real->Init(group, ownThread, msPerTick, layer);
    }
    void Release() override
    {
        m_real->Release();
        delete this;
    }
    void Start(int groupTicks, void* target) override
    {
        startTicks = groupTicks;
        startTarget = target;
        m_real->Start(groupTicks, target);
    }
    void Stop() override { m_real->Stop(); }
    void OnTick(int ticks) override { m_real->OnTick(ticks); }
    void SetRobotSession(CIQORSocketSession* session) override
    {
        ++sessionsSet;
        m_real->SetRobotSession(session);
    }

    bool initOwnThread = false;
    ILayerUI* initLayer = nullptr;
    CActionBlockGroupManager* initGroup = nullptr;
    int startTicks = -1;
    void* startTarget = nullptr;
    int sessionsSet = 0;

private:
    IGroupDataPlay* m_real;
};

template <class Kind> class SeamLayer : public Kind
{
public:
    bool failCopy = false;
    RecordedPlayer* lastPlayer = nullptr; // valid until the layer releases it
    std::atomic<int> finishedOffWindowThread{0};
    std::atomic<int> finishedOnWindowThread{0};

    void OnSimulationFinished() override
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++finishedOnWindowThread;
        else
            ++finishedOffWindowThread;
        Kind::OnSimulationFinished();
    }

protected:
    bool PutOnClipboard(const QByteArray& block) override
    {
        return failCopy ? false : Kind::PutOnClipboard(block);
    }
    IGroupDataPlay* MakePreviewPlayer(int layerType) override
    {
        IGroupDataPlay* real = Kind::MakePreviewPlayer(layerType);
        return real ? (lastPlayer = new RecordedPlayer(real)) : nullptr;
    }
};

struct MenuItem {
    UINT id;
    QString text;
    bool enabled;
};

// Right-clicks the cell, reads the items of the menu once it is up (separators left out), then
// picks the item `pick` or, for 0, dismisses the menu with Escape.
inline std::vector<MenuItem> rightClick(ILayerUI* layer, int cell, UINT pick = 0)
{
    std::vector<MenuItem> items;
    bool opened = false;
    qor::testing::whenPopupMenuOpens([&](QMenu* menu) {
        opened = true;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) items.push_back({qor::menuCommandId(a), a->text(), a->isEnabled()});
        QAction* chosen = pick ? qor::findMenuCommand(menu, pick) : nullptr;
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    layer->OnRButtonDown(cell); // the menu's loop runs inside
    EXPECT_TRUE(opened) << "no menu opened";
    return items;
}

// The ids of the enabled items.
inline std::vector<UINT> enabledIds(const std::vector<MenuItem>& items)
{
    std::vector<UINT> ids;
    for (const MenuItem& item : items)
        if (item.enabled) ids.push_back(item.id);
    return ids;
}

struct ExtBlock {
    int run;
    int stop;
    QByteArray ext;
};

// A group of blocks numbered from 1 that carry their bytes (poses, LED records).
inline std::unique_ptr<CActionBlockGroupManager>
makeExtGroup(int id, int start, const std::vector<ExtBlock>& blocks, const QString& name)
{
    auto g = std::make_unique<CActionBlockGroupManager>();
    g->id = id;
    g->startTime = start;
    g->setName(name);
    for (const ExtBlock& spec : blocks) {
        auto b = new CActionBlockData;
        b->id = g->NewBlockId();
        b->runTime = spec.run;
        b->stopTime = spec.stop;
        b->SetExtData(spec.ext.constData(), int(spec.ext.size()));
        g->AddBlock(b);
    }
    g->RecalcEndTime();
    return g;
}

inline uint32_t u32At(const QByteArray& bytes, int at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return v;
}

} // namespace qor::motion::testing
