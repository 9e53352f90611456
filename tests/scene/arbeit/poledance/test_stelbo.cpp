// The photo booth: the countdown's beeps, the present's script and club
// value by frame, the player's figure by costume, the helps of the first
// visit only, and the requests and captures it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ClubState.h"
#include "host/JobRecords.h"
#include "host/MessageWindow.h"
#include "host/Trace.h"
#include "hostcore/control/LayoutSpriteControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/UtilityServiceControl.h"
#include "scene/arbeit/poledance/PoleDanceParameterFile.h"
#include "scene/arbeit/stelbo/StelboStates.h"
#include "tests/scene/common/arbeit/arbeit_job_test.h"

namespace stelbo_test {

// Hostess h's reaction scripts as sources: s01 and s02, each a short wait.
std::vector<uint8_t> ScriptPack() {
    // Each script is keyed by the hash of its name and holds plain text without a closing zero,
    // for example "label s01", a line break and "wait 3".
    std::vector<PackWriter::Entry> list;
    for (const char* name : {"s01", "s02"}) {
        PackWriter::Entry e;
        e.key = HashName(name);
        const std::string source = std::string("label ") + name + "\nwait 3\n";
        e.data.assign(source.begin(), source.end());
        list.push_back(e);
    }
    return PackWriter::Build(list);
}

constexpr uint32_t kBoothLayoutEntry = 249;
// Takes the place of entry 249's data in SetUp. The closing zero is left out there by the sizeof -
// 1.
const char kBoothLayout[] = "node 47 count_start count:2.5 count_last shot\n";

class StelboTest : public arbeit_test::ArbeitJobTest<SceneStelbo> {
protected:
    // Maps the pack but enters no booth: each test calls Visit with its own request, after setting
    // any job records the visit should find.
    void SetUp() override {
        ArbeitJobTest::SetUp();
        UtilityServiceControl::Reset();
        std::vector<int> entries;
        // Leaves out the motion and parameter entries, which JobPack takes separately, and the
        // seven keys from kSequenceEntry to kSequenceEntry + 6, which are added below. Keeping
        // them would put the same key in the pack twice.
        for (int n : arbeit_test::AllJobEntries())
            if (n != StelboResource::kMotionEntry && n != PoleDanceParameterFile::kEntry &&
                (n < StelboResource::kSequenceEntry || n > StelboResource::kSequenceEntry + 6))
                entries.push_back(n);
        std::vector<PackWriter::Entry> list;
        std::vector<uint8_t> base = arbeit_test::JobPack(entries, StelboResource::kMotionEntry, {"CA_Y2701"},
                                                         PoleDanceParameterFile::kEntry, {});
        // The job pack again with the seven script packs added.
        PackReader reader(base.data(), uint32_t(base.size()));
        for (uint32_t i = 0; i < reader.EntryCount(); ++i) {
            PackWriter::Entry e;
            e.key = reader.EntryKeyAt(i);
            const uint8_t* d = static_cast<const uint8_t*>(reader.EntryDataAt(i));
            e.data.assign(d, d + reader.EntrySizeAt(i));
            // The booth's layout: its count runs 2.5 s, as on the disc.
            if (e.key == kBoothLayoutEntry) e.data.assign(kBoothLayout, kBoothLayout + sizeof(kBoothLayout) - 1);
            list.push_back(e);
        }
        for (int h = 0; h < 7; ++h) {
            PackWriter::Entry e;
            // The hostess number is the offset from kSequenceEntry, so hostess 2 reads
            // kSequenceEntry + 2. All seven get the same two scripts.
            e.key = uint32_t(StelboResource::kSequenceEntry + h);
            e.data = ScriptPack();
            list.push_back(e);
        }
        MapJobPack(PackWriter::Build(list));
    }
    void TearDown() override {
        ArbeitJobTest::TearDown();
        UtilityServiceControl::Reset();
    }
    // Opens the request before the new scene is made, then leaves the old scene and initializes
    // the new one. No frame runs here, yet the countdown state already exists on return. The booth
    // flag is marked during the visit, so a test that wants a second visit must set it before
    // calling this.
    void Visit(int hostess, int costume, int alone = 0) {
        SceneRequest request = {SceneStelbo::kSceneId, {hostess, costume, alone}};
        SceneManagerControl::OpenScene(&request);
        Leave();
        scene.reset(new SceneStelbo());
        scene->Initialize();
    }
    StelboResource* Res() { return scene->Resource(); }
    template <class T>
    T* StateAs() {
        // Gives null when another state is running, so tests also use it to check which state they
        // are in.
        return dynamic_cast<T*>(scene->State());
    }
    // Frames until the state of `id` runs (at most `limit`).
    bool RunTo(int id, int limit = 600) {
        // After the id is reached, one more frame runs so the state has had a turn. The id is then
        // read again, so a state that moves on within that frame counts as not reached.
        for (int i = 0; i < limit && Res()->GetStateId() != id; ++i) Frames(1);
        Frames(1);
        return Res()->GetStateId() == id;
    }
    // Lists the given cues in the order they were played, over the whole trace. Other cues are
    // skipped, so a test sees just the sounds it names.
    static std::vector<int> CuesPlayed(std::initializer_list<int> cues) {
        std::vector<int> order;
        std::vector<uint32_t> keys;
        for (int c : cues) keys.push_back(ArbeitAudio::GetCue(c)->cueKey);
        for (const TraceRecord& r : HostTrace::Calls()) {
            if (r.op != "SePlayer::PlayCueFade") continue;
            int k = 0;
            for (int c : cues) {
                // k follows c through the list, since keys was filled in the same order. The
                // second argument of a PlayCueFade record is the cue's key.
                if (r.args[1].i == int64_t(keys[size_t(k)])) order.push_back(c);
                ++k;
            }
        }
        return order;
    }
    static size_t Events(const char* op) {
        size_t n = 0;
        for (const TraceRecord& r : HostTrace::Calls()) n += r.op == op ? 1 : 0;
        return n;
    }
};

// The countdown runs by itself from the start of the visit to the frame list. Comparing the full
// sequence checks both the number of beeps and that 258 and 259 follow them in that order.
TEST_F(StelboTest, TheCountdownBeepsThreeTimesThenTheLastBeepAndTheShot) {
    Visit(2, 1);
    ASSERT_NE(StateAs<StelboCheeseState>(), nullptr);
    ASSERT_TRUE(RunTo(StelboResource::kEdit));
    EXPECT_EQ(CuesPlayed({257, 258, 259}), (std::vector<int>{257, 257, 257, 258, 259}));
}

// The booth's stage advances and runs its own update each frame, and its
// camera is handed the frame time.
TEST_F(StelboTest, TheStageRunsItsUpdateAndTheCameraGetsTheFrameTime) {
    Visit(2, 1);
    const size_t before = HostTrace::Count("StageObject::Update");
    Frames(3);
    // The booth has one stage, so three frames add 3.
    EXPECT_EQ(HostTrace::Count("StageObject::Update") - before, 3u);
    EXPECT_GT(FrameClockPtr->frameSeconds, 0.0f);
    EXPECT_NEAR(LastCameraDt(), FrameClockPtr->frameSeconds, 1e-6);
}

// A hidden player (the hostess alone) draws nothing, but both figures'
// draws run their light and mask bracket.
TEST_F(StelboTest, TheHiddenPlayerStillRunsItsLightAndMaskBracket) {
    // The third value, alone = 1, hides the player. The ASSERT makes sure of that, since with a
    // visible player the count below would prove nothing about a hidden one.
    Visit(2, 1, 1);
    ASSERT_FALSE(Res()->player.IsVisible());
    const size_t masks = HostTrace::Count("ScreenEffect::BeginMask");
    Res()->player.DrawLit(1);
    Res()->hostessFigure.DrawLit(1);
    EXPECT_EQ(HostTrace::Count("ScreenEffect::BeginMask") - masks, 2u);
}

TEST_F(StelboTest, AMessagePausesTheCountdown) {
    Visit(2, 1);
    StelboCheeseState* cheese = StateAs<StelboCheeseState>();
    ASSERT_NE(cheese, nullptr);
    // Runs up to the counting phase first; before it the timer would not be the countdown's.
    for (int i = 0; i < 200 && cheese->phase != StelboCheeseState::kCount; ++i) Frames(1);
    ASSERT_EQ(cheese->phase, StelboCheeseState::kCount);
    cheese->ShowMessage(5, false, "wait");
    const float timer = cheese->timer;
    Frames(60);
    // An exact match after 60 frames: the timer must not move at all while the message is up.
    EXPECT_EQ(cheese->timer, timer);
    EXPECT_EQ(cheese->phase, StelboCheeseState::kCount);
}

// One chosen frame and what the present should make of it: the script started, the value left in
// kBoothValue and how often cue 260 plays.
struct PresentCase {
    int frame;
    int script;  // 1 "s01", 2 "s02"
    int clubValue;
    size_t cue260;
};
class StelboPresent : public StelboTest, public ::testing::WithParamInterface<PresentCase> {};
// Hostess 2's favourite frame is 0.
TEST_P(StelboPresent, TheFavouriteFramePleasesHer) {
    const PresentCase c = GetParam();
    Visit(2, 1);
    Res()->SetChosenFrame(uint8_t(c.frame));
    // Jumps from the countdown straight to the present, so the frame set above stands in for a
    // choice in the list.
    Res()->SetNextState(StelboResource::kPresent);
    ASSERT_TRUE(RunTo(StelboResource::kCapture));
    bool scripted = false;
    // The last script record decides, and with no record at all scripted stays false and the test
    // fails.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "Stelbo::Script") scripted = r.args[0].i == c.script;
    EXPECT_TRUE(scripted);
    EXPECT_EQ(ClubStatePtr->S32(ClubState::kBoothValue), c.clubValue);
    EXPECT_EQ(CuePlays(260), c.cue260);
}
// Frame 0 is her favourite: script s01, value 1 and one cue. Frames 2 and 6, the latter being the
// last in the list, give s02, value 0 and no cue.
INSTANTIATE_TEST_SUITE_P(Frames, StelboPresent,
                         ::testing::Values(PresentCase{0, 1, 1, 1}, PresentCase{2, 2, 0, 0}, PresentCase{6, 2, 0, 0}));

// The present draws her script's text inside one text-renderer block.
TEST_F(StelboTest, ThePresentDrawsTheScriptInsideATextBlock) {
    Visit(2, 1);
    Res()->SetNextState(StelboResource::kPresent);
    // This frame brings the present state in before the counts are taken, so the two frames below
    // are both frames of the present.
    Frames(1);
    ASSERT_NE(StateAs<StelboPresentState>(), nullptr);
    const size_t begins = HostTrace::Count("TextRenderer::Begin"), ends = HostTrace::Count("TextRenderer::End");
    Frames(2);
    EXPECT_EQ(HostTrace::Count("TextRenderer::Begin") - begins, 2u);
    EXPECT_EQ(HostTrace::Count("TextRenderer::End") - ends, 2u);
}

// She smiles (expression 2) while her script runs and looks plain (0)
// before it starts and once it has ended.
TEST_F(StelboTest, TheHostessSmilesOnlyWhileHerScriptRuns) {
    Visit(2, 1);
    Res()->SetChosenFrame(0);
    Res()->SetNextState(StelboResource::kPresent);
    // These two flags prove that the loop saw both looks. Without them the test would also pass if
    // the present never ran or its script never started.
    bool smiled = false, plainAfter = false;
    for (int i = 0; i < 600 && Res()->GetStateId() != StelboResource::kCapture; ++i) {
        Frames(1);
        StelboPresentState* present = StateAs<StelboPresentState>();
        // The present is not running yet, so there is no engine to ask.
        if (!present) continue;
        // Keeps the newest expression chosen in the trace. If none was chosen it stays -1, which
        // matches neither 2 nor 0 and fails.
        int64_t last = -1;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "ExpressionBlock::Select") last = r.args.v[1].i;
        // Read after the frame, so the expression has to agree with the script's state at the end
        // of that same frame.
        const bool running = !present->engine.IsFinished();
        EXPECT_EQ(last, running ? 2 : 0) << "frame " << i << " phase " << present->phase;
        smiled |= running;
        plainAfter |= smiled && !running;
    }
    EXPECT_TRUE(smiled);
    EXPECT_TRUE(plainAfter);
}

// Needs no scene, as FigureType is called on the class. In these cases costume 6 gives 2, and 11,
// 15 and 19 give the costume less 8: 3, 7 and 11. The others give 1, including 10 and 20 on either
// side of that run.
TEST(StelboFigure, TheCostumeGivesThePlayersFigure) {
    struct Case {
        int costume, type;
    };
    for (const Case& c : {Case{0, 1}, Case{6, 2}, Case{7, 1}, Case{10, 1}, Case{11, 3}, Case{15, 7}, Case{19, 11},
                          Case{20, 1}, Case{31, 1}})
        EXPECT_EQ(StelboPlayerCharacter::FigureType(c.costume), c.type) << c.costume;
}

// The booth's visits are marked in bit 0 of the job records' byte 184.
constexpr size_t kBoothFlagByte = 184;

TEST_F(StelboTest, ASecondVisitShowsNeitherHelp) {
    // Set before Visit, because the visit itself marks this bit and must find it already there.
    JobRecordsPtr->SetU8(kBoothFlagByte, 1);
    Visit(2, 1);
    EXPECT_FALSE(Res()->IsFirstVisit());
    Res()->SetNextState(StelboResource::kEdit);
    // Time for the list to reach kChoosing, where a first visit would have a help on screen.
    Frames(40);
    EXPECT_EQ(StateAs<StelboEditState>()->phase, StelboEditState::kChoosing);
    EXPECT_FALSE(GetMessageWindow()->IsBusy());
    Res()->SetNextState(StelboResource::kCapture);
    Frames(40);
    EXPECT_NE(StateAs<StelboCaptureState>(), nullptr);
    EXPECT_EQ(UtilityServiceControl::CapturesStarted(), 1);  // at once, without the help
}

// The list shows four of the seven frames, scrolling with its cursor; each
// move chooses a frame, and the pad belongs to an open question.
TEST_F(StelboTest, TheFrameListChoosesAndScrollsAndAQuestionHoldsIt) {
    // Marks the booth as visited, so no help window takes the pad before the list is tested.
    JobRecordsPtr->SetU8(JobRecords::kBoothFlags, 1);
    Visit(2, 1);
    Res()->SetNextState(StelboResource::kEdit);
    Frames(40);
    StelboEditState* edit = StateAs<StelboEditState>();
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->phase, StelboEditState::kChoosing);
    // Holds the buttons for one frame and releases them for one, so each call is a fresh press.
    // Without the release, repeated calls would look like one long hold.
    const auto press = [this](uint32_t buttons) {
        PadControl::SetHeld(buttons);
        Frames(1);
        PadControl::SetHeld(0);
        Frames(1);
    };
    // Six presses move from frame 0 to frame 6; the last two change nothing and play no cue, so
    // cue 262 is heard 6 times, not 8.
    for (int i = 0; i < 8; ++i) press(kPadDown);  // two past the last frame
    EXPECT_EQ(Res()->GetChosenFrame(), 6);
    EXPECT_EQ(CuePlays(262), 6u);
    const size_t before = HostTrace::Calls().size();
    // Drawn once by hand, and only records from before onward are searched, so a visible thumb
    // must show exactly one draw.
    edit->Draw();
    const std::vector<TraceRecord>& calls = HostTrace::Calls();
    // Rows 3..6 on screen, 44 + 3 pixels apart from y 48.
    for (int r = 0; r < StelboResource::kFrames; ++r) {
        // With the cursor on frame 6 and four rows in view, the top row is 6 - 3 = 3, so thumbs 0
        // to 2 are off the list and must not be drawn.
        const bool shown = r >= 3;
        // Turns the sprite pointer into the form the trace stores, so it can be matched with a
        // draw's first argument.
        const int64_t id = HostTrace::Value(static_cast<const void*>(edit->thumbs[r])).i;
        size_t draws = 0;
        for (size_t k = before; k < calls.size(); ++k)
            draws += calls[k].op == "LayoutSprite::Draw" && calls[k].args.v[0].i == id ? 1 : 0;
        EXPECT_EQ(draws, shown ? 1u : 0u) << r;
        if (shown) {
            // Row 3 sits at y 48 and row 6 at 48 + 47 * 3 = 189.
            EXPECT_FLOAT_EQ(LayoutSpriteControl::View(edit->thumbs[r]).position.y, 48.0f + 47.0f * float(r - 3));
        }
    }
    const Vector3 cursorAt = LayoutSpriteControl::View(edit->cursorSprite).position;
    EXPECT_FLOAT_EQ(cursorAt.x, 371.0f);
    // The cursor is on the fourth visible row, one pixel above its thumb: 189 - 1 = 188.
    EXPECT_FLOAT_EQ(cursorAt.y, 48.0f + 47.0f * 3 - 1.0f);
    // CIRCLE opens the question. The UP after it would move to frame 5 if the list still read the
    // pad.
    press(kPadCircle);
    ASSERT_TRUE(GetMessageWindow()->IsBusy());
    press(kPadUp);
    EXPECT_EQ(Res()->GetChosenFrame(), 6);
}

TEST_F(StelboTest, TheFirstVisitShowsTheFrameHelp) {
    Visit(2, 1);
    // The visit still counts as the first although its bit is already set on the next line, so the
    // answer has to be settled before the bit is marked.
    EXPECT_TRUE(Res()->IsFirstVisit());
    EXPECT_EQ(JobRecordsPtr->U8(kBoothFlagByte) & 1, 1);
    Res()->SetNextState(StelboResource::kEdit);
    Frames(40);
    EXPECT_TRUE(GetMessageWindow()->IsBusy());
}

// A request the booth must turn down. Hostesses run from 0 to 6, so 7 and -1 are out of range;
// costumes 4 and -1 are refused with a valid hostess.
struct RequestCase {
    int hostess, costume;
};
class StelboRequest : public StelboTest, public ::testing::WithParamInterface<RequestCase> {};
TEST_P(StelboRequest, ABadHostessOrCostumeEndsTheScene) {
    Visit(GetParam().hostess, GetParam().costume);
    // Two frames, so a scene that asked to end again on every frame would show more than one
    // EndScene. A refused request must not add to the play records either.
    Frames(2);
    EXPECT_FALSE(Res()->IsValidRequest());
    EXPECT_EQ(Events("SceneManager::EndScene"), 1u);
    EXPECT_EQ(Events("PlayRecords_AddCount"), 0u);
}
INSTANTIATE_TEST_SUITE_P(Requests, StelboRequest,
                         ::testing::Values(RequestCase{7, 0}, RequestCase{-1, 0}, RequestCase{2, 4},
                                           RequestCase{2, -1}));

TEST_F(StelboTest, ARefusedCaptureLeavesWithoutIt) {
    // With the visit already marked, the capture is tried without waiting on a help window.
    JobRecordsPtr->SetU8(JobRecords::kBoothFlags, 1);
    Visit(2, 1);
    UtilityServiceControl::SetRefuse(true);
    Res()->SetNextState(StelboResource::kCapture);
    Frames(60);
    EXPECT_EQ(UtilityServiceControl::CapturesStarted(), 0);
    // The refusal must not hold the player in the booth: the scene ends, and asks to end once over
    // the 60 frames.
    EXPECT_EQ(Events("SceneManager::EndScene"), 1u);
}

}  // namespace stelbo_test
