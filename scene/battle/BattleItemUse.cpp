/*
 * Answers the game menu's questions about items during a battle and carries out their use.
 * Register hooks the free functions below into the item system and the player data, and they reach
 * the current battle's object through BattleManager. Health and region healing act at once, heat
 * is summed until ApplyPending, and buffs and reductions stay until Clear. The damage side then
 * reads factors that join those buffs, held by the item fighter alone, with the bonuses of the
 * request's fighter records.
 */
#include "scene/battle/BattleItemUse.h"

#include "common/bytes/Bytes.h"
#include "host/GameData.h"
#include "host/ItemWindow.h"
#include "host/PlayerData.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr size_t kTypeOffset = 20;
// Data block offsets: health and heat amounts, then the raises.
constexpr size_t kHealthAmount = 0, kHeatAmount = 2;
// Buff raised by data bytes 4..9, in the data's order.
constexpr int kRaisedBuff[6] = {BattleItemUse::kStrikeA,      BattleItemUse::kStrikeB,    BattleItemUse::kThrow,
                                BattleItemUse::kStaminaGuard, BattleItemUse::kHeatAction, BattleItemUse::kGuard};
constexpr size_t kReductionBytes = 10;

// Request record bonus indexes (bytes 208..220 of the fighter record).
enum { kBonusPunch, kBonusKick, kBonusThrow, kBonusStamina, kBonusHeatAction, kBonusDamage, kBonusRegion1 };

BattleItemUse* Items() {
    BattleManager* m = BattleManager::Current();
    return m ? m->items : nullptr;
}
// Without a battle the answer is 3, a refusal, so a callback that comes too late is harmless to
// the caller.
int AskUsable(int itemId) {
    BattleItemUse* items = Items();
    return items ? items->CanUse(itemId) : 3;
}
int UseItem(int itemId) {
    BattleItemUse* items = Items();
    return items ? items->Use(itemId) : 1;
}
int ItemType(int itemId) {
    const uint8_t* record = ItemSystem_GetItemRecord(itemId);
    return record ? record[kTypeOffset] : 0;
}
// The menu's gauges read the item fighter.
const Fighter* ItemFighter() {
    const BattleItemUse* items = Items();
    return items ? items->GetFighter() : nullptr;
}
// The fraction is cut off, so 99.9 health shows as 99; without a fighter the gauge reads 0.
int GaugeHealth() {
    const Fighter* f = ItemFighter();
    return f && f->health ? int(f->health->current) : 0;
}
int GaugeMaxHealth() {
    const Fighter* f = ItemFighter();
    return f && f->health ? int(f->health->maximum) : 0;
}
// Regions come in as 0..3 while the damage log counts its body regions from 1, hence the shift. A
// ratio of 0.25 is returned as 25.
int GaugeRegionPercent(int region) {
    const Fighter* f = ItemFighter();
    if (!f || !f->damage || region < 0 || region >= FighterDamageLog::kRegions) return 0;
    return int(f->damage->regions[region + 1].ratio * 100.0f);
}
bool Full(int value) { return value >= BattleItemUse::kBuffFull; }
}  // namespace

// Clears first, so gains and buffs left from an earlier fight cannot reach the new one through the
// callbacks.
void BattleItemUse::Register() {
    Clear();
    ItemSystem* system = ItemSystem_Instance();
    ItemSystem_SetUsabilityCallback(system, &AskUsable);
    ItemSystem_SetUseCallback(system, &UseItem);
    PlayerData_SetGaugeCallbacks(PlayerDataPtr, &GaugeHealth, &GaugeMaxHealth, &GaugeRegionPercent);
}

// The status update runs while the battle's gauge callbacks are still in place; only afterwards
// are they taken out.
void BattleItemUse::Unregister() {
    if (PlayerDataPtr) PlayerData_UpdateStatus(PlayerDataPtr);
    // The gauges would read a battle that is gone: the menu goes back to the record.
    PlayerData_SetGaugeCallbacks(PlayerDataPtr, nullptr, nullptr, nullptr);
    ItemSystem_ClearCallbacks();
}

void BattleItemUse::Clear() {
    healthAdd = healthAddShare = heatAdd = heatAddShare = 0;
    for (int32_t& b : buffs) b = 0;
    for (int i = 0; i < kRegions; ++i) regionHealValue[i] = regionHealShare[i] = regionReduction[i] = 0;
    used = 0;
    fighter = -1;
}

// Any other slot is ignored and the former choice stays.
void BattleItemUse::SetFighter(int slot) {
    if (slot == -1 || (slot >= 0 && slot < BattleFighterManager::kCount)) fighter = slot;
}

Fighter* BattleItemUse::GetFighter() const {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return nullptr;
    return fighter == -1 ? m->fighters->PlayerFighterGet() : m->fighters->FighterGet(fighter);
}

// The stored sum may pass the limit and is bounded only when read: two items of 30 store 60 but
// count as 50. No buff therefore takes a factor above 1.5 or below 0.5.
float BattleItemUse::Buff(int which) const {
    const int v = buffs[which];
    return float(v < 0 ? 0 : (v > kBuffFull ? kBuffFull : v));
}

// Takes body regions 1..4, one above the array index; anything else is neutral. A reduction of 20
// gives 0.8, and the bound of 50 keeps the factor at 0.5 or more.
float BattleItemUse::GetRegionDamageFactor(int region) const {
    if (region < 1 || region > kRegions) return 1.0f;
    const int v = regionReduction[region - 1];
    return 1.0f - float(v < 0 ? 0 : (v > kBuffFull ? kBuffFull : v)) / 100.0f;
}

// Heat from items already used is not in the gauge yet, so it is counted here. With a maximum of
// 100, a value of 70 and 30 pending, another heat item is refused.
bool BattleItemUse::HeatWouldBeFull(const Fighter* f) const {
    if (!f || !f->heat) return false;
    const float pending = float(heatAdd) + float(heatAddShare) / 100.0f * f->heat->maximum;
    return f->heat->value + pending >= f->heat->maximum;
}

// Decides by the item's type byte. A fighter that cannot be found counts as having full health, so
// healing items are refused, while heat items stay usable since their gauge cannot be full.
int BattleItemUse::CanUse(int itemId) const {
    const Fighter* f = GetFighter();
    const bool fullHealth = !f || !f->health || f->health->current >= f->health->maximum;
    const int type = ItemType(itemId);
    switch (type) {
        case 0:
            return 3;
        case 1:
        case 6:
        case 7:
            return fullHealth ? 3 : 0;
        case 2: {
            int percents[kRegions] = {};
            // Without a fighter or a damage log the loop does not run and the percentages stay 0.
            for (int r = 0; r < kRegions && f && f->damage; ++r)
                percents[r] = int(f->damage->GetValueB(r + 1) * 100.0f);
            return ItemSystem_CanUseRecovery(itemId, percents) ? 0 : 3;
        }
        case 3:
            return HeatWouldBeFull(f) ? 1 : 0;
        // Refused only when neither gauge has room; one that can still rise is enough.
        case 4:
            return fullHealth && HeatWouldBeFull(f) ? 1 : 0;
        // One effect with room left makes the item usable: a raise whose buff is below 50, a
        // reduction whose region is below 50, or heat that still fits.
        case 5: {
            const uint8_t* data = ItemSystem_GetItemData(itemId);
            if (!data) return 1;
            for (int i = 0; i < 6; ++i)
                if (data[4 + i] && !Full(buffs[kRaisedBuff[i]])) return 0;
            for (int r = 0; r < kRegions; ++r)
                if (data[kReductionBytes + r] && !Full(regionReduction[r])) return 0;
            return ReadS16LE(data + kHeatAmount) != 0 && !HeatWouldBeFull(f) ? 0 : 1;
        }
        case 11:
            return 2;
        case 12:
        case 15:
        case 16:
        case 17:
        case 21:
            return 3;
        default:
            return 1;
    }
}

// Returns 1 for unknown types too, which change nothing; only a handled type sets `used`.
int BattleItemUse::Use(int itemId) {
    const uint8_t* data = ItemSystem_GetItemData(itemId);
    Fighter* f = GetFighter();
    switch (ItemType(itemId)) {
        case 1:
        case 3:
        case 4:
        case 6:
        case 7:
            // Health is overwritten and added at once, while heat below is accumulated, because it
            // reaches the fighter only in ApplyPending.
            healthAdd = data ? ReadS16LE(data + kHealthAmount) : 0;
            healthAddShare = 0;
            if (f && f->health)
                f->health->Add(false, float(healthAdd) + float(healthAddShare) / 100.0f * f->health->maximum);
            if (data) heatAdd += ReadS16LE(data + kHeatAmount);
            used = 1;
            break;
        case 2:
            // All four values must be stored before ApplyRegionHealing, which books and clears
            // them in one pass.
            for (int r = 0; r < kRegions; ++r) regionHealValue[r] = ItemSystem_GetRecoveryValue(itemId, r);
            ApplyRegionHealing();
            used = 1;
            break;
        case 5:
            if (data) {
                // Raw sums are kept without a limit here; Buff and GetRegionDamageFactor bound
                // them on reading.
                for (int i = 0; i < 6; ++i) buffs[kRaisedBuff[i]] += data[4 + i];
                for (int r = 0; r < kRegions; ++r) regionReduction[r] += data[kReductionBytes + r];
                heatAdd += ReadS16LE(data + kHeatAmount);
            }
            used = 1;
            break;
        default:
            break;
    }
    return 1;
}

// Only heat is added, since health and region healing took effect in Use; their fields are just
// zeroed. The zeroing also keeps a second call from adding the same heat twice.
void BattleItemUse::ApplyPending() {
    Fighter* f = GetFighter();
    if (f && f->heat) f->heat->Add(float(heatAdd) + float(heatAddShare) / 100.0f * f->heat->maximum);
    healthAdd = healthAddShare = heatAdd = heatAddShare = 0;
    for (int r = 0; r < kRegions; ++r) regionHealValue[r] = regionHealShare[r] = 0;
}

// Healing is booked as negative damage. The pending values are cleared even when there is no
// fighter to take them, so they are lost rather than kept for later.
void BattleItemUse::ApplyRegionHealing() {
    Fighter* f = GetFighter();
    for (int r = 0; r < kRegions; ++r) {
        // A share is a percentage of a region's full 100, so a value of 10 with a share of 25
        // heals 35.
        const float amount = float(regionHealValue[r]) + float(regionHealShare[r]) / 100.0f * 100.0f;
        if (f && f->damage && amount != 0.0f) f->damage->Book(r + 1, false, -amount);
        regionHealValue[r] = regionHealShare[r] = 0;
    }
}

// Sets a share in place of a fixed value, so a percent of 30 books 30 points of healing.
void BattleItemUse::HealRegion(int region, int percent) {
    const int r = region >= 0 && region < kRegions ? region : 0;
    regionHealValue[r] = 0;
    regionHealShare[r] = percent;
    ApplyRegionHealing();
    used = 1;
}

// Yields 0 for computer fighters, for slots outside the request's records and without start info,
// which makes the factors built on it exactly 1. The index is not checked, so callers must bound
// it first.
int BattleItemUse::Bonus(const Fighter* f, int index) const {
    BattleManager* m = BattleManager::Current();
    if (!f || !f->IsHumanControlled() || !m || !m->startInfo || f->slot < 0 || f->slot >= BattleStartInfo::kSlotCount)
        return 0;
    return m->startInfo->fighters[f->slot].bonuses[index];
}

float BattleItemUse::GetHeatShare(const Fighter* f) const {
    BattleManager* m = BattleManager::Current();
    if (!f || !f->IsHumanControlled() || !m || !m->startInfo || f->slot < 0 || f->slot >= BattleStartInfo::kSlotCount)
        return 0.0f;
    return float(m->startInfo->fighters[f->slot].heatShare) / 100.0f;
}
// A bonus of 20 gives 1.2; the damage and region factors further down subtract instead, so there
// 20 gives 0.8.
float BattleItemUse::GetPunchFactor(const Fighter* f) const { return 1.0f + Bonus(f, kBonusPunch) / 100.0f; }
float BattleItemUse::GetKickFactor(const Fighter* f) const { return 1.0f + Bonus(f, kBonusKick) / 100.0f; }
float BattleItemUse::GetFighterThrowFactor(const Fighter* f) const { return 1.0f + Bonus(f, kBonusThrow) / 100.0f; }
float BattleItemUse::GetStaminaMaxFactor(const Fighter* f) const { return 1.0f + Bonus(f, kBonusStamina) / 100.0f; }
float BattleItemUse::GetFighterHeatActionFactor(const Fighter* f) const {
    return 1.0f + Bonus(f, kBonusHeatAction) / 100.0f;
}
float BattleItemUse::GetFighterDamageFactor(const Fighter* f) const { return 1.0f - Bonus(f, kBonusDamage) / 100.0f; }
float BattleItemUse::GetFighterRegionFactor(const Fighter* f, int region) const {
    if (region < 1 || region > kRegions) return 1.0f;
    return 1.0f - Bonus(f, kBonusRegion1 + region - 1) / 100.0f;
}

// Record bonus and item buff multiply: a punch bonus of 20 with a strike buff of 50 gives 1.2 *
// 1.5 = 1.8. A fighter who is not the item fighter gets the record's part alone.
float BattleItemUse::StrikeFactor(const Fighter* attacker, bool punch) const {
    const bool active = attacker && attacker == GetFighter();
    return punch ? GetPunchFactor(attacker) * (active ? GetStrikeFactorA() : 1.0f)
                 : GetKickFactor(attacker) * (active ? GetStrikeFactorB() : 1.0f);
}
float BattleItemUse::ThrowFactor(const Fighter* attacker, bool heatAction) const {
    const bool active = attacker && attacker == GetFighter();
    return heatAction ? GetFighterHeatActionFactor(attacker) * (active ? GetHeatActionFactor() : 1.0f)
                      : GetFighterThrowFactor(attacker) * (active ? GetThrowFactor() : 1.0f);
}
// Holds the whole-body factors only; the region factors are separate and have to be multiplied in
// by the caller.
float BattleItemUse::DamageTakenFactor(const Fighter* victim) const {
    const bool active = victim && victim == GetFighter();
    return GetFighterDamageFactor(victim) * (active ? GetDamageFactor() : 1.0f);
}
