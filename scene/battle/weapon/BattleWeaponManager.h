// The battle's 16 weapons and props: set-up from the start information, the
// stage layout and the stage groups, hand-outs, per-frame step, fade and draw.
#pragma once
#include <cstdint>

#include "scene/battle/weapon/BattleWeapon.h"

class Fighter;
class LightSet;

class BattleWeaponManager {
public:
    static constexpr int kCount = 16;
    static constexpr float kReach = 7.5f;

    BattleWeaponManager();
    ~BattleWeaponManager();
    void Reset();
    // The two weapon archives (model pack and its textures); a missing one
    // leaves the weapons without models. Gives the weapons their types:
    // fighters' start weapons, stage weapons, then the stage groups' props.
    void Setup(const void* pack, uint32_t size, const void* textures, uint32_t textureSize);
    void RetryReset();
    void Teardown();
    void PlaceStageWeapons();
    void Update(float dt);
    void Draw(int index, LightSet* lights);
    // Called by the battle camera each frame: held weapons take their
    // holder's alpha, the others fade near the eye.
    void UpdateFade();
    static float FadeAlpha(float distance, float nearAlpha, float nearDistance, float farDistance);
    BattleWeapon* GetWeapon(int index);

    BattleWeapon* GiveWeapon(Fighter* fighter, int type);
    void GiveSpecialBattleWeapon(Fighter* fighter);
    BattleWeapon* FindByType(int type, bool includeInUse);
    // A weapon of the type free to put in play: not in use, not claimed, not broken.
    BattleWeapon* FindFree(int type);
    // The loose weapon whose footprint edge is nearest the fighter's body
    // within reach, or null; only for a fighter in play that may pick one up.
    BattleWeapon* FindPickable(const Fighter* fighter);
    void DropFighterWeapon(Fighter* fighter);
    void BreakFighterWeapon(Fighter* fighter);
    void LandAllReleased();
    void ClearPausedRunB();
    // Brings a broken stage group's claimed props into play: `count` records
    // of {u32 weapon type (0 none), f32[3] position, f32[3] rotation}.
    void ReleaseGroupProps(const uint8_t* props, int count);
    // Set-up of the types from explicit lists (Setup's own walk; tests).
    // Returns the weapons given types.
    int AssignTypes(const int32_t* fighterTypes, int fighterCount, const int32_t* stageTypes, int stageCount,
                    const int32_t* propTypes, int propCount, int allowedA, int allowedB);

    BattleWeapon* weapons;  // kCount
    BattleWeapon* nearest;
    int32_t index;
    uint8_t active;
    uint32_t packSize;  // 0: no weapon models
    uint32_t textureSize;
    int32_t used;  // weapons given a type at set-up

private:
    bool Allowed(int type, int allowedA, int allowedB) const;
    BattleWeapon* Next(int type);
};
