// The game manager: the title's idle round of the rankings, the suspend
// window in play, a stage that cannot load, and the results of a game that
// was not cleared.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/MemoryControl.h"
#include "tests/scene/targetrange/game/GalleryFixture.h"

namespace {

// Runs the shooting game frame by frame and checks which state it reaches, what the player's
// choices do and what a finished game shows and stores. The tests wait with RunUntil for a state
// and step, send a button with Press, then read the game's data. IntoPlay is the shared way from
// the title to play, and a test that plays on must call it first. Tests with a case table build a
// new fixture for every case, so no case starts from the state of the one before. The records
// reached through MiniGameRecordsPtr are shared by the test and the game.
class GalleryManagerTest : public ::testing::Test, public GalleryGameFixture {
protected:
    // A first stage that does not end (the end mark would end it at once).
    void SetUp() override { AddGalleryResources("WaitFrame 100000\nNop\n"); }
    // From the title's first item straight into the first stage's play frames.
    void IntoPlay() {
        // With this flag still 1, as a new game has it, the first press would open the manual and
        // the wait for the play state would run out.
        MiniGameRecordsPtr->SetS32(MiniGameRecords::kShootingShowManual, 0);
        ASSERT_TRUE(RunUntil([&] { return TopState() == GS_STATE_TITLE && StepOf() == 1; }, 10));
        Press(kPadCircle);
        ASSERT_TRUE(RunUntil([&] { return TopState() == GS_STATE_PLAY && StepOf() == 10000; }, 50));
    }
    // Opens the suspend window, waits for its buttons, moves the cursor with
    // `move` (0 none) and decides with CIRCLE; the frames until it closes
    // and the play timer's frames in the frame it closed.
    void SuspendAndDecide(uint32_t move, int* timerBefore, int* timerAfter) {
        Press(kPadStart);
        ASSERT_EQ(1, Game()->windowOpen);
        // The decision is taken from the buttons, so the cursor and CIRCLE presses wait until
        // these are up, for at most 40 frames.
        ASSERT_TRUE(RunUntil([&] { return Game()->suspend.buttonsShown == 1; }, 40));
        if (move) Press(move);
        Press(kPadCircle);
        // timerBefore is overwritten ahead of every frame, so after the loop it holds the value
        // from just before the frame that closed the window. If the window were already closed
        // here, the loop would not run and the caller's value would stay.
        for (int i = 0; i < 60 && Game()->windowOpen; ++i) {
            *timerBefore = Game()->timer.frames;
            Frame();
        }
        *timerAfter = Game()->timer.frames;
        // A failed ASSERT returns from this helper alone; the calling test goes on with its own
        // checks.
        ASSERT_EQ(0, Game()->windowOpen);
    }
};

TEST_F(GalleryManagerTest, AnIdleTitleShowsBothRankingsThenTheTitleAgain) {
    std::vector<int> states;
    int rankingAt = -1;
    for (int f = 0; f < 5400; ++f) {  // the idle time and both tables sliding in and out
        Frame();
        // A state is recorded only when it differs from the last one, so the list shows the order
        // of states and not their lengths.
        if (states.empty() || states.back() != TopState()) {
            states.push_back(TopState());
            if (TopState() == GS_STATE_SCORE_RANKING) rankingAt = f;
        }
    }
    // The list ends with the second title: a first ranking at frame 3600 or later leaves fewer
    // than 1800 frames, too few for a second idle wait as long as the first.
    EXPECT_EQ((std::vector<int>{GS_STATE_START, GS_STATE_TITLE, GS_STATE_SCORE_RANKING, GS_STATE_TIME_RANKING,
                                GS_STATE_TITLE}),
              states);
    EXPECT_GE(rankingAt, 3600);
    EXPECT_EQ(0, Game()->exitRequest);
    EXPECT_EQ(0, Game()->attract);
    EXPECT_TRUE(PartShown(GS_CSE_TITLE, 0));
    EXPECT_TRUE(PartShown(GS_CSE_RANKING, 126)) << "the rankings leave their backdrop as it is";
    // A game played now ends as any game: through both tables to the exit.
    IntoPlay();
    Game()->gameOverShown = 1;
    ASSERT_TRUE(RunUntil([&] { return TopState() == GS_STATE_GAMEOVER && StepOf() == 2000; }, 40));
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return TopState() == GS_STATE_RESULTS && StepOf() == 1; }, 40));
    // The first press shows all result lines at once, the second leaves the results.
    Press(kPadCircle);
    Press(kPadCircle);
    // The title ends the wait too, so a game that went back there, as the idle round does, fails
    // at the next check instead of using up 2000 frames.
    ASSERT_TRUE(RunUntil([&] { return Game()->exitRequest == 1 || TopState() == GS_STATE_TITLE; }, 2000));
    EXPECT_EQ(1, Game()->exitRequest);
    EXPECT_EQ(GS_STATE_TIME_RANKING, TopState());
}

TEST_F(GalleryManagerTest, TheTitleCursorStaysOnItsTwoItems) {
    ASSERT_TRUE(RunUntil([&] { return StepOf() == 1; }, 10));
    // One press reaches the second item; the further two push against the end, where a cursor that
    // just counted on would read 3.
    for (int i = 0; i < 3; ++i) Press(kPadDown);
    EXPECT_EQ(1, Game()->titleCursor);
    for (int i = 0; i < 3; ++i) Press(kPadUp);
    EXPECT_EQ(0, Game()->titleCursor);
}

TEST_F(GalleryManagerTest, TheFirstGameShowsTheManualOnceAndClearsTheFlag) {
    ASSERT_EQ(1, MiniGameRecordsPtr->S32(MiniGameRecords::kShootingShowManual));  // a new game's
    ASSERT_TRUE(RunUntil([&] { return StepOf() == 1; }, 10));
    Press(kPadCircle);
    Frame();
    EXPECT_EQ(GS_STATE_MANUAL, TopState());
    // The flag is already 0 while the manual is still open, so clearing it does not depend on how
    // the manual is left.
    EXPECT_EQ(0, MiniGameRecordsPtr->S32(MiniGameRecords::kShootingShowManual));
    Press(kPadCross);
    ASSERT_TRUE(RunUntil([&] { return TopState() == GS_STATE_PLAY; }, 5));
}

TEST_F(GalleryManagerTest, NoInTheSuspendWindowResumesPlayInTheFrameItCloses) {
    IntoPlay();
    int before = 0, after = 0;
    // Without a move the cursor stays where the window puts it, on "no", which is result 1.
    SuspendAndDecide(0, &before, &after);
    // The timer gains one frame in the very frame that closes the window. The count runs from 0 to
    // 59, so 59 before means 0 after.
    EXPECT_EQ((before + 1) % 60, after);
    EXPECT_EQ(1, Game()->suspend.result);
    EXPECT_EQ(0, Game()->exitRequest);
    EXPECT_EQ(GS_STATE_PLAY, TopState());
}

TEST_F(GalleryManagerTest, YesInTheSuspendWindowAsksToLeave) {
    IntoPlay();
    int before = 0, after = 0;
    // LEFT moves the cursor from "no" to "yes", result 0, and that result raises the exit request.
    SuspendAndDecide(kPadLeft, &before, &after);
    EXPECT_EQ(0, Game()->suspend.result);
    EXPECT_EQ(1, Game()->exitRequest);
}

TEST_F(GalleryManagerTest, AStageThatCannotLoadEndsTheGame) {
    struct Case {
        const char* name;
        bool dropScript;
        int failAllocations;
    };
    // One case leaves out the stage file, the other keeps it but lets two allocations fail. Both
    // must end in the same message and in the game over state.
    const Case cases[] = {{"no stage file", true, 0}, {"no memory for the script", false, 2}};
    for (const Case& c : cases) {
        GalleryGameFixture game;
        AddGalleryResources(c.dropScript ? nullptr : "WaitFrame 10\n");
        MiniGameRecordsPtr->SetS32(MiniGameRecords::kShootingShowManual, 0);
        ASSERT_TRUE(game.RunUntil([&] { return game.StepOf() == 1; }, 10));
        game.Press(kPadCircle);
        ASSERT_TRUE(game.RunUntil([&] { return game.StepOf() == 500; }, 40)) << c.name;
        if (c.failAllocations) {
            // The failures are armed only after this console text has appeared; armed sooner, they
            // could be used up by allocations made earlier in loading.
            ASSERT_TRUE(game.RunUntil([&] { return Console::Text().find("gs_Util_UpdateLoadBin 2") != std::string::npos; }, 5));
            MemoryControl::FailNextAllocations(c.failAllocations);
        }
        ASSERT_TRUE(game.RunUntil([&] { return game.TopState() == GS_STATE_GAMEOVER; }, 10)) << c.name;
        EXPECT_EQ(nullptr, game.Game()->scriptMem) << c.name;
        EXPECT_NE(std::string::npos, Console::Text().find("stage 1: stage1.bin could not be loaded")) << c.name;
        // Takes back failures that were armed but not used, so they cannot reach the next case.
        MemoryControl::FailNextAllocations(0);
    }
}

TEST_F(GalleryManagerTest, AStageFileWithACommandThatCannotBeReadIsAnErrorNamingIt) {
    struct Case {
        const char* name;
        const char* stage;
        const char* error;
    };
    // In both files the first command is good and the second is bad. The message names byte 7, so
    // the first command takes bytes 0 to 6. The large number is 49 below the highest signed 32-bit
    // value, so adding 50 or more to it would overflow.
    const Case cases[] = {
        {"an enemy far off the screen", "WaitFrame 10\nEnemySpawn 1 2147483598 20 110 9 0 0 0 0 0\n",
         "targetrange: stage file stage1.bin in \"DATA_BIN\" of the scene's pack is damaged: the command at byte 7 "
         "cannot be read"},
        {"an area the game lacks", "MoveArea 0\nMoveArea 25\n",
         "targetrange: stage file stage1.bin in \"DATA_BIN\" of the scene's pack is damaged: the command at byte 7 "
         "cannot be read"},
    };
    for (const Case& c : cases) {
        GalleryGameFixture game;
        AddGalleryResources(c.stage);
        // Emptied so that the count of exactly one error below belongs to this case.
        Console::Clear();
        MiniGameRecordsPtr->SetS32(MiniGameRecords::kShootingShowManual, 0);
        ASSERT_TRUE(game.RunUntil([&] { return game.StepOf() == 1; }, 10));
        game.Press(kPadCircle);
        ASSERT_TRUE(game.RunUntil([&] { return game.TopState() == GS_STATE_GAMEOVER; }, 60)) << c.name;
        ASSERT_EQ(1u, Console::Errors().size()) << c.name;
        EXPECT_EQ(c.error, Console::Errors()[0]) << c.name;
        // The script has not moved on even past its good first command: the damaged file is turned
        // down before any of it is run.
        EXPECT_EQ(0, game.Game()->script.position) << c.name;
    }
}

// Sprites drawn through the layer's sprite callback, in order.
struct GalleryDrawnSprite {
    int sprite, x, y;
};
// A global, because the sprite callback is a plain function pointer with no argument for the
// test's own data.
std::vector<GalleryDrawnSprite> g_galleryDrawn;
void GalleryCaptureSprite(int sprite, int x, int y, int, int, int, int, int, float, float, int, int, int, int) {
    g_galleryDrawn.push_back({sprite, x, y});
}

TEST_F(GalleryManagerTest, AGameNotClearedShowsNoLivesAndDashesForItsTime) {
    IntoPlay();
    // Some play time passes first, so the dashes checked below are not just what a time of zero
    // looks like.
    for (int i = 0; i < 100; ++i) Frame();
    Game()->gameOverShown = 1;  // the final hit's animation has played
    const bool over = RunUntil([&] { return TopState() == GS_STATE_GAMEOVER && StepOf() == 2000; }, 40);
    ASSERT_TRUE(over) << TopState() << " " << StepOf();
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return TopState() == GS_STATE_RESULTS && StepOf() == 1; }, 40));
    EXPECT_EQ(0, Game()->life.counter.value);
    // The tables have nine places; 10 means the time entered none of them.
    EXPECT_EQ(10, Game()->timeRank);
    EXPECT_EQ(0, gs_TargetrangeGame_TotalScore(Game()));
    Press(kPadCircle);  // every line at once
    ASSERT_GE(Game()->resultsStep, 16);

    // Cleared right before a single draw, so the list holds the sprites of one frame.
    g_galleryDrawn.clear();
    gs_Util_SetSpriteCallback(&GalleryCaptureSprite);
    gs_TargetrangeGame_Draw(Game());
    std::vector<int> timeLine, timeRankLine;
    // The lines are told apart by their y on the screen: 182 for the time, 207 for its rank.
    // Moving either line in the layout means changing these numbers.
    for (const GalleryDrawnSprite& d : g_galleryDrawn) {
        if (d.y == 182) timeLine.push_back(d.sprite);
        if (d.y == 207) timeRankLine.push_back(d.sprite);
    }
    EXPECT_EQ((std::vector<int>{196, 196, 197, 196, 196}), timeLine);
    EXPECT_EQ((std::vector<int>{196, 196}), timeRankLine);
}

// A game over whose score enters the table: the name entry, the score
// table and the best score change; the time table and best time do not.
TEST_F(GalleryManagerTest, ANewRecordNotClearedStoresItsScoreAndNoTime) {
    IntoPlay();
    // More than the 200000 at the top of a new save's table, so the score takes place 1 and the
    // name entry opens.
    gs_Score_AddBonus(250000);
    Game()->gameOverShown = 1;
    ASSERT_TRUE(RunUntil([&] { return TopState() == GS_STATE_GAMEOVER && StepOf() == 2000; }, 40));
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return TopState() == GS_STATE_RESULTS && StepOf() == 1; }, 40));
    EXPECT_EQ(1, Game()->scoreRank);
    EXPECT_EQ(10, Game()->timeRank);
    Press(kPadCircle);
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return TopState() == GS_STATE_NAME_ENTRY && StepOf() == 1; }, 10));
    // Ends the entry with nothing typed, which is why the stored name is the default "YOU".
    gs_NameInput_End(&Game()->nameInput);
    ASSERT_TRUE(RunUntil([&] { return TopState() == GS_STATE_SCORE_RANKING; }, 10));
    GameRecord* rec = MiniGameRecordsPtr;
    EXPECT_EQ(250000, rec->S32(MiniGameRecords::kShootingScores));
    EXPECT_EQ(0, std::memcmp(rec->Bytes(MiniGameRecords::kShootingScoreNames, 4), "YOU", 4));
    EXPECT_EQ(250000, rec->S32(MiniGameRecords::kShootingBestScore));
    EXPECT_EQ(8, rec->S32(MiniGameRecords::kShootingTimeMinutes));
    EXPECT_EQ(59, rec->S32(MiniGameRecords::kShootingBestMinutes));
    EXPECT_EQ(59, rec->S32(MiniGameRecords::kShootingBestSeconds));
}

TEST(GalleryScore, TheTotalAddsTheClearBonusByCourseAndFiveThousandALife) {
    struct Case {
        int course, allClear, lives, score, total;
    };
    // Clearing adds 10000 on course 0 and 30000 on course 1. The second case is 500 + 30000 + 2 *
    // 5000 = 40500; the third was not cleared, so 700 + 3 * 5000 = 15700.
    const Case cases[] = {{0, 1, 4, 0, 30000}, {1, 1, 2, 500, 40500}, {1, 0, 3, 700, 15700}};
    for (const Case& c : cases) {
        GalleryGameFixture game;
        GS_TARGETRANGE_DATA* g = game.Game();
        g->course = c.course;
        g->allClear = c.allClear;
        g->life.counter.value = c.lives;
        // The score is added without naming a game, so it is kept outside the game's data. The new
        // fixture has to bring it back to zero, or the third case would also count the second's
        // 500.
        gs_Score_AddBonus(c.score);
        EXPECT_EQ(c.total, gs_TargetrangeGame_TotalScore(g)) << c.course << " " << c.allClear;
    }
}

}  // namespace
