// The mini-game scene: first states, the quit question, the den's quit
// delay, retries, power events, failures and leaving unacknowledged.
#include <string>
#include <vector>

#include "host/PlayRecords.h"
#include "host/Pad.h"
#include "host/SceneManager.h"
#include "hostcore/control/Draw2DControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/SoundControl.h"
#include "tests/scene/vectorplay/vectorplay_env.h"

namespace {
namespace VG = VectorGameState;
constexpr char kAcknowledging[] = "frames 600\non init_minigame * RECIEVED\non get_result * RESULT 2\n";
constexpr char kSilent[] = "frames 600\n";

// The black screen-sized rectangles drawn so far.
size_t BlackQuads() {
    size_t n = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "DrawFilledRect" && r.args[0].AsFloat() == 0.0 && r.args[1].AsFloat() == 0.0 &&
            r.args[2].AsFloat() == 480.0 && r.args[3].AsFloat() == 272.0 && r.args[4].i == int64_t(0xFF000000u))
            ++n;
    return n;
}

class SceneTest : public VectorplayTest {};

TEST_F(SceneTest, AShownGuideStartsThePlayElseTheGuideComesFirst) {
    WriteGame(1, kAcknowledging);
    // A bank that takes three updates: the wait goes a display frame at a time.
    SoundControl::SetBankLoadFrames(3);
    HostTrace::Reset();
    Start(1, 0, 0, true);
    EXPECT_EQ(HostTrace::Count("WaitVblank"), 3u);
    // Each turn runs the file and then the load server before the frame ends.
    std::vector<std::string> turn;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "FileServer::Execute" || r.op == "LoadServer::Execute" || r.op == "WaitVblank")
            turn.push_back(std::string(r.op));
    std::vector<std::string> want;
    for (int k = 0; k < 3; ++k)
        for (const char* op : {"FileServer::Execute", "LoadServer::Execute", "WaitVblank"}) want.push_back(op);
    EXPECT_EQ(turn, want);
    SoundControl::SetBankLoadFrames(0);
    Frame();
    EXPECT_EQ(scene->state, 1);
    End();

    VectorGameStatePtr->SetU32(VG::kGuideShown, 0);
    Start(1, 0, 0, false);
    Frame();
    EXPECT_EQ(scene->state, 2);
    EXPECT_FALSE(VG::NeedsGuide(VectorGameStatePtr, 1));  // shown once now
    Press(kPadCircle);
    Frame();
    EXPECT_EQ(scene->state, 1);
    EXPECT_EQ(SoundControl::AllEffectsVolume(), 128);
}

// The set-up file is kept in a block of its own, taken whole by the console's copy.
TEST_F(SceneTest, TheSetUpFileIsCopiedWholeIntoItsBlock) {
    WriteGame(1, kAcknowledging);
    HostTrace::Reset();
    Start(1);
    const TraceRecord* copy = HostTrace::Last("SystemMemcpy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->args[0].AsInt(), int64_t(init.size()));
}

TEST_F(SceneTest, TheQuitQuestionsFirstAnswerAsksTheMovieForItsResult) {
    WriteGame(1, kAcknowledging);
    SetMoney(PlayerDataPtr, 1000);
    Start(1, 100);
    Frames(10);
    ASSERT_TRUE(scene->received);
    ASSERT_TRUE(scene->quitEnabled);
    // The second answer goes back to the game with the effects at full volume.
    Press(kPadStart);
    EXPECT_EQ(scene->state, 3);
    EXPECT_EQ(SoundControl::AllEffectsVolume(), 0);
    Frame();
    EXPECT_EQ(HostTrace::Count("MessageWindow::Prepare"), 1u) << "the window is readied before the question";
    ASSERT_TRUE(MessageWindowControl::Answer(1));
    Frames(2);
    EXPECT_EQ(scene->state, 1);
    EXPECT_EQ(SoundControl::AllEffectsVolume(), 128);

    Press(kPadStart);
    Frame();
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    Frame();
    EXPECT_EQ(Sent().back(), "get_result=");
    EXPECT_FALSE(scene->quitEnabled);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 0);
    Frames(2);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    End();
    // The movie's plays are charged at the end.
    EXPECT_EQ(VectorGameStatePtr->S32(VG::kPlays), 2);
    EXPECT_EQ(GetMoney(PlayerDataPtr), 800);
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 7), 2);
}

TEST_F(SceneTest, InADenGameStartDoesNothingForItsFirstSecondAndAFifth) {
    WriteGame(8, kAcknowledging);
    Start(8);
    Frames(8);  // the acknowledgement frames
    ASSERT_TRUE(scene->received);
    int frames = 0;
    while (scene->state == 1 && frames < 100) {
        Frame(kPadStart);
        Frame();
        frames += 2;
    }
    EXPECT_EQ(scene->state, 3);
    // 1.2 s at 30 frames a second, counted once the acknowledgement is over.
    EXPECT_GE(frames, 34);
    EXPECT_LE(frames, 40);
}

TEST_F(SceneTest, ARetryWithTheMoviesMemoryNearlyUsedEndsTheGame) {
    WriteGame(1, kAcknowledging);
    Start(1);
    Frames(10);
    // Memory free: the movie may restart; the retry is dropped.
    SFSceneControl::Fire(Movie(), "RETRY", "4");
    Frame();
    EXPECT_EQ(scene->state, 1);
    EXPECT_EQ(scene->retryText[0], '\0');
    EXPECT_EQ(scene->gameData.GetPlays(), 0);
    // 90 % used: the retry is the result.
    HostTrace::SetResult("QwSFScene::GetHeapFree", Movie()->GetHeapSize() / 10);
    SFSceneControl::Fire(Movie(), "RETRY", "4");
    Frame();
    EXPECT_EQ(scene->gameData.GetPlays(), 4);
    Frame();
    EXPECT_EQ(scene->state, 4);
    EXPECT_EQ(SoundControl::AllEffectsVolume(), 0);
}

TEST_F(SceneTest, APowerEventOfKindZeroBlacksOutExactlyThirtyFrames) {
    WriteGame(1, kAcknowledging);
    Start(1);
    Frames(3);
    SceneVectorplay::PowerCallback(1, scene);
    Frame();
    EXPECT_EQ(BlackQuads(), 0u);
    const size_t resumes = HostTrace::Count("QwSFScene::OnResume");
    SceneVectorplay::PowerCallback(0, scene);
    int black = 0;
    for (int i = 0; i < 40; ++i) {
        const size_t before = BlackQuads();
        Frame();
        black += BlackQuads() > before;
    }
    EXPECT_EQ(black, 30);
    EXPECT_EQ(HostTrace::Count("QwSFScene::OnResume") - resumes, 30u);
}

TEST_F(SceneTest, LeavingBeforeTheAcknowledgementRecordsNothing) {
    WriteGame(1, kSilent);
    SetMoney(PlayerDataPtr, 5000);
    SetDenTokens(PlayerDataPtr, 70);
    Start(1, 100);
    const std::vector<uint8_t> game = RecordBytes(VectorGameStatePtr), player = RecordBytes(PlayerDataPtr),
                               plays = RecordBytes(PlayRecordsPtr);
    ASSERT_TRUE(RunUntil([&] { return scene->state == 4; }));
    Frame();
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    Frames(2);
    EXPECT_EQ(scene->state, 5);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(Sent().size(), 20u);  // the data file's start sends
    End();
    EXPECT_EQ(RecordBytes(VectorGameStatePtr), game);
    EXPECT_EQ(RecordBytes(PlayerDataPtr), player);
    EXPECT_EQ(RecordBytes(PlayRecordsPtr), plays);
}

TEST_F(SceneTest, AGameThatCannotBeSetUpLeavesAtOnce) {
    struct Case {
        const char* name;
        bool bank;
        std::vector<std::string> list;
    } cases[] = {{"no bank", false, {"main.swf"}},
                 {"empty list", true, {}},
                 {"only paths out of the game", true, {"../game02/main.swf", "/main.swf", "a/../../b.swf"}}};
    for (const Case& c : cases) {
        WriteGame(1, kAcknowledging, c.bank, c.list);
        Start(1, 100);
        Frame();
        EXPECT_EQ(SceneManagerControl::EndRequests(), 1) << c.name;
        Frames(3);
        EXPECT_EQ(scene->state, 5) << c.name;
        EXPECT_EQ(SceneManagerControl::EndRequests(), 1) << c.name;
        End();
        SceneManagerControl::Reset();
    }
    // A list with a safe row beside an unsafe one keeps the safe one.
    WriteGame(1, kAcknowledging, true, {"../x.swf", "main.swf"});
    Start(1);
    ASSERT_EQ(scene->movieCount, 1);
    EXPECT_STREQ(scene->moviePaths[0], "scaleform/game01/main.swf");
    EXPECT_STREQ(scene->movieNames[0], "main.gfx");
}
}  // namespace

namespace {
// What a stake game won reaches the town's reward hand-out after any left.
TEST_F(SceneTest, AStakeGamesWinningsBecomeTheTownsRewards) {
    SetInit(20, 301);
    SetInit(28, 303);
    WriteGame(1, "frames 600\non init_minigame * RECIEVED\non trig circle RESULT 1|1,0,1\n");
    VectorGameStatePtr->SetS32(VG::kRewards, 77);
    Start(1);
    Frames(10);
    Press(kPadCircle);
    Frames(2);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    End();
    EXPECT_EQ(VectorGameStatePtr->S32(VG::kRewards), 77);
    EXPECT_EQ(VectorGameStatePtr->S32(VG::kRewards + 4), 301);
    EXPECT_EQ(VectorGameStatePtr->S32(VG::kRewards + 8), 303);
    EXPECT_TRUE(VG::HasRewards(VectorGameStatePtr));
}
}  // namespace
