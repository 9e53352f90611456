// The battle's control switches: lock bits on the fighters' option words and
// the player's heat, tiredness and low-health switches that the lessons and
// the boss controller pull.
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Byte offset into the battle parameter table.
constexpr size_t kLowHealthRatio = 96;
}

// Changes the given bits only and leaves the rest of the option word as it was. A null fighter, or
// one without an option word, is ignored, so callers may pass the result of a failed lookup.
void BattleManager::SetOption(Fighter* fighter, uint32_t bits, bool on) {
    if (!fighter || !fighter->optionWord) return;
    if (on)
        fighter->optionWord->bits |= bits;
    else
        fighter->optionWord->bits &= ~bits;
}

void BattleManager::SetOptionAll(uint32_t bits, bool on) {
    if (!fighters) return;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = fighters->FighterGet(slot);
        // A fighter whose own slot is -1 is left out, even though the manager returned it.
        if (f && f->slot != -1) SetOption(f, bits, on);
    }
}

// Passes null on when there is no player and relies on SetOption to ignore it. ClearPlayerTired
// takes the same bit off again.
void BattleManager::SetPlayerTired() {
    SetOption(fighters ? fighters->PlayerFighterGet() : nullptr, kOptionForcedTired, true);
}
void BattleManager::ClearPlayerTired() {
    SetOption(fighters ? fighters->PlayerFighterGet() : nullptr, kOptionForcedTired, false);
}
void BattleManager::SetPlayerPutAway() {
    SetOption(fighters ? fighters->PlayerFighterGet() : nullptr, kOptionPutAway, true);
}

// The player's heat sound follows the level: its heat cue of the level, or
// the falling cue at 0.
void BattleManager::SetPlayerHeatLevel(int level) {
    Fighter* player = fighters ? fighters->PlayerFighterGet() : nullptr;
    if (!player || !player->heat) return;
    player->heat->SetLevel(level);
    if (sound) sound->PlayHeatCue(player, level != 0 ? level : -1);
    // Level 0 plays its cue but spawns no effect.
    if (level != 0 && effects) effects->SpawnAtFighter(player);
}

// Returns 0 for a missing player or heat part as well, so callers can't tell that from level 0.
int BattleManager::GetPlayerHeatLevel() const {
    Fighter* player = fighters ? fighters->PlayerFighterGet() : nullptr;
    return player && player->heat ? player->heat->GetLevel() : 0;
}

void BattleManager::SetLowHealth(Fighter* fighter) {
    if (!fighter || !fighter->health) return;
    // A whole share comes off before the new one is given back, so the order matters. With a table
    // ratio of 0.3, the second call adds 0.2.
    fighter->health->AddShare(-1.0f);
    fighter->health->AddShare(BattleParameterTable::GetFloat(kLowHealthRatio) - 0.1f);
}

void BattleManager::SetLessonMode(int value, Fighter* fighter) {
    // Reaches this one fighter's AI only; a fighter without AI is skipped.
    if (fighter && fighter->ai) fighter->ai->lessonValue = value;
}
