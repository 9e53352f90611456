// The part-time jobs: pay from the result, the rank rules and what the end
// of the scene writes.
#include <string>
#include <vector>

#include "host/JobRecords.h"
#include "host/NameHash.h"
#include "host/PlayRecords.h"
#include "host/Trace.h"
#include "hostcore/control/JobWindowControl.h"
#include "tests/scene/vectorplay/vectorplay_env.h"

namespace {
namespace VG = VectorGameState;
namespace JR = JobRankRecord;
// Plays the jobs, games 4 and 6, and checks pay, rank and the order of the windows. There are two
// routes: Result puts a text straight into a started scene and the test calls the fill steps by
// hand, or frames are run and this movie script sends the text when circle is pressed. A rank-up
// is at first only noted in the scene's game data and reaches the job records in End, so the tests
// look at the records on both sides of that call.
constexpr char kJobMovie[] =
    "frames 600\nstart ENABLEBG\non init_minigame * RECIEVED\non trig circle RESULT 1000|3|0@0@0@2|500\n";

class JobTest : public VectorplayTest {
protected:
    void SetUp() override {
        VectorplayTest::SetUp();
        // Game 4 at difficulty 0: units 100 and 50, threshold 1200; rank
        // rows {target, progress needed, hits needed}.
        SetInit(392, 100);
        SetInit(396, 50);
        SetInit(464, 1200);
        // Row r starts at 320 + 12 * r. The five ranks get the same needs, and a test that cares
        // about one row overwrites it.
        for (int r = 0; r < 5; ++r) {
            SetInit(320 + 12 * size_t(r), 300);
            SetInit(324 + 12 * size_t(r), 5);
            SetInit(328 + 12 * size_t(r), 2);
        }
        // Game 6 at difficulty 0: grade pays 10, 20, 30, 40; line 3 unit 7.
        for (int g = 0; g < 4; ++g) SetInit(1092 + 28 + 4 * size_t(g), 10 * (g + 1));
        SetInit(1092 + 44, 7);
        // The amount paid for each unit of the last number in field 2: 2@0@0@3 gives 3 * 5 = 15.
        SetInit(1020, 5);
        WriteGame(4, kJobMovie);
    }
    GameRecord* Jobs() { return JobRecordsPtr; }
    // The scene at the result: `text` from the movie, difficulty 0.
    void Result(int game, const char* text, int rankedPlay) {
        // SetUp has already written the movie of game 4; any other game needs its own before the
        // start.
        if (game != 4) WriteGame(game, kJobMovie);
        Start(game);
        // These values are set after Start, because the scene they belong to is made there. Index
        // 0 selects the settings of difficulty 0.
        scene->ranked = uint8_t(rankedPlay);
        scene->gameData.index = 0;
        std::snprintf(scene->resultText, sizeof scene->resultText, "%s", text);
        scene->FillResultDescriptor();
    }
};

TEST_F(JobTest, PayLinesAddUpFromTheResult) {
    Result(4, "1000|3|0@0@0@2", 1);
    // 1000 from field 0, 3 * 100 from field 1 and 2 * 50 from the last number of field 2 make
    // 1400.
    EXPECT_EQ(scene->gameData.payTotal, 1400);
    EXPECT_EQ(ReadS32LE(scene->resultDesc + 20), 1400);
    EXPECT_EQ(ReadS32LE(scene->resultDesc + 16), 1000);
    EXPECT_EQ(PlayRecords_GetValue(PlayRecordsPtr, 4), 2);
    EXPECT_EQ(scene->gameData.wonTotal, 2);
    End();

    // The first case in full: 100, then 3 * 5 = 15, then 30 for grade 2, then 4 * 7 = 28, together
    // 173.
    struct Case {
        const char* text;
        int32_t pay;
    } sixes[] = {{"100|9|2@0@0@3|0|0|4", 100 + 15 + 30 + 28},  // grade 2 pays 30
                 {"100|9|7@0@0@3|0|0|4", 100 + 15 + 0 + 28},   // a grade outside 0..3 pays 0
                 {"100|9|-1@0@0@3|0|0|4", 100 + 15 + 0 + 28},
                 {"100|9|2@0@0@3|0|-1|4", 100 + 15}};          // a negative field 4 cancels lines 2 and 3
    for (const Case& c : sixes) {
        Result(6, c.text, 0);
        EXPECT_EQ(scene->gameData.payTotal, c.pay) << c.text;
        End();
    }
}

TEST_F(JobTest, ThePayVoiceFollowsTheThresholdAndAZeroPayIsSilent) {
    // The values lie around the threshold of 1200: 1199 still gets the lower cue, and 1200 itself
    // already the upper one.
    struct Case {
        const char* text;
        const char* cue;
    } cases[] = {{"0", nullptr}, {"1199", "mini_ramen_renkaru_011"}, {"1200", "mini_bowling_renkaru_002_a"}};
    for (const Case& c : cases) {
        Result(4, c.text, 0);
        // Cleared after the scene has been set up, so that a cue found below can only come from
        // the result sound.
        HostTrace::Reset();
        SceneVectorplay::OnResultSound(0, scene);
        const TraceRecord* played = HostTrace::Last("SePlayer::PlayByKey");
        if (!c.cue) {
            EXPECT_EQ(played, nullptr) << c.text;
        } else {
            ASSERT_NE(played, nullptr) << c.text;
            EXPECT_EQ(uint32_t(played->args[0].i), HashName(c.cue)) << c.text;
        }
        End();
    }
}

TEST_F(JobTest, RankUpAtEitherNeedTakesEffectOnlyAtTheEnd) {
    // A rank-up needs a progress of 5 or 2 target hits, with the target at 300. Progress 2 + 3
    // reaches 5; one hit and a result of exactly 300 make 2; 299 misses the target. In the last
    // case both needs would be met, 4 + 3 and 1 + 1, but the play is unranked.
    struct Case {
        const char* name;
        int progress, hits, ranked;
        const char* result;
        bool rankUp;
    } cases[] = {
        {"progress reaches the row's second value", 2, 0, 1, "0|3|0|0", true},
        {"target hits reach the row's third value", 0, 1, 1, "0|1|0|300", true},
        {"neither", 0, 0, 1, "0|1|0|299", false},
        {"an unranked play changes no counter", 4, 1, 0, "500|3|0|300", false},
    };
    for (const Case& c : cases) {
        // Removes the rank and money of the previous case, so each one starts at rank 0 with no
        // money.
        StandIn::Reset();
        JR::SetProgress(Jobs(), JR::kGame4, c.progress);
        JR::SetTargetHits(Jobs(), JR::kGame4, c.hits);
        Result(4, c.result, c.ranked);
        scene->FillRankDescriptor();
        // The rank-up is already decided here, yet the stored rank must still be 0 until End.
        EXPECT_EQ(scene->gameData.rankUp != 0, c.rankUp) << c.name;
        EXPECT_EQ(JR::GetRank(Jobs(), JR::kGame4), 0) << c.name;
        if (!c.ranked) {
            EXPECT_EQ(JR::GetProgress(Jobs(), JR::kGame4), c.progress) << c.name;
            EXPECT_EQ(JR::GetTargetHits(Jobs(), JR::kGame4), c.hits) << c.name;
        }
        // The result was put in by hand, so the flag that the movie's RECIEVED would raise has to
        // be set by hand as well.
        scene->received = true;
        // Kept aside before End takes the scene down.
        const int32_t pay = scene->gameData.payTotal;
        End();
        EXPECT_EQ(JR::GetRank(Jobs(), JR::kGame4), c.rankUp ? 1 : 0) << c.name;
        // Pay and best pay do not depend on the play being ranked: the last case still earns 500 +
        // 3 * 100 = 800.
        EXPECT_EQ(JR::GetBestPay(Jobs(), JR::kGame4), pay) << c.name;
        EXPECT_EQ(GetMoney(PlayerDataPtr), pay) << c.name;
        if (c.rankUp) {
            // Progress starts again from 0 at the new rank instead of carrying a remainder over.
            EXPECT_EQ(JR::GetProgress(Jobs(), JR::kGame4), 0) << c.name;
        }
    }
}

TEST_F(JobTest, BestPayIsComparedSignedAndRanksBeyondTheRowsReadTheLast) {
    // Read as unsigned, -5 would be larger than any pay and the 10 earned below could never
    // replace it.
    JR::SetBestPay(Jobs(), JR::kGame4, -5);
    // Far beyond the five rows; the last row, that of rank 4, has to be used instead of reading
    // past the table.
    JR::SetRank(Jobs(), JR::kGame4, 200);
    SetInit(320 + 48, 999);  // rank 4's target
    Result(4, "10", 0);
    scene->FillDifficultyDescriptor();
    EXPECT_EQ(ReadU16LE(scene->difficultyDesc + 12), 999);
    scene->FillRankDescriptor();
    // The best pay is already updated by the rank descriptor step, without waiting for End.
    EXPECT_EQ(JR::GetBestPay(Jobs(), JR::kGame4), 10);
}

// The job through its windows: the difficulty window decides, the movie's
// result pays, the rank window shows only below rank 4.
// A job's background picture is drawn over the movie, white at the top left,
// while the difficulty is chosen (state 8) and not after.
TEST_F(JobTest, TheBackgroundPictureIsDrawnWhileTheDifficultyIsChosen) {
    const std::vector<uint8_t> picture = {'T', 'I', 'M', '2', 0, 0, 0, 0};
    ResourceControl::Add(HashName("BACKGROUND"), picture.data(), uint32_t(picture.size()));
    JR::SetRankPlayed(Jobs(), JR::kGame4, 1);  // no guide first
    Start(4);
    Frame();
    ASSERT_EQ(scene->state, 8);
    const TraceRecord* draw = HostTrace::Last("DrawTexture");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(uint32_t(draw->args[0].i), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(draw->args[1].i), HashName("BG_TEX"));
    EXPECT_EQ(draw->args[2].AsFloat(), 0.0);
    EXPECT_EQ(draw->args[3].AsFloat(), 0.0);
    Frame();
    ASSERT_TRUE(JobWindowControl::Decide(0, 1));
    ASSERT_TRUE(RunUntil([&] { return scene->state == 10; }));
    // Counted once the movie state is reached; three more frames must not add a single draw.
    const size_t drawn = HostTrace::Count("DrawTexture");
    Frames(3);
    EXPECT_EQ(HostTrace::Count("DrawTexture"), drawn);
}

TEST_F(JobTest, TheWindowsRunInOrderAndTheRankWindowIsSkippedFromRankFour) {
    // Rank 4 is the first without a rank window; rank 0 stands for those that have one.
    for (int rank : {0, 4}) {
        StandIn::Reset();
        JR::SetRank(Jobs(), JR::kGame4, uint8_t(rank));
        JR::SetRankPlayed(Jobs(), JR::kGame4, 1);  // no guide first
        SetMoney(PlayerDataPtr, 100);
        Start(4);
        Frame();
        EXPECT_EQ(scene->state, 8);
        Frame();
        ASSERT_TRUE(JobWindowControl::Decide(0, 1));
        ASSERT_TRUE(RunUntil([&] { return scene->state == 10; }));
        EXPECT_EQ(std::string(scene->startString), "1|0@0@0|");
        // Circle makes the movie send its result, which leads from state 10 to state 12.
        Press(kPadCircle);
        ASSERT_TRUE(RunUntil([&] { return scene->state == 12; }));
        Frame();
        ASSERT_TRUE(JobWindowControl::Notify(1, 1));
        Frames(2);
        // Below rank 4 the way is 12, 13, 5; from rank 4 on it goes from 12 straight to 5.
        EXPECT_EQ(scene->state, rank < 4 ? 13 : 5) << rank;
        if (rank < 4) {
            Frame();
            ASSERT_TRUE(JobWindowControl::Notify(2, 0));
            Frames(2);
            EXPECT_EQ(scene->state, 5);
        }
        // The end is asked for once on either way, although more frames run in state 5 or before
        // it.
        EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
        End();
        // The 100 set at the start plus a pay of 1000 + 3 * 100 + 2 * 50 = 1400.
        EXPECT_EQ(GetMoney(PlayerDataPtr), 1500) << rank;
        EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 30), 1);
    }
}
}  // namespace
