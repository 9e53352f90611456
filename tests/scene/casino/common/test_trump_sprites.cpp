/*
 * Checks the card and cursor sprites frame by frame: how a flip narrows and widens a card, how a
 * move reaches its target, and how drawing uses up clones from the pools of the current sprite
 * set. The fixture builds the set and makes it current before each test. What was drawn is read
 * back from the clone control's list, which a test clears when it needs a fresh count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "casino_test_env.h"
#include "host/NameHash.h"
#include "host/NodeClone.h"
#include "hostcore/control/NodeCloneControl.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/common/TrumpCseSet.h"
#include "scene/casino/common/TrumpCursorObj.h"
#include "scene/casino/common/TrumpObj.h"

namespace {
using casino_test::CleanHost;

// A card-sprite set over two empty layouts, current for the sprites.
class SpriteTest : public CleanHost {
protected:
    void SetUp() override {
        CleanHost::SetUp();
        set.layoutA.cse.reset(new CSE);
        set.layoutB.cse.reset(new CSE);
        set.PlayTemplateAnims();
        TrumpCseSet::SetCurrent(&set);
        // Suit 2 and number 9 give the face frame 2 x 13 + 9 = 35 that the drawing test expects.
        card.SetSuit(TrumpCard::kDiamonds);
        card.SetNumber(9);
    }
    void TearDown() override {
        set.Term();
        // The set is a member of the fixture, so the current pointer has to be cleared before the
        // fixture goes, or it would dangle.
        TrumpCseSet::SetCurrent(nullptr);
        CleanHost::TearDown();
    }
    TrumpCseSet set;
    TrumpCard card;
};

struct FlipCase {
    float rate;
    std::vector<float> scales;  // x scale after each frame
    int toggleFrame;            // 0-based frame on which the face turns
};
class TrumpObjFlip : public SpriteTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(TrumpObjFlip, ClosesTogglesTheFaceAndOpensBackToOne) {
    TrumpObj sprite;
    sprite.card = &card;
    sprite.StartFlip(GetParam().rate);
    for (size_t i = 0; i < GetParam().scales.size(); ++i) {
        sprite.FlipStep();
        EXPECT_NEAR(GetParam().scales[i], sprite.scale.x, 1e-5) << "frame " << i;
        EXPECT_EQ(int(i) >= GetParam().toggleFrame ? 1 : 0, sprite.face) << "frame " << i;
    }
    // The final scale is compared exactly, unlike the frames above: the flip must end on 1 itself,
    // not on a sum of steps close to it.
    EXPECT_EQ(1.0f, sprite.scale.x);
    EXPECT_EQ(0.0f, sprite.flipStep);
    EXPECT_FALSE(sprite.IsMoving());
}
// At rate 0.1 the closing step grows by 0.1 a frame: 0.1, 0.2, 0.3 and 0.4 take the scale from 1
// to 0 on frame 3, where the face turns. Opening then adds 0.3, 0.2, 0.1 and 0, which reaches only
// 0.6, and the last frame sets 1. At 0.25 the third step overshoots to -0.5, and the face turns on
// that frame.
INSTANTIATE_TEST_SUITE_P(Rates, TrumpObjFlip,
                         ::testing::Values(FlipCase{0.1f, {0.9f, 0.7f, 0.4f, 0.0f, 0.3f, 0.5f, 0.6f, 0.6f, 1.0f}, 3},
                                           FlipCase{0.25f, {0.75f, 0.25f, -0.5f, 0.0f, 0.25f, 0.25f, 1.0f}, 2}),
                         [](const ::testing::TestParamInfo<FlipCase>& i) {
                             return "rate_0_" + std::to_string(int(std::lround(i.param.rate * 100)));
                         });

TEST_F(SpriteTest, MoveKeepsBothAxesInStepAndSnapsOntoTheTarget) {
    TrumpObj sprite;
    sprite.SetPosition(0.0f, 0.0f);
    sprite.target = Vector3{300.0f, 100.0f, 0.0f};
    sprite.flipOnArrival = true;
    sprite.arrivalFlipRate = 0.25f;
    EXPECT_FLOAT_EQ(100.0f, sprite.StartMove(600.0f));
    // The speed given is the speed along x here: 300 units at 600 a second take 0.5 s, so y covers
    // its 100 units at 200 a second and both axes arrive together.
    EXPECT_FLOAT_EQ(600.0f, sprite.velocity.x);
    EXPECT_FLOAT_EQ(200.0f, sprite.velocity.y);
    // 30 frames a second: 0.5 s is 15 frames (one more for rounding).
    ASSERT_NEAR(1.0f / 30.0f, FrameClockPtr->frameSeconds, 1e-6);
    // Fourteen frames of 20 units reach 280, one frame short of the target, so the arrival flip
    // must not have begun.
    for (int f = 0; f < 14; ++f) sprite.Update();
    EXPECT_LT(sprite.position.x, 300.0f);
    EXPECT_NEAR(14 * 20.0f, sprite.position.x, 0.01f);
    EXPECT_EQ(0.0f, sprite.flipRate);
    sprite.Update();
    // Fifteen float steps may add up to slightly less than 300, in which case arrival falls one
    // frame later.
    if (sprite.position.x != 300.0f) sprite.Update();
    EXPECT_EQ(300.0f, sprite.position.x);
    EXPECT_EQ(100.0f, sprite.position.y);
    EXPECT_EQ(0.0f, sprite.velocity.x);
    EXPECT_FALSE(sprite.flipOnArrival);
    EXPECT_EQ(0.25f, sprite.flipRate);  // the arrival flip started and took its first step on that frame
    EXPECT_EQ(0.75f, sprite.scale.x);
    EXPECT_TRUE(sprite.IsMoving());
}

TEST_F(SpriteTest, MoveLeftHasNegativeVelocityAndArrivesWhenPastTheTarget) {
    TrumpObj sprite;
    sprite.SetPosition(100.0f, 50.0f);
    sprite.target = Vector3{40.0f, 50.0f, 0.0f};
    sprite.StartMove(60.0f);
    EXPECT_FLOAT_EQ(-60.0f, sprite.velocity.x);
    EXPECT_EQ(0.0f, sprite.velocity.y);
    // 60 units at 60 a second take about 30 frames; the limit of 40 ends the loop if the sprite
    // never arrives.
    for (int f = 0; f < 40 && sprite.IsMoving(); ++f) sprite.Update();
    EXPECT_EQ(40.0f, sprite.position.x);
    EXPECT_FALSE(sprite.IsMoving());
}

TEST_F(SpriteTest, SettingThePositionRestsTheSprite) {
    TrumpObj sprite;
    const float pair[2] = {12.0f, 34.0f};
    sprite.SetPosition(5.0f, 6.0f);
    EXPECT_FALSE(sprite.IsMoving());
    sprite.SetPosition(pair);
    EXPECT_FALSE(sprite.IsMoving());
    sprite.SetPosition(Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_FALSE(sprite.IsMoving());
    // An update of a resting sprite must not carry it off towards an earlier target, and z has to
    // survive as well.
    sprite.Update();
    EXPECT_EQ(3.0f, sprite.position.z);
}

TEST_F(SpriteTest, BigCardPoolBoundsTheCardsDrawnInAFrame) {
    set.Build(6, 0, 0, 0, 0);
    ASSERT_EQ(6u, set.GetPoolSize(TrumpCseSet::kBigCards));
    TrumpObj sprites[7];
    for (TrumpObj& s : sprites) s.card = &card;
    for (int frame = 0; frame < 2; ++frame) {
        NodeCloneControl::ClearDraws();
        // Rewinding makes the same six clones available again; without it the second frame would
        // find the pool used up. With seven sprites, one goes undrawn in each frame.
        set.RewindCards();
        for (TrumpObj& s : sprites) s.Draw();
        EXPECT_EQ(6u, NodeCloneControl::Draws().size()) << "frame " << frame;
    }
    // The face frame is suit x 13 + number, the back frame 53.
    NodeCloneControl::ClearDraws();
    set.RewindCards();
    sprites[0].Draw();
    sprites[1].face = 1;
    sprites[1].Draw();
    ASSERT_EQ(2u, NodeCloneControl::Draws().size());
    EXPECT_EQ(35.0f, NodeCloneControl::Draws()[0].frame);
    EXPECT_EQ(53.0f, NodeCloneControl::Draws()[1].frame);
}

TEST_F(SpriteTest, AnUndrawableFaceStillUsesUpItsCloneAndOtherSizesDrawNothing) {
    // The pool has a single big clone. The sprite with face 2 takes it without showing anything,
    // so the valid big card drawn next finds none left.
    set.Build(1, 1, 0, 0, 0);
    TrumpObj odd, big, small;
    odd.card = big.card = small.card = &card;
    odd.face = 2;
    odd.Draw();
    big.Draw();
    small.size = 2;
    small.Draw();
    EXPECT_TRUE(NodeCloneControl::Draws().empty());
    TrumpObj none;
    none.Draw();  // no card
    EXPECT_TRUE(NodeCloneControl::Draws().empty());
}

struct PixelCase {
    float x;
    int drawn;
};
class TrumpObjPixels : public SpriteTest, public ::testing::WithParamInterface<PixelCase> {};
TEST_P(TrumpObjPixels, PositionsAreTruncatedTowardsZero) {
    set.Build(1, 0, 0, 0, 0);
    TrumpObj sprite;
    sprite.card = &card;
    sprite.SetPosition(GetParam().x, 0.0f);
    sprite.Draw();
    ASSERT_EQ(1u, NodeCloneControl::Draws().size());
    EXPECT_EQ(GetParam().drawn, NodeCloneControl::Draws()[0].x);
}
INSTANTIATE_TEST_SUITE_P(Xs, TrumpObjPixels,
                         ::testing::Values(PixelCase{99.9f, 99}, PixelCase{-0.5f, 0}, PixelCase{-1.5f, -1}),
                         [](const ::testing::TestParamInfo<PixelCase>& i) {
                             // A test name cannot hold a minus sign, so 10 is added: -1 becomes 9.
                             return "case" + std::to_string(i.index) + "_" + std::to_string(i.param.drawn + 10);
                         });

TEST_F(SpriteTest, CursorsTakeTheirCloneForGood) {
    set.Build(0, 0, 3, 0, 0);
    TrumpCursorObj a, b, c, d;
    a.SetType(0);
    b.SetType(0);
    c.SetType(0);
    d.SetType(0);  // the pool of three is used up
    EXPECT_NE(nullptr, a.sprite);
    EXPECT_NE(a.sprite, b.sprite);
    EXPECT_NE(nullptr, c.sprite);
    EXPECT_EQ(nullptr, d.sprite);
    CSENodeClone* kept = a.sprite;
    // A new type changes the animation played but must not take a second clone from the pool.
    a.SetType(3);
    EXPECT_EQ(kept, a.sprite);
    a.SetPosition(10.7f, 20.2f);
    a.Draw();
    ASSERT_EQ(1u, NodeCloneControl::Draws().size());
    EXPECT_EQ(10, NodeCloneControl::Draws()[0].x);
    EXPECT_EQ(HashName("cursor1_loop"), NodeCloneControl::Draws()[0].anim);
    a.ClearSprite();
    EXPECT_EQ(nullptr, a.sprite);
}

TEST_F(SpriteTest, ReleaseEmptiesEveryPool) {
    set.Build(2, 3, 1, 1, 1);
    // The pools were built with 2 + 3 + 1 + 1 + 1 = 8 clones.
    EXPECT_EQ(8u, NodeCloneControl::LiveClones());
    set.Release();
    for (int p = 0; p < TrumpCseSet::kPoolCount; ++p) EXPECT_EQ(0u, set.GetPoolSize(p));
    EXPECT_EQ(0u, NodeCloneControl::LiveClones());
}
}  // namespace
