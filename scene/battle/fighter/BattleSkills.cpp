/*
 * Turns the skills a fighter owns into the factors, levels and yes-or-no answers the battle asks
 * for. OwnedSkills gathers the ids, HasSkill and SumRange scan that list, and the getters supply
 * fixed id ranges together with the skills whose values bound the result. The only state is the
 * pointer to the value table, which Reload fetches again.
 */
#include "scene/battle/fighter/BattleSkills.h"

#include "common/bytes/Bytes.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/StyleTable.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kAllDamage = 151;
constexpr size_t kRecordFreeSkills = 176;

bool IsSkillId(int32_t id) { return id >= 0 && id < StyleTable::kSkillCount; }

// Null without a style table; Value then answers 0 for every id.
const uint8_t* SkillValues() {
    StyleTable* styles = GetStyleTable();
    return styles ? styles->GetSkillValues() : nullptr;
}
}  // namespace

BattleSkills::BattleSkills() : table(SkillValues()) {}

void BattleSkills::Reload() { table = SkillValues(); }

float BattleSkills::Value(int id) const {
    if (!table || !IsSkillId(id)) return 0.0f;
    return ReadF32LE(table + size_t(id) * StyleTable::kSkillRowSize);
}

// Ownership is read afresh on every call: the player's free skills may change
// between battles and a retry keeps the manager.
int BattleSkills::OwnedSkills(const Fighter* fighter, int out[kMaxOwned]) const {
    if (!fighter) return 0;
    int count = 0;
    // These ids are single bytes, so they need no range check. Unlike a free skill, a style skill
    // of 0 is kept.
    if (const uint8_t* entry = GetStyleTable()->GetEntry(fighter->style, fighter->styleLevel))
        for (int k = 0; k < kStyleSkills; ++k) out[count++] = entry[StyleTable::kEntrySkills + k];
    const BattleManager* m = BattleManager::Current();
    const bool adhoc = m && m->adhoc;
    // In an ad hoc battle the player's free skills come from the battle setup record, like
    // everyone else's.
    if (!adhoc && fighter->IsPlayer()) {
        for (int i = 0; i < kFreeSkills; ++i) {
            const int id = PlayerData::GetFreeSkillId(PlayerDataPtr, i);
            if (id != 0 && IsSkillId(id)) out[count++] = id;
        }
    } else if (BattleSetup::IsRecordIndex(fighter->recordIndex)) {
        const uint8_t* r = BattleSetupPtr->Bytes(BattleSetup::RecordOffset(fighter->recordIndex) + kRecordFreeSkills,
                                                 4 * kFreeSkills);
        for (int i = 0; r && i < kFreeSkills; ++i) {
            const int32_t id = ReadS32LE(r + 4 * i);
            if (id != 0 && IsSkillId(id)) out[count++] = id;
        }
    }
    return count;
}

bool BattleSkills::HasSkill(const Fighter* fighter, int id) const {
    int owned[kMaxOwned];
    const int count = OwnedSkills(fighter, owned);
    for (int i = 0; i < count; ++i)
        if (owned[i] == id) return true;
    return false;
}

float BattleSkills::SumRange(const Fighter* fighter, int first, int last, int capSkill, int floorSkill,
                             float base) const {
    int owned[kMaxOwned];
    const int count = OwnedSkills(fighter, owned);
    // Each skill adds only its distance from base: with base 1, values 1.1 and 1.2 give 1.3. An id
    // owned twice counts twice.
    float total = base;
    bool any = false;
    for (int i = 0; i < count; ++i)
        if (owned[i] >= first && owned[i] <= last) {
            total += Value(owned[i]) - base;
            any = true;
        }
    if (!any) return base;
    const float floor = Value(floorSkill);
    const float cap = Value(capSkill);
    // The cap is applied last, so it wins if the floor value is higher.
    if (total < floor) total = floor;
    if (total > cap) total = cap;
    return total;
}

float BattleSkills::DamageRange(const Fighter* f, int first, int last, int cap, int floor) const {
    // Tested before the range, so it gives the cap value even to a fighter who owns no skill in
    // that range.
    if (HasSkill(f, kAllDamage)) return Value(cap);
    return SumRange(f, first, last, cap, floor, 1.0f);
}

// In these five blocks of eight ids the fourth skill is the cap and the eighth the floor.
float BattleSkills::GetPunchDamage(const Fighter* f) const { return DamageRange(f, 1, 8, 4, 8); }
float BattleSkills::GetKickDamage(const Fighter* f) const { return DamageRange(f, 9, 16, 12, 16); }
float BattleSkills::GetThrowDamage(const Fighter* f) const { return DamageRange(f, 17, 24, 20, 24); }
float BattleSkills::GetHeatActionDamage(const Fighter* f) const { return DamageRange(f, 25, 32, 28, 32); }
float BattleSkills::GetWeaponDamage(const Fighter* f) const { return DamageRange(f, 33, 40, 36, 40); }

// The lowest owned throw skill decides, counted from 17: owning 19 and 22 gives 3, and none gives
// 0. Skill 151 gives 4, the level of skill 20, which is also the throw damage cap.
int BattleSkills::GetHoldLevel(const Fighter* f) const {
    int owned[kMaxOwned];
    const int count = OwnedSkills(f, owned);
    int lowest = 0;
    for (int i = 0; i < count; ++i) {
        if (owned[i] == kAllDamage) return 4;
        if (owned[i] >= 17 && owned[i] <= 24 && (lowest == 0 || owned[i] < lowest)) lowest = owned[i];
    }
    return lowest ? lowest - 16 : 0;
}

bool BattleSkills::IsGrabGuarded(const Fighter* f) const {
    if (!f || !f->motion || !HasGrabGuard(f)) return false;
    const int action = f->GetActionId();
    if (action != 6 && action != 7) return false;
    // The end position itself still counts as guarded.
    return f->motion->frame <= float(f->motion->attack.hits[0].end);
}

bool BattleSkills::HasRegionGuard(const Fighter* f, int region) const {
    switch (region) {
        case 2: return HasSkill(f, 139);
        case 3: return HasSkill(f, 138);
        case 4: return HasSkill(f, 140);
        default: return HasSkill(f, 137);
    }
}

float BattleSkills::GetLowHealthBonus(const Fighter* f) const {
    // A ratio of exactly 0.3 gets no bonus; 1 is the neutral factor.
    if (!f || !f->health || f->health->ratio >= 0.3f) return 1.0f;
    return SumRange(f, 142, 145, 145, 142, 1.0f);
}

// Asked from the strongest down, so a fighter owning several gets the highest level.
int BattleSkills::GetArmourLevel(const Fighter* f) const {
    if (HasSkill(f, 222)) return 3;
    if (HasSkill(f, 221)) return 2;
    if (HasSkill(f, 220)) return 1;
    return 0;
}
