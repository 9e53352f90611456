// The ad hoc session between two hostcore processes on one machine: the
// game's session reaches one peer over a TCP stream on 127.0.0.1 (the runner's
// --adhoc option). Each control message rides with the next input record, so
// both processes see it in the same exchange frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace AdhocSocketControl {
// The environment variable that hands both runners the link's token, a
// secret of 16 to 1024 characters (never printed or traced).
constexpr const char* kTokenVariable = "HS_LINK_TOKEN";
constexpr size_t kMinTokenSize = 16;
constexpr size_t kMaxTokenSize = 1024;

// Connects to peer `peerId` (the lower id listens on `port`, the other
// connects; each waits up to `waitSeconds`), makes the game's session peer
// `ownId` of a two-member exchange and fills the network records of a
// network-mode duel: player n fights in slot n. The greeting proves that both
// hold `token`, which a port link needs (any local process can find a port).
// False with `error` set when no connection was made; a peer given another
// token is named there (the dialling side gives up at once). A connection
// that does not greet as that peer is refused (printed) and the wait goes on.
// Once connected, a peer that goes without leaving goes as one that leaves:
// for a guest (peer 1) the host's going is the link error
// (AdhocLobbyControl::SetLinkError), for the host its guest drops out; the
// run goes on, and a line says so.
bool Connect(int ownId, int peerId, int port, const std::string& token, double waitSeconds, std::string* error);
// The same over a local socket of the link name `name` in place of a port:
// only runners given the same name meet (the roads name the link by their
// output directory, so two build trees' runs never cross). The token may be
// empty here: the name is then all the greeting proves.
bool ConnectNamed(int ownId, int peerId, const std::string& name, const std::string& token, double waitSeconds,
                  std::string* error);
// Runs the greeting of peer `ownId` to peer `peerId` of the link on `port`
// over the open stream `fd` (as the listener when ownId < peerId): what
// Connect does once a connection is open (tests play a peer or a stray with it).
enum class GreetResult { kPeer, kStray, kOtherToken };
GreetResult Greet(int fd, int ownId, int peerId, int port, const std::string& token, double waitSeconds,
                  std::string* why);
// Takes `fd`, an open stream already greeted, as the link to peer `peerId`:
// what Connect does once connected (tests and the fuzzer hand it one end of
// a socket pair).
void Attach(int fd, int ownId, int peerId);
// The connection is open.
bool IsConnected();
// The mahjong record exchange over the link (hostcore/NetExchange.cpp):
// sends one record of the own member (false when there is no link to send
// on); takes in what arrived, waiting up to `waitMs` for something; the
// peer has left or the link is gone.
bool SendExchangeRecord(int member, const uint8_t* record, int size);
void ReceiveExchange(int waitMs);
// A record of the network menus' selection exchange (NetGameState::Send).
bool SendSelectionRecord(const uint8_t* record, int size);
// A message of the lobby's own protocol (hostcore/AdhocLobby.cpp).
bool SendLobbyMessage(const uint8_t* message, int size);
// Whether the peer sent a lobby message `is` holds for in its frames before
// this one, whether or not it was taken in yet (nothing is taken in; on a
// stepped link the peer is waited for as CatchUp waits).
bool PeerSent(bool (*is)(const uint8_t* message, int size));
// The town session's status of this console (AdhocControl::TownStatus).
bool SendTownStatus(const uint8_t* status, int size);
// The runner's peer id on the link (0 without one).
int OwnId();
// A frame of the runner begins: the peer is told its number (sent whether
// or not the link is stepped here: the peer's may be), what waits to go out
// is handed to the socket as far as it takes it and what came is read off
// it. Nothing on the link waits for a send: items are queued, so two
// runners each sending while the other is busy never lock each other.
void BeginFrame();
// Steps the link: in each frame only what the peer sent in the frames
// before it is taken in. The battle (scene 2) is never stepped: its lockstep
// exchanges the input within the frame.
void SetStepped(bool stepped);
// The host leaving on purpose is the link error to its guest, as its loss
// is (the mahjong session); otherwise a guest plays on without it.
void SetHostLeaveEndsLink(bool ends);
// The link is stepped in this scene.
bool Stepped();
// Takes in what came; on a stepped link, from the runner's first frame on,
// what the peer sent in the frames before this one, waiting until it has
// run them (the peer leaving ends the wait; one that runs no frame within
// the exchange's time-out, AdhocControl::Timeout, is lost).
void CatchUp();
bool PeerGone();
void Disconnect();
}  // namespace AdhocSocketControl
