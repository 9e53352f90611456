// The town's population apart from the player: record citizens (standing
// people, walkers, talk and crowd points), roaming enemies and avengers,
// the characters events add, and the companions' list. Kept in twelve
// fixed-capacity lists; standing citizens switch between an active and a
// dormant list by the camera area, walkers are sent out from a pool, and
// citizens turn avenger (or back) when their controllers ask.
#pragma once
#include <cstdint>

#include "host/Types.h"

namespace city {
class CameraAreaTable;
class CharacterBase;
class CitizenPasserbyAi;
class MotionSpeed;

class LinkedListNode {
public:
    virtual ~LinkedListNode() {}
    LinkedListNode* next = nullptr;
    void* item = nullptr;
};

class CitizenContainerNode : public LinkedListNode {
public:
    CharacterBase* Character() const { return static_cast<CharacterBase*>(item); }
    CitizenContainerNode* Next() const { return static_cast<CitizenContainerNode*>(next); }
};

// A list over a fixed node pool; it does not own the characters.
class CitizenContainer {
public:
    ~CitizenContainer() { Release(); }
    void Init(int capacity);
    void Release();
    // False when full.
    bool Add(CharacterBase* character);
    bool Remove(CharacterBase* character);
    bool Contains(const CharacterBase* character) const;
    void Clear();
    CitizenContainerNode* First() const { return used; }
    int Count() const;
    bool Full() const { return free == nullptr; }

    CitizenContainerNode* used = nullptr;
    CitizenContainerNode* free = nullptr;
    CitizenContainerNode* nodes = nullptr;
    int capacity = 0;
};

// A view of a "CTIF" table of 68-byte citizen records.
class CitizenInfo {
public:
    static constexpr uint32_t kMagic = 0x46495443u;
    static constexpr uint32_t kRecordSize = 68;
    virtual ~CitizenInfo() {}
    // False (nothing bound) without the magic; the count is cut to the
    // records inside `size`.
    bool Attach(const void* data, uint32_t size);
    const uint8_t* Record(uint32_t i) const { return i < count ? records + i * kRecordSize : nullptr; }

    const uint8_t* data = nullptr;
    const uint8_t* records = nullptr;
    uint32_t count = 0;
};

// "citizen_restrict.bin": a count, a word, then the data (null for count 0).
struct TableHolder {
    void Bind(const void* entry, uint32_t size);
    uint32_t count = 0;
    const uint8_t* data = nullptr;
};

// Entry 0x3C863F42: a count, count entries {word, n, a pointer slot}, then
// the 16-bit values of all entries run after run. Parsed into runs of its
// own; the pack entry is left as it is.
struct ListTable {
    static constexpr uint32_t kEntryKey = 0x3C863F42u;
    static constexpr int kMaxEntries = 64;
    struct Run {
        uint32_t word;
        int32_t count;
        const uint8_t* values;  // count little-endian 16-bit values
    };
    // False (empty) when the runs do not fit the entry.
    bool Bind(const void* entry, uint32_t size);
    int Value(int entry, int index) const;
    int count = 0;
    Run runs[kMaxEntries];
};

class CitizenManager {
public:
    enum List {
        kActivePoints = 0,
        kActiveWalkers = 1,
        kDormantPoints = 2,
        kWalkerPool = 3,
        kFollowers = 4,
        kEnemies = 5,
        kNetworkEnemies = 6,
        kPointMarkers = 7,
        kCompanions = 8,
        kExtras = 9,
        kEventCharacters = 10,
        kParked = 11,
        kCrimes = 12,
        kListCount = 13,
    };
    static constexpr uint32_t kScaleTableKey = 0xD55B970Cu;
    static constexpr uint32_t kWalkMotionTableKey = 0x0F763E61u;
    static constexpr int kMaxSpawnPoints = 5;
    struct SpawnPoint {
        Vector3 position;
        float yaw;
        float values[2];
    };

    CitizenManager();
    ~CitizenManager();

    void Initialize();
    void Finalize();
    void SetWalkMotionTable(const void* entry, uint32_t size);
    void OnSceneStep() {}
    void Update(float dt);
    void Draw();
    // Adds the drawn characters' items to the draw list (the icon manager's
    // pass); returns the companion list's first node.
    CitizenContainerNode* DrawItems();
    void Reset();
    void Clear();
    void ClearPlaced();

    void SpawnTable(const CitizenInfo* table);
    void SpawnRecords(const CitizenInfo* table);
    const SpawnPoint* ChooseSpawnPoint() const;

    void AddExtra(CharacterBase* c);
    void ClearExtras();
    void AddEventCharacter(CharacterBase* c);
    void ClearEventCharacters();
    void AddCrimeCharacter(CharacterBase* c);
    // Deletes the crime's characters, rebuilds the collision list, resets.
    void ClearCrimeCharacters();
    void AddEnemy(CharacterBase* c);
    void ClearEnemies();
    void RegisterCompanions();
    void ClearCompanionList() { lists[kCompanions].Clear(); }

    CharacterBase* FindById(int scriptId) const;
    CharacterBase* FindByScript(int eventId, int label) const;
    void GetScale(int modelId, Vector3* out) const;
    int CountOrAlertWalkers(CharacterBase* target, bool countOnly);
    bool IsCitizensVisible() const;
    void SaveScriptStates();
    void RestoreScriptStates();
    void RegisterCollisions();
    // A network guest draws every companion's overhead marker.
    void DrawCompanionMarkers();
    static void InitAreaTable(int* count) { *count = 3; }
    static const int* FindArea(const int* count, int areaId);
    void SwitchByFlags();
    // For a place change: forgets the player's talk target and hides the
    // characters that outlive the change (event, crime and network
    // characters) until ShowAll or their next update.
    void HideAll();
    void ShowAll();
    void ParkById(int scriptId, bool restore);
    void UpdateMinimapPoints(bool forced);
    // Records where the walker nearest the player stands among those a bump
    // turns into witnesses (and then avengers): a reader of the trace can go
    // and meet it. Nothing when no such walker walks.
    void TraceWitness() const;

    // A new walker controller for `character` (kept by the caller).
    CitizenPasserbyAi* CreateWalkerAi(CharacterBase* character);
    // The bump motion of a citizen at `citizenYaw` bumped by a player at `playerYaw`.
    static uint32_t BumpMotion(float citizenYaw, float playerYaw, bool unlisted);
    // Moves the player (playerMoves) or `other` so the two end 5 units apart.
    void Separate(CharacterBase* other, bool playerMoves);

    CitizenContainer lists[kListCount];
    int32_t placedCount;
    int32_t walkerLimit;
    int32_t walkersOut;
    float respawnTimer;
    Vector3 defaultScale;
    Vector3 listedScale;
    // The place set-up's first scene byte, negated (the place loader's copy).
    bool placeFlag;
    const MotionSpeed* motionSpeeds;
    bool encounterView;
    const uint8_t* scaleEntries;
    uint32_t scaleCount;
    int32_t place;
    const CameraAreaTable* areaTable;
    const uint8_t* walkMotionTable;
    uint32_t walkMotionCount;
    uint32_t walkMotionEntrySize;
    SpawnPoint spawnPoints[kMaxSpawnPoints];
    int spawnPointCount;

private:
    // Adds to `list`; a full list deletes the character (with a message).
    bool Track(int list, CharacterBase* c);
    bool Move(int from, int to, CharacterBase* c);
    void DeleteList(int list);
    void DeleteCharacter(CharacterBase* c);
    void UpdateList(int list, float dt);
    void ShowKept(bool show);
    void BumpPlayer();
    void TurnAvenger(int list, CharacterBase* c, int requestByte);
    void TurnWalker(int list, CharacterBase* c);
    void AddMarkerPoint(CharacterBase* c);
    void AddCharacterPoint(CharacterBase* c);
    void SwitchPoints(bool out, bool in);
    template <typename Visit>
    void ForEachEncounterDrawn(Visit visit) const;
};
}  // namespace city
