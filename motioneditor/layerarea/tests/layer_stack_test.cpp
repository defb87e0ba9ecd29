// Layers stacked in the layer area: adding, refusing, deleting with the bands closing up, removing
// all, names, the timeline's total length, scrolling, and the window a template drop looks for.
#include "layer_area_fixture.h"

#include "common/motion_editor.h"
#include "uibase/language.h"

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using ::testing::AnyNumber;
using ::testing::InSequence;
using ::testing::Return;

TEST_F(LayerAreaTest, LayersStackAsTwentyPixelBandsFromTheTop)
{
    // Types are added in ascending order, so list position equals type and a band's top is 20 *
    // type, for example 60 for type 3.
    for (int type : {0, 1, 2, 3, 4})
        EXPECT_TRUE(manager->AddLayer(type)) << type;
    EXPECT_EQ(layerTypes(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int type : {0, 1, 2, 3, 4})
        EXPECT_EQ(topOf(type), 20 * type) << type;
    // Each layer draws into the manager's window and hears from the manager.
    EXPECT_EQ(manager->GetLayerAt(2)->GetLayerUIEvent(), static_cast<LayerUI_Event*>(manager));
}

TEST_F(LayerAreaTest, ASecondLayerOfATypeAndUnknownTypesAreRefused)
{
    EXPECT_TRUE(manager->AddLayer(2));
    EXPECT_FALSE(manager->AddLayer(2));
    EXPECT_EQ(layerTypes(), std::vector<int>{2});
    for (int type : {7, 5, -1})
        EXPECT_FALSE(manager->AddLayer(type)) << type;
    EXPECT_EQ(manager->GetLayerCount(), 1);

    EXPECT_FALSE(manager->AddLayerUI(nullptr));
    // Lives on the stack, so the manager must neither own nor place it; a list entry would outlive
    // the test body.
    PlacedLayer second(2);
    EXPECT_CALL(second, SetPosition(_, _)).Times(0);
    EXPECT_FALSE(manager->AddLayerUI(&second)); // refused: the caller keeps it
    EXPECT_EQ(manager->GetLayerCount(), 1);
}

TEST_F(LayerAreaTest, TheSinkHearsOfALayerBeforeItIsPlacedAndListed)
{
    // The ruler takes the band at 0, so the next layer must be placed at y 20.
    manager->AddLayer(0);
    auto* layer = new PlacedLayer(3);
    // Ties the expectations below to their order: the sink is told while the list still holds just
    // the ruler, then the layer is placed.
    InSequence order;
    EXPECT_CALL(sink, OnLayerAdded(3)).WillOnce([&](int) { EXPECT_EQ(manager->GetLayerCount(), 1); });
    EXPECT_CALL(*layer, SetPosition(0, 20));
    EXPECT_TRUE(manager->AddLayerUI(layer));
    EXPECT_EQ(manager->GetLayerAt(1), layer);
}

TEST_F(LayerAreaTest, DeletingEyesLeavesEarsWhereEyesWere)
{
    for (int type : {0, 1, 2, 3})
        manager->AddLayer(type);
    // Taken before the deletion, as the panel can't be looked up through the layer afterwards.
    PanelMock* eyesPanel = panelOf(2);
    EXPECT_CALL(sink, RemoveOptionHandler(_)).Times(AnyNumber()); // the others', at the end
    // Being newer, this expectation is matched before the broad one and demands exactly one call
    // for the eyes panel.
    EXPECT_CALL(sink, RemoveOptionHandler(eyesPanel));
    EXPECT_CALL(*eyesPanel, Release());

    EXPECT_TRUE(manager->DeleteLayer(2));
    EXPECT_EQ(layerTypes(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(topOf(0), 0);
    EXPECT_EQ(topOf(1), 20);
    // Ears stood at 60 with four layers and move up by one band of 20.
    EXPECT_EQ(topOf(3), 40);
    // A type already gone and a type never added both answer false.
    EXPECT_FALSE(manager->DeleteLayer(2));
    EXPECT_FALSE(manager->DeleteLayer(4));
}

TEST_F(LayerAreaTest, RemoveAllReleasesEveryLayerAndItsPanel)
{
    for (int type : {0, 1, 4})
        manager->AddLayer(type);
    auto* mock = new PlacedLayer(2);
    manager->AddLayerUI(mock);
    // Layers without an option panel still reach the sink, with a null handler.
    EXPECT_CALL(sink, RemoveOptionHandler(nullptr)).Times(2); // the ruler's and the mock's
    EXPECT_CALL(sink, RemoveOptionHandler(panelOf(1)));
    EXPECT_CALL(sink, RemoveOptionHandler(panelOf(4)));
    EXPECT_CALL(*panelOf(1), Release());
    EXPECT_CALL(*panelOf(4), Release());
    // The list must be empty before a layer is released, so code called back during Release can't
    // find a layer that is ending.
    EXPECT_CALL(*mock, Release()).WillOnce([&] {
        EXPECT_EQ(manager->GetLayerCount(), 0); // out of the list while it ends
        return true;
    });

    manager->RemoveAllLayers();
    EXPECT_EQ(manager->GetLayerCount(), 0);
    EXPECT_EQ(manager->GetLayerAt(0), nullptr);
}

TEST_F(LayerAreaTest, ListPositionsOutsideTheListGiveNoLayer)
{
    manager->AddLayer(0);
    EXPECT_NE(manager->GetLayerAt(0), nullptr);
    // -1 lies before the list, and 1 is the first index past its single entry.
    for (int index : {-1, 1, 1000})
        EXPECT_EQ(manager->GetLayerAt(index), nullptr) << index;
    EXPECT_EQ(manager->GetLayerByType(1), nullptr);
}

TEST_F(LayerAreaTest, LayerNamesInBothLanguages)
{
    struct Row {
        int type;
        const char* english;
        const char* chinese;
    };
    // The ruler (0) and the unknown type 5 have an empty name in either language.
    const Row rows[] = {{0, "", ""},
                        {1, "Motion", "动作"},
                        {2, "Eyes LED", "眼睛灯光"},
                        {3, "Ears LED", "耳朵灯光"},
                        {4, "Music", "音乐"},
                        {5, "", ""}};
    for (const Row& row : rows)
        EXPECT_EQ(manager->GetLayerName(row.type), QString::fromUtf8(row.english)) << row.type;
    // The same manager is asked again, so a name must follow the language in use and not be kept
    // from the first lookup.
    folder.useLanguage(qor::kLanguageChinese);
    for (const Row& row : rows)
        EXPECT_EQ(manager->GetLayerName(row.type), QString::fromUtf8(row.chinese)) << row.type;
}

TEST_F(LayerAreaTest, TotalLengthIsTheLatestGroupEndOfTheDataLayers)
{
    EXPECT_EQ(manager->GetTotalLength(0), 0);
    manager->AddLayer(0);
    manager->AddLayer(1);
    manager->AddLayer(2);
    EXPECT_EQ(manager->GetTotalLength(0), 0);
    // Without groups the result is 0 even for a negative argument.
    EXPECT_EQ(manager->GetTotalLength(-5), 0);

    // The motion groups end at 0 + 30 = 30 and 100 + 20 = 120, the eyes group at 70 + 10 = 80; the
    // latest end, 120, is the length.
    const QByteArray motion = groupListBytes({groupBytes(1, 0, 30), groupBytes(2, 100, 20)});
    const QByteArray eyes = groupListBytes({groupBytes(1, 70, 10)});
    manager->GetLayerByType(1)->SetData(motion.constData(), int(motion.size()));
    manager->GetLayerByType(2)->SetData(eyes.constData(), int(eyes.size()));
    EXPECT_EQ(manager->GetTotalLength(0), 120);
    // The argument is a lower bound: 200 exceeds 120 and is returned.
    EXPECT_EQ(manager->GetTotalLength(200), 200);
}

TEST_F(LayerAreaTest, ScrollingMakesTheCellTheFirstShownInEveryLayer)
{
    manager->AddLayer(0);
    manager->AddLayer(1);
    auto* mock = new PlacedLayer(3);
    manager->AddLayerUI(mock);
    // Both calls carry the cell index 42, not a pixel offset.
    EXPECT_CALL(*mock, SetScrollOffset(42));
    EXPECT_CALL(*mock, SetFirstVisibleCell(42));

    manager->ScrollToCell(42);
    EXPECT_EQ(manager->GetLayerByType(0)->GetFirstVisibleCell(), 42);
    EXPECT_EQ(manager->GetLayerByType(1)->GetFirstVisibleCell(), 42);
    // Pixel 1 lies in the first column shown, index 42, and CellAt counts from 1, hence 43.
    EXPECT_EQ(manager->CellAt(1), 43);
}

TEST_F(LayerAreaTest, TheSharedValuesOnlyStore)
{
    EXPECT_EQ(manager->GetCellCount(), 300);
    EXPECT_EQ(manager->GetMsPerCell(), 50);
    EXPECT_EQ(manager->GetCellWidth(), 8);
    EXPECT_EQ(manager->GetLineWidth(), 1);
    // The setters announce nothing; a caller sets the values it needs and then calls UpdateLayout,
    // which tells the sink once.
    EXPECT_CALL(sink, OnLayoutChanged()).Times(0);
    manager->SetCellCount(480);
    manager->SetMsPerCell(20);
    manager->SetCellWidth(10);
    manager->SetLineWidth(2);
    EXPECT_EQ(manager->GetCellCount(), 480);
    EXPECT_EQ(manager->GetMsPerCell(), 20);
    EXPECT_EQ(manager->GetCellWidth(), 10);
    EXPECT_EQ(manager->GetLineWidth(), 2);
    manager->AddLayer(0);
    // The pitch is 10 + 2 = 12, so x 14 lies one full pitch after x 2 and gives the next cell.
    EXPECT_EQ(manager->CellAt(2), 1); // pitch 12 after the line of 2
    EXPECT_EQ(manager->CellAt(14), 2);

    // Set after the setters have run, as it takes over from the zero count above.
    EXPECT_CALL(sink, OnLayoutChanged()).Times(1);
    manager->UpdateLayout();
}

TEST_F(LayerAreaTest, ForwardsToTheSinkAndKeepsWhatItIsGiven)
{
    PanelMock shown;
    EXPECT_CALL(sink, GetOptionHandler()).WillOnce(Return(&shown));
    EXPECT_EQ(manager->GetOptionHandler(), &shown);
    CActionBlockDataManager data(qor::records::LayerType::Music);
    EXPECT_CALL(sink, SetOptionData(&data, 4));
    manager->SetOptionData(&data, 4);

    // Made-up addresses: the manager may store and return these pointers but must not call through
    // them here.
    auto* host = reinterpret_cast<IFlowChartHost*>(0x10);
    auto* view = reinterpret_cast<IQORRobot3dView*>(0x20);
    manager->SetHost(host);
    manager->SetRobot3dView(view);
    EXPECT_EQ(manager->GetHost(), host);
    EXPECT_EQ(manager->GetRobot3dView(), view);
    // The current cell lives in the ruler, where it starts at 1; without a ruler the answer is 0.
    EXPECT_EQ(manager->GetCurrentCell(), 0); // no ruler yet
    manager->AddLayer(0);
    EXPECT_EQ(manager->GetCurrentCell(), 1);
    EXPECT_EQ(manager->GetCursorCell(), 1);
}

TEST_F(LayerAreaTest, EveryPointOfTheAreaIsTheWindowWithId1354)
{
    manager->AddLayer(0);
    manager->AddLayer(1);
    QWidget* area = window();
    EXPECT_TRUE(area->isVisible());
    for (int y = 0; y < area->height(); y += 7)
        for (int x = 0; x < area->width(); x += 13) {
            // childAt takes the parent's coordinates and may return a nested child, so the loop
            // climbs until a widget carries the id property.
            QWidget* hit = parent.childAt(area->mapTo(&parent, QPoint(x, y)));
            while (hit && !hit->property("id").isValid())
                hit = hit->parentWidget();
            ASSERT_NE(hit, nullptr) << x << ", " << y;
            EXPECT_EQ(hit->property("id").toInt(), kMotionEditorLayerWindowId) << x << ", " << y;
        }
}

TEST(LayerAreaWindow, AChildWindowNeedsAParentAndIsMadeOnce)
{
    CUILayerManager* manager = new CUILayerManager;
    SinkMock sink;
    EXPECT_EQ(manager->GetCWnd(), nullptr);
    // A refused Create leaves the manager usable: the next Create on it, with a parent, succeeds.
    EXPECT_FALSE(manager->Create(nullptr, &sink));
    EXPECT_EQ(manager->GetCWnd(), nullptr);
    QWidget parent;
    EXPECT_TRUE(manager->Create(&parent, &sink));
    EXPECT_EQ(manager->GetCWnd()->parentWidget(), &parent);
    EXPECT_FALSE(manager->Create(&parent, &sink));
    // QPointer turns null when the widget is destroyed; the parent is still alive at the check, so
    // it must be Release that ends the window.
    QPointer<QWidget> window = manager->GetCWnd();
    manager->Release();
    EXPECT_TRUE(window.isNull());
}
