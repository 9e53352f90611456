/*
 * Carries a visit through arrival, greeting, orders, gifts, the extension question, the bill and
 * the farewell, and also plays the short scenes that are not visits. A state typically plays a
 * label in one Update and reads the guest's choice or moves on in the next, which comes after that
 * script entry has finished; step_ remembers how far it got. The states share no fields of their
 * own, but pass results on through the local param.
 */
#include "scene/nightclub/state/NightclubStateVisit.h"

#include <vector>

#include "common/bytes/Bytes.h"
#include "host/ClubState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/GuideOverlay.h"
#include "host/SceneManager.h"
#include "scene/common/NightclubServices.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubSound.h"
#include "scene/nightclub/NightclubTables.h"
#include "scene/nightclub/state/NightclubStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kAfterKinds[] = {1, 2, 4, 8, 16, 32};

// The label number (1..6) of an after-visit kind.
int AfterKindNumber(int kind) {
    for (int i = 0; i < 6; ++i)
        if (kAfterKinds[i] == kind) return i + 1;
    return 1;
}
}  // namespace

// Branches on the visit mode. Mode 0 opens a real visit; every other mode leaves the switch and
// ends the chain after at most one scene.
void NightclubState_Start::Update() {
    NightclubLocalParam* p = Param();
    const int mode = GetClubVisitMode();
    switch (mode) {
        case 0:
            p->CountVisit();
            RequestState(1);
            return;
        case 1:
            p->MarkEnding();
            Play("ending1");
            break;
        case 2: {
            const int kind = kAfterKinds[NightclubRandom(6)];
            // The kind is stored here, whereas mode 3 takes the last one out of its own draw and
            // stores nothing.
            p->SetAfterScene(kind);
            Play("afterA%d", AfterKindNumber(kind));
            break;
        }
        case 3: {
            std::vector<int> kinds(kAfterKinds, kAfterKinds + 6);
            p->RemoveLastAfterScene(&kinds);
            Play("afterB%d", AfterKindNumber(kinds[size_t(NightclubRandom(int(kinds.size())))]));
            break;
        }
        case 4:
            // Tested from the top down: 4 or more gives afterE1, 1 to 3 gives afterE2, and 0 or
            // less gives afterE3.
            Play(p->pendingLikability >= 4 ? "afterE1" : p->pendingLikability >= 1 ? "afterE2" : "afterE3");
            break;
        case 5:
            Play("substory1");
            break;
        case 6: {
            Play("afterP1");
            const SceneRequest again = {3, {0, 0, 0}};
            GetSceneManager()->PushScene(&again);
            // Writes 2 into the visit record, the mode whose case draws an afterA scene. The local
            // mode was read earlier, so this pass still ends the chain as usual.
            WriteS32LE(ClubState::GetVisit(ClubStatePtr) + ClubState::kVisitMode, 2);
            break;
        }
        default:
            // A mode the club does not know (a damaged record) plays nothing.
            HostPrintf("nightclub: unknown visit mode %d\n", mode);
            break;
    }
    RequestState(NightclubStateManager::kEndVisit);
}

void NightclubState_Enter::Enter() { GetGuideOverlay()->AddButton(0x2000, 20, 0); }
// Placed in Leave so that it also runs when the manager terminates while the entrance is still
// playing.
void NightclubState_Enter::Leave() { NightclubEnterFinalize(); }
void NightclubState_Enter::Update() {
    Play("enter1");
    RequestState(2);
}

void NightclubState_Greeting::Update() {
    NightclubLocalParam* p = Param();
    if (step_ == 0) {
        if (p->firstVisit)
            Play("greeting1");
        else
            Play("greeting%d", NightclubRandomRange(3, 5));
        step_ = 1;
        return;
    }
    // The name card comes at one of two moments: value 2 gives it here, value 1 in the Terminating
    // state.
    if (p->nameCardMoment == 2) Play("namecard1");
    RequestState(3);
}

// Plays the reaction to the latest order at an entry chosen by preference: below 0 is DOWN, 0 is
// EVEN, above 0 is UP. A neutral order is tested first and uses NONE whatever its preference.
void NightclubState_Order::React(const char* label) {
    NightclubLocalParam* p = Param();
    const int preference = p->GetLastOrderPreference();
    const char* entry = p->IsLastOrderNeutral() ? "NONE" : preference < 0 ? "DOWN" : preference == 0 ? "EVEN" : "UP";
    PlayAt(entry, "%s", label);
    p->ChangeLikability(preference);
}

void NightclubState_Order::Update() {
    NightclubLocalParam* p = Param();
    // The counter moves on before the switch, so a step that plays nothing, such as 4 without a
    // rival, is followed by the next one in the same frame.
    const int step = step_++;
    switch (step) {
        case 0:
            Play(p->extended ? "order1B" : "order1A");
            return;
        case 1:
            React("order1R");
            return;
        case 2:
            Play("order2A");
            return;
        case 3:
            React("order2R");
            return;
        case 4:
            if (!p->extended && p->rivalVisit) Play("order3A");
            return;
        case 5:
            Play("order4");
            return;
        case 6:
            if (p->secondVisit && !p->extended) Play("changeclothes1");
            return;
        default:
            // After an extension the talks resume directly. Otherwise a rival's battle takes
            // precedence over a present.
            if (p->extended)
                RequestState(100);
            else if (p->rivalVisit)
                RequestState(700);
            else if (p->presentPossible)
                RequestState(10);
            else
                RequestState(100);
            return;
    }
}

void NightclubState_Present::Update() {
    NightclubLocalParam* p = Param();
    switch (step_) {
        case 0:
            Play("present1");
            break;
        case 1:
            // -1 means that nothing was given, so there is no preference to look up and likability
            // stays as it was.
            if (p->presentGiven == -1) {
                Play("present2");
            } else {
                const int preference = game_->tables->GetPresentPreference(p->presentGiven);
                // A preference of 0 counts with the negative ones here, unlike in Order, where 0
                // has an entry of its own.
                Play(preference < 1 ? "present6" : "present3");
                p->ChangeLikability(preference);
            }
            break;
        default:
            RequestState(100);
            return;
    }
    ++step_;
}

void NightclubState_Scrounge::Update() {
    NightclubLocalParam* p = Param();
    if (step_ == 0) {
        Play("scrounge1");
        step_ = 1;
        return;
    }
    // Choice 0 agrees to the request; it becomes an order when the guest can afford it, and any
    // other choice refuses.
    if (GetChoice() != 0) {
        Play("scrounge4");
    } else if (p->CanAffordItem(p->scroungeItem)) {
        p->AddOrder(p->scroungeItem);
        Play("scrounge2");
    } else {
        Play("scrounge3");
    }
    // TalkStart adds one on entry, so a count of 2 drops to 1 here and is 2 again in the next
    // round: scrounging costs no talk.
    --p->talkCount;
    RequestState(100);
}

void NightclubState_CheckExtension::Update() {
    NightclubLocalParam* p = Param();
    if (step_ == 0) {
        // A first visit or one already extended gets no offer, so step_ stays 0 and no choice is
        // read.
        if (p->firstVisit || p->extended) {
            Play("extension1");
            RequestState(400);
        } else if (p->CanAffordExtension()) {
            Play("extension3");
            step_ = 1;
        } else {
            Play("extension2");
            RequestState(400);
        }
        return;
    }
    if (GetChoice() != 0) {
        RequestState(400);
        return;
    }
    p->Extend();
    if (game_->sound) game_->sound->RequestSwitch();
    // An extended visit restarts at the order round, skipping entrance and greeting.
    RequestState(3);
}

void NightclubState_Terminating::Update() {
    if (step_ == 0) {
        Play("terminating1");
        step_ = 1;
        return;
    }
    if (Param()->nameCardMoment == 1) Play("namecard1");
    RequestState(500);
}

void NightclubState_Account::Update() {
    Play(Param()->freeVisit ? "account2" : "account1");
    RequestState(1000);
}

void NightclubState_Exit::Update() {
    NightclubLocalParam* p = Param();
    // Indexed by level, so GetLevel must stay within 0 to 3.
    static const char* const kByLevel[] = {"exit1", "exit2", "exit3", "exit4"};
    // The most specific case comes first; with the tests swapped, a beaten rival would get the
    // plain bonus farewell.
    if (p->IsFarewellBonus() && p->rivalBeaten)
        Play("exit6");
    else if (p->IsFarewellBonus())
        Play("exit5");
    else if (p->rivalVisit)
        Play("exit7");
    else
        Play("%s", kByLevel[p->GetLevel()]);
    RequestState(NightclubStateManager::kEndVisit);
}
