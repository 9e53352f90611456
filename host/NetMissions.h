// hostcore's network mission manager: judges the missions of the network
// board (their status for a purpose), takes the one accepted or the topic
// chosen, and sees every selection record of the informant's page; with
// the missions' names and places and the network records' mission marks.
#pragma once
#include <cstdint>

#include "host/GameData.h"

class NetMissions {
public:
    // Status of board entry `entry` (40 bytes) for `purpose` (0 listing, 1
    // asking): 0..2 may be taken, 3 is closed. The stand-in reads its byte
    // 10 (the screens leave it unread), so a prepared board sets it.
    int GetStatus(const uint8_t* entry, int level, int purpose);
    void Accept(const uint8_t* entry, int level, int how);
    void Choose(uint16_t id);
    // The mission in progress (its board entry as accepted), or null.
    const uint8_t* GetCurrent();
    void OnReceive(const uint8_t* record, const uint8_t* own);
    void Refresh(int a, int b);

private:
    uint8_t current_[40] = {};
    bool hasCurrent_ = false;
};
NetMissions* GetNetMissions();

// A mission's name from its kind and parameters (bytes 14, 12, 13 of its
// entry) and its place, as zero-terminated 16-bit text in `out` (`count`
// characters with the terminator).
void FormatMissionName(char16_t* out, int count, int kind, int a, int b);
int MissionPlaceCode(int a, int b);
void FormatMissionPlace(char16_t* out, int count, int code);
// The category's number in the "YD0" texts (before the +41).
int MissionCategoryNumber(int category);

// The network records' mission marks (network state +3316).
namespace NetRecords {
bool MissionMarkA(GameRecord* state, int id, int which);
bool MissionMarkB(GameRecord* state, int id, int which);
}  // namespace NetRecords
