// hostcore's network mission object: the mission the network mode plays in
// the town, with the names and characters it assigns to the players.
#pragma once
#include <cstddef>
#include <cstdint>

class NetMission {
public:
    // The one mission object (the stand-in's always exists).
    static NetMission* Get();
    // The own network player's name; null while the mission has none.
    const char* GetPlayerName();
    // The citizen id of the town character that stands for the own network
    // player (0 while none is assigned).
    int GetOwnCharacterId();
    // The townspeople of a network town: a script's special people end, and
    // the place's people are loaded again (recorded by the stand-in).
    void EndSpecialPeople();
    void ReloadPeople(int kind);
    // A fight the network missions fix by battle id (the stand-in: the ids
    // 40000 to 40999).
    static bool IsFixedBattle(int battleId);
    // The mission record in play (null while none; the stand-in has none).
    const uint8_t* CurrentRecord();
    // The network battle the mission arranged: -1 while none is, else its state; its id
    // (the battle scene's first parameter); whether the own player leads the party.
    int GetBattleState();
    bool IsLeader();
    int GetBattleId();

    // The object's bytes as the town reads them: the word at kBattleWord is
    // the arranged network battle's state (-1 while none is arranged; the
    // same value GetBattleState gives).
    static constexpr uint32_t kObjectSize = 64;
    static constexpr uint32_t kBattleWord = 48;
    const uint8_t* Bytes();
    // The mission's street encounters: the interval (place changes per
    // encounter; 0 lets no enemy out) at place `placeId`, the encounter
    // chosen among the place's `count` encounter points, and the enemy's look.
    // The stand-in reads the interval and the enemy id from the network
    // state's words below (a prepared game sets them), lets enemies out only
    // in the session host's town and takes the place's first point; the look
    // stays the enemy record's with variant 0.
    static constexpr size_t kEncounterBaseWord = 3840;
    static constexpr size_t kEncounterEnemyWord = 3844;
    int GetEncounterBase(int placeId);
    bool ChooseEncounter(int placeId, const uint32_t* pointIds, int count, uint32_t* pointId, int32_t* enemyId);
    void GetEnemyLook(int enemyId, int16_t* characterId, int16_t* variant);

    // The mission's players are set for what it arranged (the stand-in:
    // false unless a test or the runner says so).
    bool IsReady();
    // The town's result banner tells hostcore that a mission was cleared and
    // that a banner has played out (the stand-in records both).
    void NotifyCleared();
    void NotifyBannerFinished();
};

// hostcore's name of a network town's people file in `name` (`size` bytes):
// `kind` 0 the place's table, 1 an extra file; "" when there is none. The
// stand-in's missions bring no people of their own: kind 0 names the
// current place's own table ("NPC_DATA_<district>_<place>.cif"), kind 1
// none, unless a test or the runner set a name.
void GetNetworkNpcFileName(char* name, int size, int kind);

// The text of battle code `code` (a character) in `out` (`size` bytes).
void BattleCodeText(int code, char* out, int size);
