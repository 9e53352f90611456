// Street encounters: on a place change a chance counter may let one roaming
// enemy out at a weighted encounter point of the place; it walks to the
// player and starts a street fight on contact. The same points feed the
// event-point marker, now and then put on a point of the place entered.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/city/event/CityEventHub.h"

namespace city {
class CCharacterItem;
class CharacterBase;

// "EVEP": 24-byte points sorted by id, then 8-byte enemy entries.
class EncountPoint : public BinaryHeader {
public:
    static constexpr uint32_t kMagic = 0x50455645u;  // "EVEP"
    static constexpr uint32_t kRecordSize = 24;
    static constexpr uint32_t kEntrySize = 8;
    static constexpr int kMaxCandidates = 100;
    struct Entry {
        int chapter;
        int weight;
        int32_t enemyId;
    };

    // `size` bounds the table: counts that do not fit leave it empty.
    bool Attach(const void* data, uint32_t size);
    uint32_t GetKey(int index) const override;
    const uint8_t* GetRecord(int index) const;
    const uint8_t* Find(uint32_t pointId) const;
    int CollectByPlace(int placeId, uint32_t* out, int max) const;
    int GetEntryCount(uint32_t pointId) const;
    bool GetEntry(uint32_t pointId, int k, Entry* out) const;
    float GetOffsetX(uint32_t pointId) const;
    float GetOffsetZ(uint32_t pointId) const;
    bool FindPlaceRange(int placeId, int* first, int* end) const;
    // Chapter `chapter`'s enemies of the place's points, weighted.
    bool PickEncounter(int chapter, int placeId, uint32_t* pointId, int32_t* enemyId) const;

    const uint8_t* entries = nullptr;
    uint32_t entryCount = 0;
};

// Rows of 12 bytes by story chapter: the interval, and a flag that swaps in
// a second interval.
class EncountRateTable {
public:
    static constexpr uint32_t kRowSize = 12;
    void Attach(const void* data, uint32_t size);
    void Detach();
    int GetBaseCount() const;

    const uint8_t* rows = nullptr;
    uint32_t count = 0;
};

class EncountManager : public ICityEvent {
public:
    static constexpr uint32_t kPointsKey = 0x2A1E277Fu;
    static constexpr uint32_t kRatesKey = 0xF8E241B4u;
    static constexpr uint32_t kRareFlag = 0x74A340E1u;
    static constexpr int kRareEnemy = 56005;
    static constexpr float kCooldown = 5.0f;

    EncountManager();
    ~EncountManager() override;
    void Enter(const void* eventPack) override;
    void Leave() override;
    bool OnPlaceEntered(int placeId) override;
    void Update(float dt) override;

    bool ChooseEncounter(int placeId, uint32_t* pointId, int32_t* enemyId);
    bool TrySpawn(int placeId);
    // Null when the enemy table lacks the id.
    CharacterBase* SpawnEnemy(int placeId, uint32_t pointId, int32_t enemyId);
    // The 24-byte record the enemy is built from; false without an enemy record.
    static bool BuildSpawnDescription(int enemyId, uint8_t* out);
    static bool IsPromotableGroup(int group);

    int state = 0;
    EncountPoint* points = nullptr;
    ChanceCounter* counter = nullptr;
    EncountRateTable* rates = nullptr;
    const void* eventPack = nullptr;
    int baseCount = 0;
    float cooldown = 0.0f;
    // The access-request word: every citizen-access attempt clears it.
    uint32_t accessRequest = 0;
};

// The event-point marker: a lucky-charm icon over a random encounter point
// of a place entered, kept until a fourth distinct place is entered.
class EventPointMarker {
public:
    EventPointMarker();
    ~EventPointMarker();
    void Enter(const void* eventPack);
    void Leave();
    // While a marker is out: its icon's animation, and the icon queued 1.0
    // above the point.
    void Update(float dt);
    void Draw();
    void OnPlaceEntered(int placeId, bool mayShow);
    void Clear();
    // Restarts the icon's motion when forced or once it has played out.
    void Hide(bool force);
    bool IsActive() const { return pointIndex >= 0; }
    void GetPosition(Vector3* out) const { *out = position; }

    CCharacterItem* icon = nullptr;
    EncountPoint* points = nullptr;
    int pointIndex = -1;
    Vector3 position{};
    int kind = 0;
    int recentPlaces[3] = {-1, -1, -1};
};
}  // namespace city
