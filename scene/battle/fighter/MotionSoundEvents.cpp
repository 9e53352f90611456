/*
 * Plays the sounds timed to a fighter's motion. Update sends passed events with codes below 128 to
 * PlayCue and the rest to PlayVoice. PlayCue also works out from the cue and the fighter's health
 * how strongly the crowd reacts, while PlayVoice maps the code to a line number and lets a pending
 * override replace it.
 */
#include "scene/battle/fighter/MotionSoundEvents.h"

#include "host/Adhoc.h"
#include "host/Sound.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
// The stage whose crowd cheers aloud at the fighters' blows.
constexpr int kCheeringStage = 9;
constexpr int kEventCheerCue = 42;
constexpr int kSecondCheerCue = 43;
}  // namespace

float MotionSoundEvents::CrowdStrength(int code, float healthRatio) {
    int base = 0;
    switch (code) {
        case 4:
        case 5:
        case 6:
        case 11:
        case 13:
        case 22:
        case 33:
            base = 30;
            break;
        case 7:
        case 8:
        case 9:
        case 12:
        case 14:
        case 34:
        case 35:
            base = 50;
            break;
        default:
            return 0.0f;
    }
    // The lower the health, the stronger the reaction. Code 7 at ratio 0.4 gives 50 / 100 * 1.5 *
    // 128 = 96; the largest result is 112, below a quarter health.
    const float factor = healthRatio < 0.25f ? 1.75f : healthRatio < 0.5f ? 1.5f : healthRatio < 0.75f ? 1.25f : 1.0f;
    return float(base) / 100.0f * factor * 128.0f;
}

void MotionSoundEvents::Update() {
    FighterMotion* motion = fighter ? fighter->motion : nullptr;
    if (!motion || !attack || (motion->flags & kMotionPaused)) return;
    const int scale = motion->HasDoubledEventFrames() ? 2 : 1;
    for (const AttackEvent& event : attack->sounds) {
        if (event.code <= 0 || !motion->PassedFrame(event.frame * scale)) continue;
        if (event.code < 128) {
            // The mute flag silences cues and, with them, the crowd; voice codes still play.
            if (!(motion->flags & kMotionMuteCues)) PlayCue(event.code);
        } else {
            PlayVoice(event.code);
        }
    }
}

void MotionSoundEvents::PlayCue(int code) {
    BattleManager* m = BattleManager::Current();
    if (!m) return;
    if (m->sound) m->sound->PlayFighterCue(fighter, code);

    // A fighter without a health record counts as full health, factor 1.
    const float strength = CrowdStrength(code, fighter->health ? fighter->health->ratio : 1.0f);
    if (m->crowd && m->crowd->IsActive()) {
        const ActionOuch* ouch = fighter->action ? fighter->action->ouch : nullptr;
        m->crowd->ReactToHit(int(strength), ouch ? ouch->damageDealt : 0.0f);
    }
    const int volume = int(strength);
    // Cues the crowd ignores have volume 0 and start no cheer.
    if (volume != 0 && m->startInfo && m->startInfo->stage == kCheeringStage) {
        const uint32_t bank = g_soundBanks.bankKeys[kBankBattle];
        GetSePlayer()->PlayCueVolume(bank, kEventCheerCue, volume);
        if (BattleRandomChance(0.25f)) GetSePlayer()->PlayCueVolume(bank, kSecondCheerCue, volume);
    }
}

// The random line of code 144 comes in an ad hoc battle from the shared
// frame word, the same on every machine.
void MotionSoundEvents::PlayVoice(int code) {
    // Returning here leaves voiceOverride set, so it waits for the next voice event that gets
    // through.
    if (fighter->IsVoiceless(-1)) return;
    int line = code - 128;
    BattleManager* m = BattleManager::Current();
    if (code == kRandomLineCode) {
        const AdhocConnection* connection = (m && m->adhoc) ? GetAdhocSession()->GetConnection() : nullptr;
        line = 11 + (connection ? int(connection->FrameWord() % 3u) : BattleRandomInt(3));
    }
    BattleSound* sound = m ? m->sound : nullptr;
    // Tested after the line is chosen, so it also replaces a random line. The flag is cleared
    // first and therefore serves one voice event, even if there is no sound object to play it.
    if (voiceOverride) {
        voiceOverride = 0;
        if (sound) sound->WatchVoice(fighter);
        line = kOverrideLine;
    }
    if (sound) sound->PlayVoice(fighter, line);
}
