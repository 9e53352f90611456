// The ad hoc session and the network objects seen from tests: a test plays
// the peer with its own AdhocSession linked to the game's, and sets what the
// stand-in's exchange answers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "host/Adhoc.h"
#include "host/SceneManager.h"

namespace AdhocControl {
// Turn the ad hoc session on or off (IsAdhocActive).
void SetActive(bool active);
// Link a test's peer session with the game's session.
void LinkPeer(AdhocSession* peer);
// Link two sessions both ways; unlink them; unlink one from all.
void Link(AdhocSession* a, AdhocSession* b);
void Unlink(AdhocSession* a, AdhocSession* b);
void UnlinkAll(AdhocSession* session);

// Messages a session received or sent, oldest first (at most the last 256).
const std::deque<AdhocMessage>& Received(const AdhocSession* session);
const std::deque<AdhocMessage>& Sent(const AdhocSession* session);
// Received (also already taken) or sent messages with `code`.
size_t CountReceived(const AdhocSession* session, int code);
size_t CountSent(const AdhocSession* session, int code);
void ClearMessages(AdhocSession* session);

// The session's state as the peers' side would set it.
void SetEnded(AdhocSession* session, bool ended);
void SetConnection(AdhocSession* session, bool present);
void SetConnectionReady(AdhocSession* session, bool ready);
void SetResultExchange(AdhocSession* session, bool present);
void SetPeerTimeUp(AdhocSession* session, bool up);
int CloseCount(const AdhocSession* session);
int BattleDepth(const AdhocSession* session);
// Unlinked, no messages, no connection or exchange.
void ResetSession(AdhocSession* session);

// What the exchange answers: the next settle, the numbering the peers agreed on.
void SetSettleAnswer(AdhocExchange* exchange, int32_t answer);
void SetEntrantRecords(AdhocExchange* exchange, std::vector<int32_t> records);
void SetWaves(AdhocExchange* exchange, std::vector<AdhocExchange::Wave> waves);
// The exchange's slot count and peer readiness; the slots announced so far.
void SetSlotCount(AdhocExchange* exchange, int32_t count);
void SetPeerReady(AdhocExchange* exchange, bool ready);
const std::vector<int32_t>& Announced(const AdhocExchange* exchange);
// What the shared-enemies outcome answers: whether it is known, and its two bytes.
void SetSharedOutcome(bool known, uint8_t won, uint8_t lost);

// The network objects: the phase last set (-1 none), the session mode last
// set (-1 none), the last network scene request (false: none), the game's
// kind and its result reports.
int NetBattlePhase();
int NetSessionMode();
bool LastNetRequest(SceneRequest* out);
void SetNetGameKind(int kind);
int NetGameReports();
bool NetGameLastWin();

// The lockstep input exchange: a linked session takes part as peer
// `peerId`; a transport reaches peers in other processes; what a transport
// received is handed over with DeliverInput/DeliverMessage.
void JoinExchange(AdhocSession* session, int peerId);
void SetTransport(AdhocSession* session, AdhocTransport* transport);
void DeliverInput(AdhocSession* session, const AdhocInput& input, const std::vector<AdhocMessage>& carried);
void DeliverMessage(AdhocSession* session, const AdhocMessage& message);
// Peer `peer` left: its event and gone bits in the network state, unlinked.
void PeerLeft(int peer);
// Peer `peer` left its battle's exchange (it sends no more records of it).
void PeerLeftExchange(AdhocSession* session, int peer);
// The network mode closing, the manager's disconnect (a link failure:
// AdhocLobbyControl::SetLinkError).
void SetNetModeClosing(bool closing);
void SetDisconnected(bool disconnected);
// Seconds an exchange frame waits for a transport's peers (10 at start).
void SetTimeout(double seconds);
// The time-out in seconds (10 unless set): every wait on a peer ends there.
double Timeout();
// The argument of the last EndNetworkMode (-1 none).
int EndNetworkModeCalled();
// The outcome the fight reported for its players since last taken (1 won,
// 0 not, -1 none), forgotten once taken.
int TakeReportedOutcome();

// The town session's scripted peers: the session record of player
// `number` (1-4), the owner the session holds (0 none) and the state word of
// the session's peer `index` (0-3; a peer is listed while its word is set).
uint8_t* PlayerRecord(int number);
void SetOwner(int number);
void SetPeerState(int index, uint32_t state);
// The answer the session reports to a challenge (0: none yet).
void SetChallengeAnswer(int answer);
// Peer `peer` (0-3) took the citizen `key` on the town link (0: none).
void SetPeerClaim(int peer, int key);
// Player `player`'s session entry (0-3; null otherwise), from now on one the
// session has; a player's connection state (4 leaving); the session's host;
// the mask the host agreed (-1 none); a session that does not yet answer
// the page's query.
uint8_t* PeerEntry(int player);
void SetConnection(int player, int state);
void SetHostPlayer(int player);
int AgreedMask();
void HoldQuery(bool held);

// The town session between runners over the ad hoc link: each frame the
// session sends this console's status (its peer-state word, its claim on
// the shared script, its last challenge request, the citizen it took and
// its page entry, the street fight its session took, kTownStatusSize bytes)
// and takes in each peer's. A status that cannot be the peer's (another
// size, the own or an unknown member) is dropped: false.
constexpr int kTownStatusSize = 72;
void TownStatus(uint8_t* out);
bool TownStatusArrived(int member, const uint8_t* status, int size);
// The requests the peers sent this console (kind 1 open, 2 decide, 3
// answer, 4 joined), one bit per member each.
uint32_t TownRequestsFrom(int kind);

// The game's session, the network game state and the network objects as at start.
void Reset();
}  // namespace AdhocControl
