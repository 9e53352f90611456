// The screens after the fight: the result screen with its bonus list, meters
// and follow-ups, and the ad hoc result pages with their stamp.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/ExpSystem.h"
#include "host/GameData.h"
#include "host/GameMenu.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/PlayerMoney.h"
#include "host/SkillNotice.h"
#include "host/StyleTable.h"
#include "hostcore/control/Draw2DControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StyleTableControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/BattleStatistics.h"
#include "scene/battle/screen/BattleBonusList.h"
#include "scene/battle/screen/BattleConditionDisplay.h"
#include "scene/battle/screen/BattleCseNetBase.h"
#include "scene/battle/screen/BattleNetRecordDisplay.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/BattleResultScreen.h"
#include "scene/battle/screen/ResultCounters.h"
#include "tests/scene/battle/battle_test_env.h"

namespace {

// --- fixtures ---

struct RsBonus {
    // Each of these is stored as one byte. The id picks the statistic that is compared, the
    // category (0 to 2) the total that the marks go to, and the kind the comparison. A negative
    // number wraps: -3 is stored as 253.
    int id, category, kind, variant;
    // Thresholds take two bytes each from byte 4 and marks one byte each from byte 24, so up to
    // ten of either fit before they run into the next field. Nothing here checks that.
    std::vector<int> thresholds;
    std::vector<int> marks;
    int textForm;
};

// The count is passed apart from the records so that a test can write a header that claims more
// records than the table holds. The header is eight bytes, and bytes not set stay 0.
std::vector<uint8_t> RsBonusTable(const std::vector<RsBonus>& records, uint32_t count) {
    std::vector<uint8_t> out(8 + records.size() * BattleBonusList::kRecordSize, 0);
    WriteU32LE(out.data(), count);
    for (size_t i = 0; i < records.size(); ++i) {
        uint8_t* r = out.data() + 8 + i * BattleBonusList::kRecordSize;
        const RsBonus& b = records[i];
        r[0] = uint8_t(b.id);
        r[1] = uint8_t(b.category);
        r[2] = uint8_t(b.kind);
        r[3] = uint8_t(b.variant);
        for (size_t k = 0; k < b.thresholds.size(); ++k) WriteU16LE(r + 4 + 2 * k, uint16_t(b.thresholds[k]));
        for (size_t k = 0; k < b.marks.size(); ++k) r[24 + k] = uint8_t(b.marks[k]);
        r[34] = uint8_t(b.textForm);
    }
    return out;
}

// Each row is eight bytes: the category and the level as 16-bit numbers, then the factor as a
// float. The row {{0, 29}, 2.5f} gives category 0 the factor 2.5 at level 29.
std::vector<uint8_t> RsMultipliers(const std::vector<std::pair<std::pair<int, int>, float>>& rows) {
    std::vector<uint8_t> out(8 + rows.size() * 8, 0);
    WriteU32LE(out.data(), uint32_t(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t* r = out.data() + 8 + i * 8;
        WriteU16LE(r, uint16_t(rows[i].first.first));
        WriteU16LE(r + 2, uint16_t(rows[i].first.second));
        WriteF32LE(r + 4, rows[i].second);
    }
    return out;
}

// Lends its own judge, statistics, start info and clock to the battle manager, so a test sets the
// fight's outcome by writing to these members. Tests set gains and bonus tables first, then create
// and open a screen, since the screen takes them up from there; Frame and RunTo then carry it
// through its phases.
class ResultScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        BattleManager::DestroyInstance();
        m = BattleManager::Instance();
        m->frameTicks = 1.0f;
        m->judge = &judge;
        m->statistics = &statistics;
        m->startInfo = &startInfo;
        m->clock = &clock;
        // Marks the statistics as filled in, so that the slots a test writes count as the results
        // of a fight.
        statistics.filled = 1;
        // The stand-in's frame takes 1/60 s.
        FrameClockControl::SetFrameTicks(1);
        Attach({}, {});
    }
    // The manager only borrowed these objects, which belong to the fixture, so the pointers are
    // taken back before it is destroyed. The condition display may point at a window local to the
    // test body, which is already gone by now. Pad and layout settings are static and would
    // otherwise carry over into the next test.
    void TearDown() override {
        m->judge = nullptr;
        m->statistics = nullptr;
        m->startInfo = nullptr;
        m->clock = nullptr;
        m->conditionDisplay = nullptr;
        BattleManager::DestroyInstance();
        PadControl::SetHeld(0);
        LayoutControl::Reset();
    }

    // Packs both tables and attaches them. The bytes stay in a member because the resources are
    // given only a pointer and a size. A second call replaces that buffer, so a list or screen has
    // to be created after the call whose tables it should read.
    void Attach(const std::vector<RsBonus>& bonuses, const std::vector<std::pair<std::pair<int, int>, float>>& mult) {
        pack = PackWriter::Build({{BattleBonusList::kBonusTableKey, RsBonusTable(bonuses, uint32_t(bonuses.size()))},
                                  {BattleBonusList::kMultiplierTableKey, RsMultipliers(mult)}});
        resources.AttachPacks(pack.data(), uint32_t(pack.size()), nullptr, 0);
    }

    void Gains(int money, int experience, int style) {
        judge.money = money;
        judge.experience = experience;
        judge.styleExperience = style;
    }

    // One frame of the screen as the flow and the scene run it, after
    // hostcore's in-game menu has had the frame's presses.
    void Frame(BattleResultScreen& s, uint32_t held = 0) {
        // The pad comes first because the menu and the screen both look at this frame's buttons.
        // The menu runs before the screen, so a press that closes the menu has been dealt with
        // when the screen updates.
        PadControl::SetHeld(held);
        GameMenuControl::FrameUpdate();
        FrameClockControl::Advance();
        s.Update();
        s.Draw();
        // The condition window runs last and only if a test has set one; without this call its
        // opening and closing would not move on.
        if (m->conditionDisplay) m->conditionDisplay->Update();
    }
    // Frames until the screen reaches `phase`; false after `limit`.
    bool RunTo(BattleResultScreen& s, int phase, int limit = 3000) {
        // The phase is tested before each frame, so a screen already there runs none. The frames
        // hold no button, and a phase entered and left within one frame is not noticed. The
        // default limit of 3000 frames is 50 s at 1/60 s a frame.
        for (int i = 0; i < limit && s.phase != phase; ++i) Frame(s);
        return s.phase == phase;
    }

    BattleManager* m = nullptr;
    BattleJudge judge;
    BattleStatistics statistics;
    BattleStartInfo startInfo;
    BattleClock clock{};
    BattleResource2D resources;
    std::vector<uint8_t> pack;
};

// --- count meter and level counter ---

TEST(ResultCountMeter, ZeroShowsOneDigitAfterItsFirstUpdate) {
    CSENode glyphs;
    ResultCountMeter meter;
    meter.Init(0, &glyphs, 0.3f);
    meter.visible = meter.running = true;
    EXPECT_FALSE(meter.IsDone());
    // A single sixtieth of a second is enough although the reveal time is 0.3 s: a value of zero
    // does not wait for its one digit.
    meter.Update(1.0f / 60.0f);
    EXPECT_TRUE(meter.IsDone());
    EXPECT_EQ(meter.revealed, 1);
    EXPECT_EQ(meter.GetShownValue(), 0);
}

// Four digits at 0.3 s each are due at 0.3, 0.6, 0.9 and 1.2 s. A reveal falls on a frame border
// and can be up to 1/60 s late, and the lateness may add up, so the tolerance grows by 0.02 s a
// digit. Meanwhile the shown value may never drop, and it ends at the full 1234.
TEST(ResultCountMeter, RevealsADigitEveryRevealTimeWithTheShownValueInProportion) {
    CSENode glyphs;
    ResultCountMeter meter;
    meter.Init(1234, &glyphs, 0.3f);
    meter.visible = meter.running = true;
    const float dt = 1.0f / 60.0f;
    std::vector<float> revealedAt;
    float t = 0.0f;
    int lastShown = 0;
    for (int frame = 0; frame < 200 && !meter.IsDone(); ++frame) {
        const int before = meter.revealed;
        meter.Update(dt);
        t += dt;
        if (meter.revealed != before) revealedAt.push_back(t);
        EXPECT_GE(meter.GetShownValue(), lastShown);
        lastShown = meter.GetShownValue();
    }
    ASSERT_EQ(revealedAt.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(revealedAt[i], 0.3f * float(i + 1), 0.02f * float(i + 1)) << i;
    EXPECT_TRUE(meter.IsDone());
    EXPECT_EQ(meter.GetShownValue(), 1234);
}

// The step is a hundredth of the pending amount in whole numbers, but at least 1: 250 / 100 gives
// 2 and 50 / 100 would give 0, so 1 is used. Without that minimum a small amount would never be
// absorbed.
TEST(ResultCountMeter, PendingAmountsAreAbsorbedInHundredthsOfThePending) {
    struct Case {
        int pending, perTick;
    } cases[] = {{250, 2}, {50, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        CSENode glyphs;
        ResultCountMeter meter;
        meter.Init(0, &glyphs, 0.3f);
        meter.visible = meter.running = true;
        // The meter has to finish its own reveal before an amount is added; for zero this takes
        // one update.
        meter.Update(0.1f);
        ASSERT_TRUE(meter.IsDone());
        meter.SetPending(c.pending);
        // An update of 0.011 s is long enough for exactly one absorbing step, so the value
        // afterwards is the size of that step.
        meter.Update(0.011f);
        EXPECT_EQ(meter.value, c.perTick);
        int frames = 0;
        while (!meter.IsDone() && frames++ < 1000) meter.Update(0.011f);
        EXPECT_EQ(meter.value, c.pending);
        EXPECT_EQ(meter.GetShownValue(), c.pending);
    }
}

TEST(ResultCountMeter, SevenDigitsShowTheLargestSixDigitNumber) {
    EXPECT_EQ(ResultCountMeter::DigitCount(999999), 6);
    EXPECT_EQ(ResultCountMeter::DigitCount(1234567), 7);
    CSENode glyphs;
    ResultCountMeter meter;
    meter.Init(1234567, &glyphs, 0.01f);
    // The places run leftwards from x 230, 13 apart, so the sixth stands at 230 - 65 = 165. One
    // glyph node per digit is moved from place to place, and its x afterwards tells where it was
    // drawn last. The glyph for 1 still has x 0 because it was never placed.
    meter.SetPlace(230, 86, 13);
    meter.visible = meter.running = true;
    for (int i = 0; i < 20; ++i) meter.Update(0.1f);
    meter.Draw();
    // Every one of the six places drew a 9; the 1 was never drawn.
    EXPECT_EQ(glyphs.FindChild(ResultCountMeter::kFirstGlyph + 9)->X(), 230.0f - 5 * 13.0f);
    EXPECT_EQ(glyphs.FindChild(ResultCountMeter::kFirstGlyph + 1)->X(), 0.0f);
}

// Adding 2 to the target of a counter at 9 must run the whole step animation twice, not jump to 11
// in one go. A cycle is counted where phase 1 turns into phase 2, and the loop ends once level 11
// is reached and the counter is back in phase 0, or after 600 frames.
TEST(ResultLevelCounter, StepsUpOneLevelPerCycleAndDrawsTensFromTen) {
    CSENode digits;
    CSE layout;
    ResultLevelCounter counter;
    counter.Init(9, &digits, &layout);
    counter.AddTarget(2);
    int cycles = 0;
    int prevPhase = 0;
    std::vector<int> drawsPerLevel;
    for (int i = 0; i < 600 && !(counter.level == 11 && counter.phase == 0); ++i) {
        counter.Update(1.0f / 60.0f);
        if (prevPhase == 1 && counter.phase == 2) ++cycles;
        prevPhase = counter.phase;
    }
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(counter.level, 11);
    EXPECT_EQ(ResultLevelCounter::ShownDigit(counter.ones.get()), 1);
    EXPECT_EQ(ResultLevelCounter::ShownDigit(counter.tens.get()), 1);
    // Two copies of the template, each showing one glyph child of its own;
    // level 9 draws the ones copy, from 10 on both, and from 100 the tens
    // copy shows no glyph.
    struct Case {
        // The tens copy shows the level divided by ten. For 9 that is 0, and the copy is set but
        // not drawn; for 100 it is 10, for which there is no single glyph, hence the -1, though
        // the copy still counts as a draw.
        int level;
        size_t draws;
        int ones, tens;
    } cases[] = {{9, 1, 9, 0}, {10, 2, 0, 1}, {100, 2, 0, -1}};
    for (const Case& c : cases) {
        // The trace counts run on through the whole test, so each check takes the difference from
        // a count read just before.
        const size_t clones = HostTrace::Count("CSENode::Clone");
        counter.Init(c.level, &digits, &layout);
        EXPECT_GE(HostTrace::Count("CSENode::Clone") - clones, 2u) << c.level;
        EXPECT_NE(counter.ones.get(), &digits);
        EXPECT_EQ(ResultLevelCounter::ShownDigit(counter.ones.get()), c.ones) << c.level;
        EXPECT_EQ(ResultLevelCounter::ShownDigit(counter.tens.get()), c.tens) << c.level;
        const size_t before = HostTrace::Count("CSENode::Draw");
        counter.Draw();
        EXPECT_EQ(HostTrace::Count("CSENode::Draw") - before, c.draws) << c.level;
    }
    EXPECT_TRUE(digits.FindChild(ResultCountMeter::kFirstGlyph + 9)->IsVisible()) << "the template is left as it was";
}

// --- bonus list ---

TEST_F(ResultScreenTest, BonusRecordZeroEarnedSuppressesRecordOne) {
    // Record 0 is earned at 100 or less: 50 qualifies and gives category 0 two marks, which bars
    // record 1 even though its own test would hold. Record 2 needs at least 1 and gets it, so two
    // bonuses are counted. With 150 record 0 fails and record 1 brings category 1 its three marks.
    Attach({{0, 0, 1, 0, {100}, {2}, 0}, {1, 1, 1, 1, {200}, {3}, 0}, {2, 2, 2, 0, {1}, {1}, 0}}, {});
    BattleBonusList list;
    list.Create(resources);
    uint16_t stats[BattleBonusList::kStatistics] = {};
    stats[0] = 50;
    stats[2] = 1;
    list.Fill(true, stats);
    EXPECT_EQ(list.bonusCount, 2);
    EXPECT_EQ(list.GetLevel(0), 2);
    EXPECT_EQ(list.GetLevel(1), 0);
    // Record 0 not earned: record 1 gets its turn.
    stats[0] = 150;
    list.Fill(true, stats);
    EXPECT_EQ(list.GetLevel(0), 0);
    EXPECT_EQ(list.GetLevel(1), 3);
    // Disabled: nothing earned.
    list.Fill(false, stats);
    EXPECT_EQ(list.bonusCount, 0);
}

TEST_F(ResultScreenTest, BonusComparisonsAndBadRecordsNeverMatchOutsideTheirRange) {
    // Read together, the cases fix the kinds: 1 is at most the threshold, 2 at least, 3 below, 4
    // above, and 0 matches a value of 1 but not 0 when the threshold is 0. Kinds outside 0 to 4,
    // such as 5 and -1, match nothing.
    struct Case {
        int kind, value, threshold;
        bool match;
    } cases[] = {{0, 1, 0, true}, {0, 0, 0, false}, {1, 5, 5, true},  {1, 6, 5, false}, {2, 5, 5, true},
                 {2, 4, 5, false}, {3, 5, 5, false}, {3, 4, 5, true},  {4, 5, 5, false}, {4, 6, 5, true},
                 {5, 6, 5, false}, {-1, 6, 5, false}};
    for (const Case& c : cases) EXPECT_EQ(BattleBonusList::Compare(c.value, c.threshold, c.kind), c.match) << c.kind;
    // Ids outside the 54 statistics and categories outside 0..2 are never read.
    Attach({{5, 0, 9, 0, {1}, {1}, 0}, {60, 0, 0, 0, {}, {1}, 0}, {-3, 0, 0, 0, {}, {1}, 0}, {2, 3, 0, 0, {}, {4}, 0},
            {2, -1, 0, 0, {}, {4}, 0}, {2, 0, 0, 2, {}, {4}, 0}},
           {});
    BattleBonusList list;
    list.Create(resources);
    uint16_t stats[BattleBonusList::kStatistics];
    // With 7 in each statistic, a record of kind 0 and no threshold would be earned as soon as its
    // id, category and variant were accepted. A count of 0 therefore shows that the records were
    // turned away and not merely missed.
    for (uint16_t& s : stats) s = 7;
    list.Fill(true, stats);
    EXPECT_EQ(list.bonusCount, 0);
}

TEST_F(ResultScreenTest, TablesWhoseCountOverrunsTheEntryAreEmpty) {
    std::vector<uint8_t> table = RsBonusTable({{2, 0, 0, 0, {}, {1}, 0}}, 2);  // says 2, holds 1
    pack = PackWriter::Build({{BattleBonusList::kBonusTableKey, table}});
    resources.AttachPacks(pack.data(), uint32_t(pack.size()), nullptr, 0);
    BattleBonusList list;
    list.Create(resources);
    // The count is checked against the size of the entry, and a table that fails is dropped whole:
    // the one record that is really there is not used either. With no multiplier table at all the
    // factor is 1, which leaves the gains unchanged.
    EXPECT_EQ(list.bonusTableCount, 0);
    EXPECT_EQ(list.GetMultiplier(0), 1.0f);
}

TEST_F(ResultScreenTest, LevelsAreCappedAtTwentyNineAndDrawTwoBigAndNineSmallMarks) {
    // Two earned records add 20 + 15 = 35 marks to category 0, which is cut to 29. The record
    // between them is only filler, since record 1 is passed over once record 0 is earned. The
    // multiplier row for level 29 shows that the factor is looked up with the capped level.
    Attach({{2, 0, 0, 0, {}, {20}, 0}, {2, 0, 0, 9, {}, {1}, 0}, {3, 0, 0, 0, {}, {15}, 0}}, {{{0, 29}, 2.5f}});
    BattleBonusList list;
    list.Create(resources);
    uint16_t stats[BattleBonusList::kStatistics] = {};
    stats[2] = stats[3] = 1;
    list.Fill(true, stats);
    EXPECT_EQ(list.GetLevel(0), 29);
    // A big mark stands for ten levels: 29 is two big and nine small ones, eleven in all.
    EXPECT_EQ(list.MarkCount(0), 11);
    EXPECT_EQ(list.GetMultiplier(0), 2.5f);
    HostTrace::ClearResults();
    const size_t before = HostTrace::Count("TexturedPrimitive::Draw");
    list.DrawMarks(0, 29, 100, 0xFFFFFFFF, 10, 20);
    EXPECT_EQ(HostTrace::Count("TexturedPrimitive::Draw") - before, 11u);
    // The limit stops the marks (the result screen's ticks).
    const size_t mid = HostTrace::Count("TexturedPrimitive::Draw");
    list.DrawMarks(0, 29, 3, 0xFFFFFFFF, 10, 20);
    EXPECT_EQ(HostTrace::Count("TexturedPrimitive::Draw") - mid, 3u);
}

// The preview's rows are drawn into the screen grab, which is drawn back over
// their rectangle as an eight-vertex strip sampling the screen where it lies;
// an edge with more rows beyond it is transparent.
TEST_F(ResultScreenTest, PreviewRowsAreGrabbedAndDrawnBackWithTransparentEdgesWhereMoreRowsLie) {
    // Eight rows fit. With ten bonuses and top row 0 two rows lie below, so the bottom edge fades;
    // at top row 1 there is one on either side and both fade; at top row 2 the window ends at 2 +
    // 8 = 10 and only the top fades. Eight bonuses fit exactly, so neither edge does.
    struct Case {
        int bonuses, topRow;
        uint32_t topAlpha, bottomAlpha;
    } cases[] = {{8, 0, 255, 255}, {10, 0, 255, 0}, {10, 1, 0, 0}, {10, 2, 0, 255}};
    for (const Case& c : cases) {
        // Record 1 gives way to record 0: one record more than the rows.
        Attach(std::vector<RsBonus>(size_t(c.bonuses + 1), RsBonus{2, 0, 0, 0, {}, {1}, 0}), {});
        BattleBonusList list;
        list.Create(resources);
        uint16_t stats[BattleBonusList::kStatistics] = {};
        stats[2] = 1;
        list.Fill(true, stats);
        ASSERT_EQ(list.bonusCount, c.bonuses);
        HostTrace::Reset();
        // The trace stores object pointers as integers, so the node is converted the same way to
        // find the clones that were taken from it.
        const int64_t template1 = HostTrace::Value(static_cast<const void*>(list.previewLayout->GetNodeAt(1))).AsInt();
        list.StartPreview();
        size_t clones = 0;
        for (const TraceRecord& r : HostTrace::Calls()) clones += r.op == "CSENode::Clone" && r.args[0].AsInt() == template1;
        EXPECT_EQ(clones, size_t(BattleBonusList::kPreviewRows + 1));
        // Rows shown, top row and state are set by hand to reach the finished preview without
        // playing the reveal. The trace is then cleared so that it holds the calls of a single
        // Draw.
        list.rowsShown = BattleBonusList::kPreviewRows;
        list.listBox->SetTopRow(c.topRow);
        list.state = 3;
        HostTrace::Reset();
        list.Draw();
        // Begin, the rows' texts, End, then the grab bound and drawn back.
        std::vector<std::string> order;
        // Text draws are recorded only while the list holds just the Begin entry. The first one is
        // kept and stands for all the rows, and texts drawn after the grab has ended do not
        // disturb the order.
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "ScreenGrab::Begin" || r.op == "ScreenGrab::End" || r.op == "ScreenGrab::Bind" ||
                r.op == "TexturedPrimitive::DrawStrip" || (r.op == "TextRenderer::DrawTextPlain" && order.size() == 1))
                order.emplace_back(r.op);
        EXPECT_EQ(order, (std::vector<std::string>{"ScreenGrab::Begin", "TextRenderer::DrawTextPlain",
                                                   "ScreenGrab::End", "ScreenGrab::Bind",
                                                   "TexturedPrimitive::DrawStrip"}))
            << c.bonuses << " bonuses, top row " << c.topRow;
        // Counts the texts drawn between Begin and End. A row text drawn outside the grab would go
        // straight to the screen and would not fade with the edge.
        size_t grabbedTexts = 0;
        bool grabbing = false;
        for (const TraceRecord& r : HostTrace::Calls()) {
            if (r.op == "ScreenGrab::Begin" || r.op == "ScreenGrab::End") grabbing = r.op == "ScreenGrab::Begin";
            grabbedTexts += grabbing && r.op == "TextRenderer::DrawTextPlain";
        }
        EXPECT_EQ(grabbedTexts, size_t(BattleBonusList::kPreviewRows));
        // The list box draws the rows shown, before the grab; the row
        // copies are nine clones of the preview's top node 1, shown while
        // copied and hidden again.
        const TraceRecord* rows = HostTrace::Last("ListBox::DrawRows");
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->args[1].AsInt(), BattleBonusList::kPreviewRows);
        EXPECT_FALSE(list.previewLayout->GetNodeAt(1)->IsVisible());
        for (const auto& row : list.rowNodes) {
            ASSERT_TRUE(row);
            EXPECT_TRUE(row->IsVisible());
        }
        EXPECT_FALSE(list.edgeFade.grab.IsOpen());
        int count = 0, surface = 0;
        const TexturedVertex* v = Draw2DControl::LastStrip(&count, &surface);
        ASSERT_EQ(count, 8);
        EXPECT_NE(surface, 0);
        const int edges[4] = {44, 60, 212, 228};  // the list at (24, 44), 432 x 184, fades of 16
        // The vertices come in pairs, left then right, one pair for each of the four heights.
        // Vertex 5 is the right one of the third pair: x 24 + 432 = 456, y 44 + 184 - 16 = 212.
        // The texture coordinates equal the position, so the grab lands exactly where it was
        // taken.
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(v[i].x, i % 2 ? 456.0f : 24.0f);
            EXPECT_EQ(v[i].y, float(edges[i / 2]));
            EXPECT_EQ(v[i].u, uint16_t(v[i].x));
            EXPECT_EQ(v[i].v, uint16_t(v[i].y));
            // Only the outermost pairs change their alpha. The inner four vertices stay at 255, so
            // the fade is spread over the 16 lines at each edge and the middle is drawn back
            // unchanged.
            const uint32_t alpha = i < 2 ? c.topAlpha : i >= 6 ? c.bottomAlpha : 255u;
            EXPECT_EQ(v[i].colour, alpha << 24 | 0xFFFFFFu) << "vertex " << i << ", top row " << c.topRow;
        }
    }
}

// Revealing more rows than fit scrolls the list box itself: its top row
// follows each row scrolled in, so its rows and the preview's texts agree.
TEST_F(ResultScreenTest, ThePreviewScrollsTheListBoxAsRowsAreRevealed) {
    Attach(std::vector<RsBonus>(11, RsBonus{2, 0, 0, 0, {}, {1}, 0}), {});
    BattleBonusList list;
    list.Create(resources);
    uint16_t stats[BattleBonusList::kStatistics] = {};
    stats[2] = 1;
    list.Fill(true, stats);
    ASSERT_EQ(list.bonusCount, 10);
    list.StartPreview();
    // The reveal is played through to state 3, its resting state; the limit of 3000 updates only
    // keeps a stuck reveal from hanging the test.
    for (int i = 0; i < 3000 && list.state != 3; ++i) list.Update(1.0f / 30.0f);
    ASSERT_EQ(list.state, 3);
    EXPECT_EQ(list.rowsShown, 10);
    // Ten rows with eight places need two rows scrolled out at the top, so the top row ends at 10
    // - 8 = 2.
    EXPECT_EQ(list.listBox->TopRow(), 2);
    ASSERT_NE(HostTrace::Last("ListBox::SetTopRow"), nullptr);
    EXPECT_EQ(HostTrace::Last("ListBox::SetTopRow")->args[1].AsInt(), 2);
    // A row's text takes the alpha of its row's colour.
    list.rowNodes[0]->SetColor(0x80FFFFFFu);
    HostTrace::Reset();
    list.Draw();
    std::vector<uint32_t> alphas;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "TextRenderer::SetColor") alphas.push_back(uint32_t(r.args[0].AsInt()) >> 24);
    EXPECT_NE(std::find(alphas.begin(), alphas.end(), 0x80u), alphas.end());
}

TEST_F(ResultScreenTest, TimeBonusUsesTheSecondsLabelBelowAMinute) {
    MessageWindowControl::SetLabelText("BONUS_000_00s", "in %d s");
    MessageWindowControl::SetLabelText("BONUS_000_00m", "in %d m %d s");
    // The comparison is at most 600, so 59, 60 and 125 all earn the bonus and only the wording
    // differs. The minutes form takes two numbers: 125 becomes 2 and 5, and 60 becomes 1 and 0.
    Attach({{0, 0, 1, 0, {600}, {1}, 1}}, {});
    BattleBonusList list;
    list.Create(resources);
    uint16_t stats[BattleBonusList::kStatistics] = {};
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{59, "in 59 s"}, {60, "in 1 m 0 s"}, {125, "in 2 m 5 s"}};
    for (const Case& c : cases) {
        stats[0] = uint16_t(c.seconds);
        list.Fill(true, stats);
        ASSERT_EQ(list.rows.size(), 1u);
        EXPECT_STREQ(list.rows[0].text, c.text);
    }
}

// --- result screen ---

// More bonuses than the full list's six rows: the list box draws the rows
// through the cell callback, so DOWN scrolls it to the last one; each row's
// record mark sits at its bonus cell's x and its marks at x + 100.
TEST_F(ResultScreenTest, TheFullListScrollsToItsLastBonusWithEachRowsMarksInItsCell) {
    const int kBonuses = 9;
    // Record 1 gives way to record 0; the last bonus earns two marks.
    std::vector<RsBonus> records(size_t(kBonuses + 1), RsBonus{2, 0, 0, 0, {}, {1}, 0});
    records.back().marks = {2};
    Attach(records, {});
    // The records test statistic 2, so this one slot earns the nine bonuses.
    statistics.slots[2] = 1;
    Gains(100, 0, 0);
    BattleResultScreen screen;
    screen.Create(resources);
    screen.Open();
    ASSERT_EQ(screen.bonusList->bonusCount, kBonuses);
    // Set up at (20, 56), 434 wide; the full list moves it up to 32.
    EXPECT_EQ(screen.bonusList->listBox->X(), 20);
    EXPECT_EQ(screen.bonusList->listBox->Y(), 56);
    EXPECT_EQ(screen.bonusList->listBox->GetWidth(), 434);
    ASSERT_TRUE(RunTo(screen, 3));
    Frame(screen, kPadCircle);  // the preview closes
    ASSERT_TRUE(RunTo(screen, 22));
    // SQUARE opens the full list from the end phase. It is in state 5 while it opens and takes the
    // cursor buttons only once it is in state 6, so the presses below must wait for that.
    Frame(screen, kPadSquare);
    BattleBonusList* list = screen.bonusList;
    ASSERT_EQ(list->state, 5);
    for (int i = 0; i < 60 && list->state != 6; ++i) Frame(screen);
    ASSERT_EQ(list->state, 6);
    // Every press is followed by a released frame so that it counts as a new one. Going from row 0
    // to row 8 takes eight presses; the ninth must leave the cursor on the last row and not wrap
    // round.
    for (int i = 0; i < kBonuses; ++i) {
        Frame(screen, kPadDown);
        Frame(screen);
    }
    ASSERT_EQ(list->listBox->cursorRow, kBonuses - 1);
    HostTrace::Reset();
    // Makes the record test answer yes for each bonus, so that every drawn row carries a record
    // mark to check.
    HostTrace::SetResult("PlayRecords_TestBonus", true);
    Frame(screen);
    std::vector<int> drawn, texted;
    std::vector<std::pair<int, int>> recordMarks, marks;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op == "ListBox::DrawRowDefault") drawn.push_back(int(r.args[1].AsInt()));
        // Each row's text column shows the row's bonus text.
        if (r.op == "ListBox::DrawColumnText" && r.args[2].AsInt() == 0) {
            const int row = int(r.args[1].AsInt());
            texted.push_back(row);
            EXPECT_EQ(std::string(r.args[3].Text()), std::string(list->rows[size_t(row)].text)) << row;
        }
        if (r.op == "MarkIcon::Draw") recordMarks.emplace_back(int(r.args[1].AsInt()), int(r.args[2].AsInt()));
        // The bounds keep the bonus marks and drop other primitives of the frame. The marks lie at
        // the list's text column plus 100, and the lowest row's at y 32 + 5 * 24 + 7 = 159, which
        // is still below 180.
        if (r.op == "TexturedPrimitive::Draw" && r.args[1].AsInt() >= 300 && r.args[2].AsInt() < 180)
            marks.emplace_back(int(r.args[1].AsInt()), int(r.args[2].AsInt()));
    }
    EXPECT_EQ(list->listBox->Y(), BattleBonusList::kFullListY);
    EXPECT_EQ(HostTrace::Count("DrawBoxPanel"), 1u);  // the list's panel
    // Nine rows with six places: with the cursor on row 8 the window starts at 9 - 6 = 3.
    EXPECT_EQ(drawn, (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(texted, drawn);
    const int rowStep = 16 + 8, x = BattleBonusList::kListX + BattleBonusList::kTextColumnWidth;
    ASSERT_EQ(recordMarks.size(), 6u);
    ASSERT_EQ(marks.size(), 7u);  // one small mark a row, two for the last
    for (int i = 0; i < 6; ++i) {
        // Rows are 24 apart, 16 for the row and 8 for the gap. With the list at y 32 the last
        // visible row starts at 152, its record mark at 149 and its bonus marks at 159.
        const int y = BattleBonusList::kFullListY + rowStep * i;
        EXPECT_EQ(recordMarks[size_t(i)], std::make_pair(x, y - 3)) << i;
        EXPECT_EQ(marks[size_t(i)], std::make_pair(x + 100, y + 1 + 6)) << i;
    }
    EXPECT_EQ(marks[6], std::make_pair(x + 105, BattleBonusList::kFullListY + rowStep * 5 + 7));
    screen.Destroy();
}

TEST_F(ResultScreenTest, NoBonusSkipsThePreviewAndLeavesTheListButtonDimmedAndInert) {
    Gains(1000, 0, 0);
    BattleResultScreen screen;
    screen.Create(resources);
    HostTrace::Reset();
    screen.Open();
    EXPECT_EQ(HostTrace::Count("GuideOverlay::Reset"), 1u) << "the caption's guide is reset whole";
    Frame(screen);
    // With no bonus there is nothing to preview, and a single frame takes the screen past phase 3
    // straight to 5.
    EXPECT_EQ(screen.phase, 5);
    ASSERT_TRUE(RunTo(screen, 23));
    // The button stays on the guide in a dimmed colour instead of vanishing, so its entry must
    // still be found; the press below then has to do nothing.
    const GuideOverlayControl::Button* square = GuideOverlayControl::FindButton(kPadSquare);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->colour, BattleResultScreen::kDimmed);
    Frame(screen, kPadSquare);
    EXPECT_FALSE(screen.bonusList->IsShown());
    EXPECT_EQ(GetMoney(PlayerDataPtr), 1000);
    screen.Destroy();
}

TEST_F(ResultScreenTest, GrowthLockedHidesBothBarsAndShowsZeroToTheNextLevel) {
    // The forced answer holds until the results are cleared, so the second screen below is created
    // and opened after that.
    HostTrace::SetResult("IsGrowthLocked", true);
    SetTrackExp(PlayerDataPtr, PlayerData::kLevelTrack, 150);
    SetStyleExp(PlayerDataPtr, 150);
    BattleResultScreen screen;
    screen.Create(resources);
    screen.Open();
    EXPECT_FALSE(screen.layout->GetNodeById(576)->IsVisible());
    EXPECT_FALSE(screen.layout->GetNodeById(466)->IsVisible());
    EXPECT_EQ(screen.layout->GetNodeById(661)->Text(), "0");
    EXPECT_EQ(screen.layout->GetNodeById(664)->Text(), "0");
    // Unlocked, the bar stands at the level's share and the text counts down.
    HostTrace::ClearResults();
    BattleResultScreen open;
    open.Create(resources);
    open.Open();
    EXPECT_TRUE(open.layout->GetNodeById(576)->IsVisible());
    EXPECT_EQ(open.layout->GetNodeById(661)->Text(), "150");
}

// The body-part icons show the level of the player's own part damage (one
// level per 20 points), each at its part's place.
TEST_F(ResultScreenTest, DamageIconsShowThePlayersPartDamageLevels) {
    const int damage[4] = {0, 40, 65, 100};
    // Whole steps of 20 count and the rest is dropped: 65 is three steps and 5 over, so level 3.
    const int level[4] = {0, 2, 3, 5};
    for (int part = 0; part < 4; ++part) PlayerData_SetRegionDamage(PlayerDataPtr, part, damage[part]);
    Gains(100, 0, 0);
    BattleResultScreen screen;
    screen.Create(resources);
    screen.Open();
    for (int part = 0; part < 4; ++part) {
        EXPECT_TRUE(screen.damageIcons->IsSlotShown(part)) << part;
        EXPECT_EQ(screen.damageIcons->SlotValue(part), level[part]) << "part " << part << " at " << damage[part];
    }
    screen.Destroy();
}

TEST_F(ResultScreenTest, HoldingCircleLatchesSkip) {
    Gains(500, 300, 100);
    BattleResultScreen screen;
    screen.Create(resources);
    screen.Open();
    ASSERT_TRUE(RunTo(screen, 7));
    EXPECT_FALSE(screen.skip);
    const GuideOverlayControl::Button* circle = GuideOverlayControl::FindButton(kPadCircle);
    ASSERT_NE(circle, nullptr) << "the tally shows its hold entry";
    EXPECT_EQ(circle->label, BattleResultScreen::kLabelHold);
    Frame(screen, kPadCircle);
    EXPECT_TRUE(screen.skip);
    // A frame without any button must leave the flag set: one press during the tally is remembered
    // and does not have to be held until the end.
    Frame(screen);
    EXPECT_TRUE(screen.skip);
    // Skipping jumps the money and multiplier panels to their ends.
    ASSERT_TRUE(RunTo(screen, 13));
    EXPECT_GE(HostTrace::Count("CSENode::GetEndFrame"), 1u);
    EXPECT_EQ(HostTrace::Count("CSENode::GetLastFrame"), 1u);
}

TEST_F(ResultScreenTest, GainsCountIntoThePlayerRecordAndBonusesMultiplyThem) {
    // Statistic 2 earns five experience marks (x1.5) and five money marks
    // (x1.25); record 1, the second form of record 0, is never evaluated here.
    Attach({{2, 0, 0, 0, {}, {5}, 0}, {2, 1, 0, 9, {}, {5}, 0}, {2, 2, 0, 0, {}, {5}, 0}},
           {{{0, 5}, 1.5f}, {{2, 5}, 1.25f}});
    statistics.slots[2] = 1;
    Gains(1000, 15, 40);
    MessageWindowControl::SetKeyText(0x8C12235A, "x%.1f");  // the multiplier text, as on the disc
    GameRecord* player = PlayerDataPtr;
    SetTrackExp(player, PlayerData::kLevelTrack, 20);
    BattleResultScreen screen;
    screen.Create(resources);
    screen.Open();
    // The money is in the player's record as soon as the screen opens; the count on the screen
    // only shows it. Experience, in contrast, is checked after the first tally further down.
    EXPECT_EQ(GetMoney(player), 1000);
    EXPECT_EQ(screen.bonusList->bonusCount, 2);
    // The multipliers as the text's own "%.1f" formats them.
    const char* shown[3] = {"x1.5", "x1.0", "x1.2"};
    // Nodes 573 to 575 show the factors for experience, style and money. Style has no bonus and
    // stays at 1.0. The money factor 1.25 lies exactly between two tenths, and the formatting
    // rounds such a tie to the even digit, which gives 1.2.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(screen.bonusList->fullLayout->GetNodeById(573 + k)->Text(), shown[k]) << k;
    ASSERT_TRUE(RunTo(screen, 3));
    Frame(screen, kPadCircle);  // the preview closes
    ASSERT_TRUE(RunTo(screen, 13));
    // The first pass wrote the judge's values.
    EXPECT_EQ(GetTrackExp(player, PlayerData::kLevelTrack), 35);
    // The first pass adds the plain gains: experience 20 + 15 = 35 and style 40. The bonus part
    // follows in a later pass.
    EXPECT_EQ(GetStyleExp(player), 40);
    ASSERT_TRUE(RunTo(screen, 22));
    // 15 x 0.5 + 0.5 = 8 more experience; 1000 x 0.25 = 250 more money.
    EXPECT_EQ(screen.expGained, 23);
    EXPECT_EQ(GetTrackExp(player, PlayerData::kLevelTrack), 43);
    EXPECT_EQ(GetStyleExp(player), 40);
    EXPECT_EQ(GetMoney(player), 1250);
    EXPECT_EQ(screen.layout->GetNodeById(659)->Text(), "1,250");  // grouped in threes
}

TEST_F(ResultScreenTest, TheEndWaitsForLoadProgress) {
    Gains(100, 0, 0);
    BattleResultScreen screen;
    screen.Create(resources);
    screen.Open();
    screen.Draw();  // the dark veil is a centred panel
    EXPECT_EQ(HostTrace::Count("DrawCentredPanel"), 1u);
    // Loading counts as unfinished, so the screen may reach its end phase but must not leave it.
    ResourceControl::SetLoadProgress(0.2f);
    ASSERT_TRUE(RunTo(screen, 22));
    // CIRCLE is held on odd frames only, which makes five separate presses; a button held
    // throughout would count as one.
    for (int i = 0; i < 10; ++i) Frame(screen, i % 2 ? uint32_t(kPadCircle) : 0u);
    EXPECT_EQ(screen.phase, 22);
    ResourceControl::SetLoadProgress(1.0f);
    // The loop above ended with CIRCLE down, so a released frame is needed before the next press
    // can count.
    Frame(screen);
    Frame(screen, kPadCircle);
    EXPECT_EQ(screen.phase, 24);
    bool closed = false;
    // The screen is driven by hand here because Frame drops the result of Update, and a false from
    // Update is what says that the screen has closed.
    for (int i = 0; i < 200 && !closed; ++i) {
        FrameClockControl::Advance();
        closed = !screen.Update();
        screen.Draw();
    }
    EXPECT_TRUE(closed);
}

TEST_F(ResultScreenTest, AFirstLevelUpExplainsTwiceAroundTheGrowthMenu) {
    BattleConditionDisplay window;
    window.Create(&resources);
    // Lending the window to the manager lets the screen open it and makes Frame update it.
    m->conditionDisplay = &window;
    SetTrackExp(PlayerDataPtr, PlayerData::kLevelTrack, 0);
    Gains(0, 150, 0);  // level 1 to 2
    BattleResultScreen screen;
    screen.Create(resources);
    screen.Open();
    ASSERT_TRUE(RunTo(screen, 17));
    ASSERT_TRUE(screen.levelUpPending);
    // Step counts the stages within phase 17, and 6 is the one where the first window is up. The
    // loop holds no button, so the window cannot be acknowledged before it has been checked.
    for (int i = 0; i < 600 && screen.step != 6; ++i) Frame(screen);
    ASSERT_EQ(screen.step, 6);
    // The restore count ended once the four damage icons had come to rest.
    EXPECT_GE(HostTrace::Count("SlotIcons::IsSlotSettled"), 4u);
    EXPECT_EQ(window.windowVariant, 3);
    EXPECT_EQ(window.layout->GetNodeAt(0)->FindChild(642)->Text(), MessageTable::GetText(0xD5E24DBC));
    EXPECT_TRUE(GameMenuControl::Pages().empty());
    // The points for level 2 are credited before the growth menu opens, so that the player can
    // spend them there.
    EXPECT_EQ(GetGrowthPoints(PlayerDataPtr), GetLevelUpPoints(PlayerDataPtr, 2));
    // CIRCLE closes the four-line window and the growth menu opens.
    for (int i = 0; i < 600 && !GetGameMenu()->IsOpen(); ++i) Frame(screen, i % 2 ? uint32_t(kPadCircle) : 0u);
    ASSERT_EQ(GameMenuControl::Pages().size(), 1u);
    EXPECT_EQ(GameMenuControl::Pages()[0].page, 3);
    // The screen holds still under the menu: no two-line window over it.
    for (int i = 0; i < 120; ++i) Frame(screen, i % 2 ? uint32_t(kPadCircle) : 0u);
    // Step 7 waits for the menu to close. The sixty CIRCLE presses above went to the menu, and
    // none of them may move the screen on.
    EXPECT_EQ(screen.step, 7);
    EXPECT_FALSE(window.IsWindowOpen());
    // CROSS closes the menu; the two-line window follows.
    Frame(screen, kPadCross);
    EXPECT_FALSE(GetGameMenu()->IsOpen());
    for (int i = 0; i < 10 && screen.step != 8; ++i) Frame(screen);
    ASSERT_EQ(screen.step, 8);
    EXPECT_TRUE(window.IsWindowOpen());
    // The first-time flag is set only when the second window has been acknowledged, not when it
    // opens, so it must still be clear here and set after the loop below.
    EXPECT_EQ(GetFirstTimeFlags(PlayerDataPtr) & 1, 0);
    for (int i = 0; i < 600 && screen.step == 8; ++i) Frame(screen, i % 2 ? uint32_t(kPadCircle) : 0u);
    EXPECT_EQ(GetFirstTimeFlags(PlayerDataPtr) & 1, 1);
    screen.Destroy();
}

// In network mode only the growth menu follows a level-up; CIRCLE pressed
// in it does not end the screen under it, so the battle does not leave with
// the menu still open over the next scene.
TEST_F(ResultScreenTest, TheScreenDoesNotEndUnderTheGrowthMenu) {
    // Switches the network mode on, where the explaining windows are left out and the growth menu
    // opens on its own.
    NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    SetTrackExp(PlayerDataPtr, PlayerData::kLevelTrack, 0);
    Gains(100, 150, 0);
    BattleResultScreen screen;
    screen.Create(resources);
    screen.Open();
    for (int i = 0; i < 3000 && !GetGameMenu()->IsOpen(); ++i) Frame(screen);
    ASSERT_TRUE(GetGameMenu()->IsOpen());
    ASSERT_EQ(screen.phase, 17);
    // 150 separate CIRCLE presses while the menu is open. If the screen read them too, it would
    // latch its skip or leave phase 17.
    for (int i = 0; i < 300; ++i) Frame(screen, i % 2 ? uint32_t(kPadCircle) : 0u);
    EXPECT_EQ(screen.phase, 17);
    EXPECT_FALSE(screen.skip);  // the menu's presses are not the screen's
    Frame(screen, kPadCross);
    ASSERT_FALSE(GetGameMenu()->IsOpen());
    bool closed = false;
    // Does the work of Frame by hand to see the result of Update. CIRCLE on every second frame
    // acknowledges whatever the screen still waits for on its way out.
    for (int i = 0; i < 3000 && !closed; ++i) {
        PadControl::SetHeld(i % 2 ? uint32_t(kPadCircle) : 0u);
        GameMenuControl::FrameUpdate();
        FrameClockControl::Advance();
        closed = !screen.Update();
        screen.Draw();
    }
    EXPECT_TRUE(closed);
    EXPECT_FALSE(GetGameMenu()->IsOpen());
    screen.Destroy();
}

// --- follow-ups ---

TEST_F(ResultScreenTest, OnlyTheSpecialBattlesRestore) {
    struct Case {
        // The range takes in both ends, 30000 and 30050, and the cases test the number on either
        // side of each.
        int battleId;
        bool restores;
    } cases[] = {{29999, false}, {30000, true}, {30050, true}, {30051, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battleId);
        BattleSetupPtr->SetS32(BattleSetup::kBattleId, c.battleId);
        BattleResultScreen screen;
        screen.Create(resources);
        screen.Open();
        // Phase and step are set by hand to go straight to the restore step. Its first argument is
        // the phase to go on to: a battle outside the range moves there at once, one inside stays
        // in 21 with its message open.
        screen.phase = 21;
        screen.step = 30;
        screen.StepRestore(22, 0, 1.0f / 60.0f);
        EXPECT_EQ(screen.phase, c.restores ? 21 : 22);
        EXPECT_EQ(MessageWindowControl::IsOpen(), c.restores);
        if (c.restores) {
            EXPECT_EQ(GetMessageWindow()->GetId(), BattleResultScreen::kMsgRestore);
            const TraceRecord* open = HostTrace::Last("MessageWindow::OpenMessage");
            ASSERT_NE(open, nullptr);
            EXPECT_EQ(uint32_t(open->args[1].AsInt()), 0xBE9C2489u) << "the restore message's window style";
        }
        // The message window is shared by all the screens, so it is closed here; left open, it
        // would fail the next case that expects none.
        GetMessageWindow()->Close();
    }
}

TEST_F(ResultScreenTest, DecliningTheStyleChangeLeavesEverythingAsItWas) {
    GameRecord* player = PlayerDataPtr;
    SetStyle(player, 1);
    MarkStyleOwned(player, 1);
    player->SetS32(PlayerData::kMaxHealth, 400);
    SetHealth(player, 300);
    // The -1 is an empty place in the list and must be passed over; the style offered is 4.
    StyleTableControl::SetUnlocks({-1, 4});
    BattleResultScreen screen;
    screen.Create(resources);
    screen.Open();
    screen.phase = 19;
    screen.step = 11;
    // Only the follow-up step is called, so the notice and the experience display it waits for
    // have to be updated here as well. At step 17 the question is open and waits for an answer.
    for (int i = 0; i < 300 && screen.step != 17; ++i) {
        screen.StepStyleFollowUp(20, 22, 0.1f);
        GetSkillNotice()->Update(0.1f);
        GetExpDisplay()->Update(0.1f);
    }
    ASSERT_EQ(screen.step, 17);
    EXPECT_EQ(screen.offeredStyle, 4);
    // Answer 1 declines. The first step below takes the answer and the second goes on to phase 20,
    // the follow-up's first argument.
    ASSERT_TRUE(MessageWindowControl::Answer(1));
    screen.StepStyleFollowUp(20, 22, 0.1f);
    screen.StepStyleFollowUp(20, 22, 0.1f);
    EXPECT_EQ(screen.phase, 20);
    EXPECT_EQ(GetStyle(player), 1);
    EXPECT_EQ(GetHealth(player), 300);
    EXPECT_EQ(GetMaxHealth(player), 400);
}

TEST_F(ResultScreenTest, AStyleChangeScalesHealthUnlessItWasFull) {
    struct Case {
        int health;
        // A value of -2 stands for health scaled by the change of the style's factor, which is
        // worked out below.
        int expected;  // -1: the new maximum
    } cases[] = {{300, -2}, {400, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        GameRecord* player = PlayerDataPtr;
        SetStyle(player, 1);
        // The style levels are 32-bit words indexed by style, so style 1 has its level at offset
        // 4.
        player->SetS32(PlayerData::kStyleLevels + 4, 2);
        player->SetS32(PlayerData::kMaxHealth, 400);
        SetHealth(player, c.health);
        StyleTableControl::SetUnlocks({4});
        StyleTable* table = GetStyleTable();
        // Both factors are read before the change, as the old one belongs to style 1 at level 2.
        // The new style starts at level 1 with no skills, hence the null list and the count 0.
        const float oldFactor = table->GetHealthFactor(1, 2, GetHealthInputs(player), 7);
        const float newFactor = table->GetHealthFactor(4, 1, nullptr, 0);
        BattleResultScreen screen;
        screen.Create(resources);
        screen.Open();
        screen.phase = 19;
        screen.step = 11;
        for (int i = 0; i < 300 && screen.step != 17; ++i) {
        screen.StepStyleFollowUp(20, 22, 0.1f);
        GetSkillNotice()->Update(0.1f);
        GetExpDisplay()->Update(0.1f);
    }
        ASSERT_TRUE(MessageWindowControl::Answer(0));
        screen.StepStyleFollowUp(20, 22, 0.1f);
        EXPECT_EQ(GetStyle(player), 4);
        EXPECT_EQ(screen.step, 18);
        // Health that was full goes to the new maximum. Otherwise it is divided by the old factor,
        // multiplied by the new one and rounded to the nearest whole: with factors of 1.0 and 1.2,
        // 300 would become 360.
        const int want = c.expected == -1 ? GetMaxHealth(player) : int(float(c.health) / oldFactor * newFactor + 0.5f);
        EXPECT_EQ(screen.healthShown, want);
        EXPECT_EQ(GetHealth(player), want);
        // The changed message waits for its acknowledgement.
        ASSERT_TRUE(MessageWindowControl::Answer(0));
        screen.StepStyleFollowUp(20, 22, 0.1f);
        EXPECT_EQ(screen.step, 19);
    }
}

// The defeated opponent's roster record: the health at 0x048 is worked out
// from its style, level, level-track value and the seven words from byte 176
// of its start record, not taken from the fight (whose maximum differs); the
// fifth skill comes from the word at byte 120, or the others' average.
TEST_F(ResultScreenTest, TheRosterRecordsHealthIsComputedFromTheStartRecord) {
    StartFighter& f = startInfo.fighters[1];
    f.Clear();
    f.fighterId = 207;
    f.recordId = 12;
    // The health from the fight, chosen so that it would stand out if it were copied into the
    // roster record.
    f.health = 999.0f;
    f.styleId = 3;
    f.styleLevel = 2;
    const int32_t skills[7] = {10, 20, 30, 40, 50, 60, 5};
    const int32_t ids[7] = {101, 102, 103, 104, 105, 106, 107};
    for (int i = 0; i < 7; ++i) f.freeSkills[i] = skills[i], f.freeSkillIds[i] = ids[i];
    struct Case {
        // Without a word at byte 120 the fifth skill is the whole-number average of the other six:
        // 165 / 6 = 27. Its own value of 50 is not used in either case.
        int32_t word120;
        int32_t fifth;
    } cases[] = {{0, (10 + 20 + 30 + 40 + 60 + 5) / 6}, {77, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word120);
        f.reservedA[1] = uint32_t(c.word120);
        uint8_t record[StartFighter::kSize];
        f.Write(record);
        // Checks the byte offsets of the written start record first, so that a moved field shows
        // up here and not as a wrong health further down.
        ASSERT_EQ(ReadS32LE(record + 176), 101) << "the seven words from byte 176";
        ASSERT_EQ(ReadS32LE(record + 120), c.word120);
        HostTrace::Reset();
        uint8_t out[BattleResultScreen::kRosterRecordSize];
        BattleResultScreen::BuildRosterRecord(1, out);
        const TraceRecord* call = HostTrace::Last("ComputeFighterHealth");
        ASSERT_NE(call, nullptr);
        ASSERT_EQ(call->args.size(), 5u);
        std::vector<int64_t> args;
        for (int k = 0; k < 4; ++k) args.push_back(call->args[k].i);
        EXPECT_EQ(args, (std::vector<int64_t>{5, 3, 2, 7})) << "level-track value, style, level, count";
        EXPECT_EQ(call->args[4].Text(), "101,102,103,104,105,106,107");
        // The health is 300 times the factor of style 3 at level 2 with the seven skill ids, cut
        // to a whole number.
        const int want = int(300.0f * GetStyleTable()->GetHealthFactor(3, 2, ids, 7));
        EXPECT_EQ(ReadS32LE(out + 0x048), want);
        EXPECT_NE(want, 999);
        // The skills start at 0x024 with four bytes each, so the fifth one is 16 bytes in.
        EXPECT_EQ(ReadS32LE(out + 0x024 + 16), c.fifth);
    }
}

TEST_F(ResultScreenTest, AnUnlockListWithANegativeCountHasNoUnlocks) {
    // The list really holds two styles, but its count is negative. The count has to be taken as 0,
    // so that no notice is shown and the step goes straight on to 19.
    StyleTableControl::SetUnlockList(-3, {4, 5});
    BattleResultScreen screen;
    screen.Create(resources);
    screen.Open();
    screen.phase = 19;
    screen.step = 13;
    screen.StepStyleFollowUp(20, 22, 0.1f);
    EXPECT_EQ(screen.noticesLeft, 0);
    EXPECT_EQ(screen.step, 19);
    EXPECT_EQ(HostTrace::Count("SkillNotice::Show"), 0u);
}

// --- stamp and record texts ---

TEST(NetRecordDisplay, RecordTexts) {
    char buf[BattleNetRecordDisplay::kTextSize];
    struct Rate {
        // The rate is rounded to the nearest whole: 1 of 3 is 33.3 and gives 33, 2 of 3 is 66.7
        // and gives 67. With no battles at all it is 0, and nothing is divided by zero.
        unsigned wins, losses;
        const char* text;
    } rates[] = {{0, 0, "0\xEF\xBC\x85"}, {1, 2, "33\xEF\xBC\x85"}, {2, 1, "67\xEF\xBC\x85"}};
    for (const Rate& r : rates) EXPECT_STREQ(BattleNetRecordDisplay::FormatWinRate(buf, r.wins, r.losses), r.text);
    struct Time {
        // The clock holds seconds, minutes and hours in that order. The text has no hours, so 1 h
        // 0 min 5 s is capped at 59 and 59, while 59 min 30 s is shown as it is.
        int32_t clock[3];
        const char* text;
    } times[] = {{{5, 0, 1}, "59\xE5\x88\x86" "59\xE7\xA7\x92"}, {{30, 59, 0}, "59\xE5\x88\x86" "30\xE7\xA7\x92"}};
    for (const Time& t : times) EXPECT_STREQ(BattleNetRecordDisplay::FormatPlayTime(buf, t.clock), t.text);
    // Ranks 0 and 5 lie outside the table and fall back on the text of rank 1.
    EXPECT_STREQ(BattleNetRecordDisplay::GetRankText(0), BattleNetRecordDisplay::GetRankText(1));
    EXPECT_STREQ(BattleNetRecordDisplay::GetRankText(5), BattleNetRecordDisplay::GetRankText(1));
}

TEST_F(ResultScreenTest, StampKindsOutsideTheSixShowNoStamp) {
    BattleNetRecordDisplay stamp;
    stamp.Create(resources);
    stamp.Start(true, 3);
    EXPECT_NE(stamp.currentStamp, nullptr);
    EXPECT_TRUE(stamp.Update());
    for (int k : {-1, 6}) {
        // The stamp of kind 3 is still showing from before, so a start with a bad kind must also
        // take that one away. Update then returns false, as there is nothing left to play.
        stamp.Start(true, k);
        EXPECT_EQ(stamp.currentStamp, nullptr);
        EXPECT_FALSE(stamp.Update());
        for (CSENode* n : stamp.stamps) EXPECT_FALSE(n->IsVisible());
    }
}

// --- ad hoc pages ---

// The countdown starts at 31 s; the page closes once its whole seconds
// left are 0 (a second before it runs out).
TEST_F(ResultScreenTest, AdhocPageClosesByItselfWhenItsCountdownRunsDown) {
    BattleNetRecordDisplay stamp;
    stamp.Create(resources);
    BattleCseNetResult page(&stamp);
    page.Create(&resources);
    page.mode = 0;
    page.Start(true);
    // One frame takes 1/60 s off the 31 s, which leaves a little under 31, so the whole seconds
    // shown are already 30.
    EXPECT_TRUE(page.Update());
    EXPECT_EQ(GuideOverlayControl::PartText(8), "30");
    int frames = 1;
    while (page.Update() && frames < 5000) ++frames;
    // The whole seconds reach 0 when less than 1 s is left, that is after 30 s or 1800 frames. The
    // count starts at 1 for the update made above, and two frames are allowed for rounding.
    EXPECT_NEAR(frames, 30 * 60, 2);
    EXPECT_EQ(GuideOverlayControl::PartText(8), "00");
    EXPECT_EQ(page.state, 1);  // the stamp had finished, no CIRCLE came
}

// The guide the previous page faded out comes back whole with the next page
// (a team series' progress page follows the round's result page).
TEST_F(ResultScreenTest, AdhocPagesBringTheGuideBackAfterTheLastFadedIt) {
    BattleNetRecordDisplay stamp;
    stamp.Create(resources);
    BattleCseNetTeamProgress page(&stamp);
    page.Create(&resources);
    // Leaves the guide invisible, as a page does when it closes; starting the next page has to
    // bring it back to full alpha.
    GetGuideOverlay()->SetAlpha(0.0f);
    page.Start(true);
    EXPECT_EQ(GuideOverlayControl::Alpha(), 100.0f);
}

TEST_F(ResultScreenTest, AdhocSingleBattleDrawMarksNoWinner) {
    BattleNetRecordDisplay stamp;
    stamp.Create(resources);
    BattleCseNetResult page(&stamp);
    page.Create(&resources);
    startInfo.fighterCount = 2;
    // A single knockout of slot 1 by slot 0 is on record in both passes, so only the manager's
    // result can make the difference between a win (0) and a draw (2).
    judge.eventCount = 1;
    judge.events[0].kind = BattleJudge::kEventKnockout;
    judge.events[0].attackerSlot = 0;
    judge.events[0].victimSlot = 1;
    for (int outcome : {0, 2}) {
        m->result = outcome;
        page.mode = 0;
        page.Start(true);
        EXPECT_EQ(page.layout->GetNodeById(99)->Text(), BattleNetRecordDisplay::GetResultText(outcome == 2 ? 2 : 0));
        EXPECT_EQ(page.layout->GetNodeById(479)->Text(), BattleNetRecordDisplay::GetResultText(1));
    }
}

TEST_F(ResultScreenTest, TeamRowsFollowTheArrangement) {
    struct Case {
        int arrangement;
        // Four slots in row order, so that arrangement 1 puts slots 0 and 2 first and 1 and 3
        // after them. Arrangements outside the table, such as 7 and -1, use the order of
        // arrangement 0.
        std::vector<int> slots;
    } cases[] = {{0, {0, 1, 2, 3}}, {1, {0, 2, 1, 3}}, {2, {0, 3, 1, 2}}, {7, {0, 1, 2, 3}}, {-1, {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        const int* slots = BattleCseNetResult::TeamRowSlots(c.arrangement);
        EXPECT_EQ(std::vector<int>(slots, slots + 4), c.slots) << c.arrangement;
    }
}

TEST_F(ResultScreenTest, ASeriesWonThreeToNothingShowsStampThree) {
    BattleNetRecordDisplay stamp;
    stamp.Create(resources);
    BattleCseNetResult page(&stamp);
    page.Create(&resources);
    // Team 0 takes the first three rounds, and -1 marks the rest as not played.
    for (int r = 0; r < BattleJudge::kRounds; ++r) judge.rounds[r].result = r < 3 ? 0 : -1;
    judge.matchOutcome = 0;
    page.mode = 2;
    page.Start(true);
    EXPECT_EQ(stamp.currentStamp, stamp.stamps[3]);
    EXPECT_FALSE(page.layout->GetNodeById(662)->IsVisible());
    // Two rounds to one: the series outcome.
    judge.rounds[1].result = 1;
    // Rounds 0, 1, 0 make it two to one, so the loser now has a round and the special stamp 3 no
    // longer applies; the match outcome 0 picks stamp 0.
    page.Start(true);
    EXPECT_EQ(stamp.currentStamp, stamp.stamps[0]);
}

TEST_F(ResultScreenTest, TeamProgressShowsThePlayedRoundsAndMarksTheLast) {
    BattleNetRecordDisplay stamp;
    stamp.Create(resources);
    BattleCseNetTeamProgress page(&stamp);
    page.Create(&resources);
    // Round 0 goes to team 0 and round 1 to team 1; the later ones are still unplayed.
    for (int r = 0; r < BattleJudge::kRounds; ++r) judge.rounds[r].result = r < 2 ? r : -1;
    page.Start(true);
    EXPECT_EQ(page.state, 1);
    // The progress page starts in state 1 without a stamp, since the series is not decided yet.
    EXPECT_FALSE(stamp.shown);
    // Of the nodes 510, 515 and 520 only the middle one may show after two played rounds, so the
    // mark has moved on from the first round and has not reached the third.
    EXPECT_FALSE(page.layout->GetNodeById(510)->IsVisible());
    EXPECT_TRUE(page.layout->GetNodeById(515)->IsVisible());
    EXPECT_FALSE(page.layout->GetNodeById(520)->IsVisible());
    EXPECT_FALSE(page.layout->GetNodeById(277)->IsVisible());
    // The second team sees the outcomes reversed.
    EXPECT_EQ(page.layout->GetNodeById(475)->Text(), BattleNetRecordDisplay::GetResultText(1));
}

}  // namespace
