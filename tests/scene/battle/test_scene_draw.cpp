// The battle scene's frame: the draw list, the paused menu frame, the stage
// and shadow switches.
#include <set>

#include "crowd_placement_builder.h"
#include "host/BattleSupport.h"
#include "common/bytes/Bytes.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/screen/BattleMenu.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "test_scene_fixture.h"

namespace {

// Scene tests with chosen distances: the battle is loaded first, then the camera's eye is put at
// the origin, so a fighter's or weapon's expected distance is simply the length of its (x, z).
class SceneDrawTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        ASSERT_NE(manager_, nullptr);
        // Must follow EnterLoaded and the null check. A failed assertion in SetUp skips the test
        // body, so the tests may use manager_ unchecked.
        manager_->cameras->block.eye = Vector3{0, 0, 0};
    }

    // Puts a fighter on the ground at (x, z). A slot of -1 marks a fighter not yet set up, which
    // is set up and activated first; one the loaded battle already holds is only moved.
    void PlaceFighter(int slot, float x, float z) {
        Fighter* f = FighterAt(slot);
        if (f->slot == -1) {
            f->SetUp(slot, 3000 + slot, -1, false);
            f->Activate(false);
        }
        // The sorting tests call SortDrawList without running a frame, so no body update takes the
        // set-up's snap for them. The flags are cleared before the position is written by hand.
        f->flags &= ~uint32_t(kFighterPlaced | kFighterSnapBody);
        f->body->position = Vector3{x, 0, z};
    }

    // A crowd of `count` bystanders at distances 1.5, 2.5, ...: the guest
    // first, then one group of ordinary bystanders.
    void PlaceCrowd(uint32_t count) {
        CrowdEntryFields fields;
        fields.lists[0].push_back(AllVariations(500));
        fields.groups.push_back(0);
        fields.guestSpots.push_back(CrowdSpotFields{});
        fields.guestSpots[0].x = 1.5f;
        // Starts at 1 because the guest already counts as one: a count of 32 gives the guest at
        // 1.5 and 31 spots, the last at 32.5.
        for (uint32_t i = 1; i < count; ++i) {
            fields.spots.push_back(CrowdSpotFields{});
            fields.spots.back().x = 1.5f + float(i);
        }
        const std::vector<uint8_t> blob = fields.Bytes();
        ASSERT_TRUE(placement_.Load(blob.data(), uint32_t(blob.size())));
        manager_->startInfo->supportChar = 11;
        manager_->crowd->Place(&placement_);
    }

    // Returns the whole array, not just the used entries, so that a test can also check the tag of
    // -1 that ends the list.
    std::vector<DrawListEntry> Sorted() {
        DrawListEntry list[kDrawListSize];
        scene_->SortDrawList(list);
        return std::vector<DrawListEntry>(list, list + kDrawListSize);
    }

    // The crowd is handed this object's address, so it is kept in the fixture and outlives the
    // helper that fills it.
    BattleCrowdPlacement placement_;
};

// Fills every kind of entry at once. Fighters stand at quarter distances (0.25 to 21.25), weapons
// at odd whole ones (3 to 33) and bystanders at halves (1.5 to 32.5), so no two are equal and the
// order has one right answer.
TEST_F(SceneDrawTest, FullListSortsFarthestFirstAndKeepsItsEnd) {
    for (int slot = 0; slot < 4; ++slot) PlaceFighter(slot, 0.25f + float(slot) * 7.0f, 0.0f);
    for (int i = 0; i < BattleWeaponManager::kCount; ++i) {
        BattleWeapon* w = manager_->weapons->GetWeapon(i);
        w->ResetFlags(true);
        w->position = Vector3{0.0f, 5.0f, 3.0f + float(i) * 2.0f};
    }
    PlaceCrowd(BattleCrowdManager::kMemberCount);

    std::vector<DrawListEntry> list = Sorted();
    std::set<int32_t> tags;
    for (int i = 0; i < kDrawListSize - 1; ++i) {
        ASSERT_NE(list[i].tag, -1) << "entry " << i;
        tags.insert(list[i].tag);
        if (i > 0) {
            EXPECT_GE(list[i - 1].distance, list[i].distance) << "entry " << i;
        }
    }
    // Even with everything drawn, the last entry stays free for the end mark; a reader that stops
    // at -1 would otherwise run off the array.
    EXPECT_EQ(list[kDrawListSize - 1].tag, -1);
    // 4 fighters, 16 weapons and 32 bystanders. Counting distinct tags catches an entry listed
    // twice in place of another.
    EXPECT_EQ(tags.size(), 52u);
    // The highest index of each kind, so a loop that stops one short is noticed.
    EXPECT_TRUE(tags.count(kDrawTagFighter | 3));
    EXPECT_TRUE(tags.count(kDrawTagWeapon | 15));
    EXPECT_TRUE(tags.count(kDrawTagBystander | 31));
    // Distances are measured on the ground plane: the weapons' height does not count.
    EXPECT_FLOAT_EQ(list[0].distance, 33.0f);
    // The last weapon is at z = 3 + 15 * 2 = 33, just beyond the last bystander at 32.5. With its
    // height of 5 counted, it would measure about 33.4.
    EXPECT_EQ(list[0].tag, kDrawTagWeapon | 15);
}

struct TieCase {
    const char* name;
    float thirdX;  // fighter 2 on the x axis
    // Fighter slots in the expected list order, farthest first.
    int32_t expected[3];
};

class SceneDrawTieTest : public SceneDrawTest, public ::testing::WithParamInterface<TieCase> {};

// Fighters 0 and 1 are both at distance 5, from (3, 4) and (-4, 3). With the third at 10, a single
// exchange turns 5, 5, 10 into 10, 5, 5, giving slots 2, 1, 0; a stable sort would give 2, 0, 1.
// The test pins this order, so replacing the sort can break it.
TEST_P(SceneDrawTieTest, EqualDistancesAreNeverExchangedWithEachOther) {
    const TieCase& c = GetParam();
    PlaceFighter(0, 3.0f, 4.0f);
    PlaceFighter(1, -4.0f, 3.0f);
    PlaceFighter(2, c.thirdX, 0.0f);
    std::vector<DrawListEntry> list = Sorted();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].tag, kDrawTagFighter | c.expected[i]) << "entry " << i;
    EXPECT_EQ(list[3].tag, -1);
}

INSTANTIATE_TEST_SUITE_P(Ties, SceneDrawTieTest,
                         ::testing::Values(TieCase{"NearerThird", 1.0f, {0, 1, 2}},
                                           // The farther third is exchanged with entry 0, which moves behind its twin.
                                           TieCase{"FartherThird", 10.0f, {2, 1, 0}}),
                         [](const ::testing::TestParamInfo<TieCase>& info) { return info.param.name; });

// Each of slots 1 to 3 is left out for a different reason, and all are farther than slot 0. Any
// that slipped through would therefore sort ahead of it and take entry 0.
TEST_F(SceneDrawTest, HiddenSlotsAndUndrawnFightersAreLeftOut) {
    PlaceFighter(0, 1, 0);
    PlaceFighter(1, 2, 0);
    PlaceFighter(2, 3, 0);
    PlaceFighter(3, 4, 0);
    manager_->switches->word |= 0x400000;             // slot 1 not drawn
    FighterAt(2)->flags |= kFighterOffStage;          // one of 0x4C
    FighterAt(3)->flags &= ~uint32_t(kFighterReady);  // not alive
    std::vector<DrawListEntry> list = Sorted();
    EXPECT_EQ(list[0].tag, kDrawTagFighter | 0);
    EXPECT_EQ(list[1].tag, -1);
}

TEST_F(SceneDrawTest, OpenMenuFrameShowsOnlyTheFirstClear) {
    Frame();
    ASSERT_TRUE(manager_->menu->SetOpen(true));
    manager_->pauseInput->state |= BattlePauseInput::kMenuBit;
    // Opening: the battle still draws under the panel.
    Frame();
    EXPECT_EQ(CountThisFrame("Graphics::SetClearStencil"), 1u);
    // The menu opens over several frames; only in state 4 does it hide the battle. The limit of 60
    // keeps a menu that never gets there from hanging the test.
    ASSERT_TRUE(RunUntil([this] { return manager_->menu->state == 4; }, 60));

    Frame();
    // A frame that draws the battle clears twice, as the end of this test shows, so a count of one
    // means the frame stopped after its first clear.
    EXPECT_EQ(CountThisFrame("Graphics::ClearScreen"), 1u);
    const TraceRecord* clear = HostTrace::Last("Graphics::ClearScreen");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(uint32_t(clear->args[1].AsInt()), 0xFFA00000u);
    EXPECT_EQ(CountThisFrame("Graphics::SetClearStencil"), 0u);
    EXPECT_EQ(CountThisFrame("StageObject::Draw"), 0u);
    EXPECT_EQ(CountThisFrame("Graphics::SetProjectionMatrix"), 0u);
    EXPECT_EQ(CountThisFrame("Menu::Draw"), 1u);

    // Without the menu bit the same frame draws, and the menu over it.
    manager_->pauseInput->state &= ~BattlePauseInput::kMenuBit;
    // The menu itself is not closed here: it is the pause input's bit, not the menu's state, that
    // decides whether the battle is drawn.
    manager_->pauseInput->state |= BattlePauseInput::kMenusDisabled;
    Frame();
    EXPECT_EQ(CountThisFrame("Graphics::ClearScreen"), 2u);
    EXPECT_EQ(CountThisFrame("Graphics::SetClearStencil"), 1u);
    EXPECT_EQ(CountThisFrame("Menu::Draw"), 1u);
}

TEST_F(SceneDrawTest, StageSwitchSkipsTheStageAndTheRig) {
    // A frame with the switch off comes first, to show that both calls do happen and that the
    // zeros below are due to the switch.
    Frame();
    EXPECT_EQ(CountThisFrame("StageObject::Draw"), 1u);
    EXPECT_EQ(CountThisFrame("CameraRig::Follow"), 1u);
    manager_->switches->word |= 0x200;
    Frame();
    EXPECT_EQ(CountThisFrame("StageObject::Draw"), 0u);
    EXPECT_EQ(CountThisFrame("CameraRig::Follow"), 0u);
}

struct ShadowCase {
    const char* name;
    bool groundFound;
    float intensity;
    uint32_t switches;
    bool adhoc;
    size_t shadows;  // per frame, two fighters
};

// Places no fighters of its own: the two counted are those of the loaded battle.
class SceneShadowTest : public SceneDrawTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(SceneShadowTest, ShadowsFollowTheGroundAndTheSwitches) {
    const ShadowCase& c = GetParam();
    HostTrace::SetResult("GroundProbe::Found", c.groundFound);
    HostTrace::SetResult("GroundProbe::Intensity", c.intensity);
    manager_->switches->word |= c.switches;
    manager_->adhoc = c.adhoc ? 1 : 0;
    Frame();  // the first body update takes the set-up's snap: drawn from the next frame
    Frame();
    // One planar shadow and one model for each fighter, counted in the last frame only.
    EXPECT_EQ(CountThisFrame("Graphics::BeginPlanarShadow"), c.shadows);
    EXPECT_EQ(CountThisFrame("ShadowCaster::DrawModel"), c.shadows);
    if (c.shadows) {
        // The offered strength is capped at 0.95.
        EXPECT_FLOAT_EQ(FighterAt(0)->GetShadeStrength(), c.intensity > 0.95f ? 0.95f : c.intensity);
    }
}

// Every other case changes one thing from OnGround, so a wrong count points to the condition that
// failed.
INSTANTIATE_TEST_SUITE_P(Shadows, SceneShadowTest,
                         ::testing::Values(ShadowCase{"OnGround", true, 0.5f, 0, false, 2},
                                           ShadowCase{"StrongLightCapped", true, 3.0f, 0, false, 2},
                                           ShadowCase{"NoGround", false, 0.5f, 0, false, 0},
                                           ShadowCase{"NoLight", true, 0.0f, 0, false, 0},
                                           ShadowCase{"SwitchedOff", true, 0.5f, 0x100, false, 0},
                                           ShadowCase{"Adhoc", true, 0.5f, 0, true, 0}),
                         [](const ::testing::TestParamInfo<ShadowCase>& info) { return info.param.name; });

}  // namespace
