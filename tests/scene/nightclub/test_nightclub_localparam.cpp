// The visit parameters: the bill with its discounts, the likability rule,
// the flow tests and the mail that follows a visit.
#include <gtest/gtest.h>

#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/TraceControl.h"
#include "nightclub_test_env.h"
#include "scene/nightclub/NightclubEffects.h"
#include "tests/support/ParamName.h"

using namespace club_test;

namespace {

// The club's draws are the generator's bounded draw Next(n): the value a
// script of host results gives is the one the club takes.
TEST_F(ClubFixture, DrawsAreTheGeneratorsBoundedDraw) {
    // A row forces the raw generator result and gives the value the club's helper must make of it.
    // The range 3 to 5 adds the draw to its lower end, so 2 gives 5. A 30 percent chance succeeds
    // for draws below 30: 29 passes and 30 fails.
    struct Case {
        const char* what;
        int forced;
        int (*draw)();
        int expected;
    } cases[] = {
        {"0..6", 4, [] { return NightclubRandom(7); }, 4},
        {"3..5", 2, [] { return NightclubRandomRange(3, 5); }, 5},
        {"30 percent, 29", 29, [] { return int(NightclubChance(30)); }, 1},
        {"30 percent, 30", 30, [] { return int(NightclubChance(30)); }, 0},
    };
    for (const Case& c : cases) {
        HostTrace::SetResult("RandomGenerator::Next", c.forced);
        const size_t before = HostTrace::Count("RandomGenerator::Next");
        EXPECT_EQ(c.draw(), c.expected) << c.what;
        // Exactly one draw per call matters: a helper that drew twice would shift a script of
        // forced results for everything after it.
        EXPECT_EQ(HostTrace::Count("RandomGenerator::Next"), before + 1) << c.what;
    }
    HostTrace::ClearResults();
    // An empty range has no value to draw, and the helper answers 0 for it.
    EXPECT_EQ(NightclubRandom(0), 0);
}

class ClubBillTest : public ClubFixture {};

// The extension doubles the seat to 4000 and the hostess to 6000. The discount takes the seat down
// to 0 and no further, since the amounts are unsigned and would wrap below it.
TEST_F(ClubBillTest, ExtendedSeatDiscountFloorsTheSeatAtZeroWhileTheServiceCountsThePlainSeat) {
    Visit v;
    v.flags = NightclubLocalParam::kSeatDiscount;
    NightclubLocalParam* p = Start(v, 100000);
    p->extended = true;
    // Argument 0 asks for the amount after discounts, argument 1 for the plain amount.
    EXPECT_EQ(p->GetSeatAmount(0), 0u);
    EXPECT_EQ(p->GetSeatAmount(1), 4000u);
    EXPECT_EQ(p->GetHostessAmount(0), 6000u);
    // 10 % of the plain 4000 + 6000.
    EXPECT_EQ(p->GetServiceAmount(), 1000u);
    EXPECT_EQ(p->GetBill(), 0u + 6000u + 1000u);
    EXPECT_EQ(p->GetChange(), 100000u - 7000u);
}

// With charges of 1001 and 0, ten percent is 100.1, which becomes 101, so the bill is 1001 + 101 =
// 1102.
TEST_F(ClubBillTest, ServiceIsRoundedUp) {
    ClubFiles files;
    files.consts[0] = 1001;
    files.consts[1] = 0;
    NightclubLocalParam* p = Start(Visit(), 100000, files);
    EXPECT_EQ(p->GetServiceAmount(), 101u);
    EXPECT_EQ(p->GetBill(), 1102u);
}

TEST_F(ClubBillTest, FreeVisitCostsNothingAndOffersNoExtension) {
    Visit v;
    v.flags = NightclubLocalParam::kFreeVisit | NightclubLocalParam::kRebate | NightclubLocalParam::kSeatDiscount;
    NightclubLocalParam* p = Start(v, 0);
    p->AddOrder(100);
    // The free visit drops the rebate and the seat discount from the flags, so no later sum has to
    // deal with them together.
    EXPECT_EQ(p->GetVisitFlags(), uint32_t(NightclubLocalParam::kFreeVisit));
    EXPECT_EQ(p->GetBill(), 0u);
    EXPECT_EQ(p->GetChange(), 0u);
    // With no money at all an item is still affordable, because it adds nothing to the bill; the
    // extension is refused even so.
    EXPECT_TRUE(p->CanAffordItem(100));
    EXPECT_FALSE(p->CanAffordExtension());
}

TEST_F(ClubBillTest, ItemsDiscountsAndRebateFollowTheFlags) {
    Visit v;
    v.flags =
        NightclubLocalParam::kItemDiscountA | NightclubLocalParam::kHostessDiscountB | NightclubLocalParam::kRebate;
    NightclubLocalParam* p = Start(v, 100000);
    p->AddOrder(100);  // the stand-in's shop: 100 * (id % 100 + 1) = 100
    p->AddOrder(200);  // 100
    EXPECT_EQ(p->GetItemsAmount(1), 200u);
    // The discount uses up the whole 200 ordered, while argument 1 above still reports it in full.
    EXPECT_EQ(p->GetItemsAmount(0), 0u);  // discount A 200
    EXPECT_EQ(p->GetHostessAmount(0), 3000u - 400u);
    // Hostess discount B excludes the rebate.
    EXPECT_EQ(p->GetRebate(), 0u);
    // service on 2000 + 3000 + 200
    EXPECT_EQ(p->GetServiceAmount(), 520u);
    EXPECT_EQ(p->GetBill(), 2000u + 2600u + 0u + 520u);
}

TEST_F(ClubBillTest, ABillThePlayerCannotPayLeavesNoChangeAndOffersNothingMore) {
    NightclubLocalParam* p = Start(Visit(), 5000);
    // 2000 + 3000 + 500 service
    EXPECT_EQ(p->GetBill(), 5500u);
    // 5000 - 5500 would wrap to a huge unsigned number, so the change stops at 0.
    EXPECT_EQ(p->GetChange(), 0u);
    EXPECT_FALSE(p->CanAffordExtension());
    EXPECT_FALSE(p->CanAffordItem(100));
}

TEST_F(ClubBillTest, HugeChargesSaturateInsteadOfWrapping) {
    ClubFiles files;
    files.consts[0] = 0x7FFFFFFF;
    files.consts[1] = 0x7FFFFFFF;
    files.consts[12] = -5;  // a negative discount is no discount
    Visit v;
    v.flags = NightclubLocalParam::kSeatDiscount;
    NightclubLocalParam* p = Start(v, 0x7FFFFFFF, files);
    // The extension doubles charges that are already the largest signed 32-bit value, and adding
    // the rest would pass 32 bits. Seat and bill must both stop at kMaxAmount; a wrapped sum would
    // look like a cheap visit.
    p->extended = true;
    EXPECT_EQ(p->GetSeatAmount(0), NightclubLocalParam::kMaxAmount);
    EXPECT_EQ(p->GetBill(), NightclubLocalParam::kMaxAmount);
    EXPECT_EQ(p->GetChange(), 0u);
}

TEST_F(ClubBillTest, ARebateLargerThanTheBillLeavesNothingToPay) {
    ClubFiles files;
    files.consts[0] = files.consts[1] = 0;
    files.consts[15] = 9000;
    Visit v;
    v.flags = NightclubLocalParam::kRebate;
    NightclubLocalParam* p = Start(v, 100, files);
    // With both charges at 0 there is nothing for the rebate of 9000 to reduce. The bill stays at
    // 0 instead of going negative, and the player keeps exactly the 100 he came with.
    EXPECT_EQ(p->GetBill(), 0u);
    EXPECT_EQ(p->GetChange(), 100u);
}

// Item discount A wins over B, and hostess discount B over A. The seat discount removes the item
// discount, hostess discount and rebate given with it, hostess discount B removes the rebate, and
// a free visit removes the rebate too. kNoInterlude is no discount and passes through.
TEST_F(ClubBillTest, DiscountsResolveByPrecedence) {
    using P = NightclubLocalParam;
    EXPECT_EQ(P::ResolveDiscounts(P::kItemDiscountA | P::kItemDiscountB | P::kHostessDiscountA | P::kHostessDiscountB),
              uint32_t(P::kItemDiscountA | P::kHostessDiscountB));
    EXPECT_EQ(P::ResolveDiscounts(P::kSeatDiscount | P::kItemDiscountB | P::kHostessDiscountB | P::kRebate),
              uint32_t(P::kSeatDiscount));
    EXPECT_EQ(P::ResolveDiscounts(P::kHostessDiscountB | P::kRebate | P::kNoInterlude),
              uint32_t(P::kHostessDiscountB | P::kNoInterlude));
    EXPECT_EQ(P::ResolveDiscounts(P::kFreeVisit | P::kNoInterlude | P::kRebate), uint32_t(P::kFreeVisit | 1));
}

// The likability rule, one row per case.
struct LikabilityCase {
    const char* name;
    int mode;
    uint32_t hostessFlags;
    // Sets bit 0x200000 in the hostess's normal topics, which lets a rise reach 80 instead of
    // stopping at 79.
    bool topCapOpen;
    int highest;
    int likability;
    // Values above 100 count by their excess: 105 raises 30 to 35. Exactly 100 changes nothing.
    int change;
    int expected;
    // The highest value rises with the likability but does not fall with it: after 50 drops to 40
    // it is still 50.
    int expectedHighest;
    const char* effect;  // the effect shown, or null
};

class ClubLikabilityTest : public ClubFixture, public ::testing::WithParamInterface<LikabilityCase> {};

TEST_P(ClubLikabilityTest, FollowsTheRule) {
    const LikabilityCase& c = GetParam();
    Visit v;
    v.mode = c.mode;
    v.flags = NightclubLocalParam::kNoInterlude;
    SetHostessField(0, ClubHostess::kVisits, 4);
    SetHostessField(0, ClubHostess::kFlags, int32_t(c.hostessFlags));
    SetHostessField(0, ClubHostess::kHighest, c.highest);
    SetHostessField(0, ClubHostess::kLikability, c.likability);
    if (c.topCapOpen) SetHostessField(0, ClubHostess::kNormalTopics, 0x200000);
    game.effects = SceneNew<NightclubEffects>(&game);
    NightclubLocalParam* p = Start(v, 0);
    // Reset after Start, so the search below sees the effects that ChangeLikability itself
    // started.
    HostTrace::Reset();
    EXPECT_EQ(p->ChangeLikability(c.change), c.expected);
    EXPECT_EQ(HostessField(0, ClubHostess::kLikability), c.expected);
    EXPECT_EQ(HostessField(0, ClubHostess::kHighest), c.expectedHighest);
    // The effect shown first (none: no effect started at all).
    const TraceRecord* first = nullptr;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "EffectManager::Play") {
            first = &r;
            break;
        }
    // Checks that an effect was started exactly when the row names one; it also guards the
    // dereference of first below.
    ASSERT_EQ(first != nullptr, c.effect != nullptr);
    if (c.effect) {
        EXPECT_EQ(uint32_t(first->args[0].AsInt()), HashName(c.effect));
    }
}

// The limits, traced: 62 - 30 = 32 is held at 60, and 62 + 30 = 92 at 79 or 80 depending on the
// cap. Without the rival beaten, 50 + 10 stops at 55 and 50 - 20 at 40. From 80 a fall has no
// result, yet its effect is still shown. Mode 4 moves the value like mode 0, while mode 1 leaves
// it and shows nothing.
const LikabilityCase kLikabilityCases[] = {
    {"rival beaten cap closed falls to the floor", 0, 0x20000, false, 67, 62, -30, 60, 67, "cce_011_a"},
    {"rival beaten cap closed rises to 79", 0, 0x20000, false, 67, 62, 30, 79, 79, "cce_021_b"},
    {"rival beaten cap open rises to 80", 0, 0x20000, true, 67, 62, 30, 80, 80, "cce_021_b"},
    {"rival not beaten caps at 55", 0, 0, false, 50, 50, 10, 55, 55, "cce_021_b"},
    {"rival not beaten falls to 40", 0, 0, false, 50, 50, -20, 40, 50, "cce_011_a"},
    {"80 stays 80", 0, 0x20000, true, 80, 80, -30, 80, 80, "cce_011_a"},
    {"change 100 does nothing", 0, 0, false, 50, 50, 100, 50, 50, nullptr},
    {"change 0 does nothing", 0, 0, false, 50, 50, 0, 50, 50, nullptr},
    {"reunion change above 100", 0, 0, false, 30, 30, 105, 35, 35, "cce_061_a"},
    {"after-visit scene E follows the rule", 4, 0, false, 20, 20, 10, 30, 30, "cce_021_b"},
    {"ending leaves it alone", 1, 0, false, 20, 20, 10, 20, 20, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, ClubLikabilityTest, ::testing::ValuesIn(kLikabilityCases),
                         test_names::By<LikabilityCase>([](const LikabilityCase& c) { return c.name; }));

class ClubVisitParamTest : public ClubFixture {};

TEST_F(ClubVisitParamTest, AfterVisitScenesAddTheChangeToTheClubRecord) {
    for (int mode : {2, 3, 6}) {
        // Without fresh data the second mode would add to the first one's sum and read 10 instead
        // of 5.
        GameDataControl::Reset();
        Visit v;
        v.mode = mode;
        SetHostessField(0, ClubHostess::kLikability, 30);
        game.Terminate();
        NightclubLocalParam* p = Start(v, 0);
        p->ChangeLikability(7);
        p->ChangeLikability(-2);
        // The two changes add up, 7 - 2 = 5, in the club's record, and the hostess's own
        // likability keeps its 30.
        EXPECT_EQ(ClubStatePtr->S32(ClubState::kAfterValue), 5) << "mode " << mode;
        EXPECT_EQ(HostessField(0, ClubHostess::kLikability), 30) << "mode " << mode;
    }
}

TEST_F(ClubVisitParamTest, VacillateStaysInsideItsRangeAndFiveBeatsTheRival) {
    NightclubLocalParam* p = Start(Visit(), 0);
    EXPECT_EQ(p->ChangeVacillate(-3), 0);
    EXPECT_EQ(p->ChangeVacillate(4), 4);
    p->CheckRivalBeaten();
    EXPECT_FALSE(p->rivalBeaten);
    // From 4, a plain signed addition of this value would overflow; the result must be the upper
    // limit, 5. The first call tests the lower limit, where -3 from 0 stays 0.
    EXPECT_EQ(p->ChangeVacillate(0x7FFFFFFF), 5);
    p->CheckRivalBeaten();
    EXPECT_TRUE(p->rivalBeaten);
    EXPECT_TRUE(p->HasHostessFlags(NightclubLocalParam::kRivalBeaten));
}

TEST_F(ClubVisitParamTest, LevelFollowsTheHighestLikability) {
    // The rows stand on both sides of each threshold: 31 and 32, 55 and 56, 79 and 80.
    const struct { int highest, level; } rows[] = {{0, 0}, {31, 0}, {32, 1}, {55, 1}, {56, 2}, {79, 2}, {80, 3}};
    NightclubLocalParam* p = Start(Visit(), 0);
    for (const auto& r : rows) {
        // The field changes after Start, so GetLevel has to read the record at each call and not
        // keep a level from the beginning of the visit.
        SetHostessField(0, ClubHostess::kHighest, r.highest);
        EXPECT_EQ(p->GetLevel(), r.level) << "highest " << r.highest;
    }
}

TEST_F(ClubVisitParamTest, FirstVisitCountsAndShowsTheNameCardAtClosingForVenue0) {
    Visit v;
    v.hostess = 2;
    NightclubLocalParam* p = Start(v, 0);
    // Read before CountVisit, which raises the count from 0 to 1 and returns the new value.
    EXPECT_TRUE(p->firstVisit);
    EXPECT_EQ(p->nameCardMoment, 1);
    EXPECT_EQ(p->CountVisit(), 1);
    EXPECT_EQ(HostessField(2, ClubHostess::kVisits), 1);
    // The play records keep a second count, one 4-byte slot per hostess from offset 544, so
    // hostess 2 is at 552. Both counts must move together.
    EXPECT_EQ(PlayRecordsPtr->S32(544 + 4 * 2), 1);
}

// Index 1000 lies outside the hostess table. It must be reported and replaced by the first
// hostess, never used to reach past the table.
TEST_F(ClubVisitParamTest, ADamagedHostessIndexIsReportedAndReadsAsTheFirstHostess) {
    Visit v;
    v.hostess = 1000;
    NightclubLocalParam* p = Start(v, 0);
    EXPECT_FALSE(Console::Errors().empty());
    EXPECT_EQ(p->hostess(), Hostess(0));
}

TEST_F(ClubVisitParamTest, TopicsHeardThisVisitAndTheLastOneAreRemovedFromCandidates) {
    NightclubLocalParam* p = Start(Visit(), 0);
    p->MarkNormalTopic(0x1);
    p->MarkNormalTopic(0x2);
    p->MarkNormalTopic(4096);  // a story topic joins no list
    std::vector<uint32_t> list = {0x1, 0x2, 0x4, 4096};
    p->RemoveHeardNormal(&list);
    // 0x1 and 0x2 were heard and go; 0x4 was not heard. 4096 was marked too but stays, because a
    // story topic is recorded through storyTold and mailTopic instead.
    EXPECT_EQ(list, (std::vector<uint32_t>{0x4, 4096}));
    EXPECT_TRUE(p->storyTold);
    EXPECT_EQ(p->mailTopic, 4096u);
    p->ClearVisitNormal();
    list = {0x1, 0x2, 0x4};
    p->RemoveHeardNormal(&list);
    // Clearing the visit's list brings 0x1 back, but 0x2 is still held back as the last normal
    // topic. The story topic marked after it did not take that place.
    EXPECT_EQ(list, (std::vector<uint32_t>{0x1, 0x4}));
}

TEST_F(ClubVisitParamTest, MailAtTheEndOfAVisitRaisesItsGameFlag) {
    Visit v;
    v.hostess = 3;
    NightclubLocalParam* p = Start(v, 0);
    p->MarkNormalTopic(0x10000);
    // Ending the visit is what sends the mail here; the test makes no SendMail call of its own.
    // The record keeps the topic's value, and the game flag is found by the hash of the mail's
    // name.
    p->Terminate();
    EXPECT_EQ(HostessField(3, ClubHostess::kLastMail), 0x10000);
    EXPECT_TRUE(GameFlagTest(HashName("mail_caba_114S2")));
}

TEST_F(ClubVisitParamTest, Level3WithoutRivalMailOrTopicSendsNoMail) {
    SetHostessField(0, ClubHostess::kHighest, 80);
    SetHostessField(0, ClubHostess::kLikability, 80);
    // Contains the 0x20000 bit that the likability rows use for a beaten rival. No topic is marked
    // in this visit, so SendMail finds nothing to send and both mail fields stay 0.
    SetHostessField(0, ClubHostess::kFlags, 0x30000);
    NightclubLocalParam* p = Start(Visit(), 0);
    p->SendMail();
    EXPECT_EQ(HostessField(0, ClubHostess::kLastMail), 0);
    EXPECT_EQ(HostessField(0, ClubHostess::kMailsSent), 0);
}

TEST_F(ClubVisitParamTest, HeatActionsOfAllThreeKindsStartAgain) {
    NightclubLocalParam* p = Start(Visit(), 0);
    for (int kind : {0, 1, 2}) {
        p->heatActionKind = kind;
        p->MarkHeatAction();
    }
    // The third kind completes the set, and the record empties so that the kinds can be used
    // again. The last action is kept apart and survives this: kind 2 is stored as the bit 1 << 2 =
    // 4.
    EXPECT_EQ(HostessField(0, ClubHostess::kHeatActions), 0);
    EXPECT_EQ(HostessField(0, ClubHostess::kLastHeatAction), 4);
}

}  // namespace
