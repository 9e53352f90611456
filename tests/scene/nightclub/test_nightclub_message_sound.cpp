// The club's message box over hostcore's window, and the club's sound.
#include <gtest/gtest.h>

#include <string>

#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "host/Sound.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/SoundControl.h"
#include "nightclub_test_env.h"
#include "scene/nightclub/NightclubMessage.h"
#include "scene/nightclub/NightclubSound.h"

using namespace club_test;

namespace {

// Drives the club's message box and its sound through hostcore's controls and checks what reaches
// the host. A NightclubMessage moves on in Update, so an answer given to the window shows in the
// box after the next update. The sound tests write a visit with a chosen mode, build the sound on
// it and then step a music state with RequestSwitch and frame times picked by hand. Seeds, traced
// calls, slot times and the list of menu cues make each outcome exact.
class ClubMessageTest : public ClubFixture {};

TEST_F(ClubMessageTest, AQuestionKeepsThePlayersAnswerOnceDismissed) {
    NightclubMessage m(&game);
    m.Open(NightclubMessage::kLeaveQuestion);
    ASSERT_TRUE(m.IsBusy());
    ASSERT_EQ(MessageWindowControl::History().size(), 1u);
    EXPECT_TRUE(MessageWindowControl::History()[0].question);
    EXPECT_EQ(MessageWindowControl::History()[0].text, "CM0_0008");
    // Without an answer an update leaves the box busy, so a caller may poll it every frame.
    m.Update();
    EXPECT_TRUE(m.IsBusy());
    ASSERT_TRUE(MessageWindowControl::Answer(1));
    m.Update();
    EXPECT_FALSE(m.IsBusy());
    EXPECT_EQ(m.GetAnswer(), 1);
    // The id outlives the dismissal, so a caller can still tell which question the answer belongs
    // to.
    EXPECT_EQ(m.GetId(), NightclubMessage::kLeaveQuestion);
}

TEST_F(ClubMessageTest, ASecondOpenWhileShownIsIgnored) {
    NightclubMessage m(&game);
    m.Open(NightclubMessage::kCannotOrder);
    // No update lies between the two calls, so the first window is still up; its text and its
    // missing question flag must survive.
    m.Open(NightclubMessage::kOrderQuestion);
    ASSERT_EQ(MessageWindowControl::History().size(), 1u);
    EXPECT_FALSE(MessageWindowControl::History()[0].question);
    EXPECT_EQ(MessageWindowControl::History()[0].text, "CM0_0003");
}

TEST_F(ClubMessageTest, AnUnknownKindOpensNothingAndTheNextUpdateTakesBackNoId) {
    NightclubMessage m(&game);
    // Kind 7 has no window, yet Open still marks the box busy. The next update frees it and sets
    // the id to -1, where a dismissed question keeps its id.
    m.Open(7);
    EXPECT_TRUE(m.IsBusy());
    EXPECT_TRUE(MessageWindowControl::History().empty());
    m.Update();
    EXPECT_FALSE(m.IsBusy());
    EXPECT_EQ(m.GetId(), -1);
}

class ClubSoundTest : public ClubFixture {
protected:
    // Replaces the pointer without deleting an earlier sound, so a test that starts twice must
    // call SceneDelete first.
    void StartSound(int mode) {
        Visit v;
        v.mode = mode;
        v.Write();
        sound = SceneNew<NightclubSound>(&game);
        sound->Initialize();
    }
    void TearDown() override {
        // The sound was built on the fixture's game, so it goes before the base class takes that
        // down.
        SceneDelete(sound, &NightclubSound::Terminate);
        ClubFixture::TearDown();
    }
    NightclubSound* sound = nullptr;
};

TEST_F(ClubSoundTest, AVisitPlaysTwoDifferentRoomTracksOfItsVenue) {
    for (uint64_t seed = 0; seed < 16; ++seed) {
        SceneDelete(sound, &NightclubSound::Terminate);
        // Seeded before the sound is built, so each round's draw of tracks can be repeated.
        GetRandomGenerator()->Seed(seed);
        StartSound(0);
        ASSERT_NE(sound->secondMusic(), nullptr);
        EXPECT_NE(std::string(sound->firstMusic()), std::string(sound->secondMusic()));
        // A prefix test: rfind from position 0 can match only at the start, so it returns 0 or
        // npos.
        EXPECT_EQ(std::string(sound->firstMusic()).rfind("sound/amb_caba_jewel0", 0), 0u);
    }
}

TEST_F(ClubSoundTest, OutsideAVisitTheExtensionNeverSwitchesTheMusic) {
    StartSound(2);
    EXPECT_EQ(std::string(sound->firstMusic()), "sound/kaiwabgm_love.sgd");
    sound->RequestSwitch();
    EXPECT_EQ(sound->musicState(), 0);
}

TEST_F(ClubSoundTest, TheSwitchPlaysTheInterludeForTwoSecondsThenTheSecondTrack) {
    StartSound(0);
    sound->RequestSwitch();
    // The switch starts in this update. One more second is too short to end the interlude, and the
    // second after that ends it.
    sound->Update(0.1f);
    EXPECT_EQ(sound->musicState(), 2);
    sound->Update(1.0f);
    EXPECT_EQ(sound->musicState(), 2);
    sound->Update(1.0f);
    EXPECT_EQ(sound->musicState(), 3);
    // Frames of no length still move the state from 3 to 5: these steps take updates, not time.
    sound->Update(0.0f);
    sound->Update(0.0f);
    EXPECT_EQ(sound->musicState(), 5);
    sound->RequestSwitch();  // one switch a scene
    EXPECT_EQ(sound->musicState(), 5);
}

// The first track is kept in a main-heap block of its size, filled by the
// console's copy.
TEST_F(ClubSoundTest, TheFirstTrackIsCopiedWholeIntoItsBlock) {
    const uint8_t bgm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ResourceControl::Add(HashName("BGM_00"), bgm, sizeof bgm);
    SceneDelete(sound, &NightclubSound::Terminate);
    // Cleared just before the start, so the records found below come from StartSound. The track's
    // block must also be the last main-heap allocation made there.
    HostTrace::Reset();
    StartSound(0);
    const TraceRecord* copy = HostTrace::Last("SystemMemcpy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->args[0].AsInt(), 8);
    EXPECT_EQ(HostTrace::Last("MainHeap::Alloc")->args[0].AsInt(), 8);
}

// Each track takes over at the other's place, wrapped to its own length.
TEST_F(ClubSoundTest, TheSwitchCarriesThePlayPositionAcrossTheSlots) {
    const uint8_t bgm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ResourceControl::Add(HashName("BGM_00"), bgm, sizeof bgm);
    SceneDelete(sound, &NightclubSound::Terminate);
    StartSound(0);
    sound->StartMusic();
    ASSERT_TRUE(SoundControl::IsSlotPlaying(0));
    // Slot 0 stands at 75 of 120 and the interlude in slot 1 is 30 long: 75 - 2 * 30 = 15.
    SoundControl::SetSlotTimes(0, 75.0f, 120.0f);
    SoundControl::SetSlotTimes(1, 0.0f, 30.0f);
    sound->RequestSwitch();
    sound->Update(0.1f);
    EXPECT_FALSE(SoundControl::IsSlotPlaying(0));
    EXPECT_TRUE(SoundControl::IsSlotPlaying(1));
    EXPECT_FLOAT_EQ(GetStreamPlayer()->GetSlotPosition(1), 15.0f) << "75 modulo 30";
    SoundControl::SetSlotTimes(1, 47.0f, 30.0f);
    sound->Update(2.0f);
    sound->Update(0.0f);  // the second track loads
    // Given only after the second track has loaded and before the update that starts it. Its
    // length of 40 replaces the first track's 120, so 47 wraps to 7.
    SoundControl::SetSlotTimes(0, 0.0f, 40.0f);
    sound->Update(0.0f);
    EXPECT_EQ(sound->musicState(), 5);
    EXPECT_TRUE(SoundControl::IsSlotPlaying(0));
    EXPECT_FALSE(SoundControl::IsSlotPlaying(1));
    EXPECT_FLOAT_EQ(GetStreamPlayer()->GetSlotPosition(0), 7.0f) << "47 modulo 40";
}

TEST_F(ClubSoundTest, ALongFramePlaysEachFootstepOnce) {
    StartSound(3);
    ASSERT_TRUE(sound->footsteps());
    const size_t before = SoundControl::MenuCues().size();
    // One frame of 4.5 s must give one cue for each of the two footsteps, with no repeats to catch
    // up. It leaves the timers at 0.5 and 1.5.
    sound->Update(4.5f);
    const std::vector<uint32_t>& cues = SoundControl::MenuCues();
    ASSERT_EQ(cues.size(), before + 2);
    EXPECT_EQ(cues[before], HashName("as_walk_02"));
    EXPECT_EQ(cues[before + 1], HashName("as_walk_03"));
    sound->Update(0.4f);  // the timers stand at 0.9 and 1.9
    EXPECT_EQ(SoundControl::MenuCues().size(), before + 2);
}

}  // namespace
