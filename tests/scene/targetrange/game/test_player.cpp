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
    int shots = 0, last = -100;
    for (int f = 0; f < 61; ++f) {
        Frame(f % 2 == 0 ? kPadCircle : 0);  // a fresh press every other frame
        if (!player_.fired) continue;
        EXPECT_GE(f - last, 15) << "frame " << f;
        last = f;
        ++shots;
    }
    EXPECT_EQ(4, shots);  // 0, 16, 32, 48: the first press after each cooldown
    EXPECT_EQ(4, W(GS_WEAPON_HANDGUN).magazine);
}

TEST_F(GalleryPlayerTest, TheHeldRifleFiresEveryFiveFramesUntilItsMagazineIsSpent) {
    player_.weapons.current = GS_WEAPON_RIFLE;
    int shots = 0, last = -1;
    for (int f = 0; f < 200; ++f) {
        Frame(kPadCross);
        if (!player_.fired) continue;
        EXPECT_EQ(GS_WEAPON_RIFLE, player_.firedKind);
        if (last >= 0) EXPECT_EQ(5, f - last) << "frame " << f;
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
    const Case cases[] = {{GS_WEAPON_HANDGUN, 64, 30, 34}, {GS_WEAPON_RIFLE, 90, 43, 47}};
    for (const Case& c : cases) {
        for (int at = c.front - 2; at <= c.back + 2; ++at) {
            SetUp();
            player_.weapons.current = c.weapon;
            W(c.weapon).magazine = 0;
            Frame(kPadTriangle);  // the reload starts
            ASSERT_EQ(1, W(c.weapon).reloading);
            int frames = 0;
            while (W(c.weapon).reloading && frames < 200) {
                // The tick decrements first: press when it will reach `at`.
                const bool press = W(c.weapon).reloadCountdown - 1 == at;
                Frame(press ? kPadTriangle : 0);
                ++frames;
            }
            const bool inWindow = at >= c.front && at <= c.back;
            const int fullTime = c.reloadTime;  // frames after the starting one
            EXPECT_EQ(inWindow, frames < fullTime) << "T " << c.reloadTime << " at " << at;
            EXPECT_EQ(inWindow ? 0 : 1, NgCues()) << "T " << c.reloadTime << " at " << at;
            EXPECT_EQ(W(c.weapon).magazineSize, W(c.weapon).magazine);
        }
    }
}

TEST_F(GalleryPlayerTest, APressInTheReloadsFirstFramesIsNoAttempt) {
    W(GS_WEAPON_HANDGUN).magazine = 0;
    Frame(kPadTriangle);
    Frame(0);
    Frame(kPadTriangle);  // countdown 62 > 64 - 5: ignored
    EXPECT_EQ(0, W(GS_WEAPON_HANDGUN).activeUsed);
    while (W(GS_WEAPON_HANDGUN).reloadCountdown - 1 != 32) Frame(0);
    Frame(kPadTriangle);  // a later press still counts
    EXPECT_EQ(1, W(GS_WEAPON_HANDGUN).activeSuccess);
    Frame(0);
    EXPECT_EQ(0, W(GS_WEAPON_HANDGUN).reloading);
    EXPECT_EQ(1, player_.reloadFinished);
}

TEST_F(GalleryPlayerTest, AReloadFillsWhatTheReserveHolds) {
    GsWeapon& shotgun = W(GS_WEAPON_SHOTGUN);
    shotgun.magazine = 0;
    shotgun.reserve = 3;
    gs_Weapon_FillMagazine(&shotgun);
    EXPECT_EQ(3, shotgun.magazine);
    EXPECT_EQ(0, shotgun.reserve);

    // The handgun's reserve is whole again after its reload.
    GsWeapon& handgun = W(GS_WEAPON_HANDGUN);
    handgun.magazine = 0;
    handgun.reserve = 5;
    Frame(kPadR);
    for (int f = 0; f < 70 && handgun.reloading; ++f) Frame(0);
    EXPECT_EQ(5, handgun.magazine);
    EXPECT_EQ(400, handgun.reserve);
}

TEST_F(GalleryPlayerTest, RifleToShotgunTakesTwentyFramesAndTopsUpOnCourseZeroOnly) {
    for (int course : {0, 1}) {
        course_ = course;
        SetUp();
        player_.weapons.current = GS_WEAPON_RIFLE;
        W(GS_WEAPON_RIFLE).magazine = 10;
        Frame(kPadL);
        ASSERT_EQ(1, player_.switchStarted);
        int frames = 1;
        while (player_.weapons.switching && frames < 50) {
            EXPECT_EQ(GS_WEAPON_RIFLE, player_.weapons.current);
            Frame(0);
            ++frames;
        }
        EXPECT_EQ(GS_WEAPON_SHOTGUN, player_.weapons.current) << "course " << course;
        EXPECT_EQ(1, player_.switchFinished);
        EXPECT_EQ(21, frames) << "course " << course;  // the press frame, then 20 counted down
        EXPECT_EQ(course == 0 ? 30 : 10, W(GS_WEAPON_RIFLE).magazine) << "course " << course;
        EXPECT_EQ(course == 0 ? 180 : 200, W(GS_WEAPON_RIFLE).reserve) << "course " << course;
    }
}

TEST_F(GalleryPlayerTest, TheCursorStopsAtTheScreensInnerEdges) {
    struct Case {
        int stickX, stickY;
        double x, y;
    };
    const Case cases[] = {{127, 0, 465.0, 136.0}, {-128, 0, 14.0, 136.0}, {0, 127, 240.0, 259.0}, {0, -128, 240.0, 14.0}};
    for (const Case& c : cases) {
        SetUp();
        for (int f = 0; f < 300; ++f) Frame(0, c.stickX, c.stickY);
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
        if (f == 12)
            EXPECT_GT(step, Pad::StickX() * 3.0 * 1.6);
        else
            EXPECT_DOUBLE_EQ(Pad::StickX() * 3.0, step) << f;
    }
    Frame(0);
    EXPECT_EQ(0, player_.fast);
}

}  // namespace
