// The battle's sound: music choice and its wait, voice choice and banks, the
// voice watch, cue bounds and the music volume.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/stage/BattleSound.h"
#include "test_scene_fixture.h"

namespace {

// EnterWith files its pack under the first key and the voice and music rows inside it under the
// other two. The battle reads the test tables only when it asks for these same keys.
constexpr uint32_t kDataPack = 0xF710B6F1;
constexpr uint32_t kVoiceEntry = 0x7A05585F;
constexpr uint32_t kMusicEntry = 0x882A0A35;

// One row of the music table: the key at byte 0, the flags at byte 2 and the track at byte 3. In
// the cases below a row with flags 0 is matched by battle id and one with flags 1 by the set-up's
// sound key, and a zero row ends the table. A track of 100 or more names a group to draw from.
struct MusicRow {
    uint16_t key;
    uint8_t flags, track;
};
// One row of the voice table, 8 bytes long in the pack: the key takes four, flags and voice one
// each, and the last two stay zero.
struct VoiceRow {
    uint32_t key;
    uint8_t flags, voice;
};

// Writes each field at its byte offset in little-endian order instead of copying the struct, so
// the table does not depend on the compiler's padding. No rows give an empty entry, without even
// an end marker.
std::vector<uint8_t> MusicBytes(const std::vector<MusicRow>& rows) {
    std::vector<uint8_t> b(rows.size() * 4);
    for (size_t i = 0; i < rows.size(); ++i) {
        WriteU16LE(&b[i * 4], rows[i].key);
        b[i * 4 + 2] = rows[i].flags;
        b[i * 4 + 3] = rows[i].track;
    }
    return b;
}

std::vector<uint8_t> VoiceBytes(const std::vector<VoiceRow>& rows) {
    std::vector<uint8_t> b(rows.size() * 8, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        WriteU32LE(&b[i * 8], rows[i].key);
        b[i * 8 + 4] = rows[i].flags;
        b[i * 8 + 5] = rows[i].voice;
    }
    return b;
}

// Fixture for a running battle with chosen sound tables. sound_ stays null until EnterWith has
// entered the scene, so each test calls that first.
class BattleSoundTest : public BattleSceneTest {
protected:
    // The town's street fight (battle 10101: the player, enemy 2001 from
    // request record 0) with the given tables in the battle data pack.
    void EnterWith(const std::vector<VoiceRow>& voice, const std::vector<MusicRow>& music, int soundKey = 0) {
        // The sound key and the pack go in before Enter, because the scene chooses its music and
        // voices while it is being entered.
        BattleSetupPtr->SetS32(BattleSetup::kSoundKey, soundKey);
        AddResource(kDataPack, MakePack({{kVoiceEntry, VoiceBytes(voice)}, {kMusicEntry, MusicBytes(music)}}));
        Enter();
        ASSERT_NE(manager_, nullptr);
        ASSERT_NE(manager_->sound, nullptr);
        sound_ = manager_->sound;
    }
    void RememberVoice(int record, int index) {
        // Byte 232 of a record is the voice index as a signed byte, so -1, nothing remembered, is
        // stored as 255.
        BattleSetupPtr->SetU8(BattleSetup::RecordOffset(record) + 232, uint8_t(int8_t(index)));
    }
    BattleSound* sound_ = nullptr;
};

TEST_F(BattleSoundTest, MusicVolumeIsTheProductOfBothFactors) {
    EnterWith({}, {});
    // The volume is the product scaled to 128 with the fraction dropped: 0.4 x 0.2 x 128 = 10.24
    // gives 10, and 0.8 x 0.5 x 128 = 51.2 gives 51. Products above 1 or below 0 end at 128 and 0.
    struct Case {
        float a, b;
        int volume;
    } cases[] = {{0.4f, 0.2f, 10}, {1.0f, 1.0f, 128}, {0.8f, 0.5f, 51}, {2.0f, 1.0f, 128}, {-1.0f, 1.0f, 0}};
    for (const Case& c : cases) {
        sound_->SetDuckFactor(c.b);
        sound_->SetLevelFactor(c.a);
        EXPECT_EQ(SoundControl::StreamVolume(), c.volume) << c.a << " x " << c.b;
    }
    // The fight leaves the music at full volume for the scene after it.
    sound_->SetLevelFactor(0.4f);
    // The duck factor is still 1 from the last case, so the level factor 0.4 has the stream at 51
    // until Unload puts it back.
    sound_->Unload();
    EXPECT_EQ(SoundControl::StreamVolume(), 128);
}

// One table and the exact set of tracks it may lead to. Every track in the set has to turn up, not
// just be allowed.
struct MusicCase {
    const char* name;
    std::vector<MusicRow> rows;
    int soundKey;
    std::set<int> tracks;
};

class MusicChoiceTest : public BattleSoundTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicChoiceTest, TheTableOrItsGroupNamesTheTrack) {
    EnterWith({}, GetParam().rows, GetParam().soundKey);
    // The stream the scene started is one of the tracks.
    const std::vector<std::string>& streams = SoundControl::StreamsStarted();
    ASSERT_FALSE(streams.empty());
    ASSERT_EQ(streams.back().substr(0, 14), "sound/bgm_btl_");
    // The prefix is 14 characters long, so the three digits after it are the track: "003" gives 3.
    std::set<int> seen = {std::stoi(streams.back().substr(14, 3))};
    // Sixty further draws make it practically certain that both tracks of a two-track group
    // appear, which the equality below needs.
    for (int i = 0; i < 60; ++i) seen.insert(sound_->ChooseTrack());
    EXPECT_EQ(seen, GetParam().tracks);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, MusicChoiceTest,
    ::testing::Values(MusicCase{"Group103", {{10101, 0, 103}, {0, 0, 0}}, 0, {0, 9}},
                      MusicCase{"FirstMatchWins", {{10101, 0, 5}, {10101, 0, 6}, {0, 0, 0}}, 0, {5}},
                      MusicCase{"SoundKeyRow", {{10101, 1, 5}, {77, 1, 8}, {0, 0, 0}}, 77, {8}},
                      MusicCase{"NoMatchPlaysGroup100", {{1, 0, 5}, {0, 0, 0}}, 0, {10, 11}},
                      // Rows past the end marker, or past an entry without one, are not read.
                      MusicCase{"RowAfterTheEnd", {{1, 0, 5}, {0, 0, 0}, {10101, 0, 6}}, 0, {10, 11}},
                      MusicCase{"NoEndMarker", {{1, 0, 5}}, 0, {10, 11}}),
    [](const ::testing::TestParamInfo<MusicCase>& info) { return std::string(info.param.name); });

TEST_F(BattleSoundTest, WaitingMusicIsPlayingOnceTheSceneStartsAndAStalledStreamIsNotWaitedForEver) {
    EnterWith({}, {{10101, 0, 3}, {0, 0, 0}});
    EXPECT_TRUE(SoundControl::IsSlotPlaying(0));
    EXPECT_EQ(SoundControl::StreamsStarted().back(), "sound/bgm_btl_003.sgd");

    SoundControl::SetStreamStalled(true);
    Console::Clear();
    // Entering the scene may already have waited and pumped, so the counts are taken here and only
    // the differences are compared.
    const size_t vblanks = HostTrace::Count("WaitVblank"), pumpsA = HostTrace::Count("HostPumpA"),
                 pumpsB = HostTrace::Count("HostPumpB");
    // With the stream stalled, the wait has to end by itself; it then reports the file by name and
    // leaves slot 0 silent.
    sound_->StartMusic(true);
    EXPECT_FALSE(SoundControl::IsSlotPlaying(0));
    // Each pass of the wait keeps the host's pumps running.
    const size_t passes = HostTrace::Count("WaitVblank") - vblanks;
    EXPECT_GT(passes, 0u);
    EXPECT_EQ(HostTrace::Count("HostPumpA") - pumpsA, passes);
    EXPECT_EQ(HostTrace::Count("HostPumpB") - pumpsB, passes);
    EXPECT_NE(Console::Text().find("bgm_btl_003.sgd did not start"), std::string::npos) << Console::Text();
}

// One voice choice and the voices it may give. Unlike the music cases this makes a single draw, so
// the set lists what is allowed, not what must be seen.
struct VoiceCase {
    const char* name;
    int characterId;
    int remembered;  // the request record's voice byte
    int soundKey;
    std::vector<VoiceRow> rows;
    std::set<int> voices;
};

class VoiceChoiceTest : public BattleSoundTest, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(VoiceChoiceTest, TheRememberedIndexOrTheTableGivesTheVoice) {
    const VoiceCase& c = GetParam();
    EnterWith(c.rows, {}, c.soundKey);
    RememberVoice(3, c.remembered);
    // No case allows -2 as a voice, so an output that ChooseVoice leaves unwritten fails the
    // check.
    int voice = -2, index = -2;
    sound_->ChooseVoice(c.characterId, 3, &voice, &index, true);
    EXPECT_EQ(c.voices.count(voice), 1u) << voice;
    // The index names the voice in the voice list.
    const int list[] = {65, 51, 56, 63, 62, 54, 52, 53, 55, 57, 61, 64, 71,
                        72, 73, 74, 81, 82, 83, 91, 92, 93, 94, 95, 96, 97};
    // The list has 26 entries, so the valid indices are 0 to 25. Remembered index 1 gives voice
    // 51, while 26 is one past the end and sends the choice to the table.
    if (index >= 0)
        EXPECT_EQ(list[index], voice);
    else
        EXPECT_EQ(voice, 99);  // only an unlisted voice has no index
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VoiceChoiceTest,
    ::testing::Values(VoiceCase{"RememberedIndex1IsVoice51", 2001, 1, 0, {{2001, 0, 65}, {0, 0, 0}}, {51}},
                      VoiceCase{"RememberedOutsideTheListUsesTheTable", 2001, 26, 0, {{2001, 0, 65}, {0, 0, 0}}, {65}},
                      VoiceCase{"NothingRemembered", 2001, -1, 0, {{2001, 0, 62}, {0, 0, 0}}, {62}},
                      // Without a character the remembered index does not count.
                      VoiceCase{"NoCharacter", 0, 1, 0, {{5, 0, 62}, {0, 0, 0}}, {51, 52, 53, 54, 55, 56, 57}},
                      VoiceCase{"SoundKeyRow", 2001, -1, 40, {{2001, 1, 62}, {40, 1, 103}, {0, 0, 0}}, {81, 82, 83}},
                      VoiceCase{"UnlistedNumber", 2001, -1, 0, {{2001, 0, 99}, {0, 0, 0}}, {99}},
                      VoiceCase{"NoEndMarker", 2001, -1, 0, {{7, 0, 62}}, {51, 52, 53, 54, 55, 56, 57}}),
    [](const ::testing::TestParamInfo<VoiceCase>& info) { return std::string(info.param.name); });

TEST_F(BattleSoundTest, AGroupDrawsEachPoolPlaceOnceUntilThePoolIsReset) {
    EnterWith({{2001, 0, 102}, {0, 0, 0}}, {});
    std::multiset<int> drawn;
    int voice = 0;
    // Passing true refills the pool, so the seven draws start from a full one whatever entering
    // the battle took out of it. Group 102 has seven places for four voices, which is why 71, 72
    // and 73 come up twice and 74 once.
    sound_->ChooseVoice(2001, -1, &voice, nullptr, true);
    drawn.insert(voice);
    for (int i = 1; i < 7; ++i) drawn.insert(sound_->ChooseVoice(2001, -1, nullptr, nullptr, false));
    EXPECT_EQ(drawn, (std::multiset<int>{71, 72, 73, 74, 71, 72, 73}));
    EXPECT_EQ(sound_->ChooseVoice(2001, -1, nullptr, nullptr, false), -1);  // the pool is spent
    EXPECT_NE(sound_->ChooseVoice(2001, -1, nullptr, nullptr, true), -1);
}

TEST_F(BattleSoundTest, EachFighterSlotLoadsItsVoiceBankAndRemembersTheVoice) {
    EnterWith({{101, 0, 65}, {2001, 0, 54}, {0, 0, 0}}, {});
    // The fight has one fighter on each side, in slots 0 and 1, so the enemy sits in whichever the
    // player does not use.
    const int enemy = manager_->playerSlot == 0 ? 1 : 0;
    const int player = manager_->playerSlot;
    EXPECT_EQ(sound_->voiceBankKey[player], HashName("sound/voice_btl_065.sgd"));
    EXPECT_EQ(sound_->voiceBankKey[enemy], HashName("sound/voice_btl_054.sgd"));
    const std::vector<uint32_t>& banks = SoundControl::LoadedBanks();
    EXPECT_NE(std::find(banks.begin(), banks.end(), HashName("sound/voice_btl_054.sgd")), banks.end());
    // The enemy side and empty slots lend their banks to newcomers.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sound_->shareable[i], i != player) << i;
    EXPECT_EQ(manager_->startInfo->fighters[enemy].voice, 5);  // voice 54's place in the list

    // A newcomer speaks with a shareable slot's bank, never the player's.
    Fighter* newcomer = FighterAt(3);
    // The slot is drawn at random, so one draw proves little. If the player's bank were among four
    // equally likely ones, twenty draws would miss it about 0.3 percent of the time.
    for (int i = 0; i < 20; ++i) {
        sound_->ShareBank(newcomer);
        EXPECT_NE(sound_->bankSlot[3], player);
    }
}

TEST_F(BattleSoundTest, TheVoiceWatchLiftsTheDuckOnceTheWatchedVoicesEnd) {
    EnterWith({}, {});
    Fighter* player = FighterAt(manager_->playerSlot);
    sound_->SetDuckFactor(0.5f);
    sound_->WatchVoice(player);
    // The host's answer is forced by name: while it says a voice is playing, Update must leave
    // both the duck and the watch mark alone.
    HostTrace::SetResult("SePlayer::IsPlayingKey", true);
    sound_->Update(1.0f / 60);
    EXPECT_FLOAT_EQ(sound_->factorB, 0.5f);
    EXPECT_EQ(sound_->watched[player->slot], 1);

    HostTrace::SetResult("SePlayer::IsPlayingKey", false);
    manager_->pauseInput->state |= 0x20;  // paused: the watch waits
    sound_->Update(1.0f / 60);
    EXPECT_FLOAT_EQ(sound_->factorB, 0.5f);
    manager_->pauseInput->state &= ~0x20u;
    // With the pause bit cleared, the same silent voice now ends the watch: the factor returns to
    // 1, the slot's mark is cleared and the stream is back at 128.
    sound_->Update(1.0f / 60);
    EXPECT_FLOAT_EQ(sound_->factorB, 1.0f);
    EXPECT_EQ(sound_->watched[player->slot], 0);
    EXPECT_EQ(SoundControl::StreamVolume(), 128);
}

TEST_F(BattleSoundTest, CuesOutsideTheTablePlayNothing) {
    EnterWith({}, {});
    // Entering the battle may play cues of its own, so silence is judged against this count.
    const size_t before = SoundControl::PlayedCues().size();
    EXPECT_EQ(sound_->PlayCue(-1), 0);
    EXPECT_EQ(sound_->PlayCue(BattleSound::kCueCount), 0);
    EXPECT_EQ(sound_->PlayCue(0), 0);  // mapped silent
    ASSERT_EQ(SoundControl::PlayedCues().size(), before);
    // Cue 85 is a mapped one: it returns 1 and reaches the host as cue 14, which shows that the
    // table translates the numbers.
    EXPECT_EQ(sound_->PlayCue(85), 1);
    EXPECT_EQ(SoundControl::PlayedCues().back().cue, 14);
}

}  // namespace
