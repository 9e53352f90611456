#include <map>
#include <set>

#include "PictureWriter.h"
#include "SoundFixture.h"
#include "console/Io.h"
#include "console/Audio.h"
#include "zekos/src/ospara.h"
#include "zekos/src/ossndwork.h"

namespace {

using console::control::VoiceKeyOns;

TEST_F(SoundTest, PublicCallsFailBeforeTheSystemIsUp) {
    EXPECT_EQ(osSndPlay(141), -1);
    EXPECT_EQ(osSndStop(kSndStream1), 0);
    EXPECT_EQ(osSndLoadBank(0), -1);
}

struct PlayCase {
    int id;
    int expected;
};
class SoundIdTest : public SoundTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(SoundIdTest, PlayAnswersItsHandle) {
    osSndInit();
    EXPECT_EQ(osSndPlay(GetParam().id), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Ids, SoundIdTest,
                         ::testing::Values(PlayCase{153, 0x20001}, PlayCase{163, 0x20002}, PlayCase{181, -1},
                                           PlayCase{-1, -1}, PlayCase{0, 0x10000}));

TEST_F(SoundTest, IdTableFollowsTheRowList) {
    const SoundIdRow* ids = osSndIdTable();
    EXPECT_STREQ(ids[14].name, "007");
    EXPECT_STREQ(ids[17].name, "010");
    EXPECT_STREQ(ids[132].name, "069");
    EXPECT_EQ(ids[140].bankOrFile, 1u);
    EXPECT_STREQ(ids[152].name, "SE WndOpen");
    EXPECT_EQ(ids[163].type, 2u);
    EXPECT_EQ(ids[171].bankOrFile, 8u);
    EXPECT_STREQ(ids[180].name, "mini event-R");
    for (int i = 0; i < kSndIdCount; ++i) EXPECT_EQ(ids[i].id, uint32_t(i));
}

TEST_F(SoundTest, EffectHandlesWrapFrom0x1FFFFTo0x10000) {
    osSndInit();
    // The set-up also readies the sequence player once, with its eight words.
    EXPECT_EQ(console::control::SeqPlayerInits(),
              (std::vector<std::array<int, 8>>{{-1, -1, 0, 0, 4096, 4096, 1, 1}}));
    // The effects' output (channel 0, one grain) is reserved by the set-up
    // itself, before the voices, not later by the effect thread.
    const std::vector<std::string> setUps = console::control::AudioSetUps();
    ASSERT_GE(setUps.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(setUps.begin(), setUps.begin() + 3),
              (std::vector<std::string>{"AudioChReserve 0 512", "VoiceInit 32 512", "SeqPlayerInit"}));
    EXPECT_EQ(SndNextHandle(), 0x10000u);
    for (uint32_t h = 0x10001; h < 0x1FFFF; ++h) SndNextHandle();
    EXPECT_EQ(SndNextHandle(), 0x1FFFFu);
    EXPECT_EQ(SndNextHandle(), 0x10000u);
    EXPECT_EQ(osSndPlay(141), 0x10001);
}

TEST_F(SoundTest, VolumesAreClamped) {
    osSndInit();
    struct {
        int in, out;
    } cases[] = {{40000, 32768}, {-5, 0}, {12345, 12345}};
    for (auto c : cases) {
        osSndSetSeVolume(c.in);
        EXPECT_EQ(osSndGetSeVolume(), c.out);
        osSndSetBgmVolume(c.in);
        EXPECT_EQ(osSndGetBgmVolume(), c.out);
    }
}

TEST_F(SoundTest, ABankLoadedTwiceStaysUntilItsLastRelease) {
    osSndInit();
    EXPECT_GE(osSndLoadBankSys(0), 0);
    EXPECT_EQ(osSndLoadBankSys(0), 1);
    EXPECT_EQ(osSndReleaseBank(0), 1);
    EXPECT_EQ(console::control::VoiceBankCount(), 1);
    EXPECT_EQ(osSndReleaseBank(0), 0);
    EXPECT_EQ(console::control::VoiceBankCount(), 0);
    EXPECT_EQ(osSndReleaseBank(0), -1);
    EXPECT_EQ(osSndLoadBank(5), -1);
}

TEST_F(SoundTest, ARefusedBankIsFreedAndItsErrorReturned) {
    WriteFile(Slot() / "snd/bankutl.phd", Bytes("not a bank header"));
    WriteFile(Slot() / "snd/bankutl.pbd", Bytes("samples"));
    osSndInit();
    uint32_t before = 0, largest = 0, after = 0;
    osMemGetFreeSize(0, &before, &largest);
    EXPECT_EQ(osSndLoadBank(4), console::kVoiceErrorBadBank);
    osMemGetFreeSize(0, &after, &largest);
    EXPECT_EQ(after, before);
    EXPECT_EQ(osSndReleaseBank(4), -1);
}

TEST_F(SoundTest, EffectsPlayFromLoadedBanksOnly) {
    osSndInit();
    osSndLoadBankSys(0);
    osSndPlaySysSe(3);  // 144 and 145
    osSndPlay(133);     // bank 1 is not loaded: silently nothing
    osSndPlaySysSe(9);  // no such system sound
    ASSERT_TRUE(Drained());
    auto ons = VoiceKeyOns();
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].program, 3);
    EXPECT_EQ(ons[1].program, 4);
    EXPECT_EQ(ons[0].pitch, 4096) << "a 44.1 kHz sample plays at its own rate";
    EXPECT_EQ(ons[0].handle + 1, ons[1].handle);
}

TEST_F(SoundTest, AfterDisableEffectsAreDroppedUntilEnable) {
    osSndInit();
    osSndLoadBankSys(0);
    SndQueue(9, 0, 0, 0, 0);
    osSndPlay(141);
    SndQueue(8, 0, 0, 0, 0);
    osSndPlay(142);
    ASSERT_TRUE(Drained());
    auto ons = VoiceKeyOns();
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].program, 1);
}

TEST_F(SoundTest, StoppingAPlainIdQueuesACodeTheEffectSideDiscards) {
    osSndInit();
    osSndLoadBankSys(0);
    int h = osSndPlay(150);
    ASSERT_TRUE(Drained());
    EXPECT_EQ(osSndStop(150), 1);  // a plain id: nothing happens
    ASSERT_TRUE(Drained());
    EXPECT_EQ(console::control::SoundingVoices(), 1);
    EXPECT_EQ(osSndStop(h), 1);
    ASSERT_TRUE(Drained());
    EXPECT_EQ(console::control::SoundingVoices(), 0);
}

TEST_F(SoundTest, AFullQueueMakesPlaysFail) {
    osSndInit();
    osSndStopStream1();  // keeps its commands in the queue
    int ok = 0;
    for (int i = 0; i < 70; ++i) ok += osSndPlayParam(153, 0) > 0;
    EXPECT_LE(ok, 64);
    EXPECT_GT(ok, 0);
    EXPECT_EQ(osSndPlay(153), -1);
}

// Channels, with the whole sound start-up (banks 0, 1, 2 and the channel thread).
struct ChannelTest : SoundTest {
    void SetUp() override {
        SoundTest::SetUp();
        osParaInit(nullptr);
        osSndStartUp();
    }
};

TEST_F(ChannelTest, TwoPlaysInOneTickStartOnlyTheSecond) {
    osSndChHoldTicks(true);  // both plays must land in the same tick
    osSndChPlay(4, 141, 0);
    osSndChPlay(4, 142, 0);
    osSndChTick();
    ChannelInfo info = osSndChInfo(4);
    EXPECT_EQ(info.slotIds[0], 142);
    EXPECT_EQ(info.slotIds[1], kSndIdNone);
    osSndChHoldTicks(false);
    ASSERT_TRUE(Drained());
    ASSERT_TRUE(WaitFor([] { return VoiceKeyOns().size() >= 1; }));
    auto ons = VoiceKeyOns();
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].program, 1);
}

TEST_F(ChannelTest, TheStreamOneTrackPlayingIsNotRestarted) {
    // Held until the track plays: a tick while the stream has not yet taken
    // its play finds it idle and forgets the channel's current id.
    osSndChHoldTicks(true);
    osSndChPlay(10, 153, 0);
    osSndChTick();
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).tracksStarted == 1; }));
    osSndChPlay(10, 153, 0);
    for (int i = 0; i < 5; ++i) osSndChTick();
    EXPECT_EQ(osSndChInfo(10).currentId, 153);
    ASSERT_TRUE(Drained());
    StreamInfo stream = osSndStreamInfo(1);
    EXPECT_EQ(stream.tracksStarted, 1u);
    EXPECT_EQ(stream.file, 0);
    EXPECT_EQ(stream.state, 3) << "a restart would have stopped and reopened the track";
}

TEST_F(ChannelTest, MachineNumbersMapToTheirFirstRow) {
    struct {
        int number, id;
    } cases[] = {{0, 0}, {1, 2}, {7, 14}, {8, 15}, {9, 16}, {10, 17}, {69, 131}, {70, 0}, {71, -1}, {-1, -1}};
    for (auto c : cases) EXPECT_EQ(osSndMachMapId(c.number), c.id) << c.number;
    EXPECT_EQ(osSndMachPlay(3, 71, 1), -1);
    EXPECT_EQ(osSndMachPlay(3, 70, 1), 0);
    ASSERT_TRUE(WaitFor([] { return VoiceKeyOns().size() == 1; }));
    EXPECT_EQ(VoiceKeyOns()[0].program, 0) << "number 70 plays id 0 (bank 2, program 0)";
}

TEST_F(ChannelTest, UnmutingTakesTheSettingsVolumes) {
    uint8_t* s = osParaGetSettings();
    ASSERT_NE(s, nullptr);
    s[12] = 5, s[13] = 10, s[14] = 0;
    osSndMachMute(0);
    ASSERT_TRUE(WaitFor([] { return osSndChInfo(9).volume == 0 && osSndChInfo(0).volume == 16384; }));
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(osSndChInfo(ch).volume, 16384) << ch;
    EXPECT_EQ(osSndChInfo(8).volume, 32768);
    osSndMachMute(1);
    ASSERT_TRUE(WaitFor([] { return osSndChInfo(8).volume == 0; }));
    for (int ch = 0; ch < 10; ++ch) EXPECT_EQ(osSndChInfo(ch).volume, 0) << ch;
    EXPECT_EQ(osSndChInfo(10).volume, 32768) << "channel 10 is not the machine's";
}

TEST_F(ChannelTest, LoopCountsRestartEffects) {
    // Each play is one voice of eight grains on its own channel; a restart
    // keeps the slot's handle. -1 and 1 play once, 2 three times.
    osSndChPlayLoop(1, 2, 0, -1);
    osSndChPlayLoop(2, 2, 0, 1);
    osSndChPlayLoop(3, 2, 0, 2);
    ASSERT_TRUE(WaitFor([] { return VoiceKeyOns().size() == 5 && osSndChInfo(3).bits == 0; }));
    for (int i = 0; i < 20; ++i) osSndChTick();
    std::map<uint32_t, int> plays;
    for (auto& on : VoiceKeyOns()) ++plays[on.handle];
    std::multiset<int> counts;
    for (auto& p : plays) counts.insert(p.second);
    EXPECT_EQ(counts, (std::multiset<int>{1, 1, 3}));
}

TEST_F(ChannelTest, LevelFadesOverItsTicks) {
    osSndChSetLevel(5, 27, 10);
    ASSERT_TRUE(WaitFor([] { return osSndChInfo(5).level == 27; }));
    osSndMachSetLevel(5, 0x17F, 0);  // low 8 bits: 127, at once
    ASSERT_TRUE(WaitFor([] { return osSndChInfo(5).level == 127; }));
    // The machine's sound streams give times from (parameter x 2048 - 260,096):
    // negative for every parameter but 127. They are taken without fault.
    for (int parameter : {0, 4, 126}) {
        osSndMachSetLevel(5, 60, parameter * 2048 - 260096);
        osSndChTick();
    }
    osSndMachSetLevel(5, 80, 127 * 2048 - 260096);
    ASSERT_TRUE(WaitFor([] { return osSndChInfo(5).level == 80; }));
}

TEST_F(SoundTest, AStreamPlayWithFadeFadesTheOldTrackThenStartsTheNew) {
    osSndInit();
    osSndPlay(153);  // lcd.at3, looping
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).state == 3; }));
    osSndPlayParam(154, 30);  // sys_config.at3 with a fade of 30 frames
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).file == 9 && osSndStreamInfo(1).state == 3; }));
    StreamInfo info = osSndStreamInfo(1);
    EXPECT_EQ(info.fadeLength, 24576u) << "30 frames of 800 samples, rounded to 2048";
    EXPECT_EQ(info.fadeOutputs, 24u) << "the fade ran its whole length before the new track";
    EXPECT_EQ(info.tracksStarted, 2u);
}

TEST_F(SoundTest, AStreamEndsByItselfAndStopsWithoutFade) {
    osSndInit();
    osSndPlay(162);  // 600.at3, no loop: 40 blocks
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).tracksStarted == 1; }));
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).state == 0; }));
    EXPECT_GE(console::control::AudioOutputs(1).frames, 40u * 1024);
    osSndPlay(153);
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).state == 3; }));
    osSndStop(kSndStream1);
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).state == 0; }));
    EXPECT_EQ(osSndStreamInfo(1).file, 19);
}

TEST_F(SoundTest, StreamOneStopsAndRestartsAroundAMovie) {
    osSndInit();
    osSndStopStream1();
    EXPECT_EQ(SndGroup(1).thread, -1);
    osSndPlay(153);  // queued: nobody takes it while the thread is down
    EXPECT_EQ(osSndPendingCount(), 1);
    osSndRestartStream1();
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).state == 3; }));
}

// A stream's first read that fails: the track is opened again; a disc error
// waits a frame and is tried until the disc answers, another error counts as
// a failed open (eight give the track up).
struct FirstReadCase {
    const char* name;
    int error, failures;
    bool plays;
    uint32_t opens;
};
class StreamFirstReadTest : public SoundTest, public ::testing::WithParamInterface<FirstReadCase> {};

TEST_P(StreamFirstReadTest, AFailedFirstReadOpensTheTrackAgain) {
    const FirstReadCase& c = GetParam();
    console::control::FailReads(c.failures, c.error);
    osSndInit();
    osSndPlay(153);  // lcd.at3
    ASSERT_TRUE(WaitFor([&] {
        const StreamInfo now = osSndStreamInfo(1);
        return c.plays ? now.state == 3 : now.state == 0 && now.opens > 0;
    }));
    const StreamInfo info = osSndStreamInfo(1);
    EXPECT_EQ(info.tracksStarted, c.plays ? 1u : 0u);
    EXPECT_EQ(info.opens, c.opens);
    if (!c.plays) {
        EXPECT_EQ(info.file, 19);
    }
}
INSTANTIATE_TEST_SUITE_P(Errors, StreamFirstReadTest,
                         ::testing::Values(FirstReadCase{"failed3", console::kIoErrorFailed, 3, true, 4},
                                           FirstReadCase{"failedForGood", console::kIoErrorFailed, 100, false, 8},
                                           FirstReadCase{"discNotReady10", console::kUmdErrorNotReady, 10, true, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the drive is not ready a track is opened again every frame, however
// long it takes, and plays once the disc is back.
TEST_F(SoundTest, AStreamWaitsOutADiscThatIsNotReady) {
    osSndInit();
    console::control::SetDriveState(console::kUmdPresent);
    osSndPlay(153);
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).opens >= 12; })) << osSndStreamInfo(1).opens;
    EXPECT_EQ(osSndStreamInfo(1).file, 0);
    console::control::SetDriveState(console::kUmdPresent | console::kUmdReady);
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).state == 3; }));
    EXPECT_EQ(osSndStreamInfo(1).tracksStarted, 1u);
}

// The same with the track in the packed files: its open needs no disc, its
// first read fails while the drive is not ready; each failure waits a frame
// and opens the track again.
struct PackedStreamTest : SoundTest {
    void SetUp() override {
        OsTest::SetUp();
        std::vector<uint8_t> index, body;
        reeltools::WritePtfs({{"snd/at3/lcd.at3", reeltools::WriteStream(40 * 1024, true, 256)}}, index, body);
        WriteFile(Slot() / "ptfs.pt", index);
        WriteFile(Slot() / "ptfs.pb", body);
        osUmdInit(true);
        osUmdRegisterCallback();
        osFsInit(5);
        ASSERT_NE(osFileInit(nullptr), nullptr);
    }
};

TEST_F(PackedStreamTest, AFirstReadFailedByTheDiscIsTriedAgainEachFrame) {
    osSndInit();
    console::control::SetDriveState(console::kUmdPresent);
    osSndPlay(153);
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).opens >= 12; })) << osSndStreamInfo(1).opens;
    console::control::SetDriveState(console::kUmdPresent | console::kUmdReady);
    ASSERT_TRUE(WaitFor([] { return osSndStreamInfo(1).state == 3; }));
    EXPECT_EQ(osSndStreamInfo(1).tracksStarted, 1u);
}

}  // namespace
