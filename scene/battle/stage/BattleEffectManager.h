// The battle's effects: one-shots, heat auras, the trailing images of one
// boss, trails, screen-space hit flashes, fighter and weapon markers and the
// stage effect, all played through hostcore's effect manager.
#pragma once
#include <cstdint>

#include "host/Graphics.h"
#include "host/Types.h"

class Fighter;
class BattleWeapon;
struct EffectInstance;
class EffectManager;

class BattleEffectManager {
public:
    static constexpr int kKindCount = 86;
    static constexpr int kWeaponMarkers = 16;
    static constexpr int kTrailsPerFighter = 8;
    // Fixed kinds.
    static constexpr int kPointerKind = 10;
    static constexpr int kBodyKind = 21;
    static constexpr int kSharedKind = 24;
    static constexpr int kHitFlashKind = 26;
    static constexpr int kWeaponMarkerKind = 65;
    static constexpr int kStageKind = 67;
    static constexpr int kTargetMarkerKind = 68;
    static constexpr int kTeammateMarkerKind = 69;
    static constexpr int kOwnMarkerKind = 70;
    static constexpr int kTrailingImageKind = 80;
    // The heat-up and the panting effects at a fighter: kinds of the effect
    // data's own choosing (no other part of the battle starts them).
    static constexpr int kHeatUpKind = 19;
    static constexpr int kPantingKind = 20;
    // Fighter marker states.
    enum { kMarkerNone, kMarkerOwn, kMarkerTeammate, kMarkerTarget };

    BattleEffectManager();
    // The effect key of a kind (0 outside 0..85).
    static uint32_t KindKey(int kind);
    // The two effect archives of the battle resources (missing ones are skipped).
    void LoadPack(const void* a, uint32_t sizeA, const void* b, uint32_t sizeB);
    // Stops and forgets every effect the tables hold.
    void Reset();
    void Unload();
    void Update(float frames);
    void Draw();
    void DrawLate();
    // The draw switch: off while a heat action or a boss's cut-in hides the
    // other fighters (their effects would show through); a reset turns it on.
    void SetDrawEnabled(bool on) { drawEnabled = on ? 1 : 0; }

    // Starting effects; each gives null when nothing starts.
    EffectInstance* Spawn(int kind, const Vector3* position, const Vector3* rotation);
    EffectInstance* SpawnOneShot(int kind, const Vector3* position, const Vector3* rotation);
    EffectInstance* Create(int kind, const Vector3* position, const Vector3* rotation);
    void SpawnScaled(const Vector3* position, float scale);
    void SpawnAtFighterYaw(Fighter* fighter);
    // A one-shot effect of `kind` at the fighter's position.
    void SpawnAtFighterPosition(int kind, const Fighter* fighter);
    void SpawnAtFighter(Fighter* fighter);
    void StopSpawnEffect();
    void StartBodyEffect(Fighter* fighter);
    void StartTrail(Fighter* fighter, int letter, int bodyPoint);
    void StartPointer(Fighter* fighter, int bodyPoint);
    // The impact flash of a hit fighter (strength -1: from its reaction's damage).
    void StartHitFlash(Fighter* fighter, int strength);
    void StartSharedEffect();
    void StopSharedEffect();
    // The heat aura of colour `index` around the fighter, and its release.
    void AttachFighterEffect(Fighter* fighter, int index, bool immediate);
    void ClearFighterEffects(Fighter* fighter);
    void ClearAllFighterEffects();
    void StartTrailingImages(Fighter* boss);
    void StopTrailingImages();
    // At battle preparation: the effect of stages 3 and 27.
    void StartStageEffect();

    struct WeaponMarker {
        EffectInstance* instance;
        BattleWeapon* weapon;
        Vector3 position;
    };
    struct Aura {
        EffectInstance* pieces[5];
        Fighter* fighter;
    };
    struct Trail {
        EffectInstance* instance;
        int32_t point;
        int32_t letter;
        int32_t lastFrame;
        Matrix4 matrix;
    };
    struct Pointer {
        EffectInstance* instance;
        int32_t point;
    };
    struct FighterMarker {
        EffectInstance* instance;
        int32_t state;
        int32_t lastTarget;
    };

    EffectManager* manager;
    WeaponMarker weaponMarkers[kWeaponMarkers];
    Aura auras[4];
    EffectInstance* spawnEffect;
    EffectInstance* trailingImages[3];
    Fighter* trailingBoss;
    Vector3 trailingPositions[3];
    float trailingAngles[3][2];  // pitch, yaw in degrees
    uint8_t trailingFirstFrame;
    EffectInstance* hitFlash;
    uint8_t hitFlashToggle[3][4];  // side, strength
    EffectInstance* stageEffect;
    EffectInstance* bodyEffects[4];
    Trail trails[4][kTrailsPerFighter];
    Pointer pointers[4];
    EffectInstance* sharedEffect;
    FighterMarker fighterMarkers[4];
    // Set and cleared by the intro and the entry queue; the final blow and
    // the finishing move clear it too.
    uint8_t markersEnabled;
    uint8_t drawEnabled = 1;
    Matrix4 screenMatrix;
    uint8_t loaded;

private:
    void Release(EffectInstance*& instance);
    bool Done(EffectInstance*& instance);
    void UpdateWeaponMarkers();
    void PlaceAuras();
    void UpdateTrailingImages(float frames);
    void UpdateTrails();
    void UpdatePointers();
    void UpdateFighterMarkers();
};
