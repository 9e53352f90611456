// The battle's 16 weapons and props: set-up from the weapon model pack,
// stage weapons, per-frame step and draw.
#pragma once
#include <cstdint>

#include "scene/battle/weapon/BattleWeapon.h"

class Fighter;
class LightSet;

class BattleWeaponManager {
public:
    static constexpr int kCount = 16;

    BattleWeaponManager();
    ~BattleWeaponManager();
    void Reset();
    // The two weapon archives (model pack and its textures); a missing one
    // leaves the weapons without models.
    void Setup(const void* pack, uint32_t size, const void* textures, uint32_t textureSize);
    void RetryReset();
    void Teardown();
    void PlaceStageWeapons();
    void Update(float dt);
    void Draw(int index, LightSet* lights);
    // Called by the battle camera each frame: a loose weapon near the eye
    // fades. Least form: weapons keep no holder link, so a held weapon keeps
    // its alpha instead of taking its holder's.
    void UpdateFade();
    BattleWeapon* GetWeapon(int index);
    // Takes the fighter's held weapon out of its hands (flag and link).
    // Least form: the weapon is not thrown loose by a release motion; it
    // only stops being held where it is.
    void DropFighterWeapon(Fighter* fighter);
    // The loose weapon whose footprint edge is nearest the fighter's body
    // within reach, or null; only for a fighter in play that may pick one up.
    BattleWeapon* FindPickable(const Fighter* fighter);
    // Brings a broken stage group's props into play: `count` records of
    // {u32 weapon type (0 none), f32[3] position, f32[3] rotation}.
    void ReleaseGroupProps(const uint8_t* props, int count);

    BattleWeapon* weapons;  // kCount
    BattleWeapon* nearest;
    int32_t index;
    uint8_t active;
    uint32_t packSize;  // 0: no weapon models
    uint32_t textureSize;
};
