// The four layer kinds: type, display name in the current language, option panel and 3D view,
// and their record as the layer manager reads and writes it.
#include "layer_fixture.h"

#include "common/testing/fake_robot3d_view.h"
#include "uibase/language.h"

using namespace qor::motion;
using namespace qor::motion::testing;
using ::testing::_;
using ::testing::Eq;
using ::testing::NiceMock;
using ::testing::Return;

namespace
{

// Runs the same checks once for each layer kind, with a table row giving the type number, the text
// key, the expected names and a factory. The fixture builds a layer from the row and joins it to
// the fake manager, and the test owns that layer. Panels come from makers registered by layer
// type, so a test that wants its own panel registers a scoped maker before it builds the layer,
// since the panel is made during Init. Records go in through SetData and come back through GetData
// for a byte comparison.
struct Kind {
    int type;
    const char* nameKey;
    const char* english;
    const char* chinese;
    std::function<std::unique_ptr<CUILayerCommonImpl>()> make;
};

const Kind kKinds[] = {
    {1, "IDS_MOTION_LAYER", "Motion", "动作", [] { return std::make_unique<CUIMotionLayer>(); }},
    {2, "IDS_EYES_LAYER", "Eyes LED", "眼睛灯光", [] { return std::make_unique<CUIEyesLayer>(); }},
    {3, "IDS_EAR_LAYER", "Ears LED", "耳朵灯光", [] { return std::make_unique<CUIEarLayer>(); }},
    {4, "IDS_MUSIC_LAYER", "Music", "音乐", [] { return std::make_unique<CUIMusicLayer>(); }},
};

class LayerKindTest : public LayerFixture, public ::testing::WithParamInterface<Kind>
{
protected:
    std::unique_ptr<CUILayerCommonImpl> made()
    {
        // The manager is set before Init, as in addLayer, but the layer is neither attached nor
        // kept by the fixture, so it is destroyed with the test's own pointer.
        auto layer = GetParam().make();
        layer->SetLayerUIEvent(&manager);
        layer->Init(manager.GetCWnd());
        return layer;
    }
};

TEST_P(LayerKindTest, NewLayerHasTheTypeAndAnEmptyGroupList)
{
    auto layer = made();
    EXPECT_EQ(layer->GetType(), GetParam().type);
    ASSERT_NE(layer->GetBlockDataManager(), nullptr);
    EXPECT_EQ(layerBytes(*layer), QByteArray::fromHex("0800000000000000"));
}

TEST_P(LayerKindTest, MakesItsPanelAtInitAndOnlyMotionGetsThe3dView)
{
    qor::testing::FakeRobot3dView view;
    manager.setRobot3dView(&view);
    NiceMock<MockILayerOptionHandler> panel;
    // This maker takes the place of the one the fixture registered for the type; it must be in
    // force before made() runs Init.
    ScopedOptionPanelMaker maker(GetParam().type, [&] { return &panel; });
    ILayerOptionHandler_Event* events = nullptr;
    EXPECT_CALL(panel, Create(nullptr, _)).WillOnce([&](QWidget*, ILayerOptionHandler_Event* e) {
        events = e;
        return true;
    });
    EXPECT_CALL(panel, SetRobot3dView(Eq(&view))).Times(GetParam().type == 1 ? 1 : 0);
    EXPECT_CALL(panel, Release()).Times(1);

    auto layer = made();
    EXPECT_EQ(layer->GetOptionHandler(), &panel);
    EXPECT_EQ(events, static_cast<ILayerOptionHandler_Event*>(layer.get()));
    EXPECT_TRUE(layer->Release());
    EXPECT_EQ(layer->GetOptionHandler(), nullptr);
    EXPECT_EQ(layer->GetBlockDataManager(), nullptr);
}

TEST_P(LayerKindTest, MakingThePanelAgainReleasesTheOldOne)
{
    NiceMock<MockILayerOptionHandler> first, second;
    ILayerOptionHandler* next = &first;
    // The first call hands out first and leaves next at second, so each later call gives second.
    ScopedOptionPanelMaker maker(GetParam().type, [&] { return std::exchange(next, &second); });
    auto layer = made();
    EXPECT_CALL(first, Release()).Times(1);
    EXPECT_CALL(second, Create(nullptr, _)).Times(1);
    layer->CreateOptionHandler();
    EXPECT_EQ(layer->GetOptionHandler(), &second);
    EXPECT_CALL(second, Release()).Times(1);
    // Destruction alone has to release the panel, without a call to Release().
    layer.reset();
}

TEST_P(LayerKindTest, LayerWithoutAPanelMakerHasNoPanel)
{
    ScopedOptionPanelMaker none(GetParam().type, nullptr);
    auto layer = made();
    EXPECT_EQ(layer->GetOptionHandler(), nullptr);
    // Edits that tell the panel something still work without one.
    layer->AddBlock(-1, new CActionBlockData);
    layer->StopPlay();
    layer->OnSimulationFinished();
    EXPECT_EQ(layer->GetBlockDataManager()->GroupCount(), 1);
}

TEST_P(LayerKindTest, NameFollowsTheLanguageText)
{
    auto layer = made();
    // The language changes after Init, so a name stored at that point would fail here.
    folder.useLanguage(qor::kLanguageEnglish);
    EXPECT_EQ(layer->GetName(), QString::fromUtf8(GetParam().english));
    folder.useLanguage(qor::kLanguageChinese);
    EXPECT_EQ(layer->GetName(), QString::fromUtf8(GetParam().chinese));
}

TEST_P(LayerKindTest, RecordReadsBackAndARefusedRecordIsReported)
{
    auto layer = made();
    CActionBlockDataManager groups(qor::records::LayerType(GetParam().type));
    groups.AddGroup(makeGroup(1, 0, {{4, 1}}, QStringLiteral("g")).release());
    groups.AddGroup(makeGroup(2, 9, {{3, 0}, {2, 2}}).release());
    const QByteArray record = groups.toBytes();

    EXPECT_TRUE(layer->SetData(record.constData(), int(record.size())));
    EXPECT_EQ(layerBytes(*layer), record);

    auto fresh = made();
    // Only the first byte differs, by one, and the size passed stays right, so the refusal comes
    // from the content.
    QByteArray damaged = record;
    damaged[0] = char(damaged[0] + 1);
    EXPECT_FALSE(fresh->SetData(damaged.constData(), int(damaged.size())));
    EXPECT_FALSE(fresh->SetData(nullptr, 0));
    EXPECT_EQ(fresh->GetBlockDataManager()->GroupCount(), 0);
}

// substr(4) drops the IDS_ prefix, so a case is named MOTION_LAYER, for example.
INSTANTIATE_TEST_SUITE_P(Kinds, LayerKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.nameKey).substr(4); });

TEST(LayerCommonView, DataBeforeInitIsEmptyAndTrue)
{
    CUIMotionLayer layer;
    char* data = nullptr;
    // Starting at -1 shows that GetData leaves both outputs alone; a written length of 0 would be
    // noticed.
    int len = -1;
    EXPECT_TRUE(layer.GetData(&data, &len));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(len, -1);
    EXPECT_TRUE(layer.SetData("x", 1));
    EXPECT_EQ(layer.GetLastVisibleCell(), 0);
}

} // namespace
