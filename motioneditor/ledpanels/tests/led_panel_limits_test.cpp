// The eyes and ears panels under their real layers, with their real block dialogs, on timelines
// whose blocks are stored with times near the int limits, or given the largest stop time the
// dialog takes: modify, insert, delete and add move the groups by the change held within int,
// where the panels summed stored and typed times in int before.
#include "common/testing/program_folder.h"
#include "motioneditor/layers/layer_kinds.h"
#include "motioneditor/ledpanels/headed_list.h"
#include "motioneditor/ledpanels/led_block_dialogs.h"
#include "motioneditor/ledpanels/led_option_panels.h"
#include "motioneditor/testing/fake_layer_manager.h"
#include "motioneditor/testing/record_bytes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace qor::motion;
using namespace qor::motion::testing;

namespace
{

constexpr int kLargestCount = CUILayerCommonImpl::kMaxCellCount;

struct Span {
    int start;
    int end;
    bool operator==(const Span&) const = default;
};

void PrintTo(const Span& s, std::ostream* os)
{
    *os << "[" << s.start << ", " << s.end << "]";
}

// What tells the eyes and the ears apart here.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<CUILayerCommonImpl>()> makeLayer;
    int runEdit;
    int stopEdit;
    int addButton;
};

const Kind kKinds[] = {
    {"eyes", [] { return std::make_unique<CUIEyesLayer>(); }, 10014, 10015,
     CQOREyesLayoutAddBlockDialog::IDC_BTN_ADD},
    {"ears", [] { return std::make_unique<CUIEarLayer>(); }, 10063, 10064,
     CQOREarsLayoutAddBockDialog::IDC_BTN_ADD},
};

// A layer of the kind made as the layer manager makes it, its panel shown in a window.
class LedPanelUnderItsLayer
{
public:
    explicit LedPanelUnderItsLayer(const Kind& kind) : m_kind(kind), m_layer(kind.makeLayer())
    {
        m_layer->SetLayerUIEvent(&manager);
        m_layer->Init(manager.GetCWnd());
        manager.attach(m_layer.get());
        panel = dynamic_cast<CLedOptionPanel*>(m_layer->GetOptionHandler());
        dialog = panel ? dynamic_cast<CLedBlockDialog*>(panel->BlockDialog()) : nullptr;
        if (!panel || !dialog) return;
        manager.showPanel(panel);
        m_host.resize(1000, 310);
        panel->GetCWnd()->setParent(&m_host);
        panel->GetCWnd()->setGeometry(0, 0, 1000, 310);
        panel->GetCWnd()->show();
        m_host.show();
    }
    ~LedPanelUnderItsLayer()
    {
        manager.detach(m_layer.get());
        m_layer->Release();
    }

    // Loads the layer's groups as a stored timeline gives them.
    bool load(const std::vector<QByteArray>& groups)
    {
        const QByteArray bytes = groupListBytes(groups);
        return m_layer->SetData(bytes.constData(), int(bytes.size()));
    }
    std::vector<Span> spans()
    {
        std::vector<Span> out;
        const CActionBlockDataManager* data = m_layer->GetBlockDataManager();
        for (int i = 0; i < data->GroupCount(); ++i)
            out.push_back({data->GroupAt(i)->startTime, data->GroupAt(i)->endTime});
        return out;
    }
    int blockCount(int groupId)
    {
        const CActionBlockGroupManager* g = m_layer->GetBlockDataManager()->FindGroup(groupId);
        return g ? g->BlockCount() : -1;
    }

    void clickRow(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // The user clicks the layer on the first group that covers a cell, which fills the panel's
    // group list, then shows group row `group` and block row `block` in it.
    void showBlock(int group, int block)
    {
        const CActionBlockDataManager* data = m_layer->GetBlockDataManager();
        for (int i = 0; i < data->GroupCount(); ++i)
            if (data->GroupAt(i)->startTime < data->GroupAt(i)->endTime) {
                m_layer->OnLButtonDown(data->GroupAt(i)->startTime + 1);
                break;
            }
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
    bool shown() { return QTest::qWaitForWindowExposed(&m_host); }
    void type(int id, const QString& text)
    {
        QLineEdit* edit = dialog->Edit(id);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void typeTimes(const QString& run, const QString& stop)
    {
        type(m_kind.runEdit, run);
        type(m_kind.stopEdit, stop);
    }
    void press(int id) { QTest::mouseClick(dialog->Button(id), Qt::LeftButton); }
    int addButton() const { return m_kind.addButton; }

    FakeLayerManager manager;
    CLedOptionPanel* panel = nullptr;
    CLedBlockDialog* dialog = nullptr;

private:
    const Kind& m_kind;
    std::unique_ptr<CUILayerCommonImpl> m_layer;
    QWidget m_host;
};

struct LimitCase {
    const char* name;
    std::vector<QByteArray> stored;
    std::function<void(LedPanelUnderItsLayer&)> edit;
    std::vector<Span> spans;
    int blocksOfGroup1;
    std::optional<int> cellCount; // none: as the fake manager starts
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class LedPanelEditsAtTheIntLimits : public qor::testing::UiTest,
                                    public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(LedPanelEditsAtTheIntLimits, MendedMoveTheGroupsByTheChangeHeldWithinInt)
{
    const LimitCase& c = GetParam();
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        LedPanelUnderItsLayer under(kind);
        ASSERT_NE(under.dialog, nullptr);
        ASSERT_TRUE(under.shown());
        ASSERT_TRUE(under.load(c.stored));
        c.edit(under);
        EXPECT_EQ(under.spans(), c.spans);
        EXPECT_EQ(under.blockCount(1), c.blocksOfGroup1);
        if (c.cellCount) {
            EXPECT_EQ(under.manager.GetCellCount(), *c.cellCount);
        }
    }
}

QByteArray group(int id, int start, int end, const std::vector<StoredBlock>& blocks)
{
    return storedGroupBytes(id, start, end, blocks);
}

// The dialog holds a typed run time at 40000 but takes any stop time; digits past the largest int
// give the largest int.
const QString kLargestTyped = QStringLiteral("99999999999");

// clang-format off
const LimitCase kCases[] = {
    {"modify of a block stored with the largest run and stop times",
     {group(1, 0, INT_MAX, {{INT_MAX, INT_MAX}, {10, 0}})},
     [](auto& u) { u.showBlock(0, 0); u.typeTimes("30", "2"); u.press(CLedBlockDialog::IDC_BTN_MODIFY); },
     {{0, 42}}, 2, 47},
    {"modify of a block stored with the smallest run time",
     {group(1, 0, INT_MIN, {{INT_MIN, -1}}), group(2, 10, 20, {{10, 0}})},
     [](auto& u) { u.showBlock(0, 0); u.typeTimes("30", "2"); u.press(CLedBlockDialog::IDC_BTN_MODIFY); },
     {{0, 32}, {INT_MAX, INT_MAX}}, 1, kLargestCount},
    {"modify to the largest stop time moves the next group to the int limit",
     {group(1, 0, 10, {{10, 0}}), group(2, 10, 20, {{10, 0}})},
     [](auto& u) { u.showBlock(0, 0); u.typeTimes("10", kLargestTyped); u.press(CLedBlockDialog::IDC_BTN_MODIFY); },
     {{0, INT_MAX}, {INT_MAX, INT_MAX}}, 1, kLargestCount},
    {"insert with the largest stop time moves the next group to the int limit",
     {group(1, 0, 10, {{10, 0}}), group(2, 10, 20, {{10, 0}})},
     [](auto& u) { u.showBlock(0, 0); u.typeTimes("10", kLargestTyped); u.press(CLedBlockDialog::IDC_BTN_INSERT); },
     {{0, INT_MAX}, {INT_MAX, INT_MAX}}, 2, kLargestCount},
    {"insert of a block shown with the largest stored times",
     {group(1, 0, INT_MAX, {{INT_MAX, INT_MAX}})},
     [](auto& u) { u.showBlock(0, 0); u.press(CLedBlockDialog::IDC_BTN_INSERT); },
     {{0, INT_MAX}}, 2, kLargestCount},
    {"deleting blocks stored with the largest stop times",
     {group(1, 0, INT_MAX, {{10, INT_MAX}, {10, INT_MAX}, {5, 0}})},
     [](auto& u) {
         u.showBlock(0, 0);
         u.selectBlockRows({0, 1});
         u.panel->OnCommand(CBlockListPanel::ID_MENU_BLOCK_DELETE);
     },
     {{0, 5}}, 1, 10},
    {"deleting a block stored with the smallest times moves the next group to the int limit",
     {group(1, 0, INT_MIN, {{INT_MIN, INT_MIN}, {5, 0}}), group(2, 10, 20, {{10, 0}})},
     [](auto& u) {
         u.showBlock(0, 0);
         u.selectBlockRows({0});
         u.panel->OnCommand(CBlockListPanel::ID_MENU_BLOCK_DELETE);
     },
     {{0, 5}, {INT_MAX, INT_MAX}}, 1, kLargestCount},
    {"a block added to a group ending near the int limit is refused",
     {group(1, 0, INT_MAX - 3, {{INT_MAX - 3, 0}})},
     [](auto& u) { u.showBlock(0, 0); u.typeTimes("10", "0"); u.press(u.addButton()); },
     {{0, INT_MAX - 3}}, 1, std::nullopt},
};
// clang-format on

// A table row's text as a test name.
std::string caseName(const char* text)
{
    std::string name = text;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Limits, LedPanelEditsAtTheIntLimits, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return caseName(info.param.name); });

} // namespace
