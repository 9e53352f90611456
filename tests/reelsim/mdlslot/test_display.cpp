// The display board: command input, scenes and presentation rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MachineFixture.h"
#include "reelsim/mdlslot/src/MachinePresentation.h"

namespace {
using slot_test::Machine;

TEST(CommandRing, DataByteWithoutFirstByteIsIgnored) {
    Machine m;
    MachineDisplay& d = m.display();
    d.Init();
    d.ReceiveByte(0x05);
    EXPECT_EQ(d.RingPending(), 0);
    d.ReceiveByte(0x85);
    d.ReceiveByte(0x02);
    EXPECT_EQ(d.RingPending(), 1);
    d.ReceiveByte(0x03);  // the pending first byte was used up
    EXPECT_EQ(d.RingPending(), 1);
}

TEST(CommandRing, PowerOnCommandAcceptsOnlyDataSeven) {
    Machine m;
    MachineDisplay& d = m.display();
    d.Init();
    d.ReceiveByte(0x85);
    d.ReceiveByte(0x01);
    d.ReceiveByte(0x80);
    d.ReceiveByte(0x0F);
    EXPECT_EQ(d.RingPending(), 1);
    d.ReceiveByte(0x80);
    d.ReceiveByte(0x07);  // resets the ring, then is stored
    EXPECT_EQ(d.RingPending(), 1);
}

TEST(CommandRing, HoldsOneHundredTwentySevenCommands) {
    Machine m;
    MachineDisplay& d = m.display();
    d.Init();
    for (int i = 0; i < 128; ++i) {
        d.ReceiveByte(0x81);
        d.ReceiveByte(uint8_t(i & 0x7F));
    }
    EXPECT_EQ(d.RingPending(), 127);
    d.Execute();
    EXPECT_EQ(d.RingPending(), 126);
    d.ReceiveByte(0x81);
    d.ReceiveByte(1);
    EXPECT_EQ(d.RingPending(), 127);
}

TEST(Effects, EffectFourPlaysRedNavigationAndTheAimFollowsIt) {
    Machine m;
    m.driver->SendCommand(0x8C, 4);
    EXPECT_EQ(m.display().LastScene(), 0x72);
    EXPECT_EQ(m.display().Navigation(), 1);
    EXPECT_EQ(m.driver->GetInfo(170), 51);
    m.driver->SetAimMode(1);
    m.driver->SelectStopTable();
    EXPECT_STREQ(m.driver->LastAimTable(), "Perfect_ATRed");
    int left = m.core().Regs().aim[0];
    EXPECT_TRUE(left == 17 || left == 18) << left;
}

TEST(Effects, OutOfRangeEffectOnlyClearsTheVariant) {
    Machine m;
    m.display().BoardWords().variant = 0x1234;
    m.driver->SendCommand(0x8C, 17);
    EXPECT_EQ(m.display().BoardWords().variant, 0u);
    EXPECT_EQ(m.display().Navigation(), 0);
}

struct CounterCase {
    int start, add;
    int expected;
};
class MedalCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(MedalCounter, LeavingMinus999To999SticksAt999) {
    Machine m;
    MachineDisplay::Board& b = m.display().BoardWords();
    b.state = 0x01;  // BIG running
    b.medalCounter = GetParam().start;
    if (GetParam().add > 0)
        m.driver->SendCommand(0x8A, GetParam().add);  // payout
    else
        m.driver->SendCommand(0x85, -GetParam().add);  // bet
    EXPECT_EQ(b.medalCounter, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Counts, MedalCounter,
                         ::testing::Values(CounterCase{990, 15, 999}, CounterCase{-998, -3, 999},
                                           CounterCase{980, 15, 995}, CounterCase{-995, -3, -998}),
                         [](const auto& info) {
                             return "From" + std::to_string(info.param.start + 1000) + "_Add" +
                                    std::to_string(info.param.add + 100);
                         });

TEST(Effects, MinusNineNinetyFiveMinusFiveBecomes999) {
    Machine m;
    MachineDisplay::Board& b = m.display().BoardWords();
    b.state = 0x01;
    b.medalCounter = -995;
    m.driver->SendCommand(0x85, 3);
    m.driver->SendCommand(0x85, 2);
    EXPECT_EQ(b.medalCounter, 999);
    EXPECT_EQ(b.overflowMark, 999);
}

TEST(Navigation, BigWithBlueNavigationAndCentreAtTwelve) {
    Machine m;
    MachineDisplay::Board& b = m.display().BoardWords();
    b.state = 0x01 | 0x2000;
    m.driver->SendCommand(0x85, 3);
    m.driver->SendCommand(0x88, 12);  // centre reel at rest at 12
    int scene = m.display().LastScene();
    EXPECT_TRUE(scene == 0xDE || scene == 0xDF) << scene;
    EXPECT_EQ(m.display().Navigation(), 0);
    EXPECT_EQ(b.stacked1State, 2u);
    EXPECT_EQ(int(b.stacked1), scene - 0xDE + 0xE4);
    int nav = m.driver->GetInfo(170);
    EXPECT_TRUE(nav == 54 || nav == 55);
}

// Stacked scene 1 held as a navigation follow-up (state 2) with the reel
// light on: the end of a base scene shows it again and leaves the light;
// only the driver's call puts the light out.
TEST(Navigation, OnlyTheDriversReshowPutsTheReelLightOut) {
    const struct {
        bool byDriver;
        int light;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases) {
        Machine m;
        MachineDisplay::Board& b = m.display().BoardWords();
        b.stacked1 = 0xE4;
        m.driver->ReelLightScene();
        b.stacked1State = 2;
        ASSERT_EQ(m.driver->GetInfo(171), 1);
        if (c.byDriver)
            m.driver->ShowStackedScenes();
        else
            m.driver->SendCommand(0x82, 7);
        EXPECT_EQ(m.display().LastScene(), 0xE4) << c.byDriver;
        EXPECT_EQ(m.driver->GetInfo(171), c.light) << c.byDriver;
    }
}

TEST(Navigation, NamedScenesStartTheNavigationAnimations) {
    const struct {
        int scene, anim;
    } cases[] = {{0x72, 51}, {0xD6, 51}, {0x73, 52}, {0xD7, 52}, {0x74, 53}, {0xD8, 53},
                 {0xDC, 54}, {0xDE, 54}, {0xDF, 55}, {0xE1, 55}, {0xDD, 56}, {0xE0, 56}};
    for (const auto& c : cases) EXPECT_EQ(mpres::SceneAt(c.scene)->layer[0], c.anim) << c.scene;
    for (int n = 0; n < MachineDisplay::kSceneCount; ++n) {
        bool named = false;
        for (const auto& c : cases) named |= c.scene == n;
        int anim = mpres::SceneAt(n)->layer[0];
        if (!named) {
            EXPECT_TRUE(anim < 51 || anim > 56) << n;
        }
    }
}

TEST(Announcements, EffectEightIsWithdrawnWhenAReplayCanStillForm) {
    Machine m;
    MachineDisplay::Board& b = m.display().BoardWords();
    m.driver->SendCommand(0x85, 3);  // bet 3
    m.driver->SendCommand(0x8C, 8);
    EXPECT_EQ(b.state & 0x820, 0x820u);
    for (int reel = 1; reel <= 3; ++reel) m.driver->SendCommand(0x86, reel);
    // Replay (0x10) on line 1: left row 4, centre row 2, right row 1.
    m.driver->SendCommand(0x87, 4);
    m.driver->SendCommand(0x88, 2);
    m.driver->SendCommand(0x89, 1);
    ASSERT_NE(b.linesOr & 0x10, 0u);
    EXPECT_EQ(b.state & 0x830, 0u);
}

TEST(Announcements, LeftReelNotFirstWithdrawsTheAnnouncement) {
    Machine m;
    MachineDisplay::Board& b = m.display().BoardWords();
    m.driver->SendCommand(0x85, 3);
    m.driver->SendCommand(0x8C, 8);
    m.driver->SendCommand(0x86, 2);
    EXPECT_EQ(b.state & 0x820, 0x820u);
    m.driver->SendCommand(0x86, 1);
    EXPECT_EQ(b.state & 0x3830, 0u);
}

TEST(Scenes, EveryAnimationRunsToItsEndWithoutAMessage) {
    Machine m;
    MachineDisplay& d = m.display();
    for (int n = 0; n < MachineDisplay::kSceneCount; ++n) {
        d.Init();
        d.PlayScene(n);
        d.Update(6.0f);  // the longest animation (a navigation) runs about 5 s
    }
    EXPECT_TRUE(slot_test::Messages().empty()) << slot_test::Messages().front();
}

TEST(Scenes, FrameOfTimerOneShowsForOneLayerStep) {
    Machine m;
    MachineDisplay& d = m.display();
    d.Init();
    d.PlayScene(2);  // layer 0: one frame of timer 1, then stop
    d.Update(0.001f);
    EXPECT_EQ(d.LayerAt(0).anim, 2);
    d.Update(0.010f);
    EXPECT_EQ(d.LayerAt(0).anim, 2);
    d.Update(0.010f);
    EXPECT_EQ(d.LayerAt(0).anim, 0);
}

TEST(Scenes, AScrollShowsTheColumnsAfterItsWindowStartNotTheStripAgain) {
    Machine m;
    MachineDisplay& d = m.display();
    d.Init();
    d.PlayScene(1);  // attract: layer 1 scrolls a 40-column banner followed by 32 blank columns
    for (int ms = 0; ms < 5000 && !(d.LayerAt(1).scrolling && d.LayerAt(1).window >= 10); ++ms) d.Update(0.001f);
    const auto& l = d.LayerAt(1);
    ASSERT_TRUE(l.scrolling);
    ASSERT_GE(l.window, 10);
    ASSERT_LT(l.window, 40);
    int shown = 0;
    for (int k = 0; k < 32; ++k) {
        if (l.window + k >= 40)
            EXPECT_EQ(m.driver->GetInfo(138 + k), 0) << "column " << k << " past the banner's end";
        else
            shown += m.driver->GetInfo(138 + k) != 0;
    }
    EXPECT_GT(shown, 0);
}

// The count display takes layer 0 without restarting the dot-row scan:
// layer 1 goes on stepping every 16 ms, and the digits step on that scan.
TEST(Scenes, TheCountDisplayKeepsTheSixteenMillisecondScan) {
    Machine m;
    MachineDisplay& d = m.display();
    d.Init();
    d.PlayScene(1);  // attract: layer 1 scrolls for seconds, moving at every scan
    auto layer1 = [&] {
        const auto& l = d.LayerAt(1);
        return std::vector<int>{l.anim, l.pos, l.timer, l.window};
    };
    std::vector<int> scans;  // the milliseconds at which layer 1 moved
    int ms = 0;
    auto tick = [&] {
        const std::vector<int> before = layer1();
        d.Update(0.001f);
        ++ms;
        if (layer1() != before) scans.push_back(ms);
    };
    for (int i = 0; i < 40; ++i) tick();
    ASSERT_GE(scans.size(), 2u);
    while (ms - scans.back() != 5) tick();  // between two scans
    d.BoardWords().state |= 0x01;           // in a BIG the reshow restarts the count display
    m.driver->ShowStackedScenes();
    ASSERT_TRUE(d.CountActive());
    std::vector<int> digitSteps;  // the digits' timer running down, or their step
    for (int i = 0; i < 200; ++i) {
        const int anim = d.LayerAt(0).anim, timer = d.LayerAt(0).timer;
        tick();
        if (anim == 0x3A && (d.LayerAt(0).anim != anim || d.LayerAt(0).timer != timer)) digitSteps.push_back(ms);
    }
    ASSERT_TRUE(layer1()[0] != 0) << "the banner still scrolls";
    for (int s : scans) EXPECT_EQ((s - scans[0]) % 16, 0) << "layer 1 moved at " << s << " ms";
    ASSERT_GE(digitSteps.size(), 4u);
    for (int s : digitSteps) EXPECT_EQ((s - scans[0]) % 16, 0) << "the digits moved at " << s << " ms";
}

// A stream word carrying two control bits acts on the first in the board's
// order: for a layer scroll, end, hold, mark, return, loop start, loop end,
// stop; for a lamp channel stop and clear, stop, mark, jump, loop start,
// loop end. A word without one is a frame or a timed lamp word.
TEST(Scenes, AWordWithTwoControlBitsActsOnTheFirstInTheBoardsOrder) {
    const struct {
        uint16_t word, control;
    } layer[] = {{0x2080, 0x2000}, {0x4080, 0x0080}, {0x1100, 0x0100}, {0x0300, 0x0100}, {0x0600, 0x0200},
                 {0x0C00, 0x0400}, {0x1800, 0x0800}, {0x5000, 0x1000}, {0x4000, 0x4000}, {0x007F, 0}};
    for (const auto& c : layer) EXPECT_EQ(LayerWordControl(c.word), c.control) << std::hex << c.word;
    const struct {
        uint32_t word, control;
    } lamp[] = {{0x4400, 0x0400}, {0x8800, 0x0800}, {0x3000, 0x1000}, {0xA000, 0x2000},
                {0xC000, 0x8000}, {0x4000, 0x4000}, {0x0C00, 0x0400}, {0x03FF, 0}};
    for (const auto& c : lamp) EXPECT_EQ(LampWordControl(c.word), c.control) << std::hex << c.word;
}

TEST(LampHistory, BitOnInHalfTheSamplesHasHalfBrightness) {
    LampHistory h;
    ASSERT_TRUE(h.Create(2, 24));
    for (int i = 0; i < 24; ++i) {
        uint16_t v[2] = {uint16_t(i % 2 ? 0x0400 : 0), 0xFFFF};
        h.Push(v);
    }
    h.Compute();
    EXPECT_FLOAT_EQ(h.Brightness(0, 10), 0.5f);
    EXPECT_FLOAT_EQ(h.Brightness(0, 9), 0.0f);
    EXPECT_FLOAT_EQ(h.Brightness(1, 15), 1.0f);
    h.Clear();
    EXPECT_FLOAT_EQ(h.Brightness(1, 15), 0.0f);
    EXPECT_FALSE(h.Create(0, 24));
}

// Every bit counted on its own, over more samples than a byte can count:
// bit k is on in the samples i with i % (k + 2) == 0, and the whole channel
// is on in every sample (255 of them would overflow a byte's count).
TEST(LampHistory, EachBitIsCountedOnItsOwnOverALongHistory) {
    for (int samples : {24, 255, 256, 600}) {
        LampHistory h;
        ASSERT_TRUE(h.Create(2, samples));
        int expected[16] = {};
        for (int i = 0; i < samples; ++i) {
            uint16_t v[2] = {0, 0xFFFF};
            for (int k = 0; k < 16; ++k)
                if (i % (k + 2) == 0) v[0] |= uint16_t(1u << k), ++expected[k];
            h.Push(v);
        }
        h.Compute();
        const float* b = h.Brightnesses(0);
        const float* full = h.Brightnesses(1);
        ASSERT_TRUE(b && full);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(b[k], float(expected[k]) / float(samples)) << samples << " samples, bit " << k;
            EXPECT_EQ(full[k], 1.0f) << samples << " samples, bit " << k;
        }
    }
}

// Brightness is of the samples as the last Compute found them: samples pushed
// since change nothing until the next Compute, which counts every channel anew.
TEST(LampHistory, ValuesAreThoseOfTheLastCompute) {
    LampHistory h;
    ASSERT_TRUE(h.Create(3, 4));
    const uint16_t on[3] = {0x0001, 0x8000, 0x00F0};
    const uint16_t off[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) h.Push(on);
    h.Push(off);
    EXPECT_FLOAT_EQ(h.Brightness(0, 0), 0.0f);  // nothing computed yet
    h.Compute();
    EXPECT_FLOAT_EQ(h.Brightness(1, 15), 0.75f);
    for (int i = 0; i < 2; ++i) h.Push(off);
    EXPECT_FLOAT_EQ(h.Brightness(0, 0), 0.75f);  // first asked after the pushes
    EXPECT_FLOAT_EQ(h.Brightness(2, 4), 0.75f);
    h.Compute();  // the ring wrapped: one sample of `on` is left
    EXPECT_FLOAT_EQ(h.Brightness(0, 0), 0.25f);
    // Channels first asked after the ring has turned once more still give
    // the samples of the last Compute.
    for (int i = 0; i < 5; ++i) h.Push(on);
    EXPECT_FLOAT_EQ(h.Brightness(1, 15), 0.25f);
    EXPECT_FLOAT_EQ(h.Brightness(2, 7), 0.25f);
    EXPECT_FLOAT_EQ(h.Brightness(2, 8), 0.0f);
    h.Compute();
    EXPECT_FLOAT_EQ(h.Brightness(1, 15), 1.0f);
    h.Clear();
    EXPECT_FLOAT_EQ(h.Brightness(0, 0), 0.0f);
    h.Compute();
    EXPECT_FLOAT_EQ(h.Brightness(0, 0), 0.0f);
}

// Against a plain count of the last samples: seeded pushes of values that
// mostly repeat, Computes at random points, the odd Clear, and reads now and
// then, so that a read may follow one Compute or several, or a Compute
// followed by more than a window of pushes.
TEST(LampHistory, KeptCountsMatchAPlainCountOfTheLastSamples) {
    for (int samples : {1, 3, 24}) {
        LampHistory h;
        const int channels = 5;
        ASSERT_TRUE(h.Create(channels, samples));
        std::vector<std::vector<uint16_t>> pushed;  // since the last Clear
        std::vector<float> expected(channels * 16, 0.0f);
        std::vector<float> read = expected;  // the values as last read
        uint32_t seed = 12345u + uint32_t(samples);
        auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
        std::vector<uint16_t> row(channels, 0);
        for (int step = 0; step < 6000; ++step) {
            const uint32_t r = next() % 100;
            if (r < 70) {
                for (auto& v : row)
                    if (next() % 4 == 0) v = uint16_t(next() << 4 ^ next());
                h.Push(row.data());
                pushed.push_back(row);
            } else if (r < 97) {
                h.Compute();
                for (int c = 0; c < channels; ++c)
                    for (int b = 0; b < 16; ++b) {
                        int n = 0;
                        // Fewer samples than the window: the missing ones are dark.
                        for (size_t i = pushed.size() > size_t(samples) ? pushed.size() - samples : 0;
                             i < pushed.size(); ++i)
                            n += pushed[i][c] >> b & 1;
                        expected[c * 16 + b] = float(n) / float(samples);
                    }
                if (next() % 2) {
                    // A channel is marked changed by this Compute exactly when its
                    // values changed since they were last read.
                    for (int c = 0; c < channels; ++c) {
                        const bool changed = !std::equal(read.begin() + c * 16, read.begin() + c * 16 + 16,
                                                         expected.begin() + c * 16);
                        ASSERT_EQ(h.ChangedAt(c) == h.Generation(), changed)
                            << samples << " samples, step " << step << ", channel " << c;
                    }
                    read = expected;
                }
            } else {
                h.Clear();
                pushed.clear();
                std::fill(expected.begin(), expected.end(), 0.0f);
                read = expected;
                for (int c = 0; c < channels; ++c) ASSERT_EQ(h.ChangedAt(c), h.Generation()) << step;
            }
            if (next() % 3) continue;
            const int c = int(next() % channels);
            for (int b = 0; b < 16; ++b)
                ASSERT_EQ(h.Brightness(c, b), expected[c * 16 + b])
                    << samples << " samples, step " << step << ", channel " << c << ", bit " << b;
            read = expected;
        }
    }
}

TEST(Sound, NoSoundOperationInFastSimulation) {
    Machine m;
    static int ops;
    ops = 0;
    m.display().SetSoundSink([](void*, const MachineSoundOp&) { ++ops; }, nullptr);
    m.display().PlayScene(0x80);  // BIG start: plays a sound
    EXPECT_GT(ops, 0);
    ops = 0;
    m.core().Regs().playMode = 4;
    m.display().PlayScene(0x80);
    m.display().Update(1.0f);
    EXPECT_EQ(ops, 0);
}

}  // namespace

namespace {
TEST(Effects, StateIndexOutOfRangeDrawsNoEffectWithAMessage) {
    slot_test::Machine m;
    MachineCore& c = m.core();
    c.SetB(0x7E7E, 9);
    c.SetB(0x7E7B, 1);
    c.SetB(0x7E9D, 5);
    c.EffectLottery();
    EXPECT_EQ(c.B(0x7E9D), 0);
    ASSERT_FALSE(slot_test::Messages().empty());
}

TEST(Effects, RoleWithoutAnEffectEntryDrawsNoEffectWithAMessage) {
    slot_test::Machine m;
    MachineCore& c = m.core();
    c.SetB(0x7E7E, 4);  // JAC game
    c.SetB(0x7E7B, 6);  // no JAC role 6
    c.EffectLottery();
    EXPECT_EQ(c.B(0x7E9D), 0);
    EXPECT_FALSE(slot_test::Messages().empty());
}

TEST(Scenes, VariantIdBeyondTheSceneTableIsNoneWithAMessage) {
    slot_test::Machine m;
    MachineDisplay& d = m.display();
    d.BoardWords().variant = 0x70;  // scene 0x9D + 0x70 does not exist
    m.driver->SendCommand(0x8B, 0);
    ASSERT_FALSE(slot_test::Messages().empty());
    EXPECT_NE(slot_test::Messages().front().find("scene 269"), std::string::npos);
}
}  // namespace

namespace {
struct AssistCase {
    int games;
    int sets;
};
class AssistSets : public ::testing::TestWithParam<AssistCase> {};

TEST_P(AssistSets, GameCountChoosesHowManySetsAreDrawn) {
    slot_test::Machine m;
    MachineDisplay::Board& b = m.display().BoardWords();
    b.assistFlags = 0x1000;  // running
    m.driver->SendCommand(0x85, 3);
    m.driver->SendCommand(0x8D, GetParam().games / 128);
    m.driver->SendCommand(0x8E, GetParam().games & 127);
    EXPECT_EQ(int(b.gameCount), GetParam().games);
    m.driver->SendCommand(0x8B, 0);
    EXPECT_EQ(int(b.setsLeft), GetParam().sets);
    EXPECT_NE(b.setValues & 0x0F, 0u);
    if (GetParam().sets >= 3) {
        EXPECT_NE(b.setValues & 0xF00, 0u);
    }
}
INSTANTIATE_TEST_SUITE_P(Counts, AssistSets,
                         ::testing::Values(AssistCase{48, 1}, AssistCase{30, 1}, AssistCase{75, 2}, AssistCase{150, 3},
                                           AssistCase{2000, 4}),
                         [](const auto& info) { return "Games" + std::to_string(info.param.games); });

TEST(AssistTime, EndsWithScene2DWhenTheCountReachesZero) {
    slot_test::Machine m;
    MachineDisplay::Board& b = m.display().BoardWords();
    b.assistFlags = 0x1000;
    b.difference = 120;
    m.driver->SendCommand(0x85, 3);
    m.driver->SendCommand(0x8D, 0);
    m.driver->SendCommand(0x8E, 0);
    m.driver->SendCommand(0x8B, 0);
    EXPECT_EQ(m.display().LastScene(), 0x2D);
    EXPECT_EQ(b.assistFlags, 0u);
    EXPECT_EQ(b.difference, 0);
}

TEST(AssistTime, BonusEndWithLongReplayTimeLeavesItPendingAndTheTickStartsIt) {
    slot_test::Machine m;
    MachineDisplay::Board& b = m.display().BoardWords();
    m.driver->SendCommand(0x83, 7);
    EXPECT_EQ(b.assistFlags, 0x4000u);
    m.display().Update(1.0f / 60.0f + 0.001f);
    EXPECT_EQ(b.assistFlags & 0x1000, 0x1000u);
    EXPECT_EQ(b.stacked1State, 1u);
}
}  // namespace

namespace {
// The lamp history's light values over seeded play, folded into one digest:
// every brightness, read after every `every`-th update, and whether the
// channel changed (when read after each update). The digests were taken from
// the history that counted every sample as it came; a history that counts
// differently must read the same. (The fast games' digests were taken again
// when the count display's digits stopped restarting the dot-row scan.)
uint64_t LightDigest(MachineDriver& d, int updates, bool fast, int every = 1) {
    uint64_t h = 1469598103934665603ull;
    auto fold = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) h = (h ^ (v >> (8 * i) & 0xFF)) * 1099511628211ull;
    };
    const LampHistory& lh = d.Display()->History();
    int lit = 0;
    for (int u = 1; u <= updates; ++u) {
        if (fast)
            d.Run(1);
        else
            d.Update(1.0f / 60.0f);
        if (u % every) continue;
        for (int c = 0; c < lh.Channels(); ++c) {
            if (every == 1) fold(lh.ChangedAt(c) == lh.Generation());
            const float* b = lh.Brightnesses(c);
            for (int k = 0; k < 16; ++k) {
                fold(uint32_t(b[k] * 24.0f + 0.5f));
                lit += b[k] > 0 && b[k] < 1;
            }
        }
    }
    EXPECT_GT(lit, updates / every) << "lamps seen part lit";
    return h;
}

TEST(LampHistory, SeededPlayReadsTheSameLightValues) {
    struct Case {
        const char* what;
        bool fast;
        int setting, seed, updates, every;
        uint64_t digest;
    };
    const Case cases[] = {
        {"fast games", true, 6, 4242, 3000, 1, 9374498608725656992ull},
        {"fast games, read now and then", true, 6, 4242, 3000, 7, 7196643077891183356ull},
        {"automatic play in real time", false, 1, 99, 1500, 1, 12170249840857506690ull},
        {"automatic play, read now and then", false, 1, 99, 1500, 5, 355193547775937794ull},
    };
    for (const Case& k : cases) {
        Machine m(k.setting, uint32_t(k.seed));
        m.core().Regs().playMode = k.fast ? 4 : 1;
        m.core().SetB(0x7E0E, 0x50);
        m.driver->SetAimMode(1);
        EXPECT_EQ(LightDigest(*m.driver, k.updates, k.fast, k.every), k.digest) << k.what;
    }
}
}  // namespace

namespace {
// The whole machine over seeded play, folded into one digest after every
// update: the saved state, every value the driver shows of the core and the
// board (lamp words, dot columns, scene), the board's channels and counter,
// the callbacks counted and, in real time, every sound operation. Taken from
// the machine before its speed work: any change to what a game does changes it
// (the fast games' were taken again when the count display's digits stopped
// restarting the dot-row scan).
void FoldSound(void* user, const MachineSoundOp& op) {
    uint64_t& h = *static_cast<uint64_t*>(user);
    const int v[5] = {int(op.kind), op.channel, op.value, op.looped ? 1 : 0, op.time};
    for (int x : v) h = (h ^ uint32_t(x)) * 1099511628211ull;
}

uint64_t MachineDigest(Machine& m, int updates, bool fast) {
    uint64_t h = 1469598103934665603ull;
    auto fold = [&](uint32_t v) { h = (h ^ v) * 1099511628211ull; };
    MachineDriver& d = *m.driver;
    m.display().SetSoundSink(FoldSound, &h);
    uint8_t record[MachineDriver::kStateSize];
    for (int u = 0; u < updates; ++u) {
        if (fast)
            d.Run(1);
        else
            d.Update(1.0f / 60.0f);
        std::fill(record, record + sizeof record, uint8_t(0));  // the record has gaps
        d.SaveState(record, int(sizeof record));
        for (uint8_t b : record) fold(b);
        for (int i = 0; i < 25; ++i) fold(uint32_t(d.GetInfo(i)));
        for (int i = 100; i <= 171; ++i) fold(uint32_t(d.GetInfo(i)));
        const MachineDisplay& b = m.display();
        for (int i = 0; i < 3; ++i) {
            const MachineDisplay::LampChannel& c = b.Lamp(i);
            for (int x : {c.program, c.pos, c.timer, c.loopCount, c.mark}) fold(uint32_t(x));
        }
        for (int i = 0; i < 2; ++i) {
            const MachineDisplay::Layer& l = b.LayerAt(i);
            for (int x : {l.anim, l.pos, l.timer, l.loopCount, l.window, int(l.scrolling)}) fold(uint32_t(x));
        }
        for (int x : {b.LastScene(), b.RingPending(), b.CountTarget(), int(b.CountActive()), int(b.Status())})
            fold(uint32_t(x));
        for (int i = 0; i < MachineCallbacks::kCount; ++i) fold(uint32_t(m.ev().count[i]));
    }
    m.display().SetSoundSink(nullptr, nullptr);
    return h;
}

TEST(MachineState, SeededPlayLeavesTheSameMachine) {
    struct Case {
        const char* what;
        bool fast;
        int setting, seed, updates;
        uint64_t digest;
    };
    const Case cases[] = {
        {"fast games", true, 6, 4242, 4000, 16844626564607995360ull},
        {"fast games, setting 1", true, 1, 77, 4000, 17216665705884276573ull},
        {"automatic play in real time", false, 1, 99, 3000, 2202523655355950217ull},
    };
    for (const Case& k : cases) {
        Machine m(k.setting, uint32_t(k.seed));
        m.core().Regs().playMode = k.fast ? 4 : 1;
        m.core().SetB(0x7E0E, 0x50);
        m.driver->SetAimMode(1);
        const uint64_t digest = MachineDigest(m, k.updates, k.fast);
        EXPECT_EQ(digest, k.digest) << k.what << ": " << digest;
    }
}
}  // namespace
