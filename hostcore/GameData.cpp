#include "host/GameData.h"

#include <cstdio>
#include <cstdlib>

#include "host/Console.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/GameDataControl.h"
#include "host/SystemData.h"
#include "host/Trace.h"
#include "host/VectorGameState.h"
#include "host/PlayRecords.h"
#include "host/HonourRecord.h"

GameRecord::GameRecord(size_t size) : bytes_(size, 0) {}

void GameRecord::Clear() { std::fill(bytes_.begin(), bytes_.end(), 0); }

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
    RestoreOwnRecords();
    for (GameRecord* r : GameDataInstance.records) r->Clear();
}

void StartNewGame() {
    // What a new game holds that is not zero.
    MiniGameRecordsPtr->SetS32(MiniGameRecords::kShootingShowManual, 1);
}
}  // namespace GameDataControl

namespace {
StandIn::Module g_gameDataModule("GameData", &GameDataControl::Reset, &RestoreOwnRecords, &ListForeignRecords);
}  // namespace

void GameData::SetStartMode(const int* mode) {
    HOST_CALL(mode ? *mode : 0);
    if (mode) records[kSystemData]->SetS32(SystemData::kStartMode, *mode);
}
