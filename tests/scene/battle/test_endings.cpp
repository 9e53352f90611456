// The scenes after a decided fight: where the kneel-and-beg scene places the
// defeated, its beat, the finishing move's prompt kinds and the team chance.
#include <gtest/gtest.h>

#include <vector>

#include "host/BattleRecords.h"
#include "host/LoadingScreen.h"
#include "host/NetState.h"
#include "host/ObjectManager.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePendingModel.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionDogeza.h"
#include "scene/battle/action/ActionFatality.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/screen/BattleChoicePrompt.h"
#include "test_judge_fixture.h"
#include "tests/scene/battle/attack_table_builder.h"

namespace {

class EndingsTest : public JudgeFixture {
protected:
    void SetUp() override {
        JudgeFixture::SetUp();
        // Start points 0 and 1 at z -20 and z 20: mid at the origin, yaw 0.
        uint8_t points[2 * Fighter::kStartPointSize] = {};
        WriteS32LE(points + 8, -20);
        WriteS32LE(points + Fighter::kStartPointSize + 8, 20);
        Fighter::LoadStartPoints(points, sizeof points);
        // Heat levels 1 and 2 from 300 and 600.
        WriteS32LE(manager_->parameterTable + 140, 300);
        WriteS32LE(manager_->parameterTable + 144, 600);
        WriteS32LE(manager_->parameterTable + 148, 900);
        // The finishing move's motions, ten frames each (in signed key order).
        std::vector<attack_table::Row> rows;
        for (uint32_t key : {0x8047AB80u, 0x98397386u, 0x48EE5828u}) {
            rows.push_back({key, attack_table::Plain(0, 100)});
            MotionControl::SetLength(nullptr, key, 10);
        }
        const attack_table::Bytes table = attack_table::Table(rows);
        manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
    }

    // The judge's log: the player knocks out `victims` in order.
    void Knockouts(const std::vector<int>& victims) {
        judge_->eventCount = 0;
        for (int v : victims) {
            BattleJudge::Event& e = judge_->events[judge_->eventCount++];
            e = BattleJudge::Event{};
            e.attackerSlot = 0;
            e.attackerRecord = f_[0]->recordIndex;
            e.victimSlot = v;
            e.victimRecord = f_[v]->recordIndex;
            e.kind = BattleJudge::kEventKnockout | BattleJudge::kSidePlayer;
            f_[v]->flags |= kFighterOut;
        }
    }

    static Vector3 At(float length, float yaw) {
        const Vector3 mid{0, 0, 0}, offset{0, 0, length};
        Vector3 out;
        TransformOffsetXZ(&mid, &offset, &out, yaw);
        return out;
    }

    void ExpectAt(const Fighter* f, const Vector3& p) {
        EXPECT_NEAR(f->body->position.x, p.x, 1e-3f) << f->slot;
        EXPECT_NEAR(f->body->position.z, p.z, 1e-3f) << f->slot;
    }
};

// The beggar is the first victim; one out fighter kneels at B, two take the
// side points (the beggar the far one), three put the beggar at B.
TEST_F(EndingsTest, KneelPlacementByTheNumberOfOutFighters) {
    struct Case {
        std::vector<int> victims;
        std::vector<Vector3> where;  // by victim
    };
    const Vector3 b = At(10.0f, 0.0f), s1 = At(15.0f, -30.0f), s2 = At(8.0f, 45.0f);
    const Case cases[] = {{{1}, {b}}, {{3, 1}, {s1, s2}}, {{2, 1, 3}, {b, s1, s2}}};
    for (const Case& c : cases) {
        for (Fighter* f : f_) f->flags &= ~uint32_t(kFighterOut);
        Knockouts(c.victims);
        ActionDogeza::StartSequence();
        EXPECT_EQ(ActionDogeza::dogezaWinner, f_[0]);
        EXPECT_EQ(ActionDogeza::dogezaBeggar, f_[c.victims[0]]);
        EXPECT_EQ(f_[0]->GetActionId(), 85);
        ExpectAt(f_[0], At(-10.0f, 0.0f));
        for (size_t i = 0; i < c.victims.size(); ++i) {
            const Fighter* f = f_[c.victims[i]];
            EXPECT_EQ(f->GetActionId(), 86);
            EXPECT_NEAR(f->GetYaw(), 180.0f, 1e-3f);
            ExpectAt(f, c.where[i]);
        }
    }
}

TEST_F(EndingsTest, TheBeggarsEditIdIsReducedToTheTenRecords) {
    Knockouts({1});
    manager_->startInfo->fighters[1].editId = -3;  // record 7
    ActionDogeza::StartSequence();
    const uint8_t* record = BattleSetupPtr->Bytes(BattleSetup::EditCharacterOffset(7), BattleSetup::kEditCharacterSize);
    EXPECT_EQ(ReadU16LE(record + 268), EditFigure::kDogezaLookPart);
}

// With a step of 1 after a cue the calls bringing the beat to 1..134 are
// false, the one bringing it to 135 true, the next sounds cue 60.
TEST_F(EndingsTest, CueBeatIsTrueOneCallBeforeTheCue) {
    ActionDogeza* d = f_[0]->action->dogeza;
    d->beat = 6000.0f;
    HostTrace::Reset();
    EXPECT_FALSE(d->CueBeat(1.0f));  // sounds at once
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayCue"), 1u);
    for (int beat = 1; beat <= 134; ++beat) ASSERT_FALSE(d->CueBeat(1.0f)) << beat;
    EXPECT_TRUE(d->CueBeat(1.0f));  // 135
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayCue"), 1u);
    EXPECT_FALSE(d->CueBeat(1.0f));  // 136: the cue
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayCue"), 2u);
}

TEST_F(EndingsTest, PromptKindByHeatTeamAndBattleKind) {
    Knockouts({1});
    manager_->startInfo->fighters[1].teamMark = 0;  // no team candidate
    ActionFatality::Prepare();
    f_[0]->heat->SetLevel(0);
    ActionFatality::OpenChoice();
    EXPECT_EQ(manager_->choicePrompt->mode, 0);
    for (uint8_t* kind : {&manager_->rankingBattle, &manager_->targetBattle}) {
        *kind = 1;
        ActionFatality::OpenChoice();
        EXPECT_EQ(manager_->choicePrompt->mode, 2);
        *kind = 0;
    }
}

// The guest of an ad hoc battle rolls exactly 0.2; the host adds the bonus.
TEST_F(EndingsTest, TheTeamChanceIsExactlyPointTwoOnTheAdhocGuest) {
    WriteF32LE(BalanceTablePtr->Bytes(BalanceTable::kTeamJoinBonus, 4), 0.5f);
    Knockouts({1});
    Adhoc(0);
    struct Case {
        int ownPlayer;
        int32_t raw;  // the battle random value x 65536
        bool kept;
    };
    const Case cases[] = {{1, 0x3300, true}, {1, 0x3400, false}, {0, 0x3400, true}, {0, 0xB400, false}};
    for (const Case& c : cases) {
        manager_->startInfo->fighters[1].teamMark = 1;
        NetStatePtr->SetS32(NetState::kOwnPlayerWord, c.ownPlayer);
        g_battleRandom.locked = 1;
        g_battleRandom.shared = c.raw;
        ActionFatality::CanTakeIntoTeam(true);
        g_battleRandom.locked = 0;
        EXPECT_EQ(manager_->startInfo->fighters[1].teamMark != 0, c.kept) << c.ownPlayer << " " << c.raw;
    }
}

// The circle ending is recorded, then the winner ends the move.
TEST_F(EndingsTest, TheCircleEndingIsRecordedAndEndsTheMove) {
    Knockouts({1});
    ActionFatality::Prepare();
    EXPECT_EQ(f_[0]->GetActionId(), 83);
    EXPECT_EQ(f_[1]->GetActionId(), 84);
    ActionFatality::OpenChoice();
    manager_->choicePrompt->waiting = false;
    manager_->choicePrompt->chosenButton = ActionFatality::kChoiceOwn;
    manager_->frameTicks = 1.0f;
    const int before = PlayRecordsPtr->S32(BattleRecords::kBattleBlock + BattleRecords::kFinishers + 4);
    int result = 0;
    for (int i = 0; i < 400 && result == 0; ++i) {
        f_[0]->action->fatality->Update(1.0f);
        f_[1]->action->fatality->Update(1.0f);
        f_[0]->motion->Advance();
        result = ActionFatality::GetResult();
    }
    EXPECT_EQ(result, ActionFatality::kChoiceOwn);
    EXPECT_EQ(PlayRecordsPtr->S32(BattleRecords::kBattleBlock + BattleRecords::kFinishers + 4), before + 1);
}

}  // namespace

namespace {

// The winner's side meets the peer on message 520 and waits for it without
// a time-out of its own; it places the scene only on the beat after.
TEST_F(EndingsTest, TheKneelSceneWaitsForThePeersMessageThenMovesOnTheBeat) {
    AdhocSession peer;
    AdhocControl::SetActive(true);
    AdhocControl::LinkPeer(&peer);
    Knockouts({1});
    ActionDogeza::StartSequence();
    ActionDogeza* d = f_[0]->action->dogeza;
    d->step = 10;  // the screen has gone black
    HostTrace::Reset();
    for (int i = 0; i < 2000 && d->step != 14; ++i) {
        d->Update(1.0f);
        manager_->modelLoad->Update();  // the beggar's rebuilt model loads
    }
    ASSERT_EQ(d->step, 14);
    // The loading display is up while the beggar's model is rebuilt.
    EXPECT_EQ(HostTrace::Count("LoadingScreen::Show"), 1u);
    EXPECT_TRUE(LoadingScreen::IsRunning());
    EXPECT_EQ(peer.LastMessage(), ActionDogeza::kMeetMessage);
    for (int i = 0; i < 3000; ++i) d->Update(1.0f);
    EXPECT_EQ(d->step, 14);
    AdhocSendMessage(&peer, ActionDogeza::kMeetMessage, 0, 0);
    for (int i = 0; i < 200 && d->step == 14; ++i) d->Update(1.0f);
    EXPECT_EQ(d->step, 20);
    EXPECT_FLOAT_EQ(d->beat, 135.0f);  // the beat that was due does not sound
    // ... and goes as the placed scene fades in.
    for (int i = 0; i < 10 && d->step != 30; ++i) d->Update(1.0f);
    EXPECT_EQ(d->step, 30);
    EXPECT_EQ(HostTrace::Count("LoadingScreen::Hide"), 1u);
    EXPECT_FALSE(LoadingScreen::IsRunning());
    AdhocControl::UnlinkAll(&peer);
    AdhocControl::SetActive(false);
}

}  // namespace
