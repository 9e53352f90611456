/*
 * Plays the result window of a finished round and checks how it settles the chips, the game's
 * winnings record, the counters shown and the effect. Start builds a bare resource with the
 * round's amounts, and Play then takes the window from opening to closing. The tests follow the
 * menu's step: counting runs in steps 2 and 3, and by step 4 the round is paid and the window
 * waits for CIRCLE. The last tests check the chip limits on a bet record alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino_test_env.h"
#include "host/PlayRecords.h"
#include "host/SharedObject.h"
#include "host/GameData.h"
#include "host/Pad.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/ResultMenu.h"
#include "tests/support/ParamName.h"

namespace {
using casino_test::BareResource;
using casino_test::CleanHost;
using casino_test::Frame;
using casino_test::IdScene;

class ResultMenuTest : public CleanHost {
protected:
    void Start(int sceneId, int chips, int payout, int returned, int lost) {
        scene.reset(new IdScene(sceneId));
        resource.reset(new BareResource(scene.get()));
        resource->Build();
        // The chips and the three amounts are set before the menu opens, because the window takes
        // its texts and counter targets from them.
        resource->betInfo.SetPlayerChips(chips);
        resource->betInfo.payoutAmount = payout;
        resource->betInfo.returnedAmount = returned;
        resource->betInfo.lostAmount = lost;
        // The menu belongs to the resource, so the pointer is good until the next Start or
        // TearDown.
        menu = resource->menus.GetResultMenu();
    }
    void TearDown() override {
        resource.reset();
        scene.reset();
        CleanHost::TearDown();
    }
    void Run(uint32_t held = 0) {
        Frame(held);
        resource->menus.Update();
    }
    // Opens the window, lets it count and closes it with CIRCLE.
    void Play() {
        // Also works on a window that is already open: the menu starts over from its first step.
        menu->Open();
        for (int i = 0; i < 400 && menu->step != 4; ++i) Run();
        // The loop's limit keeps a stuck menu from hanging the run. A failed assertion leaves Play
        // only; the calling test goes on.
        ASSERT_EQ(4, menu->step);
        // A frame with nothing held makes the next one a new press.
        Run(0);
        Run(kPadCircle);
        for (int i = 0; i < 300 && menu->IsOpen(); ++i) Run();
        ASSERT_FALSE(menu->IsOpen());
        EXPECT_EQ(0, menu->GetResult());
        EXPECT_TRUE(resource->IsGuideEnabled());
    }
    std::string Part(int part) { return std::string(resource->commonFactory.GetObject(9)->FindChild(part)->Text()); }
    int Total(int id) { return PlayRecords_GetValue(PlayRecordsPtr, id); }

    std::unique_ptr<IdScene> scene;
    std::unique_ptr<BareResource> resource;
    ResultMenu* menu = nullptr;
};

struct PushCase {
    int sceneId;
    int record;  // -1: none
};
class ResultMenuPush : public ResultMenuTest, public ::testing::WithParamInterface<PushCase> {};
TEST_P(ResultMenuPush, CreditsTheStakeAndRecordsItByGame) {
    Start(GetParam().sceneId, 1000, 0, 200, 0);
    Play();
    EXPECT_EQ(1200, resource->betInfo.GetPlayerChips());
    EXPECT_EQ("BET", Part(280));
    // All four records are checked, so an amount credited to the wrong game fails as well.
    for (int id = 17; id <= 20; ++id) EXPECT_EQ(id == GetParam().record ? 200 : 0, Total(id)) << id;
}
// The record follows the scene id, 17 for 110 up to 20 for 113; scene 114 has none.
INSTANTIATE_TEST_SUITE_P(Games, ResultMenuPush,
                         ::testing::Values(PushCase{110, 17}, PushCase{111, 18}, PushCase{112, 19}, PushCase{113, 20},
                                           PushCase{114, -1}),
                         test_names::By<PushCase>([](const PushCase& c) { return std::to_string(c.sceneId); }));

TEST_F(ResultMenuTest, AWinNearTheCapEndsAtTheCap) {
    // 99999500 + 1000 would be 100000500, which is over the cap of 99999999.
    Start(110, 99999500, 1000, 0, 0);
    menu->Open();
    EXPECT_EQ("WIN", Part(280));
    EXPECT_TRUE(resource->commonFactory.GetObject(10)->visible);
    EXPECT_FALSE(resource->IsGuideEnabled());
    for (int i = 0; i < 400 && menu->step != 3; ++i) Run();
    // The target is capped before the count starts, so the counter never runs past what is paid.
    EXPECT_EQ(99999999, menu->chipCounter.target);
    Play();
    EXPECT_EQ(99999999, resource->betInfo.GetPlayerChips());
    // The record takes the full 1000 although just 499 chips fitted. The first opening stopped at
    // step 3, before the payment, so the amount is added once.
    EXPECT_EQ(1000, Total(17));
}

// The payment adds the winnings to the game's statistics, then writes the
// chips back through the chip cap, after a lost round too.
TEST_F(ResultMenuTest, ThePaymentRecordsTheWinningsThenWritesTheChipsBack) {
    struct Case {
        int payout, lost;
        std::vector<std::string> calls;
    };
    const Case cases[] = {{300, 0, {"PlayRecords_AddValue", "SetCasinoChips"}}, {0, 300, {"SetCasinoChips"}}};
    for (const Case& c : cases) {
        Start(110, 1000, c.payout, 0, c.lost);
        menu->Open();
        Run();
        // Leaves just the calls made by Pay, which the comparison below also checks for their
        // order.
        HostTrace::Reset();
        menu->Pay();
        std::vector<std::string> calls;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "PlayRecords_AddValue" || r.op == "SetCasinoChips") calls.emplace_back(r.op);
        EXPECT_EQ(c.calls, calls) << c.payout;
        // A loss takes nothing here, because the stake left the chips when the bet was made: the
        // second case stays at 1000.
        EXPECT_EQ(1000 + c.payout, resource->betInfo.GetPlayerChips());
    }
}

TEST_F(ResultMenuTest, ALostRoundCountsTheStakeDownAndPaysNothing) {
    Start(111, 700, 0, 0, 300);
    menu->Open();
    EXPECT_EQ("BET", Part(280));
    EXPECT_FALSE(resource->commonFactory.GetObject(10)->visible);
    // The lost stake is shown first and then counted down to 0, while the chips stay at 700.
    EXPECT_EQ("300", Part(3415));
    Play();
    EXPECT_EQ(700, resource->betInfo.GetPlayerChips());
    EXPECT_EQ("0", Part(3415));
    EXPECT_EQ(0, Total(18));
}

TEST_F(ResultMenuTest, CircleInTheFirstSecondPaysAtOnce) {
    Start(110, 500, 400, 100, 0);
    menu->Open();
    // Stops as soon as counting begins, so the press falls within the time in which it skips the
    // count.
    for (int i = 0; i < 400 && menu->step != 2; ++i) Run();
    Run(0);
    Run(kPadCircle);
    EXPECT_EQ(4, menu->step);
    // Winnings and returned stake are both paid: 500 + 400 + 100 = 1000. The counters jump to
    // their final values with it.
    EXPECT_EQ(1000, resource->betInfo.GetPlayerChips());
    EXPECT_EQ(1000, menu->chipCounter.shown);
    EXPECT_EQ(0, menu->amountCounter.shown);
    EXPECT_FALSE(menu->chipCounter.counting);
}

TEST_F(ResultMenuTest, TheEffectStartsOnOpeningAndRunsWhileTheResultIsShown) {
    Start(110, 500, 100, 0, 0);
    ASSERT_TRUE(menu->effect);
    HostTrace::Reset();
    menu->Open();
    const auto* start = HostTrace::Last("SharedObject::Start");
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(1, start->args[1].AsInt());
    EXPECT_EQ(320.0, start->args[2].AsFloat());
    EXPECT_EQ(230.0, start->args[3].AsFloat());
    // Stops on reaching step 2, before a frame has begun in that step, so the effect has not been
    // drawn yet.
    for (int i = 0; i < 400 && menu->step < 2; ++i) Run();
    EXPECT_EQ(0u, HostTrace::Count("SharedObject::Draw"));
    Run();
    EXPECT_EQ(1u, HostTrace::Count("SharedObject::Draw"));
    Play();
    const size_t drawn = HostTrace::Count("SharedObject::Draw");
    Run();
    EXPECT_EQ(drawn, HostTrace::Count("SharedObject::Draw"));  // closed
}

TEST_F(ResultMenuTest, NothingWonOrLostEndsTheCountAtOnce) {
    Start(110, 500, 0, 0, 0);
    menu->Open();
    for (int i = 0; i < 400 && menu->step != 3; ++i) Run();
    ASSERT_EQ(3, menu->step);
    // With no amount to count, a single frame leads from step 3 to step 4.
    Run();
    EXPECT_EQ(4, menu->step);
    EXPECT_EQ(500, resource->betInfo.GetPlayerChips());
}

TEST_F(ResultMenuTest, AHugeSettlementIsCappedNotWrapped) {
    // Each amount is the largest 32-bit int, so adding them in that type would overflow before the
    // cap could apply.
    Start(110, 10, 2147483647, 2147483647, 0);
    Play();
    EXPECT_EQ(99999999, resource->betInfo.GetPlayerChips());
}

// --- the bet record's chips

struct ChipCase {
    int stored;
    int kept;
};
class BetInfoChips : public CleanHost, public ::testing::WithParamInterface<ChipCase> {};
TEST_P(BetInfoChips, StayWithinZeroAndTheCap) {
    CasinoBetInfo info;
    info.SetPlayerChips(GetParam().stored);
    EXPECT_EQ(GetParam().kept, info.GetPlayerChips());
}
// Covers one above the cap, the cap itself, zero, one below zero and the largest int.
INSTANTIATE_TEST_SUITE_P(Counts, BetInfoChips,
                         ::testing::Values(ChipCase{100000000, 99999999}, ChipCase{99999999, 99999999}, ChipCase{0, 0},
                                           ChipCase{-1, 0}, ChipCase{2147483647, 99999999}),
                         test_names::By<ChipCase>([](const ChipCase& c) { return std::to_string(c.stored); }));

TEST_F(ResultMenuTest, AddedChipsAreClampedAndTheAmountAddedIsReturned) {
    CasinoBetInfo info;
    info.SetPlayerChips(99999500);
    // Just 499 chips fit between 99999500 and the cap, and that is the amount returned.
    EXPECT_EQ(499, info.AddPlayerChips(1000));
    EXPECT_EQ(99999999, info.GetPlayerChips());
    info.SetPlayerChips(100);
    // Taking 300 from 100 stops at 0, so the change is -100.
    EXPECT_EQ(-100, info.AddPlayerChips(-300));
    EXPECT_EQ(0, info.GetPlayerChips());
    // The smallest int is written as a difference because 2147483648 does not fit an int. With 0
    // chips there is nothing to take, so the change is 0.
    EXPECT_EQ(0, info.AddPlayerChips(-2147483647 - 1));
}
}  // namespace
