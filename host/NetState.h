// hostcore's network state record (NetStatePtr). Offsets are the stand-in's
// layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"
#include "host/SceneManager.h"

// The network state record (NetStatePtr): the fields the battle reads and
// hostcore's scene request of a network battle.
namespace NetState {
constexpr size_t kModeWord = 3600;  // bit 0x100 network mode, 0x200 network-mode battle
constexpr size_t kSubModeWord = 3604;
constexpr size_t kOwnPlayerWord = 3608;  // own network player number 0..3
constexpr size_t kPeerTable = 3612;      // 4 words: peer id of each slot
constexpr size_t kTeamIndexWord = 3436;  // -1 no team
constexpr size_t kPlayerEntries = 3640;  // 4 entries of kPlayerEntrySize bytes
constexpr size_t kPlayerEntrySize = 16;  // slot word, health, maximum health, free skill 6
constexpr size_t kEntrySlot = 0;
constexpr size_t kEntryHealth = 4;
constexpr size_t kEntryMaxHealth = 8;
constexpr size_t kEntryFreeSkill6 = 12;
constexpr size_t kPeerEventWord = 3704;  // bit per peer: something happened to it
constexpr size_t kPeerGoneWord = 3708;   // bit per peer: it left the session
constexpr size_t kVoiceSettings = 3712;  // 4 bytes: each member's voice setting (0 none, 1..5)
// Each player's places in the network town (kTownPlaceSize bytes a player,
// floats): start x, start z, start yaw, then the last position x, y, z and
// the last yaw.
constexpr size_t kTownPlaces = 3856;
constexpr size_t kTownPlaceSize = 28;
inline size_t TownPlace(int player) { return kTownPlaces + size_t(player) * kTownPlaceSize; }
// Each member's profile as the lobby handed it over on join (the character
// record of EditData, kMemberProfileSize bytes per player; zero when unknown).
constexpr size_t kMemberProfiles = 12288;
constexpr size_t kMemberProfileSize = 336;

// One record per player number from +4, as the network pages read them:
// a 16-bit text, the 16-bit name (24 units), style id and sub-id and the
// stored maximum health.
constexpr size_t kPlayerRecords = 4;
constexpr size_t kPlayerRecordSize = 108;
constexpr size_t kRecordText = 0;
constexpr size_t kRecordName = 56;
constexpr size_t kRecordNameUnits = 12;
constexpr size_t kRecordStyle = 80;
constexpr size_t kRecordSubId = 84;
constexpr size_t kRecordMaxHealth = 92;
// The player's place in the network fight (word; the ranking writes it).
constexpr size_t kRecordBattlePlace = 100;
// The slot values the icon display shows: 4 x int16 (stand-in layout).
constexpr size_t kRecordSlotValues = 48;  // the text's last four units
constexpr int kSlotValues = 4;
inline size_t PlayerRecord(int player) { return kPlayerRecords + size_t(player) * kPlayerRecordSize; }
// Player `player`'s slot value `index` (0 outside 0..3 either way).
int SlotValue(const GameRecord* state, int player, int index);

uint32_t ModeWord(const GameRecord* state);
int32_t SubMode(const GameRecord* state);
int32_t TeamIndex(const GameRecord* state);
// Player number 0..3 (clamped) and its entry's offset.
int32_t OwnPlayer(const GameRecord* state);
size_t PlayerEntry(int player);
// Queue the scene of a finished network battle.
void RequestScene(GameRecord* state, const SceneRequest* request, int a, int b);
// The game runs in network mode (mode word bit 0x100).
bool IsNetworkMode(const GameRecord* state);
// This machine hosts the ad hoc session (it is player 0).
bool IsHost(const GameRecord* state);
// The host's flag word, which the session's host sets (the hideout sets 1
// as it opens).
constexpr size_t kFlagWord = 3716;
void SetFlag(GameRecord* state, int flag);
// This console applies the session's balance (its host: own player 0 in
// network mode); `which` is not read.
bool AppliesBalance(const GameRecord* state, const void* which);
// The session is given up after a link failure (recorded).
void Disconnect(GameRecord* state);
// The network state's step after the network mode ended (recorded).
void Poll(GameRecord* state, int which);
// Sets the active word and the network-mode bit; leaving returns non-zero
// when the network mode was on.
int SetActive(GameRecord* state, int active);
// Peer events: the mask, whether peer `peer` left, and clearing them.
uint32_t PeerEvents(const GameRecord* state);
bool IsPeerGone(const GameRecord* state, int peer);
void ClearPeerEvent(GameRecord* state, int peer);
void ClearPeerEvents(GameRecord* state);
// Player `player`'s profile (null outside 0..3) and its first name as
// ASCII (other units read '?'; at most count - 1 characters and a terminator).
const uint8_t* MemberProfile(GameRecord* state, int player);
void MemberName(GameRecord* state, int player, char* out, int count);
// The peer id of fighter slot `slot` (the peer table; -1 outside 0..3).
int32_t SlotPeer(const GameRecord* state, int slot);

constexpr size_t kSelectionWord = 3632;
constexpr size_t kActiveWord = 3636;
void SetSelection(GameRecord* state, int selection);
// Players of the current mode (2 for the one-on-one modes, 4 otherwise).
int GetPlayerCount(GameRecord* state, int which);
// The first two bytes of a group name of the current mode.
void GetGroupPrefix(GameRecord* state, char* out);
// What the menus set of the network state.
constexpr size_t kTitleFlag = 3628;      // word
constexpr size_t kReturnRequests = 484;  // three SceneRequests: hand-over, return, error
void SetMode(GameRecord* state, int mode);
// What the network mode's menus read and write.
constexpr size_t kCurrentModeWord = 452;  // 257 single fights, 258 team fights
constexpr size_t kStageSetWord = 456;     // 4: the smaller stage set
constexpr size_t kStageValueWord = 3444;  // the stage chosen for the fight
constexpr size_t kLimitWord = 3448;       // the limit row chosen
constexpr size_t kCityWord = 3452;        // the city row chosen
constexpr int kReturnSlot = 1;            // the request the network mode leaves to (+500)
// Each player's fighter and fight team (NetPlayerData), stored + 2 (0 = none).
constexpr size_t kFighters = 3720;   // 4 words
constexpr size_t kTeamSlots = 3736;  // 4 x 5 words
void SetLimit(GameRecord* state, int row);
// The ranking's fight: the challenged row (-1 none), its result (1 won),
// the shared seed, the players taking part and the ready flag.
constexpr size_t kChallengeRowWord = 3468;
constexpr size_t kChallengeResultWord = 3440;
constexpr size_t kSeedWord = 3456;
constexpr size_t kPlayerCountWord = 3460;
constexpr size_t kReadyWord = 3464;
constexpr size_t kCaptionWord = 532;    // 0: the first round of the ladder
constexpr size_t kFighterSlots = 3816;  // 4 words: each player's fighter slot (+1, 0 none)
void SetChallengeRow(GameRecord* state, int row);
void SetChallengeResult(GameRecord* state, int result);
void SetSeed(GameRecord* state, uint32_t seed);
void BeginBattle(GameRecord* state);
void SetReady(GameRecord* state, int ready);
void SetPlayerCount(GameRecord* state, int players);
// The player at each place of the network fight: 4 words.
constexpr size_t kBattleOrder = 436;
void SetTitleFlag(GameRecord* state, int flag);
void SetReturnRequest(GameRecord* state, int slot, const SceneRequest* request);
SceneRequest GetReturnRequest(const GameRecord* state, int slot);
}  // namespace NetState

// The player's network progress: two records (the first, or the second
// while bit kProgressSecond of the progress flag word is set), each with
// two values of three kinds and the two steps reached (0-based).
namespace NetProgress {
constexpr size_t kFlags = 4096;  // word
constexpr uint32_t kProgressSecond = 0x10;
constexpr size_t kRecords = 4100;   // two records
constexpr size_t kRecordSize = 32;  // s32 a[2], b[2], c[2], reached[2]
// The progress record in force: 0 or 1.
int CurrentRecord(const GameRecord* state);
int GetRecordA(const GameRecord* state, int record, int i);
int GetRecordB(const GameRecord* state, int record, int i);
int GetRecordC(const GameRecord* state, int record, int i);
int GetReached(const GameRecord* state, int record, int i);
}  // namespace NetProgress

// The network fight of a ladder row.
namespace NetBattle {
// Makes the battle request an ad hoc fight of the session's players against
// the row `entry` (a board entry of NetBoard::kEntrySize bytes) in
// arrangement `arrangement` (1 or 2); `value` is the fight's kind of rules.
void Prepare(const uint8_t* entry, int arrangement, int value);
}  // namespace NetBattle

