// The town's icons, the drop shadow and the icons its enemies and companions
// carry: prototypes and clones, sizes by camera distance, drawing on top,
// hunger levels, the shadow's lift, the enemy's lamp or arrow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/Camera.h"
#include "host/Graphics.h"
#include "host/ModelData.h"
#include "host/Pad.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/EnemyAi.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CCityDossier.h"
#include "scene/city/character/CityEnemyBase.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/ShadowModel.h"
#include "scene/common/SceneMemory.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::CCharacterItem;
using city::CharacterItemSet;

// A concrete character whose Initialize and Finalize do nothing, so a test can use one as an
// icon's owner without a spawn record. It starts active and visible because an owner without
// kVisible hides its icon.
class Standing : public city::CharacterBase {
public:
    Standing() { stateFlags = kActive | kVisible; }
    void Initialize(const uint8_t*) override {}
    void Finalize() override {}
};

// The icon packs as the sample disc's manifests write them: the lamp, the
// arrow and the three hunger levels (every other file missing).
const char kIconModels[] =
    "EFFECT talkicon01.mdj text:QMDL u32:1 u32:0x446B73E8 f32:1.0 u32:1,1 u32:0x19A3C0DD text:city_icons zero:6\n"
    "EFFECT patolamp1.mdj text:QMDL u32:1 u32:0x4924D2EF f32:0.5 u32:0,1 text:patolamp zero:8\n"
    "EFFECT hungryicon01.mdj text:QMDL u32:1 u32:0x947FECC5 f32:1.0 u32:0,1 text:hungry zero:10\n"
    "EFFECT hungryicon02.mdj text:QMDL u32:1 u32:0x947FECC6 f32:1.0 u32:0,1 text:hungry zero:10\n"
    "EFFECT hungryicon03.mdj text:QMDL u32:1 u32:0x947FECC7 f32:1.0 u32:0,1 text:hungry zero:10\n";
// The entry names are the texture names that the model records above carry in their text fields.
// When one is absent, Load prints a message naming it.
const char kIconTextures[] =
    "TEXTURE city_icons text:TEX0 zero:60\nTEXTURE patolamp text:TEX0 zero:60\nTEXTURE hungry text:TEX0 zero:60\n";

// Gives each test a loaded prototype set, one camera shared by all icons, and an owner to hang
// them on.
class CityIcons : public city_test::CityFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the prototype set exists only
        // while the town's test environment does.
        CityFixture::SetUp();
        models = city_test::PackFromManifest(kIconModels);
        textures = city_test::PackFromManifest(kIconTextures);
        // Load fills the set that Create returns, so the two have to run in this order.
        set = CCharacterItem::Create();
        CCharacterItem::Load(set, models.data(), textures.data());
        CCharacterItem::SetCamera(&camera);
        // The same field of view as in the cases of the scale test, where half of it gives
        // tan(0.5).
        camera.fieldOfView = 1.0f;
    }
    void TearDown() override {
        // The camera is a member of this fixture, so the pointer handed out in SetUp is withdrawn
        // before the fixture object goes away.
        CCharacterItem::SetCamera(nullptr);
        CCharacterItem::Destroy();
        CityFixture::TearDown();
    }
    // The owner `distance` straight ahead of the camera.
    void PlaceOwner(float distance) {
        // With the eye at the origin and the owner on the z axis, the distance is simply the
        // owner's z: PlaceOwner(60) puts it exactly 60 away.
        camera.eye = Vector3{0, 0, 0};
        owner.Position() = Vector3{0, 0, distance};
    }
    // Counts the traced draws whose second argument is the model's id. The trace grows until it is
    // reset, so the result is a total and not the draws of the last frame.
    int DrawsOf(uint32_t model) {
        int n = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "QwLod::Draw" && r.args[1].i == int64_t(model)) ++n;
        return n;
    }

    // Load receives raw pointers into these packs, so they are members and live as long as the
    // test does.
    std::vector<uint8_t> models, textures;
    CharacterItemSet* set = nullptr;
    Camera camera;
    Standing owner;
};

TEST_F(CityIcons, ClonesComeOnlyFromTheTwelvePrototypesAndStartStill) {
    // Valid kinds run from 0 to 11. 12 is the first index past the end and -1 the last before the
    // start, and both give null.
    EXPECT_EQ(CCharacterItem::CreateIcon(set, 12), nullptr);
    EXPECT_EQ(CCharacterItem::CreateIcon(set, -1), nullptr);
    // The prototype animates; a clone starts still, unowned and not on top.
    ASSERT_EQ(set->prototypes[CCharacterItem::kAccessArrow]->animate, 1);
    CCharacterItem* arrow = CCharacterItem::CreateIcon(set, 0);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->animate, 0);
    EXPECT_EQ(arrow->owner, nullptr);
    EXPECT_EQ(arrow->onTop, 0);
    EXPECT_EQ(arrow->index, 0);
    EXPECT_EQ(arrow->drawFlag, 1);
    // Delete takes the pointer by reference and sets it to null, as the next check shows.
    CCharacterItem::Delete(arrow);
    EXPECT_EQ(arrow, nullptr);
}

TEST_F(CityIcons, MissingModelFilesAndTexturesArePrintedAndTheirIconsDrawNothing) {
    // Only five of the fourteen files are in the pack: the rest are skipped.
    EXPECT_NE(Console::Text().find("character item: no model file talkicon02.mdj"), std::string::npos);
    // Each file read is read with the texture manager's path set to "" first.
    EXPECT_EQ(HostTrace::Count("LayoutTextureManager::SetPath"), 5u);
    EXPECT_EQ(std::string(HostTrace::Last("LayoutTextureManager::SetPath")->args[1].s), "");
    // SetUp has already loaded the set with every texture, so it is destroyed and built again to
    // see a load without them. TearDown then destroys this second set.
    CCharacterItem::Destroy();
    set = CCharacterItem::Create();
    const auto noTextures = city_test::PackFromManifest("TEXTURE other text:TEX0 zero:60\n");
    CCharacterItem::Load(set, models.data(), noTextures.data());
    EXPECT_NE(Console::Text().find("character item: no texture patolamp"), std::string::npos);
    // A kind whose file is missing is a prototype without model: its clones
    // are made and draw nothing.
    CCharacterItem* bubble = CCharacterItem::CreateIcon(set, CCharacterItem::kTalking);
    ASSERT_NE(bubble, nullptr);
    // An owner at distance 200 is well past the 50 within which street icons are held back, so
    // only the missing model can keep this one from drawing.
    bubble->owner = &owner;
    PlaceOwner(200.0f);
    const size_t before = HostTrace::Count("QwLod::Draw");
    bubble->Update(0.1f);
    bubble->Draw();
    EXPECT_EQ(HostTrace::Count("QwLod::Draw"), before);
    CCharacterItem::Delete(bubble);
}

TEST(CityIconScale, KeepsTheIconsSizeOnScreenWithinItsLimits) {
    struct Case {
        float distance, zoomDistance, fieldOfView, scale;
    } cases[] = {
        {1000, 100, 1.0f, 0.2428f},  // 1000 x 0.03 x tan(0.5) / (100 x 0.675)
        {2000, 200, 1.0f, 0.2428f},  // both doubled: the same size
        {1000, 300, 1.0f, 0.1f},     // 0.081 is raised to the least size
        {1000, 0, 1.0f, 2.5f},       // no zoom distance: the divisor is 1, the size the most
        {100, 100, 1.0f, 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(city::CSimpleAnimationIcon::ScaleFor(c.distance, c.zoomDistance, c.fieldOfView), c.scale, 1e-3f)
            << c.distance << " " << c.zoomDistance;
}

TEST_F(CityIcons, PlacesOfTheInteriorsDrawOnTopOthersFollowTheByte) {
    CCharacterItem* arrow = CCharacterItem::CreateIcon(set, 0);
    ASSERT_NE(arrow, nullptr);
    // 800 and 851 are the two ends of the range, both inside it. onTop is cleared so that the
    // place alone can give the answer.
    for (int place : {800, 851}) {
        arrow->placeId = place;
        arrow->onTop = 0;
        EXPECT_TRUE(arrow->IsDrawnOnTop()) << place;
    }
    // The nearest places outside the range. There the onTop byte decides, so it is tried with both
    // values.
    for (int place : {799, 852}) {
        arrow->placeId = place;
        arrow->onTop = 0;
        EXPECT_FALSE(arrow->IsDrawnOnTop()) << place;
        arrow->onTop = 1;
        EXPECT_TRUE(arrow->IsDrawnOnTop()) << place;
    }
    CCharacterItem::Delete(arrow);
}

TEST_F(CityIcons, AHiddenOwnerHidesItsIconWhateverTheIconSays) {
    CCharacterItem* arrow = CCharacterItem::CreateIcon(set, 0);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->IsShown());
    // With no owner set, the icon's own visible byte decides.
    arrow->visible = 0;
    EXPECT_FALSE(arrow->IsShown());
    // The byte is set again so that the false below can come only from the owner's missing
    // kVisible flag.
    arrow->visible = 1;
    arrow->owner = &owner;
    owner.stateFlags = city::CharacterBase::kActive;  // not visible
    EXPECT_FALSE(arrow->IsShown());
    // A street character (place 0) closer than 50 to the camera has no icon.
    owner.stateFlags = city::CharacterBase::kActive | city::CharacterBase::kVisible;
    PlaceOwner(40.0f);
    arrow->Update(0.1f);
    arrow->Draw();
    EXPECT_EQ(DrawsOf(0x446B73E8u), 0);
    // 60 is past the limit, so the same icon now draws. The count was still 0 before this, which
    // is why the trace needs no reset for the total to be 1.
    PlaceOwner(60.0f);
    arrow->Update(0.1f);
    arrow->Draw();
    EXPECT_EQ(DrawsOf(0x446B73E8u), 1);
    CCharacterItem::Delete(arrow);
}

TEST_F(CityIcons, PatrolLampAndHungerGaugeGrowWithTheCameraDistance) {
    CCharacterItem* lamp = CCharacterItem::CreateIcon(set, CCharacterItem::kPatrolLamp);
    ASSERT_NE(lamp, nullptr);
    lamp->owner = &owner;
    // The values fit distance / 200 held between 1 and 2: 300 gives 1.5 and 400 gives 2, while 100
    // is raised to 1 and 900 lowered to 2.
    for (const auto& c : {std::pair<float, float>{100, 1.0f}, {300, 1.5f}, {400, 2.0f}, {900, 2.0f}}) {
        PlaceOwner(c.first);
        lamp->Update(0.1f);
        // The clone of the lamp prototype is a CPatolamp, and drawScale is read through that
        // class, hence the cast.
        EXPECT_FLOAT_EQ(static_cast<city::CPatolamp*>(lamp)->drawScale, c.second) << c.first;
    }
    lamp->Draw();
    EXPECT_EQ(DrawsOf(city::CPatolamp::kModel), 1);
    CCharacterItem::Delete(lamp);

    auto* gauge = static_cast<city::HungryIcon*>(CCharacterItem::CreateIcon(set, CCharacterItem::kHungry));
    ASSERT_NE(gauge, nullptr);
    gauge->owner = &owner;
    // The gauge is not bound by the lamp's upper limit of 2: at 1000 its scale reaches 5.5.
    PlaceOwner(1000.0f);
    gauge->Update(0.1f);
    EXPECT_FLOAT_EQ(gauge->drawScale, 5.5f);
    // Delete wants a reference to a CCharacterItem pointer, which a HungryIcon pointer cannot bind
    // to, so it gets a copy. Only the copy becomes null; gauge still holds the old address and
    // must not be used afterwards.
    CCharacterItem* asItem = gauge;
    CCharacterItem::Delete(asItem);
}

// Every icon draws with the icon camera and gives the renderer its own
// camera back.
TEST_F(CityIcons, IconsDrawWithTheIconCameraAndRestoreTheTownsCamera) {
    Camera town;
    // Sets a known camera as the current one, so the test can recognise it when the icons put it
    // back.
    ViewCamera::Set(&town);
    CCharacterItem* arrow = CCharacterItem::CreateIcon(set, 0);
    CCharacterItem* lamp = CCharacterItem::CreateIcon(set, CCharacterItem::kPatrolLamp);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(lamp, nullptr);
    arrow->owner = lamp->owner = &owner;
    PlaceOwner(200.0f);
    // Cleared after the town camera was set, so that the list below begins with the first icon's
    // own call.
    HostTrace::Reset();
    for (CCharacterItem* icon : {arrow, lamp}) {
        icon->Update(0.1f);
        icon->Draw();
    }
    EXPECT_EQ(ViewCamera::Get(), &town);
    std::vector<std::string> seen;
    // Boils the trace down to three words in call order. The camera set is recognised by its trace
    // id: the fixture's camera is the icon camera, and any other counts as the town's.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "QwLod::Draw") seen.push_back("draw");
        else if (r.op == "ViewCamera::Set")
            seen.push_back(r.args[0].i == HostTrace::ObjectIdSlow(&camera) ? "icon" : "town");
    // Each icon switches the camera and restores it for itself. One switch around both icons would
    // give a shorter list and fail here.
    EXPECT_EQ(seen, (std::vector<std::string>{"icon", "draw", "town", "icon", "draw", "town"}));
    CCharacterItem::Delete(arrow);
    CCharacterItem::Delete(lamp);
}

// The event mark and the lucky charm add to what lies behind them: source
// alpha on a fixed white destination.
TEST_F(CityIcons, TheAdditiveKindsBlendOntoAFixedWhite) {
    for (int kind : {CCharacterItem::kMapEvent, CCharacterItem::kBilliken}) {
        CCharacterItem* icon = CCharacterItem::CreateIcon(set, kind);
        ASSERT_NE(icon, nullptr);
        // Cleared for each kind, so that the second pass cannot find the blend call of the first.
        HostTrace::Reset();
        icon->Draw();
        const TraceRecord* blend = HostTrace::Last("Graphics::SetBlendFuncFixed");
        ASSERT_NE(blend, nullptr) << kind;
        std::vector<int64_t> args;
        // The arguments are gathered as integers to compare the whole call at once. The last two
        // are the white.
        for (const HostTrace::Value& v : blend->args) args.push_back(v.i);
        EXPECT_EQ(args, (std::vector<int64_t>{0, 2, 10, 0xFFFFFFFF, 0xFFFFFFFF})) << kind;
        CCharacterItem::Delete(icon);
    }
}

TEST_F(CityIcons, HungerLevelsSwitchTheModelAndTheShoulderButtonsStepThem) {
    auto* gauge = static_cast<city::HungryIcon*>(CCharacterItem::CreateIcon(set, CCharacterItem::kHungry));
    ASSERT_NE(gauge, nullptr);
    gauge->owner = &owner;
    PlaceOwner(200.0f);
    gauge->Update(0.1f);
    gauge->Draw();
    // A new gauge draws the first level's model. The level is added to that model's id, so level 2
    // draws kLevelModel + 2, the third hungry record of the pack.
    EXPECT_EQ(DrawsOf(city::HungryIcon::kLevelModel), 1);
    // A level above the top one is cut down to it: 7 becomes 2.
    gauge->SetLevel(7);
    EXPECT_EQ(gauge->level, 2);
    gauge->Update(0.1f);
    gauge->Draw();
    EXPECT_EQ(DrawsOf(city::HungryIcon::kLevelModel + 2), 1);
    // A new press of L lowers a shown gauge by one; R cannot go past 2.
    PadControl::SetHeld(0x100);
    // Update is what reads the pad, so the held button takes effect here and the level goes from 2
    // to 1.
    gauge->Update(0.1f);
    EXPECT_EQ(gauge->level, 1);
    // A fading companion takes its gauge with it.
    owner.blend.alpha = 0.2f;
    // The earlier draws of this test are still in the trace, so the check compares the count
    // before and after. At an owner alpha of 0.2 the gauge is left out altogether, not drawn
    // faintly.
    const size_t before = HostTrace::Count("QwLod::Draw");
    gauge->Draw();
    EXPECT_EQ(HostTrace::Count("QwLod::Draw"), before);
    CCharacterItem* asItem = gauge;
    CCharacterItem::Delete(asItem);
}

TEST_F(CityIcons, TheEnemyCarriesTheLampOnlyForItsTwoPatrolFiguresOutsideSessions) {
    struct Case {
        int character;
        // The expected icon index: characters 805 and 53 get the lamp, while 855 falls back to
        // kind 0, the arrow.
        int kind;
    } cases[] = {{805, CCharacterItem::kPatrolLamp}, {53, CCharacterItem::kPatrolLamp}, {855, 0}};
    for (const Case& c : cases) {
        // A fresh enemy and record for each case, so no item is carried over from the one before.
        city::CityEnemyBase enemy;
        city::EncounterSpawnRecord spawn;
        // Only the third value, the character, differs between the cases, so it alone accounts for
        // the different icons.
        spawn.Set(0, 4001, c.character, 1, 160);
        enemy.Initialize(spawn.bytes);
        ASSERT_NE(enemy.item, nullptr) << c.character;
        EXPECT_EQ(enemy.item->index, c.kind) << c.character;
        // The colour is the same for all three cases, so it does not depend on the kind of icon.
        EXPECT_EQ(enemy.item->colour.argb, 0xFF0000FFu);
        EXPECT_EQ(enemy.item->owner, &enemy);
        // The item points back to the enemy, a local of this loop. Finalize gives up both the item
        // and the AI before the enemy goes out of scope.
        enemy.Finalize();
        EXPECT_EQ(enemy.item, nullptr);
        EXPECT_EQ(enemy.ai, nullptr);
    }
}

TEST_F(CityIcons, ANetworkEnemyKeepsThePlainLookAndTheArrow) {
    city::CityNetworkEnemy enemy;
    city::EncounterSpawnRecord spawn;
    // 805 is one of the two figures that give an ordinary enemy the lamp, so the arrow found below
    // must be the network enemy's own choice.
    spawn.Set(0, 4001, 805, 1, 160);
    // Byte 14 of the record asks for a variant other than 0, so the 0 passed to SetVariant shows
    // that the request is ignored.
    spawn.bytes[14] = 3;  // look variant 3
    enemy.Initialize(spawn.bytes);
    const TraceRecord* variant = HostTrace::Last("Figure::SetVariant");
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->args[1].i, 0);
    ASSERT_NE(enemy.item, nullptr);
    EXPECT_EQ(enemy.item->index, 0) << "the arrow, even over a patrol figure";
    enemy.Finalize();
}

TEST_F(CityIcons, ASecondHungerGaugeOnATypeCCompanionReplacesTheFirst) {
    city::CompanionTypeC companion;
    companion.AttachItem(CCharacterItem::kHungry);
    ASSERT_NE(companion.item, nullptr);
    // A clone starts with animate at 0, so the 1 found here was set by AttachItem.
    EXPECT_EQ(companion.item->animate, 1);
    const CCharacterItem* first = companion.item;
    // Counted between the two attachments, so the one extra sync belongs to the replacement and
    // not to the first gauge.
    const size_t syncs = HostTrace::Count("GraphicsSync");
    companion.AttachItem(CCharacterItem::kHungry);
    ASSERT_NE(companion.item, nullptr);
    EXPECT_EQ(companion.item->index, CCharacterItem::kHungry);
    // The first gauge was released (its models waited for the renderer).
    EXPECT_EQ(HostTrace::Count("GraphicsSync"), syncs + 1);
    (void)first;
    // Done while the prototype set still exists and before the companion goes out of scope.
    companion.DetachItem();
    EXPECT_EQ(companion.item, nullptr);
}

// The shadow as the sample disc's packs hold it.
class CityShadow : public city_test::CityFixture {
protected:
    // The model's entry is named by a number, not a file name. The test of missing parts uses a
    // different number to make the lookup fail.
    std::vector<uint8_t> model = city_test::PackFromManifest(
        "SHADOW 0x43790F9F text:QMDL u32:1 u32:0xA9604428 f32:0 u32:0,1 text:shadow zero:10\n");
    // The entry name is the texture name inside the model record; a pack without it leaves the
    // shadow not ready.
    std::vector<uint8_t> texture = city_test::PackFromManifest("TEXTURE shadow text:TEX0 zero:60\n");
};

TEST_F(CityShadow, AHighCameraLiftsTheShadowAndEveryDrawRestoresOpacity) {
    city::ShadowModel shadow;
    shadow.Load(model.data(), texture.data());
    ASSERT_TRUE(shadow.IsReady());
    Camera camera;
    // The shadow takes the camera height from the camera shared by the characters, so the local
    // camera is set there and withdrawn at the end of the test.
    city::CharacterBase::SetCamera(&camera);
    // The lift changes in one step at an eye height of 140: just below it is 0.5, and from 140
    // itself it is 2.
    for (const auto& c : {std::pair<float, float>{139.9f, 0.5f}, {140.0f, 2.0f}}) {
        camera.eye.y = c.first;
        shadow.Update(0.1f);
        // The shadow is drawn at y 0, so the y found in the loaded matrix is the lift itself. The
        // opacity of 0.5 differs from 1 so that the last check can tell whether it was put back.
        shadow.DrawAt(Vector3{10, 0, 20}, Vector3{1, 1, 1}, Vector3{0, -90, 0}, 0.5f);
        const TraceRecord* load = HostTrace::Last("MatrixStack::Load");
        ASSERT_NE(load, nullptr);
        EXPECT_FLOAT_EQ(float(load->args[1].f), c.second) << c.first;
        EXPECT_FLOAT_EQ(Graphics::GetDrawOpacity(), 1.0f);
    }
    city::CharacterBase::SetCamera(nullptr);
}

TEST_F(CityShadow, AMissingModelOrTextureLeavesTheShadowDrawingNothing) {
    const auto noModel = city_test::PackFromManifest("SHADOW 0x12345678 text:QMDL u32:0\n");
    const auto noTexture = city_test::PackFromManifest("TEXTURE other text:TEX0 zero:60\n");
    struct Case {
        const std::vector<uint8_t>* model;
        const std::vector<uint8_t>* texture;
        const char* printed;
    } cases[] = {{&noModel, &texture, "shadow: no model"}, {&model, &noTexture, "shadow: no texture shadow"}};
    // Each case breaks one of the two packs and keeps the other good, so the message printed must
    // name the right half.
    for (const Case& c : cases) {
        // Without this, text printed in the first case would still be there when the second is
        // searched.
        Console::Clear();
        city::ShadowModel shadow;
        shadow.Load(c.model->data(), c.texture->data());
        EXPECT_FALSE(shadow.IsReady());
        EXPECT_NE(Console::Text().find(c.printed), std::string::npos) << c.printed;
        const size_t before = HostTrace::Count("QwLod::Draw");
        // Full opacity and scale 1, so neither of them can be the reason that nothing is drawn.
        shadow.DrawAt(Vector3{0, 0, 0}, Vector3{1, 1, 1}, Vector3{0, 0, 0}, 1.0f);
        EXPECT_EQ(HostTrace::Count("QwLod::Draw"), before);
    }
}
}  // namespace

namespace {
class CityDossierHooks : public city_test::CityFixture {};

TEST_F(CityDossierHooks, OpenCloseAndClearGiveThePostEffectItsCallsInOrder) {
    // The window's calls go to the town's post effect, which exists once the town has been
    // entered.
    city::CityState* town = Enter();
    ASSERT_NE(town->postEffect, nullptr);
    city::CCityDossier window;
    float cameraData[40] = {};
    // The window gets a bare float pointer, so the array has to reach past index 37. Every other
    // entry is 0, so finding 0.75 in the trace shows which one was read.
    cameraData[37] = 0.75f;
    // Only these calls are compared, so others in between do not disturb the order. SetAngleLimits
    // is kept apart, because its arguments matter and not its place.
    const std::vector<std::string_view> watched = {"ScreenTransition::SetSource", "ScreenEffect::SetFilterMix",
                                                   "ScreenTransition::SetFlags",  "CameraRig::SetMode",
                                                   "ScreenEffect::Reset",         "CameraRig::Detach"};
    // Entering the town leaves calls in the trace too; starting from this index leaves them out.
    const size_t from = HostTrace::Calls().size();
    window.StartEncounter(cameraData, 0);
    window.Finish();
    window.Release();
    std::vector<std::string> seen;
    const TraceRecord* sway = nullptr;
    for (size_t i = from; i < HostTrace::Calls().size(); ++i) {
        const TraceRecord& r = HostTrace::Calls()[i];
        for (std::string_view w : watched)
            if (r.op == w) seen.emplace_back(r.op);
        if (r.op == "CameraRig::SetAngleLimits") sway = &r;
    }
    // Opening: capture, blend; closing: capture toggle, sway; clearing:
    // effect reset, sway stop.
    const std::vector<std::string> expected = {"ScreenTransition::SetSource", "ScreenEffect::SetFilterMix",
                                               "ScreenTransition::SetFlags",  "CameraRig::SetMode",
                                               "ScreenEffect::Reset",         "CameraRig::Detach"};
    EXPECT_EQ(seen, expected);
    // The sway swings by the camera data's float 37, at most 15 degrees.
    ASSERT_NE(sway, nullptr);
    EXPECT_FLOAT_EQ(float(sway->args[1].f), 0.75f);
    // 15 degrees in radians: 15 x pi / 180 = 0.2617994.
    EXPECT_FLOAT_EQ(float(sway->args[2].f), 0.2617994f);
}
}  // namespace
