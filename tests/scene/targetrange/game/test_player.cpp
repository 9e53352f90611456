// The player's cursor and weapons: fire intervals, the held rifle, reloads
// with the timed active reload, magazine filling, switching by course.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/Pad.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/targetrange/game/gs_player.h"

namespace {

// Plays the gallery's player through a simulated pad and checks the timing of shots, reloads,
// weapon switches and cursor movement, then tests the hit rectangles on their own. Each Frame sets
// the pad, runs Input and then Update, in that order, and the tests read the player's fields
// afterwards. Time is counted in frames, so the number of Frame calls is what is being measured.
// SetUp also serves as a restart inside loops over cases, where it gives a new player and empties
// the list of played sounds. The course is read from course_, which a test sets before it calls
// SetUp again.
class GalleryPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        gs_TargetrangePlayer_Init(&player_, &course_);
    }
    void TearDown() override { StandIn::Reset(); }
    // One frame with `held` down (pressed when it was not the frame before).
    void Frame(uint32_t held, int stickX = 0, int stickY = 0) {
        PadControl::SetHeld(held, stickX, stickY);
        // Input comes first because it makes the shot, as the shotgun test below shows; Update
        // then runs the counters.
        gs_TargetrangePlayer_Input(&player_);
        gs_TargetrangePlayer_Update(&player_);
    }
    GsWeapon& W(int k) { return player_.weapons.weapons[k]; }
    int NgCues() const {
        const auto& cues = SoundControl::NamedCues();
        return int(std::count(cues.begin(), cues.end(), std::string("SE_NG_01")));
    }
    int32_t course_ = 0;
    GsPlayer player_;
};

TEST_F(GalleryPlayerTest, TheHandgunFiresAtMostOncePerFifteenFrames) {
    // The start value of -100 lets the shot in frame 0 pass the interval check.
    int shots = 0, last = -100;
    // Presses fall on even frames. After the shot in frame 0 the press in frame 14 comes too early
    // and the one in 16 counts; a fifth shot would be due in frame 64, beyond the 61 frames run
    // here.
    for (int f = 0; f < 61; ++f) {
        Frame(f % 2 == 0 ? uint32_t(kPadCircle) : 0u);  // a fresh press every other frame
        if (!player_.fired) continue;
        EXPECT_GE(f - last, 15) << "frame " << f;
        last = f;
        ++shots;
    }
    EXPECT_EQ(4, shots);  // 0, 16, 32, 48: the first press after each cooldown
    // Four shots leave four rounds, so at one round a shot the magazine started with eight.
    EXPECT_EQ(4, W(GS_WEAPON_HANDGUN).magazine);
}

TEST_F(GalleryPlayerTest, TheHeldRifleFiresEveryFiveFramesUntilItsMagazineIsSpent) {
    player_.weapons.current = GS_WEAPON_RIFLE;
    int shots = 0, last = -1;
    // Thirty shots five frames apart span 145 frames. The button stays down for the rest of the
    // 200, which shows that holding it on an empty magazine does not start a reload.
    for (int f = 0; f < 200; ++f) {
        Frame(kPadCross);
        if (!player_.fired) continue;
        EXPECT_EQ(GS_WEAPON_RIFLE, player_.firedKind);
        // The first shot has no shot before it to measure from.
        if (last >= 0) {
            EXPECT_EQ(5, f - last) << "frame " << f;
        }
        last = f;
        ++shots;
    }
    EXPECT_EQ(30, shots);
    EXPECT_EQ(0, W(GS_WEAPON_RIFLE).magazine);
    EXPECT_EQ(200, W(GS_WEAPON_RIFLE).reserve);
}

TEST_F(GalleryPlayerTest, TheActiveReloadWindowIsFiveFramesAroundHalfTheReload) {
    struct Case {
        int weapon, reloadTime, front, back;
    };
    // The middle of 64 is 32 and the middle of 90 is 45; two frames on either side give 30 to 34
    // and 43 to 47.
    const Case cases[] = {{GS_WEAPON_HANDGUN, 64, 30, 34}, {GS_WEAPON_RIFLE, 90, 43, 47}};
    for (const Case& c : cases) {
        // Tries two frames beyond each end as well, so both borders are tested from inside and
        // outside: for the handgun 28, 29, 35 and 36 must miss.
        for (int at = c.front - 2; at <= c.back + 2; ++at) {
            // Restarts the player and clears the played sounds, or a missed press in one round
            // would be counted again in the next.
            SetUp();
            player_.weapons.current = c.weapon;
            W(c.weapon).magazine = 0;
            Frame(kPadTriangle);  // the reload starts
            ASSERT_EQ(1, W(c.weapon).reloading);
            int frames = 0;
            while (W(c.weapon).reloading && frames < 200) {
                // The tick decrements first: press when it will reach `at`.
                const bool press = W(c.weapon).reloadCountdown - 1 == at;
                Frame(press ? uint32_t(kPadTriangle) : 0u);
                ++frames;
            }
            const bool inWindow = at >= c.front && at <= c.back;
            const int fullTime = c.reloadTime;  // frames after the starting one
            // A press inside the window ends the reload early; a missed one leaves it at its full
            // time.
            EXPECT_EQ(inWindow, frames < fullTime) << "T " << c.reloadTime << " at " << at;
            EXPECT_EQ(inWindow ? 0 : 1, NgCues()) << "T " << c.reloadTime << " at " << at;
            // The magazine ends up full either way: a missed press costs time, not rounds.
            EXPECT_EQ(W(c.weapon).magazineSize, W(c.weapon).magazine);
        }
    }
}

TEST_F(GalleryPlayerTest, APressInTheReloadsFirstFramesIsNoAttempt) {
    W(GS_WEAPON_HANDGUN).magazine = 0;
    Frame(kPadTriangle);
    // The button is let go for a frame, since only a new press counts as an attempt.
    Frame(0);
    Frame(kPadTriangle);  // countdown 62 > 64 - 5: ignored
    // The early press has not used up the attempt, so the later one can still succeed.
    EXPECT_EQ(0, W(GS_WEAPON_HANDGUN).activeUsed);
    while (W(GS_WEAPON_HANDGUN).reloadCountdown - 1 != 32) Frame(0);
    Frame(kPadTriangle);  // a later press still counts
    // 32 lies in the middle of the window. Success is marked in the frame of the press, and the
    // reload itself is over one frame later.
    EXPECT_EQ(1, W(GS_WEAPON_HANDGUN).activeSuccess);
    Frame(0);
    EXPECT_EQ(0, W(GS_WEAPON_HANDGUN).reloading);
    EXPECT_EQ(1, player_.reloadFinished);
}

TEST_F(GalleryPlayerTest, AReloadFillsWhatTheReserveHolds) {
    GsWeapon& shotgun = W(GS_WEAPON_SHOTGUN);
    shotgun.magazine = 0;
    shotgun.reserve = 3;
    // The magazine takes the three rounds there are and the reserve stops at zero, not below it.
    gs_Weapon_FillMagazine(&shotgun);
    EXPECT_EQ(3, shotgun.magazine);
    EXPECT_EQ(0, shotgun.reserve);

    // The handgun's reserve is whole again after its reload.
    GsWeapon& handgun = W(GS_WEAPON_HANDGUN);
    handgun.magazine = 0;
    handgun.reserve = 5;
    // R starts a reload just as TRIANGLE does in the tests above. The limit of 70 frames leaves
    // room for the handgun's 64.
    Frame(kPadR);
    for (int f = 0; f < 70 && handgun.reloading; ++f) Frame(0);
    EXPECT_EQ(5, handgun.magazine);
    EXPECT_EQ(400, handgun.reserve);
}

TEST_F(GalleryPlayerTest, RifleToShotgunTakesTwentyFramesAndTopsUpOnCourseZeroOnly) {
    for (int course : {0, 1}) {
        course_ = course;
        // Runs after course_ has changed, so the player is set up again with the new course.
        SetUp();
        player_.weapons.current = GS_WEAPON_RIFLE;
        W(GS_WEAPON_RIFLE).magazine = 10;
        Frame(kPadL);
        ASSERT_EQ(1, player_.switchStarted);
        int frames = 1;
        while (player_.weapons.switching && frames < 50) {
            // The old weapon stays current until the whole switch is over.
            EXPECT_EQ(GS_WEAPON_RIFLE, player_.weapons.current);
            Frame(0);
            ++frames;
        }
        EXPECT_EQ(GS_WEAPON_SHOTGUN, player_.weapons.current) << "course " << course;
        EXPECT_EQ(1, player_.switchFinished);
        EXPECT_EQ(21, frames) << "course " << course;  // the press frame, then 20 counted down
        // On course 0 the rifle's 10 rounds are filled to 30 and the 20 added come out of the
        // reserve, 200 to 180. On course 1 both numbers stay as they were.
        EXPECT_EQ(course == 0 ? 30 : 10, W(GS_WEAPON_RIFLE).magazine) << "course " << course;
        EXPECT_EQ(course == 0 ? 180 : 200, W(GS_WEAPON_RIFLE).reserve) << "course " << course;
    }
}

TEST_F(GalleryPlayerTest, TheCursorStopsAtTheScreensInnerEdges) {
    struct Case {
        int stickX, stickY;
        double x, y;
    };
    // Each case pushes one axis; the other must keep its starting value, 240 or 136.
    const Case cases[] = {{127, 0, 465.0, 136.0}, {-128, 0, 14.0, 136.0}, {0, 127, 240.0, 259.0}, {0, -128, 240.0, 14.0}};
    for (const Case& c : cases) {
        SetUp();
        for (int f = 0; f < 300; ++f) Frame(0, c.stickX, c.stickY);
        // Compared exactly: the cursor has to be set onto the edge, not merely stop close to it.
        EXPECT_EQ(c.x, player_.cursorX) << c.stickX << "," << c.stickY;
        EXPECT_EQ(c.y, player_.cursorY) << c.stickX << "," << c.stickY;
        EXPECT_EQ(int(c.x + 0.5), player_.x);
    }
}

TEST_F(GalleryPlayerTest, HoldingTheStickTurnsTheFastCursorOnAtTheEleventhFrame) {
    double last = player_.cursorX;
    for (int f = 1; f <= 12; ++f) {
        Frame(0, 127, 0);
        const double step = player_.cursorX - last;
        last = player_.cursorX;
        // In frames 1 to 11 the cursor moves three times the stick value per frame. The fast
        // cursor first shows in the step of frame 12, which must be more than 1.6 times as long.
        if (f == 12)
            EXPECT_GT(step, Pad::StickX() * 3.0 * 1.6);
        else
            EXPECT_DOUBLE_EQ(Pad::StickX() * 3.0, step) << f;
    }
    // A single frame with the stick at rest ends the fast cursor.
    Frame(0);
    EXPECT_EQ(0, player_.fast);
}

}  // namespace

namespace {

TEST(GalleryHitShapes, CornerAnchoredRectanglesOverlapWhenTheirEdgesTouch) {
    struct Case {
        int bx, by;
        bool overlap;
    };
    // a: 10 x 10 at (0, 0), right and bottom edges at 10.
    const Case cases[] = {{10, 0, true}, {11, 0, false}, {0, 10, true}, {-10, -10, true}, {-11, 0, false}};
    // Edges count as part of a rectangle. At x 10 the second one starts on the first one's right
    // edge and they overlap, at 11 they do not; at -11 its right edge is at -1, just short of 0.
    for (const Case& c : cases) {
        const GsHitRect a{0, 0, 10.0, 10.0, 0, 0, 0};
        const GsHitRect b{c.bx, c.by, 10.0, 10.0, 0, 0, 0};
        EXPECT_EQ(c.overlap, gs_HitRect_Overlap(&a, &b)) << c.bx << "," << c.by;
    }
}

TEST(GalleryHitShapes, ASetHoldsEightRectanglesThatMoveWithItsBase) {
    StandIn::Reset();
    GsHitShapeSet set;
    gs_HitShapeSet_Reset(&set);
    for (int i = 0; i < GS_HITSHAPE_SLOTS; ++i) ASSERT_EQ(0, gs_HitShapeSet_AddRect(&set, i, -i, 4, 4, i));
    // With all slots taken, the plain add reports 1 and the indexed one -1, so callers must test
    // each in its own way.
    EXPECT_EQ(1, gs_HitShapeSet_AddRect(&set, 0, 0, 4, 4, 9));
    EXPECT_EQ(-1, gs_HitShapeSet_AddRectIndexed(&set, 0, 0, 4, 4, 9));
    gs_HitShapeSet_SetBase(&set, 100, 50);
    // Place works out the positions from the base, so it has to follow SetBase: rectangle 3, added
    // at (3, -3), lands at (103, 47).
    gs_HitShapeSet_Place(&set);
    EXPECT_EQ(103, gs_HitShapeSet_ActiveAt(&set, 3)->x);
    EXPECT_EQ(47, gs_HitShapeSet_ActiveAt(&set, 3)->y);

    GsHitRect stranger{};
    // 2 is the answer for a rectangle the set does not hold; removing one that it holds gives 0.
    EXPECT_EQ(2, gs_HitShapeSet_RemoveRect(&set, &stranger));
    EXPECT_EQ(0, gs_HitShapeSet_RemoveRect(&set, &set.rects[0]));
    EXPECT_EQ(7, gs_HitShapeSet_ActiveCount(&set));
    EXPECT_EQ(1, gs_HitShapeSet_ActiveAt(&set, 0)->part);  // list order kept
    gs_HitShapeSet_RemoveAll(&set);
    // On an emptied set the answer is 1, although the pointer does belong to the set's own array.
    EXPECT_EQ(1, gs_HitShapeSet_RemoveRect(&set, &set.rects[1]));
}

TEST(GalleryHitShapes, AShotgunShotLeavesFivePelletsAroundTheCursorForOneFrame) {
    StandIn::Reset();
    int32_t course = 0;
    GsPlayer player;
    gs_TargetrangePlayer_Init(&player, &course);
    player.weapons.current = GS_WEAPON_SHOTGUN;
    PadControl::SetHeld(kPadCircle);
    gs_TargetrangePlayer_Input(&player);
    const GsHitShapeSet& shots = player.weapons.weapons[GS_WEAPON_SHOTGUN].shots;
    // Input alone has made the pellets; Update has not run yet.
    ASSERT_EQ(5, gs_HitShapeSet_ActiveCount(&shots));
    for (int i = 0; i < 5; ++i) {
        const GsHitRect* r = gs_HitShapeSet_ActiveAt(&shots, i);
        EXPECT_GE(r->x, 240 - 25);
        EXPECT_LE(r->x, 240 + 25);
        EXPECT_EQ(GS_WEAPON_SHOTGUN, r->part);
    }
    gs_TargetrangePlayer_Update(&player);  // still live while hits resolve this frame
    EXPECT_EQ(5, gs_HitShapeSet_ActiveCount(&shots));
    // The next frame, with the button up, must clear the pellets, or one shot would hit again in
    // later frames.
    PadControl::SetHeld(0);
    gs_TargetrangePlayer_Input(&player);
    gs_TargetrangePlayer_Update(&player);
    EXPECT_EQ(0, gs_HitShapeSet_ActiveCount(&shots));
}

}  // namespace
