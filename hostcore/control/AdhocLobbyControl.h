// The ad hoc lobby fake seen from tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/AdhocLobby.h"

namespace AdhocLobbyControl {
// Frames an accepted command runs before the lobby reports it finished.
constexpr int kStepFrames = 3;
// Rooms listed while searching (each accepts guests unless `full`).
void SetRooms(const std::vector<std::string>& names, bool full = false);
// Members of a room, the player included: 2..4 (bounded).
void SetMembers(int members);
// A lobby error 1..4 reported from the next frame.
void SetError(int code);
// The link breaks.
void SetLinkError(bool error);
// Commands accepted, oldest first.
const std::vector<int>& Commands();
bool Finished();  // Finish was called
bool Launched();  // NetMode::Launch was called
// The lobby over the runner's link (hostcore/AdhocSocket.cpp): a message is
// at most this large; Arrive takes one from the peer (false: malformed, dropped).
constexpr int kMaxMessageSize = 512;
bool Arrive(const uint8_t* message, int size);
// The message is the host's closing of its room or group.
bool ClosesGroup(const uint8_t* message, int size);
}  // namespace AdhocLobbyControl
