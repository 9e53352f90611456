// The job's sound: banks and streams by job id, the cue table, effect slots
// and the music that comes back after something else stopped it.
#include <gtest/gtest.h>

#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/SecondHeapControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/common/arbeit/ArbeitAudio.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/SceneArbeit.h"
#include "tests/scene/common/arbeit/arbeit_test_env.h"
#include "tests/support/ParamName.h"

using namespace arbeit_test;

namespace {

// The first byte of a block the archive copied (the entry's number).
int EntryOf(const void* block) { return block ? *static_cast<const uint8_t*>(block) : -1; }

// One row of the job table. ArchivePack fills entry n with the byte n, so the first byte of a
// loaded block tells which entry it came from. For job 103 the banks must read 231 and 244, and
// stream slot 4 must read 27.
struct JobSoundCase {
    int job;
    int effectEntry, voiceEntry;
    int streamSlot, streamEntry;
    const char* effectBank;
};
std::string JobName(const JobSoundCase& c) { return "Job" + std::to_string(c.job); }

class ArbeitAudioJobTest : public ArbeitTest, public ::testing::WithParamInterface<JobSoundCase> {};

TEST_P(ArbeitAudioJobTest, LoadsTheBanksAndStreamsOfItsJob) {
    const JobSoundCase& c = GetParam();
    const std::vector<uint8_t> pack = ArchivePack(AllJobEntries());
    // The scene is there to supply the job id. The resource gets it through its scene pointer, and
    // the id decides which entries Load takes from a pack that holds them all.
    IdScene scene(c.job);
    PackResource res(pack, &scene);
    res.Load();
    EXPECT_EQ(res.audio.jobId, c.job);
    EXPECT_EQ(EntryOf(res.audio.seBank), c.effectEntry);
    EXPECT_EQ(EntryOf(res.audio.voiceBank), c.voiceEntry);
    // Slots other than the job's main stream must stay null, with two exceptions that the loop
    // skips and the checks below cover: slot 6 of job 104, and slot 1 of jobs 100 and 106.
    for (int i = 0; i < ArbeitAudio::kStreamCount; ++i) {
        if (i == c.streamSlot) {
            EXPECT_EQ(EntryOf(res.audio.streams[i]), c.streamEntry);
        } else if (!(c.job == 104 && i == 6) && !((c.job == 100 || c.job == 106) && i == 1)) {
            EXPECT_EQ(res.audio.streams[i], nullptr) << "stream " << i;
        }
    }
    if (c.job == 104) {
        EXPECT_EQ(EntryOf(res.audio.streams[6]), 29);
    }
    if (c.job == 100 || c.job == 106) {
        EXPECT_EQ(EntryOf(res.audio.streams[1]), 24);
    }
    // The size is asserted first, because indexing an empty list would be undefined. Only the
    // effect bank, registered first, is compared by name; the second bank is just counted.
    const std::vector<uint32_t>& banks = SoundControl::LoadedBanks();
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_EQ(banks[0], HashName(c.effectBank));
    // Blocks are counted while the resource still exists, so Release itself has to give them back
    // and not the destructor.
    res.Release();
    EXPECT_EQ(SecondHeapControl::Blocks(), 0u);
}
// Job 106 repeats the entries of job 100. Job 107 takes voice entry 248 and not 247, because 247
// is the second voice bank of job 105, tested below.
INSTANTIATE_TEST_SUITE_P(Jobs, ArbeitAudioJobTest,
                         ::testing::Values(JobSoundCase{100, 228, 241, 0, 23, "sound/se_ming_poledance.sgd"},
                                           JobSoundCase{101, 229, 242, 2, 25, "sound/se_ming_ramen.sgd"},
                                           JobSoundCase{102, 230, 243, 3, 26, "sound/se_ming_ice.sgd"},
                                           JobSoundCase{103, 231, 244, 4, 27, "sound/se_ming_burger.sgd"},
                                           JobSoundCase{104, 232, 245, 5, 28, "sound/se_ming_karaoke.sgd"},
                                           JobSoundCase{105, 233, 246, 7, 30, "sound/se_ming_massage.sgd"},
                                           JobSoundCase{106, 228, 241, 0, 23, "sound/se_ming_poledance.sgd"},
                                           JobSoundCase{107, 234, 248, 8, 31, "sound/se_ming_stelbo.sgd"}),
                         [](const ::testing::TestParamInfo<JobSoundCase>& i) { return JobName(i.param); });

class ArbeitAudioTest : public ArbeitTest {
protected:
    void SetUp() override {
        ArbeitTest::SetUp();
        pack = ArchivePack(AllJobEntries());
    }
    // The archive reads the pack in place, so the pack is a fixture member and outlives the
    // resources that the tests make as locals.
    std::vector<uint8_t> pack;
};

TEST_F(ArbeitAudioTest, MassageTakesItsSecondVoiceBankOnlyWhenTheRequestAsksForIt) {
    IdScene scene(105);
    {
        PackResource res(pack, &scene);
        res.Load();  // no request at all: the second parameter counts as 0
        EXPECT_EQ(EntryOf(res.audio.voiceBank), 246);
        res.Release();
    }
    // The second parameter is 1 here, which moves the voice bank from entry 246 to 247. The
    // request has to be open before the resource loads.
    SceneRequest r = {105, {0, 1, 0}};
    SceneManagerControl::OpenScene(&r);
    PackResource res(pack, &scene);
    res.Load();
    EXPECT_EQ(EntryOf(res.audio.voiceBank), 247);
    res.Release();
}

TEST_F(ArbeitAudioTest, SlotKeepsOneSoundAndANewOneStopsTheOld) {
    // No resource and no banks are needed: handles come back and the calls are traced even for a
    // bare ArbeitAudio. The first play into empty slot 2 must stop nothing, and the second must
    // stop exactly the first handle.
    ArbeitAudio audio;
    const int first = audio.PlaySe(12, 2, 0.0f);
    EXPECT_EQ(HostTrace::Count("SePlayer::StopHandle"), 0u);
    const int second = audio.PlaySe(12, 2, 0.0f);
    EXPECT_NE(first, second);
    ASSERT_EQ(HostTrace::Count("SePlayer::StopHandle"), 1u);
    EXPECT_EQ(HostTrace::Last("SePlayer::StopHandle")->args[0].AsInt(), first);
    EXPECT_EQ(audio.seHandles[2], second);
    // Slot -1 means that no slot keeps the sound. Two such plays neither stop each other nor touch
    // the handle in slot 2, so the stop count stays at 1.
    audio.PlaySe(12, -1, 0.0f);
    audio.PlaySe(12, -1, 0.0f);
    EXPECT_EQ(HostTrace::Count("SePlayer::StopHandle"), 1u);
    EXPECT_EQ(audio.seHandles[2], second);
}

TEST_F(ArbeitAudioTest, FadeAboveZeroAlsoFadesTheHandle) {
    ArbeitAudio audio;
    audio.PlaySe(3, -1, 0.0f);
    EXPECT_EQ(HostTrace::Count("SePlayer::FadeHandle"), 0u);
    // A fade of 0 makes no FadeHandle call. With 0.5 the call gets the handle just returned and
    // the integer 128.
    const int h = audio.PlaySe(3, -1, 0.5f);
    const TraceRecord* fade = HostTrace::Last("SePlayer::FadeHandle");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->args[0].AsInt(), h);
    EXPECT_EQ(fade->args[1].AsInt(), 128);
}

TEST_F(ArbeitAudioTest, SeParamIsNeverBelowOneHundredth) {
    ArbeitAudio audio;
    // Both zero and a negative value are raised to 0.01, while 0.7 below passes through unchanged.
    for (float v : {0.0f, -3.0f}) {
        audio.SetSeParam(5, v);
        EXPECT_FLOAT_EQ(float(HostTrace::Last("SePlayer::SetHandleParam")->args[1].AsFloat()), 0.01f);
    }
    audio.SetSeParam(5, 0.7f);
    EXPECT_FLOAT_EQ(float(HostTrace::Last("SePlayer::SetHandleParam")->args[1].AsFloat()), 0.7f);
}

TEST_F(ArbeitAudioTest, CueTableHasItsBanksAndSharedCues) {
    // The valid indices run from 0 to 263. One step past either end gives null and not a
    // neighbouring row.
    ASSERT_NE(ArbeitAudio::GetCue(263), nullptr);
    EXPECT_EQ(ArbeitAudio::GetCue(264), nullptr);
    EXPECT_EQ(ArbeitAudio::GetCue(-1), nullptr);
    EXPECT_EQ(ArbeitAudio::GetCue(159)->bankKey, HashName("sound/se_ming_burger.sgd"));
    EXPECT_EQ(ArbeitAudio::GetCue(174)->bankKey, HashName("sound/voice_ming_burger.sgd"));
    EXPECT_EQ(ArbeitAudio::GetCue(263)->bankKey, HashName("sound/se_ming_stelbo.sgd"));
    // One cue in several banks keeps one key.
    EXPECT_EQ(ArbeitAudio::GetCue(62)->cueKey, ArbeitAudio::GetCue(256)->cueKey);
    // Cues 15 and 165 share a key as well. The neighbours 61 and 62 must differ, which rules out a
    // table where the keys are simply all equal.
    EXPECT_EQ(ArbeitAudio::GetCue(15)->cueKey, ArbeitAudio::GetCue(165)->cueKey);
    EXPECT_NE(ArbeitAudio::GetCue(61)->cueKey, ArbeitAudio::GetCue(62)->cueKey);
}

// A stream something else stopped comes back about a second later, where it
// left off, with the job's banks registered again.
TEST_F(ArbeitAudioTest, StoppedStreamRestartsAboutOneSecondLaterFromItsPosition) {
    IdScene scene(103);
    PackResource res(pack, &scene);
    res.Load();
    res.audio.PlayStream(4, 30);
    // The forced position has to be in place before Update, which samples and stores it. It is
    // cleared afterwards, so the 12.5 seen at the restart can only be the stored value.
    HostTrace::SetResult("StreamPlayer::GetPosition", 12.5f);
    res.Update();
    EXPECT_FLOAT_EQ(res.audio.GetStreamPosition(), 12.5f);
    HostTrace::ClearResults();
    // This stops the player directly and not through ArbeitAudio, which therefore still holds
    // stream 4 as the one that should play.
    GetStreamPlayer()->Stop(0);  // another user of the sound
    const size_t plays = HostTrace::Count("StreamPlayer::PlayFrom");
    int frames = 0;
    // The limit of 200 updates makes a missing restart fail the checks below and not hang the
    // test. At 60 frames a second, one second is about 60 updates, hence the range 59 to 62.
    while (HostTrace::Count("StreamPlayer::PlayFrom") == plays && frames < 200) {
        res.Update();
        ++frames;
    }
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    const TraceRecord* play = HostTrace::Last("StreamPlayer::PlayFrom");
    EXPECT_FLOAT_EQ(float(play->args[4].AsFloat()), 12.5f);
    // The restart fades in over one frame, not over the 30 frames of the first PlayStream.
    EXPECT_EQ(play->args[1].AsInt(), 1);
    EXPECT_TRUE(SoundControl::IsStreamPlaying());
    res.Release();
}

TEST_F(ArbeitAudioTest, PausedStreamKeepsItsPositionAndIsNotRestarted) {
    IdScene scene(103);
    PackResource res(pack, &scene);
    res.Load();
    res.audio.PlayStream(4, 30);
    res.audio.SetStreamPaused(true);
    EXPECT_TRUE(res.audio.IsStreamPaused());
    // The player would report 3.0, yet the stored position must still be 0 at the end, so Update
    // must not sample while the stream is paused. The 180 updates are three times the usual
    // restart delay.
    HostTrace::SetResult("StreamPlayer::GetPosition", 3.0f);
    GetStreamPlayer()->Stop(0);
    const size_t plays = HostTrace::Count("StreamPlayer::PlayFrom");
    for (int i = 0; i < 180; ++i) res.Update();
    EXPECT_EQ(HostTrace::Count("StreamPlayer::PlayFrom"), plays);
    EXPECT_EQ(res.audio.GetStreamPosition(), 0.0f);
    res.Release();
}

TEST_F(ArbeitAudioTest, StreamTheJobLacksStopsTheMusicAndKeepsTheCurrentIndex) {
    IdScene scene(103);
    PackResource res(pack, &scene);
    res.Load();
    res.audio.PlayStream(4, 0);
    EXPECT_EQ(HostTrace::Last("StreamPlayer::PlayFrom")->args[1].AsInt(), 1);  // at least one fade frame
    const size_t plays = HostTrace::Count("StreamPlayer::PlayFrom");
    // Stream 5 belongs to job 104 and is not loaded for job 103. The call starts nothing but
    // silences the player, and since the index stays at 4, the upkeep treats stream 4 as
    // interrupted.
    res.audio.PlayStream(5, 30);
    EXPECT_EQ(HostTrace::Count("StreamPlayer::PlayFrom"), plays);
    EXPECT_EQ(res.audio.currentStream, 4);
    EXPECT_FALSE(SoundControl::IsStreamPlaying());
    // The upkeep brings stream 4 back at its next check.
    for (int i = 0; i < 62; ++i) res.Update();
    EXPECT_EQ(HostTrace::Count("StreamPlayer::PlayFrom"), plays + 1);
    // Unlike the failed PlayStream above, StopStream ends the upkeep too: 130 updates, over two
    // seconds, bring no further play.
    res.audio.StopStream(10);
    for (int i = 0; i < 130; ++i) res.Update();
    EXPECT_EQ(HostTrace::Count("StreamPlayer::PlayFrom"), plays + 1);
    res.Release();
}

}  // namespace
