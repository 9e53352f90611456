// The battle stage: the background object, its collision copy, lights and
// ground probe, and the stage's breakable groups.
#pragma once
#include <cstdint>

#include "host/Objects.h"

class BattleStage {
public:
    BattleStage();
    ~BattleStage();

    void BuildBackground();
    // Copies the collision file and the group table (stage pack entries
    // 0x14557137 and 0xBE472BC4); missing entries leave the stage without them.
    void Load(const void* collision, uint32_t collisionSize, const void* groupTable, uint32_t groupSize);
    void Reset();
    void Unload();
    void Update(float frames);
    void UpdatePendingBreaks();
    void ApplyGroupVisuals();
    void ApplyStage29Variant(int stage, int bossId);
    void ApplyStage16Variant(int stage, int bossId);

    StageObject* GetStageObject() const { return background; }

    uint8_t* collisionData;
    uint32_t collisionSize;
    uint8_t* groups;
    uint32_t groupSize;
    StageObject* background;
    LightSet lightSet;
    HeatLight heatLight;
    GroundProbe probe;
};
