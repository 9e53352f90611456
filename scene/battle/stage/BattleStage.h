// The battle stage: the background object, its collision copy, lights and
// ground probe, and the stage's breakable groups.
#pragma once
#include <cstdint>

#include "host/Lighting.h"
#include "host/ObjectManager.h"
#include "scene/common/EntryCopy.h"

class BattleStage {
public:
    BattleStage();
    ~BattleStage();

    void BuildBackground();
    static constexpr uint32_t kGroupRowSize = 388;

    // Copies the collision file and the group table (stage pack entries
    // 0x14557137 and 0xBE472BC4); missing entries leave the stage without
    // them. The group table is a row count and rows of kGroupRowSize bytes;
    // a count past its end is reported and cut to the rows it holds.
    void Load(const void* collision, uint32_t collisionSize, const void* groupTable, uint32_t groupSize);
    void Reset();
    void Unload();
    void Update(float frames);
    void UpdatePendingBreaks();
    void ApplyGroupVisuals();
    void ApplyStage29Variant(int stage, int bossId);
    void ApplyStage16Variant(int stage, int bossId);

    StageObject* GetStageObject() const { return background; }

    EntryCopy collisionData;
    EntryCopy groups;
    uint32_t groupCount;
    StageObject* background;
    LightSet lightSet;
    HeatLight heatLight;
    GroundProbe probe;
};
