// The manager's time scale and pause requests.
#include "host/Camera.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/fighter/FighterAction.h"
#include "test_scene_fixture.h"
#include "tests/support/ParamName.h"

namespace {

// Enters a battle and replaces three speed factors and durations in the parameter table, so the
// time scale tests can count on known numbers. The tests then drive the time scale, pad input and
// announcer directly, or go through the manager's Update where the order inside a frame matters.
// Host controls supply held buttons and forced results, and record sounds and calls for checking.
// AnnouncerTest stands on the plain scene fixture because it fills in the battle setup before
// entering.
class ManagerSwitchTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        Enter();
        ASSERT_NE(manager_, nullptr);
        ASSERT_NE(manager_->parameterTable, nullptr);
        // Kinds 0, 1, 2: speed factors and durations in seconds.
        const float factors[3] = {0.5f, 0.25f, 0.2f};
        const float durations[3] = {1.0f, 1.0f, 2.0f};
        for (int k = 0; k < 3; ++k) {
            // Factors lie at offsets 392, 396 and 400 and durations follow at 404, 408 and 412,
            // one little-endian float for each kind.
            WriteF32LE(manager_->parameterTable + 392 + 4 * k, factors[k]);
            WriteF32LE(manager_->parameterTable + 404 + 4 * k, durations[k]);
        }
        scale_ = manager_->timeScale;
    }
    BattleTimeScale* scale_ = nullptr;
};

// Setting the player's heat level also sets its heat sound: the rising cue
// of the level (the common bank's at level 2), the falling cue at 0.
TEST_F(ManagerSwitchTest, ThePlayersHeatLevelCarriesItsHeatSound) {
    ASSERT_NE(manager_->fighters->PlayerFighterGet(), nullptr);
    const struct {
        int level;
        int cue;  // SePlayer::PlayCue's cue
    } cases[] = {{1, 24}, {2, 7}, {0, 10}};
    for (const auto& c : cases) {
        manager_->SetPlayerHeatLevel(c.level);
        // Last returns the newest record of the whole trace. The three expected cues differ, so a
        // level that played nothing would leave the previous cue here and fail.
        const TraceRecord* cue = HostTrace::Last("SePlayer::PlayCue");
        ASSERT_NE(cue, nullptr) << c.level;
        EXPECT_EQ(cue->args[1].AsInt(), c.cue) << c.level;
    }
}

TEST_F(ManagerSwitchTest, SlowMotionRunsItsDurationThenSwitchesTheRigOff) {
    Fighter* player = FighterAt(0);
    scale_->Start(player, 1);
    EXPECT_EQ(manager_->cameraRig->IsEnabled(), 1);
    scale_->Start(player, 2);  // ignored while one runs
    EXPECT_EQ(scale_->kind, 1);

    int frames = 0;
    // The limit of 100 ends the loop if the slow motion never stops. Time is counted in unscaled
    // ticks: 30 frames of 2 make exactly 60, which is not yet past the one second, so frame 31
    // ends it. Counting the scaled 0.5 would take far longer.
    while (scale_->active && frames < 100) {
        EXPECT_FLOAT_EQ(scale_->Apply(2.0f), 0.5f);  // also in the frame it ends
        ++frames;
    }
    EXPECT_EQ(frames, 31);  // 62 ticks are past 60
    EXPECT_EQ(manager_->cameraRig->IsEnabled(), 0);
    EXPECT_FLOAT_EQ(scale_->Apply(2.0f), 2.0f);
}

TEST_F(ManagerSwitchTest, ActionSlowDownEndsWhenTheFighterChangesAction) {
    Fighter* player = FighterAt(0);
    player->action->ChangeAction(12);
    // Switched on by hand, so the last check can tell that the end of kind 0 does not switch it
    // off as kind 1 does.
    manager_->cameraRig->SetEnabled(1);
    scale_->Start(player, 0);
    EXPECT_FLOAT_EQ(scale_->Apply(2.0f), 1.0f);
    EXPECT_TRUE(scale_->active);
    player->action->ChangeAction(13);
    // The frame that notices the new action is still scaled by 0.5; the slow-down ends with it.
    EXPECT_FLOAT_EQ(scale_->Apply(2.0f), 1.0f);
    EXPECT_FALSE(scale_->active);
    EXPECT_EQ(manager_->cameraRig->IsEnabled(), 1);  // the rig is left alone
}

TEST_F(ManagerSwitchTest, ScaledTicksReachEveryMember) {
    Frame();
    // Kind 2 has the factor 0.2, so the 2 ticks handed to the manager become 0.4 within the same
    // Update.
    scale_->Start(FighterAt(0), 2);
    manager_->Update(2.0f);
    EXPECT_FLOAT_EQ(manager_->frameTicks, 0.4f);
}

TEST_F(ManagerSwitchTest, PauseRequestsHoldTheBattleAndItsSounds) {
    // Uses up the first frame after the reset, which runs even when paused, so the full 2 ticks
    // below come from the order of the request and the frame.
    Frame();
    manager_->RequestPause();
    manager_->Update(2.0f);
    EXPECT_FLOAT_EQ(manager_->frameTicks, 2.0f);  // the frame decides before the request is served
    // The mask covers two bits: 0x20 must be set and 0x10 clear.
    EXPECT_EQ(manager_->pauseInput->state & 0x30u, 0x20u);
    EXPECT_TRUE(SoundControl::IsPaused());
    EXPECT_EQ(SoundControl::StreamVolume(), 25);
    manager_->Update(2.0f);
    EXPECT_FLOAT_EQ(manager_->frameTicks, 0.0f);

    manager_->RequestResume();
    manager_->Update(2.0f);
    EXPECT_EQ(manager_->pauseInput->state & 0x60u, 0u);
    EXPECT_FALSE(SoundControl::IsPaused());
    EXPECT_EQ(SoundControl::StreamVolume(), 128);
    // Resuming lags by a frame just as pausing does: this frame was still decided as paused, and
    // the next one runs.
    EXPECT_FLOAT_EQ(manager_->frameTicks, 0.0f);
    manager_->Update(2.0f);
    EXPECT_FLOAT_EQ(manager_->frameTicks, 2.0f);
}

TEST_F(ManagerSwitchTest, MaskedButtonStaysOutUntilLetGo) {
    BattlePadInput* pad = manager_->padInput;
    PadControl::SetHeld(kPadCircle | kPadCross, 127, -127);
    EXPECT_FLOAT_EQ(pad->Update(2.0f), 2.0f);
    EXPECT_EQ(pad->held, uint32_t(kPadCircle | kPadCross));
    EXPECT_FLOAT_EQ(pad->stickX, 127.0f / 128.0f);  // the host's tilt
    EXPECT_FLOAT_EQ(pad->stickY, -127.0f / 128.0f);
    // The mask takes effect on held at once and outlasts further updates while the host still
    // reports the button down. An update that sees it released lifts the mask, so the next press
    // counts.
    pad->MaskButtons(kPadCircle);
    EXPECT_EQ(pad->held, uint32_t(kPadCross));
    pad->Update(2.0f);
    EXPECT_EQ(pad->held, uint32_t(kPadCross));
    PadControl::SetHeld(kPadCross);
    pad->Update(2.0f);
    PadControl::SetHeld(kPadCircle | kPadCross);
    pad->Update(2.0f);
    EXPECT_EQ(pad->held, uint32_t(kPadCircle | kPadCross));
}

struct OwnSlotCase {
    int32_t slotWord;
    int32_t ownSlot;
};

class PadOwnSlotTest : public ManagerSwitchTest, public ::testing::WithParamInterface<OwnSlotCase> {};

// In an ad hoc battle the local input goes into the record of the own slot,
// which comes from the network state; a slot outside the four is not taken.
TEST_P(PadOwnSlotTest, LocalInputGoesToTheOwnSlotOnly) {
    BattlePadInput* pad = manager_->padInput;
    pad->SetAdhoc();
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 1);
    NetStatePtr->SetS32(NetState::PlayerEntry(1) + NetState::kEntrySlot, GetParam().slotWord);
    PadControl::SetHeld(kPadSquare);
    pad->Update(2.0f);
    EXPECT_EQ(pad->ownSlot, GetParam().ownSlot);
    // With ownSlot at -1 no index matches, so all records must stay empty and the input is
    // dropped, not moved to another slot.
    for (int i = 0; i < BattlePadInput::kSlots; ++i)
        EXPECT_EQ(pad->records[i].held, i == GetParam().ownSlot ? uint32_t(kPadSquare) : 0u) << i;
}

INSTANTIATE_TEST_SUITE_P(Slots, PadOwnSlotTest,
                         ::testing::Values(OwnSlotCase{2, 2}, OwnSlotCase{0, 0}, OwnSlotCase{4, -1},
                                           OwnSlotCase{-5, -1}),
                         [](const auto& i) { return "Slot" + NamePart(i.param.slotWord); });

struct AnnouncerCase {
    const char* name;
    int32_t bossId;    // 0: a street fight
    const char* bank;  // where the fight-start cue plays, or null
};

class AnnouncerTest : public BattleSceneTest, public ::testing::WithParamInterface<AnnouncerCase> {};

TEST_P(AnnouncerTest, FightStartIsAnnouncedInBossBattlesWithAnAnnouncer) {
    const AnnouncerCase& c = GetParam();
    // Boss id 0 leaves the setup untouched, which gives the street fight; the fields are written
    // ahead of Enter, which starts the battle.
    if (c.bossId) {
        BattleSetupPtr->SetU32(BattleSetup::kRequestFlags, 8);
        BattleSetupPtr->SetS32(BattleSetup::kSpecialId, c.bossId);
    }
    Enter();
    ASSERT_TRUE(RunUntil([this] { return manager_->flowState >= 4; }, 50));
    // A cue is first left pending and played by a later announcer update, so one more frame runs
    // before counting.
    Frame();
    size_t spoken = 0;
    for (const SoundControl::PlayedCue& p : SoundControl::PlayedCues()) {
        if (c.bank && p.bankKey == HashName(c.bank)) {
            EXPECT_EQ(p.cue, 0);
            ++spoken;
        }
    }
    EXPECT_EQ(spoken, c.bank ? 1u : 0u);
    // Counts cues from any bank, so a silent boss must play nothing at all and a speaking one
    // nothing besides its own line.
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayCue"), c.bank ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Bosses, AnnouncerTest,
                         ::testing::Values(AnnouncerCase{"StreetFight", 0, nullptr},
                                           AnnouncerCase{"Boss23", 23, "sound/voice_btl_dj_v_dock.sgd"},
                                           AnnouncerCase{"Boss29", 29, "sound/voice_btl_dj_v_tower.sgd"},
                                           AnnouncerCase{"SilentBoss21", 21, nullptr},
                                           AnnouncerCase{"SilentBoss28", 28, nullptr},
                                           AnnouncerCase{"SilentBoss31", 31, nullptr},
                                           AnnouncerCase{"SilentBoss32", 32, nullptr},
                                           AnnouncerCase{"BossWithoutBank", 5, nullptr}),
                         [](const ::testing::TestParamInfo<AnnouncerCase>& info) { return info.param.name; });

TEST_F(ManagerSwitchTest, AnnouncerWaitsForTheVoiceAndDucksTheMusic) {
    BattleAnnouncer* a = manager_->announcer;
    a->active = 1;
    // Two different keys let the played cue show which bank it came from; the result line uses the
    // first.
    manager_->sound->announcerBankKey = 0xA1;
    manager_->sound->bossAnnouncerBankKey = 0xB1;
    HostTrace::SetResult("SePlayer::IsPlayingKey", true);
    a->SayFightStart();
    a->SayResult();  // the later cue wins
    a->Update(2.0f);
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayCue"), 0u);  // still speaking
    HostTrace::SetResult("SePlayer::IsPlayingKey", false);
    a->Update(2.0f);
    // A single cue in total shows that the fight-start line was replaced, not queued behind the
    // result.
    ASSERT_EQ(SoundControl::PlayedCues().size(), 1u);
    EXPECT_EQ(SoundControl::PlayedCues()[0].bankKey, 0xA1u);
    EXPECT_EQ(SoundControl::PlayedCues()[0].cue, 7);
    HostTrace::SetResult("SePlayer::IsPlayingKey", true);
    a->Update(2.0f);
    EXPECT_EQ(SoundControl::StreamVolume(), 64);
    HostTrace::SetResult("SePlayer::IsPlayingKey", false);
    a->Update(2.0f);
    EXPECT_EQ(SoundControl::StreamVolume(), 128);
}

// The player's lines: only for the player, by chance, and not again while
// their cooldown runs; the intro line only in the battle of boss 30.
TEST_F(ManagerSwitchTest, ThePlayersLinesAndTheIntroLine) {
    BattleAnnouncer* a = manager_->announcer;
    a->active = 1;
    a->bossId = 23;
    g_battleRandom.locked = 1;
    g_battleRandom.shared = 0;  // every chance comes up
    a->SayPlayerInTrouble(FighterAt(1));
    EXPECT_EQ(a->pendingCommon, -1);
    a->SayPlayerInTrouble(FighterAt(0));
    EXPECT_EQ(a->pendingCommon, 5);
    // Emptied by hand, so the -1 after the next call shows that the cooldown refused the line
    // although the chance would come up.
    a->pendingCommon = -1;
    a->SayPlayerInTrouble(FighterAt(0));  // cooldown 1 runs
    EXPECT_EQ(a->pendingCommon, -1);
    // This line is accepted while the cooldown of the previous one still runs, so that cooldown
    // does not hold it back.
    a->SayFinisher(FighterAt(0));
    EXPECT_EQ(a->pendingCommon, 1);
    a->SayBossAppeal(FighterAt(0));  // the player's taunt says nothing
    EXPECT_EQ(a->pendingBoss, -1);
    a->SayIntro30();
    EXPECT_EQ(a->pendingBoss, -1);
    a->bossId = 30;
    a->SayIntro30();
    EXPECT_EQ(a->pendingBoss, 3);
    EXPECT_EQ(a->pendingCommon, -1);  // the later cue dropped the earlier
    // g_battleRandom is global, so a lock left on would fix the random numbers of later tests. The
    // EXPECT checks above do not return early, so this line is reached even when one fails.
    g_battleRandom.locked = 0;
}

}  // namespace
