// The fighter's spatial parts (body, scale, radii, turning, pair alignment),
// facing, fade and abilities.
#include <cmath>

#include "fighter_test_support.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/StyleTableControl.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterFade.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "tests/support/ParamName.h"

namespace {

// Two alive fighters facing each other, outside any battle: A at the origin
// looking along +z, P at (0, 0, 20) looking back.
class FighterPartsTest : public ::testing::Test {
protected:
    // The order matters. BuildParts creates the parts that the next lines use through pointers,
    // and both fighters are built before they are linked and placed.
    void SetUp() override {
        ResetBattleTestEnv();
        for (int i = 0; i < 2; ++i) {
            f_[i].BuildParts();
            f_[i].nodeRadii->SetUp(&f_[i]);
            f_[i].slot = i;
            f_[i].flags = kFighterPresent | kFighterReady;
            f_[i].action->ChangeAction(0);
        }
        a().opponent = &p();
        p().opponent = &a();
        PlaceAt(a(), Vector3{0, 0, 0}, 0.0f);
        PlaceAt(p(), Vector3{0, 0, 20}, 180.0f);
    }
    Fighter& a() { return f_[0]; }
    Fighter& p() { return f_[1]; }

    // Position and yaw are written directly, so Update has to follow: until then the points and
    // the centre still describe the old place.
    static void PlaceAt(Fighter& f, const Vector3& at, float yaw) {
        f.body->position = at;
        f.facing->angles.y = yaw;
        f.body->Update();  // no model: every point at the position
    }

    // The two fighters hold plain pointers to each other, which is fine because they live and die
    // together with the fixture.
    Fighter f_[2];
};

TEST_F(FighterPartsTest, ASnapPutsEveryPointAtThePositionOnce) {
    a().body->position = Vector3{5, 1, 2};
    // A request for one update only. Update clears the bit itself, so a caller must set it again
    // for each snap.
    a().flags |= kFighterSnapBody;
    // A stray value in a node matrix, to show that the snap rebuilds the matrices as well as the
    // points.
    a().body->nodes[3].m[0] = 7.0f;
    a().body->Update();
    EXPECT_EQ(a().flags & kFighterSnapBody, 0u);
    EXPECT_FLOAT_EQ(a().body->points[19].x, 5.0f);
    EXPECT_FLOAT_EQ(a().body->centre.y, 1.0f);
    EXPECT_FLOAT_EQ(a().body->nodes[3].m[0], 1.0f);  // identity again
}

TEST_F(FighterPartsTest, NodesTheModelLacksStandAtThePositionAndMoveLeavesPointZero) {
    a().body->position = Vector3{3, 0, -4};
    a().body->Update();
    for (const Vector3& point : a().body->points) EXPECT_FLOAT_EQ(point.z, -4.0f);
    // Move shifts the position, the centre and the points by the given step without a rebuild,
    // except for point 0. Code that reads point 0 between Move and Update gets the old place.
    a().body->Move(Vector3{1, 0, 1});
    EXPECT_FLOAT_EQ(a().body->position.x, 4.0f);
    EXPECT_FLOAT_EQ(a().body->centre.x, 4.0f);
    EXPECT_FLOAT_EQ(a().body->points[5].x, 4.0f);
    EXPECT_FLOAT_EQ(a().body->points[0].x, 3.0f);  // until the next update rebuilds it
    a().body->Update();
    EXPECT_FLOAT_EQ(a().body->points[0].x, 4.0f);
}

// The height is lowered by a step per call and held between two bounds. With the start height at
// 2, a step of 2 takes 5 to 3; the next would reach 1 and is held at 2.
TEST_F(FighterPartsTest, TheHeightApproachesStartPointZeroWithoutPassingIt) {
    std::vector<uint8_t> points(Fighter::kStartPointBytes, 0);
    // A start point is three 32-bit integers, x, y and z, so the height of the first one sits at
    // byte 4.
    WriteS32LE(points.data() + 4, 2);  // start point 0 at height 2
    Fighter::LoadStartPoints(points.data(), uint32_t(points.size()));
    a().body->position.y = 5.0f;
    EXPECT_FLOAT_EQ(a().body->ApproachStartHeight(1.0f, 2.0f), 3.0f);
    EXPECT_FLOAT_EQ(a().body->ApproachStartHeight(1.0f, 2.0f), 2.0f);
    a().body->position.y = -3.0f;  // below the start height: raised to it
    EXPECT_FLOAT_EQ(a().body->ApproachStartHeight(1.0f, 1.0f), 2.0f);
    a().body->position.y = 1500.0f;
    // The upper bound: a step of 1 from 1500 would leave 1499, but the height is cut to 1000.
    EXPECT_FLOAT_EQ(a().body->ApproachStartHeight(1.0f, 1.0f), 1000.0f);
    // The start points are shared by all fighters and outlive this test, so they are unloaded for
    // the tests that follow.
    Fighter::LoadStartPoints(nullptr, 0);
}

struct RadiusCase {
    int node;
    float radius;  // with node 1 at 2, nodes 9/13 at 0.5, whole at (1.5 x, 2.5 z)
};

// FighterPartsTest is already a gtest Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class NodeRadiusTest : public FighterPartsTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(NodeRadiusTest, RadiusTimesTheNodesScale) {
    a().bodyScale->node1 = Vector3{2, 2, 2};
    a().bodyScale->node9And13 = Vector3{0.5f, 0.5f, 0.5f};
    // The y of 9 lies far from x and z, so a radius that took the height into account would stand
    // out. The expected values fit the mean of x and z, (1.5 + 2.5) / 2 = 2: node 0 is then 4 x 2
    // = 8.
    a().bodyScale->whole = Vector3{1.5f, 9, 2.5f};
    EXPECT_FLOAT_EQ(a().nodeRadii->Get(GetParam().node), GetParam().radius);
}

// Nodes 1, 9 and 13 use their own scales, while 0, 5 and 19 follow the whole body's. The indexes
// -1 and 20 lie just outside the nodes and give a radius of 0.
INSTANTIATE_TEST_SUITE_P(Nodes, NodeRadiusTest,
                         ::testing::Values(RadiusCase{0, 8.0f}, RadiusCase{1, 4.0f}, RadiusCase{5, 6.0f},
                                           RadiusCase{9, 1.0f}, RadiusCase{13, 1.0f}, RadiusCase{19, 4.0f},
                                           RadiusCase{20, 0.0f}, RadiusCase{-1, 0.0f}),
                         test_names::By<RadiusCase>([](const RadiusCase& c) { return "Node" + NamePart(c.node); }));

struct TurnCase {
    const char* name;
    uint32_t code;
    int frames;  // to turn half round
};

class TurnRequestTest : public FighterPartsTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnRequestTest, AHalfTurnTakesItsFrames) {
    a().facing->angles.y = 180.0f;  // back to the opponent
    int frames = 0;
    // AngleDiff compares across the -180/180 seam, where a plain subtraction could see a full
    // turn. The limit of 100 ends the loop when a turn never arrives, and the count below then
    // fails.
    while (std::fabs(AngleDiff(a().facing->angles.y, 0.0f)) > 0.001f && frames < 100) {
        // Asked again for each frame, because Update consumes the request. A gradual turn goes on
        // only as long as it is requested.
        a().turnRequest->Request(GetParam().code);
        a().turnRequest->Update(1.0f);
        EXPECT_EQ(a().turnRequest->request, 0u);
        ++frames;
    }
    EXPECT_EQ(frames, GetParam().frames);
}

// Half a turn in 18 frames is 10 degrees a frame, and in 12 frames 15 degrees. 258 has more than
// one bit set and still turns at the plain gradual rate, so the code is tested by bits and not as
// a whole number.
INSTANTIATE_TEST_SUITE_P(Requests, TurnRequestTest,
                         ::testing::Values(TurnCase{"AtOnce", kTurnAtOnce, 1}, TurnCase{"Gradual", kTurnGradual, 18},
                                           TurnCase{"GradualFast", kTurnGradual | kTurnFast, 12},
                                           TurnCase{"GradualWithOtherBits", 258, 18}),
                         test_names::By<TurnCase>([](const TurnCase& c) { return std::string(c.name); }));

TEST_F(FighterPartsTest, ATurnRequestAgainstAWithdrawnOpponentIsDropped) {
    a().facing->angles.y = 90.0f;
    p().flags |= kFighterWithdrawn;
    a().turnRequest->Request(kTurnAtOnce);
    a().turnRequest->Update(1.0f);
    EXPECT_FLOAT_EQ(a().facing->angles.y, 90.0f);
    // The request is used up even though no turn was made. It does not wait for the opponent to
    // come back.
    EXPECT_EQ(a().turnRequest->request, 0u);
    a().turnRequest->Request(kTurnAtOnce);
    // ClearRequest leaves the pending bits of request in place, and the next Request adds its own
    // to them instead of replacing them.
    a().turnRequest->ClearRequest();
    EXPECT_EQ(a().turnRequest->request, uint32_t(kTurnAtOnce));
    a().turnRequest->Request(kTurnGradual);
    EXPECT_EQ(a().turnRequest->request, uint32_t(kTurnAtOnce | kTurnGradual));
}

TEST_F(FighterPartsTest, PairTypes15And17OnlyTurnTheFighter) {
    a().opponentValues->yaw[0] = 30.0f;  // P's yaw towards its opponent (A, slot 0)
    p().opponentValues->yaw[0] = 30.0f;
    for (int type : {15, 17}) {
        a().facing->angles.y = 0.0f;
        const float turn = a().pairAlign->Start(&p(), type, 1.0f);
        // Start returns the whole turn for the caller. Type 15 ends opposite to the yaw of 30, 30
        // - 180 = -150, while type 17 ends along it.
        EXPECT_FLOAT_EQ(turn, type == 15 ? -150.0f : 30.0f) << type;
        EXPECT_EQ(a().pairAlign->stepsLeft, 20);
        // Starts at 1 because the Step that returns true ends the loop without being counted in
        // its body.
        int steps = 1;
        while (!a().pairAlign->Step(nullptr)) ++steps;
        EXPECT_EQ(steps, 20);
        EXPECT_NEAR(a().body->position.x, 0.0f, 1e-4f);
        EXPECT_NEAR(a().body->position.z, 0.0f, 1e-4f);
        EXPECT_NEAR(a().facing->angles.y, type == 15 ? -150.0f : 30.0f, 1e-3f);
    }
}

TEST_F(FighterPartsTest, PairType0MeetsInTheMiddleAndKeepsTheHoldPoint) {
    const float turn = a().pairAlign->Start(&p(), 0, 1.0f);
    EXPECT_FLOAT_EQ(turn, 0.0f);
    EXPECT_EQ(a().pairAlign->stepsLeft, 10);
    // With the partner passed to Step, each move of A is added to P as well. The calls with a null
    // partner in the other tests move A alone.
    int steps = 1;
    while (!a().pairAlign->Step(&p())) ++steps;
    EXPECT_EQ(steps, 10);
    // Half the layout's 7.1 short of the midpoint (0, 0, 10), on A's side.
    EXPECT_NEAR(a().body->position.z, 10.0f - 3.55f, 1e-3f);
    // A went from 0 to 6.45, and the same 6.45 is added to P's 20. The distance between the two
    // therefore stays 20 during the steps.
    EXPECT_NEAR(p().body->position.z, 20.0f + 10.0f - 3.55f, 1e-3f);  // the partner was carried along
    // The hold point is the midpoint of the two starting places, (0 + 20) / 2 = 10. It stays there
    // although both fighters have moved on since.
    EXPECT_FLOAT_EQ(a().action->grappleWaza->holdPoint.z, 10.0f);
    // At double speed the same move takes half the steps.
    EXPECT_EQ((a().pairAlign->Start(&p(), 0, 2.0f), a().pairAlign->stepsLeft), 5);
}

// The layout's frames are at motion speed 1: the steps scale with the battle's
// step, the motion's speed and its rate together, truncated; a motion held
// still leaves the battle's step alone to count by.
TEST_F(FighterPartsTest, PairStepsFollowTheMotionsSpeedAndRate) {
    // The layout's 10 frames are divided by the product of the three factors: 2 x 2 x 1 gives 2.5
    // and so 2 steps, 0.75 gives 13.3 and so 13. A speed or rate of 0 would divide by zero, so the
    // battle's step counts alone: 10 / 2 = 5.
    const struct {
        float frameStep, speed, rate;
        int steps;
    } cases[] = {{1.0f, 1.0f, 1.0f, 10}, {1.0f, 2.0f, 1.0f, 5},  {1.0f, 1.0f, 2.0f, 5}, {2.0f, 2.0f, 1.0f, 2},
                 {1.0f, 0.5f, 1.0f, 20}, {1.0f, 1.0f, 0.75f, 13}, {2.0f, 0.0f, 1.0f, 5}, {1.0f, 1.0f, 0.0f, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameStep << " x " << c.speed << " x " << c.rate);
        // Speed and rate are read when Start is called, so they have to be set before it.
        a().motion->speed = c.speed;
        a().motion->speedScale = c.rate;
        a().pairAlign->Start(&p(), 0, c.frameStep);
        EXPECT_EQ(a().pairAlign->stepsLeft, c.steps);
    }
}

TEST_F(FighterPartsTest, PairType7StandsAtThePartnersFrontSide) {
    a().pairAlign->Start(&p(), 7, 1.0f);
    while (!a().pairAlign->Step(nullptr)) {
    }
    // P faces -z: 7 units ahead of it along its yaw, facing the same way.
    EXPECT_NEAR(a().body->position.z, 13.0f, 1e-3f);
    // 180 and -180 are the same heading, and rounding decides which of them comes out, hence the
    // absolute value.
    EXPECT_NEAR(std::fabs(a().facing->angles.y), 180.0f, 1e-3f);
}

TEST_F(FighterPartsTest, APairTypeOutsideTheLayoutsIsOneStepOfNothing) {
    // 32 is the first type past the layouts. Such a type still needs one Step that returns true,
    // so a caller that loops until the alignment is done comes to an end.
    for (int type : {32, 200, -1}) {
        EXPECT_FLOAT_EQ(a().pairAlign->Start(&p(), type, 1.0f), 0.0f) << type;
        EXPECT_EQ(a().pairAlign->stepsLeft, 1);
        EXPECT_TRUE(a().pairAlign->Step(&p()));
        EXPECT_FLOAT_EQ(a().body->position.z, 0.0f);
        EXPECT_FLOAT_EQ(a().facing->angles.y, 0.0f);
    }
}

TEST_F(FighterPartsTest, TheMotionYawIsTheYawWhenPlacedElseTheRootNodesHeading) {
    a().facing->angles.y = 40.0f;
    // Root node turned by 30 degrees: r20 = -sin, r22 = cos.
    const float r = 30.0f * 3.14159265f / 180.0f;
    a().body->nodes[0].m[8] = -std::sin(r);
    a().body->nodes[0].m[10] = std::cos(r);
    a().flags |= kFighterPlaced;
    a().facing->Update();
    // A placed fighter's motion yaw is a plain copy of its yaw. The root node's turn, set above,
    // is left out.
    EXPECT_FLOAT_EQ(a().facing->motionAngles.y, 40.0f);
    a().flags &= ~uint32_t(kFighterPlaced);
    a().facing->Update();
    // The matrix entries give a heading of atan2(-sin 30, cos 30) = -30 degrees, which is added to
    // the yaw: 40 - 30 = 10.
    EXPECT_NEAR(a().facing->motionAngles.y, 10.0f, 1e-3f);
    // Turn adds to the yaw and returns the result wrapped into -180 to 180: 40 + 150 = 190 becomes
    // -170.
    EXPECT_FLOAT_EQ(a().facing->Turn(150.0f), -170.0f);
}

TEST_F(FighterPartsTest, AFadeToZeroOverOneSecondTakesSixtyFrames) {
    FighterFade* fade = a().fade;
    fade->FadeTo(0.0f, 1.0f);
    int frames = 0;
    while (!fade->IsDone() && frames < 100) {
        // The duration is given in seconds but Update counts in frames, 60 to the second.
        fade->Update(1.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 60);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
    // At alpha 0 the fighter still counts as translucent. Only setting it opaque ends that.
    EXPECT_EQ(fade->translucent, 1);
}

TEST_F(FighterPartsTest, SettingOpaqueEndsTranslucencyButAFadeEndingAtOneKeepsIt) {
    FighterFade* fade = a().fade;
    fade->Set(0.5f);
    EXPECT_EQ(fade->translucent, 1);
    // Set clamps its value to 0..1, so 1.5 is the same as fully opaque and clears translucent at
    // once.
    fade->Set(1.5f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1.0f);
    EXPECT_EQ(fade->translucent, 0);
    fade->Set(0.2f);
    fade->FadeTo(1.0f, 0.1f);
    while (!fade->IsDone()) fade->Update(1.0f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 1.0f);
    // FadeTo reaches the same alpha of 1 by steps, and translucent stays set. A caller that wants
    // it cleared after a fade in has to call Set.
    EXPECT_EQ(fade->translucent, 1);
    fade->Set(-2.0f);
    EXPECT_FLOAT_EQ(fade->GetAlpha(), 0.0f);
}

// The fighter's figure is told each value: it draws what the fade says.
TEST_F(FighterPartsTest, TheFadeTellsTheFighterFigure) {
    Figure figure;
    // From here on the fade passes each alpha on to this figure. The other fade tests run without
    // a model, so the fade has to work with a null one too.
    a().model = &figure;
    FighterFade* fade = a().fade;
    fade->Set(0.25f);
    EXPECT_FLOAT_EQ(FigureControl::Alpha(&figure), 0.25f);
    EXPECT_TRUE(FigureControl::Translucent(&figure));
    fade->Set(2.0f);
    EXPECT_FLOAT_EQ(FigureControl::Alpha(&figure), 1.0f);
    EXPECT_FALSE(FigureControl::Translucent(&figure));
    fade->FadeTo(0.5f, 0.1f);
    // Three frames into a fade of six, so the figure is checked on the way and not only at the
    // end.
    fade->Update(3.0f);
    EXPECT_FLOAT_EQ(FigureControl::Alpha(&figure), fade->GetAlpha());
    EXPECT_TRUE(FigureControl::Translucent(&figure));
    // The figure is a local and dies before the fighters do, so the link is cut while it still
    // exists.
    a().model = nullptr;
}

struct PartsLevelCase {
    const char* name;
    int bonus;
    int level;     // GetLevel(false)
    float factor;  // with the punch power pair (10 at level 1, 59 at level 50)
};

class AbilityLevelTest : public FighterSceneTest, public ::testing::WithParamInterface<PartsLevelCase> {};

TEST_P(AbilityLevelTest, TheLevelIsAtLeastOneAndTheFactorStopsAtFifty) {
    // The first two floats of the table are the punch power at levels 1 and 50. Between them the
    // power is linear, and 10 to 59 over 49 levels makes exactly 1 per level: level 20 gives 10 +
    // 19 = 29.
    WriteF32LE(manager_->parameterTable + 0, 10.0f);
    WriteF32LE(manager_->parameterTable + 4, 59.0f);
    FighterAbilities* abilities = FighterAt(1)->abilities;
    abilities->bonus[kAbilityPunch] = GetParam().bonus;
    // With true the stored bonus comes back as it is, even when negative. The lower limit of 1
    // applies only with false.
    EXPECT_EQ(abilities->GetLevel(kAbilityPunch, true), GetParam().bonus);
    // The level itself has no upper limit: 80 stays 80. The limit of 50 is applied where the power
    // is worked out, so 80 gives the same 59 as 50.
    EXPECT_EQ(abilities->GetLevel(kAbilityPunch, false), GetParam().level);
    EXPECT_FLOAT_EQ(abilities->PunchPower(), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Levels, AbilityLevelTest,
                         ::testing::Values(PartsLevelCase{"Negative", -5, 1, 10.0f},
                                           PartsLevelCase{"Zero", 0, 1, 10.0f}, PartsLevelCase{"One", 1, 1, 10.0f},
                                           PartsLevelCase{"Twenty", 20, 20, 29.0f},
                                           PartsLevelCase{"Fifty", 50, 50, 59.0f},
                                           PartsLevelCase{"Above", 80, 80, 59.0f}),
                         test_names::By<PartsLevelCase>([](const PartsLevelCase& c) { return std::string(c.name); }));

// The style table's base for the fighter's style and level adds to its own
// levels: two styles at two levels fight with different factors.
TEST_F(FighterSceneTest, TheStylesAbilityBaseAddsToTheFightersLevels) {
    WriteF32LE(manager_->parameterTable + 0, 10.0f);
    WriteF32LE(manager_->parameterTable + 4, 59.0f);
    // The kick power pair, set to the same 10 and 59 as the punch pair, so that one level again is
    // worth 1.
    WriteF32LE(manager_->parameterTable + 16, 10.0f);
    WriteF32LE(manager_->parameterTable + 20, 59.0f);
    // The columns follow the ability indexes: punch first, then kick, then grapple.
    const uint8_t kicks[StyleTable::kAbilityCount] = {4, 9, 2, 8, 4, 4, 0};
    const uint8_t throws[StyleTable::kAbilityCount] = {5, 3, 12, 10, 3, 8, 0};
    // The base is stored for a style and a level together. A fighter finds it only when both its
    // style and its styleLevel match.
    ASSERT_TRUE(StyleTableControl::SetAbilityBases(1, 3, kicks));
    ASSERT_TRUE(StyleTableControl::SetAbilityBases(2, 4, throws));
    Fighter* kicker = FighterAt(0);
    Fighter* thrower = FighterAt(1);
    kicker->style = 1;
    kicker->styleLevel = 3;
    thrower->style = 2;
    thrower->styleLevel = 4;
    kicker->abilities->bonus[kAbilityPunch] = thrower->abilities->bonus[kAbilityPunch] = 2;
    // Base plus own bonus: 4 + 2 for the kicker and 5 + 2 for the thrower.
    EXPECT_EQ(kicker->abilities->GetLevel(kAbilityPunch, false), 6);
    EXPECT_EQ(thrower->abilities->GetLevel(kAbilityPunch, false), 7);
    EXPECT_EQ(kicker->abilities->GetLevel(kAbilityPunch, true), 2);  // the raw level is the fighter's own
    // The kick level is the base alone, 9 and 3, as no kick bonus was given. That makes 10 + 8 =
    // 18 and 10 + 2 = 12.
    EXPECT_FLOAT_EQ(kicker->abilities->KickPower(), 18.0f);
    EXPECT_FLOAT_EQ(thrower->abilities->KickPower(), 12.0f);
    EXPECT_EQ(thrower->abilities->GetLevel(kAbilityGrapple, false), 12);
    thrower->styleLevel = 1;  // a level the pack leaves out: only the own levels
    // With no base and no bonus the sum is 0, which the lower limit raises to 1.
    EXPECT_EQ(thrower->abilities->GetLevel(kAbilityGrapple, false), 1);
}

TEST_F(FighterSceneTest, AnAbilityIndexOutsideTheTableHasNoLevel) {
    FighterAbilities* abilities = FighterAt(0)->abilities;
    // 7 is the first index past the abilities. The raw level is then 0 and the usual lower limit
    // makes it 1, so callers still get a usable level and no error.
    for (int index : {-1, 7, 1000}) {
        EXPECT_EQ(abilities->GetLevel(index, true), 0) << index;
        EXPECT_EQ(abilities->GetLevel(index, false), 1) << index;
    }
}

TEST_F(FighterSceneTest, DefenceIsWeakerForThePlayerOfBattle20163) {
    // Both ends of the defence pair are 1, so the level has no influence and any change comes from
    // the battle id.
    WriteF32LE(manager_->parameterTable + 64, 1.0f);
    WriteF32LE(manager_->parameterTable + 68, 1.0f);
    EXPECT_FLOAT_EQ(FighterAt(0)->abilities->Defence(), 1.0f);
    manager_->startInfo->battleId = 20163;
    // The factor of 0.8 is applied for slot 0 alone; slot 1 keeps 1.0 in the same battle. The id
    // is looked at on each call, so no new set-up is needed.
    EXPECT_FLOAT_EQ(FighterAt(0)->abilities->Defence(), 0.8f);
    EXPECT_FLOAT_EQ(FighterAt(1)->abilities->Defence(), 1.0f);
}

}  // namespace
