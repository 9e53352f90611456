// The record exchange seen from tests: a group of in-process consoles, one of
// which is selected at a time (its calls go to its own inbox and outbox), and
// the hand-over between frames.
#pragma once
#include <cstdint>

namespace NetExchangeControl {

// A group of `consoles` (2 to 4) consoles in a session; console i is member
// i. The group shares the lobby's one link, which Open puts in use (a link
// error is AdhocLobbyControl::SetLinkError; EndNetworkMode closes the link).
void Open(int consoles);
// A session of two members in two runners over the ad hoc link
// (AdhocSocketControl): this runner is member `ownMember`; the other's
// records come through Arrive, not Deliver. The game's player count (word 7)
// becomes 2.
void OpenOverLink(int ownMember);
// A session of `consoles` members (2 to 4) of which this runner is member
// 0; the others are scripted peers whose records come through Arrive. The
// game's player count (word 7) becomes `consoles`.
void OpenScripted(int consoles);
// A record of `member` came over the link (or from a scripted peer): true when it was taken in (or
// the exchange is not running), false for one that cannot be this
// session's (its own member, another size).
bool Arrive(int member, const uint8_t* record, int size);
// Makes console i the one whose NetExchange calls follow.
void Select(int console);
int Selected();
// The frame boundary: every console's last sent record reaches every console.
void Deliver();
// Member `member` drops out: the others see it in LeftMembers, its records stop.
void Leave(int member);
void SetName(int member, const char16_t* name);
// Overwrites bytes of the record member `member` last sent (a forged packet).
void Tamper(int member, int offset, const uint8_t* bytes, int size);

}  // namespace NetExchangeControl

// The network menus' selection exchange (NetGameState::Send and the receive
// area) seen from tests and the link.
namespace NetSelectionControl {
// The records' largest size (the ranking's fight record).
constexpr int kMaxRecordSize = 520;
// A record of another player arrived (over the link, or played by a test):
// each player's latest is put into the receive area at the next EndFrame.
// False when the exchange is not running or the record's sender is not 0..3.
bool Arrive(const uint8_t* record, int size);
// Writes raw bytes into the receive area as it stands this frame (a forged
// packet that skipped every check of the sender).
void Forge(int offset, const uint8_t* bytes, int size);
// Frames noted as empty, records sent.
int EmptyFrames();
int Sent();
// Whether the selection exchange runs; ending it (the network mode's end).
bool Running();
void Stop();
}  // namespace NetSelectionControl
