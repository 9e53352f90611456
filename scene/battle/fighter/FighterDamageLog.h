// A fighter's damage by body region: four regions that each fill from 0 to
// 100 through six stages, their average (the damage value that scales heat
// and stamina), the regions this fighter broke on its opponents, and the
// region icons of the battle screen.
#pragma once
#include <cstdint>

class Fighter;
class SlotIcons;
struct AttackHit;

class FighterDamageLog {
public:
    static constexpr int kRegions = 4;

    struct Region {
        float value;  // 0..100
        float ratio;  // value / 100
        int32_t stage;
        uint8_t stageNew;
    };

    // The stage (0..5) of a region ratio.
    static int StageOf(float ratio);
    // The region (1..4) an attacking part (1..12, 17..28) lands on.
    static int RegionOfKind(int part);

    FighterDamageLog() = default;
    ~FighterDamageLog();
    FighterDamageLog(const FighterDamageLog&) = delete;
    FighterDamageLog& operator=(const FighterDamageLog&) = delete;

    void SetUp(Fighter* f);
    int GetStage(int region) const;
    // Books a hit of `attack` on its region; an instant hit fills it, a light one books 25.
    float BookHit(const AttackHit& attack, bool instant, bool light);
    float BookThrow(const AttackHit& attack);
    // Books on the region of the entry's attacking part.
    float BookByKind(const AttackHit& attack);
    // The new value of the region (0 when nothing was booked).
    float Book(int region, bool forced, float amount);
    float GetValueA(int region) const { return At(region).value; }
    float GetValueB(int region) const { return At(region).ratio; }
    float GetValue() const { return damageValue; }
    // 0..3 of a region's ratio; region 5 reads the damage value.
    int GetRegionWear(int region) const;
    bool IsStageNew(int region) const;
    void ClearStageNew(int region);
    bool HasBroken(int region) const { return region >= 1 && region <= 5 && brokenMarks[region] != 0; }
    void ReapplyLooks();
    void UpdateIcons();
    void HideIcons();
    void DrawIcons();

    Fighter* fighter = nullptr;
    Region regions[kRegions + 1] = {};  // 1..4; index 0 is never addressed
    float damageValue = 0.0f;
    uint8_t hitMark = 0;
    int32_t lastRegion = 2;
    int32_t shownRegion = 2;
    uint8_t brokenMarks[6] = {};  // 1..4 a region of some opponent, 5 all four of one
    Fighter* modelLink = nullptr;
    uint8_t iconsShown = 0;
    SlotIcons* icons = nullptr;  // made at set-up

private:
    const Region& At(int region) const { return regions[(region >= 1 && region <= kRegions) ? region : 1]; }
    float RegionFactor(int region) const;
    void RefreshIcons(int region);
    // Fills the slots for what this fighter is to the player.
    void ShowIcons();
    void ApplyLook(int region);
    void Recount();
};
