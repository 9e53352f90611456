/*
 * Turns the battle request and its fighter records into the start state of one battle. Build
 * clears the old state, picks a source (the valid request, or the debug start file written into
 * the same request layout), fills the player's slot, copies the request words and the records,
 * then derives the endless, boss and versus values from them. In an endless battle later entrants
 * are fetched one by one from the records behind nextRecord. A retry depends on an earlier Build
 * of the same object, which left the player's health ratio and gauges behind.
 */
#include "scene/battle/BattleStartInfo.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/CityState.h"
#include "host/CompanionData.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/Random.h"
#include "host/StyleTable.h"
#include "host/SystemData.h"
#include "host/XmlReader.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/fighter/FighterModelSetup.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// ---------------------------------------------------------------------------
// StartFighter

void StartFighter::Clear() { std::memset(this, 0, sizeof(*this)); }

// Decodes one packed little-endian record of 236 bytes at fixed offsets, field by field, so the
// result depends neither on the struct's padding nor on the host's byte order. An offset changed
// here has to change in Write too, and GetEntrantValues reads offsets 64 and 68 directly.
void StartFighter::Read(const uint8_t* p) {
    fighterId = ReadS32LE(p + 0);
    recordId = ReadS32LE(p + 4);
    health = ReadF32LE(p + 8);
    enemy = p[12];
    teamMark = p[13];
    lastEntrant = p[14];
    ai = p[15];
    aiFile = ReadS32LE(p + 16);
    // Eight words cover bytes 20 to 51, which is why the next field starts at 52. The later arrays
    // follow the same arithmetic.
    for (int i = 0; i < 8; ++i) values[i] = ReadS32LE(p + 20 + 4 * i);
    startWeapon = ReadS32LE(p + 52);
    expReward = ReadS32LE(p + 56);
    moneyReward = ReadS32LE(p + 60);
    entryWave = ReadS32LE(p + 64);
    entryDelay = ReadS32LE(p + 68);
    setupValueD = ReadS32LE(p + 72);
    for (int i = 0; i < 3; ++i) scaleBody[i] = ReadF32LE(p + 76 + 4 * i);
    styleId = ReadS32LE(p + 88);
    styleLevel = ReadS32LE(p + 92);
    for (int i = 0; i < 5; ++i) styleParts[i] = ReadS32LE(p + 96 + 4 * i);
    for (int i = 0; i < 2; ++i) reservedA[i] = ReadU32LE(p + 116 + 4 * i);
    for (int i = 0; i < 2; ++i) vanish[i] = ReadS32LE(p + 124 + 4 * i);
    for (int i = 0; i < 7; ++i) freeSkills[i] = ReadS32LE(p + 132 + 4 * i);
    for (int i = 0; i < 4; ++i) gauges[i] = ReadS32LE(p + 160 + 4 * i);
    for (int i = 0; i < 7; ++i) freeSkillIds[i] = ReadS32LE(p + 176 + 4 * i);
    reservedB[0] = p[204];
    reservedB[1] = p[205];
    heatShare = ReadS16LE(p + 206);
    // The bonuses are signed bytes: 0xFF is read as -1, not 255. Thirteen of them and the three
    // reserved bytes fill 208 to 223, so the next word is aligned again at 224.
    for (int i = 0; i < 13; ++i) bonuses[i] = int8_t(p[208 + i]);
    for (int i = 0; i < 3; ++i) reservedC[i] = p[221 + i];
    setupValueE = ReadS32LE(p + 224);
    editId = ReadS32LE(p + 228);
    // Signed as well, since -1 is a value in use: FillPlayerSlot and MakeDebugRecord both store
    // it.
    voice = int8_t(p[232]);
    for (int i = 0; i < 3; ++i) tail[i] = p[233 + i];
}

// The counterpart of Read, with the same offsets. The reserved and tail bytes are carried along
// too, so a record that is read and written back does not lose them. `p` must have room for all
// 236 bytes.
void StartFighter::Write(uint8_t* p) const {
    WriteS32LE(p + 0, fighterId);
    WriteS32LE(p + 4, recordId);
    WriteF32LE(p + 8, health);
    p[12] = enemy;
    p[13] = teamMark;
    p[14] = lastEntrant;
    p[15] = ai;
    WriteS32LE(p + 16, aiFile);
    for (int i = 0; i < 8; ++i) WriteS32LE(p + 20 + 4 * i, values[i]);
    WriteS32LE(p + 52, startWeapon);
    WriteS32LE(p + 56, expReward);
    WriteS32LE(p + 60, moneyReward);
    WriteS32LE(p + 64, entryWave);
    WriteS32LE(p + 68, entryDelay);
    WriteS32LE(p + 72, setupValueD);
    for (int i = 0; i < 3; ++i) WriteF32LE(p + 76 + 4 * i, scaleBody[i]);
    WriteS32LE(p + 88, styleId);
    WriteS32LE(p + 92, styleLevel);
    for (int i = 0; i < 5; ++i) WriteS32LE(p + 96 + 4 * i, styleParts[i]);
    for (int i = 0; i < 2; ++i) WriteU32LE(p + 116 + 4 * i, reservedA[i]);
    for (int i = 0; i < 2; ++i) WriteS32LE(p + 124 + 4 * i, vanish[i]);
    for (int i = 0; i < 7; ++i) WriteS32LE(p + 132 + 4 * i, freeSkills[i]);
    for (int i = 0; i < 4; ++i) WriteS32LE(p + 160 + 4 * i, gauges[i]);
    for (int i = 0; i < 7; ++i) WriteS32LE(p + 176 + 4 * i, freeSkillIds[i]);
    p[204] = reservedB[0];
    p[205] = reservedB[1];
    WriteS16LE(p + 206, heatShare);
    for (int i = 0; i < 13; ++i) p[208 + i] = uint8_t(bonuses[i]);
    for (int i = 0; i < 3; ++i) p[221 + i] = reservedC[i];
    WriteS32LE(p + 224, setupValueE);
    WriteS32LE(p + 228, editId);
    p[232] = uint8_t(voice);
    for (int i = 0; i < 3; ++i) p[233 + i] = tail[i];
}

// ---------------------------------------------------------------------------
// BattleStartInfo

namespace {
struct VsModeEntry {
    const char* name;
    int players;
    int enemies;
};
// The index in this table is the vsMode value itself, and CheckVsMode and WriteDebugSetup use the
// indices as plain numbers, so the order must not change. Modes 1 and 3 both have one player and
// two enemies, and modes 2 and 4 both have one and three: head counts alone cannot tell a
// free-for-all from a team fight.
constexpr VsModeEntry kVsModes[] = {
    {"1_vs_1", 1, 1}, {"1_vs_1_vs_1", 1, 2}, {"1_vs_1_vs_1_vs_1", 1, 3}, {"1_vs_2", 1, 2},
    {"1_vs_3", 1, 3}, {"2_vs_1", 2, 1},      {"2_vs_2", 2, 2},
};
constexpr int kVsModeCount = int(sizeof(kVsModes) / sizeof(kVsModes[0]));

// Slot loops never run past the four slots, whatever the request says.
int SlotLimit(int count) {
    return count < 0 ? 0 : (count > BattleStartInfo::kSlotCount ? BattleStartInfo::kSlotCount : count);
}

// In a normal battle the player owns slot 0 and the records fill the slots from 1 on. In the other
// kinds slot 0 comes from a record as well.
bool IsNormalBattle(const GameRecord* setup) {
    return setup->U8(BattleSetup::kAdhoc) == 0 && setup->U8(BattleSetup::kByte10687) == 0 &&
           setup->U8(BattleSetup::kByte10688) == 0;
}

// A float health truncated to the player's int health; values past the int
// (a debug hp near its limit rounds up to 2^31 as a float) stop at its ends.
int TruncateHealth(float health) {
    // The test comes before the cast because converting a float outside the int range is undefined
    // in C++. -2^31 itself fits an int, so the lower test is strict while the upper one includes
    // 2^31.
    if (health >= 2147483648.0f) return INT32_MAX;
    if (health < -2147483648.0f) return INT32_MIN;
    return int(health);
}

void ReportBadRecord(int64_t record) {
    HostPrintf("*\n*\n*\nerr!! start_info record %lld out of range\n*\n*\n*\n", (long long)record);
}
}  // namespace

// The health ratio, the gauges and the debug values are set here and not in ClearBuildFields: they
// have to survive from one Build to the next, for a retry and for later rounds of a debug start.
BattleStartInfo::BattleStartInfo() {
    ClearBuildFields();
    playerHealthRatio = 0.0f;
    std::memset(playerGauges, 0, sizeof(playerGauges));
    std::memset(&debugValues, 0, sizeof(debugValues));
}

const char* BattleStartInfo::VsModeName(int vsMode) {
    // Out of range gives a printable "?" and not null, because Report passes the result straight
    // to a %s.
    return vsMode >= 0 && vsMode < kVsModeCount ? kVsModes[vsMode].name : "?";
}

bool BattleStartInfo::IsBossId(int specialId) {
    return (specialId >= 1 && specialId <= 11) || (specialId >= 21 && specialId <= 32);
}

// CopyRequest writes the endless, limit, ranking, target and ad hoc fields only when the request
// has them, so this clearing is what keeps values of an earlier battle out of the next one.
void BattleStartInfo::ClearBuildFields() {
    battleId = specialId = soundKey = vsMode = 0;
    for (StartFighter& f : fighters) f.Clear();
    stage = 0;
    std::memset(setupWords, 0, sizeof(setupWords));
    time = extSituation = fighterCount = intro = happenIntro = 0;
    introPromptTime = 0.0f;
    endlessMax = 0;
    std::memset(limits, 0, sizeof(limits));
    std::memset(ranks, 0, sizeof(ranks));
    hitman = supportChar = adhocEntry = adhocSeed = adhocMode = 0;
    std::memset(adhocNames, 0, sizeof(adhocNames));
    adhocPlacement = 0;
    adhocValue = 0.0f;
    difficulty = endlessRemaining = nextRecord = 0;
    bossBattle = 0;
}

// The order of the steps matters. The debug file has to be written into the request before the
// request is examined, the player's slot filled before the costume changes its id, and the slots
// filled before enemies are counted.
void BattleStartInfo::Build(bool retry) {
    BattleManager* manager = BattleManager::Instance();
    GameRecord* setup = BattleSetupPtr;

    HostPrintf("\n----- battle -----\n\n");
    ClearBuildFields();
    // The default for slots that nothing fills. FillPlayerSlot sets 0, and a copied record brings
    // its own number.
    for (StartFighter& f : fighters) f.aiFile = 4;

    // A retry keeps the difficulty saved in the manager's continue values, even if the system
    // setting is different by now.
    difficulty = retry ? manager->continueValues.difficulty : SystemData::GetDifficulty(SystemDataPtr);

    // Only the first round without a valid request reads the file. Later rounds use the records
    // that round wrote into the request.
    if (setup->U8(BattleSetup::kRequestValid) == 0 && manager->round <= 0) ReadDebugFile();
    const bool valid = setup->U8(BattleSetup::kRequestValid) != 0;
    // Taken after the debug file, because WriteDebugSetup sets the ad hoc byte this depends on.
    const bool normal = IsNormalBattle(setup);

    if (normal) {
        // Not needed for a debug start: WriteDebugSetup has already put the first fighter into
        // slot 0.
        if (valid) FillPlayerSlot(retry);
        // FillPlayerSlot has just taken the style parts and vanish values from the player data; a
        // retry puts back the ones saved in the continue values.
        if (retry) {
            for (int i = 0; i < 5; ++i) fighters[0].styleParts[i] = manager->continueValues.styleParts[i];
            for (int i = 0; i < 2; ++i) fighters[0].vanish[i] = manager->continueValues.vanish[i];
        }
    }

    // The copy of the records leaves slot 0 alone in a normal battle, so the player filled in
    // above survives it.
    CopyRequest();
    CopyRecords(manager->round);

    if (valid) {
        if (BattleRequest::HasFlag(setup, 128) && CompanionData::GetState(CompanionDataPtr) == 1)
            supportChar = CompanionData::GetId(CompanionDataPtr);
    } else {
        supportChar = debugValues.supportChar;
    }

    if (setup->U8(BattleSetup::kAdhoc) != 0 && valid) {
        BattleRandomLock(adhocSeed);
        // The seed goes through uint32_t so that a negative one is not sign-extended: -1 becomes
        // 0x00000000FFFFFFFF and not 64 set bits. Both generators start from the request's seed.
        GetRandomGenerator()->Seed(uint64_t(uint32_t(adhocSeed)));
    }

    SetPlayerCostumeId();

    // Ids above 800 are the versus cut-ins, which are played without a happen intro.
    if (intro > 800) happenIntro = 0;

    if (setup->U8(BattleSetup::kEndless) != 0) {
        int enemiesInSlots = 0;
        for (int j = 0; j < fighterCount; ++j)
            if (fighters[j].enemy) ++enemiesInSlots;
        // The first record not yet used by a slot. In a normal battle slot 0 took none, so the
        // records used are one fewer than the fighters.
        nextRecord = normal ? fighterCount - 1 : fighterCount;
        // Entrants come from the records behind nextRecord: no more of them
        // than the 32 records hold (the total shrinks with them, so the judge
        // can still reach it).
        const int64_t remaining = int64_t(endlessMax) - enemiesInSlots;
        // With 2 fighters in a normal battle, one of them an enemy, nextRecord is 1 and 31 records
        // are available. An endlessMax of 10 leaves 9 entrants; an endlessMax of 50 would leave
        // 49, so the entrants are cut to 31 and endlessMax to 32. A nextRecord of -1 (a normal
        // battle without fighters) counts as 0.
        const int available = BattleSetup::kRecordCount - (nextRecord < 0 ? 0 : nextRecord);
        if (remaining < 0) {
            endlessRemaining = 0;
        } else if (remaining > available) {
            endlessRemaining = available;
            endlessMax = enemiesInSlots + available;
        } else {
            endlessRemaining = int(remaining);
        }
    }

    if (valid)
        bossBattle = (BattleRequest::HasFlag(setup, 8) || BattleRequest::HasFlag(setup, 16)) ? 1 : 0;
    else
        bossBattle = debugValues.bossBattle != 0 ? 1 : 0;
    // A boss battle needs an id that IsBossId accepts: 15, for example, falls in the gap between
    // the two ranges and becomes 21.
    if (bossBattle && !IsBossId(specialId)) specialId = 21;

    // Reported before the check, so the log shows the vs mode as requested, followed by any
    // complaint about it.
    Report();
    CheckVsMode();
}

// Builds slot 0 from the player data. Fields not set here, such as the bonuses and freeSkillIds,
// stay at the zeros of ClearBuildFields. The id 101 is provisional: SetPlayerCostumeId may replace
// it.
void BattleStartInfo::FillPlayerSlot(bool retry) {
    GameRecord* player = PlayerDataPtr;
    StartFighter& p = fighters[0];
    p.fighterId = 101;
    p.recordId = 1;
    p.health = float(GetHealth(player));
    const int maxHealth = GetMaxHealth(player);
    // The first start remembers the share of health and a retry applies it to the present maximum:
    // 300 of 400 is stored as 0.75, and with a maximum of 500 the retry starts at 375. A maximum
    // of 0 counts as full, which avoids the division.
    if (!retry)
        playerHealthRatio = maxHealth > 0 ? p.health / float(maxHealth) : 1.0f;
    else
        p.health = float(maxHealth) * playerHealthRatio;
    p.enemy = p.ai = p.teamMark = 0;
    p.aiFile = 0;
    std::memset(p.values, 0, sizeof(p.values));
    p.startWeapon = p.expReward = p.moneyReward = p.entryWave = p.entryDelay = p.setupValueD = 0;
    p.scaleBody[0] = p.scaleBody[1] = p.scaleBody[2] = 1.0f;
    p.styleId = GetStyle(player);
    p.styleLevel = GetStyleLevel(player, -1);
    p.voice = -1;
    for (int i = 0; i < 5; ++i) p.styleParts[i] = GetStylePart(player, i);
    for (int i = 0; i < 2; ++i) p.vanish[i] = PlayerData::GetVanish(player, i);
    for (int i = 0; i < 7; ++i) p.freeSkills[i] = GetFreeSkill(player, i);
    for (int i = 0; i < 4; ++i) {
        // The gauges follow the same plan: remembered on a first start, and put back on a retry in
        // place of the player's current ones.
        if (!retry) {
            p.gauges[i] = PlayerData::GetGauge(player, i);
            playerGauges[i] = p.gauges[i];
        } else {
            p.gauges[i] = playerGauges[i];
        }
    }
}

// Overwrites the whole slot, or leaves it untouched and returns false. A bad slot is refused
// silently, a bad record is reported. The record number is 64 bits wide so that callers can add
// offsets without overflow; it is narrowed only after the range check.
bool BattleStartInfo::CopyRecordToSlot(int64_t record, int slot) {
    if (slot < 0 || slot >= kSlotCount) return false;
    if (record < 0 || record >= BattleSetup::kRecordCount) {
        ReportBadRecord(record);
        return false;
    }
    fighters[slot].Read(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(int(record)), BattleSetup::kRecordSize));
    return true;
}

void BattleStartInfo::CopyRecords(int round) {
    GameRecord* setup = BattleSetupPtr;
    const int count = SlotLimit(setup->S32(BattleSetup::kFighterCount));
    if (setup->U8(BattleSetup::kAdhoc) != 0) {
        if (setup->S32(BattleSetup::kAdhocMode) == 0) {
            // Two records belong to each round: with two fighters, round 0 takes records 0 and 1,
            // round 1 takes 2 and 3.
            for (int j = 0; j < count; ++j) CopyRecordToSlot(2 * int64_t(round) + j, j);
        } else {
            const int entry = setup->S32(BattleSetup::kAdhocEntry);
            const int64_t offset = setup->S32(BattleSetup::kRecordOffsetWord);
            // The first `entry` slots read the records from the start, the others read them
            // `offset` further on. With entry 2, offset 4 and four fighters the slots take records
            // 0, 1, 6 and 7.
            for (int j = 0; j < count; ++j) CopyRecordToSlot(j < entry ? j : j + offset, j);
        }
    } else if (setup->U8(BattleSetup::kByte10687) != 0) {
        for (int j = 0; j < count; ++j) CopyRecordToSlot(j, j);
    } else {
        // A normal battle shifts the records by one slot to spare the player: with three fighters,
        // records 0 and 1 go to slots 1 and 2. With r = 0 record and slot numbers agree.
        const int r = IsNormalBattle(setup) ? 1 : 0;
        for (int j = 0; j < count - r; ++j) CopyRecordToSlot(j, j + r);
    }
}

// Copies the request's own words, not its fighters. It also raises the manager's mode flags; they
// are only ever set to 1 here, so a mode the request lacks leaves its flag as it was.
void BattleStartInfo::CopyRequest() {
    BattleManager* manager = BattleManager::Instance();
    GameRecord* setup = BattleSetupPtr;
    battleId = setup->S32(BattleSetup::kBattleId);
    specialId = setup->S32(BattleSetup::kSpecialId);
    soundKey = setup->S32(BattleSetup::kSoundKey);
    vsMode = setup->S32(BattleSetup::kVsMode);
    stage = setup->S32(BattleSetup::kStage);
    for (int i = 0; i < 3; ++i) setupWords[i] = setup->S32(BattleSetup::kSetupWords + 4 * size_t(i));
    time = setup->S32(BattleSetup::kTime);
    extSituation = setup->S32(BattleSetup::kExtSituation);
    fighterCount = SlotLimit(setup->S32(BattleSetup::kFighterCount));
    intro = setup->S32(BattleSetup::kIntro);
    happenIntro = setup->S32(BattleSetup::kHappenIntro);
    introPromptTime = setup->F32(BattleSetup::kIntroPromptTime);
    if (setup->U8(BattleSetup::kEndless) != 0) {
        manager->endless = 1;
        endlessMax = setup->S32(BattleSetup::kEndlessMax);
    }
    for (int t = 0; t < 2; ++t) {
        const size_t at = BattleSetup::kLimits + 12 * size_t(t);
        // The first word decides for its group of three: at zero the group is skipped and its
        // limits keep the zeros from the clearing.
        if (setup->S32(at) == 0) continue;
        manager->limitBattle = 1;
        for (int i = 0; i < 3; ++i) limits[t][i] = setup->S32(at + 4 * size_t(i));
    }
    if (setup->U8(BattleSetup::kRanking) != 0) {
        manager->rankingBattle = 1;
        for (int i = 0; i < 4; ++i) ranks[i] = setup->S32(BattleSetup::kRanks + 4 * size_t(i));
    }
    if (setup->U8(BattleSetup::kTarget) != 0) {
        manager->targetBattle = 1;
        // The same byte serves as the switch above and as the value kept, so its exact number is
        // preserved.
        hitman = setup->U8(BattleSetup::kTarget);
    }
    if (setup->U8(BattleSetup::kAdhoc) != 0) {
        manager->adhoc = 1;
        adhocEntry = setup->S32(BattleSetup::kAdhocEntry);
        adhocSeed = setup->S32(BattleSetup::kAdhocSeed);
        adhocMode = setup->S32(BattleSetup::kAdhocMode);
        // The names come from the peers: each is cut to its 22 bytes.
        for (int i = 0; i < kSlotCount; ++i) {
            // The copy takes kNameSize bytes although the names lie kAdhocNameSize apart in the
            // request, so the two sizes must not be mixed up.
            std::memcpy(adhocNames[i],
                        setup->Bytes(BattleSetup::kAdhocNames + BattleSetup::kAdhocNameSize * size_t(i), kNameSize),
                        kNameSize);
            adhocNames[i][kNameSize - 1] = '\0';
        }
        adhocPlacement = setup->S32(BattleSetup::kAdhocPlacement);
        adhocValue = setup->F32(BattleSetup::kAdhocValue);
    }
}

// Gives the player the model id of the chosen costume. A debug start is left out, so the id from
// its file stands.
void BattleStartInfo::SetPlayerCostumeId() {
    GameRecord* setup = BattleSetupPtr;
    if (!IsNormalBattle(setup) || setup->U8(BattleSetup::kRequestValid) == 0) return;
    int first = -1;
    for (int j = 0; j < fighterCount; ++j) {
        // Looks for the first id from 100 to 199. Only a match in slot 0 counts, which is where
        // FillPlayerSlot put 101; with no fighters at all nothing is changed.
        if (fighters[j].fighterId / 100 == 1) {
            first = j;
            break;
        }
    }
    if (first != 0) return;
    const int costume = CityState::GetCostume(CityStatePtr);
    const int word140 = setup->S32(BattleSetup::kCostumeFighter);
    int id;
    // A positive word from the request wins over the costume: 3 gives id 103. Otherwise costume 35
    // gives 3501, any costume below 6 the plain 101, and the rest their number plus 100, such as
    // 107 for costume 7.
    if (word140 > 0)
        id = word140 + 100;
    else if (costume == 35)
        id = 3501;
    else if (costume < 6)
        id = 101;
    else
        id = costume + 100;
    fighters[0].fighterId = id;
}

void BattleStartInfo::Report() const {
    // Counts the empty slots before the first used one, so ids 0, 0, 205, 0 report slots 0 and 1
    // but not the last.
    int firstUsed = 0;
    while (firstUsed < kSlotCount && fighters[firstUsed].fighterId == 0) ++firstUsed;
    for (int k = 0; k < firstUsed; ++k) HostPrintf("*\n*\n*\nnerr!! start_info.fighter[ %d ].Id=0\n*\n*\n*\n", k);
    HostPrintf("BattleId=%d\n", battleId);
    HostPrintf("Field=%03d\n", stage);
    HostPrintf("IntroId=%d\n", intro);
    if (bossBattle) HostPrintf("BossId=%d\n", specialId);
    HostPrintf("RegCharacter=%d\n", fighterCount);
    for (int k = 0; k < kSlotCount; ++k) {
        const StartFighter& f = fighters[k];
        HostPrintf("P%d: id=%5d style=%d level=%d enemy=%s %s\n", k + 1, f.fighterId, f.styleId, f.styleLevel,
                   f.enemy ? "yes" : "no", f.ai ? ":com" : "");
    }
    HostPrintf("vs_mode=%s\n", VsModeName(vsMode));
    // Reporting also works without a manager: the two mode lines are then simply left out.
    const BattleManager* manager = BattleManager::Current();
    if (manager && manager->adhoc) HostPrintf("adhoc=on\n");
    if (manager && manager->endless) HostPrintf("endless=on  enemy_max=%d\n", endlessMax);
}

// Compares the requested mode with the fighters really present and, on a difference, replaces it
// by the team mode for the counts. One player and two enemies under mode 0 end up as mode 3.
void BattleStartInfo::CheckVsMode() {
    int players = 0, enemies = 0;
    for (int j = 0; j < fighterCount; ++j) (fighters[j].enemy ? enemies : players)++;
    const bool known = vsMode >= 0 && vsMode < kVsModeCount;
    if (known && kVsModes[vsMode].players == players && kVsModes[vsMode].enemies == enemies) return;
    HostPrintf("*\n*\n*\nerr!! vs_mode char_cnt differ! player=%d enemy=%d\n*\n*\n*\n", players, enemies);
    // The free-for-all modes are kept even when the counts differ, since the choice below knows
    // only the team modes and would turn them into one.
    if (vsMode == 1 || vsMode == 2) return;
    // The numbers are indices into kVsModes. A combination not listed, such as a player without an
    // enemy, leaves the mode as requested.
    if (players == 1 && enemies == 1)
        vsMode = 0;
    else if (players == 1 && enemies == 2)
        vsMode = 3;
    else if (players == 1 && enemies == 3)
        vsMode = 4;
    else if (players == 2 && enemies == 1)
        vsMode = 5;
    else if (players == 2 && enemies == 2)
        vsMode = 6;
}

// ---------------------------------------------------------------------------
// Entrants

namespace {
// The peers' result exchange, when this is an ad hoc battle whose peers share
// the request's enemies and number them through it (with a connection).
AdhocExchange* EntrantExchange() {
    GameRecord* setup = BattleSetupPtr;
    // Any null from here on means that entrants are numbered locally, from nextRecord.
    if (!setup->U8(BattleSetup::kAdhoc) || !setup->U8(BattleSetup::kSharedEnemies)) return nullptr;
    AdhocSession* session = GetAdhocSession();
    if (!session || !session->GetConnection()) return nullptr;
    return session->GetResultExchange();
}
}  // namespace

// Maps the n-th entrant, counted from 0, to its record: with nextRecord 1, entrant 0 is record 1.
// The sum is made in 64 bits, and one that does not fit an int becomes -1, which CopyRecordToSlot
// refuses.
int BattleStartInfo::EntrantRecord(int n) const {
    if (AdhocExchange* exchange = EntrantExchange()) return AdhocExchange_RecordIndex(exchange, n);
    const int64_t record = int64_t(n) + nextRecord;
    return record < INT32_MIN || record > INT32_MAX ? -1 : int(record);
}

// Looks at when an entrant is due without loading it into a slot. False means there is no such
// entrant; in the local case the outputs are then untouched, and either pointer may be null.
bool BattleStartInfo::GetEntrantValues(int n, int* wave, int* delay) const {
    if (AdhocExchange* exchange = EntrantExchange()) return AdhocExchange_NextWave(exchange, n, wave, delay);
    if (n >= endlessRemaining) return false;
    const int record = EntrantRecord(n);
    if (!BattleSetup::IsRecordIndex(record)) return false;
    const uint8_t* p = BattleSetupPtr->Bytes(BattleSetup::RecordOffset(record), BattleSetup::kRecordSize);
    // Offsets 64 and 68 are entryWave and entryDelay as StartFighter::Read lays them out.
    if (wave) *wave = ReadS32LE(p + 64);
    if (delay) *delay = ReadS32LE(p + 68);
    return true;
}

// Replaces the slot's whole contents. The count in endlessRemaining is not consulted here, only in
// GetEntrantValues; a record number outside the table returns false and leaves the slot as it was.
bool BattleStartInfo::LoadEntrant(int slot, int n) { return CopyRecordToSlot(EntrantRecord(n), slot); }

// ---------------------------------------------------------------------------
// Debug start file

namespace {
// The elements of the debug start file, the values each one fills and the
// range every value must lie in. Ids the battle looks up also have to be in
// the table that takes them: one it would replace or never find is refused.
struct DebugElement {
    const char* name;
    // Together with `count` this describes a run of 4-byte words inside the struct, which
    // ReadDebugElement fills with a plain memcpy. The field must therefore really be an int32 or
    // float array of at least that length.
    size_t offset;  // in BattleDebugValues
    int count;      // the most values it holds (8 or fewer)
    bool floats;
    int32_t min, max;             // ints only
    bool (*accepts)(int32_t id);  // ints only; null: the range alone
};
// As a pair these accept every int32, for switches and for values passed on without a check.
constexpr int32_t kAny = INT32_MIN, kMax = INT32_MAX;
// Fighter ids name a model (model number = id / 100, up to the last model);
// ids 1..99 are edit characters, drawn from their edit id.
constexpr int32_t kLastFighterId = (FighterModelSetup::kLastModel + 1) * 100 - 1;

// A body scale sizes the fighter's model and its hit body: none, a mirror
// or a giant past the stage is no fighter.
constexpr float kMaxBodyScale = 10.0f;

bool IsSpecialIdOrNone(int32_t id) { return id == 0 || BattleStartInfo::IsBossId(id); }
// The intro plays ids up to 800 as the ordinary opening and the versus
// cut-ins by their own id; any other id would be played as another.
bool IsPlayedIntro(int32_t id) { return (id >= 0 && id <= 800) || BattleIntro::VersusNumber(id) == id; }
bool IsGuestOrNone(int32_t id) { return id == 0 || BattleCrowdManager::IsGuestId(id); }

// The first macro makes entries checked by range alone, the second single ids checked by a
// function, with the range left wide open.
#define HS_DEBUG_INTS(name, field, count, min, max) \
    { name, offsetof(BattleDebugValues, field), count, false, min, max, nullptr }
#define HS_DEBUG_IDS(name, field, accepts) \
    { name, offsetof(BattleDebugValues, field), 1, false, kAny, kMax, accepts }
// A position in this table is also the position in the `seen` array, so the order carries no other
// meaning. The per-player rows of styleParts and vanish are separate elements, each starting at
// its own row.
const DebugElement kDebugElements[] = {
    HS_DEBUG_INTS("battle_id", battleId, 1, kAny, kMax),
    HS_DEBUG_IDS("battle_spc_id", specialId, &IsSpecialIdOrNone),
    // The stage's sets are named by two digits ("bat_bg%02d.csc").
    HS_DEBUG_INTS("stage_id", stageId, 1, 0, 99),
    HS_DEBUG_INTS("fighter_id", fighterId, 4, 0, kLastFighterId),
    // An edit id names one of the saved edit characters (the battle takes it
    // modulo their count).
    HS_DEBUG_INTS("edit_id", editId, 4, 0, BattleSetup::kEditCharacterCount - 1),
    HS_DEBUG_INTS("hp", hp, 4, 0, kMax),
    HS_DEBUG_INTS("ai", ai, 4, kAny, kMax),
    HS_DEBUG_INTS("ai_type", aiType, 4, 0, 999),  // "AI_%03d"
    HS_DEBUG_INTS("enemy", enemy, 4, kAny, kMax),
    {"scale_body", offsetof(BattleDebugValues, scaleBody), 4, true, 0, 0, nullptr},
    // Style and level index the style table (out of it, a fighter fills no parts).
    HS_DEBUG_INTS("style_id", styleId, 4, 0, StyleTable::kStyleCount - 1),
    HS_DEBUG_INTS("style_lv", styleLevel, 4, 0, StyleTable::kLevelCount - 1),
    HS_DEBUG_INTS("style_parts_1P", styleParts[0], 5, kAny, kMax),
    HS_DEBUG_INTS("style_parts_2P", styleParts[1], 5, kAny, kMax),
    HS_DEBUG_INTS("style_parts_3P", styleParts[2], 5, kAny, kMax),
    HS_DEBUG_INTS("style_parts_4P", styleParts[3], 5, kAny, kMax),
    // Evasion sets are named by three digits ("vanish_p_%03d").
    HS_DEBUG_INTS("vanish_1P", vanish[0], 2, 0, 999),
    HS_DEBUG_INTS("vanish_2P", vanish[1], 2, 0, 999),
    HS_DEBUG_INTS("vanish_3P", vanish[2], 2, 0, 999),
    HS_DEBUG_INTS("vanish_4P", vanish[3], 2, 0, 999),
    HS_DEBUG_INTS("free_skill", freeSkill, 7, kAny, kMax),
    HS_DEBUG_INTS("boss_battle", bossBattle, 1, kAny, kMax),
    // Seconds, 0 for no limit; the battle clock shows three digits.
    HS_DEBUG_INTS("time", time, 1, 0, 999),
    HS_DEBUG_INTS("ext_situation", extSituation, 1, kAny, kMax),
    HS_DEBUG_IDS("intro", intro, &IsPlayedIntro),
    HS_DEBUG_INTS("happen_intro", happenIntro, 1, kAny, kMax),
    HS_DEBUG_INTS("endless_battle", endlessBattle, 1, kAny, kMax),
    HS_DEBUG_INTS("endless_battle_max", endlessBattleMax, 1, 0, kMax),
    HS_DEBUG_INTS("limit_battle", limitBattle, 3, kAny, kMax),
    HS_DEBUG_INTS("ranking_battle", rankingBattle, 1, kAny, kMax),
    HS_DEBUG_INTS("rank", rank, 4, kAny, kMax),
    HS_DEBUG_INTS("hitman_battle", hitmanBattle, 1, kAny, kMax),
    HS_DEBUG_INTS("adhoc", adhoc, 1, kAny, kMax),
    HS_DEBUG_INTS("adhoc_entry", adhocEntry, 1, kAny, kMax),
    HS_DEBUG_INTS("adhoc_mode", adhocMode, 1, 0, 3),
    HS_DEBUG_IDS("support_char", supportChar, &IsGuestOrNone),
};
#undef HS_DEBUG_INTS
#undef HS_DEBUG_IDS

void ReportBadStartFile(const char* problem) { HostError("%s: %s", BattleStartInfo::kDebugFile, problem); }

// Reads the element under the cursor into `values` when it is one of the
// file's; false (reported) when it holds no value, a value that is not a
// number, more values than its slots, a value out of its range, or that
// came before (the second would silently replace the first). Values are
// read as they are written: a bad one is not taken as 0.
bool ReadDebugElement(const XmlReader& xml, BattleDebugValues* values, bool* seen) {
    const char* name = xml.GetName();
    for (size_t k = 0; k < std::size(kDebugElements); ++k) {
        const DebugElement& e = kDebugElements[k];
        if (std::strcmp(name, e.name) != 0) continue;
        char problem[160];
        if (seen[k]) {
            std::snprintf(problem, sizeof problem, "<%s> is given twice", name);
            ReportBadStartFile(problem);
            return false;
        }
        seen[k] = true;
        const int given = xml.GetValueCount();
        if (given == 0) {
            std::snprintf(problem, sizeof problem, "<%s> holds no value", name);
            ReportBadStartFile(problem);
            return false;
        }
        // Tested before the values are read, which keeps them inside the two local arrays of
        // eight.
        if (given > e.count) {
            std::snprintf(problem, sizeof problem, "<%s> holds %d values, at most %d", name, given, e.count);
            ReportBadStartFile(problem);
            return false;
        }
        float f[8] = {};  // no element holds more than 7 values
        int32_t v[8] = {};
        // Fewer values read than given means that one of them did not parse as a number.
        const int read = e.floats ? xml.GetFloatArray(f, e.count) : xml.GetIntArray(v, e.count);
        const char* fault = read < given ? "is not a number" : nullptr;
        for (int i = 0; !fault && i < read; ++i) {
            // The entry's min and max apply to ints only; a float must be finite and then lie
            // above 0 and no higher than kMaxBodyScale, so 10 passes and 0 does not.
            if (e.floats ? !std::isfinite(f[i]) : (v[i] < e.min || v[i] > e.max || (e.accepts && !e.accepts(v[i]))))
                fault = e.floats ? "is not a finite number" : "is out of its range";
            else if (e.floats && !(f[i] > 0.0f && f[i] <= kMaxBodyScale))
                fault = "is out of its range";
        }
        if (fault) {
            std::snprintf(problem, sizeof problem, "<%s>%.40s</%s> %s", name, xml.GetText(), name, fault);
            ReportBadStartFile(problem);
            return false;
        }
        // The fields are the struct's own words (int32 or float) at the offset.
        uint8_t* at = reinterpret_cast<uint8_t*>(values) + e.offset;
        // Only the values given are copied. With two values for a four-value element, the last two
        // keep the 0 that ParseDebugText put there.
        if (e.floats)
            std::memcpy(at, f, sizeof(float) * size_t(read));
        else
            std::memcpy(at, v, sizeof(int32_t) * size_t(read));
        return true;
    }
    return true;  // not one of the file's elements: skipped
}
}  // namespace

bool BattleStartInfo::ParseDebugFile() {
    DiskFile file;
    const bool read = file.ReadAll(kDebugFile);
    const bool ok = read ? ParseDebugText(file.Data(), file.Size(), &debugValues) : false;
    if (!read) {
        // ParseDebugText does its own clearing, but it is not called when the read fails, so the
        // values of an earlier file are cleared here.
        std::memset(&debugValues, 0, sizeof(debugValues));
        ReportBadStartFile("the file cannot be read");
    }
    file.Close();
    return ok;
}

// All or nothing: `values` ends up either with a complete, checked file or entirely zero. Elements
// the file leaves out stay 0. Each problem is reported where it is found, and the first one ends
// the parse.
bool BattleStartInfo::ParseDebugText(const uint8_t* text, size_t size, BattleDebugValues* values) {
    std::memset(values, 0, sizeof(*values));
    if (!text || size == 0) {
        ReportBadStartFile("the file is empty");
        return false;
    }
    // The XML parser takes time that grows with the square of an element's
    // attributes: a file far past any start file's size is refused unread.
    if (size > kMaxDebugFileSize) {
        char problem[96];
        std::snprintf(problem, sizeof problem, "the file is larger than %u bytes", unsigned(kMaxDebugFileSize));
        ReportBadStartFile(problem);
        return false;
    }
    XmlReader xml;
    bool ok = xml.Parse(reinterpret_cast<const char*>(text), size);
    if (!ok) {
        ReportBadStartFile("the file is not well-formed XML");
    } else if (!xml.Find("start_info/")) {
        ReportBadStartFile("no <start_info> element with values");
        ok = false;
    } else {
        bool seen[std::size(kDebugElements)] = {};
        // Find has already placed the cursor on the first element, so it is read before Next moves
        // on.
        do ok = ReadDebugElement(xml, values, seen);
        while (ok && xml.Next() != 0);
    }
    if (ok) {
        bool anyFighter = false;
        // One id above 0 is enough. The slots at 0 take no part, and the health check below passes
        // over them too.
        for (int32_t id : values->fighterId) anyFighter = anyFighter || id > 0;
        if (!anyFighter) {
            ReportBadStartFile("<fighter_id> names no fighter");
            ok = false;
        }
    }
    // A fighter that takes part with no health would start knocked out.
    for (int k = 0; ok && k < kSlotCount; ++k) {
        if (values->fighterId[k] <= 0 || values->hp[k] > 0) continue;
        char problem[96];
        std::snprintf(problem, sizeof problem, "<hp> gives fighter %dP (id %d) no health", k + 1,
                      int(values->fighterId[k]));
        ReportBadStartFile(problem);
        ok = false;
    }
    // A file that is not right starts nothing of what it says.
    if (!ok) std::memset(values, 0, sizeof(*values));
    return ok;
}

// Builds a fighter from one column of the debug values. A slot out of range yields a cleared
// fighter, since the clearing comes before the check.
void BattleStartInfo::MakeDebugRecord(StartFighter* out, int slot) const {
    out->Clear();
    if (slot < 0 || slot >= kSlotCount) return;
    const BattleDebugValues& d = debugValues;
    out->fighterId = d.fighterId[slot];
    out->recordId = 1;
    out->health = float(d.hp[slot]);
    // Any nonzero number in the file counts as yes; the record holds just 0 or 1.
    out->enemy = d.enemy[slot] != 0 ? 1 : 0;
    out->ai = d.ai[slot] != 0 ? 1 : 0;
    out->aiFile = d.aiType[slot];
    out->values[3] = 100;
    out->startWeapon = 0;
    out->teamMark = 1;
    out->expReward = 500;
    out->moneyReward = 10000;
    for (int i = 0; i < 3; ++i) out->scaleBody[i] = d.scaleBody[slot];
    out->styleId = d.styleId[slot];
    out->styleLevel = d.styleLevel[slot];
    for (int i = 0; i < 5; ++i) out->styleParts[i] = d.styleParts[slot][i];
    for (int i = 0; i < 2; ++i) out->vanish[i] = d.vanish[slot][i];
    // The skills named in the file do not go here: WriteDebugSetup hands them to the player data.
    for (int i = 0; i < 7; ++i) out->freeSkills[i] = 1;
    out->editId = d.editId[slot];
    out->voice = -1;
}

bool BattleStartInfo::ReadDebugFile() {
    // A bad file is reported and overwrites nothing: the battle then has no
    // request and no fighters, and the run fails on the error.
    if (!ParseDebugFile()) return false;
    WriteDebugSetup();
    return true;
}

// Writes the debug values in the layout of a real request, so that Build can go on through
// CopyRequest and CopyRecords as usual. It does not set kRequestValid, which is how Build still
// tells a debug start from a requested one.
void BattleStartInfo::WriteDebugSetup() {
    const BattleDebugValues& d = debugValues;
    GameRecord* setup = BattleSetupPtr;
    GameRecord* player = PlayerDataPtr;
    const bool adhoc = d.adhoc != 0;

    StartFighter record;
    int next = 0;
    for (int k = 0; k < kSlotCount; ++k) {
        if (d.fighterId[k] <= 0) continue;
        // In a normal battle CopyRecords starts at slot 1, so the first fighter goes straight into
        // slot 0, and its style and health into the player data. In an ad hoc battle it needs a
        // record like the others.
        if (k == 0 && !adhoc) {
            MakeDebugRecord(&fighters[0], 0);
            SetStyle(player, fighters[0].styleId);
            SetHealth(player, TruncateHealth(fighters[0].health));
        } else {
            MakeDebugRecord(&record, k);
            // `next` advances only for fighters present, so unused slots leave no gap: ids 101, 0,
            // 205, 0 put the third fighter into record 0.
            record.Write(setup->Bytes(BattleSetup::RecordOffset(next++), BattleSetup::kRecordSize));
        }
    }

    setup->SetS32(BattleSetup::kBattleId, d.battleId);
    setup->SetS32(BattleSetup::kSpecialId, d.specialId);
    setup->SetS32(BattleSetup::kStage, d.stageId);
    setup->SetS32(BattleSetup::kTime, d.time);
    setup->SetS32(BattleSetup::kExtSituation, d.extSituation);
    setup->SetS32(BattleSetup::kIntro, d.intro);
    setup->SetS32(BattleSetup::kHappenIntro, d.happenIntro);
    setup->SetU8(BattleSetup::kEndless, d.endlessBattle != 0 ? 1 : 0);
    setup->SetS32(BattleSetup::kEndlessMax, d.endlessBattleMax);
    // Fills the first of the two limit groups that CopyRequest reads; the second is not written
    // here.
    for (int i = 0; i < 3; ++i) setup->SetS32(BattleSetup::kLimits + 4 * size_t(i), d.limitBattle[i]);
    setup->SetU8(BattleSetup::kRanking, d.rankingBattle != 0 ? 1 : 0);
    for (int i = 0; i < 4; ++i) setup->SetS32(BattleSetup::kRanks + 4 * size_t(i), d.rank[i]);
    setup->SetU8(BattleSetup::kTarget, d.hitmanBattle != 0 ? 1 : 0);
    setup->SetU8(BattleSetup::kAdhoc, adhoc ? 1 : 0);
    setup->SetS32(BattleSetup::kAdhocEntry, d.adhocEntry);
    setup->SetS32(BattleSetup::kAdhocMode, d.adhocMode);
    setup->SetS32(BattleSetup::kWord88, 0);
    setup->SetU8(BattleSetup::kByte93, 0);
    setup->SetS32(BattleSetup::kVsMode, 0);
    for (int i = 0; i < 3; ++i) setup->SetS32(BattleSetup::kSetupWords + 4 * size_t(i), 0);
    for (int i = 0; i < 4; ++i) setup->SetS32(BattleSetup::kEntryOrder + 4 * size_t(i), i);
    const uint64_t tick = GetSystemTick();
    // Adds the upper half of the tick to the lower one. The sum is unsigned, so it may wrap
    // without harm; a tick of 0x0000000200000005 gives 7.
    setup->SetS32(BattleSetup::kAdhocSeed, int32_t(uint32_t(tick) + uint32_t(tick >> 32)));
    uint8_t* names = setup->Bytes(BattleSetup::kAdhocNames, BattleSetup::kAdhocNameSize * kSlotCount);
    std::memset(names, 0, BattleSetup::kAdhocNameSize * kSlotCount);
    // One letter per slot, "A" to "D"; the zeros just written end each name.
    for (int i = 0; i < kSlotCount; ++i) names[BattleSetup::kAdhocNameSize * size_t(i)] = uint8_t('A' + i);
    setup->SetS32(BattleSetup::kWord368, 0);
    for (int i = 0; i < 7; ++i) PlayerData::SetFreeSkill(player, i, d.freeSkill[i]);

    int count = 0;
    for (int k = 0; k < kSlotCount; ++k)
        if (d.fighterId[k] != 0) ++count;
    // CopyRecords takes two records per round in this mode, so the count is 2 however many
    // fighters the file names.
    if (adhoc && d.adhocMode == 0) count = 2;
    setup->SetS32(BattleSetup::kFighterCount, count);

    if (adhoc && d.adhocMode == 0) {
        // Records 2 to 9 supply rounds 1 to 4. They alternate between copies of slots 0 and 1, so
        // record 2 comes from the first and record 9 from the second, all under fighter id 2.
        for (int i = 0; i < 8; ++i) {
            MakeDebugRecord(&record, i % 2);
            record.fighterId = 2;
            record.Write(setup->Bytes(BattleSetup::RecordOffset(2 + i), BattleSetup::kRecordSize));
        }
    }

    if (d.endlessBattle != 0) {
        int enemies = 0, source = 0;
        for (int k = 0; k < count && k < kSlotCount; ++k) {
            if (d.fighterId[k] != 0 && d.enemy[k] != 0) {
                ++enemies;
                // The last enemy found becomes the pattern for the later entrants.
                source = k;
            }
        }
        // Must agree with nextRecord in Build, or the entrants would be read from other records
        // than those written here.
        const int first = adhoc ? count : count - 1;
        // The enemies already in slots count towards the maximum. With 2 fighters, one an enemy,
        // and a maximum of 10, `first` is 1 and `end` is 10: records 1 to 9 are the nine entrants
        // still to come, and record 9 is marked as the last.
        int64_t end = int64_t(first) + (int64_t(d.endlessBattleMax) - enemies);
        // A larger maximum stops at the end of the record table; the last mark then moves to its
        // final record.
        if (end > BattleSetup::kRecordCount) end = BattleSetup::kRecordCount;
        for (int r = first < 0 ? 0 : first; r < end; ++r) {
            MakeDebugRecord(&record, source);
            record.fighterId = 2;
            record.entryWave = 1;
            record.entryDelay = 10;
            record.lastEntrant = r == end - 1 ? 1 : 0;
            record.Write(setup->Bytes(BattleSetup::RecordOffset(r), BattleSetup::kRecordSize));
        }
    }

    int players = 0;
    for (int k = 0; k < count && k < kSlotCount; ++k)
        if (d.enemy[k] == 0) ++players;
    // Replaces the 0 stored above, now that the head count is known. The numbers are again indices
    // into kVsModes: three fighters with one player give 3, or the free-for-all 1 when adhocMode
    // is 2. Two fighters keep 0.
    int mode = 0;
    if (count == 3)
        mode = players == 1 ? (d.adhocMode == 2 ? 1 : 3) : 5;
    else if (count == 4 && players == 1)
        mode = d.adhocMode == 2 ? 2 : 4;
    else if (count == 4 && players == 2)
        mode = 6;
    setup->SetS32(BattleSetup::kVsMode, mode);
}
