// The stage layout record (stage pack entry 0x14BD320D): screen setting,
// base points of both sides, the entry block and points, stage weapons.
// Every list is a count followed by its entries, so the record is walked
// once and each field is kept as an offset into the owned copy.
#pragma once
#include <cstdint>

struct StageScreenSetting {
    int32_t enabled;
    int32_t flag;
    float valueA;
    float valueB;
    float level;
};

class BattleStageLayout {
public:
    BattleStageLayout();
    ~BattleStageLayout();
    // Copies and walks the record. A missing or truncated record leaves the
    // layout empty: every query then answers its neutral value.
    bool Load(const void* data, uint32_t size);
    void Reset() {}
    void Unload();
    bool IsLoaded() const { return record != nullptr; }

    StageScreenSetting GetScreenSetting() const;
    float GetOpeningCameraSpeed() const;
    float GetHappenYaw() const;
    // The normal entry's kind (0 when the layout is empty).
    int GetEntryBlock() const;
    uint32_t GetPlayerBaseCount() const;
    uint32_t GetEnemyBaseCount() const;
    uint32_t GetEntryPointCount() const;
    uint32_t GetWeaponCount(bool adhoc) const;

    uint8_t* record;
    uint32_t size;

private:
    int32_t S32(uint32_t off) const;
    float F32(uint32_t off) const;

    uint32_t playerBase_, enemyBase_, entryBlock_, entryPoints_;
    uint32_t weaponKinds_, weapons_, adhocWeaponKinds_, adhocWeapons_;
};
