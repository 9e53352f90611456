// The state record a player character carries in the town: its motion
// history, script triggers, agreement flags and the encounter data a
// roaming enemy's contact writes (bytes 256-295). The player controller
// creates and owns it.
#pragma once
#include <cstdint>

namespace city {
class CharacterBase;

class CityNetworkDataManager {
public:
    static constexpr uint32_t kRecordSize = 296;
    static constexpr uint32_t kEncounterSample = 256;
    static constexpr uint32_t kEncounterRecord = 272;  // the contact's 24-byte spawn record
    static constexpr uint32_t kEncounterEnemyId = 284;
    static constexpr uint32_t kPositionFlags = 245;

    CityNetworkDataManager();
    virtual ~CityNetworkDataManager() {}
    void Attach(CharacterBase* character);
    // The local player's recording runs only in a network session, which
    // the town does not run yet: outside one nothing is recorded.
    void Update(bool remote, float dt);
    void Clear();

    uint8_t record[kRecordSize];
    float playbackTime;
    CharacterBase* character;
    int32_t playerNumber;
};
}  // namespace city
