// The battle stage: the background object, the arena's collision mesh and
// one settings record per collision group (breakable panes, tables, signs
// with props). It resolves the fighters' stage-contact requests, answers
// the wall and breakable-face queries, plays the break of a hit group and
// shows the stage's per-boss variants.
#pragma once
#include <cstdint>

#include "host/BgCollision.h"
#include "host/Lighting.h"
#include "host/ObjectManager.h"
#include "scene/common/EntryCopy.h"

class Fighter;

// One row of the group table, copied as it stands (388 bytes,
// little-endian); fields are read and written by offset.
struct StageGroupSettings {
    static constexpr uint32_t kSize = 388;
    static constexpr uint32_t kName = 0;
    static constexpr uint32_t kDurability = 20;
    static constexpr uint32_t kRemaining = 24;
    static constexpr uint32_t kBreakSound = 28;
    static constexpr uint32_t kMaterial = 36;
    static constexpr uint32_t kIntactColour = 52;
    static constexpr uint32_t kBrokenColour = 64;
    static constexpr uint32_t kInitialFlags = 76;
    static constexpr uint32_t kFlags = 80;
    static constexpr uint32_t kNames = 84;   // [3 rows][4 names][16 chars]
    static constexpr uint32_t kProps = 276;  // 4 x {type, position, rotation}
    static constexpr uint32_t kPropSize = 28;
    static constexpr int kPropCount = 4;

    // Group flags.
    static constexpr uint32_t kEnabled = 0x1;
    static constexpr uint32_t kModeA = 0x2;
    static constexpr uint32_t kIgnored = 0x4;
    static constexpr uint32_t kBreakable = 0x8;
    static constexpr uint32_t kHitDisables = 0x20;
    static constexpr uint32_t kHitEndsBreakable = 0x40;
    static constexpr uint32_t kNotSearched = 0x80;
    static constexpr uint32_t kStaysTarget = 0x100;
    static constexpr uint32_t kMarked = 0x800;
    static constexpr uint32_t kHitMarks = 0x1000;

    const char* Name() const { return reinterpret_cast<const char*>(row + kName); }
    int32_t Durability() const;
    int32_t Remaining() const;
    void SetRemaining(int32_t v);
    uint32_t Flags() const;
    void SetFlags(uint32_t v);
    // Row `r` (0..2) name `n` (0..3), zero-terminated within its 16 bytes.
    const char* NameAt(int r, int n) const;
    uint32_t PropType(int i) const;

    uint8_t row[kSize];
};

class BattleStage {
public:
    static constexpr uint32_t kGroupRowSize = StageGroupSettings::kSize;
    static constexpr int kPendingSlots = 4;
    static constexpr float kCellSize = 25.0f;

    // A wall contact: kind 1 face (depth t along its normal), 2 and 3 edge or
    // corner (u along direction), 4 a crossing of the path (depth 0.001).
    struct Contact {
        const BgFace* face;
        float t;
        float u;
        Vector3 direction;
        int kind;
    };

    struct PendingBreak {
        StageGroupSettings* group;
        int32_t hit;
    };

    BattleStage();
    ~BattleStage();

    void BuildBackground();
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

    // Queries (none changes the stage).
    const BgFace* FindWallOnSegment(const Vector3* from, const Vector3* to) const;
    int FindHittableFace(int start, Vector3* centroid) const;
    int FindSpentFace(int start, Vector3* centroid) const;
    int FindUnspentFace(int start, Vector3* centroid) const;
    bool HasNoBreakableLeft() const;
    // The record of a face's group; null for a face outside the groups.
    StageGroupSettings* GroupOf(const BgFace* face) const;
    bool IsUsable(const BgFace* face) const;
    // Where the line through `at` along the face's normal meets the face
    // (the segment reaches 100 to either side); `at` when it misses.
    Vector3 PointOnFace(const BgFace* face, const Vector3& at) const;

    bool HitGroup(StageGroupSettings* group);

    // Contact requests.
    void SetContact(Fighter* f, uint32_t probeMask, const Vector3* ignoredDirection, float share);
    void SetContactFrontOnly(Fighter* f, uint32_t probeMask, float share);
    void SetContactWithOpponent(Fighter* f, uint32_t probeMask, float share);
    void SetContactWithTarget(Fighter* f, uint32_t probeMask, const Vector3* ignoredDirection, int moveCamera,
                              float share);
    void ClearContact(Fighter* f);
    void UpdateContact(Fighter* f, float frames);
    void SolveContact(Fighter* f, float frames);
    // Up to three wall contacts of the sphere (r around *centre), deepest
    // first, faces before borders; a face the path from `from` crossed counts
    // as depth 0.001. The first contact pushes the centre out, the others are
    // tried again after it when their face lies in front of the first. Moves
    // *centre and returns the whole push.
    Vector3 PushSphereOut(Vector3* centre, float r, const Vector3& from, const Vector3* ignored, bool frontOnly,
                          Contact list[3]) const;

    StageObject* GetStageObject() const { return background; }
    int GroupCount() const { return int(groupCount); }
    StageGroupSettings* GroupAt(int i) const { return i >= 0 && i < int(groupCount) ? &groups[i] : nullptr; }

    PendingBreak pendingBreaks[kPendingSlots];
    BgCollision collision;
    EntryCopy collisionData;
    StageGroupSettings* groups;  // one per collision group
    uint32_t groupCount;
    uint32_t tableRows;  // rows the group table holds (its count held to its size)
    StageObject* background;
    LightSet lightSet;
    HeatLight heatLight;
    GroundProbe probe;

private:
    void LoadGroupSettings(const void* table, uint32_t size);
    void ResetGroups();
    void ApplyGroupCollisionFlags();
    void ClearPending();
    bool QueuePendingBreak(StageGroupSettings* group, int hit);
    void ApplyColour(const StageGroupSettings* g, uint32_t offset, bool unhide);
    // The usable face `i` passing `accept` on its group, from `start` on.
    template <typename Accept>
    int FindFace(int start, Vector3* centroid, Accept accept) const;
    Vector3 Centroid(const BgFace* face, int vertices) const;
};
