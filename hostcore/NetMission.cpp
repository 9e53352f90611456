/*
 * Answers mission queries from one file-local state that NetMissionControl fills in; the
 * NetMission object is just the handle callers go through. Encounter answers come from words in
 * NetStatePtr instead, and the default NPC file name from the city state. Reset, which is also the
 * module's reset, replaces the whole state, so values that were set last until then.
 */
#include "host/NetMission.h"

#include <cstdio>

#include "common/bytes/Bytes.h"

#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/NetState.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/NetMissionControl.h"

namespace {
struct NetMissionState {
    bool named = false;
    char name[32] = {};
    int ownCharacterId = 0;
    int battleId = 0;
    bool leader = false;
    bool ready = false;
    uint8_t bytes[NetMission::kObjectSize] = {};
    bool npcNamed[2] = {};
    char npcNames[2][64] = {};
    // The battle word starts at -1 while the other bytes are zero, so GetBattleState returns -1
    // until SetBattle writes a state.
    NetMissionState() { WriteS32LE(bytes + NetMission::kBattleWord, -1); }
};
NetMission g_netMission;
NetMissionState g_netMissionState;
}  // namespace

NetMission* NetMission::Get() { return &g_netMission; }

const char* NetMission::GetPlayerName() {
    HOST_CALL(this);
    // The flag tells no name from an empty one: setting null gives null here, setting "" gives an
    // empty string. The pointer leads into the state's buffer, so a later set changes the text
    // under its holder.
    return g_netMissionState.named ? g_netMissionState.name : nullptr;
}

int NetMission::GetOwnCharacterId() { return HOST_RETURN(g_netMissionState.ownCharacterId, this); }
void NetMission::EndSpecialPeople() { HOST_CALL(this); }
void NetMission::ReloadPeople(int kind) { HOST_CALL(this, kind); }
int NetMission::GetBattleState() { return HOST_RETURN(ReadS32LE(g_netMissionState.bytes + kBattleWord), this); }
bool NetMission::IsLeader() { return HOST_RETURN(g_netMissionState.leader, this); }
int NetMission::GetBattleId() { return HOST_RETURN(g_netMissionState.battleId, this); }

// The mission's enemies come out in the session host's town; the others
// meet them through the host's fight.
int NetMission::GetEncounterBase(int placeId) {
    const int base = NetStatePtr && NetSession::IsHost(GetNetSession()) ? NetStatePtr->S32(kEncounterBaseWord) : 0;
    // A missing net state, a machine that is not the host and a negative word all end as 0.
    return HOST_RETURN(base > 0 ? base : 0, this, placeId);
}

bool NetMission::ChooseEncounter(int placeId, const uint32_t* pointIds, int count, uint32_t* pointId,
                                 int32_t* enemyId) {
    const int32_t enemy = NetStatePtr ? NetStatePtr->S32(kEncounterEnemyWord) : 0;
    // Both outputs are written or neither is. The first point is the one taken: ids {7, 9} with
    // enemy word 12 give point 7 and enemy 12.
    const bool chosen = pointIds && count > 0 && enemy > 0 && pointId && enemyId;
    if (chosen) {
        *pointId = pointIds[0];
        *enemyId = enemy;
    }
    return HOST_RETURN(chosen, this, placeId, count);
}

void NetMission::GetEnemyLook(int enemyId, int16_t* /*characterId*/, int16_t* variant) {
    HOST_CALL(this, enemyId);
    // Only the variant is written; characterId keeps what the caller put there.
    if (variant) *variant = 0;
}

// Both ends belong to the range: 40999 is fixed, 41000 is not.
bool NetMission::IsFixedBattle(int battleId) { return battleId >= 40000 && battleId <= 40999; }
const uint8_t* NetMission::CurrentRecord() { return nullptr; }
const uint8_t* NetMission::Bytes() { return g_netMissionState.bytes; }
bool NetMission::IsReady() { return HOST_RETURN(g_netMissionState.ready, this); }
void NetMission::NotifyCleared() { HOST_CALL(this); }
void NetMission::NotifyBannerFinished() { HOST_CALL(this); }

void BattleCodeText(int code, char* out, int size) {
    // The code is a character value, so 65 gives "CODE A"; a buffer under 7 bytes gets a
    // shortened, still terminated text.
    if (out && size > 0) std::snprintf(out, size_t(size), "CODE %c", char(code));
}

void GetNetworkNpcFileName(char* name, int size, int kind) {
    HOST_CALL(kind);
    if (!name || size <= 0) return;
    // Emptied first, so an unknown kind, or kind 1 with no name set, leaves an empty string and
    // not the buffer's old content.
    name[0] = '\0';
    if (kind != 0 && kind != 1) return;
    const NetMissionState& s = g_netMissionState;
    // A set name wins even when it is empty. Only kind 0 has a built default, where place 7 is
    // written as 007.
    if (s.npcNamed[kind])
        std::snprintf(name, size_t(size), "%s", s.npcNames[kind]);
    else if (kind == 0)
        std::snprintf(name, size_t(size), "NPC_DATA_%s_%03d.cif", GetDistrictPrefix(-1),
                      CityState::GetPlace(CityStatePtr));
}

namespace NetMissionControl {
void SetPlayerName(const char* name) {
    g_netMissionState.named = name != nullptr;
    std::snprintf(g_netMissionState.name, sizeof g_netMissionState.name, "%s", name ? name : "");
}
void SetOwnCharacterId(int id) { g_netMissionState.ownCharacterId = id; }
void SetBattle(int state, int id) {
    // The state lives in the byte block, so GetBattleState and readers of Bytes see the same
    // value.
    WriteS32LE(g_netMissionState.bytes + NetMission::kBattleWord, state);
    g_netMissionState.battleId = id;
}
void SetLeader(bool leader) { g_netMissionState.leader = leader; }
void SetReady(bool ready) { g_netMissionState.ready = ready; }
void SetNpcFileName(int kind, const char* name) {
    if (kind != 0 && kind != 1) return;
    g_netMissionState.npcNamed[kind] = name != nullptr;
    std::snprintf(g_netMissionState.npcNames[kind], sizeof g_netMissionState.npcNames[kind], "%s", name ? name : "");
}
void Reset() { g_netMissionState = NetMissionState(); }
}  // namespace NetMissionControl

namespace {
// The name is a copy; nothing of an overlay is held.
StandIn::Module g_netMissionModule("NetMission", &NetMissionControl::Reset, nullptr, nullptr);
}  // namespace
