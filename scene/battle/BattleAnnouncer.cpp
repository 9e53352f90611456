/*
 * Holds at most one announcer cue in waiting and plays it from the per-frame Update once both
 * voice channels are silent. The public calls filter by side, chance and cooldown, then Say stops
 * the running voice and stores the cue, so a newer cue replaces an older one that has not played
 * yet. Init allocates the cooldown array, Reset zeroes it and Release frees it. While active is 0
 * no cue is taken and the cooldowns stand still.
 */
#include "scene/battle/BattleAnnouncer.h"

#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
BattleSound* Sound() {
    BattleManager* m = BattleManager::Current();
    return m ? m->sound : nullptr;
}

// The pause menu or the command list owns the music volume while open.
bool MenuHoldsVolume() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->pauseInput) return false;
    return (m->pauseInput->state & (0x20 | BattlePauseInput::kMenuBit)) || m->pauseInput->menuOpen;
}
}  // namespace

void BattleAnnouncer::Init() {
    // A repeated Init reuses the array it already has and only resets the values.
    if (!cooldowns) cooldowns = SceneNewArray<float>(kCooldowns);
    Reset();
}

void BattleAnnouncer::Reset() {
    active = 0;
    if (cooldowns)
        for (int i = 0; i < kCooldowns; ++i) cooldowns[i] = 0;
    pendingBoss = pendingCommon = -1;
    BattleManager* m = BattleManager::Current();
    bossId = m ? m->GetBossId() : 0;
    // Boss id 0 also covers a missing manager. For the ids listed here Say and Update return at
    // once, so these battles have no announcer and no ducking from it.
    active = !(bossId == 0 || bossId == 21 || bossId == 28 || bossId == 31 || bossId == 32);
}

void BattleAnnouncer::Release() { SceneDeleteArray(cooldowns, kCooldowns); }

void BattleAnnouncer::Say(int cue, bool common) {
    if (!active) return;
    if (BattleSound* s = Sound()) {
        s->StopAnnouncer();
        s->StopBossAnnouncer();
    }
    pendingCommon = common ? cue : -1;
    pendingBoss = common ? -1 : cue;
}

void BattleAnnouncer::Update(float frameTime) {
    if (!active) return;
    if (cooldowns)
        for (int i = 0; i < kCooldowns; ++i) cooldowns[i] = cooldowns[i] - frameTime < 0 ? 0 : cooldowns[i] - frameTime;
    BattleSound* s = Sound();
    if (!s) return;
    bool playing = s->IsAnnouncerPlaying() || s->IsBossAnnouncerPlaying();
    if (pendingCommon < 0 && pendingBoss < 0) {
        // Written again on each idle update, so the volume recovers by itself after a voice ends
        // or a menu closes.
        if (!MenuHoldsVolume()) s->SetDuckFactor(playing ? 0.5f : 1.0f);
        return;
    }
    // The cue stays pending and is tried again next update, until the voices Say stopped are
    // reported as silent.
    if (playing) return;
    if (pendingCommon >= 0) {
        HostTrace::Event("BattleAnnouncer::Play", "common", pendingCommon);
        s->PlayAnnouncer(pendingCommon);
    }
    if (pendingBoss >= 0) {
        HostTrace::Event("BattleAnnouncer::Play", "boss", pendingBoss);
        s->PlayBossAnnouncer(pendingBoss);
    }
    pendingCommon = pendingBoss = -1;
}

void BattleAnnouncer::SayCombo(bool player) {
    if (TakeCooldown(player ? 3 : 2, player ? 0.25f : 0.5f)) Say(player ? 6 : 2, true);
}

void BattleAnnouncer::SayBossAppeal(const Fighter* f) {
    if (f && !f->IsPlayer()) Say(2, false);
}

// A line by chance once its cooldown ran out; the cooldown reloads with it.
bool BattleAnnouncer::TakeCooldown(int cooldown, float chance) {
    // The chance is rolled last. A failed roll leaves the cooldown at 0, so the next call may roll
    // again at once.
    if (!active || !cooldowns || cooldowns[cooldown] > 0.0f || !BattleRandomChance(chance)) return false;
    cooldowns[cooldown] = kCooldownFrames;
    return true;
}

void BattleAnnouncer::SayFinisher(const Fighter* f) {
    if (f && f->IsPlayer() && TakeCooldown(0, 0.5f)) Say(1, true);
}

void BattleAnnouncer::SayHeat2(const Fighter* f) {
    if (active && f && f->IsPlayer() && BattleRandomChance(0.5f)) Say(0, true);
}

void BattleAnnouncer::SayPlayerInTrouble(const Fighter* f) {
    if (f && f->IsPlayer() && TakeCooldown(1, 0.1f)) Say(5, true);
}
