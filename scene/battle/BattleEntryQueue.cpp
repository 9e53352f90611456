/*
 * Brings waves of new fighters into a running endless battle and stages their entrance. Update is
 * a state machine: 0 waits until a wave is due and slots are free, 1 pauses, 2 to 4 load and
 * activate the entrants one by one, 5 and 6 wait for the ad hoc peer, 7 and 8 run the
 * presentation. slots, size and pos describe the wave in progress, and entered counts the entrants
 * of finished waves, so entered + pos numbers the current entrant.
 */
#include "scene/battle/BattleEntryQueue.h"

#include <cstdio>

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/Camera.h"
#include "host/NameHash.h"
#include "host/Trace.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraMotion.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/action/ActionAppeal.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kBattleEntering = 0x800;
constexpr uint32_t kDecidedOrShown = kBattleDecided | kBattleResultShown;
constexpr uint32_t kBusyFlags = 0x6300;  // decided, shown, heat action, wall attack
constexpr uint32_t kPauseHolds = 0x20121;
constexpr uint32_t kPauseOverride = 0x2;
constexpr int kQueueReEntry = 82;
constexpr int kMsgEntry = 643;         // a wave fighter is brought in (slot, record)
constexpr int kMsgWaveLoaded = 644;    // every fighter of the wave is loaded
constexpr int kMsgWavePresented = 645; // the wave's presentation ended
// Offsets from the stage's entry point. The first index is the row for ordinary or special
// entries, the second the place in the wave; the third place lies on the centre line and also
// serves a lone entrant.
const Vector3 kFormations[2][3] = {{{-4, 0, -11}, {5, 0, -10}, {0, 0, -11}}, {{-3, 0, -27}, {4, 0, -27}, {0, 0, -27}}};

// Null for a slot out of range, including the -1 of an unused or failed place in slots, so loops
// over the wave need only a null check.
Fighter* SlotFighter(BattleManager* m, int slot) {
    return m && m->fighters && slot >= 0 && slot < BattleFighterManager::kCount ? m->fighters->FighterGet(slot)
                                                                                 : nullptr;
}
bool Present(const Fighter* f) { return f && f->slot != -1 && (f->flags & kFighterPresent); }
bool EnemySide(const Fighter* f) { return (f->flags & kFighterEnemy) != 0; }
// The running ad hoc session, or null.
AdhocSession* Session() { return IsAdhocActive() ? GetAdhocSession() : nullptr; }
// The session's result exchange in an ad hoc battle, or null: it numbers the
// entrants and paces the waves for both peers.
AdhocExchange* Exchange(const BattleManager* m) {
    AdhocSession* s = Session();
    return s && m->adhoc ? s->GetResultExchange() : nullptr;
}
void Send(int code, int a, int b) {
    if (AdhocSession* s = Session()) AdhocSendMessage(s, code, a, b);
}
}  // namespace

void BattleEntryQueue::Reset() {
    state = 0;
    entered = 0;
    timeShift = 0;
    timer = 0.0f;
    size = 0;
    pos = 0;
    for (int32_t& s : slots) s = -1;
    fieldClear = 0;
    special = 0;
    queueFlags = 0;
}

bool BattleEntryQueue::AllWavesEntered() const {
    BattleManager* m = BattleManager::Current();
    // Counts fighters, not waves, since entered grows by the wave's size. Without start
    // information the answer is true, which keeps state 0 from starting anything.
    return !m || !m->startInfo || entered >= m->startInfo->endlessRemaining;
}

void BattleEntryQueue::GetEntryKeys(int kind, uint32_t keys[5]) {
    static const char* const kNames[5] = {"entry_cam_a", "entry_cam_b", "entry_motion", "entry_sp_cam",
                                          "entry_sp_motion"};
    int row = (kind == 1) ? 1 : 0;
    // The order of the keys is relied on by BeginPresentation: 0 and 1 are the ordinary cameras, 2
    // the ordinary motion, 3 and 4 the special camera and motion. Kind 1 gives names such as
    // entry_motion_1, any other kind entry_motion_0.
    for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "%s_%d", kNames[i], row);
        keys[i] = HashName(name);
    }
}

Vector3 BattleEntryQueue::FormationPoint(int kind, bool specialEntry, int waveSize, int i) {
    const Vector3* row = kFormations[(specialEntry || kind == 1) ? 1 : 0];
    if (ClampWaveSize(waveSize) == 1) return row[2];
    return row[i < 0 ? 0 : (i > 2 ? 2 : i)];
}

void BattleEntryQueue::RefreshFieldClear() {
    BattleManager* m = BattleManager::Current();
    fieldClear = 1;
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        const Fighter* f = SlotFighter(m, i);
        // One enemy still in the fight is enough to make the field not clear; those withdrawn or
        // gone do not count.
        if (Present(f) && EnemySide(f) && !(f->flags & (kFighterWithdrawn | kFighterGone))) fieldClear = 0;
    }
}

// In a session the peers' own fighters hold the first slots and never enter;
// with a result exchange only the slots it numbers do.
bool BattleEntryQueue::ChooseSlots(int count, bool needStartSlot) {
    BattleManager* m = BattleManager::Current();
    AdhocSession* session = Session();
    AdhocExchange* exchange = session ? session->GetResultExchange() : nullptr;
    const int players = session ? GetNetGameState()->PeerCount() : 0;
    const int numbered = exchange ? AdhocExchange_SlotCount(exchange) : kSlots;
    int found = 0;
    for (int slot = 0; slot < kSlots && found < count; ++slot) {
        const Fighter* f = SlotFighter(m, slot);
        if (!f || (f->flags & kFighterPresent)) continue;
        if (slot < players || slot >= numbered) continue;
        // A wave without a delay may only take slots that have a fighter id in the start
        // information.
        if (needStartSlot && (!m->startInfo || m->startInfo->fighters[slot].fighterId == 0)) continue;
        slots[found++] = slot;
    }
    // Too few free slots can leave the array partly filled. The wave then does not start, and
    // TryStartWave sets all places back to -1 before it tries again.
    return found == count && (!exchange || AdhocExchange_PeerReady(exchange));
}

bool BattleEntryQueue::TryStartWave() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->startInfo || (m->flags & kDecidedOrShown)) return false;
    int wave = 0, delay = 0;
    if (!m->startInfo->GetEntrantValues(entered, &wave, &delay)) return false;
    size = ClampWaveSize(wave);
    for (int32_t& s : slots) s = -1;
    // Such a wave does not look at the clock: it is due as soon as enough slots are free.
    if (delay <= 0) return ChooseSlots(size, true);
    const int elapsed = m->clock ? m->clock->ElapsedSeconds() : 0;
    // A cleared field makes the wave due now and moves the later schedule with it. With delay 120
    // at 90 seconds the shift is 30 and the test below reads 90 < 90; a later wave with delay 180
    // then comes at 150. If the clock is already past the delay, the shift is negative and later
    // waves move back.
    if (fieldClear) timeShift = delay - elapsed;
    if (elapsed < delay - timeShift) return false;
    return ChooseSlots(size, false);
}

void BattleEntryQueue::BringIn() {
    BattleManager* m = BattleManager::Current();
    const int slot = slots[pos];
    Fighter* f = SlotFighter(m, slot);
    if (!f || !m->startInfo) return;
    // The fighter's record index is the record copied in: with a result
    // exchange that is the exchange's number, not entered + pos + nextRecord
    // (which would pay the rewards of another request record).
    const int record = m->startInfo->EntrantRecord(entered + pos);
    // A record number outside the 32 set-up records brings nobody in.
    if (!m->startInfo->LoadEntrant(slot, entered + pos)) {
        // Marks the place as failed, so Update skips activation and goes on to the next entrant.
        // The place still counts in size, which keeps the record numbers of later waves in step.
        slots[pos] = -1;
        return;
    }
    // Which request record entered which slot, for the roads.
    HostTrace::Event("BattleEntryQueue::BringIn", slot, record, entered + pos);
    AdhocSession* session = Session();
    if (AdhocExchange* exchange = session ? session->GetResultExchange() : nullptr)
        AdhocExchange_AnnounceEntry(exchange, slot);
    else
        Send(kMsgEntry, slot, record);
    // Taken before SetUp and written back after it, so the slot's place and heading carry over
    // until BeginPresentation moves the entrant.
    const Vector3 body = f->body ? f->body->position : Vector3{0, 0, 0};
    const Vector3 angles = f->facing ? f->facing->angles : Vector3{0, 0, 0};
    f->SetUp(slot, m->startInfo->fighters[slot].fighterId, record, false);
    if (f->body) f->body->position = f->body->centre = body;
    if (f->facing) f->facing->angles = angles;
    f->heldWeapon = nullptr;
    f->flags &= ~uint32_t(kFighterHoldsWeapon);
    // The AI takes the entrant's settings and thinks afresh (a slot empty at
    // the start had none).
    if (f->ai) f->ai->Reset();
    // Hidden with its motion: a paused motion fires none of its events.
    f->flags |= kFighterAway;
    if (f->motion) f->motion->SetPaused(true);
    f->ReloadModel(0, -1);
}

bool BattleEntryQueue::Activate() {
    BattleManager* m = BattleManager::Current();
    Fighter* f = SlotFighter(m, slots[pos]);
    // False while the fighter cannot be activated yet; state 3 then asks again on the next update.
    if (!f || !f->TryActivate(true)) return false;
    f->flags |= kFighterAway;  // hidden and withdrawn until the presentation
    if (m->sound && m->startInfo) {
        int voice = -1, index = -1;
        // Uses the same entered + pos as BringIn, so neither may change between loading and
        // activation.
        m->sound->ChooseVoice(m->startInfo->fighters[slots[pos]].fighterId,
                              m->startInfo->EntrantRecord(entered + pos), &voice, &index, true);
        m->startInfo->fighters[slots[pos]].voice = int8_t(index);
        m->sound->ShareBank(f);
    }
    return true;
}

void BattleEntryQueue::Update(float dt) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->endless || (m->flags & kBattleNotStarted) || (m->intro && m->intro->running)) return;
    // A held pause freezes the whole queue in its current state, the timer of state 1 included,
    // unless the override bit is set as well.
    if (m->pauseInput && (m->pauseInput->state & kPauseHolds) && !(m->pauseInput->state & kPauseOverride)) return;
    const bool decided = (m->flags & kDecidedOrShown) != 0;
    switch (state) {
    case 0:
        RefreshFieldClear();
        if (AllWavesEntered() || !TryStartWave()) return;
        HostTrace::Event("BattleEntryQueue::Wave", entered, size);
        pos = 0;
        // At least 60 ticks: a random value of 0.5 gives 90, or one and a half seconds.
        timer = (BattleRandom01() + 1.0f) * 60.0f;
        state = 1;
        // The exchange paces the waves, so the random pause is dropped and loading begins with the
        // next update.
        if (Exchange(m)) {
            timer = 0.0f;
            state = 2;
        }
        return;
    case 1:
        timer -= dt;
        if (timer < 0.0f) state = 2;
        return;
    case 2:
        // Once the battle is decided no further entrant is loaded or activated: states 2 and 3
        // simply hold.
        if (decided) return;
        BringIn();
        state = slots[pos] < 0 ? 4 : 3;
        return;
    case 3:
        if (decided || !Activate()) return;
        state = 4;
        return;
    case 4:
        // Waits out heat actions and wall attacks before loading the next entrant or, after the
        // last one, leaving for state 5.
        if (m->flags & kBusyFlags) return;
        state = ++pos < size ? 2 : 5;
        return;
    case 5:
        if (!Session()) {
            state = 7;
            return;
        }
        // Each peer reports its loaded wave and then waits for the other's report in state 6, so
        // neither starts the presentation while the other is still loading. If the session ends
        // during the wait, state 6 goes on alone.
        Send(kMsgWaveLoaded, entered, size);
        state = 6;
        return;
    case 6:
        // The peer's 644 is taken once, so a wave never starts on the last one's.
        if (!Session() || Session()->TakeMessage(kMsgWaveLoaded, nullptr)) state = 7;
        return;
    case 7:
        if (m->flags & kBusyFlags) return;
        m->flags |= kBattleEntering;
        BeginPresentation();
        state = 8;
        return;
    case 8:
        // The motion camera sets the length of the presentation. Without a camera motion it ends
        // on the next update.
        if (m->cameras && m->cameras->motion && !m->cameras->motion->ended) return;
        m->flags &= ~kBattleEntering;
        EndPresentation();
        Send(kMsgWavePresented, entered, size);
        // Only now may the count move on: loading, voice choice and both messages of this wave
        // used the old value.
        entered += size;
        state = 0;
        return;
    default:
        state = 0;
        return;
    }
}

void BattleEntryQueue::BeginPresentation() {
    BattleManager* m = BattleManager::Current();
    const auto inWave = [this](int slot) {
        for (int i = 0; i < size; ++i)
            if (slots[i] == slot) return true;
        return false;
    };
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = SlotFighter(m, slot);
        if (!Present(f)) continue;
        // The newcomers lose any weapon the slot still held. Everyone else is hidden with a paused
        // motion, so that only the wave is seen; EndPresentation undoes this for all present
        // fighters.
        if (inWave(slot)) {
            if (m->weapons) m->weapons->DropFighterWeapon(f);
            f->heldWeapon = nullptr;
        } else {
            f->flags |= kFighterHidden;
            if (f->motion) f->motion->SetPaused(true);
        }
    }
    if (m->effects) m->effects->markersEnabled = 0;
    special = 0;
    // Special entries exist only in ad hoc endless battles whose setup allows them. The exchange
    // decides if there is one; otherwise a single last entrant makes the whole wave special.
    if (m->endless && m->adhoc && m->startInfo && BattleSetupPtr->U8(BattleSetup::kSpecialEntry)) {
        AdhocSession* s = GetAdhocSession();
        if (AdhocExchange* exchange = s ? s->GetResultExchange() : nullptr)
            special = exchange->special ? 1 : 0;
        else
            for (int i = 0; i < size; ++i)
                if (m->startInfo->fighters[slots[i]].lastEntrant) special = 1;
    }
    const int kind = m->stageLayout ? m->stageLayout->GetEntryBlock() : 0;
    // Without a stage layout the wave enters at the origin with heading 0.
    const StageEntry entry = m->stageLayout ? m->stageLayout->GetEntry(special ? 1 : 0)
                                            : StageEntry{0, Vector3{0, 0, 0}, 0.0f};
    uint32_t keys[5];
    GetEntryKeys(kind, keys);
    HostTrace::Event("BattleEntryQueue::Present", size, int(special));
    // A special entry has one fixed camera, an ordinary one picks between two at random.
    if (m->cameras)
        m->cameras->StartMotionCamera(2, special ? keys[3] : keys[BattleRandomInt(2)], &entry.point, true, nullptr,
                                      false, entry.yaw);
    for (int i = 0; i < size; ++i) {
        Fighter* f = SlotFighter(m, slots[i]);
        if (!f) continue;
        const Vector3 offset = FormationPoint(kind, special != 0, size, i);
        Vector3 at;
        // The formation is turned by the entry's heading around its point, so it keeps its shape
        // on each stage.
        TransformOffsetXZ(&entry.point, &offset, &at, entry.yaw);
        if (f->body) f->body->position = f->body->centre = at;
        if (f->facing) f->facing->angles.y = f->facing->motionAngles.y = AngleWrap(entry.yaw);
        if (f->motion) f->motion->Play(special ? keys[4] : keys[2], 7, true, nullptr);
        if (f->action) f->action->ChangeAction(kQueueReEntry);
        // Visible from here on, but still withdrawn from the fight until EndPresentation has
        // placed it.
        f->flags &= ~uint32_t(kFighterHidden);
        f->flags |= kFighterWithdrawn;
        f->heldWeapon = nullptr;
        f->flags &= ~uint32_t(kFighterHoldsWeapon);
    }
    // Weapons, crowd, camera rig and button prompt are switched for the presentation here and
    // switched back at the end of EndPresentation; a change to one list needs its counterpart in
    // the other.
    if (m->weapons) m->weapons->active = 0;
    if (m->crowd) m->crowd->SetVisible(false);
    if (m->cameraRig) m->cameraRig->SetEnabled(1);
    if (m->buttonPrompt) m->buttonPrompt->Show(true, special != 0);
}

void BattleEntryQueue::AssignTargets(Fighter* f) {
    BattleManager* m = BattleManager::Current();
    Fighter* enemies[4] = {};
    Fighter* players[4] = {};
    int ne = 0, np = 0;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* o = SlotFighter(m, slot);
        if (!Present(o) || o == f) continue;
        (EnemySide(o) ? enemies[ne++] : players[np++]) = o;
    }
    // One other enemy fills both teammate links, two others take one each. With none, or more than
    // two, the links point to the fighter itself, which stands for no teammate.
    f->teammateA = ne == 1 ? enemies[0] : ne == 2 ? enemies[0] : f;
    f->teammateB = ne == 1 ? enemies[0] : ne == 2 ? enemies[1] : f;
    // Two players are chosen between at random. With no player present the old opponent is kept.
    if (np == 2)
        f->opponent = players[BattleRandomInt(2)];
    else if (np > 0)
        f->opponent = players[0];
}

void BattleEntryQueue::EndPresentation() {
    BattleManager* m = BattleManager::Current();
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = SlotFighter(m, slot);
        if (!Present(f)) continue;
        // Runs for every enemy present, not just the newcomers, so a fighter already in the battle
        // can get a new opponent with each wave.
        if (EnemySide(f)) AssignTargets(f);
        f->flags &= ~uint32_t(kFighterHidden);
        if (f->motion) f->motion->SetPaused(false);
        if (f->action && f->action->appeal) f->action->appeal->Start();
    }
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = SlotFighter(m, slot);
        if (!Present(f) || EnemySide(f)) continue;
        // A player-side link that now leads to an enemy is turned back to the fighter itself, the
        // same mark for no teammate that AssignTargets uses.
        if (f->teammateA && EnemySide(f->teammateA)) f->teammateA = f;
        if (f->teammateB && EnemySide(f->teammateB)) f->teammateB = f;
    }
    for (int i = 0; i < size; ++i) {
        Fighter* f = SlotFighter(m, slots[i]);
        if (!f) continue;
        // Needs the opponent assigned in the first loop, and placing comes before facing because
        // the heading depends on where the fighter stands.
        f->PlaceForEntry(true);
        f->FaceOpponent();
        f->ResetAction(false);
        f->flags &= ~uint32_t(kFighterWithdrawn);
        f->flags |= kFighterPlaced;
    }
    // Whoever walks toward a newcomer turns to it where it now stands.
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = SlotFighter(m, slot);
        // Only fighters with action id 0 are turned; one in the middle of another action keeps its
        // heading.
        if (!Present(f) || f->GetActionId() != 0 || !f->opponent) continue;
        for (int i = 0; i < size; ++i)
            if (f->opponent == SlotFighter(m, slots[i])) {
                f->FaceOpponent();
                break;
            }
    }
    if (m->effects) m->effects->markersEnabled = 1;
    if (m->cameras) m->cameras->Start(0, 0, true, nullptr);
    if (m->weapons) {
        m->weapons->active = 1;
        m->weapons->ClearPausedRunB();
    }
    if (m->crowd) m->crowd->SetVisible(true);
    if (m->cameraRig) m->cameraRig->SetEnabled(0);
    if (m->buttonPrompt) m->buttonPrompt->Show(false, false);
}
