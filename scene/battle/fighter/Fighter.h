// A fighter record: one of the four slots of the battle, with its parts.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHeat.h"

// Fighter flag word bits used across the battle.
enum FighterFlag : uint32_t {
    kFighterPresent = 0x1,
    kFighterActive = 0x2,
    kFighterSnapBody = 0x4,
    kFighterOffStage = 0x8,
    kFighterWithdrawn = 0x10,
    kFighterInactive = 0x20,
    kFighterPlaced = 0x40,
    kFighterCpu = 0x400,
    kFighterEnemy = 0x800,
    kFighterWon = 0x1000000,
    kFighterWonSeen = 0x2000000,
    kFighterOut = 0x4000000,
    kFighterOutSeen = 0x8000000,
};

class Fighter {
public:
    // Start points: 15 rows of one point per slot, each point x, y, z.
    static constexpr int kStartPointRows = 15;
    static constexpr uint32_t kStartPointSize = 12;
    static constexpr uint32_t kStartPointBytes = kStartPointRows * 4 * kStartPointSize;

    Fighter();

    void BuildParts();
    void DestroyParts();
    // Sets the record up for start slot `slot` with fighter id `code`.
    void SetUp(int slot, int code, int recordIndex, bool keepModel);
    void ApplyBodyScale(int mode);
    void PlaceForEntry(int mode);
    void FaceOpponent(int mode);
    // The body points follow the position; a snap request is taken here.
    void UpdateBody() { flags &= ~uint32_t(kFighterSnapBody); }
    bool IsAlive() const {
        return slot != -1 && (flags & (kFighterPresent | kFighterActive)) == (kFighterPresent | kFighterActive);
    }
    void DrawModel();
    // Offered each frame by the scene; kept while the motion holds it.
    void SetShadeStrength(float s);
    float GetShadeStrength() const { return shadeStrength; }

    // The start-point table of the stage (copied from the stage pack): the
    // whole points the entry holds, the rest zero. An entry ending in a part
    // point is reported; one longer than the table gives the table's bytes.
    static void LoadStartPoints(const void* data, uint32_t size);
    static const uint8_t* StartPoints() { return startPoints_; }

    int32_t slot;  // -1 none
    int32_t code;  // fighter id
    int32_t recordIndex;
    uint32_t flags;
    int32_t actionId;
    int32_t killCount;
    float healthRatio;
    Vector3 bodyPosition;
    Vector3 facing;
    float yaw;
    int32_t lightReference;
    float shadeStrength;
    uint8_t shadeHeld;
    float bodyScale[3];
    FighterHeat heat;
    FighterDamageLog damageLog;
    FighterAi ai;

private:
    static uint8_t startPoints_[kStartPointBytes];
};
