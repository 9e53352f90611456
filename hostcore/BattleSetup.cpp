#include "host/BattleSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/ParamTable.h"
#include "host/PlayerData.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/NetBattleControl.h"
#include "hostcore/control/ParamTableControl.h"

namespace {
bool g_networkModeResumes = false;
void ResumeNetworkMode() {
    if (!g_networkModeResumes) return;
    g_networkModeResumes = false;
    if (NetStatePtr)
        NetStatePtr->SetU32(NetState::kModeWord, (NetStatePtr->U32(NetState::kModeWord) & ~0x200u) | 0x100u);
}
void ResetNetworkFight() { g_networkModeResumes = false; }
StandIn::Module g_networkFightModule("NetworkFight", &ResetNetworkFight, &ResumeNetworkMode);

// The continue byte a death match's request replaced (-1: none): the game's
// own comes back when the fight's scene ends.
int g_continueBeforeDeathMatch = -1;
void ResetDeathMatchRequest() { g_continueBeforeDeathMatch = -1; }
StandIn::Module g_deathMatchRequestModule("DeathMatchRequest", &ResetDeathMatchRequest);
}  // namespace

namespace BattleSetup {
void BeginBattle(GameRecord* setup, int battleId) {
    HOST_CALL(battleId);
    setup->SetS32(kCurrentBattle, battleId);
    setup->SetU8(kBattleRunning, 1);
}

void EndBattle(GameRecord* setup) {
    HOST_CALL(setup->S32(kCurrentBattle));
    setup->SetU8(kBattleRunning, 0);
    // A death match's request lasts for its fight.
    if (setup->U8(kDeathMatch) != 0) {
        setup->SetU8(kDeathMatch, 0);
        setup->SetU8(kByte10687, 0);
        if (g_continueBeforeDeathMatch >= 0) setup->SetU8(kContinue, uint8_t(g_continueBeforeDeathMatch));
        g_continueBeforeDeathMatch = -1;
    }
    // A network fight hands its outcome to the ladder: 1 won, 2 otherwise;
    // the network mode takes over again when the fight's overlay is gone.
    // The outcome is the one the fight reported: a lost network fight writes
    // no result word (its write-back is the players' alone), so the word an
    // earlier fight left would hand a loss over as won. A fight that neither
    // reported nor wrote a result (still -1 from NetState::BeginBattle: it was
    // cut off before its end) decided nothing and hands nothing over.
    const int reported = AdhocControl::TakeReportedOutcome();
    if (setup->U8(kNetworkEnd) != 0) {
        setup->SetU8(kNetworkEnd, 0);
        const int written = setup->S32(kModeWord);
        const bool won = reported >= 0 ? reported == 1 : written == 0;
        if (NetStatePtr && (reported >= 0 || written >= 0)) NetState::SetChallengeResult(NetStatePtr, won ? 1 : 2);
        g_networkModeResumes = NetStatePtr && (NetStatePtr->U32(NetState::kModeWord) & 0x200u) != 0;
    }
}

int GetVanishState(int vanishSet, int kick) { return HOST_RETURN(0, vanishSet, kick); }
// The stand-in's vanish-kind table: the sample disc's vanish sets are kept
// in code, as its style table is. Set 3 staggers with its punch (3) and its
// kick (4); set 4 shrinks the victim's stamina with its punch (1) and blows
// it into a stunned slide with its kick (2); set 5 blows it into a long
// stunned slide (5) and sets 6 to 10 carry the kind of their number, with
// either button. Every other set, the sample fighters' 0, 1 and 2 among
// them, has no kind.
namespace {
struct VanishKindRow {
    int vanishSet;
    int kick;  // 0 the punch's set, 1 the kick's
    int kind;
};
constexpr VanishKindRow kVanishKinds[] = {
    {3, 0, 3}, {3, 1, 4}, {4, 0, 1}, {4, 1, 2}, {5, 0, 5},  {5, 1, 5},  {6, 0, 6},  {6, 1, 6},
    {7, 0, 7}, {7, 1, 7}, {8, 0, 8}, {8, 1, 8}, {9, 0, 9}, {9, 1, 9}, {10, 0, 10}, {10, 1, 10},
};
}  // namespace

int GetVanishKind(int vanishSet, int kick) {
    int kind = 0;
    for (const VanishKindRow& row : kVanishKinds)
        if (row.vanishSet == vanishSet && row.kick == (kick != 0 ? 1 : 0)) kind = row.kind;
    return HOST_RETURN(kind, vanishSet, kick);
}

// Names are made once per id and kept, so the pointers stay valid.
const char* GetCharacterName(int characterId) {
    static std::map<int, std::string> names;
    std::string& name = names[characterId];
    if (name.empty()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "character %d", characterId);
        name = buffer;
    }
    HOST_CALL(characterId);
    return name.c_str();
}
}  // namespace BattleSetup

namespace BattleRequest {
bool Test(GameRecord* setup, int origin) {
    bool pass = setup->U8(BattleSetup::kRequestValid) != 0 && setup->S32(BattleSetup::kRequestOrigin) == origin;
    return HOST_RETURN(pass, origin);
}

bool HasFlag(GameRecord* setup, uint32_t flag) { return (setup->U32(BattleSetup::kRequestFlags) & flag) != 0; }

bool BlocksPause(GameRecord* setup) { return HOST_RETURN(setup->U8(BattleSetup::kRequestNoPause) != 0); }

namespace {
// An enemy fighter record of a street fight (the stand-in's standard values).
void WriteStreetEnemy(uint8_t* r, int fighterId) {
    std::fill(r, r + BattleSetup::kRecordSize, uint8_t(0));
    WriteS32LE(r + 0, fighterId);
    WriteS32LE(r + 4, 1);
    // The street's walker (855), a citizen turned avenger, falls to three of
    // the player's punches; the gangs' enemies take a longer fight.
    const bool walker = fighterId == 855;
    WriteF32LE(r + 8, walker ? 140.0f : 600.0f);
    // AI files: the walker is the sample grappler that also takes up the
    // stage's weapons (AI_035), the others the street enemy's (AI_000).
    WriteS32LE(r + 16, walker ? 35 : 0);
    r[12] = 1;  // enemy
    r[13] = 1;  // team mark
    r[15] = 1;  // computer-controlled
    WriteS32LE(r + 20 + 4 * 3, 100);
    WriteS32LE(r + 56, 500);    // experience
    WriteS32LE(r + 60, 10000);  // money
    for (int i = 0; i < 3; ++i) WriteF32LE(r + 76 + 4 * i, 1.0f);
    WriteS32LE(r + 92, 1);  // style level
    for (int i = 0; i < 5; ++i) WriteS32LE(r + 96 + 4 * i, 1);
    for (int i = 0; i < 7; ++i) WriteS32LE(r + 132 + 4 * i, 1);
    r[232] = 0xFF;  // no voice
}

// A town request's standard values (a street fight of 30 s on stage 1).
void StartStreetRequest(GameRecord* setup, int battleId) {
    using namespace BattleSetup;
    setup->SetU8(kRequestValid, 1);
    setup->SetS32(kRequestOrigin, 1);
    setup->SetS32(kBattleId, battleId);
    setup->SetS32(kSpecialId, 0);
    setup->SetS32(kStage, 1);
    setup->SetS32(kTime, 30);
    setup->SetS32(kIntro, 0);
    setup->SetS32(kHappenIntro, 0);
    setup->SetU8(kEndless, 0);
    setup->SetU8(kRanking, 0);
    setup->SetU8(kTarget, 0);
    setup->SetU8(kAdhoc, 0);
    setup->SetU8(kByte10687, 0);
    setup->SetU8(kByte10688, 0);
    for (int i = 0; i < 6; ++i) setup->SetS32(kLimits + 4 * size_t(i), 0);
}

// The player and the enemies: enemy records from 0.
void WriteStreetEnemies(GameRecord* setup, int enemyA, int enemyB) {
    using namespace BattleSetup;
    int count = 2;
    WriteStreetEnemy(setup->Bytes(RecordOffset(0), kRecordSize), enemyA);
    if (enemyB > 0) {
        WriteStreetEnemy(setup->Bytes(RecordOffset(1), kRecordSize), enemyB);
        ++count;
    }
    setup->SetS32(kFighterCount, count);
}
}  // namespace

void Setup(GameRecord* setup, int group, int approach, int enemyA, int enemyB) {
    HOST_CALL(group, approach, enemyA, enemyB);
    using namespace BattleSetup;
    StartStreetRequest(setup, group);
    setup->SetS32(kSetupWords, approach);
    WriteStreetEnemies(setup, enemyA, enemyB);
}

void SetEnemyGroup(GameRecord* setup, int group) {
    HOST_CALL(group);
    setup->SetS32(BattleSetup::kEnemyGroup, group);
}

int IsPending(GameRecord* setup) { return HOST_RETURN(int(setup->U8(BattleSetup::kRequestValid))); }

void Setup(GameRecord* setup, int battleId, int requestKind, float cameraAngle, int requestValue, int approachFlag,
           int netArgument, int networkId) {
    HOST_CALL(battleId, requestKind, cameraAngle, requestValue, approachFlag, netArgument, networkId);
    using namespace BattleSetup;
    StartStreetRequest(setup, battleId);
    setup->SetS32(kRequestKind, requestKind);
    setup->SetF32(kCameraAngle, cameraAngle);
    setup->SetS32(kRequestValue, requestValue);
    setup->SetS32(kApproachFlag, approachFlag);
    setup->SetS32(kNetArgument, netArgument);
    setup->SetS32(kNetworkId, networkId);
}

void SetupShort(GameRecord* setup, int battleId, int approachFlag, int netArgument, int networkId) {
    HOST_CALL(battleId, approachFlag, netArgument, networkId);
    Setup(setup, battleId, 0, 0.0f, 0, approachFlag, netArgument, networkId);
}

void SetBattle(GameRecord* setup, int battleId) {
    HOST_CALL(battleId);
    setup->SetS32(BattleSetup::kBattleId, battleId);
}

void SetOffline(GameRecord* setup, int flag) {
    HOST_CALL(flag);
    setup->SetU8(BattleSetup::kOffline, uint8_t(flag));
}

void SetExtra(GameRecord* setup, size_t offset, int value) {
    HOST_CALL(int64_t(offset), value);
    if (offset % 4 == 0 && offset + 4 <= BattleSetup::kRecords) setup->SetS32(offset, value);
}

int GetGroupOf(GameRecord*, int battleValue) { return HOST_RETURN(battleValue / 100, battleValue); }

void SetPromoted(GameRecord* setup, int promoted) {
    HOST_CALL(promoted);
    setup->SetU8(BattleSetup::kPromoted, uint8_t(promoted));
}

int GetEncounterType(GameRecord*, int battleId) { return HOST_RETURN(battleId / 1000, battleId); }

void SetApproach(GameRecord* setup, int kind) {
    HOST_CALL(kind);
    setup->SetS32(BattleSetup::kSetupWords, kind);
}

void SetEnemyIds(GameRecord* setup, int enemyA, int enemyB) {
    HOST_CALL(enemyA, enemyB);
    using namespace BattleSetup;
    setup->SetU16(kEnemyIdA, uint16_t(enemyA));
    setup->SetU16(kEnemyIdB, uint16_t(enemyB));
    WriteStreetEnemies(setup, enemyA, enemyB);
}
}  // namespace BattleRequest

namespace BattleRequest {
namespace {
// The battle table: the game parameter pack's "battle_table" entry, rows of
// eleven little-endian words {battle id, stage, time limit, level shown, the
// opponent's fighter id, its health (f32), AI file, style level, technique
// set, money and experience for its defeat}. The death-match ladder
// (battles 35000, 35010, ... 35090) is fought from it.
constexpr uint32_t kBattleRowSize = 44;

struct BattleRow {
    int32_t battleId, stage, time, level, fighter;
    float health;
    int32_t aiFile, styleLevel, styleSet, money, experience;
};

BattleRow ReadBattleRow(const uint8_t* r) {
    BattleRow b;
    b.battleId = ReadS32LE(r);
    b.stage = ReadS32LE(r + 4);
    b.time = ReadS32LE(r + 8);
    b.level = ReadS32LE(r + 12);
    b.fighter = ReadS32LE(r + 16);
    b.health = ReadF32LE(r + 20);
    b.aiFile = ReadS32LE(r + 24);
    b.styleLevel = ReadS32LE(r + 28);
    b.styleSet = ReadS32LE(r + 32);
    b.money = ReadS32LE(r + 36);
    b.experience = ReadS32LE(r + 40);
    return b;
}

// Values the battle takes as they stand: an AI file name has three digits,
// a health is a finite number above 0, rewards are not negative.
const char* BattleRowProblem(const BattleRow& b) {
    if (b.fighter <= 0) return "a row has no opponent";
    if (!std::isfinite(b.health) || b.health <= 0.0f) return "a row's health is not a number above 0";
    if (b.aiFile < 0 || b.aiFile > 999) return "a row's AI file is outside 0..999";
    if (b.stage < 0 || b.time < 0 || b.level < 0 || b.styleLevel < 0 || b.styleSet < 0 || b.money < 0 ||
        b.experience < 0)
        return "a row holds a negative value";
    return nullptr;
}

// The row of `battleId`; false, reported, when the entry is missing or
// damaged (every row is checked before any is used) or has no such row.
bool FindBattleRow(int battleId, BattleRow* out) {
    const uint32_t key = HashName("battle_table");
    const auto* data = static_cast<const uint8_t*>(GameParameters::EntryData(GetGameParameters(), key));
    const uint32_t size = GameParameters::EntrySize(GetGameParameters(), key);
    if (!data || size == 0) {
        HostError("BattleRequest: the game parameters (%s) hold no battle_table", ParamTableControl::kPackFile);
        return false;
    }
    const char* problem = size % kBattleRowSize != 0 ? "a row is cut short" : nullptr;
    bool found = false;
    for (uint32_t at = 0; !problem && at < size; at += kBattleRowSize) {
        const BattleRow row = ReadBattleRow(data + at);
        problem = BattleRowProblem(row);
        if (!problem && !found && row.battleId == battleId) {
            *out = row;
            found = true;
        }
    }
    if (problem) {
        HostError("BattleRequest: the battle_table entry of %s is damaged: %s", ParamTableControl::kPackFile, problem);
        return false;
    }
    if (!found) HostError("BattleRequest: the battle table of %s has no battle %d", ParamTableControl::kPackFile, battleId);
    return found;
}

// Fighter record fields (the battle's start-fighter layout).
constexpr size_t kFighterHealth = 8, kFighterEnemy = 12, kFighterTeamMark = 13, kFighterAi = 15, kFighterAiFile = 16,
                 kFighterAggression = 32, kFighterExperience = 56, kFighterMoney = 60, kFighterScale = 76,
                 kFighterStyle = 88, kFighterStyleLevel = 92, kFighterStyleParts = 96, kFighterVanish = 124,
                 kFighterFreeSkills = 132, kFighterVoice = 232;

uint8_t* ClearedRecord(GameRecord* setup, int index, int fighter) {
    uint8_t* r = setup->Bytes(BattleSetup::RecordOffset(index), BattleSetup::kRecordSize);
    std::fill(r, r + BattleSetup::kRecordSize, uint8_t(0));
    WriteS32LE(r + 0, fighter);
    WriteS32LE(r + 4, 1);
    for (int i = 0; i < 3; ++i) WriteF32LE(r + kFighterScale + 4 * size_t(i), 1.0f);
    r[kFighterVoice] = 0xFF;  // no voice of its own
    return r;
}

// The player fights as `fighter` with its own style, techniques and free
// skills (the death match has cleared the last), at full health.
void WritePlayerFighter(GameRecord* setup, int fighter) {
    GameRecord* player = PlayerDataPtr;
    uint8_t* r = ClearedRecord(setup, 0, fighter);
    if (!player) return;
    WriteF32LE(r + kFighterHealth, float(GetMaxHealth(player)));
    WriteS32LE(r + kFighterStyle, GetStyle(player));
    WriteS32LE(r + kFighterStyleLevel, GetStyleLevel(player, -1));
    for (int i = 0; i < 5; ++i) WriteS32LE(r + kFighterStyleParts + 4 * size_t(i), GetStylePart(player, i));
    for (int i = 0; i < 2; ++i) WriteS32LE(r + kFighterVanish + 4 * size_t(i), PlayerData::GetVanish(player, i));
    for (int i = 0; i < 7; ++i) WriteS32LE(r + kFighterFreeSkills + 4 * size_t(i), GetFreeSkill(player, i));
}

void WriteOpponent(GameRecord* setup, const BattleRow& b) {
    uint8_t* r = ClearedRecord(setup, 1, b.fighter);
    WriteF32LE(r + kFighterHealth, b.health);
    r[kFighterEnemy] = 1;
    r[kFighterTeamMark] = 1;
    r[kFighterAi] = 1;
    WriteS32LE(r + kFighterAiFile, b.aiFile);
    WriteS32LE(r + kFighterAggression, 100);
    WriteS32LE(r + kFighterExperience, b.experience);
    WriteS32LE(r + kFighterMoney, b.money);
    WriteS32LE(r + kFighterStyleLevel, b.styleLevel);
    for (int i = 0; i < 5; ++i) WriteS32LE(r + kFighterStyleParts + 4 * size_t(i), b.styleSet);
    for (int i = 0; i < 7; ++i) WriteS32LE(r + kFighterFreeSkills + 4 * size_t(i), 1);
}
}  // namespace

void SetupDeathMatch(GameRecord* setup, int fighter, int battleId, int flags) {
    HOST_CALL(fighter, battleId, flags);
    using namespace BattleSetup;
    BattleRow b;
    if (!FindBattleRow(battleId, &b)) {
        setup->SetU8(kRequestValid, 0);
        return;
    }
    StartStreetRequest(setup, battleId);
    setup->SetS32(kRequestOrigin, 0);
    setup->SetU32(kRequestFlags, uint32_t(flags));
    setup->SetS32(kStage, b.stage);
    setup->SetS32(kTime, b.time);
    setup->SetS32(kVsMode, 0);
    // A death match: the player and the opponent are records 0 and 1, a
    // lost fight offers the continue screen with the death match's choices,
    // and the result screen shows the ladder's level and the player's style.
    WritePlayerFighter(setup, fighter);
    WriteOpponent(setup, b);
    setup->SetS32(kFighterCount, 2);
    setup->SetU8(kByte10687, 1);
    if (g_continueBeforeDeathMatch < 0) g_continueBeforeDeathMatch = setup->U8(kContinue);
    setup->SetU8(kContinue, 1);
    setup->SetU8(kDeathMatch, 1);
    setup->SetS32(kDeathMatchLevel, b.level);
    setup->SetS32(kDeathMatchStyle, PlayerDataPtr ? GetStyle(PlayerDataPtr) : 0);
    HostTrace::Event("BattleRequest::DeathMatchOpponent", battleId, b.fighter, b.health, b.aiFile);
}
}  // namespace BattleRequest

namespace NetBattle {
// The stand-in's network fight: the session's players (fighters 101.., one
// record each from record 0) side by side against one computer fighter, the
// record `WriteOpponent` fills; in network mode it is an ad hoc fight on the
// shared seed, decided by a knockout.
namespace {
template <typename WriteOpponent>
void PrepareSideBySide(WriteOpponent writeOpponent) {
    GameRecord* setup = BattleSetupPtr;
    GameRecord* state = NetStatePtr;
    using namespace BattleSetup;
    const int players = std::max(1, std::min(state->S32(NetState::kPlayerCountWord), 2));
    for (int j = 0; j < players; ++j) {
        uint8_t* r = setup->Bytes(RecordOffset(j), kRecordSize);
        BattleRequest::WriteStreetEnemy(r, 101 + j);
        WriteF32LE(r + 8, 400.0f);
        r[12] = 0;  // on the players' side
        r[13] = 0;
        r[15] = 0;  // played by its machine
    }
    writeOpponent(setup->Bytes(RecordOffset(players), kRecordSize));
    setup->SetS32(kFighterCount, players + 1);
    setup->SetS32(kTime, 0);
    setup->SetU8(kAdhoc, 1);
    setup->SetS32(kAdhocEntry, players);
    setup->SetS32(kAdhocMode, 1);
    setup->SetS32(kRecordOffsetWord, 0);
    setup->SetS32(kAdhocSeed, int32_t(state->U32(NetState::kSeedWord)));
}
}  // namespace

void Prepare(const uint8_t* entry, int arrangement, int value) {
    HOST_CALL(entry ? int(entry[4]) : -1, arrangement, value);
    // Outside the network mode (a network error ended it) the one player
    // takes the row on alone: the fight still has its opponent.
    if (!entry || !BattleSetupPtr || !NetStatePtr) return;
    // The ladder's row fights the stand-in's boxer, kept short.
    PrepareSideBySide([](uint8_t* opponent) {
        BattleRequest::WriteStreetEnemy(opponent, 2001);
        WriteF32LE(opponent + 8, 150.0f);
    });
    if (GetNetGameState()->NetworkMode()) return;
    // Alone, the same records make a fight of this machine: no exchange.
    BattleSetupPtr->SetU8(BattleSetup::kAdhoc, 0);
    BattleSetupPtr->SetU8(BattleSetup::kByte10687, 1);
}
}  // namespace NetBattle

namespace NetBattleControl {
// The session's street fight in a network town: every present player in
// the fight place and slot of its number, the same fight as the ladder's.
void PrepareTownFight(int battleId, int enemyId) {
    HOST_CALL(battleId, enemyId);
    GameRecord* state = NetStatePtr;
    if (!BattleSetupPtr || !state || !GetNetGameState()->NetworkMode()) return;
    int players = 0;
    for (int j = 0; j < 4; ++j) {
        state->SetS32(NetState::PlayerRecord(j) + NetState::kRecordBattlePlace, j);
        state->SetS32(NetState::kBattleOrder + 4 * size_t(j), j);
        state->SetS32(NetState::kFighterSlots + 4 * size_t(j), j + 1);
        if (GetNetGameState()->IsPlayerPresent(j)) ++players;
    }
    NetState::SetPlayerCount(state, players);
    NetState::BeginBattle(state);
    // Every player's machine sets the fight up alike, whoever met the enemy.
    BattleRequest::SetupShort(BattleSetupPtr, battleId, 1, 0, NetState::OwnPlayer(state));
    BattleRequest::SetOffline(BattleSetupPtr, 0);
    BattleRequest::SetApproach(BattleSetupPtr, 0);
    const EnemyTable::Record* enemy = EnemyTable::Find(enemyId);
    BattleRequest::SetEnemyGroup(BattleSetupPtr, enemy ? enemy->bytes[2] : 0);
    BattleRequest::SetEnemyIds(BattleSetupPtr, enemyId, 0);
    // The players take on the enemy met in the town, as a street fight would.
    NetBattle::PrepareSideBySide([enemyId](uint8_t* opponent) { BattleRequest::WriteStreetEnemy(opponent, enemyId); });
    // Its outcome is the network mode's, which takes over again afterwards:
    // the players come back to the network town.
    BattleSetupPtr->SetU8(BattleSetup::kNetworkEnd, 1);
}
}  // namespace NetBattleControl

