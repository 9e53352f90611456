/*
 * Holds the actions the player can take in town: talking to citizens, walking into trigger areas,
 * reading mail, examining the statue, parting from the companion, and the guide's message after
 * idling. Each is an updater that checks whether it applies, shows its prompt, and acts on a
 * button press, mostly by starting a script. They share the action context: claimed keeps two
 * actions from answering in one frame, and pendingPlace tells the others that a place change has
 * begun. Most wait until the sequence manager is idle.
 */
#include "scene/city/world/CityActions.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleRecords.h"
#include "host/BattleSetup.h"
#include "host/CityState.h"
#include "host/ClubState.h"
#include "host/CompanionData.h"
#include "host/GameData.h"
#include "host/GameMenu.h"
#include "host/ItemStore.h"
#include "host/MailData.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/ui/CityMissionClear.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CitizenRecord.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/AreaTriggerTable.h"
#include "scene/city/event/CityAmbiencePlayer.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/EncountManager.h"
#include "scene/city/event/MailTriggerManager.h"
#include "scene/city/event/CityEventManagers.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/sequence/city_sequence_data.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/world/ObjectCollisionRegistry.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Indexed by the kind that the script data gives for a citizen's event. The number is the prompt
// variant; the two switches say which of the pair turns to face the other when the talk starts.
constexpr AccessKind kAccessKinds[9] = {{2, true, true},  {7, true, true},  {7, false, false},
                                        {7, false, false}, {0, false, false}, {1, false, false},
                                        {3, false, false}, {4, false, false}, {2, true, false}};
constexpr const char* kCityActionsSeCity = "sound/se_city.sgd";
constexpr uint32_t kBillikenTalkSound = 0x97338E1Cu, kPartingSound = 0xBCC3DE48u;
constexpr uint32_t kBillikenLabelEven = 0x93C00568u, kBillikenLabelOdd = 0x93C00569u,
                   kBillikenLabelPlain = 0x93C0056Au;
constexpr uint32_t kGuideScript = kSystemScript;

// Pressed: held and newly pressed in the same frame.
bool Pressed(uint32_t mask) { return Pad::IsPressed(mask) && Pad::IsHeld(mask); }

bool Controllable(const PlayerTypeBMale* player) {
    const PlayerCtrlPc* ctrl = player ? player->Controller() : nullptr;
    return ctrl && ctrl->IsControllable();
}

// Height is ignored, and the result stays squared so that callers can compare it without a square
// root.
float GroundDistanceSq(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

void RegisterPlayerOnly(CitySequenceManager* scripts, CharacterBase* player) {
    CCitySequenceCharManager* reg = scripts ? scripts->Registry() : nullptr;
    if (!reg) return;
    // The registry is emptied first so that characters from an earlier script do not stay
    // registered beside the player.
    reg->count = 0;
    reg->Regist(1, player);
}

ActionWindow* WindowA(CityState* city) { return city ? city->actionWindowA : nullptr; }
}  // namespace

// A kind outside the table falls back to row 0, so the caller gets a valid row even for a kind the
// data should not hold.
const AccessKind& GetAccessKind(int index) { return kAccessKinds[index >= 0 && index < 9 ? index : 0]; }

// --- citizens ---------------------------------------------------------------

void ActionCitizenAccess::SortNearest(const CharacterBase* player, CharacterBase* const* from, int count, Slot* out) {
    for (int i = 0; i < kSlots; ++i) out[i] = Slot{0.0f, nullptr};
    for (int i = 0; i < count; ++i) {
        CharacterBase* c = from[i];
        // The word at 36 is the script id later given to StartScript; a citizen with zero there
        // has nothing to say and takes up no slot.
        if (!c || !c->record || ReadS32LE(c->record + 36) == 0) continue;
        const float s = GroundDistanceSq(c->Position(), player->Position());
        // The record holds the citizen's reach, and both sides are compared squared. A value of 29
        // gives a reach of 30, or 900 squared, so a citizen 18 and 24 units away on the two axes
        // (324 + 576 = 900) is still in reach.
        const float reach = float(ReadS16LE(c->record + 16)) + 1.0f;
        if (s > reach * reach) continue;
        // A tie goes after the entry already there; the fourth drops out.
        int at = 0;
        while (at < kSlots && out[at].character && out[at].distance <= s) ++at;
        if (at >= kSlots) continue;
        // Entries shift from the back so that none is overwritten before it is copied. With
        // squared distances 100 and 400 stored, a new 225 goes in at slot 1 and 400 moves to slot
        // 2.
        for (int k = kSlots - 1; k > at; --k) out[k] = out[k - 1];
        out[at] = Slot{s, c};
    }
}

// The info starts zeroed, so without scripts, script data or a record the answer is kind 0 with no
// event.
int ActionCitizenAccess::KindOf(const CharacterBase* citizen, bool* hasEvent) const {
    SequenceEventInfo info{};
    CitySequenceManager* scripts = owner ? owner->sequenceManager : nullptr;
    if (scripts && scripts->Data() && citizen->record)
        scripts->Data()->FindEvent(&info, ReadS32LE(citizen->record + 36), ReadU32LE(citizen->record + 40), false);
    if (hasEvent) *hasEvent = info.label != 0;
    return info.kind;
}

void ActionCitizenAccess::FilterFacing(const CharacterBase* player, Slot* slots, float maxAngle) const {
    for (int i = 0; i < kSlots; ++i) {
        CharacterBase* c = slots[i].character;
        // Citizens whose kind needs no prompt skip the angle test: their talk starts by itself,
        // whichever way the player looks.
        if (!c || GetAccessKind(KindOf(c, nullptr)).variant == kNoPromptVariant) continue;
        float vx = player->Position().x - c->Position().x, vz = player->Position().z - c->Position().z;
        float fx = 0.0f, fz = 0.0f;
        // Both vectors point backwards: one runs from the citizen to the player, the other is yaw
        // + 90, the reverse of the yaw - 90 given to the area triggers. The angle between them is
        // therefore the angle between the player's view and the citizen.
        player->rotate.GetDirection(&fx, &fz, 1.0f, 90.0f);
        const float vl = std::sqrt(vx * vx + vz * vz), fl = std::sqrt(fx * fx + fz * fz);
        if (vl > 0.0f) vx /= vl, vz /= vl;
        if (fl > 0.0f) fx /= fl, fz /= fl;
        float dot = fx * vx + fz * vz;
        // Rounding can push the product of two unit vectors just past 1, where acos yields NaN. A
        // NaN compares false with the limit, and the citizen would pass the test unchecked.
        dot = dot > 1.0f ? 1.0f : (dot < -1.0f ? -1.0f : dot);
        if (std::acos(dot) * 57.29578f > maxAngle) slots[i].character = nullptr;
    }
    // Gaps are closed without changing the order, so slot 0 is again the nearest citizen left, the
    // one Update tries.
    int to = 0;
    for (int i = 0; i < kSlots; ++i)
        if (slots[i].character) slots[to++] = slots[i];
    for (; to < kSlots; ++to) slots[to] = Slot{0.0f, nullptr};
}

void ActionCitizenAccess::Update(ActionContext* context, float) {
    for (Slot& s : nearest) s = Slot{0.0f, nullptr};
    PlayerTypeBMale* player = owner ? owner->player : nullptr;
    CitySequenceManager* scripts = owner ? owner->sequenceManager : nullptr;
    if (!player || !scripts || !owner->registry) return;
    if (context->pendingPlace > 0 || !scripts->IsIdle()) return;
    candidateCount = owner->registry->QueryNeighbours(player, candidates, kMaxCandidates, 0x88, nullptr, 0, 100.0f);
    // The cooldown counts updates, not seconds, and does not run down while a script is active,
    // because of the return above. It therefore starts counting when the talk ends, and keeps the
    // press that closed it from opening the next.
    if (cooldown > 0) {
        --cooldown;
        return;
    }
    if (candidateCount <= 0) return;
    SortNearest(player, candidates, candidateCount, nearest);
    FilterFacing(player, nearest, 90.0f);
    TryAccess(nearest[0], context);
}

void ActionCitizenAccess::TryAccess(const Slot& slot, ActionContext* context) {
    // Cleared before the tests below, so an old request does not survive a frame in which no talk
    // is possible.
    if (owner->eventHub && owner->eventHub->encounters) owner->eventHub->encounters->accessRequest = 0;
    CitySequenceManager* scripts = owner->sequenceManager;
    CharacterBase* citizen = slot.character;
    if (!citizen || !scripts->IsIdle() || context->claimed) return;
    bool hasEvent = false;
    const AccessKind& k = GetAccessKind(KindOf(citizen, &hasEvent));
    // Leaving before the claim lets a later updater offer its own action beside a citizen who has
    // no event.
    if (!hasEvent) return;
    // In a network town one player at a time talks to a citizen.
    NetCityLink* link = CityState::IsNetworkMode() ? GetNetCityLink() : nullptr;
    const int key = ReadS32LE(citizen->record + 4);
    if (link && link->entered && !NetCityLink::CanAccess(link, key)) return;
    if (link && owner->missionClear && owner->missionClear->IsBusy()) return;
    PlayerTypeBMale* player = owner->player;
    const bool controllable = Controllable(player);
    // A debtor (role 0x400) comes up by himself until his repayment is accepted.
    CityEventHub* hub = owner->eventHub;
    const bool debtor = (citizen->roleFlags & 0x400u) && hub && hub->repayments && !hub->repayments->IsAccepted();
    // A talk starts without a press for kinds that have no prompt and for a debtor; otherwise it
    // takes the circle button and a controllable player. The next test overrides all three when
    // another player holds the citizen.
    bool go = k.variant == kNoPromptVariant || (Pressed(kActionCircle) && controllable) || debtor;
    if (link && link->entered && NetCityLink::IsAccessTaken(link, key)) go = false;
    ActionWindow* window = WindowA(owner);
    if (k.variant != kNoPromptVariant && controllable && window) window->SetIndex(k.variant);
    if (go) {
        if (link) NetSession::LockEvent(GetNetSession(), 1);
        // The turn takes 20 ticks of 1/60 s, a third of a second. TurnTowards wants the point to
        // face first and the turning character's own position second.
        if (k.turnPlayer) player->rotate.TurnTowards(citizen->Position(), player->Position(), 20.0f);
        if (k.turnCitizen) citizen->rotate.TurnTowards(player->Position(), citizen->Position(), 20.0f);
        player->StandBy();
        citizen->baseMotion = ReadU32LE(citizen->record + 28);
        citizen->PlayMotion(citizen->baseMotion, true);
        if (CCitySequenceCharManager* reg = scripts->Registry()) {
            reg->count = 0;
            reg->Regist(1, player);
            // A network town's scripts name the talked-to citizen by one key.
            reg->Regist(link ? CCitySequenceCharManager::kOwnNetworkId : key, citizen);
        }
        HostTrace::Event("ActionCitizenAccess::Access", k.variant);
        scripts->StartScript(ReadS32LE(citizen->record + 36), ReadS32LE(citizen->record + 40));
        cooldown = kCooldown;
        if (window) window->SetState(CSlideMoveIcon::kSlideOutB);
        // Crime characters (0x80) hide the countdown; a debtor (0x400) takes the talk as accepted.
        if (hub) {
            if (citizen->roleFlags & 0x80u) hub->crimes->HideTimer();
            if ((citizen->roleFlags & 0x400u) && !hub->repayments->IsAccepted()) hub->repayments->Accept();
        }
        if (link) {
            // The talk with script 0x91B9D734's citizen "notifies the player
            // controller's network data": that data names no such notice (its
            // trigger list refuses this very script), so there is none to make.
            NetCityLink::ClaimAccess(link, key);
            NetSession* session = GetNetSession();
            NetSession::ClaimOwner(session, GetNetGameState()->S32(NetGameState::kOwnPlayerWord));
            NetSession::Send(session);
            // A plain citizen's fight is against the citizen and its second.
            if (citizen_record::RecKind(citizen->record) == 0)
                BattleRequest::SetEnemyIds(BattleSetupPtr, ReadS16LE(citizen->record), ReadS16LE(citizen->record + 2));
        }
    }
    // Claimed even without a press, since the prompt now belongs to this citizen and later
    // updaters must not replace it.
    context->claimed = true;
}

// Drops the stored character pointers, sorted and unsorted, so that none is kept once its
// character goes away. The cooldown is left running.
void ActionCitizenAccess::ForgetTarget() {
    for (Slot& s : nearest) s = Slot{0.0f, nullptr};
    for (CharacterBase*& c : candidates) c = nullptr;
    candidateCount = 0;
}

// Runs its own query into local arrays, so a call does not disturb the slots Update filled. The
// index counts the citizens left after the facing test, nearest first; a slot beyond them gives
// null.
CharacterBase* ActionCitizenAccess::GetTalkCandidate(int index) {
    if (!owner || !owner->player || !owner->registry || index < 0 || index >= kSlots) return nullptr;
    CharacterBase* found[kMaxCandidates] = {};
    const int n = owner->registry->QueryTalkable(owner->player, found, kMaxCandidates, 100.0f);
    Slot slots[kSlots];
    SortNearest(owner->player, found, n, slots);
    FilterFacing(owner->player, slots, 90.0f);
    return slots[index].character;
}

// --- area triggers ------------------------------------------------------------

int ActionEventPlane::PromptVariant(int promptKind) {
    // Maps the trigger's prompt kind to a prompt index: 1 gives 3, 2 gives 0 and 3 gives 1. Kind 0
    // and values outside the table give -1, which Show takes as leaving the index alone.
    static const int kVariants[4] = {-1, 3, 0, 1};
    return promptKind >= 0 && promptKind < 4 ? kVariants[promptKind] : -1;
}

bool ActionEventPlane::Idle() const { return owner->sequenceManager && owner->sequenceManager->IsIdle(); }

void ActionEventPlane::Show(int variant, ActionContext* context) {
    ActionWindow* window = WindowA(owner);
    // The claim is made before the window is checked, so the action still holds the frame when
    // there is no window to draw it.
    context->claimed = true;
    if (!window) return;
    window->SetHoldFrames(0);
    if (variant != -1) window->SetIndex(variant);
}

void ActionEventPlane::SelectSound(const EventTrigger& t) {
    if (!t.sound || !t.sound[0] || !owner->ambience) return;
    char path[128];
    std::snprintf(path, sizeof path, "sound/%s.sgd", t.sound);
    owner->ambience->SelectBank(path);
}

void ActionEventPlane::Update(ActionContext* context, float) {
    // The context outlives the frame, so the place of the last change is cleared here before
    // PlaceTrigger may set a new one. An updater placed earlier in the list still sees the
    // previous frame's value.
    context->pendingPlace = 0;
    AreaTriggerTable* triggers = owner ? owner->areaTriggers : nullptr;
    if (!triggers || !owner->player) return;
    const Vector3 at = owner->player->Position();
    triggers->Evaluate(&at, owner->player->Yaw() - 90.0f);
    // Categories are handled in rising order, so where areas overlap a door (7) claims the prompt
    // before a goto (8) or an exit (9).
    for (int kind = 0; kind < AreaTriggerTable::kCategories; ++kind) {
        const AreaTrigger* a = triggers->GetBest(kind);
        if (!a) continue;
        // Kind 7 names the place behind the door by number; the others by text.
        EventTrigger t{kind, kind == 7 ? nullptr : reinterpret_cast<const char*>(a->name),
                       reinterpret_cast<const char*>(a->param), int(int32_t(a->value)),
                       kind == 7 ? int(int32_t(a->name)) : -1};
        HandleTrigger(t, context);
    }
    // A sound zone (kind 6) of a street place switches the zone ambience on
    // while the player stands in it, and off when he leaves; only at the
    // change, so a playing bank is not restarted every frame.
    CityAmbiencePlayer* ambience = owner->ambience;
    if (!CityState::IsNetworkMode() && ambience && Idle() && !owner->sequenceManager->IsSkipRequested(false) &&
        GetPlaceCategory(::CityState::GetPlace(CityStatePtr)) == 0) {
        const bool inside = triggers->GetBest(6) != nullptr;
        if (inside != (ambience->zoneActive != 0)) ambience->SetZoneAmbience(inside);
    }
}

void ActionEventPlane::HandleTrigger(const EventTrigger& t, ActionContext* context) {
    if (!owner || !owner->sequenceManager) return;
    // The sound bank is chosen before the control test, so a zone's bank is ready even while the
    // player cannot be steered.
    if (Idle() && !owner->sequenceManager->IsSkipRequested(false)) SelectSound(t);
    if (!Controllable(owner->player)) return;
    switch (t.kind) {
        case 2:
            ScriptTrigger(t, context);
            break;
        case 7:
            PlaceTrigger(t, context);
            break;
        case 8:
            GotoTrigger(t, context);
            break;
        case 9:
            ExitTrigger(t, context);
            break;
        default:
            break;
    }
}

void ActionEventPlane::ScriptTrigger(const EventTrigger& t, ActionContext* context) {
    if (!t.name || std::strcmp(t.name, "csv_save_point") == 0 || !Idle()) return;
    CitySequenceManager* scripts = owner->sequenceManager;
    // A trigger with a prompt kind waits for the circle button; one without starts its script as
    // soon as the player stands in it. There the idle test at the top stops a restart on each
    // frame while that script runs.
    if (t.promptKind > 0) {
        if (!context->claimed) {
            ActionWindow* window = WindowA(owner);
            if (window) {
                window->SetIndex(PromptVariant(t.promptKind));
                window->SetHoldFrames(0);
            }
            context->claimed = true;
        }
        if (Pressed(kActionCircle) && scripts->StartEvent(int(HashName(t.name)), int(HashName("AGE_SYS")), false)) {
            // The prompt slides out when the event has really started; after a refused start it
            // stays up and the player can press again.
            if (ActionWindow* window = WindowA(owner)) window->SetState(CSlideMoveIcon::kSlideOutB);
            if (scripts->Registry()) scripts->Registry()->Regist(1, owner->player);
        }
        return;
    }
    if (scripts->StartScript(int(HashName(t.name)), 0) && scripts->Registry())
        scripts->Registry()->Regist(1, owner->player);
}

bool ActionEventPlane::TriggerAllowed() {
    // In a network town no door moves a player while another holds the
    // session's shared trigger.
    return !CityState::IsNetworkMode() || NetCityLink::IsTriggerAllowed(GetNetCityLink());
}

void ActionEventPlane::PlaceTrigger(const EventTrigger& t, ActionContext* context) {
    if (!TriggerAllowed() || !enabled || !Idle() || t.placeId < 0 || context->claimed) return;
    const int variant = PromptVariant(t.promptKind);
    // A door needs a visible prompt, so a kind that maps to -1 shows index 0 here, unlike a goto
    // or an exit.
    Show(variant == -1 ? 0 : variant, context);
    if (!Pressed(kActionCircle)) return;
    // With another player's script joined, the door is that player's: no sound here.
    if (!CityState::IsNetworkMode() || !NetCityLink::HasCurrentPeer(GetNetCityLink())) PlaceSound(t);
    if (ActionWindow* window = WindowA(owner)) window->SetState(CSlideMoveIcon::kSlideOutB);
    // Tells the updaters that follow in this frame that a place change is under way; the citizen
    // and statue actions then hold back.
    context->pendingPlace = t.placeId;
    HostTrace::Event("ActionEventPlane::Place", t.placeId);
    if (owner->placeLoader) owner->placeLoader->Request(t.placeId);
    if (owner->ambience) owner->ambience->playFlag = 0;
}

void ActionEventPlane::PlaceSound(const EventTrigger& t) {
    CityAmbiencePlayer* ambience = owner->ambience;
    // Only a stream the zone handler asked for plays at the door.
    if (!ambience || !ambience->playFlag) return;
    if (t.sound && t.sound[0]) {
        // The bank has to be selected before Play, which otherwise would sound from the bank
        // chosen earlier. A door without a sound of its own switches the zone ambience off when it
        // leads to a place below 12.
        SelectSound(t);
        ambience->Play(-1);
    } else if (t.placeId < 12) {
        ambience->SetZoneAmbience(false);
    }
    ambience->playFlag = 0;
}

void ActionEventPlane::GotoTrigger(const EventTrigger& t, ActionContext* context) {
    if (!TriggerAllowed() || !Idle() || !enabled || context->claimed) return;
    Show(PromptVariant(t.promptKind), context);
    if (!Pressed(kActionCircle)) return;
    if (ActionWindow* window = WindowA(owner)) window->SetState(CSlideMoveIcon::kSlideOutB);
    char name[256];
    // The script is found by the hash of a built name: prefix "ab" and trigger name "park" give
    // "ab_goto_park". A null name becomes an empty string, since printing a null with %s is
    // undefined.
    std::snprintf(name, sizeof name, "%s_goto_%s", GetDistrictPrefix(-1), t.name ? t.name : "");
    owner->sequenceManager->StartScript(int(HashName(name)), int(HashName("AGE_SYS")));
    owner->player->baseMotion = 0;
    RegisterPlayerOnly(owner->sequenceManager, owner->player);
}

void ActionEventPlane::ExitTrigger(const EventTrigger& t, ActionContext* context) {
    // An exit needs no scene change under way (one already running must not
    // be ended a second time).
    if (!TriggerAllowed() || !Idle() || GetSceneManager()->IsChanging() || !enabled || context->claimed) return;
    Show(PromptVariant(t.promptKind), context);
    if (!Pressed(kActionCircle)) return;
    if (ActionWindow* window = WindowA(owner)) window->SetState(CSlideMoveIcon::kSlideOutB);
    GetSceneManager()->EndScene(3);
    owner->player->baseMotion = 0;
}

// --- mail ---------------------------------------------------------------------

void ActionReadMail::Dismiss() {
    // Index -1 is also the mark by which Update knows that no notice is up, so this ends the
    // notice as well as hiding the icon.
    if (mailIcon) mailIcon->SetIndex(-1);
    // The notice is dealt with: the triggers may send the next mail.
    if (owner && owner->mailTriggers) owner->mailTriggers->checkTriggers = 1;
    if (chime >= 0) GetSePlayer()->StopHandle(chime, 0);
    chime = -1;
}

void ActionReadMail::Update(ActionContext* context, float dt) {
    SePlayer* se = GetSePlayer();
    // A handle whose sound has ended is forgotten, so that Dismiss does not try to stop it later.
    if (chime >= 0 && !se->IsPlayingHandle(chime)) chime = -1;
    if (!mailIcon) return;
    if (mailIcon->CurrentIndex() < 0) {
        // A mail waits for its notice while the triggers' check is off; a
        // script's hold keeps it back.
        const MailTriggerManager* triggers = owner ? owner->mailTriggers : nullptr;
        if (!triggers || triggers->checkTriggers || triggers->suppress) return;
        mailIcon->SetIndex(1);
        chime = se->PlayCueHandle(HashName(kCityActionsSeCity), 43, 0);
        timer = 0.0f;
        return;
    }
    timer += dt;
    // One failed condition is enough to end the notice: a script starting, another action's claim,
    // no new mail left, a blocked town or the time running out. It is dismissed, not paused, and
    // comes back when the triggers ask again.
    const bool canOpen = owner && owner->sequenceManager && owner->sequenceManager->IsIdle() && !context->claimed &&
                         MailDataPtr->S32(MailData::kNewMail) != 0 && owner->blocking == 0 && timer < kShowSeconds;
    if (!canOpen) {
        Dismiss();
        return;
    }
    if (Pressed(kActionCircle)) {
        GetGameMenu()->Open(5, 0, 3, 0);
        Dismiss();
        return;
    }
    if (ActionWindow* window = WindowA(owner)) {
        window->SetIndex(4);
        window->SetHoldFrames(0);
    }
    context->claimed = true;
}

// --- the lucky-charm statue ------------------------------------------------------

EventPointMarker* ActionBilliken::Spot() const {
    return owner && owner->eventHub ? owner->eventHub->marker : nullptr;
}

void ActionBilliken::Reset() {
    ActionWindow* window = WindowA(owner);
    // Index 3 is the prompt this action sets. Another index belongs to some other action and is
    // left in place.
    if (window && window->CurrentIndex() == 3) window->SetIndex(-1);
    state = 0;
}

void ActionBilliken::Talk(int flag) {
    GameRecord* store = ItemStorePtr;
    TextVariables* vars = GetTextVariables();
    uint32_t label = kBillikenLabelPlain;
    if (flag) {
        ItemStore::SetFlag(store, 841, 0);
        const int n = ItemStore::GetField(store, 841, 2);
        TextVariables::Get(vars, 0)->SetNumber(n);
        // The count is read in groups of four. With n = 6, two more are needed (4 - 6 % 4) to
        // complete group 2 (6 / 4 + 1); with n = 8 the other label reports group 2 complete. From
        // 97 on that second label is used even between multiples, so 98 reports 24.
        if (n % 4 != 0 && n < 97) {
            label = kBillikenLabelOdd;
            TextVariables::Get(vars, 1)->SetNumber(4 - n % 4);
            TextVariables::Get(vars, 2)->SetNumber(n / 4 + 1);
        } else {
            label = kBillikenLabelEven;
            TextVariables::Get(vars, 2)->SetNumber(n / 4);
        }
    } else {
        ItemStore::SetFlag(store, 840, 0);
        TextVariables::Get(vars, 0)->SetNumber(ItemStore::GetField(store, 840, 2));
    }
    owner->sequenceManager->StartScript(int(kSystemScript), int(label));
    if (CCitySequenceCharManager* reg = owner->sequenceManager->Registry()) {
        reg->count = 0;
        reg->Regist(1, owner->player);
        reg->Regist(1, owner->player);
    }
    GetSePlayer()->PlayByKey(kBillikenTalkSound);
}

void ActionBilliken::Update(ActionContext* context, float dt) {
    if (!owner || !owner->player || ::CityState::GetDistrict(CityStatePtr) != 1 || GetPlayMode(PlayerDataPtr) != 0)
        return;
    EventPointMarker* spot = Spot();
    // When the spot is gone or a script or place change takes over, the approach starts again from
    // state 0. The prompt needs no cleaning up here: left unclaimed, it is slid out by the updater
    // list.
    if (!spot || !spot->IsActive() || context->pendingPlace > 0 || !owner->sequenceManager->IsIdle()) {
        state = 0;
        return;
    }
    Vector3 at;
    spot->GetPosition(&at);
    const float d = std::sqrt(GroundDistanceSq(owner->player->Position(), at));
    // The balance value is scaled by ten to scene units: a range of 5 means 50. Entering needs a
    // distance below the limit and leaving one above it, so standing exactly on it changes
    // nothing.
    const float limit = BalanceTable::BillikenRange(BalanceTablePtr) * 10.0f;
    if (state == 0) {
        if (d < limit) {
            state = 1;
            timer = 0.0f;
            GetSePlayer()->PlayCueHandle(HashName(kCityActionsSeCity), kNearCue, 0);
            spot->Hide(true);
        }
        return;
    }
    spot->Hide(false);
    if (d > limit) {
        Reset();
        return;
    }
    timer += dt;
    if (timer <= kDelay) return;
    ActionWindow* window = WindowA(owner);
    if (!context->claimed) {
        if (window) {
            window->SetIndex(3);
            window->SetHoldFrames(0);
        }
        context->claimed = true;
    }
    // The index test makes sure that the prompt on show is the statue's. If another action claimed
    // the frame and put up its own, the press is meant for that one.
    if (window && window->CurrentIndex() == 3 && Pressed(kActionCircle)) {
        // The marker's kind is the spot's flag; examined, the spot is used up.
        Talk(spot->kind);
        spot->Clear();
        Reset();
    }
}

// --- the companion ------------------------------------------------------------

bool ActionCompanionPart::CanOffer(const ActionContext* context) const {
    return !CompanionData::TestFlag(CompanionDataPtr, 2) && !context->claimed && owner->player &&
           owner->player->GetControllerState() == 0 && owner->sequenceManager->IsIdle() && !owner->IsBusy();
}

// The offer appears after its conditions have held for kDelay without a break; one failed frame
// sets the timer back to zero. The timer is capped at exactly kDelay, which is what lets the
// equality tests below work.
void ActionCompanionPart::Update(ActionContext* context, float dt) {
    if (!owner || !owner->sequenceManager) return;
    if (owner->currentMode != 0 || !owner->companions || owner->companions->GetSelectedId() == -1)
        timer = 0.0f;
    else if (CanOffer(context))
        timer = timer + dt < kDelay ? timer + dt : kDelay;
    else
        timer = 0.0f;
    ActionWindow* window = owner->actionWindowB;
    // The window is touched in frames where the timer changed, so index 6 is set once on reaching
    // the delay and the slide-out is asked for once when the offer lapses. This is the second
    // window, apart from the prompt the other actions share.
    if (timer != previous && window) {
        if (timer == kDelay)
            window->SetIndex(6);
        else if (timer == 0.0f && !window->IsSlidingOut())
            window->SetState(CSlideMoveIcon::kSlideOut);
    }
    if (timer == kDelay && Pressed(kActionTriangle)) {
        // The frame is claimed on the press and not while the offer is merely showing, so a
        // waiting offer does not block the circle actions.
        context->claimed = true;
        if (window) window->SetState(CSlideMoveIcon::kSlideOutB);
        GetSePlayer()->PlayByKey(kPartingSound);
        // The mode being left is stored before the change is requested, so the old one is still
        // known afterwards.
        owner->previousMode = owner->currentMode;
        owner->requestedMode = CityState::kModeCompanionParting;
    }
    previous = timer;
}

// --- the idle guide -------------------------------------------------------------

void ActionGuideMessage::Update(ActionContext* context, float dt) {
    if (!owner || !owner->sequenceManager) return;
    CitySequenceManager* scripts = owner->sequenceManager;
    const bool disturbed = Pad::AnyButton() || Pad::AnyInput() || !scripts->IsIdle() ||
                           (scripts->flags & CitySequenceManager::kFlagEncounter) ||
                           (owner->player && owner->player->GetControllerState() != 0);
    // Another action's prompt also counts as a disturbance, so the guide stays silent while the
    // player stands at a door or beside a citizen with something to say.
    if (disturbed || context->claimed) {
        timer = 0.0f;
        return;
    }
    timer += dt;
    if (timer < kIdleSeconds) return;
    // The timer is cleared before the attempt, so if the monologue does not start, a whole idle
    // period passes before the next try instead of one each frame.
    timer = 0.0f;
    if (scripts->StartMonologue(int(kGuideScript))) context->claimed = true;
}
}  // namespace city
