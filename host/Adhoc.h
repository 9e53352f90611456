// hostcore's ad hoc (wireless) session, the network game state and the
// network session.
//
// Control messages are real in the stand-in: a session passes every message
// it sends to the sessions linked with it, in order. A test plays the peer
// by making its own AdhocSession, linking it with the game's session
// (hostcore/control/AdhocControl.h) and sending or reading through it:
//
//     AdhocSession peer;
//     AdhocControl::LinkPeer(&peer);
//     AdhocSendMessage(&peer, 513, 0, 0);        // the game's session receives it
//     peer.LastMessage();                        // the last code the game sent
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "host/GameData.h"

struct AdhocMessage {
    int32_t code;
    int32_t a;
    int32_t b;
};

struct AdhocInput;
class AdhocSession;

// A session's link to peers in other processes (hostcore/AdhocSocket.cpp).
class AdhocTransport {
public:
    virtual ~AdhocTransport() {}
    // Bit per peer id reached through the transport (0 once they left).
    virtual uint32_t PeerMask() const = 0;
    virtual void SendMessage(const AdhocMessage& m) = 0;
    virtual void SendInput(const AdhocInput& in) = 0;
    // Hands what arrived to the session, waiting up to `waitMs` for it.
    virtual void Receive(AdhocSession* session, int waitMs) = 0;
    virtual void Close() = 0;
    // The exchange waited its time-out for the peers: a transport whose peer
    // can still be connected but silent gives the link up here.
    virtual void TimedOut() {}
    // This machine left the battle's exchange (sent in order, after its last record).
    virtual void LeaveExchange() {}
};

// The link of a session to its peers' machine clock.
class AdhocConnection {
public:
    bool IsReady() const { return ready_; }
    // The ticks the frame may advance by on every peer.
    float SyncTicks(float ticks);
    // The shared frame word: the number of input exchanges completed, the
    // same on every peer in the same frame.
    uint32_t FrameWord() const { return frameWord_; }

private:
    friend struct AdhocAccess;
    friend class AdhocSession;
    bool ready_ = true;
    uint32_t frameWord_ = 0;
};

// One peer's input of one exchange frame as it travels: the battle's packed
// pad record (kRecordSize bytes, the last two 0).
struct AdhocInput {
    static constexpr size_t kRecordSize = 12;
    uint32_t frame;
    int32_t peer;
    uint8_t record[kRecordSize];
    // Sent by another machine on behalf of `peer`, a slot no machine owns
    // (SendInputTo): it fills that peer's block, and no frame waits for it.
    uint8_t relayed = 0;
};

// The session's exchange of the fight's result between peers.
class AdhocExchange {
public:
    uint8_t resultSet = 0;  // the result byte is already set
    int32_t result = 0;     // 1 the local side won
    uint8_t special = 0;    // the entering wave gets the special presentation

    struct Wave {
        int32_t size;
        int32_t delay;
    };

private:
    friend struct AdhocAccess;
    int32_t settleAnswer = 0;             // what the next settle returns
    std::vector<int32_t> entrantRecords;  // set-up record of entrant n (-1: none)
    std::vector<Wave> waves;              // wave n (absent: no more waves)
    int32_t slotCount = 4;                // fighter slots the exchange numbers
    bool peerReady = true;                // the peer can take the next wave
    std::vector<int32_t> announced;       // slots announced for entry, in order
};

class AdhocSession {
public:
    AdhocSession();
    ~AdhocSession();

    void BeginBattle();
    void EndBattle();

    // Control messages. Send passes the message to every linked session.
    void Send(int code, int a, int b);
    // The code of the last message received (0 none).
    int LastMessage() const { return lastReceived_; }
    // The code of the last message sent (0 none).
    int LastSentMessage() const { return lastSent_; }
    // The code of the last own message the peers have taken in (0 none): a
    // linked session takes it in as it is sent; over a transport it rides
    // with the next own record, and counts from the exchange frame that
    // record completes, the frame in which the peers take it in too.
    int LastTakenInMessage() const { return takenInSent_; }
    // Take the message last received when it has `code` and has not been
    // taken yet: true and its first argument in *value. A newer message of
    // another code replaces it, so nothing stale is taken later.
    bool TakeMessage(int code, int* value);

    // The input exchange.
    void SetExchangeActive(int active);
    bool IsExchangeActive() const { return exchangeActive_ != 0; }
    void ResetInputQueue();
    void StartExchange();
    void FinishExchange();

    // The lockstep input exchange: each frame every member peer sends its
    // record for the next frame; an exchange frame completes once the records
    // of every member for it are in (the network game state's frame-received
    // byte), and Advance moves the shared frame word on. Until its first own
    // record the session sends an empty one.
    // The session's own peer id (0..3).
    int PeerId() const { return peerId_; }
    // Takes in what the transport received (control messages and records).
    void Poll();
    void BeginExchangeFrame();
    void FlushSend();
    // No member's record for the frame has come for too long.
    bool HasTimedOut() const;
    // Polled again without the frame completing (the waiting screen shows):
    // at once when a member whose record is missing has left the battle;
    // a member merely late only while the fight's exchange is active.
    bool IsStalled();
    // Peer `peer` left the battle's exchange (its Close): it sends no more
    // records until it is in a battle again.
    bool HasLeftExchange(int peer) const { return peer >= 0 && peer < kPeers && (leftExchange_ >> peer & 1u) != 0; }
    void LockReceived();
    void UnlockReceived();
    // The session block of `peer`: its last record at kInputOffset (null for
    // a peer id outside 0..3).
    static constexpr size_t kBlockSize = 128;
    static constexpr size_t kInputOffset = 112;
    const uint8_t* PeerBlock(int peer) const;
    // Sends the own record for the coming frame to every member.
    void SendInput(const uint8_t* record);
    // Sends a record on behalf of `peer` (a CPU fighter's input relayed by
    // the host): it rides with the own record of the next frame sent, so
    // every member puts it into `peer`'s block when that frame completes.
    // Taken only for a peer id that is no member of the exchange; a member's
    // own record always holds.
    void SendInputTo(int peer, const uint8_t* record);
    // The link's input counter: one more for every fighter pad update.
    void CountInput() { ++inputCount_; }
    uint32_t InputCount() const { return inputCount_; }
    // Completes the exchange frame: the shared frame word moves on; returns
    // the ticks every peer runs the frame with.
    float Advance(float ticks);

    // Leaving the battle: the peers are told that no more records of ours
    // come, so a peer still on its own battle's screens waits for none.
    void Close();
    // The session is already closed (gone offline).
    bool IsClosed() const { return offline_; }
    void SetOffline(int offline);
    // The session's end byte: the match ended on the session's side.
    bool IsEnded() const { return ended_ != 0; }

    // The connection to the peers, or null.
    AdhocConnection* GetConnection() { return hasConnection_ ? &connection_ : nullptr; }
    // The result exchange, or null when the session has none.
    AdhocExchange* GetResultExchange() { return hasExchange_ ? &exchange_ : nullptr; }
    // The peer reported that its clock reached the time limit.
    bool PeerTimeUp() const { return peerTimeUp_ != 0; }

private:
    friend struct AdhocAccess;
    void Deliver(const AdhocMessage& m);
    // A received record with the control messages that rode with it over a
    // transport (delivered when its frame completes).
    struct Pending {
        AdhocInput input;
        std::vector<AdhocMessage> carried;
    };
    void DeliverInput(const AdhocInput& in, const std::vector<AdhocMessage>& carried);
    // Bit per peer id taking part: this session, the linked sessions that
    // joined the exchange and the transport's peers.
    uint32_t Members() const;
    bool FrameComplete() const;
    // Bit per peer id whose record of the frame being completed is in.
    uint32_t Arrived() const;
    void SendRecord(uint32_t frame, const uint8_t* record, int onlyPeer);

    static constexpr int kPeers = 4;
    // The exchange frames of one battle: 2^20 (over four hours of play).
    static constexpr int kBattleFrameBits = 20;
    int peerId_;
    bool joined_;
    uint32_t target_;    // the exchange frame being completed
    uint32_t sentUpTo_;  // the last frame the own record was sent for
    uint32_t takenIn_;   // the last frame whose records were all taken in
    uint32_t stalledPolls_;
    uint8_t locked_;
    std::deque<Pending> inputs_;  // received, not yet taken
    uint8_t blocks_[kPeers][kBlockSize];
    uint8_t relays_[kPeers][AdhocInput::kRecordSize];  // waiting for the next own record
    uint32_t relayMask_;                               // bit per peer id in relays_
    AdhocTransport* transport_;

    std::vector<AdhocSession*> peers_;
    std::deque<AdhocMessage> received_;
    std::deque<AdhocMessage> sent_;
    // Own messages over a transport: the last code not yet on its way, and
    // the last code carried by each own record not yet completed.
    int unsentCode_;
    std::deque<std::pair<uint32_t, int>> carriedCodes_;
    int takenInSent_;
    AdhocMessage pending_;
    bool hasPending_;
    int lastReceived_;
    int lastSent_;
    int exchangeActive_;
    uint32_t leftExchange_;  // bit per peer id that left the battle's exchange
    bool offline_;
    uint8_t ended_;
    uint8_t peerTimeUp_;
    bool hasConnection_;
    bool hasExchange_;
    int closeCount_;
    int battleDepth_;
    uint32_t battlesBegun_;  // BeginBattle calls: the base of the exchange frames
    uint32_t inputCount_;
    AdhocConnection connection_;
    AdhocExchange exchange_;
};

// The game's own session.
AdhocSession* GetAdhocSession();
// Ends the network mode (1: the link is given up, the session goes offline).
void EndNetworkMode(int how);
// An ad hoc session is running.
bool IsAdhocActive();
// hostcore's message calls on a session (null: nothing / 0).
void AdhocSendMessage(AdhocSession* session, int code, int a, int b);
int AdhocSession_LastMessage(AdhocSession* session, int peer);
// Settle the result exchange; 0 while not yet settled.
int AdhocExchange_Settle(AdhocExchange* exchange, bool allIdle);
// The set-up record the peers agreed on for entrant n (-1 when there is none).
int AdhocExchange_RecordIndex(AdhocExchange* exchange, int n);
// The size and time of the wave that starts at entrant n; false when no wave is left.
bool AdhocExchange_NextWave(AdhocExchange* exchange, int n, int* wave, int* delay);
// The fighter slot `slot` is being brought in (the peers' 643, carried by the exchange).
void AdhocExchange_AnnounceEntry(AdhocExchange* exchange, int slot);
// The peer is ready for the next wave (false without an exchange).
bool AdhocExchange_PeerReady(AdhocExchange* exchange);
// Fighter slots the exchange numbers: slots at or past it take no entrant.
int AdhocExchange_SlotCount(AdhocExchange* exchange);
// The outcome of a shared-enemies battle: true once known, with the two bytes.
bool AdhocSession_QueryOutcome(AdhocSession* session, uint8_t* won, uint8_t* lost);

// The network game state: a hostcore record (byte 46365, 46366 and 46469 are
// named by the battle) with the sync calls of a battle.
class NetGameState : public GameRecord {
public:
    static constexpr size_t kSize = 48 * 1024;
    static constexpr size_t kCpuRelayByte = 46365;       // CPU fighters' input is relayed to their peers
    static constexpr size_t kFrameReceivedByte = 46366;  // every member's record of the frame is in
    static constexpr size_t kTimedCloseByte = 46367;     // battle windows close by themselves
    static constexpr size_t kOwnPlayerWord = 24;        // word 6: the own player number of the selection exchange
    static constexpr size_t kCapacityWord = 28;         // word 7: players the session holds
    static constexpr size_t kSendingByte = 46364;       // the selection exchange may send
    static constexpr size_t kNetworkModeByte = 46468;
    static constexpr size_t kPeerCountWord = 46404;
    static constexpr size_t kLocalInputByte = 46469;  // the battle reads its own pad only

    NetGameState() : GameRecord(kSize) {}
    void BeginBattleSync();
    void SetBattlePhase(int phase);
    // A parlour scene found the mahjong session set up for the first time
    // in this network session (the stand-in records it).
    void FirstEntry();
    // A town was entered with the network active (the stand-in records it).
    void SceneEntered();

    uint8_t NetworkMode() const { return U8(kNetworkModeByte); }
    int32_t PeerCount() const { return S32(kPeerCountWord); }

    // The record exchange of the mahjong session (hostcore/NetExchange.cpp):
    // every member sends one fixed-size record a frame, and between frames
    // the host hands each member's latest record to every member
    // (host/NetExchange.h reads them). Starts on `channel` for records of
    // `recordSize` bytes.
    void StartExchange(int channel, int recordSize, int maxMembers, int flags, int memberCount, int reserved);
    // Publishes this console's record for the next hand-over.
    void SendRecord(const uint8_t* record, int size, int member, int firstFrame);
    // Asks for the next round of records.
    void RequestNext();
    void ResetExchange();
    // Ends this console's exchange: nothing is sent or handed over until the
    // next StartExchange (the network mode's end stops it).
    void StopExchange();
    // Members that left since the last clear, one bit each.
    uint32_t LeftMembers();
    void ClearLeftMembers();

    // The network menus' selection exchange: each player sends records of
    // their own (a size word at +4, flags at +8); what the other players sent
    // arrives in the receive area, packed one after another, each with the
    // valid bit (0x1000) of its flags, and stays there for one frame.
    static constexpr size_t kReceiveAreaSize = 11552;
    static constexpr uint32_t kValidBit = 0x1000;
    // Stamps and sends `size` bytes (the size, sender and valid bit filled in).
    void Send(uint8_t* record, uint32_t size, int a, int b, int c);
    void SetupExchange(int kind, uint32_t size, int a, int b);
    void StartExchange();
    // Ends the frame: what arrived since becomes the receive area's content.
    void EndFrame(int which);
    uint8_t* GetReceiveArea(int which);
    // The own record as last sent.
    const uint8_t* GetOwnStatus(int which);
    // A frame in which no record came.
    void NoteEmptyFrame(int count);
    // Player `player` is in the session (the own player always).
    bool IsPlayerPresent(int player);

private:
    friend struct AdhocAccess;
    int phase_ = -1;
};
NetGameState* GetNetGameState();
// The players' status records (4 of `recordSize` bytes, by player number)
// against the session: non-zero when a player whose status came has left.
int CheckPeerStatus(const uint8_t* statusArray, uint32_t recordSize);

class NetSession {
public:
    static void SetMode(int mode);
    // A scene's notifications to the session: entered (slot 1), left (slot
    // 2), its frame (slot 3) and its draw (slot 4). The stand-in's session
    // has no per-scene work: they are recorded only.
    void SceneEntered(int a, int b, int c);
    void SceneLeft();
    void FrameUpdate();
    void Draw();
    // The session's state (6: its menu covers the scene). The stand-in's
    // session has no states of its own: 0 unless a test sets the result.
    int GetState();
    // A value of `kind` told to the session's partners (the stand-in records it).
    void SendValue(int kind, int value);
    // The own player's number, told before a battle the own player arranges (recorded).
    void SetLocalPlayer(int number);

    // The session's record of player `number` (1 to 4; null otherwise),
    // kept by the session and refreshed from each player's console.
    static constexpr uint32_t kPlayerRecordSize = 16;
    static constexpr uint32_t kRecordFlags = 0;       // bit 0: ready
    static constexpr uint32_t kRecordPosition = 2;    // 3 x int16: x x 10, y x 100, z x 10
    static constexpr uint32_t kRecordAngle = 8;       // int16: degrees x 10
    static constexpr uint32_t kRecordShowFlags = 10;  // uint16: 2 = an encounter enemy is shown
    static constexpr uint32_t kRecordLinkId = 12;     // uint16
    static uint8_t* GetPlayerRecord(NetSession* session, int number);
    // The town's companion slot of session player `player` (0 to 3): the
    // own player's is 3, the others' 0 to 2 in player order; -1 outside.
    static int GetPlayerSlot(NetSession* session, int player);
    // The shared script's owner: 0 while nobody claimed it. `pending`
    // also counts a claim not yet committed.
    static int QueryOwner(NetSession* session, bool pending);
    static void ClaimOwner(NetSession* session, int number);
    // A player's talk holds the session's events (1) until released (0).
    static void LockEvent(NetSession* session, int locked);
    static bool IsEventLocked(NetSession* session);
    static void CommitOwner(NetSession* session);
    // The session's peers: index of the i-th peer (-1: none) and its
    // peer-state word (low byte the peer's mode, bit 8 waiting).
    // The town's challenges: requests (1 open, 2 decide, 3 answer another's;
    // true when the session took one over itself), the answer to this
    // player's challenge (0 none yet) and the session's per-frame step.
    static bool SendRequest(NetSession* session, int kind, int argument);
    static int GetChallengeAnswer(NetSession* session);
    // This console's id in the session's battle requests (the stand-in: the
    // own player number).
    static int GetNetworkId(NetSession* session);
    static void UpdateChallenge(NetSession* session);
    static int GetPeerIndex(NetSession* session, int i);
    static uint32_t GetPeerRecord(NetSession* session, int index);
    // The i-th peer is on the session: it has told its state and not left.
    static bool IsPeerPresent(NetSession* session, int i);

    // Each player's entry as the enemy-information pages publish it
    // (kPeerEntrySize bytes; null for a player the session has none of).
    static constexpr uint32_t kPeerEntrySize = 48;
    static constexpr uint32_t kEntryHealth = 0;      // u32 current health
    static constexpr uint32_t kEntryLevel = 4;       // u32
    static constexpr uint32_t kEntryPageState = 32;  // s32
    static constexpr uint32_t kEntryCountdown = 36;  // float seconds
    static constexpr uint32_t kEntryMask = 44;       // u8 participant mask
    static const uint8_t* GetPeerEntry(NetSession* session, int player);
    static const uint8_t* GetHostEntry(NetSession* session);
    // The session's host (the stand-in: player 0 unless a test moves it).
    static int GetHostPlayer(NetSession* session);
    static bool IsHost(NetSession* session);
    // The own entry's page state, countdown and mask.
    static void PublishPageState(NetSession* session, int state, float countdown);
    static void PublishMask(NetSession* session, uint8_t mask);
    // The host's record of the fight's agreed participants.
    static void SetAgreedMask(NetSession* session, uint8_t mask);
    // A player's connection state (4: leaving).
    static int GetConnection(NetSession* session, int player);
    // The session is ready to hand the fight over (the stand-in: 1 unless a
    // test holds it back).
    static int Query(NetSession* session);
    // Every player in the session has the ready bit in its record.
    static bool AreAllReady(NetSession* session);
    // Joining another player's script: that player (`number` as the town
    // numbers players) is selected, told (Send) and this player no longer
    // waits (its state word's bit 8).
    static void SelectPeer(NetSession* session, int number);
    static void Send(NetSession* session);
    static void SetWaiting(NetSession* session, int waiting);
};

// The notice a network page shows while it waits for lagging players.
class NetWaitNotice {
public:
    void Show(uint32_t messageKey);
    void Close();
    bool IsShown() const { return shown_; }
    uint32_t Message() const { return message_; }
    void Update(float dt);
    void Draw();

private:
    bool shown_ = false;
    uint32_t message_ = 0;
};
// A peer's state word read from NetSession::GetPeerRecord.
namespace NetPeer {
int GetMode(uint32_t state);
bool IsWaiting(uint32_t state);
}  // namespace NetPeer
NetSession* GetNetSession();

// The network session's link to the town: told when the town is entered and
// which common pack it reads, holding the shared script trigger that one
// player at a time may publish, the citizens the players have taken and the
// fight a roaming enemy started.
class PackReader;
class DrawObject;
class NetCityLink {
public:
    static void SceneEntered(NetCityLink* link);
    // The town's common data, for the session's own look-ups (null: none).
    static void SetPack(NetCityLink* link, const PackReader* reader);
    // The town placed a table of citizens (counted in citizensPlaced).
    static void NotifyCitizensPlaced(NetCityLink* link);
    // A published trigger is locked while the peers still run its script.
    static bool IsTriggerLocked(NetCityLink* link);
    static void ReleaseTrigger(NetCityLink* link);
    // A place trigger may fire (none while another player holds the link's
    // trigger).
    static bool IsTriggerAllowed(NetCityLink* link);
    // Citizens by record key: one player at a time talks to a citizen. A
    // citizen can be accessed unless another player took it.
    static bool CanAccess(NetCityLink* link, int key);
    static bool IsAccessTaken(NetCityLink* link, int key);
    static void ClaimAccess(NetCityLink* link, int key);
    // A roaming enemy character engaged this player: the session arranges
    // the network fight with it, the enemy the battle request names (its
    // first enemy id, which the enemy wrote before), and keeps the character
    // until it takes the fight. Pending until then; null arranges nothing.
    static void StartBattleWith(NetCityLink* link, DrawObject* enemy);
    static bool IsBattlePending(NetCityLink* link);
    // Another player's script trigger: its target citizen can be joined
    // here (the stand-in: every citizen is shared), the join asked (the
    // stand-in agrees while the link's trigger is not locked and this
    // citizen's script was not joined yet; releasing the trigger ends the
    // join), and the joined encounter and citizen kept.
    static bool IsCitizenShared(NetCityLink* link, int key);
    static bool JoinTrigger(NetCityLink* link, int key, int enemyId, int sameAngle);
    static void SetEncounter(NetCityLink* link, int enemyId);
    static void SetCitizen(NetCityLink* link, int key);
    // The joined trigger's encounter enemy id (0 none).
    static int GetEncounter(NetCityLink* link);
    // This player joined another player's script and is with that player
    // until the trigger is released (the stand-in: a joined citizen is kept).
    static bool HasCurrentPeer(NetCityLink* link);

    static constexpr int kMaxClaims = 4;
    const PackReader* pack = nullptr;
    uint8_t entered = 0;
    uint8_t triggerLocked = 0;
    int32_t ownClaim = 0;                  // the key this player took (0 none)
    int32_t peerClaims[kMaxClaims] = {};   // keys the other players took (0 none)
    int32_t battleEnemy = 0;               // the pending fight's enemy id (0 none)
    DrawObject* battleCharacter = nullptr; // the pending fight's enemy character
    int32_t encounter = 0;                 // the joined trigger's encounter enemy id
    int32_t citizen = 0;                   // the joined trigger's citizen key
    uint32_t citizensPlaced = 0;           // tables of citizens the town placed
};
NetCityLink* GetNetCityLink();



// The network manager's view of the connection.
namespace NetManager {
// The manager object as scenes reach it (GetNetManager).
struct Instance;
bool IsDisconnected();
// The manager's waiting byte: set while a scene shows the screen that waits
// for the peers (recorded), read to show it once.
void SetWaiting(int waiting);
int IsWaiting();
// Marks the connection as failed (a scene that gave up on silent peers): the
// link reports the error from then on (NetLink::HasError) until it is reset.
void SetError(int code);
void SetError(Instance* manager, int code);
}
NetManager::Instance* GetNetManager();

// The network game object.
class NetGame {
public:
    int kind = 0;

private:
    friend struct AdhocAccess;
    int reported = 0;  // reports made
    bool lastWin = false;
};
NetGame* NetGame_Instance();
int NetGame_GetKind(NetGame* game);
void NetGame_ReportResult(NetGame* game, bool win);
// Report the win flag on the game data when it holds a network game handle.
void AdhocResult_Report(GameData* data, bool win);

