// The option holder and the layer layout's answers about missing layers.
#include "shell_fixture.h"

#include "motioneditor/shell/layer_options.h"
#include "motioneditor/shell/main_layer_layout.h"

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using ::testing::Return;

namespace
{

// Puts the option pane through its life with two mock panels that each answer with a real window,
// and checks which window is shown, how it is fitted and who receives the option data. Showing a
// panel makes its window a child of the pane and queues a relayout, so the tests settle the event
// queue before they look at visibility or geometry. Removing or clearing a panel drops the pointer
// but leaves the window visible. The last two tests ask for missing layer types, through a loaded
// editor and through a layout that was never connected.
class OptionHolderTest : public qor::testing::UiTest
{
protected:
    OptionHolderTest()
    {
        host.resize(600, 300);
        EXPECT_TRUE(CreateLayerOption(&holder));
        EXPECT_TRUE(holder->Create(&host));
        holder->GetCWnd()->setGeometry(0, 100, 600, 150);
        host.show();
        for (auto* p : {&first, &second}) {
            auto* w = new QWidget;
            windows.push_back(w);
            ON_CALL(*p, GetCWnd()).WillByDefault(Return(w));
        }
    }
    ~OptionHolderTest() override
    {
        // The holder goes first, while the mocks and their windows still exist, because it may
        // still be showing one of them. Deleting through the QPointer does nothing for a window
        // that is already gone.
        holder->Release();
        for (auto& w : windows)
            delete w.data();
    }
    QWidget* windowOf(PanelMock& p) { return p.GetCWnd(); }

    QWidget host;
    PanelMock first;
    PanelMock second;
    std::vector<QPointer<QWidget>> windows;
    ILayerOption* holder = nullptr;
};

} // namespace

TEST_F(OptionHolderTest, APanelShownFillsThePaneAndTheSameOneAgainIsNotHidden)
{
    holder->SetOptionHandler(&first);
    EXPECT_EQ(holder->GetOptionHandler(), &first);
    EXPECT_EQ(windowOf(first)->parentWidget(), holder->GetCWnd());
    FlowChartDialog::settle(); // the fit is a queued relayout
    EXPECT_TRUE(windowOf(first)->isVisible());
    EXPECT_EQ(windowOf(first)->geometry(), QRect(0, 0, 600, 150));

    holder->SetOptionHandler(&first);
    FlowChartDialog::settle();
    EXPECT_TRUE(windowOf(first)->isVisible());

    // The pane resized: the panel follows.
    holder->GetCWnd()->resize(500, 120);
    // No settle here: the visible pane passes its resize on directly, so the panel must have the
    // new size when resize returns.
    EXPECT_EQ(windowOf(first)->geometry(), QRect(0, 0, 500, 120));

    holder->SetOptionHandler(&second);
    FlowChartDialog::settle();
    EXPECT_FALSE(windowOf(first)->isVisible());
    EXPECT_TRUE(windowOf(second)->isVisible());

    // Null hides the one shown and leaves none.
    holder->SetOptionHandler(nullptr);
    FlowChartDialog::settle();
    EXPECT_FALSE(windowOf(second)->isVisible());
    EXPECT_EQ(holder->GetOptionHandler(), nullptr);
}

TEST_F(OptionHolderTest, OptionDataGoesToThePanelShownAndWithoutOneOnlyTheIdIsKept)
{
    CActionBlockDataManager groups(qor::records::LayerType::Motion);
    // The ban on SetData is checked and lifted before a panel is shown, so it covers just the call
    // made without one.
    EXPECT_CALL(first, SetData(_, _)).Times(0);
    holder->SetOptionData(&groups, 7);
    EXPECT_EQ(static_cast<CUILayerOptions*>(holder)->GroupId(), 7);
    ::testing::Mock::VerifyAndClearExpectations(&first);

    holder->SetOptionHandler(&first);
    EXPECT_CALL(first, SetData(&groups, 3));
    holder->SetOptionData(&groups, 3);
    EXPECT_EQ(static_cast<CUILayerOptions*>(holder)->GroupId(), 3);
}

TEST_F(OptionHolderTest, RemovingAnotherPanelKeepsTheCurrentOneAndClearingHidesNothing)
{
    holder->SetOptionHandler(&first);
    FlowChartDialog::settle();
    // Neither the second panel, which was not shown, nor null matches the current one, so both
    // calls must change nothing.
    holder->RemoveOptionHandler(&second);
    EXPECT_EQ(holder->GetOptionHandler(), &first);
    holder->RemoveOptionHandler(nullptr);
    EXPECT_EQ(holder->GetOptionHandler(), &first);
    holder->RemoveOptionHandler(&first);
    EXPECT_EQ(holder->GetOptionHandler(), nullptr);
    EXPECT_TRUE(windowOf(first)->isVisible()); // its layer hides or destroys it

    holder->SetOptionHandler(&second);
    FlowChartDialog::settle();
    holder->ClearOptionHandler();
    EXPECT_EQ(holder->GetOptionHandler(), nullptr);
    EXPECT_TRUE(windowOf(second)->isVisible());
}

TEST_F(OptionHolderTest, APanelStillShownLeavesThePaneBeforeThePaneGoes)
{
    holder->SetOptionHandler(&first);
    FlowChartDialog::settle();
    holder->Release();
    ASSERT_FALSE(windows[0].isNull()); // the panel's window belongs to its layer
    EXPECT_EQ(windows[0]->parentWidget(), nullptr);
    // The fixture's destructor calls Release on holder, so it needs a new object in place of the
    // released one.
    ASSERT_TRUE(CreateLayerOption(&holder));
}

TEST_F(EditorTest, MissingLayerTypesAreTheAbsentOnesInAscendingOrder)
{
    struct Case {
        std::vector<uint32_t> present;
        std::vector<int> missing;
    };
    const Case cases[] = {
        {{0, 1, 3}, {2, 4}},
        {{0, 1, 2, 3, 4}, {}},
        {{1, 4}, {0, 2, 3}},
    };
    // One editor takes all the cases, so each load must replace the earlier layers: after all five
    // types, {1, 4} has to report 0, 2 and 3.
    for (const Case& c : cases) {
        std::vector<std::pair<uint32_t, QByteArray>> entries;
        for (uint32_t type : c.present)
            entries.push_back({type, type == 0 ? rulerBytes(50, 300) : QByteArray()});
        load(imageBytes(entries));
        // Start values that no right answer has: a call that left them untouched would fail even
        // in the case with nothing missing.
        int* types = reinterpret_cast<int*>(1);
        int count = -1;
        editor->GetMissingLayerTypes(&types, &count);
        if (c.missing.empty()) {
            EXPECT_EQ(types, nullptr);
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(std::vector<int>(types, types + count), c.missing);
        // The caller owns the array and must free it with delete[].
        delete[] types;
    }
}

TEST(MainLayerLayoutTest, WithoutALayerManagerEveryForwardAnswersItsFixedValue)
{
    // Never connected: no layer manager.
    auto* layout = new CUIMainLayerLayout;
    int* types = reinterpret_cast<int*>(1);
    int count = -1;
    layout->GetMissingLayerTypes(&types, &count);
    EXPECT_EQ(types, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(layout->GetTimeScale(), -1);
    EXPECT_EQ(layout->GetLayerByType(0), nullptr);
    EXPECT_EQ(layout->GetOptionHandler(), nullptr);
    char* data = nullptr;
    int len = 0;
    EXPECT_FALSE(layout->GetData(&data, &len));
    EXPECT_FALSE(layout->SetData("x", 1));
    EXPECT_FALSE(layout->IsPlaying());
    EXPECT_FALSE(layout->Connect(nullptr, nullptr));
    layout->Release();
}
