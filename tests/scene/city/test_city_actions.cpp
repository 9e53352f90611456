// The free-roam actions: the updater list's prompt claim and busy hold, the
// experience updater, the citizen access's facing filter, the statue's
// delay, the mail icon's time, the companion parting's offer, the idle
// guide and the exit trigger.
#include <gtest/gtest.h>

#include <vector>

#include "host/Adhoc.h"
#include "host/NameHash.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/CityState.h"
#include "host/CompanionData.h"
#include "host/ExpSystem.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/GameMenu.h"
#include "host/MailData.h"
#include "host/NetState.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/PadControl.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/CityAmbiencePlayer.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/EncountManager.h"
#include "scene/city/event/MailTriggerManager.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/event/CityEventManagers.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/world/CUpdater.h"
#include "scene/city/world/CityActions.h"
#include "scene/city/world/ObjectCollisionRegistry.h"
#include "scene/common/SceneMemory.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::ActionContext;
using city::CityState;
using city_test::Record;
constexpr float kFrame = 1.0f / 30.0f;

// Claims the prompt when told to; notes whether it found it claimed.
struct Claimer : city::CUpdater {
    bool claim = false;
    std::vector<bool> sawClaimed;
    void Update(ActionContext* c, float) override {
        sawClaimed.push_back(c->claimed);
        if (claim && !c->claimed) c->claimed = true;
    }
};

class CityActions : public city_test::CityFixture {
protected:
    void TearDown() override {
        PadControl::SetHeld(0);
        for (city::CharacterBase* c : made) {
            c->Finalize();
            SceneDelete(c);
        }
        made.clear();
        CityFixture::TearDown();
    }
    // A standing citizen at (x, z) whose script "chat" has an event of
    // access kind `kind` at label "ask", reachable within 50.
    city::CharacterBase* Citizen(CityState* town, float x, float z) {
        Record r(68);
        r.S16(0, 1).U32(4, 501).S16(16, 50).S16(18, 0);
        r.U32(24, 0xA198C219u).U32(28, 0xA198C219u).U32(32, 0xA198C219u);
        r.U32(36, HashName("chat")).U32(40, HashName("ask"));
        records.push_back(r.bytes);
        auto* c = SceneNew<city::CitizenTypeC>();
        c->Initialize(records.back().data());
        c->Position() = Vector3{x, 0.0f, z};
        c->roleFlags = 8;
        made.push_back(c);
        (void)town;
        return c;
    }
    CityState* EnterWithChat(int kind, int session = 0) {
        files.AddCityScript("chat", "label ask\n0x806C54F8 0 0 0 go 0 0 1 " + std::to_string(kind) +
                                        "\nend\nlabel go\nwait 1\nend\n");
        records.reserve(8);
        CityState* town = Enter(session);
        Frame(town);
        town->player->Position() = Vector3{0.0f, 0.0f, 0.0f};
        town->player->rotate.angles.y = 0.0f;
        return town;
    }
    // Removes the last citizen Citizen made.
    void DropCitizen(city::CharacterBase* citizen) {
        made.pop_back();
        citizen->Finalize();
        SceneDelete(citizen);
    }
    // A fresh town for the next case of a loop.
    void Restart() {
        TearDown();
        SetUp();
        files = city_test::CityFiles();
    }
    void Register(CityState* town) {
        town->registry->Clear();
        town->registry->Register(town->player);
        for (city::CharacterBase* c : made) town->registry->Register(c);
    }
    std::vector<std::vector<uint8_t>> records;
    std::vector<city::CharacterBase*> made;
};

TEST_F(CityActions, TheEarlierUpdaterWinsThePromptAndABusyTownOffersNone) {
    CityState* town = Enter();
    Frame(town);
    Claimer first, second;
    city::UpdaterList list;
    EXPECT_FALSE(list.Reserve(0));
    ASSERT_TRUE(list.Reserve(2));
    list.Bind(town, town->actionWindowA);
    EXPECT_TRUE(list.Add(&first));
    EXPECT_TRUE(list.Add(&second));
    EXPECT_FALSE(list.Add(&first)) << "full";
    first.claim = second.claim = true;
    list.Update(0.0f);
    EXPECT_EQ(first.sawClaimed, std::vector<bool>{false});
    EXPECT_EQ(second.sawClaimed, std::vector<bool>{true});

    // A prompt nobody claims slides out; a busy town claims for everybody
    // and slides it out at the end of the frame.
    town->actionWindowA->SetIndex(2);
    first.claim = second.claim = false;
    list.Update(0.0f);
    EXPECT_EQ(town->actionWindowA->SlideState(), CSlideMoveIcon::kSlideOut);
    town->actionWindowA->SetIndex(-1);
    town->actionWindowA->SetIndex(3);
    town->RequestMode(CityState::kModeCompanionParting);
    first.claim = true;
    list.Update(0.0f);
    EXPECT_TRUE(first.sawClaimed.back()) << "busy: the prompt is taken before anyone asks";
    EXPECT_EQ(town->actionWindowA->SlideState(), CSlideMoveIcon::kSlideOut);
    // A disabled updater is skipped.
    list.SetEnabled(&second, false);
    const size_t seen = second.sawClaimed.size();
    list.Update(0.0f);
    EXPECT_EQ(second.sawClaimed.size(), seen);
}

TEST_F(CityActions, AFlagGrantsItsExperienceOnceAndOnlyWhileNoScriptRuns) {
    files.AddCityScript("long", "label go\nwait 20\nend\n");
    CityState* town = Enter();
    Frame(town);
    Record table(8 + 2 * 8);
    table.U32(0, 2).U32(8, 0xE1).U32(12, 30).U32(16, 0xE2).U32(20, 5);
    city::UpdaterExp exp(town);
    exp.Init(table.bytes.data(), uint32_t(table.bytes.size()));
    ASSERT_EQ(exp.recordCount, 2);
    ActionContext ctx;
    auto exp_ = [] { return PlayerDataPtr->S32(PlayerData::kExperience); };
    GameFlags::HasChanged();
    GameFlagSet(0xE2);
    exp.Update(&ctx, 0.0f);
    EXPECT_EQ(exp_(), 5);
    EXPECT_EQ(PlayerDataPtr->U8(PlayerData::kGrantedExp), 0x02);
    // Set again later: nothing more.
    GameFlagClear(0xE2);
    GameFlagSet(0xE2);
    exp.Update(&ctx, 0.0f);
    EXPECT_EQ(exp_(), 5);
    EXPECT_EQ(HostTrace::Count("ExpSystem::AddExp"), 1u);
    // Earned while a script runs: paid once it has ended.
    town->sequenceManager->StartScriptById(int(HashName("long")), int(HashName("go")));
    ASSERT_FALSE(town->sequenceManager->IsIdle());
    GameFlagSet(0xE1);
    exp.Update(&ctx, 0.0f);
    EXPECT_EQ(exp_(), 5);
    EXPECT_EQ(exp.pending, 30);
    for (int i = 0; i < 2000 && !town->sequenceManager->IsIdle(); ++i) town->sequenceManager->Update(1.0f / 30);
    ASSERT_TRUE(town->sequenceManager->IsIdle());
    exp.Update(&ctx, 0.0f);
    EXPECT_EQ(exp_(), 35);
    EXPECT_EQ(PlayerDataPtr->U8(PlayerData::kGrantedExp), 0x03);
}

TEST_F(CityActions, AnExperienceTableLongerThanTheGrantedBitsIsCutToThem) {
    CityState* town = Enter();
    const uint32_t bits = uint32_t(PlayerData::kGrantedExpBytes * 8);
    Record table(8 + (bits + 4) * 8);
    table.U32(0, bits + 4);
    city::UpdaterExp exp(town);
    Console::Clear();
    exp.Init(table.bytes.data(), uint32_t(table.bytes.size()));
    EXPECT_EQ(exp.recordCount, int(bits));
    EXPECT_NE(Console::Text().find("experience table"), std::string::npos);
    // A count the entry cannot hold is cut to the records present.
    Record shortTable(8 + 8);
    shortTable.U32(0, 50);
    exp.Init(shortTable.bytes.data(), uint32_t(shortTable.bytes.size()));
    EXPECT_EQ(exp.recordCount, 1);
}
TEST_F(CityActions, ACitizenBehindThePlayerIsNotOfferedUnlessItsAccessNeedsNoPrompt) {
    // Kind 0 prompts with variant 2; kind 1 starts by itself (variant 7).
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        CityState* town = EnterWithChat(kind);
        ActionContext ctx;
        const struct {
            float z;
            bool offered;
        } cases[] = {{-30.0f, kind == 1}, {30.0f, true}};
        for (const auto& c : cases) {
            city::CharacterBase* citizen = Citizen(town, 0.0f, c.z);
            Register(town);
            town->actionWindowA->SetIndex(-1);
            town->citizenAccess->cooldown = 0;
            ctx = ActionContext();
            town->citizenAccess->Update(&ctx, 0.0f);
            const bool started = !town->sequenceManager->IsIdle();
            if (kind == 0) {
                EXPECT_EQ(town->actionWindowA->CurrentIndex(), c.offered ? 2 : -1) << c.z;
                EXPECT_FALSE(started) << "a prompt waits for the button";
            } else {
                EXPECT_EQ(started, c.offered) << c.z;
                EXPECT_EQ(town->actionWindowA->CurrentIndex(), -1);
            }
            EXPECT_EQ(ctx.claimed, c.offered) << c.z;
            for (int i = 0; i < 200 && !town->sequenceManager->IsIdle(); ++i) town->sequenceManager->Update(kFrame);
            DropCitizen(citizen);
        }
        Restart();
    }
}

TEST_F(CityActions, CircleOnAnOfferedCitizenStartsItsScriptWithBothRegistered) {
    CityState* town = EnterWithChat(0);
    city::CharacterBase* citizen = Citizen(town, 10.0f, 30.0f);
    Register(town);
    ASSERT_TRUE(town->eventHub && town->eventHub->encounters);
    town->eventHub->encounters->accessRequest = 7;
    ActionContext ctx;
    PadControl::SetHeld(kPadCircle);
    town->citizenAccess->Update(&ctx, 0.0f);
    EXPECT_EQ(town->eventHub->encounters->accessRequest, 0u) << "every access attempt clears the encounter's request";
    EXPECT_FALSE(town->sequenceManager->IsIdle());
    EXPECT_EQ(town->sequenceManager->Registry()->Find(1), town->player);
    EXPECT_EQ(town->sequenceManager->Registry()->Find(501), citizen);
    EXPECT_EQ(town->citizenAccess->cooldown, city::ActionCitizenAccess::kCooldown);
    EXPECT_EQ(town->actionWindowA->SlideState(), CSlideMoveIcon::kSlideOutB);
}

// A script that swaps the place's people deletes the citizen it talks with:
// the script's table lets it go, so the script's end touches only the living.
TEST_F(CityActions, ACitizenDeletedDuringItsScriptLeavesTheScriptsCharacters) {
    CityState* town = EnterWithChat(0);
    city::CharacterBase* citizen = Citizen(town, 10.0f, 30.0f);
    Register(town);
    ActionContext ctx;
    PadControl::SetHeld(kPadCircle);
    town->citizenAccess->Update(&ctx, 0.0f);
    CCitySequenceCharManager* registry = town->sequenceManager->Registry();
    ASSERT_EQ(registry->Find(501), citizen);
    made.pop_back();
    town->registry->Clear();
    town->registry->Register(town->player);
    town->citizens->AddEnemy(citizen);
    town->citizens->ClearEnemies();
    EXPECT_FALSE(registry->ContainsKey(501));
    EXPECT_EQ(registry->Find(501), nullptr);
    EXPECT_EQ(registry->Find(1), town->player);
    for (int i = 0; i < 200 && !town->sequenceManager->IsIdle(); ++i) town->sequenceManager->Update(kFrame);
    EXPECT_TRUE(town->sequenceManager->IsIdle());
}

// A debtor (role 0x400) comes up by himself while his repayment waits for
// its acceptance, and the talk accepts it; once accepted, he waits for the
// button like any other citizen.
TEST_F(CityActions, ADebtorTalksWithoutTheButtonUntilHisRepaymentIsAccepted) {
    CityState* town = EnterWithChat(0);
    city::CharacterBase* citizen = Citizen(town, 10.0f, 30.0f);
    citizen->roleFlags |= 0x400u;
    Register(town);
    ActionContext ctx;
    town->citizenAccess->Update(&ctx, 0.0f);
    EXPECT_FALSE(town->sequenceManager->IsIdle()) << "the debtor needs no button";
    EXPECT_TRUE(town->eventHub->repayments->IsAccepted());
    for (int i = 0; i < 200 && !town->sequenceManager->IsIdle(); ++i) town->sequenceManager->Update(kFrame);
    ASSERT_TRUE(town->sequenceManager->IsIdle());
    town->citizenAccess->cooldown = 0;
    ctx = ActionContext();
    town->citizenAccess->Update(&ctx, 0.0f);
    EXPECT_TRUE(town->sequenceManager->IsIdle()) << "an accepted debtor waits for the button";
}

// In a network town one player at a time talks to a citizen: one another
// player took is passed by; one this player talks to is claimed on the link.
TEST_F(CityActions, ANetworkTownsCitizenIsTalkedToByOnePlayerAtATime) {
    for (bool takenByPeer : {true, false}) {
        SCOPED_TRACE(takenByPeer);
        NetState::SetActive(NetStatePtr, 1);
        CityState* town = EnterWithChat(0, 1);
        NetCityLink::SceneEntered(GetNetCityLink());  // as the scene does after entering
        city::CharacterBase* citizen = Citizen(town, 10.0f, 30.0f);
        Register(town);
        if (takenByPeer) AdhocControl::SetPeerClaim(1, 501);
        ActionContext ctx;
        PadControl::SetHeld(kPadCircle);
        town->citizenAccess->Update(&ctx, 0.0f);
        EXPECT_EQ(town->sequenceManager->IsIdle(), takenByPeer);
        EXPECT_EQ(GetNetCityLink()->ownClaim, takenByPeer ? 0 : 501);
        // The talk holds the session's events, the scripts name the citizen
        // by the network key, the session learns the talker, and the plain
        // citizen and its second are the fight's enemies.
        EXPECT_EQ(NetSession::IsEventLocked(GetNetSession()), !takenByPeer);
        EXPECT_EQ(HostTrace::Count("NetSession::ClaimOwner"), takenByPeer ? 0u : 1u);
        if (!takenByPeer) {
            EXPECT_EQ(town->sequenceManager->Registry()->Find(CCitySequenceCharManager::kOwnNetworkId), citizen);
            EXPECT_EQ(town->sequenceManager->Registry()->Find(501), nullptr);
            EXPECT_EQ(BattleSetupPtr->U16(BattleSetup::kEnemyIdA), 1);
        }
        PadControl::SetHeld(0);
        DropCitizen(citizen);
        Restart();
    }
}

TEST_F(CityActions, TheStatuePromptComesAfterTwoSecondsInReachAndLeavingResetsIt) {
    CityState* town = Enter();
    Frame(town);
    CityStatePtr->SetS32(::CityState::kDistrict, 1);
    city::ActionBilliken* b = town->billiken;
    // The statue spot is the event hub's marker, out on a point.
    city::EventPointMarker* spot = town->eventHub->marker;
    ASSERT_NE(spot->icon, nullptr);
    spot->pointIndex = 0;
    spot->position = Vector3{0.0f, 0.0f, 0.0f};
    spot->icon->SetMotionTime(1000.0f);
    town->player->Position() = Vector3{10.0f, 0.0f, 0.0f};  // reach 30 (3 x 10)
    ActionContext ctx;
    auto step = [&](float dt) {
        ctx = ActionContext();
        b->Update(&ctx, dt);
    };
    step(0.0f);
    EXPECT_EQ(b->state, 1);
    EXPECT_EQ(spot->icon->motionTime, 0.0f) << "coming near restarts the spot's icon";
    for (int i = 0; i < 8; ++i) step(0.25f);  // 2.0 s: not beyond
    EXPECT_EQ(town->actionWindowA->CurrentIndex(), -1);
    step(0.25f);
    EXPECT_EQ(town->actionWindowA->CurrentIndex(), 3);
    EXPECT_TRUE(ctx.claimed);
    // Out of reach: the prompt goes and the wait starts again.
    town->player->Position() = Vector3{40.0f, 0.0f, 0.0f};
    step(0.1f);
    EXPECT_EQ(b->state, 0);
    EXPECT_EQ(town->actionWindowA->CurrentIndex(), -1);
    town->player->Position() = Vector3{10.0f, 0.0f, 0.0f};
    step(0.0f);
    step(1.0f);
    EXPECT_EQ(town->actionWindowA->CurrentIndex(), -1);
    // Examined: a kind-1 spot tells the second counter and is used up.
    spot->kind = 1;
    step(1.5f);
    ASSERT_EQ(town->actionWindowA->CurrentIndex(), 3);
    PadControl::SetHeld(kPadCircle);
    step(0.0f);
    PadControl::SetHeld(0);
    const TraceRecord* flag = HostTrace::Last("ItemStore::SetFlag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->args[0].AsInt(), 841);
    EXPECT_FALSE(spot->IsActive());
    EXPECT_EQ(b->state, 0);
}

TEST_F(CityActions, TheMailIconStaysThreeAndAHalfSecondsThenTheNoticeIsDone) {
    CityState* town = Enter();
    Frame(town);
    MailDataPtr->SetS32(MailData::kNewMail, 1);
    city::ActionReadMail* mail = town->readMail;
    city::MailTriggerManager* triggers = town->mailTriggers;
    ActionContext ctx;
    auto step = [&](float dt) {
        ctx = ActionContext();
        mail->Update(&ctx, dt);
    };
    // Nothing to notice until a sent mail clears the check; a script's hold
    // keeps the notice back.
    const struct {
        uint8_t check, suppress;
        int icon;
    } gates[] = {{1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {0, 0, 1}};
    for (const auto& g : gates) {
        triggers->checkTriggers = g.check;
        triggers->suppress = g.suppress;
        step(0.0f);
        EXPECT_EQ(town->mailIcon->CurrentIndex(), g.icon) << int(g.check) << int(g.suppress);
    }
    EXPECT_GE(mail->chime, 0);
    for (int i = 0; i < 13; ++i) step(0.25f);  // 3.25 s
    EXPECT_EQ(town->actionWindowA->CurrentIndex(), 4);
    EXPECT_TRUE(ctx.claimed);
    EXPECT_EQ(triggers->checkTriggers, 0) << "still waiting for the player";
    step(0.25f);
    EXPECT_EQ(town->mailIcon->CurrentIndex(), -1);
    EXPECT_EQ(triggers->checkTriggers, 1) << "the notice is done: the triggers may send again";
    step(0.25f);
    EXPECT_EQ(town->mailIcon->CurrentIndex(), -1) << "not again until the next mail clears the check";
    // Within the time, CIRCLE opens the mail page.
    triggers->checkTriggers = 0;
    step(0.0f);
    PadControl::SetHeld(kPadCircle);
    step(1.0f);
    PadControl::SetHeld(0);
    EXPECT_EQ(GetGameMenu()->Page(), 5);
    EXPECT_EQ(triggers->checkTriggers, 1);
}

TEST_F(CityActions, TheCompanionPartingIsOfferedAfterThreeStillSecondsAndTriangleRequestsIt) {
    CityState* town = Enter();
    Frame(town);
    GameRecord* r = CompanionDataPtr;
    r->SetS32(CompanionData::kEntryCount, 1);
    r->SetS32(CompanionData::kEntries, 5);
    r->SetS32(CompanionData::kEntries + 4, 803);
    CompanionData::SetCurrent(r, 5);
    town->companions->AddById(5, false);
    town->companions->SetSelectedById(5);
    ASSERT_NE(town->companions->GetSelectedId(), -1);
    city::ActionCompanionPart* part = town->companionPart;
    ActionContext ctx;
    for (int i = 0; i < 29; ++i) part->Update(&ctx, 0.1f);
    EXPECT_EQ(town->actionWindowB->CurrentIndex(), -1);
    part->Update(&ctx, 0.1f);
    part->Update(&ctx, 0.1f);
    EXPECT_EQ(town->actionWindowB->CurrentIndex(), 6);
    // A claimed prompt stops the offer; the window slides out.
    ctx.claimed = true;
    part->Update(&ctx, 0.1f);
    EXPECT_EQ(part->timer, 0.0f);
    EXPECT_TRUE(town->actionWindowB->IsSlidingOut());
    ctx.claimed = false;
    for (int i = 0; i < 31; ++i) part->Update(&ctx, 0.1f);
    PadControl::SetHeld(kPadTriangle);
    part->Update(&ctx, 0.1f);
    EXPECT_EQ(town->requestedMode, CityState::kModeCompanionParting);
    EXPECT_TRUE(ctx.claimed);
    PadControl::SetHeld(0);
    // The parting script waits until the second window has slid out.
    ASSERT_TRUE(town->actionWindowB->IsSlidingOut());
    int frames = 0;
    for (; frames < 300 && town->modeStep < 2; ++frames) {
        const bool sliding = town->actionWindowB->SlideState() != 0;
        Frame(town);
        if (sliding) {
            EXPECT_LT(town->modeStep, 2) << frames;
        }
    }
    EXPECT_EQ(town->currentMode, CityState::kModeCompanionParting);
    EXPECT_GE(town->modeStep, 2);
    EXPECT_GT(frames, 2) << "the slide out takes its animation's time";
}

TEST_F(CityActions, TheGuideStartsAfterExactlyTenIdleSecondsAndInputRestartsTheWait) {
    files.cityScripts.push_back(
        {city::kSystemScript, city_test::Compiled("0x806C54F8 0 0 0 go 0 0 0 1\nend\nlabel go\nwait 50\nend\n")});
    CityState* town = Enter();
    Frame(town);
    city::ActionGuideMessage* guide = town->guideMessage;
    ActionContext ctx;
    for (int i = 0; i < 9; ++i) guide->Update(&ctx, 1.0f);
    PadControl::SetHeld(kPadCross);
    guide->Update(&ctx, 1.0f);
    EXPECT_EQ(guide->timer, 0.0f) << "input restarts the wait";
    PadControl::SetHeld(0);
    PadControl::SetHeld(0);
    for (int i = 0; i < 9; ++i) guide->Update(&ctx, 1.0f);
    EXPECT_TRUE(town->sequenceManager->IsIdle());
    EXPECT_FALSE(ctx.claimed);
    guide->Update(&ctx, 1.0f);
    EXPECT_FALSE(town->sequenceManager->IsIdle()) << "the monologue runs";
    EXPECT_TRUE(town->sequenceManager->flags & city::CitySequenceManager::kFlagMonologue);
    EXPECT_TRUE(ctx.claimed);
}

// In a network town doors, goto points and exits wait while another player
// holds the session's shared trigger.
TEST_F(CityActions, ANetworkTownsDoorsWaitWhileTheSharedTriggerIsHeld) {
    const city::EventTrigger triggers[] = {{7, nullptr, nullptr, 2, 3}, {8, "west", nullptr, 2, -1},
                                           {9, "exit", nullptr, 2, -1}};
    for (const city::EventTrigger& t : triggers) {
        for (bool held : {true, false}) {
            SCOPED_TRACE(testing::Message() << "kind " << t.kind << (held ? " held" : " free"));
            NetState::SetActive(NetStatePtr, 1);
            CityState* town = Enter(1);
            Frame(town);
            GetNetCityLink()->triggerLocked = held ? 1 : 0;
            ActionContext ctx;
            PadControl::SetHeld(kPadCircle);
            town->eventPlane->HandleTrigger(t, &ctx);
            EXPECT_EQ(ctx.claimed, !held);
            PadControl::SetHeld(0);
            GetNetCityLink()->triggerLocked = 0;
            Restart();
        }
    }
}

// A door of a network town starts the stream asked for unless this player
// has joined another player's script (the link's current peer); the request
// is used up either way.
TEST_F(CityActions, ANetworkDoorPlaysItsStreamOnlyWithoutACurrentPeer) {
    const city::EventTrigger door{7, nullptr, "amb_arcade", 2, 3};
    for (int joined : {0, 502}) {
        SCOPED_TRACE(joined ? "a peer's script joined" : "no peer");
        NetState::SetActive(NetStatePtr, 1);
        CityState* town = Enter(1);
        Frame(town);
        NetCityLink::SetCitizen(GetNetCityLink(), joined);
        town->ambience->playFlag = 1;
        ActionContext ctx;
        PadControl::SetHeld(kPadCircle);
        town->eventPlane->HandleTrigger(door, &ctx);
        PadControl::SetHeld(0);
        EXPECT_EQ(ctx.pendingPlace, 3) << "the door opens either way";
        EXPECT_EQ(town->ambience->IsPlaying(HashName("sound/amb_arcade.sgd")), joined == 0);
        EXPECT_EQ(town->ambience->playFlag, 0);
        NetCityLink::ReleaseTrigger(GetNetCityLink());
        Restart();
    }
}

TEST_F(CityActions, AnExitTriggerFiresInFreeRoamAndNotWhileASceneChangeRuns) {
    CityState* town = Enter();
    Frame(town);
    const city::EventTrigger exit{9, "exit", nullptr, 2, -1};
    ActionContext ctx;
    PadControl::SetHeld(kPadCircle);
    town->eventPlane->HandleTrigger(exit, &ctx);
    EXPECT_TRUE(ctx.claimed);
    EXPECT_TRUE(GetSceneManager()->IsChanging()) << "the exit ends the scene";
    EXPECT_EQ(HostTrace::Count("SceneManager::EndScene"), 1u);
    // While the change runs a second exit is not offered.
    ctx = ActionContext();
    town->eventPlane->HandleTrigger(exit, &ctx);
    EXPECT_FALSE(ctx.claimed);
    EXPECT_EQ(HostTrace::Count("SceneManager::EndScene"), 1u);
}
}  // namespace
