// The event characters' controllers: a chaser's sight and its leash, and a
// tailed character's band of distances and its wariness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CharacterMoveScript.h"
#include "scene/city/ai/EventAi.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/common/SceneMemory.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::ChaseAi;
using city::ShadowTailAi;

class CityEventAi : public city_test::CityFixture {
protected:
    // The figure came from SceneNew, so it is finalized and given back through SceneDelete before
    // the base class tears the town down. A test that made no figure leaves the pointer null.
    void TearDown() override {
        if (figure) {
            figure->Finalize();
            SceneDelete(figure);
        }
        CityFixture::TearDown();
    }
    // A figure at the origin facing yaw 0 (towards +z), its record yaw 0,
    // with `ai` as its controller.
    city::CharacterBase* Figure(city::CityCharacterAiBase* ai) {
        // The bytes live in a member so that the pointer given to Initialize stays valid for as
        // long as the figure does.
        record = city_test::Record(68).S16(0, 803).bytes;
        figure = SceneNew<city::CitizenTypeC>();
        figure->Initialize(record.data());
        // The link is made in both directions: the figure gets its controller and the controller
        // its figure.
        figure->SetAi(ai);
        ai->SetCharacter(figure);
        figure->Position() = Vector3{0, 0, 0};
        figure->rotate.angles.y = 0.0f;
        return figure;
    }
    std::vector<uint8_t> record;
    std::vector<uint8_t> routeBytes;  // outlives the figure's script
    city::CharacterBase* figure = nullptr;
};

TEST_F(CityEventAi, AChaserSeesThePlayerWithinFiftyOneUnitsAndFortyFiveDegrees) {
    city::CityState* town = Enter();
    ChaseAi* ai = SceneNew<ChaseAi>();
    Figure(ai);
    // The third and fourth points are both about 36 units away, so only the angle separates them:
    // (20, 30) lies about 34 degrees off the facing direction and (30, 20) about 56. The last
    // point is near but behind.
    const struct {
        float x, z;
        bool noticed;
    } cases[] = {{0, 50.9f, true}, {0, 51.5f, false}, {20, 30, true}, {30, 20, false}, {0, -20, false}};
    for (const auto& c : cases) {
        // Each round goes back to the post, so a player noticed in one case does not carry over.
        // The two updates leave time for the request to be taken and for a change that follows it
        // to show.
        ai->SetRequest(ChaseAi::kPost);
        town->player->Position() = Vector3{c.x, 0, c.z};
        ai->Update(1.0f / 60.0f);
        ai->Update(1.0f / 60.0f);
        EXPECT_EQ(ai->GetState() == ChaseAi::kNoticed, c.noticed) << c.x << "," << c.z;
    }
}

TEST_F(CityEventAi, AChaserDrawnFiveHundredFromItsPostGivesUpAndWalksBack) {
    city::CityState* town = Enter();
    ChaseAi* ai = SceneNew<ChaseAi>();
    city::CharacterBase* c = Figure(ai);
    // The player stands far ahead on +z, so a chaser that is still chasing must move beyond 499.
    town->player->Position() = Vector3{0, 0, 900};
    ai->SetRequest(ChaseAi::kChase);
    ai->Update(1.0f / 60.0f);
    ASSERT_EQ(ai->GetState(), ChaseAi::kChase);
    c->Position() = Vector3{0, 0, 499};
    ai->Update(1.0f / 60.0f);
    EXPECT_EQ(ai->GetState(), ChaseAi::kChase) << "short of the leash it keeps chasing";
    EXPECT_GT(c->Position().z, 499.0f);
    c->Position() = Vector3{0, 0, 501};
    ai->Update(1.0f / 60.0f);
    ai->Update(1.0f / 60.0f);
    EXPECT_EQ(ai->GetState(), ChaseAi::kGiveUp);
    // It walks back to its post, turns to its record yaw and stands guard.
    town->player->Position() = Vector3{0, 0, 2000};
    // At most 3600 updates of 1/60 s, or one minute, for the walk back of about 501 units. The
    // loop ends as soon as the state changes.
    for (int i = 0; i < 60 * 60 && ai->GetState() == ChaseAi::kGiveUp; ++i) ai->Update(1.0f / 60.0f);
    EXPECT_EQ(ai->GetState(), ChaseAi::kPost);
    EXPECT_NEAR(c->Position().z, 0.0f, 0.5f);
}

TEST_F(CityEventAi, ATailerKeptBetweenItsRadiiNeverNoticesOrLosesThePlayerByDistance) {
    city::CityState* town = Enter();
    ShadowTailAi* ai = SceneNew<ShadowTailAi>();
    city::CharacterBase* c = Figure(ai);
    // With radii of 30 and 100, the distances 60, 10 and 150 fall inside the band, too near and
    // too far. Wariness starts at 0 so that distance decides.
    ai->nearRadius = 30;
    ai->farRadius = 100;
    ai->wariness = 0;
    const struct {
        float distance;
        int after;  // the state left for within 3 s (1: still walking)
    } cases[] = {{60, ShadowTailAi::kWalk}, {10, ShadowTailAi::kNoticed}, {150, ShadowTailAi::kBranchLost}};
    // A route that waits 10 s (op 7, 600 ticks), then ends.
    std::vector<uint8_t>& route = routeBytes;
    // Eight bytes of header, then two commands of 12 bytes each, at offsets 8 and 20. Fields not
    // written below stay zero.
    route.assign(8 + 24, 0);
    std::memcpy(route.data(), "CCMV", 4);
    WriteU32LE(&route[4], 2);
    WriteU16LE(&route[8], 7);
    WriteU32LE(&route[12], 0xA198C219u);
    WriteF32LE(&route[16], 600.0f);
    WriteU16LE(&route[20], 25);
    for (const auto& k : cases) {
        // Every case gets a new script over the same bytes, so the route starts from its beginning
        // each time.
        auto* script = SceneNew<city::CharacterMoveScript>();
        script->Attach(route.data(), uint32_t(route.size()), c);
        ai->SetMoveScript(script);
        ai->SetRequest(ShadowTailAi::kWalk);
        c->Position() = Vector3{0, 0, 0};
        town->player->Position() = Vector3{0, 0, -k.distance};
        int seen = ShadowTailAi::kWalk;
        // 180 updates are 3 s, well short of the 10 s wait, so the end of the route cannot be what
        // ends the walk.
        for (int i = 0; i < 180; ++i) {
            ai->Update(1.0f / 60.0f);
            // A glance counts as part of the walk; any other state is recorded and ends the case.
            if (ai->GetState() != ShadowTailAi::kWalk && ai->GetState() != ShadowTailAi::kGlance) {
                seen = ai->GetState();
                break;
            }
        }
        EXPECT_EQ(seen, k.after) << k.distance;
    }
}
}  // namespace
