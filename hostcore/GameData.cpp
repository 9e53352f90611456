#include "host/GameData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/Console.h"
#include "host/ExecLink.h"
#include "host/HonourRecord.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/StyleTable.h"
#include "host/Stream.h"
#include "host/SystemData.h"
#include "host/Trace.h"
#include "host/VectorGameState.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/GameDataControl.h"

GameRecord::GameRecord(size_t size) : bytes_(size, 0) {}

// One memset, not a byte loop: every reset clears every record (unoptimised
// builds, the fuzzers' among them, paid most of a reset for the loop).
void GameRecord::Clear() {
    if (!bytes_.empty()) std::memset(bytes_.data(), 0, bytes_.size());
}

uint8_t* GameRecord::At(size_t off, size_t len) const {
    if (off > bytes_.size() || len > bytes_.size() - off) {
        // A scene reading outside a record is a bug in that scene, not bad data.
        std::fprintf(stderr, "GameRecord: access of %zu bytes at %zu outside a %zu-byte record\n", len, off,
                     bytes_.size());
        std::abort();
    }
    return bytes_.data() + off;
}

namespace {
// Generous sizes: hostcore's record layouts are its own; these only need to
// hold every offset the scenes use.
constexpr size_t kDefaultRecordSize = 16 * 1024;

GameRecord* MakeRecord(GameRecordId id) { return new GameRecord(GameDataControl::RecordSize(id)); }

GameData MakeGameData() {
    GameData data;
    for (int i = 0; i < kGameRecordCount; ++i) data.records[i] = MakeRecord(GameRecordId(i));
    return data;
}
}  // namespace

GameData GameDataInstance = MakeGameData();

namespace {
// hostcore's own records: a scene may point a slot of the block elsewhere
// (the block is a plain global), never for longer than its overlay.
const GameData& OwnRecords() {
    static const GameData own = GameDataInstance;
    return own;
}
const bool g_ownRecordsKept = (OwnRecords(), true);

void RestoreOwnRecords() {
    for (int i = 0; i < kGameRecordCount; ++i) GameDataInstance.records[i] = OwnRecords().records[i];
}
void ListForeignRecords(std::vector<const void*>* out) {
    for (int i = 0; i < kGameRecordCount; ++i)
        if (GameDataInstance.records[i] != OwnRecords().records[i]) out->push_back(GameDataInstance.records[i]);
}
}  // namespace

GameRecord* const& SystemDataPtr = GameDataInstance.records[kSystemData];
GameRecord* const& GameFlagsPtr = GameDataInstance.records[kGameFlags];
GameRecord* const& HonourRecordPtr = GameDataInstance.records[kHonourRecord];
GameRecord* const& BattleSetupPtr = GameDataInstance.records[kBattleSetup];
GameRecord* const& PlayerDataPtr = GameDataInstance.records[kPlayerData];
GameRecord* const& ItemStorePtr = GameDataInstance.records[kItemStore];
GameRecord* const& StoryProgressPtr = GameDataInstance.records[kStoryProgress];
int GetStoryChapter() { return HOST_RETURN(StoryProgressPtr ? int(StoryProgressPtr->S32(0)) : 0); }
GameRecord* const& CityStatePtr = GameDataInstance.records[kCityState];
GameRecord* const& CompanionDataPtr = GameDataInstance.records[kCompanionData];
GameRecord* const& NetStatePtr = GameDataInstance.records[kNetState];
GameRecord* const& MailDataPtr = GameDataInstance.records[kMailData];
GameRecord* const& JobRecordsPtr = GameDataInstance.records[kJobRecords];
GameRecord* const& CasinoSessionPtr = GameDataInstance.records[kCasinoSession];
GameRecord* const& CatLoungePtr = GameDataInstance.records[kCatLounge];
GameRecord* const& PlayRecordsPtr = GameDataInstance.records[kPlayRecords];
GameRecord* const& MiniGameRecordsPtr = GameDataInstance.records[kMiniGameRecords];
GameRecord* const& BookRecordsPtr = GameDataInstance.records[kBookRecords];
GameRecord* const& ClubStatePtr = GameDataInstance.records[kClubState];
GameRecord* const& VectorGameStatePtr = GameDataInstance.records[kVectorGameState];
GameRecord* const& NetTeamPtr = GameDataInstance.records[kNetTeam];
GameRecord* const& EditDataPtr = GameDataInstance.records[kEditData];
GameRecord* const& ExecLinkPtr = GameDataInstance.records[kExecLink];
GameRecord* const& BalanceTablePtr = GameDataInstance.records[kBalanceTable];
GameRecord* const& ExtrasDataPtr = GameDataInstance.records[kExtrasData];

namespace {
int g_failPart = 0;  // GameDataControl::FailSerialization
}  // namespace

namespace GameDataControl {
size_t RecordSize(GameRecordId id) {
    switch (id) {
        case kBattleSetup:
            return 64 * 1024;  // 32 fighter records of 236 bytes and more
        case kCityState:
            return 32 * 1024;  // the battle writes city word 20376
        default:
            return kDefaultRecordSize;
    }
}

void Reset() {
    g_failPart = 0;
    RestoreOwnRecords();
    for (GameRecord* r : GameDataInstance.records) r->Clear();
}

void StartNewGame() {
    // What a new game holds that is not zero.
    MiniGameRecordsPtr->SetS32(MiniGameRecords::kShootingShowManual, 1);
    MiniGameRecordsPtr->SetS32(MiniGameRecords::kFloorstaffRank, 1);
    MiniGameRecordsPtr->SetS32(MiniGameRecords::kFloorstaffFirstPlay, 1);
    // The game's boot program, which the slot simulator starts again after a visit.
    static const char kBootPath[] = "disc0:/PSP_GAME/SYSDIR/BOOT.BIN";
    std::memcpy(ExecLinkRecord::BootBlock(ExecLinkPtr) + ExecLinkFormat::Param::kBootBinFilePath, kBootPath,
                sizeof kBootPath);
    // The shooting gallery's rankings start from its own default tables; the
    // best time starts at the timer's limit (0:00 would never be beaten).
    namespace M = MiniGameRecords;
    static const int kScores[9] = {200000, 100000, 80000, 60000, 40000, 30000, 20000, 15000, 10000};
    static const char kNames[9][4] = {"ACE", "BOB", "CAT", "DOG", "EVE", "FOX", "GUY", "HAL", "IVY"};
    GameRecord* r = MiniGameRecordsPtr;
    for (int i = 0; i < 9; ++i) {
        r->SetS32(M::kShootingScores + 4 * i, kScores[i]);
        r->SetS32(M::kShootingTimeMinutes + 4 * i, 8 + i);
        r->SetS32(M::kShootingTimeSeconds + 4 * i, 0);
        std::memcpy(r->Bytes(M::kShootingScoreNames + 4 * i, 4), kNames[i], 4);
        std::memcpy(r->Bytes(M::kShootingTimeNames + 4 * i, 4), kNames[i], 4);
    }
    r->SetS32(M::kShootingBestScore, 0);
    r->SetS32(M::kShootingBestMinutes, 59);
    r->SetS32(M::kShootingBestSeconds, 59);
}
}  // namespace GameDataControl

namespace {
StandIn::Module g_gameDataModule("GameData", &GameDataControl::Reset, &RestoreOwnRecords, &ListForeignRecords);
}  // namespace

void GameData::SetStartMode(const int* mode) {
    HOST_CALL(mode ? *mode : 0);
    if (mode) records[kSystemData]->SetS32(SystemData::kStartMode, *mode);
    // Mends a fault: the title's new game left the player without health (0
    // of 0), so the first blow of its first street fight knocked the player
    // out. A player with no maximum yet starts at the starting style's full
    // health (300 times its factor, as RecalcPlayerStats works it out); a
    // load then replaces the record whole.
    if (mode && *mode == 1 && GetMaxHealth(PlayerDataPtr) <= 0) {
        const int full = int(300.0f * GetStyleTable()->GetHealthFactor(GetStyle(PlayerDataPtr), 0, nullptr, 0));
        PlayerDataPtr->SetS32(PlayerData::kMaxHealth, full);
        PlayerDataPtr->SetS32(PlayerData::kHealth, full);
    }
}

// The compact image of a part: per record its id (8 bits) and size (32),
// then runs of zero bytes and literal bytes ({u16 zeros, u16 count, bytes})
// until the record is covered; 0xFF ends the image. Most of a record is
// zero, so the 16-64 KB records fit the few kilobytes the hand-over carries.
namespace {
constexpr uint8_t kImageEnd = 0xFF;
constexpr uint32_t kMaxRun = 0xFFFF;

void PartRange(int part, int* first, int* last) {
    *first = part == 1 ? 0 : 12;
    *last = part == 1 ? 12 : kGameRecordCount;
}

bool WriteRecord(StreamWriter* w, int id, const GameRecord& r) {
    const uint8_t* b = r.Data();
    const uint32_t size = uint32_t(r.Size());
    w->WriteU8(uint8_t(id));
    w->WriteU32(size);
    uint32_t at = 0;
    while (at < size) {
        uint32_t zeros = 0;
        while (at + zeros < size && zeros < kMaxRun && b[at + zeros] == 0) ++zeros;
        uint32_t count = 0;
        // A literal run ends at the next pair of zeros (a lone zero is cheaper inside it).
        while (at + zeros + count < size && count < kMaxRun &&
               !(b[at + zeros + count] == 0 && (at + zeros + count + 1 >= size || b[at + zeros + count + 1] == 0)))
            ++count;
        w->WriteU16(uint16_t(zeros));
        w->WriteU16(uint16_t(count));
        w->WriteBytes(b + at + zeros, count);
        at += zeros + count;
    }
    return w->Ok();
}

bool Serialize(GameData& data, int part, StreamWriter* writer) {
    HostTrace::Event("GameData::Serialize", part);
    if (!writer || g_failPart == part) {
        if (g_failPart == part) g_failPart = 0;
        return false;
    }
    int first, last;
    PartRange(part, &first, &last);
    for (int i = first; i < last; ++i)
        if (!WriteRecord(writer, i, *data.records[i])) return false;
    writer->WriteU8(kImageEnd);
    return writer->Ok();
}

bool Deserialize(GameData& data, int part, const uint8_t* image, uint32_t size) {
    if (!image) return false;
    int first, last;
    PartRange(part, &first, &last);
    std::vector<std::vector<uint8_t>> read(size_t(last - first));
    uint32_t at = 0;
    for (int i = first; i < last; ++i) {
        if (size - at < 5 || image[at] != i) return false;
        const uint32_t recordSize = ReadU32LE(image + at + 1);
        at += 5;
        if (recordSize != data.records[i]->Size()) return false;
        std::vector<uint8_t>& bytes = read[size_t(i - first)];
        bytes.assign(recordSize, 0);
        uint32_t filled = 0;
        while (filled < recordSize) {
            if (size - at < 4) return false;
            const uint32_t zeros = ReadU16LE(image + at), count = ReadU16LE(image + at + 2);
            at += 4;
            if (zeros + count == 0 || zeros + count > recordSize - filled || count > size - at) return false;
            std::memcpy(bytes.data() + filled + zeros, image + at, count);
            filled += zeros + count;
            at += count;
        }
    }
    if (at >= size || image[at] != kImageEnd) return false;
    for (int i = first; i < last; ++i) {
        const std::vector<uint8_t>& bytes = read[size_t(i - first)];
        std::memcpy(data.records[i]->Data(), bytes.data(), bytes.size());
    }
    return true;
}
}  // namespace

bool GameData::SerializePart1(StreamWriter* writer) { return Serialize(*this, 1, writer); }
bool GameData::SerializePart2(StreamWriter* writer) { return Serialize(*this, 2, writer); }
bool GameData::DeserializePart1(const uint8_t* image, uint32_t size) { return Deserialize(*this, 1, image, size); }
bool GameData::DeserializePart2(const uint8_t* image, uint32_t size) { return Deserialize(*this, 2, image, size); }

void GameDataControl::FailSerialization(int part) { g_failPart = part; }
