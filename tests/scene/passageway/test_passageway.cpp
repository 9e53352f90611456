#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/StaticInit.h"
#include "scene/passageway/ScenePassageway.h"
#include "scene/passageway/state/PassagewayState.h"
#include "tests/support/SoundBanks.h"

namespace {

// Button bits in the form that PadControl::SetHeld takes; each is a separate bit of the held mask.
constexpr uint32_t kUp = 0x10;
constexpr uint32_t kStart = 0x8;
constexpr uint32_t kSquare = 0x8000;
constexpr uint32_t kCircle = 0x2000;

// Copies the characters without a terminating zero, so the file size equals the text length:
// "MDL1" gives 4 bytes.
std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

void AddFile(const char* name, const std::vector<uint8_t>& data) {
    ResourceControl::Add(HashName(name), data.data(), uint32_t(data.size()));
}

// Builds a motion that is only a header: a tag word and the frame count, both little-endian. There
// is no key data, so its length is all a test can observe.
std::vector<uint8_t> Motion(uint32_t frames) {
    std::vector<uint8_t> m(8);
    WriteU32LE(m.data(), 0x4E544F4Du);
    WriteU32LE(m.data() + 4, frames);
    return m;
}

// A stage collision: ground quads along -z, 120 wide, each {group, near z, far z}.
struct Strip {
    // Index into the group names in Collision, not a group id of the scene: 0 is W000, 1 is G000,
    // 2 is G010, 3 is G011 and 4 is G012.
    int group;
    float nearZ, farZ;
};
// Writes the parts in a fixed order: header, group names, vertices, faces. Strips share no
// vertices, so strip i owns vertices 4i to 4i+3 and face i.
std::vector<uint8_t> Collision(const std::vector<Strip>& strips) {
    const char* groups[] = {"W000", "G000", "G010", "G011", "G012"};
    const uint32_t g = 5, v = uint32_t(4 * strips.size()), f = uint32_t(strips.size());
    // 16 header bytes, 16 for each group name, 12 for each vertex (three floats) and 12 for each
    // face. One strip gives 16 + 80 + 48 + 12 = 156 bytes. The vector starts zeroed, which pads
    // the four-letter names to their 16 bytes.
    std::vector<uint8_t> out(16 + 16 * g + 12 * v + 12 * f);
    std::memcpy(out.data(), "BGCL", 4);
    WriteU32LE(&out[4], g);
    WriteU32LE(&out[8], v);
    WriteU32LE(&out[12], f);
    for (uint32_t i = 0; i < g; ++i) std::memcpy(&out[16 + 16 * i], groups[i], 4);
    uint8_t* p = &out[16 + 16 * g];
    for (const Strip& s : strips) {
        // The corners run far left, far right, near right, near left, all at height 0. The face
        // indices below rely on this order.
        const float corners[4][3] = {{-60, 0, s.farZ}, {60, 0, s.farZ}, {60, 0, s.nearZ}, {-60, 0, s.nearZ}};
        for (const auto& c : corners)
            for (float x : c) {
                WriteF32LE(p, x);
                p += 4;
            }
    }
    // p already stands just past the last vertex, where the faces begin, so it carries on without
    // being set again.
    for (uint32_t i = 0; i < f; ++i, p += 12) {
        p[0] = 0x2;
        const uint16_t b = uint16_t(4 * i);
        // The corners are taken in reverse so that the first two edges have a cross product
        // pointing up (+y). Strip 2 has b = 8 and gives 8, 11, 10, 9, followed by its group index.
        const uint16_t idx[5] = {b, uint16_t(b + 3), uint16_t(b + 2), uint16_t(b + 1), uint16_t(strips[i].group)};
        // The five 16-bit values start at byte 2 of the face, after the byte set above and one
        // left at zero, and fill its 12 bytes exactly.
        for (int k = 0; k < 5; ++k) WriteU16LE(p + 2 + 2 * k, idx[k]);
    }
    return out;
}

// Wraps one script in a pack under the entry name s01.
std::vector<uint8_t> Sequences(const char* source) {
    return PackWriter::Build({{HashName("s01"), Text(source)}});
}

void AddPassageFiles() {
    std::vector<PackWriter::Entry> motions;
    for (const char* n : {"MB_F0211", "MB_F0101", "MB_D0002", "MB_F0006", "MB_F0104", "MB_F0602"})
        motions.push_back({HashName(n), Motion(30)});
    for (const char* n : {"MB_I0101_A", "MB_I0101_B", "MB_I0102_A", "MB_I0102_B", "MB_I0103_A", "MB_I0103_B",
                          "MB_I0106_A", "MB_I0106_B", "MB_I0107_A", "MB_I0107_B", "MB_I0108_A", "MB_I0108_B"})
        motions.push_back({HashName(n), Motion(60)});
    motions.push_back({HashName("CA_I0101"), Motion(100)});
    motions.push_back({HashName("CA_I0106"), Motion(100)});
    for (const char* n : {"CA_I0102", "CA_I0103", "CA_I0107", "CA_I0108"}) motions.push_back({HashName(n), Motion(70)});
    // A short loop that the wrap test looks up by name, with a length that keeps its arithmetic
    // easy to follow.
    motions.push_back({HashName("LOOP_10"), Motion(10)});
    AddFile("MOT", PackWriter::Build(motions));
    // The two stage models differ in length (4 and 5 bytes) because the stage test tells them
    // apart by size alone. Keep them different.
    AddFile("BG01_00_MDL", Text("MDL1"));
    AddFile("BG01_00_TEX", Text("TEX1"));
    AddFile("BG02_00_MDL", Text("MDL_2"));
    AddFile("BG02_00_TEX", Text("TEX2"));
    // Five strips joined end to end from z 150 to -320. The marks G010, G011 and G012 start at
    // -140, -170 and -180, with plain ground G000 before and between the first two, so a walk
    // along -z meets them in that order.
    AddFile("BG01_99_CLI", Collision({{1, 150, -140}, {2, -140, -150}, {1, -150, -170}, {3, -170, -180}, {4, -180, -320}}));
    AddFile("BG02_99_CLI", Collision({{1, 150, -320}}));
    AddFile("QTE_CSE", Text("CSE_qte"));
    AddFile("QTE_TEX", PackWriter::Build({{HashName("qte_tex"), Text("GIM")}}));
    AddFile("SEQ_PASSAGEWAY_01", Sequences("wait 20\n"));
    AddFile("SEQ_PASSAGEWAY_02", Sequences("wait 20\n"));
    AddFile("SEQ_PASSAGEWAY_03", Sequences("wait 20\n"));
}

// Collects the first two arguments of each recorded PushScene call in call order: the scene number
// and its first parameter. The record runs from the last HostTrace::Reset, so requests from an
// earlier passage would be included without one.
std::vector<std::vector<int>> Pushed() {
    std::vector<std::vector<int>> out;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "SceneManager::PushScene") out.push_back({int(r.args[0].i), int(r.args[1].i)});
    return out;
}

class Passageway : public ::testing::Test {
protected:
    // Runs once per suite, not per test. The parameterised suite inherits it and therefore runs it
    // again in the same process.
    static void SetUpTestSuite() { RunStaticInitialisers(); }
    void SetUp() override {
        // The host is reset before the files are registered; the other way round would risk losing
        // them to the reset.
        StandIn::Reset();
        HostTrace::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        AddPassageFiles();
    }
    // Finalize has to come before the scene is destroyed. A test that closes its own scene must
    // also reset the pointer, or the scene would be finalised a second time here.
    void TearDown() override {
        if (scene) scene->Finalize();
        scene.reset();
        StandIn::Reset();
    }
    // The constructor and Initialize take no arguments, so the passage number reaches the scene
    // only through the request, which must be open first. A scene left from an earlier call would
    // be destroyed without Finalize, so close it before opening another.
    void Open(int passage) {
        request = {15, {passage, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        scene.reset(new ScenePassageway);
        scene->Initialize();
    }
    PassagewayState* State() { return scene->GetState(); }
    // One frame in the order the scene relies on: the pad state, then the clock, then the update
    // that reads them. With no argument all buttons are released.
    void Frame(uint32_t held = 0) {
        PadControl::SetHeld(held);
        FrameClockControl::Advance();
        scene->Update();
    }
    // Walks by pad (UP) until the scene ends; `press` is pressed once the
    // prompt takes input (0: never). Frames run until `extra` after the end.
    int Play(uint32_t press, int limit = 3000) {
        bool pressed = false;
        int frames = 0;
        for (; frames < limit && SceneManagerControl::EndRequests() == 0; ++frames) {
            uint32_t held = kUp;
            // The prompt is checked before the frame runs, so the press arrives on the first frame
            // after it starts waiting. It replaces UP for that single frame, and `pressed` keeps
            // it from being repeated.
            if (press && !pressed && scene->GetResource()->GetQte()->IsWaiting()) {
                held = press;
                pressed = true;
            }
            Frame(held);
        }
        return frames;
    }

    // A member rather than a local because the scene manager is given its address. It is declared
    // before the scene, so it is also destroyed after it.
    SceneRequest request = {};
    std::unique_ptr<ScenePassageway> scene;
};

// One row per road through the chain: the requests pushed in order and the
// health after it (100 before).
struct ChainCase {
    int passage;
    // The button that answers the prompt; 0 leaves it unanswered.
    uint32_t press;
    std::vector<std::vector<int>> pushed;
    int health;
};

class PassagewayChain : public Passageway, public ::testing::WithParamInterface<ChainCase> {};

// Walks one passage to its end and compares the whole ordered request list, so a missing, extra or
// swapped request fails. The end must be requested once, and 30 further frames must neither
// request it again nor queue anything.
TEST_P(PassagewayChain, QueuesItsFightsAndTheNextPassageAndEnds) {
    const ChainCase& c = GetParam();
    SetHealth(PlayerDataPtr, 100);
    Open(c.passage);
    ASSERT_LT(Play(c.press), 3000) << "the passage never ended";
    EXPECT_EQ(Pushed(), c.pushed);
    EXPECT_EQ(GetHealth(PlayerDataPtr), c.health);
    EXPECT_EQ(HostTrace::Count("SceneManager::EndLoading"), 1u);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    // Nothing more after the end: the state keeps drawing, frozen.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Pending().size(), c.pushed.size());
}

// Passages 1 and 5 hold a prompt. Square wins it and keeps health at 100; circle, or no answer in
// passage 1, loses it, costs 30 and selects the fight numbered one higher (11011 for 11010, 11031
// for 11030). Passage 8 closes the chain: it queues no further passage.
INSTANTIATE_TEST_SUITE_P(
    Chain, PassagewayChain,
    ::testing::Values(ChainCase{0, 0, {{15, 1}, {2, 11000}}, 100},
                      ChainCase{1, kSquare, {{15, 2}, {2, 11010}}, 100},
                      ChainCase{1, kCircle, {{15, 2}, {2, 11011}}, 70},
                      ChainCase{1, 0, {{15, 2}, {2, 11011}}, 70},
                      ChainCase{2, 0, {{15, 3}}, 100}, ChainCase{3, 0, {{15, 4}}, 100},
                      ChainCase{4, 0, {{15, 5}, {2, 11020}}, 100},
                      ChainCase{5, kSquare, {{15, 6}, {2, 11030}}, 100},
                      ChainCase{5, kCircle, {{15, 6}, {2, 11031}}, 70}, ChainCase{6, 0, {{15, 7}}, 100},
                      ChainCase{7, 0, {{15, 8}}, 100}, ChainCase{8, 0, {{4, 101}, {2, 11040}, {4, 100}}, 100}));

// The loss of 30 is held at a floor of 1: 20 would become -10 and gives 1, 31 gives exactly 1
// without the floor, and 1 stays 1.
TEST_F(Passageway, ALostPromptLeavesAtLeastOneHealthPoint) {
    for (int before : {20, 31, 1}) {
        StandIn::Reset();
        HostTrace::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        AddPassageFiles();
        SetHealth(PlayerDataPtr, before);
        Open(1);
        Play(0);
        EXPECT_EQ(GetHealth(PlayerDataPtr), before - 30 < 1 ? 1 : before - 30) << before;
        scene->Finalize();
        scene.reset();
    }
}

// Opens each valid passage, 0 to 8, and checks which stage it loads and whether it runs a sequence
// script. Only 0, 4 and 5 are scripted.
TEST_F(Passageway, StageAndSequencesByPassage) {
    for (int passage = 0; passage <= 8; ++passage) {
        StandIn::Reset();
        HostTrace::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        AddPassageFiles();
        Open(passage);
        const TraceRecord* stage = HostTrace::Last("ObjectManager::CreateBackground");
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->args[1].i, passage == 8 ? 5 : 4) << passage;  // the stages' models differ in size
        const bool scripted = passage == 0 || passage == 4 || passage == 5;
        EXPECT_EQ(HostTrace::Count("SeqModuleG::Init"), scripted ? 1u : 0u) << passage;
        EXPECT_EQ(scene->GetResource()->HasSequence(), scripted) << passage;
        // Stage 2 has one ground group face; stage 1 has the marks.
        EXPECT_EQ(scene->GetResource()->GetCollision()->FaceCount(), passage == 8 ? 1 : 5) << passage;
        // Term is counted between Finalize and the destruction of the scene, which shows that
        // Finalize itself shuts the sequence module down.
        scene->Finalize();
        EXPECT_EQ(HostTrace::Count("SeqModuleG::Term"), scripted ? 1u : 0u) << passage;
        scene.reset();
    }
}

// By the time phase 1 starts, the place, the town position and all three requests must already be
// set, before any walking. The frame limit turns a passage that stays in phase 0 into a failed
// assertion instead of a hang.
TEST_F(Passageway, LastPassageSetsTheTownBeforeThePlayerMoves) {
    Open(8);
    int frames = 0;
    while (State()->GetPhase() == 0 && frames++ < 100) Frame();
    ASSERT_EQ(State()->GetPhase(), 1);
    EXPECT_EQ(CityState::GetPlace(CityStatePtr), 550);
    Vector3 town{};
    GetPlayerPosition(PlayerDataPtr, &town);
    EXPECT_EQ(town.x, 116.0f);
    EXPECT_EQ(town.y, 0.0f);
    EXPECT_EQ(town.z, -72.0f);
    // The walker in the passage still stands at z 0: the town position went into the player data
    // and did not move the figure.
    EXPECT_EQ(State()->GetPlayer()->GetPositionRef()->z, 0.0f);
    EXPECT_EQ(Pushed(), (std::vector<std::vector<int>>{{4, 101}, {2, 11040}, {4, 100}}));
}

TEST_F(Passageway, StartOpensTheGameMenuOnlyInPadWalks) {
    // Passage 0 walks on rails only.
    Open(0);
    // START alternates with released frames, so each press is a new one rather than a single long
    // hold.
    for (int i = 0; i < 400 && SceneManagerControl::EndRequests() == 0; ++i) Frame(i % 2 ? kStart : 0);
    EXPECT_EQ(HostTrace::Count("GameMenu::Open"), 0u);
    // The first scene is closed and the call record cleared, so the menu count for passage 2
    // starts from zero.
    scene->Finalize();
    scene.reset();
    StandIn::Reset();
    HostTrace::Reset();
    AddPassageFiles();
    // Passage 2: in the pad walk, not once the rail walk has begun.
    Open(2);
    while (State()->GetPhase() == 0) Frame();
    Frame(kStart);
    EXPECT_EQ(HostTrace::Count("GameMenu::Open"), 1u);
    while (State()->GetPhase() == 1) Frame(kUp);
    // The count is taken when phase 1 ends, so the check below covers only START presses made
    // during the rail walk.
    const size_t opened = HostTrace::Count("GameMenu::Open");
    for (int i = 0; i < 20; ++i) Frame(i % 2 ? kStart : 0);
    EXPECT_EQ(HostTrace::Count("GameMenu::Open"), opened);
}

// Passage 9 is one past the last valid number. The end is requested during Initialize, before any
// frame has run, and loading is still closed once. With no state created, a later Update must
// still run and push nothing.
TEST_F(Passageway, OutOfRangePassageEndsTheScene) {
    Open(9);
    EXPECT_EQ(State(), nullptr);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    EXPECT_EQ(HostTrace::Count("SceneManager::EndLoading"), 1u);
    Frame();
    EXPECT_TRUE(Pushed().empty());
}

TEST_F(Passageway, AFigureThatNeverComesEndsThePassage) {
    // The figure reports that it is not done on every query, so the load can finish only through
    // its frame limit.
    HostTrace::SetResult("Figure::IsDone", false);
    Open(1);
    // Tests the exact boundary: no end after kLoadFrameLimit - 1 frames, and an end on the next.
    // Further frames must not request it again, and the fight and next passage are not queued.
    for (int i = 0; i < PassagewayState::kLoadFrameLimit - 1; ++i) Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 0);
    Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(HostTrace::Count("LoadingScreen::HideBusy"), 1u);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_TRUE(Pushed().empty());
}

// The passage parts on their own.

TEST_F(Passageway, LetterboxSlidesToItsPlaceAndHidesAtOnce) {
    Open(2);
    PassagewayResource* r = scene->GetResource();
    EXPECT_EQ(r->topBar.y, -15);
    EXPECT_EQ(r->bottomBar.y, 272);
    EXPECT_EQ(r->topBar.height, 15);
    EXPECT_EQ(r->topBar.width, 480);
    EXPECT_EQ(r->bottomBar.colour.argb, 0xFF000000u);
    // Each step of 1/30 s moves a bar by one pixel. After 14 steps the top bar is at -15 + 14 = -1
    // and the bottom one at 272 - 14 = 258; the 15th step puts them in place and the rest must
    // change nothing.
    for (int i = 0; i < 14; ++i) r->UpdateLetterbox(true, 1.0f / 30.0f);
    EXPECT_EQ(r->topBar.y, -1);
    EXPECT_EQ(r->bottomBar.y, 258);
    for (int i = 0; i < 5; ++i) r->UpdateLetterbox(true, 1.0f / 30.0f);
    EXPECT_EQ(r->topBar.y, 0);
    EXPECT_EQ(r->bottomBar.y, 257);
    // A long frame does not carry the bars past their places.
    r->UpdateLetterbox(true, 2.0f);
    EXPECT_EQ(r->topBar.y, 0);
    EXPECT_EQ(r->bottomBar.y, 257);
    r->UpdateLetterbox(false, 1.0f / 30.0f);
    EXPECT_EQ(r->topBar.y, -15);
    EXPECT_EQ(r->bottomBar.y, 272);
}

// The stage advances its animation and then runs its own update, every frame.
TEST_F(Passageway, TheStageRunsItsOwnUpdateAfterAdvancing) {
    Open(2);
    // Clearing the record after Open leaves only the calls of the single frame below.
    HostTrace::Reset();
    Frame();
    const TraceRecord* update = HostTrace::Last("StageObject::Update");
    ASSERT_NE(update, nullptr);
    EXPECT_GT(update->args[1].AsFloat(), 0.0);
}

TEST_F(Passageway, CameraFollowsAndPlaysCuts) {
    Open(2);
    PassagewayCamera* camera = scene->GetResource()->GetCamera();
    const Vector3 origin{0.0f, 0.0f, 0.0f};
    // With the subject at the origin, the eye and target values are the follow offsets themselves:
    // the eye 20 up and 20 behind, the target 15 up and 10 ahead along -z.
    camera->Follow(&origin);
    EXPECT_EQ(camera->camera.eye.y, 20.0f);
    EXPECT_EQ(camera->camera.eye.z, 20.0f);
    EXPECT_EQ(camera->camera.target.y, 15.0f);
    EXPECT_EQ(camera->camera.target.z, -10.0f);
    // A cut the library lacks has length 0: finished at once, stopped on the first update.
    camera->PlayCut("CA_NONE");
    EXPECT_TRUE(camera->IsCutFinished());
    EXPECT_TRUE(camera->cutPlaying);
    camera->Update(1.0f / 30.0f);
    EXPECT_FALSE(camera->cutPlaying);
    // The host camera is handed the frame time, cut or no cut.
    const TraceRecord* update = HostTrace::Last("Camera::Update");
    ASSERT_NE(update, nullptr);
    EXPECT_FLOAT_EQ(float(update->args[1].AsFloat()), 1.0f / 30.0f);
    // A 100-frame cut runs 3 s of scene time (its time truncated to whole frames).
    camera->PlayCut("CA_I0101");
    // 89 steps reach about 2.97 s, just short of the 3 s length. The three steps after them reach
    // about 3.07 s, which leaves room for rounding in the summed times.
    for (int i = 0; i < 89; ++i) camera->Update(1.0f / 30.0f);
    EXPECT_FALSE(camera->IsCutFinished());
    EXPECT_EQ(camera->camera.GetMotionTime(), std::floor(camera->camera.GetMotionTime()));
    for (int i = 0; i < 3; ++i) camera->Update(1.0f / 30.0f);
    EXPECT_TRUE(camera->IsCutFinished());
}

// Draw alone drives the prompt here; no scene frame runs and no button is pressed. The ring gets
// 0.7 s less 0.1333 s, about 0.567 s.
TEST_F(Passageway, PromptRingRunsItsTimeLessTheGrace) {
    Open(1);
    PassagewayQte* prompt = scene->GetResource()->GetQte();
    prompt->Draw();
    EXPECT_EQ(HostTrace::Count("CSENode::Draw"), 0u);  // idle: neither advanced nor drawn
    prompt->Start(kSquare, true, 0.7f);
    EXPECT_NEAR(prompt->ring->Remaining(), 0.7f - 0.13333334f, 1e-6f);
    int frames = 0;
    while (!prompt->IsWaiting() && frames++ < 200) prompt->Draw();
    ASSERT_TRUE(prompt->IsWaiting());
    while (prompt->IsWaiting() && frames++ < 400) prompt->Draw();
    // Unanswered: the ring ran out and the prompt failed.
    EXPECT_EQ(prompt->state, uint32_t(BattleQte::kExpired));
    EXPECT_FALSE(prompt->success);
    prompt->Release();
    // A second Release must do no harm: the first has already cleared the ring.
    prompt->Release();
    EXPECT_EQ(prompt->ring, nullptr);
}

TEST_F(Passageway, WalkerStatesStepsAndWalls) {
    Open(2);
    while (State()->GetPhase() == 0) Frame();
    PassagewayPlayerCharacter* player = State()->GetPlayer();
    player->SetWalkState(0);
    const size_t motions = HostTrace::Count("Figure::SetMotion");
    const size_t steps = HostTrace::Count("SePlayer::PlayByKey");
    // Setting the state the walker is already in must not restart its motion, so two calls add one
    // SetMotion.
    player->SetWalkState(2);
    player->SetWalkState(2);
    EXPECT_EQ(HostTrace::Count("Figure::SetMotion"), motions + 1);
    player->Update(1.0f / 30.0f);
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayByKey"), steps + 1);
    // Without collision y never changes and no group is met.
    player->SetCollisionEnabled(false);
    Vector3 high{0.0f, 5.0f, -100.0f};
    player->SetPosition(&high);
    Vector3 dir{0.0f, 0.0f, -1.0f};
    // MoveBy scales the vector it is given in place: -1 becomes the -1.7 actually moved in this
    // frame. Pass a copy if the direction is needed afterwards. 99 is the result when no ground
    // group is met.
    EXPECT_EQ(player->MoveBy(&dir, 1.0f / 30.0f), 99);
    EXPECT_EQ(player->GetPositionRef()->y, 5.0f);
    EXPECT_FLOAT_EQ(dir.z, -1.7f);
    // With it the ground's group and height: the mark G010 lies at z -140..-150.
    player->SetCollisionEnabled(true);
    Vector3 mark{0.0f, 5.0f, -145.0f};
    player->SetPosition(&mark);
    // The step is tiny, about 0.017 after scaling, so the walker stays well inside the mark that
    // ends at -150. The ground then pulls its height from 5 to 0.
    Vector3 step{0.0f, 0.0f, -0.01f};
    EXPECT_EQ(player->MoveBy(&step, 1.0f / 30.0f), scene->GetResource()->GetCollision()->GroupIdByName("G010"));
    EXPECT_EQ(player->GetPositionRef()->y, 0.0f);
    // A zero vector gives 99 even with collision on and the walker standing on a mark, and the
    // walk state ends at 0.
    Vector3 none{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(player->MoveBy(&none, 1.0f / 30.0f), 99);
    EXPECT_EQ(player->walkState, 0);
}

TEST_F(Passageway, LoopWrapsAfterItsLastFrameAndOneShotsHold) {
    Open(2);
    while (State()->GetPhase() == 0) Frame();
    PassagewayPlayerCharacter* player = State()->GetPlayer();
    MotionRef loop;
    ASSERT_TRUE(MotionLibrary::Find(scene->GetResource()->GetMotionLibrary(), &loop, HashName("LOOP_10")));
    player->SetLoopMotion(loop, 0.0f);
    // 0.315 s at 100/3 frames a second is 10.5 frames. A 10-frame loop covers frames 0 to 10 and
    // so wraps by 11, which keeps 10.5 as it is and turns 11.5 into 0.5.
    player->Update(0.315f);  // 10.5 frames: past the length, before length + 1
    EXPECT_NEAR(player->motion.time, 10.5f, 1e-3f);
    player->Update(0.03f);  // 11.5: wraps by 11
    EXPECT_NEAR(player->motion.time, 0.5f, 1e-3f);
    // A one-shot holds its last frame; a later loop motion is only remembered.
    MotionRef once;
    MotionLibrary::Find(scene->GetResource()->GetMotionLibrary(), &once, HashName("MB_I0106_A"));
    // The one-shot still runs while the walker is frozen. 100 updates are worth about 111 frames,
    // well past its 60, so the time must stop exactly at 60.
    player->Freeze(true);
    player->PlayOneShot(once);
    for (int i = 0; i < 100; ++i) player->Update(1.0f / 30.0f);
    EXPECT_EQ(player->motion.time, 60.0f);
    player->SetMotionByIndex(1);
    player->Update(1.0f / 30.0f);
    EXPECT_EQ(player->motion.time, 60.0f);
    EXPECT_EQ(player->motion.oneShotMotion, once);
}

TEST_F(Passageway, AWalkerFacingAwayTurnsByTheAngleTimesTen) {
    Open(2);
    while (State()->GetPhase() == 0) Frame();
    PassagewayPlayerCharacter* player = State()->GetPlayer();
    // Facing -z (yaw pi), wanting +z: a = pi, the step pi x 10 x dt.
    const Vector3 turned{0.0f, 3.14159265f, 0.0f};
    // The figure's yaw and the walker's forward vector are set together so that both describe the
    // same facing before the turn begins.
    player->figure->SetRotation(&turned);
    player->forward = Vector3{0.0f, 0.0f, -1.0f};
    const Vector3 back{0.0f, 0.0f, 1.0f};
    player->SetDirection(&back);
    EXPECT_TRUE(player->IsTurning());
    const float before = player->figure->GetRotation().y;
    // The time step is kept short on purpose: the turn is angle x 10 x dt, so 0.01 s gives about
    // 0.314 rad, while 0.1 s would already cover the whole half turn.
    player->Turn(0.01f);
    // The absolute value is compared because a half turn is equally long in either direction.
    EXPECT_NEAR(std::fabs(player->figure->GetRotation().y - before), 3.14159265f * 10.0f * 0.01f, 1e-4f);
}

}  // namespace
