// The stage layout record (stage pack entry 0x14BD320D): screen setting,
// base points of both sides, the entry block and points, stage weapons.
// Every list is a count followed by its entries, so the record is walked
// once and each field is kept as an offset into the owned copy.
#pragma once
#include <cstdint>

#include "scene/common/EntryCopy.h"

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
    // Walks and copies the record. A missing record, or one cut short (a
    // list running past its end; reported), leaves the layout empty: every
    // query then answers its neutral value.
    bool Load(const void* data, uint32_t size);
    void Reset() {}
    void Unload();
    bool IsLoaded() const { return !record.IsEmpty(); }

    StageScreenSetting GetScreenSetting() const;
    float GetOpeningCameraSpeed() const;
    float GetHappenYaw() const;
    // The normal entry's kind (0 when the layout is empty).
    int GetEntryBlock() const;
    uint32_t GetPlayerBaseCount() const;
    uint32_t GetEnemyBaseCount() const;
    uint32_t GetEntryPointCount() const;
    uint32_t GetWeaponCount(bool adhoc) const;

    EntryCopy record;

private:
    int32_t S32(uint32_t off) const;
    float F32(uint32_t off) const;

    uint32_t playerBase_, enemyBase_, entryBlock_, entryPoints_;
    uint32_t weaponKinds_, weapons_, adhocWeaponKinds_, adhocWeapons_;
};
