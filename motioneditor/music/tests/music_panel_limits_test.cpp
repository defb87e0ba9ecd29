// The music panel under the real music layer, with its real chooser, on timelines whose blocks
// are stored with times near the int limits: modify, insert, delete and add move the groups by
// the change held within int, where the panel summed stored times in int before.
#include "common/testing/program_folder.h"
#include "motioneditor/layers/layer_kinds.h"
#include "motioneditor/ledpanels/headed_list.h"
#include "motioneditor/music/music_length.h"
#include "motioneditor/music/options_music_dlg.h"
#include "motioneditor/records/extension_records.h"
#include "motioneditor/testing/fake_layer_manager.h"
#include "motioneditor/testing/record_bytes.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

// Expected cell count in the cases whose last group ends at INT_MAX. The small cases expect five
// cells past the last end (90 gives 95, 5 gives 10), which has no int value at INT_MAX, so the
// count stops at the layer's maximum.
constexpr int kLargestCount = CUILayerCommonImpl::kMaxCellCount;

struct Span {
    int start;
    int end;
    bool operator==(const Span&) const = default;
};

// Found by gtest through the argument's namespace, so a failed comparison of spans prints the
// times as readable pairs.
void PrintTo(const Span& s, std::ostream* os)
{
    *os << "[" << s.start << ", " << s.end << "]";
}

// A stored group; every block of it names the file "stored.mp3".
struct StoredGroup {
    // The times are stored exactly as given and need not agree with each other: an end may lie
    // below its start, as in {1, 0, INT_MIN, ...}.
    int id;
    int start;
    int end;
    std::vector<std::pair<int, int>> blocks; // (run, stop)
};

void clickLayerOnAGroup(CUILayerCommonImpl& layer)
{
    const CActionBlockDataManager* data = layer.GetBlockDataManager();
    // A group whose end is not past its start covers no cell and is passed over. With groups [0,
    // INT_MIN] and [10, 20] the click goes to 11, in the second. Since start is below end, start +
    // 1 cannot overflow.
    for (int i = 0; i < data->GroupCount(); ++i)
        if (data->GroupAt(i)->startTime < data->GroupAt(i)->endTime) {
            layer.OnLButtonDown(data->GroupAt(i)->startTime + 1);
            return;
        }
    ADD_FAILURE() << "no group covers a cell";
}

class MusicPanelUnderItsLayer : public qor::testing::UiTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder.path("Music")));
        layer.SetLayerUIEvent(&manager);
        ASSERT_TRUE(layer.Init(manager.GetCWnd()));
        manager.attach(&layer);
        panel = dynamic_cast<COptionsMusicDlg*>(layer.GetOptionHandler());
        ASSERT_NE(panel, nullptr);
        manager.showPanel(panel);
        host.resize(1000, 300);
        // Qt hides a widget when its parent changes, so the panel has to be shown again after
        // this.
        panel->GetCWnd()->setParent(&host);
        panel->GetCWnd()->setGeometry(0, 0, 1000, 300);
        panel->GetCWnd()->show();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        stored = makeFile("stored.mp3");
        chosen = makeFile("chosen.mp3");
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the layer is detached and released
        // while the manager and the host window still exist.
        manager.detach(&layer);
        layer.Release();
    }

    QString makeFile(const QString& name)
    {
        const QString path = folder.scratchPath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("music");
        return path;
    }
    // Builds the stored form from the inside out: blocks, then each group's bytes, then the list
    // handed to the layer. No times are added up here, so the extreme values reach the layer
    // unchanged. A failing ASSERT leaves this helper but not the test that called it.
    void load(const std::vector<StoredGroup>& groups)
    {
        qor::records::MusicPathRecord record;
        record.path = stored;
        std::vector<QByteArray> bytes;
        for (const StoredGroup& g : groups) {
            std::vector<StoredBlock> blocks;
            for (const auto& [run, stop] : g.blocks)
                blocks.push_back({run, stop, record.toBytes(), QStringLiteral("stored.mp3")});
            bytes.push_back(storedGroupBytes(g.id, g.start, g.end, blocks));
        }
        const QByteArray list = groupListBytes(bytes);
        ASSERT_TRUE(layer.SetData(list.constData(), int(list.size())));
    }
    std::vector<Span> spans()
    {
        std::vector<Span> out;
        const CActionBlockDataManager* data = layer.GetBlockDataManager();
        for (int i = 0; i < data->GroupCount(); ++i)
            out.push_back({data->GroupAt(i)->startTime, data->GroupAt(i)->endTime});
        return out;
    }

public:
    void clickRow(QListWidget* list, int row)
    {
        // Item views take mouse input on their viewport, and visualItemRect gives its rectangle in
        // viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // The user clicks the layer on the first group that covers a cell, which fills the panel's
    // group list, then shows group row `group` and block row `block` in it.
    void showBlock(int group, int block)
    {
        clickLayerOnAGroup(layer);
        // The clicked group need not be the wanted one. When group 1 is stored as [0, INT_MIN],
        // the layer click lands on group 2, and row 0 of the list then leads to group 1.
        clickRow(panel->GroupList(), group);
        clickRow(panel->BlockList(), block);
    }
    // Selects these block rows alone, as the rows deleted together.
    void selectBlockRows(const std::vector<int>& rows)
    {
        panel->BlockList()->clearSelection();
        for (int r : rows)
            panel->BlockList()->item(r)->setSelected(true);
    }
    // Chooses "chosen.mp3" (80 ticks) through the Choose button and the file dialog.
    void choose()
    {
        // The answer has to be waiting before the click, because the click runs the button's
        // handler before it returns.
        fileDialogs.answer({chosen});
        press(CMusicChooseDialog::IDC_BTN_CHOOSE);
    }
    void press(int id) { QTest::mouseClick(panel->Chooser().Button(id), Qt::LeftButton); }

    ScopedMusicLength lengths{[](const QString&) { return 4000; }}; // 80 ticks at 50 ms
    FakeLayerManager manager;
    CUIMusicLayer layer;
    COptionsMusicDlg* panel = nullptr;
    QWidget host;
    QString stored;
    QString chosen;
};

struct LimitCase {
    const char* name;
    std::vector<StoredGroup> stored;
    // Receives the running fixture; the helpers and members it uses are public there because these
    // lambdas are not members of the class.
    std::function<void(MusicPanelUnderItsLayer&)> edit;
    // The expected times of all groups after the edit, in stored order. In the first case block
    // one becomes 80 ticks without a pause and block two keeps its 10, so the group ends at 90.
    std::vector<Span> spans;
    int blocksOfGroup1;
    std::optional<int> cellCount; // none: as the fake manager starts
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class MusicPanelEditsAtTheIntLimits : public MusicPanelUnderItsLayer,
                                      public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(MusicPanelEditsAtTheIntLimits, MendedMoveTheGroupsByTheChangeHeldWithinInt)
{
    const LimitCase& c = GetParam();
    load(c.stored);
    c.edit(*this);
    // Where group 1 grows from INT_MIN to 80, the change is larger than INT_MAX. Group 2 at [10,
    // 20] is then expected with both times at INT_MAX, its length lost.
    EXPECT_EQ(spans(), c.spans);
    const CActionBlockGroupManager* group1 = layer.GetBlockDataManager()->FindGroup(1);
    ASSERT_NE(group1, nullptr);
    // Tells a refused edit from an accepted one: INT_MAX - 3 plus 80 ticks does not fit in an int,
    // so that add must leave one block.
    EXPECT_EQ(group1->BlockCount(), c.blocksOfGroup1);
    if (c.cellCount) {
        EXPECT_EQ(manager.GetCellCount(), *c.cellCount);
    }
}

// clang-format off
const LimitCase kCases[] = {
    // A chosen file gives its 80 ticks and no pause.
    {"modify of a block stored with the largest play and pause times",
     {{1, 0, INT_MAX, {{INT_MAX, INT_MAX}, {10, 0}}}},
     [](auto& u) { u.showBlock(0, 0); u.choose(); u.press(CMusicChooseDialog::IDC_BTN_MODIFY); },
     {{0, 90}}, 2, 95},
    {"modify of a block stored with the smallest play and pause times",
     {{1, 0, INT_MIN, {{INT_MIN, INT_MIN}}}, {2, 10, 20, {{10, 0}}}},
     [](auto& u) { u.showBlock(0, 0); u.choose(); u.press(CMusicChooseDialog::IDC_BTN_MODIFY); },
     {{0, 80}, {INT_MAX, INT_MAX}}, 1, kLargestCount},
    {"modify of a block stored with a play time near the smallest int",
     {{1, 0, INT_MIN + 5, {{INT_MIN, 5}}}, {2, 10, 20, {{10, 0}}}},
     [](auto& u) { u.showBlock(0, 0); u.choose(); u.press(CMusicChooseDialog::IDC_BTN_MODIFY); },
     {{0, 80}, {INT_MAX, INT_MAX}}, 1, kLargestCount},
    {"insert of a block shown with the largest stored times",
     {{1, 0, INT_MAX, {{INT_MAX, INT_MAX}}}},
     [](auto& u) { u.choose(); u.showBlock(0, 0); u.press(CMusicChooseDialog::IDC_BTN_INSERT); },
     {{0, INT_MAX}}, 2, kLargestCount},
    {"deleting a block stored with the largest pause time",
     {{1, 0, INT_MAX, {{10, INT_MAX}, {5, 0}}}},
     [](auto& u) {
         // The deleted block's 10 + INT_MAX does not fit in an int. What remains is the second
         // block's 5 ticks, so the group has to end at 5.
         u.showBlock(0, 0);
         u.selectBlockRows({0});
         u.panel->OnCommand(CBlockListPanel::ID_MENU_BLOCK_DELETE);
     },
     {{0, 5}}, 1, 10},
    {"deleting a block stored with the smallest times moves the next group to the int limit",
     {{1, 0, INT_MIN, {{INT_MIN, INT_MIN}, {5, 0}}}, {2, 10, 20, {{10, 0}}}},
     [](auto& u) {
         // Group 1 ends at INT_MIN before the delete and at 5 after it, a change too large for
         // int, so group 2 is expected at the limit instead of wrapping to a negative time.
         u.showBlock(0, 0);
         u.selectBlockRows({0});
         u.panel->OnCommand(CBlockListPanel::ID_MENU_BLOCK_DELETE);
     },
     {{0, 5}, {INT_MAX, INT_MAX}}, 1, kLargestCount},
    {"a block added to a group ending near the int limit is refused",
     {{1, 0, INT_MAX - 3, {{INT_MAX - 3, 0}}}},
     [](auto& u) { u.showBlock(0, 0); u.choose(); u.press(CMusicChooseDialog::IDC_BTN_ADD); },
     {{0, INT_MAX - 3}}, 1, std::nullopt},
};
// clang-format on

std::string caseName(const char* text)
{
    std::string name = text;
    // gtest test names cannot hold spaces or punctuation, so "modify of a block" becomes
    // "modify_of_a_block". The cast matters because isalnum is undefined for negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Limits, MusicPanelEditsAtTheIntLimits, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param.name); });

} // namespace
