// The club's characters: base and one-shot motions with their hand-back and
// blends, the script's character commands and their argument checks, and
// the motion cues a character's track fires.
#include <gtest/gtest.h>

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/Motion.h"
#include "host/SequenceEngine.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FigureControl.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "nightclub_test_env.h"
#include "scene/nightclub/NightclubSound.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"
#include "tests/support/ParamName.h"

// The frame time a script engine polls a wait with.
static constexpr float kPollFrame = 1.0f / 60.0f;

using namespace club_test;

namespace {

// The keys are hashes of motion names. SetUp gives the three motions 90, 60 and 0 frames, so the
// tests have a base that loops, a one-shot shorter than the base, and a still pose.
const uint32_t kBase = HashName("MA_BASE");
const uint32_t kShot = HashName("MA_SHOT");
const uint32_t kStill = HashName("MA_STILL");

// Gives every test a started visit, a motion library, a face library and a manager with its
// characters created. The libraries are hung on the game before the manager is created, and the
// manager's commands go into the fixture's own table, so a test can call them by name without
// running a script.
class ClubCharacterTest : public ClubFixture {
protected:
    void SetUp() override {
        ClubFixture::SetUp();
        Start(Visit(), 1000);
        game.motions = SceneNew<MotionLibrary>();
        game.faces = SceneNew<FaceLibrary>();
        // Lengths are in frames of motion time. The manager's Update moves a character by dt *
        // 1000 / 30 frames, so one second is 33.3 frames and the one-shot of 60 lasts 1.8 seconds.
        MotionControl::SetLength(game.motions, kBase, 90);
        MotionControl::SetLength(game.motions, kShot, 60);
        MotionControl::SetLength(game.motions, kStill, 0);
        // Only the one-shot's key gets a face, so a test that looks for a face has to use that
        // name.
        const uint8_t face[4] = {1, 2, 3, 4};
        game.faces->AddEntry(kShot, face, sizeof face);
        game.characters = SceneNew<NightclubCharacterManager>(&game);
        game.characters->Create();
        game.characters->RegisterCommands(&table);
    }
    void TearDown() override {
        SceneDelete(game.faces);
        SceneDelete(game.motions);
        ClubFixture::TearDown();
    }
    MotionRef Motion(uint32_t key) {
        MotionRef m;
        MotionLibrary::Find(game.motions, &m, key);
        return m;
    }
    // Looks the command up by the hash of its name, as the table is keyed, and hands over the
    // argument count together with the values. The result is empty when the command gives nothing
    // to wait for.
    SequenceWaitRef Command(const char* name, std::vector<SequenceArgument> args) {
        return SequenceEngine::InvokeCommand(&table, HashName(name), int(args.size()), args.data());
    }
    static SequenceArgument Int(int v) { return SequenceArgument{0, kSequenceInt, uint32_t(v)}; }
    static SequenceArgument Name(uint32_t key) { return SequenceArgument{0, kSequenceName, key}; }
    // An argument holds 32 raw bits, so the float's bit pattern is copied, not its value: 1.0f is
    // stored as 0x3F800000. A plain cast to uint32_t would store 1, which reads back as a tiny
    // float.
    static SequenceArgument Float(float v) {
        SequenceArgument a{0, kSequenceFloat, 0};
        std::memcpy(&a.value, &v, 4);
        return a;
    }
    // Slots count from 0, while the commands end in a number counted from 1: char_apper_1 acts on
    // slot 0, one_mot_2 on slot 1 and char_pos_3 on slot 2.
    NightclubCharacter* Hostess() { return game.characters->GetCharacter(0); }

    SequenceCommandTable table;
};

// A base motion the library lacks arrives as an empty handle; on a character
// with nothing current (two empty handles, no faces) nothing restarts.
TEST_F(ClubCharacterTest, AMissingBaseMotionOnAFreshCharacterStartsNothing) {
    const uint32_t missing = HashName("MA_MISSING");
    // The count is taken beforehand because the trace may already hold calls from SetUp; only a
    // call made by SetBaseMotion itself would change it.
    const size_t before = HostTrace::Count("Figure::SetMotion");
    Hostess()->SetBaseMotion(missing, Motion(missing), nullptr);
    EXPECT_EQ(before, HostTrace::Count("Figure::SetMotion"));
    EXPECT_EQ(0u, Hostess()->GetCurrentMotionKey());
}

// How a one-shot is started or ended, and whether the base then blends in.
struct HandBackCase {
    const char* name;
    bool cut;            // PlayOneShotCut
    bool returnToBase;   // ended by RequestReturnToBase (the skip)
    bool blends;
};

class ClubHandBackTest : public ClubCharacterTest, public ::testing::WithParamInterface<HandBackCase> {};

// Each row starts the base, lays a one-shot over it, ends the one-shot in the row's way, and then
// checks the single update that brings the base back.
TEST_P(ClubHandBackTest, AnEndedOneShotIsClampedOneUpdateThenTheBaseRestarts) {
    const HandBackCase& c = GetParam();
    NightclubCharacter* h = Hostess();
    h->SetBaseMotion(kBase, Motion(kBase), nullptr);
    // The first argument is the motion time in frames to stand at, not a step; the second is the
    // seconds that pass, which run the blend down.
    h->Update(10.0f, kDt);
    if (c.cut)
        h->PlayOneShotCut(kShot, Motion(kShot), nullptr);
    else
        h->PlayOneShot(kShot, Motion(kShot), nullptr);
    // A whole second: the one-shot's own blend is over.
    if (c.returnToBase) {
        // Frame 20 of 60 is well inside the one-shot, so it is the request and not the motion's
        // end that brings the base back on the next update.
        h->Update(20.0f, 1.0f);
        h->RequestReturnToBase();
    } else {
        // The end is noticed here but acted on one update later: time 61 is held at 60 and the key
        // is still the one-shot's, although it no longer counts as running.
        h->Update(61.0f, 1.0f);  // past the end: clamped, held one update
        EXPECT_FLOAT_EQ(h->GetMotionTime(), 60.0f);
        EXPECT_EQ(h->GetCurrentMotionKey(), kShot);
        EXPECT_FALSE(h->IsOneShotRunning());
    }
    // The 99 is deliberately far from 0: the update that hands back to the base drops the time it
    // is given and starts the base at frame 0.
    h->Update(99.0f, kDt);
    EXPECT_EQ(h->GetCurrentMotionKey(), kBase);
    EXPECT_FLOAT_EQ(h->GetMotionTime(), 0.0f) << "the base starts from its beginning";
    // The update that restarts the base also takes its own kDt off the new blend, so with kDt at
    // 1/30 the weight is (0.5 - 0.0333) * 2 = 0.933 and not 1.
    EXPECT_EQ(h->blending(), c.blends);
    // The blend weight falls from 1 over half a second.
    EXPECT_NEAR(FigureControl::BlendWeight(h->figure()), c.blends ? (0.5f - kDt) * 2 : 0.0f, 1e-5f);
}

// The base blends in only when the one-shot was started with a blend and ran to its end; a cut
// start or a requested return is enough to make the change hard.
const HandBackCase kHandBacks[] = {
    {"one-shot blends back", false, false, true},
    {"cut one-shot does not", true, false, false},
    {"return to base does not", false, true, false},
};
INSTANTIATE_TEST_SUITE_P(Character, ClubHandBackTest, ::testing::ValuesIn(kHandBacks),
                         test_names::By<HandBackCase>([](const HandBackCase& c) { return c.name; }));

TEST_F(ClubCharacterTest, EachSlotsFigureComesFromItsOwnBuilder) {
    // SetUp has already created the characters once, so the trace is emptied and they are made
    // again; otherwise the builder calls could be counted twice.
    HostTrace::Reset();
    game.characters->Destroy();
    game.characters->Create();
    std::vector<std::string> made;
    // rfind with position 0 matches only at the start of the name, so it is a prefix test that
    // takes in the plain, hero and rival builders alike.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op.rfind("ObjectManager::Create", 0) == 0) made.emplace_back(r.op);
    EXPECT_EQ(made, (std::vector<std::string>{"ObjectManager::CreateModel", "ObjectManager::CreateHeroModel",
                                              "ObjectManager::CreateModel", "ObjectManager::CreateRivalModel"}));
    for (int slot = 0; slot < 4; ++slot) EXPECT_NE(game.characters->GetCharacter(slot)->figure(), nullptr) << slot;
}

TEST_F(ClubCharacterTest, TheBaseLoopsByWholeLengthsAndAStillBaseHolds) {
    NightclubCharacter* h = Hostess();
    h->SetBaseMotion(kBase, Motion(kBase), nullptr);
    // 2.5 lengths are 225 frames; taking off two whole lengths leaves 45. Lengths come off only
    // while the time is past the end, so 180 comes down to 90 and not to 0.
    h->Update(2.5f * 90, kDt);
    EXPECT_FLOAT_EQ(h->GetMotionTime(), 0.5f * 90);
    h->Update(90.0f, kDt);
    EXPECT_FLOAT_EQ(h->GetMotionTime(), 90.0f) << "exactly one length is the end frame";
    h->Update(180.0f, kDt);
    EXPECT_FLOAT_EQ(h->GetMotionTime(), 90.0f);
    // A base of no length would loop forever: it is a still pose.
    h->SetBaseMotion(kStill, Motion(kStill), nullptr);
    h->Update(500.0f, kDt);
    EXPECT_FLOAT_EQ(h->GetMotionTime(), 0.0f);
    EXPECT_TRUE(h->IsActive());
}

TEST_F(ClubCharacterTest, TheSameBaseAgainNeitherRestartsNorBlends) {
    NightclubCharacter* h = Hostess();
    h->SetBaseMotion(kBase, Motion(kBase), nullptr);
    h->Update(40.0f, 1.0f);  // the first blend is over
    ASSERT_FALSE(h->blending());
    // Setting the key that is already current must leave the motion alone. A restart would put the
    // time back to 0 and a new blend would set blending, so both are checked.
    h->SetBaseMotion(kBase, Motion(kBase), nullptr);
    EXPECT_FALSE(h->blending());
    EXPECT_FLOAT_EQ(h->GetMotionTime(), 40.0f);
}

TEST_F(ClubCharacterTest, CharApperShowsOnZeroAndAHiddenCharacterStandsStill) {
    NightclubCharacter* h = Hostess();
    h->SetBaseMotion(kBase, Motion(kBase), nullptr);
    game.characters->Update(kDt);
    // Time and draw count are kept from before the hiding, so the checks below show that a hidden
    // character neither moves on nor is drawn.
    const float t = h->GetMotionTime();
    const int drawn = FigureControl::Draws(h->figure());
    Command("char_apper_1", {Int(1)});
    EXPECT_FALSE(h->IsVisible());
    game.characters->Update(kDt);
    game.characters->Draw();
    EXPECT_FLOAT_EQ(h->GetMotionTime(), t);
    EXPECT_EQ(FigureControl::Draws(h->figure()), drawn);
    Command("char_apper_1", {Int(0)});
    game.characters->Update(kDt);
    game.characters->Draw();
    EXPECT_TRUE(h->IsVisible());
    // The motion goes on from where it stopped, without making up the hidden frame: one kDt of
    // 1/30 second adds 1.11 frames.
    EXPECT_FLOAT_EQ(h->GetMotionTime(), t + kDt * 1000 / 30);
    EXPECT_EQ(FigureControl::Draws(h->figure()), drawn + 1);
}

TEST_F(ClubCharacterTest, OneMotWaitsForTheEndAndALengthZeroMotionFreesAtOnce) {
    NightclubCharacter* player = game.characters->GetCharacter(1);
    player->SetBaseMotion(kBase, Motion(kBase), nullptr);
    SequenceWaitRef wait = Command("one_mot_2", {Name(kStill), Int(0)});
    ASSERT_TRUE(wait);
    EXPECT_STREQ(wait->GetName(), "QSEQSequenceWait_OneShotMotion");
    // A wait's Update returns true while the script has to go on waiting. With a motion of length
    // 0 there is still a wait object, but it is over at the first poll.
    EXPECT_FALSE(wait->Update(kPollFrame));
    wait = Command("one_mot_2", {Name(kShot), Int(0)});
    EXPECT_TRUE(wait->Update(kPollFrame));
    // Polling does not move the motion; only the manager's Update does. Two updates of one second
    // reach 66.7 frames, past the 60 of the one-shot, and the next poll lets the script go on.
    game.characters->Update(1.0f);  // 33.3 of 60
    EXPECT_TRUE(wait->Update(kPollFrame));
    game.characters->Update(1.0f);  // past the end
    EXPECT_FALSE(wait->Update(kPollFrame));
}

TEST_F(ClubCharacterTest, BaseMotTakesTheMotionAndTheFaceOfOneName) {
    Command("base_mot_1", {Name(kShot)});
    NightclubCharacter* h = Hostess();
    EXPECT_EQ(h->GetCurrentMotionKey(), kShot);
    EXPECT_EQ(h->figure()->GetFaceKey(), kShot) << "the hostess shows the motion's face";
    // The last argument is an angle in degrees that the figure holds in radians about y, so 90 is
    // expected as 1.5708.
    Command("char_pos_3", {Int(0), Float(1.0f), Float(2.0f), Float(3.0f), Float(90.0f)});
    const Vector3 at = FigureControl::Position(game.characters->GetCharacter(2)->figure());
    EXPECT_FLOAT_EQ(at.z, 3.0f);
    EXPECT_NEAR(FigureControl::Rotation(game.characters->GetCharacter(2)->figure()).y, 3.14159265f / 2, 1e-6f);
}

// A short command is reported and ignored (nothing past the count is read);
// a long one is reported and does its work with what it reads.
TEST_F(ClubCharacterTest, AWrongArgumentCountIsReportedAndAShortOneIgnored) {
    // A known base is set first, so that an ignored one-shot shows as an unchanged motion key. The
    // console is cleared after it, leaving only the reports of the commands below.
    Command("base_mot_1", {Name(kBase)});
    Console::Clear();
    SequenceWaitRef wait = Command("one_mot_1", {Name(kShot)});
    EXPECT_FALSE(wait);
    EXPECT_EQ(Hostess()->GetCurrentMotionKey(), kBase);
    // The number in brackets tells one command's report from another's, so the search shows which
    // check spoke. The numbers are part of the expected text and have to change along with the
    // reports.
    EXPECT_NE(Console::Text().find("nightclub_charactermanager(461)"), std::string::npos);
    // Four arguments where five are needed: x stays 0, so not even the values that did arrive are
    // applied.
    Command("char_pos_1", {Int(0), Float(5.0f), Float(6.0f), Float(7.0f)});
    EXPECT_FLOAT_EQ(FigureControl::Position(Hostess()->figure()).x, 0.0f);
    EXPECT_NE(Console::Text().find("nightclub_charactermanager(499)"), std::string::npos);
    Command("char_apper_1", {Int(1), Int(7)});
    EXPECT_FALSE(Hostess()->IsVisible());
    EXPECT_NE(Console::Text().find("nightclub_charactermanager(485)"), std::string::npos);
    // Here the count is right and the type is wrong: an integer stands where a name is expected,
    // and that is reported as well.
    Command("base_mot_1", {Int(3)});
    EXPECT_NE(Console::Text().find("nightclub_charactermanager(445)"), std::string::npos);
    Command("target_num_3", {Int(2)});
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(ClubCharacterTest, AOneShotsMotionCueFiresThroughItsCharactersTrack) {
    // MOTION_APPEND: the one-shot plays cue 77 at time 40.
    std::vector<uint8_t> append(4 + 12 + 12);
    // The data is a 4-byte head, a 12-byte record that begins with the motion's key, and a 12-byte
    // cue of time, command name and cue number, all little-endian.
    WriteU32LE(append.data(), 1);
    WriteU32LE(append.data() + 4, kShot);
    WriteU32LE(append.data() + 8, 1);
    WriteU32LE(append.data() + 12, 0);
    WriteF32LE(append.data() + 16, 40.0f);
    WriteU32LE(append.data() + 20, HashName("PLAY_SE"));
    WriteU32LE(append.data() + 24, 77);
    ResourceControl::Add(HashName("MOTION_APPEND"), append.data(), uint32_t(append.size()));
    // SetUp created the characters before this resource existed, so they are created again with it
    // in place.
    game.characters->Destroy();
    game.characters->Create();
    game.sound = SceneNew<NightclubSound>(&game);
    game.sound->Initialize();
    NightclubCharacter* helper = game.characters->GetCharacter(2);
    helper->SetBaseMotion(kBase, Motion(kBase), nullptr);
    helper->PlayOneShot(kShot, Motion(kShot), nullptr);
    game.characters->Update(1.0f);  // 33.3
    EXPECT_TRUE(SoundControl::MenuCues().empty());
    // The cue at 40 lies between the two updates: the first stops at 33.3 and the second adds 10
    // to reach 43.3. The list must then hold 77 exactly once.
    game.characters->Update(0.3f);  // 43.3
    EXPECT_EQ(SoundControl::MenuCues(), (std::vector<uint32_t>{77}));
    SceneDelete(game.sound, &NightclubSound::Terminate);
}

// The hostess's second skeleton ("CD_SKELETON", a model file whose one
// model's parts are the nodes): its nodes stand where the figure's nodes of
// the same names are, placed with her; a node the figure lacks stands at her
// place, and a node the skeleton lacks is not found. Data that is no model
// file leaves her without a skeleton.
struct SkeletonCase {
    const char* name;
    std::vector<uint8_t> data;
    bool loads;
};
// Builds a file of 24 bytes plus 4 for each node: magic, model count, the model's name hash, a
// float, the node count, a zero, and then the node hashes. The model count is written as given,
// even when it does not match the data.
std::vector<uint8_t> SkeletonFile(uint32_t magic, uint32_t models, std::vector<uint32_t> nodes) {
    std::vector<uint8_t> f(24 + 4 * nodes.size());
    WriteU32LE(f.data(), magic);
    WriteU32LE(f.data() + 4, models);
    WriteU32LE(f.data() + 8, HashName("cd_skeleton"));
    WriteF32LE(f.data() + 12, 1.0f);
    WriteU32LE(f.data() + 16, uint32_t(nodes.size()));
    WriteU32LE(f.data() + 20, 0);
    for (size_t i = 0; i < nodes.size(); ++i) WriteU32LE(f.data() + 24 + 4 * i, nodes[i]);
    return f;
}
// Written lowest byte first, the value puts the letters Q, M, D, L into the file in that order.
constexpr uint32_t kModelMagic = 0x4C444D51u;  // "QMDL"
// Has to stand above kSkeletons, whose rows copy it: objects at namespace scope in one source file
// are initialized in the order they are defined.
const std::vector<uint32_t> kNodes = {HashName("n_head"), HashName("n_ribbon")};
std::vector<uint8_t> Cut(std::vector<uint8_t> f, size_t n) { return f.resize(n), f; }
// With two nodes the full file is 32 bytes. The cut at 26 leaves the node count at two but only
// half of the first node's hash, and the last row counts two models while holding the data of one.
const SkeletonCase kSkeletons[] = {
    {"AModelFile", SkeletonFile(kModelMagic, 1, kNodes), true},
    {"NotAModelFile", SkeletonFile(0x4C454B53u /* "SKEL" */, 1, kNodes), false},
    {"NoModel", SkeletonFile(kModelMagic, 0, {}), false},
    {"CutShort", Cut(SkeletonFile(kModelMagic, 1, kNodes), 26), false},
    {"TwoModelsCounted", SkeletonFile(kModelMagic, 2, kNodes), false},
};
class ClubSkeletonTest : public ClubCharacterTest, public ::testing::WithParamInterface<SkeletonCase> {};

TEST_P(ClubSkeletonTest, TheSkeletonsNodesArePlacedWithTheHostess) {
    const std::vector<uint8_t>& file = GetParam().data;
    ResourceControl::Add(HashName("CD_SKELETON"), file.data(), uint32_t(file.size()));
    game.characters->Destroy();
    game.characters->Create();
    const Vector3 at{10.0f, 0.5f, -4.0f};
    Hostess()->SetPosition(at);
    // A quarter turn about y swings her forward axis from z onto x. The head's offset (0, 16.5,
    // 0.3) becomes (0.3, 16.5, 0), which puts it at (10.3, 17.0, -4.0).
    Hostess()->SetRotation(Vector3{0.0f, 3.14159265f / 2.0f, 0.0f});
    Vector3 head{}, ribbon{}, knee{};
    ASSERT_EQ(game.characters->GetSkeletonNodePosition(0, &head, HashName("n_head")), GetParam().loads);
    // For the rows that must not load, the refused lookup is the whole test; everything below
    // needs a skeleton.
    if (!GetParam().loads) return;
    // The figure's head, 16.5 up and 0.3 ahead of her, turned a quarter about y.
    EXPECT_NEAR(head.x, at.x + 0.3f, 1e-4f);
    EXPECT_NEAR(head.y, at.y + 16.5f, 1e-4f);
    EXPECT_NEAR(head.z, at.z, 1e-4f);
    ASSERT_TRUE(game.characters->GetSkeletonNodePosition(0, &ribbon, HashName("n_ribbon")));
    EXPECT_NEAR(ribbon.x, at.x, 1e-4f);
    EXPECT_NEAR(ribbon.y, at.y, 1e-4f);
    EXPECT_NEAR(ribbon.z, at.z, 1e-4f);
    EXPECT_FALSE(game.characters->GetSkeletonNodePosition(0, &knee, HashName("n_knee_l")));
    // After the change of clothes the new figure carries the skeleton on;
    // the old one is released and flushed before the new one is made.
    HostTrace::Reset();
    game.characters->ReloadMain();
    std::vector<std::string> order;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "ObjectManager::Release" || r.op == "ObjectManager::FlushReleased" ||
            r.op == "ObjectManager::CreateModel")
            order.emplace_back(r.op);
    EXPECT_EQ(order, (std::vector<std::string>{"ObjectManager::Release", "ObjectManager::FlushReleased",
                                               "ObjectManager::CreateModel"}));
    // At the origin and without a turn, the head's own offset is read back directly. The hostess
    // is placed again because she now has a new figure.
    Hostess()->SetPosition(Vector3{0.0f, 0.0f, 0.0f});
    Hostess()->SetRotation(Vector3{0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(game.characters->GetSkeletonNodePosition(0, &head, HashName("n_head")));
    EXPECT_NEAR(head.y, 16.5f, 1e-4f);
    EXPECT_NEAR(head.z, 0.3f, 1e-4f);
}
// These names are letters only and can serve as test names as they are; the hand-back rows have
// spaces in theirs and go through test_names::By.
INSTANTIATE_TEST_SUITE_P(Character, ClubSkeletonTest, ::testing::ValuesIn(kSkeletons),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
