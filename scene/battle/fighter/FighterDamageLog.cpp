/*
 * Books damage on a fighter's four body regions and shows the result on the model and the battle
 * icons. BookHit, BookThrow and BookByKind each choose a region and a base amount, and Book then
 * applies the skill, battle, boss and item factors, keeps the value within 0 to 100 and derives
 * ratio, stage and average from it. Book reads the fighter's lastAttacker, so that has to be set
 * before a hit is booked. SetUp loads the starting gauges and makes the icons; after that
 * UpdateIcons decides whether they are visible and DrawIcons draws them.
 */
#include "scene/battle/fighter/FighterDamageLog.h"

#include "host/Figure.h"
#include "host/Motion.h"
#include "host/IconDisplay.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/stage/BattleBackground.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Parameter table entries (byte offsets).
constexpr size_t kHitDamage = 364;
constexpr size_t kThrowDamage = 368;
constexpr size_t kKindDamage = 372;

constexpr uint32_t kBossRegionBroken = 0x40;              // manager flag
constexpr uint32_t kSwitchIcons = 0x2;                    // battle switch word
constexpr uint32_t kIconsHidden = 0x20 | 0x800 | 0x8000;  // manager flags that hide the icons
constexpr float kHitEffectFrames = 12.0f;
// Icon kinds and places: the player's four regions in a row at the left,
// the opponent's shown region at the right.
constexpr int kPlayerIconKind = 0;
constexpr int kOpponentIconKind = 1;
constexpr float kPlayerIconX = 4.0f, kIconStepX = 27.0f, kOpponentIconX = 452.0f, kIconY = 244.0f;

// Gives 0 without start info, which matches none of the battle ids tested below.
int BattleId() {
    const BattleManager* m = BattleManager::Current();
    return m && m->startInfo ? m->startInfo->battleId : 0;
}

bool IsOpponentAttacker(const Fighter* f) { return f && f->lastAttacker && f->IsOpponent(f->lastAttacker); }

FighterDamageLog* LogOf(Fighter* f) { return f ? f->damage : nullptr; }
}  // namespace

// A limit belongs to the stage above it: 0.5 is stage 1, 0.65 is still 1 and 0.7 is 2. Only a
// completely full region reaches 5.
int FighterDamageLog::StageOf(float ratio) {
    if (ratio < 0.5f) return 0;
    if (ratio < 0.7f) return 1;
    if (ratio < 0.8f) return 2;
    if (ratio < 0.9f) return 3;
    if (ratio < 1.0f) return 4;
    return 5;
}

// Parts 17 to 28 fold onto 1 to 12, so 20 becomes 4 and lands on region 4, and 24 becomes 8 and
// lands on region 1. Part 7 and values not listed go to region 2.
int FighterDamageLog::RegionOfKind(int part) {
    const int k = part > 16 ? part - 16 : part;
    switch (k) {
        case 1:
        case 2:
        case 5:
        case 9:
        case 10:
            return 3;
        case 3:
        case 4:
        case 6:
        case 11:
        case 12:
            return 4;
        case 8:
            return 1;
        default:
            return 2;
    }
}

void FighterDamageLog::SetUp(Fighter* f) {
    fighter = modelLink = f;
    const BattleManager* m = BattleManager::Current();
    const BattleStartInfo* info = m ? m->startInfo : nullptr;
    // The slot indexes the record array, so it is checked first; without a record every region
    // starts at 0.
    const bool hasRecord = info && f && f->slot >= 0 && f->slot < BattleStartInfo::kSlotCount;
    for (int r = 1; r <= kRegions; ++r) {
        Region& g = regions[r];
        g.value = hasRecord ? float(info->fighters[f->slot].gauges[r - 1]) : 0.0f;
        g.ratio = g.value / 100.0f;
        g.stage = StageOf(g.ratio);
        g.stageNew = 0;
    }
    // In these two battles the fighter in slot 1 starts with region 1 full, whatever its record
    // says.
    if (info && f && f->slot == 1 && (info->battleId == 11010 || info->battleId == 11030)) {
        regions[1].value = 100.0f;
        regions[1].ratio = 1.0f;
        regions[1].stage = StageOf(1.0f);
    }
    Recount();
    hitMark = 0;
    lastRegion = shownRegion = 2;
    for (uint8_t& b : brokenMarks) b = 0;
    // Icons from an earlier set-up are released and deleted before new ones are made, since this
    // object owns them.
    if (icons) icons->Release();
    SceneDelete(icons);
    icons = SceneNew<SlotIcons>();
    if (icons) icons->Init();
    HideIcons();
}

FighterDamageLog::~FighterDamageLog() {
    if (icons) icons->Release();
    SceneDelete(icons);
}

// Worked out from the ratio rather than the stored stage; a region outside 1 to 4 reads region 1.
int FighterDamageLog::GetStage(int region) const { return StageOf(At(region).ratio); }

float FighterDamageLog::BookHit(const AttackHit& attack, bool instant, bool light) {
    int region = attack.damageSlot;
    if (region < 1 || region > kRegions) region = 1;
    float amount = float(attack.hitDamage) * BattleParameterTable::GetFloat(kHitDamage);
    // Action 50 is the one TryStep puts on an opponent countered at the wall, so hits during it
    // count double.
    if (fighter && fighter->GetActionId() == 50) amount *= 2.0f;
    // These amounts replace the doubled one, but the factors in Book still apply to them. A light
    // hit is also booked as forced, which gets it past the option test there.
    if (instant)
        amount = 100.0f;
    else if (light)
        amount = 25.0f;
    return Book(region, light, amount);
}

// Scaled by the throws-taken factor of this fighter and the throws-given factor of the last
// attacker. Throws land only on regions 3 and 4.
float FighterDamageLog::BookThrow(const AttackHit& attack) {
    const BattleManager* m = BattleManager::Current();
    float amount = float(attack.hitDamage) * BattleParameterTable::GetFloat(kThrowDamage);
    if (m && m->skillTable && fighter)
        amount *= m->skillTable->GetThrowsTaken(fighter) * m->skillTable->GetThrowsGiven(fighter->lastAttacker);
    return Book(attack.damageSlot < 4 ? 3 : 4, false, amount);
}

float FighterDamageLog::BookByKind(const AttackHit& attack) {
    return Book(RegionOfKind(attack.part), false,
                float(attack.hitDamage) * BattleParameterTable::GetFloat(kKindDamage));
}

// Certain battles make single regions weaker: double for the player in those listed, four times
// for region 1 of boss 9. Everything else gets 1.
float FighterDamageLog::RegionFactor(int region) const {
    const BattleManager* m = BattleManager::Current();
    const int id = BattleId();
    const bool player = fighter && fighter->IsPlayer();
    if (player) {
        if ((id == 10005 || id == 15105 || id == 16006 || id == 16007) && region == 4) return 2.0f;
        if ((id == 10008 || id == 15108) && (region == 2 || region == 4)) return 2.0f;
        if (id == 16004 && region == 2) return 2.0f;
    }
    if (!player && (id == 10009 || id == 15109) && m && m->GetBossId() == 9 && region == 1) return 4.0f;
    return 1.0f;
}

float FighterDamageLog::Book(int region, bool forced, float amount) {
    if (region < 1 || region > kRegions || !fighter) return 0.0f;
    // With this option on, only forced bookings count.
    if (fighter->optionWord && (fighter->optionWord->bits & kOptionForcedRegionDamage) && !forced) return 0.0f;
    BattleManager* m = BattleManager::Current();
    const BattleSkills* skills = m ? m->skillTable : nullptr;
    if (skills) amount *= skills->GetDamageTaken(fighter);
    Region& g = regions[region];
    const bool wasBelowFull = g.value < 100.0f;
    // A negative amount lowers the region and stops at 0. It takes the damage-taken factor above
    // but none of the region factors below.
    if (amount < 0.0f) {
        g.value = g.value + amount > 0.0f ? g.value + amount : 0.0f;
    } else {
        const float f = RegionFactor(region);
        const bool byOpponent = IsOpponentAttacker(fighter);
        // Marked before the boss and item factors, so a hit they reduce to nothing still counts as
        // one.
        if (amount * f > 0.0f && byOpponent) hitMark = 1;
        float gain = amount * f;
        if (m && m->bossScript) gain *= m->bossScript->GetWeakPointScale(fighter, region);
        // The fighter's own protection, and the active items' on the item fighter
        // only: the items are the player's, and their reductions on any other
        // fighter would shield the player's opponents (a plainly wrong result).
        if (m && m->items) {
            gain *= m->items->GetFighterRegionFactor(fighter, region);
            if (m->items->GetFighter() == fighter) gain *= m->items->GetRegionDamageFactor(region);
        }
        // The boss hears of the gain as it lands, after every protection.
        if (m && m->bossScript) m->bossScript->AddWeakPointGain(fighter, region, gain);
        float v = g.value + gain;
        // A guarded region stops at 25, or stays where it is if already higher: 20 + 10 gives 25,
        // and 40 + 10 stays 40.
        if (v >= 25.0f && skills && skills->HasRegionGuard(fighter, region)) v = g.value > 25.0f ? g.value : 25.0f;
        if (v >= 100.0f) {
            if (byOpponent) {
                // The break is noted in the attacker's log, not this one, so HasBroken tells what
                // a fighter did to others.
                if (FighterDamageLog* theirs = LogOf(fighter->lastAttacker)) {
                    theirs->brokenMarks[region] = 1;
                    bool allFull = true;
                    for (int r = 1; r <= kRegions; ++r) allFull = allFull && regions[r].value >= 100.0f;
                    if (allFull) theirs->brokenMarks[5] = 1;
                }
            }
            v = 100.0f;
        }
        g.value = v;
    }
    g.ratio = g.value / 100.0f;
    // Once the battle is decided, lastRegion keeps the region of the last booking before that.
    if (!m || !(m->flags & (kBattleDecided | kBattleResultShown))) lastRegion = region;
    const int oldStage = g.stage;
    g.stage = StageOf(g.ratio);
    if (m && m->GetBossId() == 9 && !fighter->IsPlayer() && region == 1 && g.ratio >= 1.0f) {
        // Level 5 once, as the region breaks; later bookings on it keep the level.
        if (m->bossScript && wasBelowFull) m->bossScript->SetLevel5(fighter);
        m->flags |= kBossRegionBroken;
    }
    const bool player = fighter->IsPlayer();
    if (player) RefreshIcons(region);
    // stageNew is set only by a rise and stays until ClearStageNew. For a fighter other than the
    // player this is also the only point where a booking refreshes the icons.
    if (g.stage > oldStage) {
        g.stageNew = 1;
        RefreshIcons(region);
        if (player && m && m->background) m->background->StartHitEffect(kHitEffectFrames);
    }
    Recount();
    ApplyLook(region);
    return g.value;
}

// Averages the regions to 0..1: 100, 50, 50 and 0 give 200 / 400 = 0.5. Needed after any change to
// a region value, as nothing else updates damageValue.
void FighterDamageLog::Recount() {
    float sum = 0.0f;
    for (int r = 1; r <= kRegions; ++r) sum += regions[r].value;
    damageValue = sum / 400.0f;
}

// Cuts the ratio into quarters: 0.6 gives int(2.4) = 2, and a full region gives 4, which is held
// at 3.
int FighterDamageLog::GetRegionWear(int region) const {
    const float r = region == 5 ? damageValue : At(region).ratio;
    const int w = int(4.0f * r);
    return w < 0 ? 0 : (w > 3 ? 3 : w);
}

bool FighterDamageLog::IsStageNew(int region) const {
    return region >= 1 && region <= kRegions && regions[region].stageNew != 0;
}

void FighterDamageLog::ClearStageNew(int region) {
    if (region >= 1 && region <= kRegions) regions[region].stageNew = 0;
}

void FighterDamageLog::ApplyLook(int region) {
    Figure* figure = modelLink ? modelLink->model : nullptr;
    if (!figure || region < 1 || region > kRegions) return;
    // The look runs ahead of the gauge: a ratio of 0.4 shows as 0.5, and 0.8 already shows full
    // damage.
    const float look = regions[region].ratio * 1.25f;
    figure->SetDamageLook(region - 1, look < 1.0f ? look : 1.0f, region <= 3);
}

// SetUp doesn't touch the model, so starting damage shows there only after this call or a later
// booking on the region.
void FighterDamageLog::ReapplyLooks() {
    for (int r = 1; r <= kRegions; ++r) ApplyLook(r);
}

void FighterDamageLog::RefreshIcons(int region) {
    const BattleManager* m = BattleManager::Current();
    // With the icon switch off, shownRegion isn't moved either.
    if (!m || !(m->SwitchWord() & kSwitchIcons)) return;
    shownRegion = region;
    ShowIcons();
    if (icons && fighter && fighter->IsPlayer()) icons->Flash(region - 1);
}

void FighterDamageLog::ShowIcons() {
    if (!icons) return;
    const BattleManager* m = BattleManager::Current();
    const Fighter* player = m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    if (fighter && fighter == player) {
        for (int r = 1; r <= kRegions; ++r) {
            if (regions[r].stage >= 1)
                icons->SetSlot(r - 1, kPlayerIconKind, regions[r].stage, kPlayerIconX + kIconStepX * float(r - 1), kIconY);
            else
                icons->HideSlot(r - 1);
        }
        return;
    }
    // Every slot is cleared first, or the icon of the region hit before would stay beside the new
    // one.
    HideIcons();
    // The player's opponent shows only the region last hit.
    if (fighter && player && player->opponent == fighter && shownRegion >= 1 && shownRegion <= kRegions &&
        regions[shownRegion].stage >= 1)
        icons->SetSlot(shownRegion - 1, kOpponentIconKind, regions[shownRegion].stage, kOpponentIconX, kIconY);
}

// Fills the slots only when the icons become visible, but hides them on every call while they
// aren't, because a booking can fill them in between through RefreshIcons.
void FighterDamageLog::UpdateIcons() {
    const BattleManager* m = BattleManager::Current();
    if (!fighter || !m) return;
    const int id = fighter->GetActionId();
    const bool visible = id != 79 && id != 80 && !(m->flags & kIconsHidden) && !(m->intro && m->intro->running) &&
                         (m->SwitchWord() & kSwitchIcons);
    if (visible && !iconsShown) ShowIcons();
    if (!visible) HideIcons();
    iconsShown = visible ? 1 : 0;
}

// Clearing iconsShown makes the next UpdateIcons fill the slots again if the icons may be seen.
void FighterDamageLog::HideIcons() {
    iconsShown = 0;
    if (icons)
        for (int slot = 0; slot < SlotIcons::kSlots; ++slot) icons->HideSlot(slot);
}

void FighterDamageLog::DrawIcons() {
    if (!icons) return;
    const BattleManager* m = BattleManager::Current();
    icons->Update(m ? m->frameTicks / 60.0f : 0.0f);
    icons->Draw();
}
