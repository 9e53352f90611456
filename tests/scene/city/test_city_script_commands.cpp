// The town's camera and music commands as a script calls them: the camera's
// target by mode, its release at the next update; the music bank by name,
// "play" in both spellings, a name too long for the path refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/CityState.h"
#include "host/Effects.h"
#include "host/CompanionData.h"
#include "host/FrameClock.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/SceneManager.h"
#include "host/Adhoc.h"
#include "host/GameFlags.h"
#include "hostcore/control/MapMarkersControl.h"
#include "hostcore/control/NetMissionControl.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "host/PlayRecords.h"
#include "host/ScreenFader.h"
#include "host/ResourceManager.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/EffectsControl.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/CityAmbiencePlayer.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_call_net_battle.h"
#include "scene/city/sequence/city_sequence_camera.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/sequence/city_sequence_charmove.h"
#include "scene/city/sequence/city_sequence_companion.h"
#include "scene/city/sequence/city_sequence_effect.h"
#include "scene/city/sequence/city_sequence_motion.h"
#include "scene/city/sequence/city_sequence_player.h"
#include "scene/city/world/CCameraManager.h"
#include "tests/scene/city/city_test_env.h"

// The frame time a script engine polls a wait with.
static constexpr float kPollFrame = 1.0f / 60.0f;

namespace script_commands_test {
// Task and manager updates step by this thirtieth of a second, while a wait is polled with
// kPollFrame, a sixtieth. Tick counts in the tests rest on this value: a one-second move is about
// 30 ticks.
constexpr float kDt = 1.0f / 30.0f;

// Enters the town once per test and then calls commands straight through the main engine's command
// table, so no script has to run. What a command leaves in the tasks, or the wait it returns, is
// what the tests look at.
class CityScriptCommands : public city_test::CityFixture {
protected:
    // Runs before the town is entered. Files that the town reads while loading have to be added
    // here; once SetUp has finished, a new file is seen only after leaving and entering again.
    virtual void Prepare() {}
    void SetUp() override {
        CityFixture::SetUp();
        Prepare();
        city = Enter();
        ASSERT_FALSE(city->LoadFailed()) << Console::Text();
        Frame(city);
    }
    // Looked up through city on each call rather than kept, so it still gives the right table
    // after a test has replaced city by entering again.
    SequenceCommandTable* Table() { return city->sequenceManager->MainEngine()->GetCommandTable(); }
    // Takes four values at most, the size of args. A negative value goes through as its 32-bit
    // pattern. The returned reference is empty when the command gives the script nothing to wait
    // for.
    SequenceWaitRef Invoke(uint32_t key, std::initializer_list<int32_t> values) {
        SequenceArgument args[4];
        int n = 0;
        for (int32_t v : values) args[n++] = SequenceArgument{0, kSequenceInt, uint32_t(v), nullptr};
        return SequenceEngine::InvokeCommand(Table(), key, n, args);
    }
    // The record only points at the string's characters, so name has to live until the call
    // returns. A temporary made from a literal does, up to the end of the full expression.
    void Music(const std::string& name) {
        SequenceArgument arg{0, kSequenceString, 0, name.c_str()};
        SequenceEngine::InvokeCommand(Table(), 0x67FD6F04u, 1, &arg);
    }
    city::CityState* city = nullptr;
};

// A record of the wrong type is printed and read as it stands (a text only
// from a text record); a record the script did not give reads as 0 or "".
TEST(CityScriptArguments, AMistypedRecordIsPrintedAndReadAsItStands) {
    using namespace city::SequenceArgs;
    // This is a plain TEST with no fixture behind it, so the host's state is reset by hand before
    // the console is read.
    StandIn::Reset();
    // One record of each type: float 1.0 as its bits 0x3F800000, the integer 7, and a text. The
    // reads below ask for them by index and mix the types on purpose.
    const SequenceArgument args[] = {{0, kSequenceFloat, 0x3F800000u, nullptr},
                                     {0, kSequenceInt, 7u, nullptr},
                                     {0, kSequenceString, 0u, "bank"}};
    // The last argument is the number the printed line carries, so "unit(1)" belongs to this read.
    // The float's bits come back unconverted as 0x3F800000, not as the integer 1.
    EXPECT_EQ(Int(3, args, 0, "unit", 1), 0x3F800000);
    EXPECT_EQ(Key(3, args, 1, "unit", 2), 7u);
    // The integer 7 taken as float bits is the seventh-smallest positive float, 7 times 2 to the
    // power of -149, or about 9.81e-45. A converting read would give 7.0.
    EXPECT_FLOAT_EQ(Float(3, args, 1, "unit", 3), 9.8090893e-45f);
    // An integer record holds no text pointer, so the reader gives an empty string and not null;
    // callers can compare the result without a check.
    EXPECT_STREQ(Text(3, args, 1, "unit", 4), "");
    EXPECT_STREQ(Text(3, args, 2, "unit", 5), "bank");
    // The array does hold a record at index 1, with the value 7, but the count passed is 1.
    // Getting 0 shows that the count decides what was given, not what lies in memory.
    EXPECT_EQ(Int(1, args, 1, "unit", 6), 0) << "past the records given";
    const std::string printed = Console::Text();
    for (const char* line : {"unit(1)\n", "unit(2)\n", "unit(3)\n", "unit(4)\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line;
    // Read 5 asked for a text and found one, so it must leave no line. Without this check a reader
    // that printed at each read would pass too.
    EXPECT_EQ(printed.find("unit(5)"), std::string::npos);
}

// Runs the same steps for all the camera keys, which have to behave alike. A round ends with no
// target and an idle camera manager, so the next key starts from a released camera.
TEST_F(CityScriptCommands, TheCameraFollowsByModeAndIsLetGoAfterNinetyNine) {
    city::SequenceCamera* camera = city->sequenceManager->camera;
    city::CCameraManager* cameras = city->cameraManager;
    city::CharacterBase* player = city->player;
    for (uint32_t key : city::SequenceCamera::kKeys) {
        SCOPED_TRACE(key);
        // Mode 0 takes the player as target without looking at the second value.
        Invoke(key, {0, 0, 0, 0});
        EXPECT_EQ(camera->target, player);
        Invoke(key, {2, 4242, 0, 0});  // nobody registered under 4242
        EXPECT_EQ(camera->target, player) << "an unknown key keeps the target";
        Invoke(key, {1, 1, 0, 0});
        EXPECT_EQ(camera->target, player) << "mode 1 does nothing";
        // Only the task's update hands the target on to the camera manager. This one is needed so
        // that there is a running follow for mode 99 to release.
        camera->Update(kDt);
        EXPECT_NE(cameras->followState, city::CCameraManager::kIdle);
        // Mode 99 clears just the task's target at once. The camera manager still holds the player
        // until the task's next update notices the change, which is why followed is checked before
        // that update.
        Invoke(key, {99, 0, 0, 0});
        EXPECT_EQ(camera->target, nullptr);
        EXPECT_EQ(cameras->followed, player);
        camera->Update(kDt);
        EXPECT_EQ(cameras->followState, city::CCameraManager::kReturning) << "released at the next update";
        // Returning takes one update of the camera manager itself; the task's update alone leaves
        // it at kReturning.
        cameras->Update(kDt);
        EXPECT_EQ(cameras->followState, city::CCameraManager::kIdle);
    }
}

TEST_F(CityScriptCommands, ModeTwoFollowsARegisteredCharacter) {
    // SetUp has already entered the town, so the new script would not be in its table. The town is
    // left, destroyed and entered again to have it loaded. The wait keeps the script running while
    // the registry is read.
    files.AddCityScript("register", "0xF3A1FE99 1\nwait 10\nend\n");
    city->Leave();
    city::CityState::Destroy();
    city = Enter();
    ASSERT_EQ(city->sequenceManager->StartScriptById(int(HashName("register")), 0), 1);
    city->sequenceManager->Update(kDt);
    city->sequenceManager->Update(kDt);
    ASSERT_NE(city->sequenceManager->registry->Find(1), nullptr);
    // Mode 2 with an unknown key keeps the old target. Clearing it first makes sure that finding
    // the player afterwards comes from the lookup of key 1 and not from a target set before.
    city->sequenceManager->camera->target = nullptr;
    Invoke(0x8042C6C8u, {2, 1, 0, 0});
    EXPECT_EQ(city->sequenceManager->camera->target, city->player);
}

// The comparison with the word "play" accepts all lower or all upper case only. Mixed case is
// taken as a bank name and goes through the same path building as other names.
TEST_F(CityScriptCommands, MusicNamesABankAndPlayInBothSpellingsPlaysIt) {
    CityAmbiencePlayer* ambience = city->ambience;
    Music("Play");
    EXPECT_GE(ambience->FindSlot(HashName("sound/Play.sgd")), 0) << "\"Play\" is a bank name";
    // Selecting a bank does not play it. This slot is remembered because the play word starts
    // whichever bank was selected last.
    const int selected = ambience->selectedSlot;
    for (const char* play : {"play", "PLAY"}) {
        // Set back to -1 so that the second spelling has to start the bank itself and cannot pass
        // on the slot the first one left.
        ambience->playingSlot = -1;
        Music(play);
        EXPECT_EQ(ambience->playingSlot, selected) << play;
    }
    // The word must not also load a file of that name. The lookup is by a hash that tells case
    // apart, so the "sound/Play.sgd" loaded above does not match here.
    EXPECT_LT(ambience->FindSlot(HashName("sound/play.sgd")), 0);
    // 117 characters, the longest name that fits: 6 for the folder, 117, 4 for the extension and 1
    // for the terminator make exactly 128 bytes.
    const std::string fits(128 - 11, 'a');  // "sound/" + name + ".sgd" + NUL
    Music(fits);
    EXPECT_GE(ambience->FindSlot(HashName(("sound/" + fits + ".sgd").c_str())), 0);
    Console::Clear();
    const int before = ambience->selectedSlot;
    // With 118 characters the path would need 129 bytes. The name is refused whole and not cut
    // short, so the bank selected before stays selected and a line is printed.
    Music(fits + "a");
    EXPECT_EQ(ambience->selectedSlot, before) << "a name past the path is refused";
    EXPECT_NE(Console::Text().find("city_sequence_bgm("), std::string::npos);
}
}  // namespace script_commands_test

namespace script_commands_test {
// Adds a motion pack to the town's files and a way to pass motion names, for the commands that
// change a selected character's motion.
class CityMotionCommands : public CityScriptCommands {
protected:
    // The type-B standing motion (index 4) among the town's motions.
    void Prepare() override {
        // The pack has to be in place before the town loads. It holds the motions the test below
        // asks for by key; kShort is given the smallest length, 30, so that it can be played to
        // its end.
        files.files["city_motion.pack"] = PackWriter::Build({{0x3B736CA2u, city_test::MotionEntry(60)},
                                                             {0x3B736CA0u, city_test::MotionEntry(60)},
                                                             {0xD12C9A66u, city_test::MotionEntry(30)},
                                                             {0xF411CFB4u, city_test::MotionEntry(60)},
                                                             {0xCD2032C9u, city_test::MotionEntry(40)},
                                                             {0xA198C219u, city_test::MotionEntry(40)}});
    }
    // Motion keys travel as name records, and an integer record follows when extra is not
    // negative. There is room for two records in all, so a call with extra can carry one name
    // only.
    void Name(uint32_t key, std::initializer_list<uint32_t> names, int extra = -1) {
        SequenceArgument args[2];
        int n = 0;
        for (uint32_t v : names) args[n++] = SequenceArgument{0, kSequenceName, v, nullptr};
        if (extra >= 0) args[n++] = SequenceArgument{0, kSequenceInt, uint32_t(extra), nullptr};
        SequenceEngine::InvokeCommand(Table(), key, n, args);
    }
};

TEST_F(CityMotionCommands, AOneShotIsFollowedOnceByTheBaseMotionAndBaseZeroStands) {
    constexpr uint32_t kSelect = 0x5111DC8Du, kBase = 0x21595739u, kOnce = 0x52808754u;
    constexpr uint32_t kWalkish = 0x3B736CA0u, kShort = 0xD12C9A66u, kStand = 0xF411CFB4u;
    city::CharacterBase* player = city->player;
    CCitySequenceCharManager* registry = city->sequenceManager->registry;
    // The select command finds a character by its registry key, so the player has to be registered
    // under 1 before kSelect is used.
    ASSERT_TRUE(registry->Regist(1, player));
    city::CCitySequenceMotion* task = city->sequenceManager->motion;
    Invoke(kSelect, {1});
    // A base motion is played at once and also remembered; the one-shot below relies on the
    // remembered key to know what to go back to.
    Name(kBase, {kWalkish});
    EXPECT_EQ(player->motionKey, kWalkish);
    Name(kOnce, {kShort}, 5);
    EXPECT_EQ(player->motionKey, kShort);
    task->Update(kDt);
    EXPECT_EQ(player->motionKey, kShort) << "not before it ends";
    // Plays the motion to its end without running the task. The task learns of the end only from
    // the motion's ended mark at its next update, so the return to the base motion is seen on its
    // own.
    player->motion.Update(2.0f);
    ASSERT_TRUE(player->motion.ended);
    task->Update(kDt);
    EXPECT_EQ(player->motionKey, kWalkish);
    // Starts a one-shot past the command and marks it ended by hand. The task used up its request
    // when it restored the base motion, so this second end must bring nothing back.
    player->ChangeMotion(kShort, true);
    player->motion.ended = 1;
    task->Update(kDt);
    EXPECT_EQ(player->motionKey, kShort) << "the base motion comes back once";
    // The selection lasts one frame: a base motion now looks up key 0.
    Name(kBase, {0});
    // No character is registered under key 0, so the command finds nobody and the motion stays as
    // it was.
    EXPECT_EQ(player->motionKey, kShort);
    // Selecting again is needed before the next command can reach the player; the motion is then
    // changed in the same frame.
    Invoke(kSelect, {1});
    Name(kBase, {0});
    // Key 0 is not looked up as a motion: it stands for the character's own standing motion, here
    // kStand.
    EXPECT_EQ(player->motionKey, kStand) << "base motion 0 stands";
    EXPECT_EQ(player->baseMotionApplied, 0);
}
}  // namespace script_commands_test

namespace script_commands_test {
TEST_F(CityScriptCommands, AMoveToThePlaceItIsInRunsTheWholeChangeAndRestoreRebuildsThePeople) {
    // The place the town is already in, so the test shows that the move command does not take a
    // shortcut when source and target are equal.
    const int place = ::CityState::GetPlace(CityStatePtr);
    // Entering the town has already gone through the place loader. The trace is emptied so that
    // the counts below start from nothing; the second count is 2 because it is not emptied again.
    HostTrace::Reset();
    Invoke(0x6B11FC59u, {place});
    EXPECT_EQ(HostTrace::EventCount("PlaceLoader::Enter"), 1u);
    Invoke(0x27034A93u, {place});
    EXPECT_EQ(HostTrace::EventCount("PlaceLoader::Enter"), 2u) << "both keys move";
    // Set by hand as a mark. Rebuilding the people of this place puts it back to 0, which shows
    // that the rebuild ran and not merely that the command returned.
    city->placeLoader->specialPeople = 1;
    Invoke(0xF3AAC47Cu, {0});
    EXPECT_EQ(city->placeLoader->specialPeople, 0) << "the place's people were rebuilt";
    EXPECT_EQ(HostTrace::Count("NetMission::ReloadPeople"), 0u);
}
}  // namespace script_commands_test

namespace script_commands_test {
TEST_F(CityScriptCommands, TheCostumeAppliedWithItsLoadWaitsForTheFilesAndRebuildsTheFigure) {
    ::CityState::SetCostume(CityStatePtr, 7);
    char model[64], texture[64];
    // The number is written with two digits, so costume 7 becomes 07 in both names.
    city::CCitySequencePlayer::CostumeNames(7, model, texture);
    EXPECT_STREQ(model, "PLAYER_MDL07.bin");
    EXPECT_STREQ(texture, "PLAYER_TEX07.bin");
    // One command serves the whole change; its single name record says which step is meant.
    auto step = [&](uint32_t key) {
        SequenceArgument arg{0, kSequenceName, key, nullptr};
        return SequenceEngine::InvokeCommand(Table(), city::CCitySequencePlayer::kCostume, 1, &arg);
    };
    // The load step only queues the two files and gives no wait. The script is free to go on and
    // to apply the costume later.
    EXPECT_FALSE(step(city::CCitySequencePlayer::kLoadStep));
    SequenceWaitRef wait = step(city::CCitySequencePlayer::kApplyStep);
    ASSERT_TRUE(wait);
    // An update that returns true means the script keeps waiting. Polling must not build anything
    // while the model or the texture is still loading, so the player keeps the old figure.
    EXPECT_TRUE(wait->Update(kPollFrame)) << "the files are not in yet";
    EXPECT_EQ(GetResourceManager()->PendingCount(), 2);
    // Finishes both loads, then empties the trace so that it holds only what the building poll
    // does.
    GetResourceManager()->WaitLoad();
    HostTrace::Reset();
    ASSERT_NE(city->player->model, nullptr) << "the player has a figure to give up";
    // The poll that finds the files in makes the whole change and ends the wait at once; there is
    // no extra frame between the two.
    EXPECT_FALSE(wait->Update(kPollFrame));
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreatePlayerModel"), 1u);
    EXPECT_NE(city->player->model, nullptr);
    // The old figure and the table's models are let go, the releases flushed
    // and the heaps compacted before the new costume is built.
    std::vector<std::string> order;
    // Keeps just the five operations whose order matters, so other host calls in between do not
    // disturb the comparison. The whole list is compared, so a release made twice fails as well as
    // one made too late.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "ObjectManager::Release" || r.op == "ObjectManager::ReleaseModelData" ||
            r.op == "ObjectManager::FlushReleased" || r.op == "CompactHeaps" ||
            r.op == "ObjectManager::CreatePlayerModel")
            order.emplace_back(r.op);
    EXPECT_EQ(order, (std::vector<std::string>{"ObjectManager::Release", "ObjectManager::ReleaseModelData",
                                               "ObjectManager::FlushReleased", "CompactHeaps",
                                               "ObjectManager::CreatePlayerModel"}));
    // An apply with no load first starts the load itself.
    SequenceWaitRef alone = step(city::CCitySequencePlayer::kApplyStep);
    ASSERT_TRUE(alone);
    // The costume is still 7, yet both files are queued again: the earlier load was used up by the
    // figure built from it.
    EXPECT_EQ(GetResourceManager()->PendingCount(), 2);
    EXPECT_TRUE(alone->Update(kPollFrame));
    EXPECT_FALSE(step(0x12345678u)) << "another step does nothing";
    // A costume without files keeps the figure it has.
    GetResourceManager()->WaitLoad();
    ::CityState::SetCostume(CityStatePtr, 9);
    // A wait is given even though costume 9 has no files. The failure shows only at the first poll
    // after loading has finished, so the console is cleared just before that poll.
    SequenceWaitRef missing = step(city::CCitySequencePlayer::kApplyStep);
    GetResourceManager()->WaitLoad();
    Console::Clear();
    EXPECT_FALSE(missing->Update(kPollFrame));
    EXPECT_NE(Console::Text().find("costume 09"), std::string::npos);
    // The missing files are noticed before the old figure is given up; otherwise the player would
    // be left without one.
    EXPECT_NE(city->player->model, nullptr);
    Invoke(city::CCitySequencePlayer::kCameraArea, {0});
    EXPECT_EQ(city->player->cameraArea, 0);
}
}  // namespace script_commands_test

namespace script_commands_test {
TEST_F(CityScriptCommands, AnEffectStartsRelativeToItsCharacterOrAtTheAbsolutePositionAndMayBeWaitedFor) {
    const uint32_t kSpark = HashName("fx_spark");
    EffectsControl::SetKeys({kSpark});
    EffectsControl::SetLife(0.0f);
    // The six records are the effect's name, the character's key, x, y, z and whether to wait.
    // Only x varies here; y and z stay 0.
    auto effect = [&](uint32_t key, int who, float x, int waits) {
        SequenceArgument args[6] = {{0, kSequenceName, key, nullptr}, {0, kSequenceInt, uint32_t(who), nullptr},
                                    {0, kSequenceFloat, 0, nullptr},  {0, kSequenceFloat, 0, nullptr},
                                    {0, kSequenceFloat, 0, nullptr},  {0, kSequenceInt, uint32_t(waits), nullptr}};
        // The record keeps a float as its raw bits. Assigning x to value would convert 1.0 to the
        // integer 1, which reads back as a float next to nothing.
        std::memcpy(&args[2].value, &x, 4);
        return SequenceEngine::InvokeCommand(Table(), city::CitySequenceEffect::kKey, 6, args);
    };
    // Reads the position through the wait, which holds the effect it waits for. The cast is valid
    // only for a wait that this command returned, so callers check first that it is not empty.
    auto placed = [](const SequenceWaitRef& w) {
        return static_cast<const city::CitySequenceEffectWait*>(w.get())->effect->position.x;
    };
    // The returned reference is empty because the last value is 0, but the effect has started all
    // the same, as the next line counts.
    EXPECT_FALSE(effect(kSpark, 0, 1, 0)) << "no wait asked";
    EXPECT_EQ(EffectsControl::Playing(kSpark), 1);
    // No character has this key, so x stays the absolute 1.0 and is not added to anybody's
    // position.
    SequenceWaitRef unknown = effect(kSpark, 4242, 1, 1);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(placed(unknown), 1.0f) << "an unknown character: the absolute position";
    ASSERT_TRUE(city->sequenceManager->registry->Regist(1, city->player));
    const Vector3 p = city->player->Position();
    SequenceWaitRef wait = effect(kSpark, 1, 1, 1);
    ASSERT_TRUE(wait);
    // The same x of 1.0 is now an offset from the registered player.
    EXPECT_EQ(placed(wait), p.x + 1.0f);
    EXPECT_TRUE(wait->Update(kPollFrame));
    // Ending the effect is not enough for the wait: the effect manager's update has to forget it
    // first. Both steps come before the poll that ends.
    EffectsControl::End(kSpark);
    GetEffectManager()->Update(1.0f, kDt);  // the played-out effects are forgotten
    EXPECT_FALSE(wait->Update(kPollFrame));
    EXPECT_FALSE(effect(HashName("fx_none"), 0, 0, 1)) << "no instance, no wait";
}

// A figure-less character standing where a test puts it.
class Extra : public city::CharacterBase {
public:
    // Starts out visible so that hiding it is a change the test can see. It has no figure, and its
    // place and motion are set directly by the tests.
    Extra() { stateFlags = kActive | kVisible; }
    void Initialize(const uint8_t*) override {}
    void Finalize() override {}
};

// Puts two characters in the registry, the player under 1 and a free one under 7, and sends moves
// on channel 0. A command only hands the move over; it starts at the task's next update.
class CityMoveCommands : public CityScriptCommands {
protected:
    static constexpr uint32_t kMotionA = 0x3B736CA2u, kMotionB = 0x3B736CA0u, kMotionC = 0xD12C9A66u;
    void Prepare() override {
        // One pose (key 5): the player at (10, 2, 20) facing 400 (40), the character at (30, 0, 40) facing -90.
        city_test::Record pose(8 + 48);
        // The row starts after 8 bytes of header with its key 5. The player's place, angle and
        // motion follow at 12, 24 and 28; the other character's place, angle and two motions at
        // 32, 44, 48 and 52. The angles lie outside 0 to 360 so that the tests see them wrapped.
        pose.U32(0, 1).U32(8, 5).Vec(12, 10, 2, 20).F32(24, 400).U32(28, kMotionA);
        pose.Vec(32, 30, 0, 40).F32(44, -90).U32(48, kMotionC).U32(52, kMotionB);
        files.areaEntries.push_back({city::CCitySequenceCharMove::kPoseTable, pose.bytes});
    }
    void SetUp() override {
        CityScriptCommands::SetUp();
        task = city->sequenceManager->charMove;
        registry = city->sequenceManager->registry;
        ASSERT_TRUE(registry->Regist(1, city->player));
        // The registry keeps a pointer to this member, so the character must last as long as the
        // town uses the registry. That is why it belongs to the fixture and not to a test's body.
        ASSERT_TRUE(registry->Regist(7, &extra));
    }
    // Channel 0's command: character, kind, target, speed, x, z, angle, time.
    SequenceWaitRef Move(int who, int kind, int target, float x, float z, float angle, float time) {
        // Three integers come first and then five floats; a wrong order would be read as it
        // stands. The speed is fixed at 0 here, so the tests steer a move by its time.
        SequenceArgument args[8];
        const int32_t ints[3] = {who, kind, target};
        for (int i = 0; i < 3; ++i) args[i] = SequenceArgument{0, kSequenceInt, uint32_t(ints[i]), nullptr};
        const float floats[5] = {0.0f, x, z, angle, time};
        for (int i = 0; i < 5; ++i) {
            args[3 + i] = SequenceArgument{0, kSequenceFloat, 0, nullptr};
            std::memcpy(&args[3 + i].value, &floats[i], 4);
        }
        return SequenceEngine::InvokeCommand(Table(), city::CCitySequenceCharMove::kKeys[0], 8, args);
    }
    // One tick of the character's movers, then the task's step.
    void Tick(city::CharacterBase* c) {
        // The movers go first so that the task judges the position and angle reached in this very
        // tick. The other way round it would see an arrival one tick late.
        c->translate.Update(kDt);
        c->rotate.Update(kDt);
        task->Update(kDt);
    }
    Vector3 Centre() {
        Vector3 c;
        city->player->GetCameraAreaCentre(&c);
        return c;
    }
    city::CCitySequenceCharMove* task = nullptr;
    CCitySequenceCharManager* registry = nullptr;
    Extra extra;
};

TEST_F(CityMoveCommands, AMoveWithoutATimeTakesOneSecondAndEndsFacingTheAngle) {
    city::CharacterBase* player = city->player;
    // Starting on the area's centre makes the distance known: the target is given relative to that
    // centre, so the player walks exactly 60 along x.
    player->Position() = Centre();
    SequenceWaitRef wait = Move(1, 2, 0, 60.0f, 0.0f, 90.0f, 0.0f);
    ASSERT_TRUE(wait);
    task->Update(kDt);
    int ticks = 0;
    while (wait->Update(kPollFrame) && ticks < 100) Tick(player), ++ticks;
    // One second at a thirtieth per tick is 30 ticks; one either way is allowed for rounding in
    // the summed time. The loop's limit of 100 turns a wait that never ends into a failure.
    EXPECT_GE(ticks, 29);
    EXPECT_LE(ticks, 31);
    // The end position and angle must be the target itself, without what is left over from adding
    // up steps.
    EXPECT_FLOAT_EQ(player->Position().x, Centre().x + 60.0f);
    EXPECT_FLOAT_EQ(player->Yaw(), 90.0f);
}

// Kind 9 places the character by the map markers' base point: its offset
// from the camera area's centre, moved onto the point; without the game flag
// it stays.
TEST_F(CityMoveCommands, APlacementByTheBasePointTakesTheOffsetFromTheAreasCentre) {
    city::CharacterBase* player = city->player;
    player->Position() = Vector3{1, 0, 1};
    MapMarkersControl::SetBasePoint(500.0f, -200.0f);
    // The flag is not set yet, so this placement is dropped and the player stays at (1, 0, 1).
    Move(1, 9, 0, 12.0f, -4.0f, 370.0f, 0.0f);
    task->Update(kDt);
    EXPECT_FLOAT_EQ(player->Position().x, 1.0f);
    EXPECT_FLOAT_EQ(player->Position().z, 1.0f);
    GameFlagSet(0x776B7FC6u);
    Move(1, 9, 0, 12.0f, -4.0f, 370.0f, 0.0f);
    task->Update(kDt);
    // The base point 500 plus 12 gives 512, and -200 minus 4 gives -204. The angle 370 is stored
    // as 10, one full turn less.
    EXPECT_FLOAT_EQ(player->Position().x, 512.0f);
    EXPECT_FLOAT_EQ(player->Position().y, 0.0f);
    EXPECT_FLOAT_EQ(player->Position().z, -204.0f);
    EXPECT_FLOAT_EQ(player->Yaw(), 10.0f);
}

TEST_F(CityMoveCommands, AWalkPushedBackFourUpdatesRunningStopsWhereItIs) {
    city::CharacterBase* player = city->player;
    // Ten seconds are 300 ticks. The test makes nine, so the wait cannot end because the player
    // arrived; only the pushing back can end it.
    SequenceWaitRef wait = Move(1, 1, 0, 300.0f, 0.0f, 0.0f, 10.0f);
    task->Update(kDt);
    ASSERT_NE(player->translate.speed, 0.0f);
    const Vector3 blocked{2, 0, 0}, free{0, 0, 0};
    // Three pushes, a free step, three more: never four running.
    for (const Vector3& push : {blocked, blocked, blocked, free, blocked, blocked, blocked}) {
        player->correction = push;
        Tick(player);
    }
    ASSERT_TRUE(wait->Update(kPollFrame));
    player->correction = blocked;
    // The fourth blocked update in a row. The task stops both the walking and the turning in it,
    // and x is read here to compare with after one more tick.
    Tick(player);
    const float x = player->Position().x;
    EXPECT_FALSE(wait->Update(kPollFrame));
    EXPECT_EQ(player->translate.speed, 0.0f);
    EXPECT_FALSE(player->rotate.IsTurning());
    // If the mover still had speed, this tick would carry the player on and change x.
    Tick(player);
    EXPECT_EQ(player->Position().x, x) << "stopped where it was";
}

TEST_F(CityMoveCommands, ANetworkTurnIsCutOffAfterFiveSecondsAndAnOfflineOneIsNot) {
    city::CharacterBase* player = city->player;
    for (bool network : {false, true}) {
        SCOPED_TRACE(network);
        // The bit 0x100 in the mode word makes the town count as a network one; the task reads it
        // while the turn is running.
        NetStatePtr->SetU32(NetState::kModeWord, network ? 0x100 : 0);
        player->rotate.angles.y = 0.0f;
        // Given 100 seconds, the turn is nowhere near its angle when the limit of five seconds,
        // 150 ticks, comes up.
        SequenceWaitRef wait = Move(1, 4, 0, 0, 0, network ? 120.0f : 90.0f, 100.0f);
        // 149 ticks are just under five seconds, so both kinds still wait. Two more make 151 and
        // step clearly over the limit, whatever the rounding.
        for (int i = 0; i < 149; ++i) Tick(player);
        EXPECT_TRUE(wait->Update(kPollFrame));
        Tick(player), Tick(player);
        EXPECT_EQ(wait->Update(kPollFrame), !network);
        // The offline turn is still running at this point. Its speed is taken away and one tick
        // made, so that it does not reach into the network round.
        player->rotate.speed[1] = 0.0f;
        Tick(player);
    }
    NetStatePtr->SetU32(NetState::kModeWord, 0);
}

TEST_F(CityMoveCommands, ASwapPosesBothAndTheRestoreGivesBackPlacesAnglesAndMotions) {
    city::CharacterBase* player = city->player;
    uint32_t& flags = city->sequenceManager->flags;
    // Both characters start at places of their own and with kMotionB, which differs from the
    // pose's first motions A and C. A change and its undoing can therefore be told apart.
    player->Position() = Vector3{-5, 0, 7};
    player->rotate.angles = Vector3{0, -30, 0};
    player->PlayMotion(kMotionB, false);
    extra.Position() = Vector3{50, 0, 60};
    extra.rotate.angles = Vector3{0, 370, 0};
    extra.PlayMotion(kMotionB, false);

    // The third value is the key of a pose, and no row has 99. The wait still ends at the next
    // update, and the flag must stay clear, since there is nothing to restore.
    SequenceWaitRef missing = Move(1, 12, 99, 0, 0, 0, 0);
    task->Update(kDt);
    EXPECT_FALSE(missing->Update(kPollFrame));
    EXPECT_EQ(player->Position().x, -5.0f) << "no such pose: nothing moves";
    EXPECT_EQ(flags & city::CitySequenceManager::kFlagPoseSwap, 0u);

    // The command names only character 7, but the pose covers two: the player is moved along with
    // it.
    Move(7, 12, 5, 0, 0, 0, 0);
    task->Update(kDt);
    EXPECT_EQ(player->Position().x, 10.0f);
    EXPECT_EQ(player->Position().z, 20.0f);
    // 400 less a full turn is 40; for the other character -90 plus a full turn is 270.
    EXPECT_FLOAT_EQ(player->Yaw(), 40.0f);
    EXPECT_EQ(player->motionKey, kMotionA);
    EXPECT_EQ(extra.Position().x, 30.0f);
    EXPECT_FLOAT_EQ(extra.Yaw(), 270.0f);
    EXPECT_EQ(extra.motionKey, kMotionC) << "a free character takes the first motion";
    // The flag stays set as long as the swap lasts; the restore below clears it.
    EXPECT_NE(flags & city::CitySequenceManager::kFlagPoseSwap, 0u);

    // The restore needs no character and no pose key: it gives both of them back what was saved at
    // the swap.
    SequenceWaitRef restore = Move(0, 13, 0, 0, 0, 0, 0);
    task->Update(kDt);
    EXPECT_FALSE(restore->Update(kPollFrame));
    EXPECT_EQ(player->Position().x, -5.0f);
    EXPECT_EQ(player->Position().z, 7.0f);
    // The angle saved was -30 and comes back as 330, the same direction within 0 to 360; likewise
    // the other's 370 comes back as 10.
    EXPECT_FLOAT_EQ(player->Yaw(), 330.0f);
    EXPECT_EQ(player->motionKey, kMotionB);
    EXPECT_EQ(extra.Position().x, 50.0f);
    EXPECT_FLOAT_EQ(extra.Yaw(), 10.0f);
    EXPECT_EQ(extra.motionKey, kMotionB);
    EXPECT_EQ(flags & city::CitySequenceManager::kFlagPoseSwap, 0u);

    // A character whose controller is busy (state 1) takes the entry's second motion.
    struct BusyAi : city::CityCharacterAiBase {
        void SetCharacter(city::CharacterBase*) override {}
        void Update(float) override {}
        // State 1 alone makes the character count as busy; the other two methods do nothing.
        int GetState() const override { return 1; }
    } busy;
    extra.ai = &busy;
    EXPECT_FALSE(extra.IsNotBusy());
    Move(7, 12, 5, 0, 0, 0, 0);
    task->Update(kDt);
    // The controller lives in this test's body while the character belongs to the fixture, so the
    // pointer is taken away before the controller goes out of scope.
    extra.ai = nullptr;
    EXPECT_EQ(extra.motionKey, kMotionB) << "a busy character takes the second motion";
}

TEST_F(CityMoveCommands, KindsThatStartNothingOrMissTheirCharacterEndTheWait) {
    struct Case {
        int who, kind, target;
        bool waitsBeforeUpdate;
        const char* what;
    } cases[] = {
        {1, 0, 0, false, "kind 0 starts nothing"},
        {1, 8, 0, false, "kind 8 starts nothing"},
        {1, 14, 0, false, "no kind past 13"},
        {42, 1, 0, true, "unknown character"},
        {1, 3, 42, true, "unknown target"},
        {1, 6, 0, true, "a placement ends at the next update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SequenceWaitRef wait = Move(c.who, c.kind, c.target, 0, 0, 0, 1);
        // A kind that starts nothing leaves a wait that is already over, so the script never loses
        // a frame. The others stay open until the task has looked at them, even when the character
        // or target turns out to be missing.
        EXPECT_EQ(wait->Update(kPollFrame), c.waitsBeforeUpdate);
        task->Update(kDt);
        EXPECT_FALSE(wait->Update(kPollFrame));
    }
    Move(7, 10, 0, 0, 0, 0, 1);
    task->Update(kDt);
    EXPECT_EQ(extra.stateFlags & city::CharacterBase::kVisible, 0) << "kind 10 hides";
    Move(7, 11, 0, 0, 0, 0, 1);
    task->Update(kDt);
    EXPECT_NE(extra.stateFlags & city::CharacterBase::kVisible, 0) << "kind 11 shows";
}

// Drives the companion command with a small companion table and polls its waits by hand, moving
// the frame clock on itself.
class CityCompanionCommand : public CityScriptCommands {
protected:
    static constexpr int kWalking = 5, kNewcomer = 6, kUnknown = 9;
    void SetUp() override {
        CityScriptCommands::SetUp();
        // The table knows companions 5 and 6.
        GameRecord* r = CompanionDataPtr;
        // The row count has to match the rows written below: ids 5 and 6. Id 9 is left out and so
        // counts as an absent companion.
        r->SetS32(CompanionData::kEntryCount, 2);
        for (int i = 0; i < 2; ++i) {
            r->SetS32(CompanionData::kEntries + i * CompanionData::kEntrySize, kWalking + i);
            r->SetS32(CompanionData::kEntries + i * CompanionData::kEntrySize + 4, 803);
        }
    }
    void WalkWith(int id) {
        // The id in the companion data and the character in the manager are separate. Both are
        // needed, because finding the current one goes by that id.
        CompanionData::SetCurrent(CompanionDataPtr, id);
        city->companions->AddById(id, false);
        ASSERT_NE(city->companions->FindCurrent(), nullptr);
    }
    SequenceWaitRef Change(int id) {
        SequenceArgument arg{0, kSequenceInt, uint32_t(id), nullptr};
        return SequenceEngine::InvokeCommand(Table(), city::CCitySequenceCompanion::kKey, 1, &arg);
    }
    // Tests compare this before and after a change and do not rely on the number it starts from.
    static int Changes() { return PlayRecords_GetCount(PlayRecordsPtr, city::CCitySequenceCompanion::kChangeCounter); }
    ScreenFader* Fader() { return city->sequenceManager->companion->fader; }
    // Polls the wait a frame at a time; the frames it took (at most 200).
    int Run(SequenceWaitRef& wait, uint32_t* darkest = nullptr) {
        // Returns 200 when the wait never ended, so callers check for less. The top byte of the
        // fader's colour is its opacity, and darkest keeps the highest one seen.
        int frames = 0;
        while (wait->Update(kPollFrame) && frames < 200) {
            if (darkest) *darkest = std::max(*darkest, Fader()->CurrentColor() >> 24);
            ++FrameClockPtr->frameCount, ++frames;
        }
        return frames;
    }
};

TEST_F(CityCompanionCommand, WithoutACompanionTheChangeIsImmediateAndCountsOnlyAPresentOne) {
    struct Case {
        int id;
        int changes;
        int current;
    } cases[] = {{kUnknown, 0, -1}, {-1, 0, -1}, {kNewcomer, 1, kNewcomer}};
    // Id -1 means walking alone. The newcomer comes last in the table because it is the only case
    // that changes this.
    CompanionData::SetCurrent(CompanionDataPtr, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int before = Changes();
        // There is nobody to hide, so there is no fade and the change is complete when the command
        // returns.
        EXPECT_FALSE(Change(c.id)) << "no wait";
        EXPECT_EQ(Changes() - before, c.changes);
        EXPECT_EQ(CompanionData::GetCurrent(CompanionDataPtr), c.current);
        EXPECT_EQ(CompanionData::GetState(CompanionDataPtr), 1);
    }
    EXPECT_NE(city->companions->GetCharacterById(kNewcomer), nullptr);
    EXPECT_EQ(CompanionDataPtr->S32(CompanionData::kStateA), 3);
    EXPECT_EQ(CompanionDataPtr->S32(CompanionData::kStateB), 2);
}

// hostcore takes the two words at the town's next frame: the newcomer's
// request event starts over (a request of the former companion in flight
// is dropped) and both words are cleared; other values stay unread.
TEST_F(CityCompanionCommand, TheNextFrameTakesTheStateWordsAndRestartsTheRequest) {
    CompanionData::SetCurrent(CompanionDataPtr, -1);
    // Leaves a former companion's request in flight: its flag set, its timer at 200 and its stage
    // at 3. The next frame has to clear all three.
    CompanionData::SetFlag(CompanionDataPtr, 0);
    CompanionData::SetRequestTimer(CompanionDataPtr, 200.0f);
    CompanionData::SetRequestStage(CompanionDataPtr, 3);
    EXPECT_FALSE(Change(kNewcomer));
    ASSERT_EQ(CompanionData::GetStateA(CompanionDataPtr), CompanionData::kStateJoined);
    Frame(city);
    EXPECT_EQ(CompanionData::GetStateA(CompanionDataPtr), 0);
    EXPECT_EQ(CompanionData::GetStateB(CompanionDataPtr), 0);
    EXPECT_EQ(CompanionData::GetState(CompanionDataPtr), 1) << "the newcomer walks with the player";
    EXPECT_FALSE(CompanionData::TestFlag(CompanionDataPtr, 0));
    EXPECT_EQ(CompanionData::GetRequestStage(CompanionDataPtr), 0);
    // Below 1 and not exactly 0, because the same frame may already have counted on the restarted
    // timer.
    EXPECT_LT(CompanionData::GetRequestTimer(CompanionDataPtr), 1.0f);

    // Values that ask for nothing: the frame leaves the words as they are and does not clear them.
    CompanionData::SetStateA(CompanionDataPtr, 5);
    CompanionData::SetStateB(CompanionDataPtr, 1);
    Frame(city);
    EXPECT_EQ(CompanionData::GetStateA(CompanionDataPtr), 5);
    EXPECT_EQ(CompanionData::GetStateB(CompanionDataPtr), 1);
}

TEST_F(CityCompanionCommand, ANegativeIdWithACompanionIsImmediateToo) {
    WalkWith(kWalking);
    const int before = Changes();
    // A negative id is turned away before any fade starts, so there is no wait, nothing is counted
    // and the companion stays.
    EXPECT_FALSE(Change(-1));
    EXPECT_EQ(Changes(), before);
    EXPECT_EQ(CompanionData::GetCurrent(CompanionDataPtr), kWalking);
}

TEST_F(CityCompanionCommand, AChangeHidesBehindBlackAndAnAbsentCompanionStillFadesBack) {
    for (int id : {kNewcomer, kUnknown}) {
        SCOPED_TRACE(id);
        WalkWith(kWalking);
        const int before = Changes();
        SequenceWaitRef wait = Change(id);
        ASSERT_TRUE(wait);
        // Counted when the command is called, before the fade, and for the absent id as well.
        // Without a companion an absent id is not counted.
        EXPECT_EQ(Changes(), before + 1);
        uint32_t darkest = 0;
        const int frames = Run(wait, &darkest);
        EXPECT_LT(frames, 200) << "the wait ends";
        // Two fades of half a second make one second. With a frame of a sixtieth that is 60
        // frames, less 2 for the first and last poll.
        EXPECT_GE(frames, 2 * 0.5f / FrameClockPtr->frameSeconds - 2) << "out and back in";
        EXPECT_EQ(darkest, 0xFFu);
        EXPECT_EQ(Fader()->CurrentColor() >> 24, 0u) << "the screen is clear again";
        EXPECT_EQ(city->companions->GetCharacterById(kWalking), nullptr) << "the former companion left";
        // For the absent id only the leaving and the fading back are checked; there is no newcomer
        // to find.
        if (id == kNewcomer) {
            EXPECT_EQ(CompanionData::GetCurrent(CompanionDataPtr), kNewcomer);
            EXPECT_NE(city->companions->GetCurrent(), nullptr);
        }
        // Empties the manager so that the next round starts with just the companion it adds
        // itself.
        city->companions->Release();
    }
}

TEST_F(CityScriptCommands, TheNetworkBattleQueuesTheBattleThenTheTownAndOnlyTheLeaderArrangesIt) {
    struct Case {
        int battleState;
        bool leader;
        int queuedId;
        bool arranges;
    } cases[] = {{-1, true, 0, true}, {0, true, 77, false}, {-1, false, 77, false}};
    // The character holds its controller by the base type. The cast reaches the flags, and the
    // check stops the test if the player is driven by something else.
    auto* ctrl = dynamic_cast<city::PlayerCtrlBase*>(city->player->ai);
    ASSERT_NE(ctrl, nullptr);
    GetNetGameState()->SetS32(NetGameState::kOwnPlayerWord, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.battleState << " " << c.leader);
        NetMissionControl::SetBattle(c.battleState, 77);
        NetMissionControl::SetLeader(c.leader);
        GetSceneManager()->ClearScenes();
        HostTrace::Reset();
        // Arranging the battle replaces these flags with kReplay, so they are set afresh for the
        // next case.
        ctrl->flags = city::PlayerCtrlBase::kInputEnabled;
        EXPECT_FALSE(Invoke(city::CitySequenceCallNetBattle::kKey, {5}));
        std::vector<std::vector<int>> queued;
        // Only the oldest request can be read, and the next comes up once it is released. Its
        // fields are copied first because the pointer is not used after that.
        while (const SceneRequest* r = GetSceneManager()->GetPendingScene()) {
            queued.push_back({r->sceneId, r->arg[0], r->arg[1], r->arg[2]});
            GetSceneManager()->ReleasePending();
        }
        // The order matters: scene 2, the battle, comes before scene 1, the town to return to. The
        // battle's number is 77 unless the leader arranges a new one, which is queued as 0.
        EXPECT_EQ(queued, (std::vector<std::vector<int>>{{2, c.queuedId, 0, 0}, {1, 0, 0, 0}}));
        EXPECT_EQ(HostTrace::Count("NetSession::SetLocalPlayer"), c.arranges ? 1u : 0u);
        EXPECT_EQ(ctrl->flags, c.arranges ? city::PlayerCtrlBase::kReplay : city::PlayerCtrlBase::kInputEnabled);
    }
}
}  // namespace script_commands_test
