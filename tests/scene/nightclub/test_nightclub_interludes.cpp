// The game object's frame (operation guide, change of clothes) and the
// interlude states: battle results, help topics, heat-action outcomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/SceneManager.h"
#include "host/SequenceEngine.h"
#include "host/OperationGuide.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/TraceControl.h"
#include "nightclub_test_env.h"
#include "scene/nightclub/NightclubCamera.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/hud/NightclubHud.h"
#include "scene/nightclub/state/NightclubState.h"
#include "scene/nightclub/state/NightclubStateManager.h"
#include "tests/support/ParamName.h"

using namespace club_test;

namespace {

// Turns the trace's Play records into labels in the order they were recorded, so tests can compare
// order as well as content. A Play of "battle1R" with entry "ORDER_GOOD" becomes
// "battle1R@ORDER_GOOD"; an empty entry leaves the bare label. What it returns reaches back to the
// last HostTrace::Reset.
std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "NightclubState::Play") continue;
        std::string label(r.args[0].Text());
        const std::string entry(r.args[1].Text());
        if (!entry.empty()) label += "@" + entry;
        out.push_back(label);
    }
    return out;
}

// A label shorter than the prefix compares unequal, so it is not counted; a label with an "@entry"
// suffix still is.
size_t CountPrefix(const std::vector<std::string>& labels, const std::string& prefix) {
    return size_t(std::count_if(labels.begin(), labels.end(),
                                [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; }));
}

class ClubGameTest : public ClubFixture {
protected:
    // Files, visit and money are put in place before Initialize, and the trace is reset after it,
    // so Plays made during start-up do not appear in Played(). Hostess fields can be set before
    // this call or after it, as the tests below do both.
    void Begin(const Visit& visit = Visit{0, 0, NightclubLocalParam::kNoInterlude, 0, 0}) {
        ClubFiles().Install();
        visit.Write();
        SetMoney(PlayerDataPtr, 100000);
        game.Initialize();
        HostTrace::Reset();
    }
    // Runs one state alone, step by step, until it asks for the next state;
    // gives that state's id.
    int RunState(int id) {
        game.states->ChangeState(id);
        // Clears any request still pending after the change; otherwise the loop below could stop
        // before the state has run a step.
        game.states->RequestState(NightclubStateManager::kNoState);
        HostTrace::Reset();
        // Sixteen updates bound the run: a state that never asks for a successor makes this return
        // kNoState, which fails the caller's check instead of hanging. The pending id is only read
        // here, so the state is still current when the function returns.
        for (int i = 0; i < 16 && game.states->GetPendingId() == NightclubStateManager::kNoState; ++i)
            game.states->GetCurrent()->Update();
        return game.states->GetPendingId();
    }
};

TEST_F(ClubGameTest, AnOpenOperationGuideFreezesTheVisitUntilClosed) {
    Begin();
    // The conversation guide, first met: opened with its guide mode.
    const SequenceArgument name{0, kSequenceName, HashName("GUIDE_NORMAL_START")};
    SequenceEngine::InvokeCommand(game.states->GetCommandTable(), HashName("nightclubevent"), 1, &name);
    ASSERT_TRUE(game.hud->operationGuide->IsOpen());
    game.Update();
    EXPECT_EQ(game.states->GetCurrentId(), 0);
    EXPECT_TRUE(Played().empty());
    // The button is held for one Update and released before the next. The guide takes that press,
    // and the state's first Play comes with the following Update.
    PadControl::SetHeld(kPadCircle);
    game.Update();  // the press closes the guide; this frame stays frozen
    PadControl::SetHeld(0);
    EXPECT_FALSE(game.hud->operationGuide->IsOpen());
    game.Update();
    EXPECT_FALSE(Played().empty());
    EXPECT_TRUE(GetSceneManager()->IsChanging());
}

TEST_F(ClubGameTest, AChangeOfClothesReloadsTheHostessBeforeTheStatesRun) {
    Begin(Visit{2, 0, NightclubLocalParam::kNoInterlude, 0, 0});
    game.param->changeClothes = true;
    game.Update();
    EXPECT_FALSE(game.param->changeClothes);
    const TraceRecord* queued = HostTrace::Last("ResourceManager::QueueFile");
    // Stops the test here if nothing was queued, as the next line dereferences the record.
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(std::string(queued->args[0].Text()), "QZIW113_02_TEX");
}

// One row of the battle table: the inputs result and praiseKind, then what the state is expected
// to play and show for them.
struct BattleCase {
    const char* name;
    int result;
    int praiseKind;
    const char* entry;  // the outcome's entry, null for none
    size_t helpTalks;
    int reaction;
};

class ClubBattleTest : public ClubGameTest, public ::testing::WithParamInterface<BattleCase> {};

TEST_P(ClubBattleTest, TheResultSetsTheHelperTalksAndTheRivalsReaction) {
    const BattleCase& c = GetParam();
    // The third value is 0, where Begin's default visit carries kNoInterlude.
    Begin(Visit{0, 0, 0, 0, c.praiseKind});
    game.param->battleResult = c.result;
    EXPECT_EQ(RunState(700), 100);
    const std::vector<std::string> played = Played();
    EXPECT_EQ(played.front(), "battlestart1");
    // A row without an entry gives an empty string here, and the count expected of it is then 0.
    const std::string outcome = c.entry ? std::string("battle1R@") + c.entry : std::string();
    EXPECT_EQ(std::count(played.begin(), played.end(), outcome), c.entry ? 1 : 0);
    EXPECT_EQ(CountPrefix(played, "helptalk"), c.helpTalks);
    EXPECT_EQ(CountPrefix(played, "helpend"), 1u);
    // The rival's reaction picks the battle effect: "cce_20<reaction>_a".
    const TraceRecord* effect = HostTrace::Last("EffectManager::Create");
    ASSERT_NE(effect, nullptr);
    // The traced argument is a signed integer, so it is cast back to uint32_t before it is
    // compared with the hash. Reaction 2, for example, expects the hash of "cce_202_a".
    EXPECT_EQ(uint32_t(effect->args[0].AsInt()), HashName(("cce_20" + std::to_string(c.reaction) + "_a").c_str()));
    EXPECT_FALSE(game.effects->battleEffectOn());
    EXPECT_TRUE(game.hud->battleGauge->IsActive());
    // RunState left state 700 current with its gauge still on; changing to 100 is what switches
    // the gauge off.
    game.states->ChangeState(100);
    EXPECT_FALSE(game.hud->battleGauge->IsActive());
    EXPECT_EQ(HostessField(0, ClubHostess::kBattles), 1);
}

// In these rows the number of helper talks is the reaction plus one: a great result gives 1 talk
// and reaction 0, a poor one 3 talks and reaction 2. The praise kind matters for result 1, where
// 1, 2 and 4 select the entries A, B and C. Result 6 still plays an entry, called "NONE", while
// result 0 plays no outcome.
const BattleCase kBattleCases[] = {
    {"praise great kind 1", 1, 1, "PRAISE_GREAT_A", 1, 0},
    {"praise great kind 2", 1, 2, "PRAISE_GREAT_B", 1, 0},
    {"praise great kind 4", 1, 4, "PRAISE_GREAT_C", 1, 0},
    {"praise poor", 2, 0, "PRAISE_POOR", 3, 2},
    {"order great", 3, 0, "ORDER_GREAT", 1, 0},
    {"order good", 4, 0, "ORDER_GOOD", 2, 1},
    {"order poor", 5, 0, "ORDER_POOR", 3, 2},
    {"no order", 6, 0, "NONE", 3, 2},
    {"no result", 0, 0, nullptr, 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Results, ClubBattleTest, ::testing::ValuesIn(kBattleCases),
                         test_names::By<BattleCase>([](const BattleCase& c) { return c.name; }));

TEST_F(ClubGameTest, VacillateAtFiveBeatsTheRivalBeforeTheHelperTalks) {
    Begin();
    SetHostessField(0, ClubHostess::kVacillate, 5);
    game.param->battleResult = 3;
    EXPECT_EQ(RunState(700), 100);
    // The outcome is kept twice, in the visit's parameters and as a flag in the hostess's record,
    // and both must agree.
    EXPECT_TRUE(game.param->rivalBeaten);
    EXPECT_TRUE(game.param->HasHostessFlags(NightclubLocalParam::kRivalBeaten));
}

TEST_F(ClubGameTest, OnceTheFirstThreeHelpTopicsAreKnownOnlyTheLastTwoRemain) {
    Begin();
    // 0x700 sets three bits, 8 to 10, which mark the three topics as known.
    SetHostessField(0, ClubHostess::kFlags, 0x700);
    // Twelve rounds give a known topic many chances to turn up wrongly; either remaining topic is
    // accepted in a round.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(RunState(201), 202);
        const std::vector<std::string> played = Played();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_TRUE(played[0] == "helptalk4" || played[0] == "helptalk5") << played[0];
        game.states->ChangeState(202);
        EXPECT_EQ(game.param->talkCount, 2);  // set as the talk leaves
    }
}

TEST_F(ClubGameTest, HeatActionOutcomesAndAResultOfNeitherKind) {
    const struct {
        int result;
        const char* label;
        int lookMode;
    } rows[] = {{1, "heataction%c2", 2}, {2, "heataction%c3", 0}, {7, nullptr, 0}};
    Begin();
    for (const auto& r : rows) {
        game.param->heatActionResult = r.result;
        EXPECT_EQ(RunState(600), 100);
        const std::vector<std::string> played = Played();
        // Read after the state has run, so the expected labels follow the kind that was in force.
        // Kind 0 with result 1 expects "heatactionA1", "heatactionA1@HEATACTION_END", then
        // "heatactionA2"; result 7 expects just the first two.
        const char k = char('A' + game.param->heatActionKind);
        char first[32], end[32];
        std::snprintf(first, sizeof first, "heataction%c1", k);
        std::snprintf(end, sizeof end, "heataction%c1@HEATACTION_END", k);
        std::vector<std::string> expected = {first, end};
        if (r.label) {
            char outcome[32];
            std::snprintf(outcome, sizeof outcome, r.label, k);
            expected.push_back(outcome);
        }
        EXPECT_EQ(played, expected) << "result " << r.result;
        EXPECT_EQ(game.camera->GetLookMode(), 0);
    }
}

TEST_F(ClubGameTest, AtLevel3EveryTalkGoesToClosingAfterOneFinalTopic) {
    // A highest likability of 80 is the lowest value that gives level 3.
    SetHostessField(0, ClubHostess::kHighest, 80);
    SetHostessField(0, ClubHostess::kLikability, 80);
    SetHostessField(0, ClubHostess::kFlags, int32_t(NightclubLocalParam::kEndingReached));
    Begin();
    EXPECT_EQ(RunState(100), 400);
    EXPECT_EQ(Played(), (std::vector<std::string>{"talk_L4S2"}));
    // The same game goes on without a new Begin, so the second run must move on to the next topic
    // instead of repeating the first.
    EXPECT_EQ(RunState(100), 400);
    EXPECT_EQ(Played(), (std::vector<std::string>{"talk_L4S3"}));
}

}  // namespace
