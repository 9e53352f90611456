// Where the bystanders stand, which models they wear and how eagerly they
// join in: the battle's crowd placement entry, copied and indexed. All
// values are 32-bit little-endian; percentages are integers (value / 100).
// Sections in order: crowd chance; model lists A, B, C (count, entries of a
// model id and eight variation states); excite chance; weapon-throw,
// pinion and an unread table by level 0..4; group first-spot indexes
// (count, indexes); spots (count, 44-byte records); guest reaction rows
// (count, 12-byte rows); guest spots (count, records).
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/common/EntryCopy.h"

// A model entry: one state byte per variation (1 available, 2 used, other
// values not offered).
struct CrowdModelEntry {
    static constexpr int kVariations = 8;
    int32_t modelId;
    uint8_t states[kVariations];
};

struct CrowdSpot {
    int32_t kind;  // 0 plain; others draw lists B and C; 2 the guest
    Vector3 position;
    float heading;    // degrees, at rest
    float turnArc;    // degrees: watches within heading +- arc / 2
    float stanceArc;  // the same for the pinion stance
    int32_t listBPercent;
    int32_t noAdhoc;  // left empty in ad hoc battles
    int32_t extras;   // used only when the balance switch allows extras
};

struct CrowdGuestRow {
    int32_t throwPercent;
    int32_t pinionPercent;
};

class CrowdPlacementSet {
public:
    static constexpr int kLists = 3;
    static constexpr int kLevels = 5;
    static constexpr uint32_t kModelEntrySize = 12;
    static constexpr uint32_t kSpotSize = 44;
    static constexpr uint32_t kGuestRowSize = 12;

    CrowdPlacementSet();
    ~CrowdPlacementSet();
    CrowdPlacementSet(const CrowdPlacementSet&) = delete;
    CrowdPlacementSet& operator=(const CrowdPlacementSet&) = delete;

    // Copies the entry and walks its sections. A missing entry leaves the
    // set empty; a section running past the entry is reported and it and
    // every later section read as empty. False when missing or damaged.
    bool Load(const void* data, uint32_t size);
    void Free();
    void ResetForRetry() {}
    void Reset() { ResetForRetry(); }
    void Unload() { Free(); }

    float CrowdChance() const { return float(crowdChance_) / 100.0f; }
    float ExciteChance() const { return float(exciteChance_) / 100.0f; }
    uint32_t ModelCount(int list) const;
    // Entry `index` of list 0..2 (A, B, C), read from the copy.
    CrowdModelEntry Model(int list, uint32_t index) const;
    // The chance for the battle's level (4 in ad hoc battles, else its
    // difficulty); the level-taking forms serve tests and the guest.
    float ThrowChance() const { return ThrowChance(CurrentLevel()); }
    float PinionChance() const { return PinionChance(CurrentLevel()); }
    float ThrowChance(int level) const;
    float PinionChance(int level) const;
    static int CurrentLevel();

    uint32_t GroupCount() const { return groupCount_; }
    // Spots of group g: up to the next group's first index (the spot count
    // for the last); 0 for a group outside the list or out of order.
    uint32_t GroupSize(uint32_t group) const;
    uint32_t SpotCount() const { return spotCount_; }
    // Spot i of group g, or null outside.
    const CrowdSpot* GroupSpot(uint32_t group, uint32_t i) const;
    uint32_t GuestRowCount() const { return rowCount_; }
    CrowdGuestRow GuestRow(uint32_t index) const;
    uint32_t GuestSpotCount() const { return guestSpotCount_; }
    const CrowdSpot* GuestSpot(uint32_t index) const;

private:
    uint32_t FirstSpot(uint32_t group) const;
    bool ReadSpots(uint32_t at, uint32_t count, CrowdSpot** out);

    EntryCopy copy_;
    int32_t crowdChance_;
    int32_t exciteChance_;
    uint32_t listAt_[kLists];
    uint32_t listCount_[kLists];
    uint32_t throwAt_;
    uint32_t pinionAt_;
    bool levelsRead_;
    uint32_t groupAt_;
    uint32_t groupCount_;
    uint32_t spotCount_;
    CrowdSpot* spots_;
    uint32_t rowAt_;
    uint32_t rowCount_;
    uint32_t guestSpotCount_;
    CrowdSpot* guestSpots_;
};

// The battle manager's name for its placement member.
class BattleCrowdPlacement : public CrowdPlacementSet {};
