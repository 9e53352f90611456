/*
 * Holds the accepted mission entry, formats mission texts and reads mission marks. Accept copies
 * the entry into the one shared object, so GetCurrent does not depend on the caller's buffer; it
 * gives null until an Accept, and again after a reset.
 */
#include "host/NetMissions.h"

#include <cstdio>
#include <cstring>

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
NetMissions g_missions;
void ResetMissions() { g_missions = NetMissions(); }
StandIn::Module g_netMissionsModule("NetMissions", &ResetMissions);

void Put(char16_t* out, int count, const char* text) {
    if (!out || count <= 0) return;
    int i = 0;
    // One slot is kept for the terminator. The cast through uint8_t stops sign extension: byte
    // 0xE9 becomes 0x00E9, not 0xFFE9.
    for (; text[i] && i < count - 1; ++i) out[i] = char16_t(uint8_t(text[i]));
    out[i] = 0;
}

// The stand-in's marks: a bit per mission id (0..255) from +3316 + 64 (A)
// and + 96 (B).
bool Mark(GameRecord* state, int id, size_t at) {
    if (!state || id < 0 || id > 255) return false;
    // For id 10 in set A this reads byte 3316 + 64 + 1 and tests bit 2.
    return (state->U8(3316 + at + size_t(id) / 8) >> (id % 8)) & 1;
}
}  // namespace

int NetMissions::GetStatus(const uint8_t* entry, int level, int purpose) {
    // The status is byte 10 of the entry; a missing entry counts as 3.
    const int status = entry ? entry[10] : 3;
    return HOST_RETURN(status, level, purpose);
}
void NetMissions::Accept(const uint8_t* entry, int level, int how) {
    HOST_CALL(entry ? int(entry[0] | entry[1] << 8) : -1, level, how);
    if (!entry) return;
    // The entry must have at least sizeof current_ readable bytes.
    std::memcpy(current_, entry, sizeof current_);
    hasCurrent_ = true;
}
void NetMissions::Choose(uint16_t id) { HOST_CALL(int(id)); }
const uint8_t* NetMissions::GetCurrent() { return hasCurrent_ ? current_ : nullptr; }
void NetMissions::OnReceive(const uint8_t*, const uint8_t*) {}
void NetMissions::Refresh(int a, int b) { HOST_CALL(a, b); }
NetMissions* GetNetMissions() { return &g_missions; }

void FormatMissionName(char16_t* out, int count, int kind, int a, int b) {
    char text[48];
    std::snprintf(text, sizeof text, "mission %d-%d-%d", kind, a, b);
    Put(out, count, text);
}
// Places 2 and 5 give 37; codes stay distinct only while b is within 0 to 15.
int MissionPlaceCode(int a, int b) { return a * 16 + b; }
void FormatMissionPlace(char16_t* out, int count, int code) {
    char text[32];
    std::snprintf(text, sizeof text, "place %d", code);
    Put(out, count, text);
}
int MissionCategoryNumber(int category) { return category; }

namespace NetRecords {
bool MissionMarkA(GameRecord* state, int id, int) { return Mark(state, id, 64); }
bool MissionMarkB(GameRecord* state, int id, int) { return Mark(state, id, 96); }
}  // namespace NetRecords
