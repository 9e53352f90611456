// hostcore's shared game state: the game-data block with its 24 persistent
// records. Records are byte buffers; scenes read and write them only at the
// byte offsets hostcore's accessors use, through little-endian accessors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bytes/Bytes.h"

class StreamWriter;

enum GameRecordId {
    kSystemData,
    kGameFlags,
    kHonourRecord,
    kBattleSetup,
    kPlayerData,
    kItemStore,
    kStoryProgress,
    kCityState,
    kCompanionData,
    kNetState,
    kMailData,
    kJobRecords,
    kCasinoSession,
    kCatLounge,
    kPlayRecords,
    kMiniGameRecords,
    kBookRecords,
    kClubState,
    kVectorGameState,
    kNetTeam,
    kEditData,
    kExecLink,
    kBalanceTable,
    kExtrasData,
    kGameRecordCount
};

class GameRecord {
public:
    explicit GameRecord(size_t size);

    size_t Size() const { return bytes_.size(); }
    uint8_t* Data() { return bytes_.data(); }
    const uint8_t* Data() const { return bytes_.data(); }
    void Clear();

    // Field access by byte offset. An offset outside the record is a fault of
    // the calling code: it is reported and the program stops.
    uint8_t U8(size_t off) const { return ReadU8(At(off, 1)); }
    uint16_t U16(size_t off) const { return ReadU16LE(At(off, 2)); }
    uint32_t U32(size_t off) const { return ReadU32LE(At(off, 4)); }
    int16_t S16(size_t off) const { return ReadS16LE(At(off, 2)); }
    int32_t S32(size_t off) const { return ReadS32LE(At(off, 4)); }
    float F32(size_t off) const { return ReadF32LE(At(off, 4)); }
    void SetU8(size_t off, uint8_t v) { WriteU8(At(off, 1), v); }
    void SetU16(size_t off, uint16_t v) { WriteU16LE(At(off, 2), v); }
    void SetU32(size_t off, uint32_t v) { WriteU32LE(At(off, 4), v); }
    void SetS16(size_t off, int16_t v) { WriteS16LE(At(off, 2), v); }
    void SetS32(size_t off, int32_t v) { WriteS32LE(At(off, 4), v); }
    void SetF32(size_t off, float v) { WriteF32LE(At(off, 4), v); }
    // A checked window of `len` bytes at `off`.
    uint8_t* Bytes(size_t off, size_t len) { return At(off, len); }
    const uint8_t* Bytes(size_t off, size_t len) const { return At(off, len); }

private:
    uint8_t* At(size_t off, size_t len) const;
    mutable std::vector<uint8_t> bytes_;
};

// The game-data block: 24 consecutive record pointers.
struct GameData {
    GameRecord* records[kGameRecordCount];
    // How the next game starts (1 new or loaded game, 2 and 3 the premium
    // entries); kept in the system record (host/SystemData.h).
    void SetStartMode(const int* mode);
    // The records as a compact image that the other program hands back
    // unchanged: part 1 the first twelve records, part 2 the rest. False when
    // the image does not fit the writer's stream.
    bool SerializePart1(StreamWriter* writer);
    bool SerializePart2(StreamWriter* writer);
    // The inverse: the records of a part from its image. False, with no
    // record changed, when the image is not a whole image of that part.
    bool DeserializePart1(const uint8_t* image, uint32_t size);
    bool DeserializePart2(const uint8_t* image, uint32_t size);
};
extern GameData GameDataInstance;

// The record pointers under their hostcore names.
extern GameRecord* const& SystemDataPtr;
extern GameRecord* const& GameFlagsPtr;
extern GameRecord* const& HonourRecordPtr;
extern GameRecord* const& BattleSetupPtr;
extern GameRecord* const& PlayerDataPtr;
extern GameRecord* const& ItemStorePtr;
extern GameRecord* const& StoryProgressPtr;
// The story's chapter (the story-progress record's first word).
int GetStoryChapter();
extern GameRecord* const& CityStatePtr;
extern GameRecord* const& CompanionDataPtr;
extern GameRecord* const& NetStatePtr;
extern GameRecord* const& MailDataPtr;
extern GameRecord* const& JobRecordsPtr;
extern GameRecord* const& CasinoSessionPtr;
extern GameRecord* const& CatLoungePtr;
extern GameRecord* const& PlayRecordsPtr;
extern GameRecord* const& MiniGameRecordsPtr;
extern GameRecord* const& BookRecordsPtr;
extern GameRecord* const& ClubStatePtr;
extern GameRecord* const& VectorGameStatePtr;
extern GameRecord* const& NetTeamPtr;
extern GameRecord* const& EditDataPtr;
extern GameRecord* const& ExecLinkPtr;
extern GameRecord* const& BalanceTablePtr;
extern GameRecord* const& ExtrasDataPtr;
