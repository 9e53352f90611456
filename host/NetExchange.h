// hostcore's record exchange between the consoles of an ad hoc group, as the
// mahjong session uses it: every console sends one fixed-size record a frame,
// and between frames the host hands each member's latest record to every
// console. Also the link's state (in use, failed), the members that left, the
// own member number and the members' nicknames (UTF-16).
#pragma once
#include <cstddef>
#include <cstdint>

class GameRecord;

namespace NetExchange {

// The mahjong network area of the mini-game record block: its bytes, which
// the host clears when a session starts.
constexpr size_t kMahjongAreaOffset = 8192;
constexpr size_t kMahjongAreaSize = 6144;

constexpr int kMaxMembers = 4;
constexpr int kMaxRecordSize = 256;

// Starts the exchange on `channel` for records of `recordSize` bytes.
void StartExchange(int channel, int recordSize, int maxMembers, int flags, int memberCount, int reserved);
// Publishes this console's record for the next hand-over.
void SendRecord(const uint8_t* record, int size, int member, int firstFrame);
// Asks for the next round of records.
void RequestNext();
void ResetExchange();

bool InUse();       // the console is in a network session
bool HasError();    // the link failed
bool HasRecords();  // records arrived since this console last sent
// The latest record from `member` (recordSize bytes), null before any.
const uint8_t* Record(int member);
// Members that left since the last clear, one bit each.
uint32_t LeftMembers();
void ClearLeftMembers();
int OwnMember();
int MemberCount();
// A member's nickname, zero-terminated UTF-16 (empty for an unknown member).
const uint16_t* MemberName(int member);
// Ends the network mode (after a link error).
void EndNetworkMode(int reason);

}  // namespace NetExchange

// Clears the mahjong network area of the mini-game block for a session of
// `memberCount` members.
void InitMahjongNetArea(GameRecord* miniGameBlock, int memberCount);
