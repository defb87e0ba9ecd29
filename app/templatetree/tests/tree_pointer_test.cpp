// Templates dragged out of the trees with the X server's own pointer (XTest), as a user drags
// them: onto the flow chart's control (100), the motion editor's layer area (1354, a real one)
// and the recycle button (10020). Each step waits until the tree has read the pointer's event;
// the steppable clock is moved past the drag delay between the press and the first move.
#include "app/templatetree/tests/tree_fixture.h"

#include "common/motion_editor.h"
#include "common/testing/manual_clock.h"
#include "common/testing/program_folder.h"
#include "common/testing/x11_input.h"
#include "motioneditor/layerarea/layer_manager.h"
#include "motioneditor/layers/option_panel_factory.h"
#include "motioneditor/records/action_block_data.h"
#include "motioneditor/testing/mock_motion_interfaces.h"
#include "uibase/helpers.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

using namespace qor::templatetree;
using Button = qor::testing::X11Input;
using qor::records::CActionBlockDataManager;
using qor::records::CActionBlockGroupManager;

namespace
{

char* bytes(const QByteArray& text)
{
    char* data = new char[size_t(text.size())];
    std::memcpy(data, text.constData(), size_t(text.size()));
    return data;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the tree has read of the pointer: a press, a release, the last move (screen point).
class PointerWatch : public QObject
{
public:
    explicit PointerWatch(CXTreeCtrl* tree)
    {
        // Before a drag the viewport gets the pointer's events, during one the tree (its grab).
        tree->installEventFilter(this);
        tree->viewport()->installEventFilter(this);
    }
    bool pressed = false;
    bool released = false;
    QPoint lastMove{-1, -1};

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            pressed = true;
            break;
        case QEvent::MouseButtonRelease:
            released = true;
            break;
        case QEvent::MouseMove:
            lastMove = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
            break;
        default:
            break;
        }
        return false;
    }
};

// The main frame's part: records what was chosen and hands it to the layer area, as the frame
// hands it on to the editor under the drop.
class ForwardingTreeEvents : public RecordingTreeEvents
{
public:
    bool OnTemplateChosen(const char* data, int32_t length, const QPoint* screenPoint,
                          QString folderAndFile) override
    {
        RecordingTreeEvents::OnTemplateChosen(data, length, screenPoint, folderAndFile);
        if (layerArea && screenPoint) {
            QPoint point = *screenPoint;
            layerArea->DropFile(data, length, &point, folderAndFile);
        }
        return true;
    }
    qor::motion::CUILayerManager* layerArea = nullptr;
};

using PanelMock = ::testing::NiceMock<qor::motion::testing::MockILayerOptionHandler>;
using LayerSinkMock = ::testing::NiceMock<qor::motion::testing::MockIUILayerManagerEvent>;

class TreePointerTest : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
        std::string why;
        ASSERT_TRUE(input.usable(&why)) << why;
        setEntryListerForTesting(byNameLister());

        // The built-in templates the build wrote, in this test's program folder.
        for (const char* shipped : {"Layer/FlowLayer/basic/Wave.abc", "Layer/FlowLayer/logic/If.abc",
                                    "Layer/motionLayer/action/Salute.bbc"}) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(folder.path(shipped)).path()));
            ASSERT_TRUE(QFile::copy(folder.realProgramDir() + "/" + shipped, folder.path(shipped)))
                << shipped;
        }

        // The user's tab in one pane, the built-in tab in another beside it, then the targets.
        host.setWindowTitle(QStringLiteral("template drags"));
        host.setGeometry(40, 40, 820, 440);
        ASSERT_TRUE(CreateTreeNavigation(&userNav));
        ASSERT_TRUE(CreateTreeNavigation(&builtInNav));
        ASSERT_TRUE(userNav->Create(&host, &events));
        ASSERT_TRUE(builtInNav->Create(&host, &events));
        userPane()->setGeometry(0, 0, 220, 420);
        builtInPane()->setGeometry(230, 0, 220, 420);
        builtInPane()->tabs()->setCurrentIndex(0);

        flowChart = new QWidget(&host);
        qor::SetDlgCtrlID(flowChart, kFlowChartId);
        flowChart->setGeometry(460, 0, 340, 180);
        flowChartChild = new QLabel(QStringLiteral("chart"), flowChart); // no id of its own
        flowChartChild->setGeometry(20, 20, 200, 100);

        layerHost = new QWidget(&host);
        layerHost->setGeometry(460, 200, 340, 100);
        layerArea = new qor::motion::CUILayerManager;
        ASSERT_TRUE(layerArea->Create(layerHost, &layerSink));
        layerArea->GetCWnd()->setGeometry(0, 0, 340, 100);
        ASSERT_TRUE(layerArea->AddLayer(0));
        ASSERT_TRUE(layerArea->AddLayer(1));

        plain = new QWidget(&host);
        plain->setGeometry(460, 320, 340, 100);

        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    void TearDown() override
    {
        if (m_held) input.release(Button::Left);
        if (layerArea) layerArea->Release();
        for (ITreeNavigation* nav : {userNav, builtInNav}) {
            if (!nav) continue;
            static_cast<CQORTreeCtrlDialog*>(nav)->setParent(nullptr); // ended by Release
            nav->Release();
        }
        setEntryListerForTesting(nullptr);
    }

    CQORTreeCtrlDialog* userPane() const { return static_cast<CQORTreeCtrlDialog*>(userNav); }
    CQORTreeCtrlDialog* builtInPane() const { return static_cast<CQORTreeCtrlDialog*>(builtInNav); }
    CXTreeCtrl* userTree() const { return userPane()->newPage()->tree(); }
    CXTreeCtrl* builtInTree() const { return builtInPane()->defPage()->tree(); }
    QToolButton* recycle() const { return userPane()->newPage()->recycleButton(); }

    // Both panes show the motion (true) or the flow templates.
    void showMotion(bool motion)
    {
        for (ITreeNavigation* nav : {userNav, builtInNav})
            motion ? nav->SetModeFlag() : nav->ClearModeFlag();
    }

    // The item by the names it stands for in the file system (a built-in item may show another text).
    static QTreeWidgetItem* find(QTreeWidget* tree, std::initializer_list<const char*> names)
    {
        QTreeWidgetItem* item = nullptr;
        for (const char* name : names) {
            QTreeWidgetItem* next = nullptr;
            const int count = item ? item->childCount() : tree->topLevelItemCount();
            for (int i = 0; i < count && !next; ++i) {
                QTreeWidgetItem* c = item ? item->child(i) : tree->topLevelItem(i);
                if (templateItemName(c) == QLatin1String(name)) next = c;
            }
            if (!next) return nullptr;
            item = next;
        }
        return item;
    }

    // A point of the item on the screen. Presses in a row land 10 pixels apart, so that two on
    // one item are never read as a double click (which opens and closes folder items).
    QPoint onItem(CXTreeCtrl* tree, QTreeWidgetItem* item)
    {
        const QRect r = tree->visualItemRect(item);
        EXPECT_FALSE(r.isEmpty());
        const int x = r.left() + 20 + (m_presses++ % 4) * 10;
        return tree->viewport()->mapToGlobal(QPoint(x, r.center().y()));
    }
    static QPoint centreOf(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

    // Presses on the item and waits until the tree has read the press.
    void press(CXTreeCtrl* tree, QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        m_watch = std::make_unique<PointerWatch>(tree);
        ASSERT_NO_FATAL_FAILURE(moveTo(onItem(tree, item), false));
        input.press(Button::Left);
        m_held = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_watch->pressed; })) << "the press never reached the tree";
    }
    // Moves the pointer; with the button held, waits until the tree has read the move.
    void moveTo(QPoint p, bool held = true)
    {
        input.moveTo(p);
        if (!held) return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_watch->lastMove == p; })) << p.x() << "," << p.y();
    }
    void release()
    {
        input.release(Button::Left);
        m_held = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_watch->released; }))
            << "the release never reached the tree";
    }
    // A whole drag: press on the item, the clock moves on by ms, over each point, release at the last.
    void drag(CXTreeCtrl* tree, QTreeWidgetItem* item, std::initializer_list<QPoint> path,
              DWORD ms = kDragDelayMs)
    {
        ASSERT_NO_FATAL_FAILURE(press(tree, item));
        clock.advance(ms);
        for (QPoint p : path)
            ASSERT_NO_FATAL_FAILURE(moveTo(p));
        ASSERT_NO_FATAL_FAILURE(release());
    }

    static QWidget* visibleDragImage()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::ToolTip && qobject_cast<QLabel*>(w) && w->isVisible()) return w;
        return nullptr;
    }

    qor::testing::X11Input input;
    qor::testing::ManualClock clock;
    ForwardingTreeEvents events;
    PanelMock motionPanel;
    qor::motion::ScopedOptionPanelMaker panelMaker{1, [this] { return &motionPanel; }};
    LayerSinkMock layerSink;
    QWidget host;
    ITreeNavigation* userNav = nullptr;
    ITreeNavigation* builtInNav = nullptr;
    QWidget* flowChart = nullptr;
    QWidget* flowChartChild = nullptr;
    QWidget* layerHost = nullptr;
    qor::motion::CUILayerManager* layerArea = nullptr;
    QWidget* plain = nullptr;

private:
    std::unique_ptr<PointerWatch> m_watch;
    int m_presses = 0;
    bool m_held = false;
};

TEST_F(TreePointerTest, AUserFlowTemplateDroppedOnTheFlowChartIsReadAndReported)
{
    ASSERT_TRUE(userNav->SaveCommandBoxFile(bytes("wave bytes"), 10, u"wave"));
    const QPoint at = centreOf(flowChartChild); // a child of the control carries no id
    ASSERT_NO_FATAL_FAILURE(drag(userTree(), find(userTree(), {"newFlow", "motion", "wave"}), {at}));
    ASSERT_EQ(events.chosen.size(), 1u);
    EXPECT_EQ(events.chosen[0].bytes, "wave bytes");
    EXPECT_EQ(events.chosen[0].point, at);
    EXPECT_EQ(events.chosen[0].folderAndFile, "motion/wave.abc");
    EXPECT_FALSE(userTree()->isDragging());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(visibleDragImage(), nullptr);
}

TEST_F(TreePointerTest, ABuiltInTemplateShownUnderItsChineseTextDropsItsOwnFile)
{
    folder.useLanguage(qor::kLanguageChinese);
    builtInNav->ClearModeFlag(); // refilled with the texts of the language now installed
    QTreeWidgetItem* item = find(builtInTree(), {"FlowLayer", "logic", "If"});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), QStringLiteral("条件判断"));
    EXPECT_EQ(item->parent()->text(0), QStringLiteral("逻辑"));
    item->parent()->setExpanded(true); // the folder the user opens
    const QPoint at = centreOf(flowChartChild);
    ASSERT_NO_FATAL_FAILURE(drag(builtInTree(), item, {at}));
    ASSERT_EQ(events.chosen.size(), 1u);
    EXPECT_EQ(events.chosen[0].folderAndFile, "logic/If.abc");
    EXPECT_EQ(events.chosen[0].bytes, readAll(folder.path("Layer/FlowLayer/logic/If.abc")));
    EXPECT_FALSE(events.chosen[0].bytes.isEmpty());
}

TEST_F(TreePointerTest, OnTheLayerAreaTheDropReadsTheBbcPath)
{
    ASSERT_TRUE(userNav->SaveCommandBoxFile(bytes("wave bytes"), 10, u"wave"));
    const QPoint at = layerArea->GetCWnd()->mapToGlobal(QPoint(50, 30));
    // No wave.bbc beside wave.abc: nothing to read, nothing reported.
    ASSERT_NO_FATAL_FAILURE(drag(userTree(), find(userTree(), {"newFlow", "motion", "wave"}), {at}));
    EXPECT_TRUE(events.chosen.empty());

    QFile bbc(folder.path("Layer/newFlow/motion/wave.bbc"));
    ASSERT_TRUE(bbc.open(QIODevice::WriteOnly));
    bbc.write("bbc bytes");
    bbc.close();
    ASSERT_NO_FATAL_FAILURE(drag(userTree(), find(userTree(), {"newFlow", "motion", "wave"}), {at}));
    ASSERT_EQ(events.chosen.size(), 1u);
    EXPECT_EQ(events.chosen[0].bytes, "bbc bytes");
    EXPECT_EQ(events.chosen[0].point, at);
    EXPECT_EQ(events.chosen[0].folderAndFile, "motion/wave.bbc");
    EXPECT_EQ(layerArea->GetLayerByType(1)->GetBlockDataManager()->GroupCount(), 0); // no action group
}

TEST_F(TreePointerTest, ABuiltInActionDroppedOnAFreeMotionCellAddsItsGroup)
{
    showMotion(true);
    const QByteArray salute = readAll(folder.path("Layer/motionLayer/action/Salute.bbc"));
    CActionBlockGroupManager shipped;
    ASSERT_TRUE(shipped.SetData(salute.constData(), int(salute.size())));
    events.layerArea = layerArea;
    // Cell 12 of the motion layer, the second band (20 to 39 pixels); cells are 9 pixels from x 1.
    const QPoint at = layerArea->GetCWnd()->mapToGlobal(QPoint(1 + 11 * 9 + 4, 30));
    QTreeWidgetItem* item = find(builtInTree(), {"motionLayer", "action", "Salute"});
    ASSERT_NO_FATAL_FAILURE(drag(builtInTree(), item, {centreOf(plain), at}));

    ASSERT_EQ(events.chosen.size(), 1u);
    EXPECT_EQ(events.chosen[0].folderAndFile, "action/Salute.bbc");
    EXPECT_EQ(events.chosen[0].bytes, salute);
    CActionBlockDataManager* groups = layerArea->GetLayerByType(1)->GetBlockDataManager();
    ASSERT_EQ(groups->GroupCount(), 1);
    const CActionBlockGroupManager* group = groups->GroupAt(0);
    EXPECT_EQ(group->name(), QStringLiteral("Salute"));
    EXPECT_EQ(group->startTime, 11);
    EXPECT_EQ(group->endTime, 11 + shipped.endTime - shipped.startTime);
    EXPECT_EQ(group->BlockCount(), shipped.BlockCount());
    // The built-in template stays where it was.
    EXPECT_NE(find(builtInTree(), {"motionLayer", "action", "Salute"}), nullptr);
}

TEST_F(TreePointerTest, TheRecycleButtonDeletesUserTemplatesButNotBuiltInOnes)
{
    ASSERT_TRUE(userNav->SaveCommandBoxFile(bytes("w"), 1, u"wave"));
    ASSERT_TRUE(userNav->SaveCommandBoxFile(bytes("g"), 1, u"greet"));
    const QString wave = folder.path("Layer/newFlow/motion/wave.abc");
    ASSERT_NO_FATAL_FAILURE(
        drag(userTree(), find(userTree(), {"newFlow", "motion", "wave"}), {centreOf(recycle())}));
    EXPECT_FALSE(QFile::exists(wave));
    EXPECT_EQ(treePairs(userTree()),
              (TextPairs{{"", "newFlow"}, {"newFlow", "motion"}, {"motion", "greet"}}));

    // A same-named template the user put in a folder of their own: only the dragged one goes.
    ASSERT_TRUE(QDir().mkpath(folder.path("Layer/newFlow/mine")));
    const QString mine = folder.path("Layer/newFlow/mine/greet.abc");
    QFile own(mine);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    userNav->ClearModeFlag();
    ASSERT_NO_FATAL_FAILURE(
        drag(userTree(), find(userTree(), {"newFlow", "mine", "greet"}), {centreOf(recycle())}));
    EXPECT_FALSE(QFile::exists(mine));
    EXPECT_TRUE(QFile::exists(folder.path("Layer/newFlow/motion/greet.abc")));
    EXPECT_EQ(treePairs(userTree()),
              (TextPairs{{"", "newFlow"}, {"newFlow", "mine"}, {"newFlow", "motion"}, {"motion", "greet"}}));

    // A built-in flow template from the other pane: file and item stay.
    const QString builtIn = folder.path("Layer/FlowLayer/basic/Wave.abc");
    const TextPairs before = treePairs(builtInTree());
    ASSERT_NO_FATAL_FAILURE(
        drag(builtInTree(), find(builtInTree(), {"FlowLayer", "basic", "Wave"}), {centreOf(recycle())}));
    EXPECT_TRUE(QFile::exists(builtIn));
    EXPECT_EQ(treePairs(builtInTree()), before);

    // A user block group goes from its own folder.
    ASSERT_TRUE(userNav->SaveActionFile(bytes("a"), 1, u"walk", 1));
    const QString walk = folder.path("Layer/newMotion/action/walk.bbc");
    ASSERT_TRUE(QFile::exists(walk));
    ASSERT_NO_FATAL_FAILURE(
        drag(userTree(), find(userTree(), {"newMotion", "action", "walk"}), {centreOf(recycle())}));
    EXPECT_FALSE(QFile::exists(walk));
    EXPECT_EQ(treePairs(userTree()),
              (TextPairs{{"", "newMotion"}, {"newMotion", "action"}})); // the folder item stays
    EXPECT_TRUE(events.chosen.empty());
}

TEST_F(TreePointerTest, AnEarlyMoveOrAFolderItemStartsNoDrag)
{
    ASSERT_TRUE(userNav->SaveCommandBoxFile(bytes("w"), 1, u"wave"));
    struct Row {
        const char* what;
        std::initializer_list<const char*> item;
        DWORD ms;
    };
    const Row rows[] = {
        {"moved 59 ms after the press", {"newFlow", "motion", "wave"}, kDragDelayMs - 1},
        {"a folder item", {"newFlow", "motion"}, kDragDelayMs},
        {"the root with children", {"newFlow"}, kDragDelayMs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QTreeWidgetItem* item = find(userTree(), row.item);
        ASSERT_NO_FATAL_FAILURE(press(userTree(), item));
        clock.advance(row.ms);
        ASSERT_NO_FATAL_FAILURE(moveTo(centreOf(flowChartChild)));
        EXPECT_FALSE(userTree()->isDragging());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The begin-drag notification came for this press: later moves start nothing either.
        clock.advance(1000);
        ASSERT_NO_FATAL_FAILURE(moveTo(centreOf(flowChart) + QPoint(30, 30)));
        EXPECT_FALSE(userTree()->isDragging());
        ASSERT_NO_FATAL_FAILURE(release());
        EXPECT_TRUE(events.chosen.empty());
        EXPECT_TRUE(QFile::exists(folder.path("Layer/newFlow/motion/wave.abc")));
    }
    EXPECT_EQ(treePairs(userTree()), (TextPairs{{"", "newFlow"}, {"newFlow", "motion"}, {"motion", "wave"}}));
}

TEST_F(TreePointerTest, TheCursorByTargetAndTemplateSet)
{
    ASSERT_TRUE(userNav->SaveCommandBoxFile(bytes("w"), 1, u"wave"));
    ASSERT_TRUE(userNav->SaveActionFile(bytes("a"), 1, u"walk", 1));
    struct Row {
        bool motion;
        bool user;
        std::initializer_list<const char*> item;
        Qt::CursorShape overChart, overLayers;
    };
    const Row rows[] = {
        {false, true, {"newFlow", "motion", "wave"}, Qt::CrossCursor, Qt::ForbiddenCursor},
        {false, false, {"FlowLayer", "basic", "Wave"}, Qt::CrossCursor, Qt::ForbiddenCursor},
        {true, true, {"newMotion", "action", "walk"}, Qt::ForbiddenCursor, Qt::CrossCursor},
        {true, false, {"motionLayer", "action", "Salute"}, Qt::ForbiddenCursor, Qt::CrossCursor},
    };
    for (const Row& row : rows) {
        showMotion(row.motion);
        CXTreeCtrl* tree = row.user ? userTree() : builtInTree();
        QTreeWidgetItem* item = find(tree, row.item);
        SCOPED_TRACE(item ? item->text(0).toStdString() : "no item");
        ASSERT_NO_FATAL_FAILURE(press(tree, item));
        clock.advance(kDragDelayMs);
        struct Over {
            const char* what;
            QPoint at;
            Qt::CursorShape cursor;
            bool image;
        };
        const Over targets[] = {
            {"flow chart", centreOf(flowChartChild), row.overChart, true},
            {"layer area", layerArea->GetCWnd()->mapToGlobal(QPoint(200, 70)), row.overLayers, true},
            {"recycle button", centreOf(recycle()), Qt::WhatsThisCursor, true},
            {"a window without an id", centreOf(plain), Qt::ForbiddenCursor, false},
            {"its own tree", tree->viewport()->mapToGlobal(QPoint(100, 300)), Qt::ForbiddenCursor, false},
        };
        for (const Over& over : targets) {
            ASSERT_NO_FATAL_FAILURE(moveTo(over.at));
            ASSERT_TRUE(tree->isDragging()) << over.what;
            EXPECT_EQ(tree->dragCursor(), over.cursor) << over.what;
            ASSERT_NE(QApplication::overrideCursor(), nullptr) << over.what;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), over.cursor) << over.what;
            EXPECT_EQ(visibleDragImage() != nullptr, over.image) << over.what;
        }
        ASSERT_NO_FATAL_FAILURE(release()); // over the tree: nothing happens
        EXPECT_FALSE(tree->isDragging());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(events.chosen.empty());
    EXPECT_TRUE(QFile::exists(folder.path("Layer/newFlow/motion/wave.abc")));
    EXPECT_TRUE(QFile::exists(folder.path("Layer/newMotion/action/walk.bbc")));
}

} // namespace
