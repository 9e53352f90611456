// What the mahjong session reads of hostcore's record exchange besides the
// calls on the network game state (NetGameState::StartExchange and the rest,
// host/Adhoc.h): whether records arrived, each member's latest record, the
// own member number, the member count and the members' nicknames (UTF-16);
// and the mahjong network area of the mini-game record block. The link's
// state is the lobby's (NetLink, host/AdhocLobby.h); ending the network mode
// is EndNetworkMode (host/Adhoc.h).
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
constexpr int kMaxRecordSize = 296;  // the town's state record

bool HasRecords();  // records arrived since this console last sent
// The latest record from `member` (recordSize bytes), null before any.
const uint8_t* Record(int member);
int OwnMember();
// Whether this console's record exchange runs (NetGameState::StartExchange on
// a link in use, until StopExchange).
bool IsRunning();
int MemberCount();
// A member's nickname, zero-terminated UTF-16 (empty for an unknown member).
const uint16_t* MemberName(int member);

}  // namespace NetExchange

// Clears the mahjong network area of the mini-game block for a session of
// `memberCount` members.
void InitMahjongNetArea(GameRecord* miniGameBlock, int memberCount);
// Clears the mahjong network area after the network mode has ended or failed.
void ResetMahjongNetData(GameRecord* miniGameBlock);
