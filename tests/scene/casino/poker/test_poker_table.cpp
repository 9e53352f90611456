#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/CasinoSession.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "hostcore/control/MessageWindowControl.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/poker/PokerCseObjFactory.h"
#include "scene/casino/poker/PokerEffectSets.h"
#include "scene/casino/poker/PokerFrames.h"
#include "scene/casino/poker/PokerGame.h"
#include "scene/casino/poker/PokerResource.h"
#include "scene/casino/poker/PokerState.h"
#include "test_paths.h"
#include "tests/scene/casino/blackjack/table_test_env.h"
#include "tests/scene/casino/common/layout_source.h"
#include "tests/scene/casino/poker/poker_test_env.h"

namespace {
using poker_test::Character;
using table_test::BareTable;
using table_test::Frame;
using table_test::IdScene;

// Betting types: 0 check/call, 2 fold.
using poker_test::kCallers;
using poker_test::kFolders;

std::string SamplePositions() {
    std::ifstream in(std::string(CASINO_LAYOUT_DIR) + "/../config/poker_pos.csv");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The table as the scene runs it: resource, state and game, the sample
// positions and a cast of the test's own.
class PokerTableScene : public table_test::CleanHost {
protected:
    void Open(int chips, const std::vector<Character>& cast, bool firstVisit = false,
              const std::string& positions = SamplePositions()) {
        if (!firstVisit)
            CasinoSession::SetFlag(CasinoSessionPtr, CasinoSession::kFlagsB, CasinoSession::kPokerGuideShown);
        GetRandomGenerator()->Seed(7);
        resource.reset(new BareTable<PokerResource>(
            &scene, {{"poker_pos.csv", positions}, {"poker_cpu.xml", poker_test::CastXml(cast)}}));
        resource->betInfo.ante = 100;
        resource->betInfo.raise = 200;
        resource->betInfo.raise2 = 400;
        resource->betInfo.SetPlayerChips(chips);
        state.reset(new PokerGameState(resource.get()));
        state->Enter();
    }
    void TearDown() override {
        if (state) state->Leave();
        state.reset();
        resource.reset();
        CleanHost::TearDown();
    }
    void Run(uint32_t held = 0) {
        table_test::RunTable(*resource, *state, held);
    }
    // CIRCLE, then LEFT, every other frame: every notice answered, the first
    // command chosen, in the draw LEFT reaches the draw button.
    template <class Done>
    bool TapUntil(Done done, int limit = 6000) {
        static const uint32_t kTaps[4] = {kPadCircle, 0, kPadLeft, 0};
        for (int i = 0; i < limit && !done(); ++i) Run(kTaps[i % 4]);
        return done();
    }
    bool ToContinueQuestion() {
        return TapUntil([&] { return state->GetTableState() == PokerTableState::ContinueChoice; });
    }
    int Chips() { return resource->betInfo.GetPlayerChips(); }
    PokerGame& Game() { return *state->game; }

    IdScene scene{114};
    std::unique_ptr<BareTable<PokerResource>> resource;
    std::unique_ptr<PokerGameState> state;
};

// A whole hand through the phase machine: chips leave only into the pot and
// come back only from it, the unpaid remainder of a split aside.
TEST_F(PokerTableScene, AHandPlaysToTheContinueQuestionAndSettlesThePot) {
    Open(5000, kCallers);
    ASSERT_TRUE(ToContinueQuestion());
    PokerGame& game = Game();
    EXPECT_EQ(game.GetPhase(), PokerPhase::HandIdle);
    const int pot = game.betRecord->pot;
    int cpuChips = 0, paid = 0, winners = 0;
    for (int s = 0; s < 4; ++s) {
        // The result frame moved each win into the running total.
        paid += game.Seat(s).winnings[1];
        winners += game.Seat(s).winnings[1] > 0;
        EXPECT_EQ(game.Seat(s).GetCardCount(), 5);
    }
    for (int k = 0; k < 3; ++k) cpuChips += game.cpuSeats[k].GetChips();
    ASSERT_GT(winners, 0);
    EXPECT_EQ(paid, pot / winners * winners);
    EXPECT_EQ(Chips() + cpuChips, 5000 + 3000 - (pot - paid));
    EXPECT_EQ(GetCasinoChips(PlayerDataPtr), Chips());
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, PokerGame::kPlayRecord), 1);
    EXPECT_EQ(PlayRecords_GetValue(PlayRecordsPtr, PokerGame::kPlayRecord), game.human->winnings[1]);
    // Kickers do not count: every winner holds the best class.
    int best = 0;
    for (int s = 0; s < 4; ++s) best = std::max(best, game.Seat(s).GetScore());
    for (int s = 0; s < 4; ++s) {
        if (game.Seat(s).winnings[1] > 0) {
            EXPECT_EQ(game.Seat(s).GetScore(), best);
        }
    }
}

// Three folds end the round at once: the computer cards are never turned
// over and the player takes the four antes.
// A position file without the fade rate (or with one of 0) would leave the
// computer seats fading their discards for ever: the hand still ends.
TEST_F(PokerTableScene, AFileWithoutAUsableFadeRateStillEndsTheDraw) {
    const std::string sample = SamplePositions();
    const size_t row = sample.find("cpu_fade_rate,");
    ASSERT_NE(row, std::string::npos);
    const std::string withoutRow = sample.substr(0, row);
    const std::string zeroRate = withoutRow + "cpu_fade_rate,0\n";
    for (const std::string& positions : {withoutRow, zeroRate}) {
        Open(5000, kCallers, false, positions);
        for (int k = 0; k < 3; ++k) EXPECT_GT(Game().cpuSeats[k].fadeRate, 0.0f);
        EXPECT_TRUE(ToContinueQuestion());
        TearDown();
        CleanHost::SetUp();
    }
}

TEST_F(PokerTableScene, ThreeFoldsSkipTheShowdownAndPayTheSeatLeft) {
    Open(5000, kFolders);
    ASSERT_TRUE(ToContinueQuestion());
    PokerGame& game = Game();
    EXPECT_TRUE(game.IsOneLeft());
    EXPECT_EQ(game.betRecord->secondRound, 0);  // no draw was played
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 5; ++i) EXPECT_EQ(game.cpuSeats[k].hand.GetSprite(i)->face, 1) << k << " " << i;
    EXPECT_EQ(game.human->winnings[1], 400);
    EXPECT_EQ(Chips(), 5300);
}

// The next hand follows the continue question at once, with the same
// characters and a new dealer.
TEST_F(PokerTableScene, PlayingOnDealsTheNextHand) {
    Open(5000, kFolders);
    ASSERT_TRUE(ToContinueQuestion());
    const int dealer = Game().dealer;
    const uint32_t first = Game().cpuSeats[0].character->nameKey;
    MessageWindowControl::Answer(0);
    ASSERT_TRUE(TapUntil([&] { return Game().GetPhase() == PokerPhase::BettingTurn; }));
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, PokerGame::kPlayRecord), 2);
    EXPECT_EQ(Game().dealer, (dealer + 1) % 4);
    EXPECT_EQ(Game().cpuSeats[0].character->nameKey, first);
    EXPECT_EQ(Chips(), 5200);  // the second ante paid
}

// The item chosen at the bet menu stacks the deal: the player is dealt the
// ace-to-five straight flush of suit 1, and no lucky draw follows.
TEST_F(PokerTableScene, TheItemStacksTheDealAndKeepsTheLuckyDrawAway) {
    Open(5000, kCallers);
    Run();
    ASSERT_EQ(state->GetTableState(), PokerTableState::TableInfo);
    resource->usedItemKind = PokerGame::kStraightFlushItem;  // what the item window sets
    PokerGame& game = Game();
    ASSERT_TRUE(TapUntil([&] { return game.GetPhase() == PokerPhase::BettingTurn; }));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(game.human->GetCard(i)->GetNumber(), i);
        EXPECT_EQ(game.human->GetCard(i)->GetSuit(), TrumpCard::kSpades);
    }
    EXPECT_EQ(game.human->score[0], 800);
    ASSERT_TRUE(TapUntil([&] { return game.GetPhase() == PokerPhase::HumanDrawReveal; }));
    EXPECT_FALSE(game.lucky);
    EXPECT_EQ(HostTrace::Count("RandomGenerator::Next"), 0u);
}

// A cast too small to fill the table refuses it: no ante is taken and the
// player is led out.
TEST_F(PokerTableScene, ACastOfTwoRefusesTheTable) {
    Open(5000, {kCallers[0], kCallers[1]});
    EXPECT_TRUE(Game().refused);
    ASSERT_TRUE(TapUntil([&] { return state->GetTableState() == PokerTableState::LeaveTable; }));
    EXPECT_TRUE(state->leave);
    EXPECT_EQ(Chips(), 5000);
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(Game().cpuSeats[k].seated);
}

TEST_F(PokerTableScene, TheFirstVisitOpensTheRulesAndMarksTheSession) {
    Open(5000, kCallers, true);
    EXPECT_EQ(CasinoSession::kPokerGuideShown, CasinoSessionPtr->U8(CasinoSession::kFlagsB));
    EXPECT_EQ(1u, HostTrace::Count("OperationGuide::Open"));
}

// Every key the table's objects and the seats' copies play names an
// animation of its node in the layout sources.
TEST_F(PokerTableScene, EveryAnimationKeyNamesAnAnimationOfItsNode) {
    Open(5000, kCallers);
    const auto table = casino_test::ReadLayoutSource("poker_table.layout");
    const auto effects = casino_test::ReadLayoutSource("poker_effect.layout");
    PokerCseObjFactory* objects = resource->GetCseFactory();
    for (int i = 0; i < PokerCseObjFactory::kObjectCount; ++i) {
        ASSERT_NE(objects->GetObject(i), nullptr);
        EXPECT_FALSE(objects->GetObject(i)->animationKeys.empty());
        casino_test::ExpectKeysOfItsNode(*objects->GetObject(i), table, "object " + std::to_string(i));
    }
    EXPECT_EQ(objects->GetObject(-1), nullptr);
    EXPECT_EQ(objects->GetObject(PokerCseObjFactory::kObjectCount), nullptr);
    for (int i : {-1, 0, 1, 16, 17}) EXPECT_EQ(Game().effects->GetObject(i), nullptr) << i;
    // The effect layout's node each set's elements copy, in element order.
    struct SetNodes {
        const char* name;
        std::vector<int> nodes;
    };
    const SetNodes hand{"hand class", {174, 176, 178, 180, 182, 184, 186, 188, 190, 192}};
    const SetNodes action{"action", {194, 196, 198, 200, 202, 204, 208, 210}};
    const SetNodes dealer{"dealer", {212}};
    const SetNodes frame{"frame", {380, 489}};
    for (int s = 0; s < 4; ++s) {
        AbstractPokerPlayerSet& seat = Game().Seat(s);
        std::vector<std::pair<AbstractCloneCseSet*, const SetNodes*>> sets = {
            {&seat.handEffects, &hand}, {&seat.actionEffects, &action}, {&seat.dealerIcon, &dealer}};
        if (s > 0) sets.push_back({&Game().cpuSeats[s - 1].frame, &frame});
        for (const auto& set : sets) {
            ASSERT_EQ(int(set.second->nodes.size()), set.first->GetCount()) << set.second->name;
            for (int e = 0; e < set.first->GetCount(); ++e)
                casino_test::ExpectKeysOfNode(
                    *set.first->GetElement(e)->object, effects, set.second->nodes[size_t(e)],
                    "seat " + std::to_string(s) + " " + set.second->name + " element " + std::to_string(e));
        }
    }
}

// Each seat plays its own copy of an effect and shows its own texts, all
// copies bound to the one effect layout.
TEST_F(PokerTableScene, SeatsAnimateTheirOwnEffects) {
    Open(5000, kCallers);
    CseRef layout;
    Game().effects->GetLayout(&layout);
    PokerCpuSet& one = Game().cpuSeats[0];
    PokerCpuSet& two = Game().cpuSeats[1];
    one.HideAction();
    two.HideAction();
    const int fold = PokerActionEffectSet::ElementOf(Fold);
    CasinoCSEObj* oneFold = one.actionEffects.GetElement(fold)->object;
    CasinoCSEObj* twoFold = two.actionEffects.GetElement(fold)->object;
    const uint32_t oneAnimation = oneFold->part->Animation();
    const float oneFrame = oneFold->part->Frame();
    two.action[0] = Fold;
    two.PlayAction(0);
    EXPECT_TRUE(twoFold->IsPlaying());
    EXPECT_TRUE(twoFold->visible);
    EXPECT_EQ(twoFold->animationKeys[0], twoFold->part->Animation());
    EXPECT_FALSE(oneFold->IsPlaying());
    EXPECT_FALSE(oneFold->visible);
    EXPECT_EQ(oneAnimation, oneFold->part->Animation());
    EXPECT_EQ(oneFrame, oneFold->part->Frame());
    EXPECT_NE(oneFold->part, twoFold->part);
    EXPECT_EQ(layout, oneFold->layout);
    EXPECT_EQ(layout, twoFold->layout);
    EXPECT_NE(layout->GetNodeById(202), twoFold->part);
}

TEST_F(PokerTableScene, EachComputerFrameShowsItsOwnNameAndBet) {
    Open(5000, kCallers);
    CseRef layout;
    Game().effects->GetLayout(&layout);
    CasinoCSEObj* one = Game().cpuSeats[0].frame.GetElement(0)->object;
    CasinoCSEObj* two = Game().cpuSeats[1].frame.GetElement(0)->object;
    Game().cpuSeats[0].frame.SetName("ONE");
    Game().cpuSeats[1].frame.SetName("TWO");
    Game().cpuSeats[1].frame.SetBet(300);
    Game().cpuSeats[1].frame.SetFrameStyle(1);
    EXPECT_EQ(layout, one->layout);
    EXPECT_EQ(layout, two->layout);
    EXPECT_EQ("ONE", one->FindChild(317)->Text());
    EXPECT_EQ("TWO", two->FindChild(317)->Text());
    EXPECT_EQ("300", two->FindChild(318)->Text());
    EXPECT_EQ("TWO", two->part->FindChild(317)->Text());  // the part under its own copy
    EXPECT_TRUE(two->FindChild(381)->IsVisible());
    EXPECT_FALSE(two->FindChild(306)->IsVisible());
    // A fresh frame shows a bet of 0 before any bet.
    PokerCpuFrameSet fresh;
    fresh.Init(Game().effects);
    EXPECT_EQ("0", fresh.GetElement(0)->object->FindChild(318)->Text());
    EXPECT_NE(two->FindChild(318), fresh.GetElement(0)->object->FindChild(318));
    fresh.Release();
    // The layout's own nodes of those ids are no seat's.
    EXPECT_NE("TWO", layout->GetNodeById(317)->Text());
    EXPECT_NE("300", layout->GetNodeById(318)->Text());
}

TEST_F(PokerTableScene, ChipAndPotFramesCloseFromAnyStep) {
    Open(5000, kCallers);
    PokerChipFrame& chips = *Game().chipFrame;
    CasinoCSEObj* shown = resource->GetCseFactory()->GetObject(9);
    chips.Open();
    chips.Update();  // appears: sub-state 1
    ASSERT_EQ(chips.step, 1);
    chips.Close();  // no shown animation: the disappear one at once
    EXPECT_EQ(shown->part->Animation(), shown->animationKeys[2]);
    for (int i = 0; i < 100 && chips.IsOpen(); ++i) {
        Frame();
        chips.Update();
    }
    EXPECT_FALSE(chips.IsOpen());
    EXPECT_FALSE(shown->visible);

    PokerStateMsg& stage = *Game().stateMsg;
    CasinoCSEObj* message = resource->GetCseFactory()->GetObject(12);
    stage.SetState(2);
    for (int bad : {4, -1}) {
        stage.SetState(bad);
        EXPECT_EQ(message->part->Animation(), message->animationKeys[2]);
    }
}

// The result frame opens on the hand's figures, counts the winnings into
// the totals (held at 99,999,999), jumps to the end on CIRCLE and closes on
// a second CIRCLE.
TEST_F(PokerTableScene, TheResultFrameCountsTheWinningsIntoTheTotals) {
    Open(5000, kCallers);
    PokerGame& game = Game();
    game.human->winnings[0] = 600;
    game.human->winnings[1] = 150;
    game.cpuSeats[1].winnings[0] = 600;
    game.cpuSeats[1].winnings[1] = 99999900;
    PokerResultFrame& frame = *game.resultFrame;
    frame.SetPot(1201);
    frame.Open();
    frame.Update();
    EXPECT_EQ(frame.counters[8].shown, 1201);
    EXPECT_EQ(frame.counters[1].shown, 600);
    EXPECT_EQ(frame.counters[0].shown, 150);
    EXPECT_EQ(frame.counters[6].shown, 600);
    EXPECT_EQ(frame.counters[3].shown, 99999900);
    EXPECT_EQ(frame.counters[2].shown, 0);  // a seat new to the table
    for (int i = 0; i < 200 && frame.step < 2; ++i) {
        Frame();
        frame.Update();
    }
    EXPECT_EQ(game.human->winnings[1], 750);
    EXPECT_EQ(game.cpuSeats[1].winnings[1], 99999999);
    Frame();
    frame.Update();
    EXPECT_TRUE(frame.counters[0].counting);
    Frame(kPadCircle);
    frame.Update();
    EXPECT_EQ(frame.step, 3);
    EXPECT_EQ(frame.counters[0].shown, 750);
    EXPECT_EQ(frame.counters[8].shown, 0);
    EXPECT_EQ(frame.counters[3].shown, 99999999);
    Frame();
    frame.Update();
    Frame(kPadCircle);
    frame.Update();
    for (int i = 0; i < 200 && frame.GetResult() != 1; ++i) {
        Frame();
        frame.Update();
    }
    EXPECT_EQ(frame.GetResult(), 1);
    EXPECT_TRUE(resource->IsGuideEnabled());
}

// The player's draw: CIRCLE holds and releases, CROSS releases, the draw
// button deals; the held cards keep their order at the left.
TEST_F(PokerTableScene, ThePlayerChoosesTheCardsToHold) {
    Open(5000, kCallers);
    PokerGame& game = Game();
    ASSERT_TRUE(TapUntil([&] { return game.GetPhase() == PokerPhase::BettingTurn; }));
    PokerPlayerSet& human = *game.human;
    TrumpCard* cards[5];
    for (int i = 0; i < 5; ++i) cards[i] = human.GetCard(i);
    human.StartDraw();
    const auto press = [&](uint32_t button) {
        Frame(button);
        human.Update();
        Frame();
        human.Update();
    };
    press(kPadCircle);  // card 0 held
    press(kPadRight);
    press(kPadRight);
    press(kPadCircle);  // card 2 held
    press(kPadRight);
    press(kPadCircle);
    press(kPadCircle);  // card 3 held and released
    press(kPadRight);
    press(kPadCross);  // card 4 was not held: still not held
    EXPECT_EQ(std::vector<int>(human.holds, human.holds + 5), (std::vector<int>{1, 0, 1, 0, 0}));
    press(kPadRight);  // round to the draw button
    EXPECT_EQ(human.GetPlace(), 0);
    press(kPadCircle);
    for (int i = 0; i < 600 && !human.done; ++i) {
        Frame();
        human.Update();
    }
    ASSERT_TRUE(human.done);
    ASSERT_EQ(human.GetCardCount(), 2);
    EXPECT_EQ(human.GetCard(0), cards[0]);
    EXPECT_EQ(human.GetCard(1), cards[2]);
    EXPECT_EQ(human.hand.GetSprite(1)->face, 0);  // kept face up
}

}  // namespace
