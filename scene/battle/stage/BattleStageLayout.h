// The stage layout record (stage pack entry 0x14BD320D): screen setting,
// base points of both sides, the entry block and points, stage weapons.
// Every list is a count followed by its entries, so the record is walked
// once and each field is kept as an offset into the owned copy.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/common/EntryCopy.h"

// A side's base point: where the intro lays out a side of n + 1 fighters.
struct StageBasePoint {
    Vector3 point;
    float yaw;
};

// An entry of the entry block: kind (0 or 1), point and yaw.
struct StageEntry {
    int32_t kind;
    Vector3 point;
    float yaw;
};

struct StageWeaponKinds {
    int32_t allowedA;
    int32_t allowedB;
    int32_t fallbackType;
};

struct StageWeapon {
    uint32_t type;  // 0 none
    Vector3 position;
    Vector3 rotation;
    int32_t placed;  // laid down at the start
};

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
    // Entry n of a list. The record is outside input: an index outside the
    // list's count answers the neutral value (all zero) instead of reading
    // past the list.
    StageBasePoint GetPlayerBase(int n) const;
    StageBasePoint GetEnemyBase(int n) const;
    // Entry 0 the normal entry, 1 the special one.
    StageEntry GetEntry(int which) const;
    Vector3 GetEntryPoint(int n) const;
    StageWeaponKinds GetWeaponKinds(bool adhoc) const;
    StageWeapon GetWeapon(bool adhoc, int n) const;

    EntryCopy record;

private:
    int32_t S32(uint32_t off) const;
    float F32(uint32_t off) const;
    Vector3 Vec3(uint32_t off) const;
    // Offset of entry n of the counted list at `list`; 0 outside its count.
    uint32_t ListEntry(uint32_t list, int n, uint32_t entryBytes) const;
    StageBasePoint BaseAt(uint32_t list, int n) const;

    uint32_t playerBase_, enemyBase_, entryBlock_, entryPoints_;
    uint32_t weaponKinds_, weapons_, adhocWeaponKinds_, adhocWeapons_;
};
