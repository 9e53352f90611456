#include "host/Adhoc.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "host/AdhocLobby.h"
#include "host/BattleSetup.h"
#include "host/Console.h"
#include "host/SceneManager.h"
#include "common/bytes/Bytes.h"
#include "host/Trace.h"
#include "host/NetState.h"
#include "host/PlayerData.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/NetBattleControl.h"

namespace {
constexpr size_t kKeptMessages = 256;

void Keep(std::deque<AdhocMessage>* q, const AdhocMessage& m) {
    q->push_back(m);
    if (q->size() > kKeptMessages) q->pop_front();
}

bool g_adhocActive = false;
bool g_netModeClosing = false;
bool g_netDisconnected = false;
int g_netWaiting = 0;  // the network manager's waiting byte
int g_netSessionMode = -1;
int g_endNetworkMode = -1;
// Wall-clock time an exchange frame may wait for a remote peer.
double g_timeoutSeconds = 10.0;
// Polls without the frame completing before the session counts as stalled.
constexpr uint32_t kStalledAfterPolls = 50;

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
double g_exchangeStart = 0.0;
bool g_hasNetRequest = false;
// What the peers sharing the request's enemies settled (AdhocSession_QueryOutcome).
struct SharedOutcome {
    bool known = false;
    uint8_t won = 0, lost = 0;
} g_sharedOutcome;
SceneRequest g_netRequest = {};
// The outcome the running fight reported for its players (-1: none yet).
int g_reportedWin = -1;
}  // namespace

// --- AdhocConnection ---

float AdhocConnection::SyncTicks(float ticks) { return ticks; }

// The session's side that only hostcore and the tests reach
// (hostcore/control/AdhocControl.h).
struct AdhocAccess {
    static void SetReady(AdhocConnection* c, bool ready) { c->ready_ = ready; }
    static void SetPhase(NetGameState* state, int phase) { state->phase_ = phase; }
    static int Phase(const NetGameState* state) { return state->phase_; }
    static const std::deque<AdhocMessage>& Received(const AdhocSession* s) { return s->received_; }
    static const std::deque<AdhocMessage>& Sent(const AdhocSession* s) { return s->sent_; }
    static void SetEnded(AdhocSession* s, bool ended) { s->ended_ = ended ? 1 : 0; }
    static void SetConnection(AdhocSession* s, bool present) { s->hasConnection_ = present; }
    static void SetResultExchange(AdhocSession* s, bool present) { s->hasExchange_ = present; }
    static void SetPeerTimeUp(AdhocSession* s, bool up) { s->peerTimeUp_ = up ? 1 : 0; }
    static int CloseCount(const AdhocSession* s) { return s->closeCount_; }
    static void Join(AdhocSession* s, int peerId) {
        s->peerId_ = peerId;
        s->joined_ = true;
    }
    static void SetTransport(AdhocSession* s, AdhocTransport* t) { s->transport_ = t; }
    static AdhocTransport* Transport(const AdhocSession* s) { return s->transport_; }
    static void DeliverInput(AdhocSession* s, const AdhocInput& in, const std::vector<AdhocMessage>& carried) {
        s->DeliverInput(in, carried);
    }
    static void DeliverMessage(AdhocSession* s, const AdhocMessage& m) { s->Deliver(m); }
    static uint32_t& LeftExchange(AdhocSession* s) { return s->leftExchange_; }
    static int BattleDepth(const AdhocSession* s) { return s->battleDepth_; }
    static AdhocConnection* Connection(AdhocSession* s) { return &s->connection_; }
    static const std::vector<AdhocSession*>& Peers(const AdhocSession* s) { return s->peers_; }
    static int32_t& SettleAnswer(AdhocExchange* e) { return e->settleAnswer; }
    static std::vector<int32_t>& EntrantRecords(AdhocExchange* e) { return e->entrantRecords; }
    static std::vector<AdhocExchange::Wave>& Waves(AdhocExchange* e) { return e->waves; }
    static int32_t& SlotCount(AdhocExchange* e) { return e->slotCount; }
    static bool& PeerReady(AdhocExchange* e) { return e->peerReady; }
    static std::vector<int32_t>& Announced(AdhocExchange* e) { return e->announced; }
    static const std::vector<int32_t>& Announced(const AdhocExchange* e) { return e->announced; }
    static int& Reports(NetGame* g) { return g->reported; }
    static bool& LastWin(NetGame* g) { return g->lastWin; }

    static void Link(AdhocSession* a, AdhocSession* b) {
        if (!a || !b || a == b) return;
        if (std::find(a->peers_.begin(), a->peers_.end(), b) == a->peers_.end()) a->peers_.push_back(b);
        if (std::find(b->peers_.begin(), b->peers_.end(), a) == b->peers_.end()) b->peers_.push_back(a);
    }
    static void Unlink(AdhocSession* a, AdhocSession* b) {
        if (!a || !b) return;
        a->peers_.erase(std::remove(a->peers_.begin(), a->peers_.end(), b), a->peers_.end());
        b->peers_.erase(std::remove(b->peers_.begin(), b->peers_.end(), a), b->peers_.end());
    }
    static void UnlinkAll(AdhocSession* s) {
        while (!s->peers_.empty()) Unlink(s, s->peers_.back());
    }
    static size_t Count(const std::deque<AdhocMessage>& q, int code) {
        return size_t(std::count_if(q.begin(), q.end(), [code](const AdhocMessage& m) { return m.code == code; }));
    }
    static void ClearMessages(AdhocSession* s) {
        s->received_.clear();
        s->sent_.clear();
        s->hasPending_ = false;
        s->lastReceived_ = 0;
        s->lastSent_ = 0;
        s->unsentCode_ = 0;
        s->carriedCodes_.clear();
        s->takenInSent_ = 0;
    }
    static void ResetSession(AdhocSession* s) {
        UnlinkAll(s);
        ClearMessages(s);
        s->exchangeActive_ = 0;
        s->leftExchange_ = 0;
        s->offline_ = false;
        s->ended_ = 0;
        s->peerTimeUp_ = 0;
        s->hasConnection_ = false;
        s->hasExchange_ = false;
        s->closeCount_ = 0;
        s->battleDepth_ = 0;
        s->battlesBegun_ = 0;
        s->inputCount_ = 0;
        s->connection_ = AdhocConnection();
        s->exchange_ = AdhocExchange();
        s->peerId_ = 0;
        s->joined_ = false;
        s->target_ = 0;
        s->sentUpTo_ = 0;
        s->takenIn_ = 0;
        s->stalledPolls_ = 0;
        s->locked_ = 0;
        s->inputs_.clear();
        std::memset(s->blocks_, 0, sizeof s->blocks_);
        std::memset(s->relays_, 0, sizeof s->relays_);
        s->relayMask_ = 0;
        s->transport_ = nullptr;
    }
};

// --- AdhocSession ---

AdhocSession::AdhocSession() { AdhocAccess::ResetSession(this); }

AdhocSession::~AdhocSession() { AdhocAccess::UnlinkAll(this); }

void AdhocSession::BeginBattle() {
    HOST_CALL();
    ++battleDepth_;
    leftExchange_ = 0;
    // Nothing of an earlier battle may reach this one.
    hasPending_ = false;
    lastReceived_ = 0;
    lastSent_ = 0;
    unsentCode_ = 0;
    carriedCodes_.clear();
    takenInSent_ = 0;
    // Every machine numbers a battle's exchange frames from the same base,
    // its count of battles begun: the machines leave a fight's exchange as
    // each leaves its result, one of them maybe a frame later than the
    // other, and counting on from there would start the next fight a frame
    // apart, each waiting for a record the other never sends. A record of
    // an earlier battle, kept or still on its way, is at or below the base
    // and dropped; one of this battle sent before this machine got here is
    // above it and kept.
    const uint32_t base = battlesBegun_++ << kBattleFrameBits;
    connection_.frameWord_ = base;
    target_ = takenIn_ = sentUpTo_ = base;
    inputs_.erase(
        std::remove_if(inputs_.begin(), inputs_.end(), [base](const Pending& p) { return p.input.frame <= base; }),
        inputs_.end());
}

void AdhocSession::EndBattle() {
    HOST_CALL();
    if (battleDepth_ > 0) --battleDepth_;
}

void AdhocSession::Send(int code, int a, int b) {
    AdhocMessage m{code, a, b};
    lastSent_ = code;
    Keep(&sent_, m);
    for (AdhocSession* peer : peers_) peer->Deliver(m);
    if (transport_) {
        transport_->SendMessage(m);
        unsentCode_ = code;
    } else {
        takenInSent_ = code;
    }
}

// --- the lockstep input exchange ---

uint32_t AdhocSession::Members() const {
    uint32_t members = 1u << peerId_;
    for (const AdhocSession* peer : peers_)
        if (peer->joined_) members |= 1u << peer->peerId_;
    if (transport_) members |= transport_->PeerMask();
    return members;
}

void AdhocSession::DeliverInput(const AdhocInput& in, const std::vector<AdhocMessage>& carried) {
    // Ids come from outside: a record of no peer, or of a frame already
    // completed, is dropped.
    if (in.peer < 0 || in.peer >= kPeers || in.frame <= connection_.frameWord_) return;
    // A record of a peer's own in this battle: it is in the exchange again
    // (one of the next battle's says nothing of this one).
    if (!in.relayed && (in.frame >> kBattleFrameBits) == (connection_.frameWord_ >> kBattleFrameBits))
        leftExchange_ &= ~(1u << in.peer);
    inputs_.push_back(Pending{in, carried});
    if (inputs_.size() > kKeptMessages) inputs_.pop_front();
}

uint32_t AdhocSession::Arrived() const {
    uint32_t have = 0;
    for (const Pending& p : inputs_)
        if (p.input.frame == target_ && !p.input.relayed) have |= 1u << p.input.peer;
    return have;
}

bool AdhocSession::FrameComplete() const {
    const uint32_t members = Members();
    return (Arrived() & members) == members;
}

void AdhocSession::Poll() {
    HOST_CALL();
    if (transport_) transport_->Receive(this, 0);
    if (target_ == 0 || takenIn_ >= target_ || !FrameComplete()) return;
    takenIn_ = target_;
    // Every member's record of the frame is in: each goes to its peer's
    // block, and the messages that rode with it are delivered now, in the
    // same frame on every peer. A peer no machine owns takes the record
    // relayed for it (sent before the relaying member's own record).
    const uint32_t members = Members();
    std::vector<AdhocMessage> carried;
    for (int peer = 0; peer < kPeers; ++peer) {
        const bool member = (members & (1u << peer)) != 0;
        for (const Pending& p : inputs_) {
            if (p.input.frame != target_ || p.input.peer != peer || (p.input.relayed != 0) == member) continue;
            std::memcpy(blocks_[peer] + kInputOffset, p.input.record, 10);
            carried.insert(carried.end(), p.carried.begin(), p.carried.end());
            break;
        }
    }
    const uint32_t done = target_;
    while (!carriedCodes_.empty() && carriedCodes_.front().first <= done) {
        takenInSent_ = carriedCodes_.front().second;
        carriedCodes_.pop_front();
    }
    inputs_.erase(
        std::remove_if(inputs_.begin(), inputs_.end(), [done](const Pending& p) { return p.input.frame <= done; }),
        inputs_.end());
    for (const AdhocMessage& m : carried) Deliver(m);
    if (this == GetAdhocSession()) GetNetGameState()->SetU8(NetGameState::kFrameReceivedByte, 1);
}

void AdhocSession::BeginExchangeFrame() {
    HOST_CALL();
    target_ = connection_.frameWord_ + 1;
    stalledPolls_ = 0;
    g_exchangeStart = NowSeconds();
    // A frame taken in whose exchange was left before it advanced (the link
    // error came in the same wait) is in the blocks already: waiting for it
    // again would wait for ever, as nothing more of it can arrive.
    const bool alreadyIn = target_ != 0 && takenIn_ >= target_;
    if (this == GetAdhocSession()) GetNetGameState()->SetU8(NetGameState::kFrameReceivedByte, alreadyIn ? 1 : 0);
}

void AdhocSession::FlushSend() {
    HOST_CALL();
    if (sentUpTo_ >= target_) return;
    const uint8_t empty[AdhocInput::kRecordSize] = {};
    SendRecord(target_, empty, -1);
}

bool AdhocSession::HasTimedOut() const {
    if (takenIn_ >= target_ || FrameComplete()) return false;
    // Without a transport nothing more can arrive while the game waits.
    if (!transport_) return true;
    if (NowSeconds() - g_exchangeStart <= g_timeoutSeconds) return false;
    transport_->TimedOut();
    // The silent peer is given up as a lost one is: when the members left
    // have all sent the frame, the wait goes on without it, as it does for
    // a peer whose stream closed (ending the network play here would lose
    // what the fight goes on to decide: the ladder's win, the prize).
    return !FrameComplete();
}

bool AdhocSession::IsStalled() {
    if (transport_) transport_->Receive(this, 1);
    Poll();
    // A member that left its battle sends nothing more: no use waiting.
    if (leftExchange_ & Members() & ~Arrived()) return true;
    // Once the fight is decided (its exchange set inactive) a member merely
    // late is waited for without a stall: a frame the game ran without the
    // exchange then would set this machine's frames apart from the peer's
    // by how loaded each one is. A silent peer ends at the time-out.
    if (!exchangeActive_) return false;
    return ++stalledPolls_ > kStalledAfterPolls;
}

void AdhocSession::LockReceived() { locked_ = 1; }
void AdhocSession::UnlockReceived() { locked_ = 0; }

const uint8_t* AdhocSession::PeerBlock(int peer) const {
    if (peer < 0 || peer >= kPeers) return nullptr;
    return blocks_[peer];
}

void AdhocSession::SendRecord(uint32_t frame, const uint8_t* record, int onlyPeer) {
    if (onlyPeer < 0) {
        // Relays first: a member completes the frame on the own record, and
        // by then they must be in.
        for (int peer = 0; peer < kPeers; ++peer) {
            if (!(relayMask_ & (1u << peer))) continue;
            AdhocInput relay;
            relay.frame = frame;
            relay.peer = peer;
            relay.relayed = 1;
            std::memcpy(relay.record, relays_[peer], AdhocInput::kRecordSize);
            DeliverInput(relay, {});
            for (AdhocSession* other : peers_) other->DeliverInput(relay, {});
            if (transport_) transport_->SendInput(relay);
        }
        relayMask_ = 0;
    }
    AdhocInput in;
    in.frame = frame;
    in.peer = peerId_;
    std::memcpy(in.record, record, AdhocInput::kRecordSize);
    if (onlyPeer < 0) {
        sentUpTo_ = frame;
        DeliverInput(in, {});
    }
    for (AdhocSession* peer : peers_)
        if (onlyPeer < 0 || peer->peerId_ == onlyPeer) peer->DeliverInput(in, {});
    if (transport_ && onlyPeer < 0) {
        // The messages sent since the last own record ride with this one.
        if (unsentCode_) carriedCodes_.emplace_back(frame, unsentCode_);
        unsentCode_ = 0;
        transport_->SendInput(in);
    }
}

void AdhocSession::SendInput(const uint8_t* record) {
    HOST_CALL();
    if (record) SendRecord(target_ + 1, record, -1);
}

void AdhocSession::SendInputTo(int peer, const uint8_t* record) {
    if (!record) {
        HOST_CALL(peer);
        return;
    }
    HOST_CALL(peer, ReadU16LE(record), ReadU16LE(record + 2), int(int8_t(record[4])), int(int8_t(record[5])));
    // A member's own record holds for it: nothing to relay.
    if (peer < 0 || peer >= kPeers || (Members() & (1u << peer))) return;
    std::memcpy(relays_[peer], record, AdhocInput::kRecordSize);
    relays_[peer][10] = relays_[peer][11] = 0;
    relayMask_ |= 1u << peer;
}

float AdhocSession::Advance(float ticks) {
    HOST_CALL(ticks);
    if (target_ > connection_.frameWord_) connection_.frameWord_ = target_;
    return ticks;
}

void AdhocSession::Deliver(const AdhocMessage& m) {
    lastReceived_ = m.code;
    Keep(&received_, m);
    pending_ = m;
    hasPending_ = true;
}

bool AdhocSession::TakeMessage(int code, int* value) {
    if (!hasPending_ || pending_.code != code) return false;
    if (value) *value = pending_.a;
    hasPending_ = false;
    return true;
}

void AdhocSession::SetExchangeActive(int active) {
    HOST_CALL(active);
    exchangeActive_ = active;
}

void AdhocSession::ResetInputQueue() { HOST_CALL(); }
void AdhocSession::StartExchange() { HOST_CALL(); }
void AdhocSession::FinishExchange() { HOST_CALL(); }

void AdhocSession::Close() {
    HOST_CALL();
    ++closeCount_;
    for (AdhocSession* peer : peers_) peer->leftExchange_ |= 1u << peerId_;
    if (transport_) transport_->LeaveExchange();
}

void AdhocSession::SetOffline(int offline) {
    HOST_CALL(offline);
    offline_ = offline != 0;
}

// --- free functions ---

AdhocSession* GetAdhocSession() {
    static AdhocSession session;
    return &session;
}

void EndNetworkMode(int how) {
    HOST_CALL(how);
    g_endNetworkMode = how;
    GetNetGameState()->StopExchange();
    // The menus' exchange stops too, and with the mode byte cleared they work alone.
    NetSelectionControl::Stop();
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 0);
    GetNetGameState()->SetU8(NetGameState::kSendingByte, 0);
    // The mode number means nothing outside the network mode: the whole word goes.
    if (NetStatePtr) NetStatePtr->SetU32(NetState::kModeWord, 0);
    NetLink::Close();
    AdhocSession* session = GetAdhocSession();
    session->SetOffline(1);
    if (AdhocTransport* t = AdhocAccess::Transport(session)) {
        const uint32_t peers = t->PeerMask();
        t->Close();
        // Closed from this side, the link brings no peer's word any more:
        // to this machine its peers are gone as ones that left are, and
        // nothing waits for them (a fight played on alone ends on its own).
        for (int peer = 0; peer < 4; ++peer)
            if (peers & (1u << peer)) {
                AdhocControl::PeerLeft(peer);
                NetExchangeControl::Leave(peer);
            }
    }
}

// A linked runner's battle plays the session only when it was set up for
// the machines together. A fight the game set up for this machine alone
// (the town's own request, its ad hoc byte clear) is fought without the
// partner: exchanging its end with a partner that is not in it would wait
// for a word that never comes.
bool IsAdhocActive() {
    const GameRecord* setup = BattleSetupPtr;
    if (setup && setup->U8(BattleSetup::kRequestValid) != 0 && setup->U8(BattleSetup::kAdhoc) == 0) return false;
    return g_adhocActive;
}

void AdhocSendMessage(AdhocSession* session, int code, int a, int b) {
    HOST_CALL(code, a, b);
    if (session) session->Send(code, a, b);
}

int AdhocSession_LastMessage(AdhocSession* session, int /*peer*/) { return session ? session->LastMessage() : 0; }

int AdhocExchange_Settle(AdhocExchange* exchange, bool allIdle) {
    if (!exchange || !allIdle || AdhocAccess::SettleAnswer(exchange) == 0) return 0;
    exchange->resultSet = 1;
    exchange->result = AdhocAccess::SettleAnswer(exchange);
    return exchange->result;
}

int AdhocExchange_RecordIndex(AdhocExchange* exchange, int n) {
    HOST_CALL(n);
    if (!exchange) return -1;
    const std::vector<int32_t>& records = AdhocAccess::EntrantRecords(exchange);
    if (n < 0 || size_t(n) >= records.size()) return -1;
    return records[size_t(n)];
}

bool AdhocExchange_NextWave(AdhocExchange* exchange, int n, int* wave, int* delay) {
    HOST_CALL(n);
    if (!exchange) return false;
    const std::vector<AdhocExchange::Wave>& waves = AdhocAccess::Waves(exchange);
    if (n < 0 || size_t(n) >= waves.size()) return false;
    if (wave) *wave = waves[size_t(n)].size;
    if (delay) *delay = waves[size_t(n)].delay;
    return true;
}

void AdhocExchange_AnnounceEntry(AdhocExchange* exchange, int slot) {
    HOST_CALL(slot);
    if (exchange) AdhocAccess::Announced(exchange).push_back(slot);
}

bool AdhocExchange_PeerReady(AdhocExchange* exchange) { return exchange && AdhocAccess::PeerReady(exchange); }

int AdhocExchange_SlotCount(AdhocExchange* exchange) { return exchange ? AdhocAccess::SlotCount(exchange) : 0; }

bool AdhocSession_QueryOutcome(AdhocSession* session, uint8_t* won, uint8_t* lost) {
    bool known = HOST_RETURN(g_sharedOutcome.known, static_cast<const void*>(session));
    if (won) *won = known ? g_sharedOutcome.won : 0;
    if (lost) *lost = known ? g_sharedOutcome.lost : 0;
    return known;
}

// --- network game state and session ---

void NetGameState::BeginBattleSync() { HOST_CALL(); }

void NetGameState::SetBattlePhase(int phase) {
    HOST_CALL(phase);
    phase_ = phase;
}

void NetGameState::FirstEntry() { HOST_CALL(); }
void NetGameState::SceneEntered() { HOST_CALL(); }

NetGameState* GetNetGameState() {
    static NetGameState state;
    return &state;
}

namespace {
void TakeTownFight();
void EndTownFight();
void ForgetPeersInTown();
}  // namespace

void NetSession::SceneEntered(int a, int b, int c) {
    HOST_CALL(a, b, c);
    EndTownFight();
    ForgetPeersInTown();
}
void NetSession::SceneLeft() { HOST_CALL(); }
// Each town frame the session takes a street fight its town or a peer's
// session arranged; between runners it sends this console's town status.
void NetSession::FrameUpdate() {
    HOST_CALL();
    TakeTownFight();
    if (!AdhocSocketControl::IsConnected()) return;
    uint8_t status[AdhocControl::kTownStatusSize];
    AdhocControl::TownStatus(status);
    AdhocSocketControl::SendTownStatus(status, int(sizeof status));
}
void NetSession::Draw() { HOST_CALL(); }
int NetSession::GetState() { return HOST_RETURN(0); }
void NetSession::SendValue(int kind, int value) { HOST_CALL(kind, value); }
void NetSession::SetLocalPlayer(int number) { HOST_CALL(number); }
NetSession* GetNetSession() {
    static NetSession session;
    return &session;
}

namespace {
struct TownSession {
    uint8_t players[4][NetSession::kPlayerRecordSize];
    int owner;          // committed
    int claim;          // claimed, not yet committed
    uint32_t peers[4];  // peer-state words; 0: no peer
    int answer;         // the challenge's answer (0: none yet)
    int requests;       // challenge requests sent
    uint8_t entries[4][NetSession::kPeerEntrySize];
    bool entryValid[4];
    int connection[4];
    int hostPlayer;
    int agreedMask;  // -1: none recorded
    int queryHeld;
    // Between runners (the town status): this console's own state word and
    // last request, and what each peer member told.
    uint32_t ownWord;
    uint8_t requestKind, requestMembers, requestSeq;
    int selectedMember;  // the peer the next Send goes to (-1 none)
    bool peerPresent[4];
    // Sent a status since this console last entered its town: a peer still
    // on a result screen is not there to join a fight yet.
    bool peerInTown[4];
    bool fightHeld;
    uint8_t peerOwner[4];  // 1 claimed, 2 committed
    uint8_t peerSeq[4];    // the last request taken from each peer
    uint32_t requestsFrom[5];
    int shownState, shownSeconds;  // the page as last traced (-1: never)
    bool eventLocked;              // a player's talk holds the events
    // The street fight this console's session arranged (enemy 0: none), and
    // one a peer's session arranged that this one has not taken yet.
    int32_t fightEnemy, fightBattle;
    bool fightDecided;  // the fight is one its players decided on their pages
    int32_t peerFightEnemy, peerFightBattle;
    int32_t droppedFight;  // the last peer fight dropped as malformed
};
TownSession NewTownSession() {
    TownSession t = {};
    t.agreedMask = -1;
    t.shownState = t.shownSeconds = -1;
    t.selectedMember = -1;
    return t;
}
TownSession g_town = NewTownSession();

// The session takes its town's pending street fight, or a peer's: the
// players fight it side by side in the battle and come back to the town.
void TakeTownFight() {
    NetCityLink* link = GetNetCityLink();
    SceneManager* scenes = GetSceneManager();
    if (g_town.fightEnemy != 0 || scenes->IsChanging()) return;
    int32_t enemy = link->battleEnemy;
    int32_t battle = BattleSetupPtr ? BattleSetupPtr->S32(BattleSetup::kBattleId) : 0;
    if (enemy != 0 && AdhocSocketControl::IsConnected()) {
        // The fight is fought side by side: this town's own waits (its
        // player held by the loading the meeting began) until every linked
        // peer is back in its town, where this status tells it of the fight.
        // A peer gone from the link never comes back: waiting for it held
        // the player for good.
        for (int k = 0; k < 4; ++k)
            if (g_town.peerPresent[k] && !g_town.peerInTown[k] && !AdhocSocketControl::PeerGone() &&
                !NetState::IsPeerGone(NetStatePtr, k)) {
                if (!g_town.fightHeld) HostTrace::Event("NetSession::FightHeld", k, enemy, battle);
                g_town.fightHeld = true;
                return;
            }
    }
    g_town.fightHeld = false;
    if (enemy == 0) {
        enemy = g_town.peerFightEnemy;
        battle = g_town.peerFightBattle;
    }
    if (enemy == 0) return;
    g_town.fightEnemy = enemy;
    g_town.fightBattle = battle;
    link->battleEnemy = 0;
    link->battleCharacter = nullptr;
    HostTrace::Event("NetSession::TakeTownFight", enemy, battle);
    NetBattleControl::PrepareTownFight(battle, enemy);
    const SceneRequest town{1, {0, 0, 0}};
    const SceneRequest fight{2, {0, 0, 0}};
    scenes->PushScene(&town);
    scenes->PushScene(&fight);
    scenes->EndScene(3);
}

// A scene entered after the fight: the street fight is over.
void EndTownFight() {
    g_town.fightEnemy = g_town.fightBattle = 0;
    g_town.fightDecided = false;
    g_town.peerFightEnemy = g_town.peerFightBattle = 0;
}

void ForgetPeersInTown() {
    for (bool& inTown : g_town.peerInTown) inTown = false;
    g_town.fightHeld = false;
}
}  // namespace

uint8_t* NetSession::GetPlayerRecord(NetSession* /*session*/, int number) {
    return number >= 1 && number <= 4 ? g_town.players[number - 1] : nullptr;
}
int NetSession::GetChallengeAnswer(NetSession* /*session*/) { return g_town.answer; }
int NetSession::GetPlayerSlot(NetSession* /*session*/, int player) {
    const int own = GetNetGameState()->S32(NetGameState::kOwnPlayerWord);
    if (player < 0 || player > 3) return -1;
    if (player == own) return 3;
    return player < own ? player : player - 1;
}
namespace {
int OwnNetPlayer() { return GetNetGameState()->S32(NetGameState::kOwnPlayerWord); }
bool IsEntryPlayer(int player) { return player >= 0 && player < 4; }
int OwnMember() {
    const int own = OwnNetPlayer();
    return IsEntryPlayer(own) ? own : 0;
}
// The town numbers the players from each console's seat: itself 4, the
// other members 1-3 in member order. -1 for a number outside 1-4.
int MemberOfPlayer(int number) {
    if (number < 1 || number > 4) return -1;
    const int own = OwnMember();
    if (number == 4) return own;
    return number - 1 < own ? number - 1 : number;
}
int PlayerOfMember(int member) { return member == OwnMember() ? 4 : member < OwnMember() ? member + 1 : member; }
uint8_t MemberBit(int member) { return IsEntryPlayer(member) ? uint8_t(1u << member) : 0; }
void SetOwnMode(int mode) { g_town.ownWord = (g_town.ownWord & ~0xFFu) | uint32_t(mode & 0xFF); }
void SendTownRequest(int kind, uint8_t members) {
    g_town.requestKind = uint8_t(kind);
    g_town.requestMembers = uint8_t(members & ~MemberBit(OwnMember()));
    // 0 is no request: the count skips it.
    if (++g_town.requestSeq == 0) g_town.requestSeq = 1;
}
}  // namespace
const uint8_t* NetSession::GetPeerEntry(NetSession* /*session*/, int player) {
    return IsEntryPlayer(player) && g_town.entryValid[player] ? g_town.entries[player] : nullptr;
}
const uint8_t* NetSession::GetHostEntry(NetSession* session) { return GetPeerEntry(session, g_town.hostPlayer); }
int NetSession::GetHostPlayer(NetSession* /*session*/) { return g_town.hostPlayer; }
bool NetSession::IsHost(NetSession* /*session*/) { return OwnNetPlayer() == g_town.hostPlayer; }
void NetSession::PublishPageState(NetSession* /*session*/, int state, float countdown) {
    const int own = OwnNetPlayer();
    if (!IsEntryPlayer(own)) return;
    WriteS32LE(g_town.entries[own] + kEntryPageState, state);
    WriteF32LE(g_town.entries[own] + kEntryCountdown, countdown);
    g_town.entryValid[own] = true;
    // Traced when the state or the whole second changes: the countdown as
    // the peers see it, without a record every frame.
    const int seconds = countdown > 0.0f && countdown < 1000.0f ? int(countdown) : 0;
    if (state == g_town.shownState && seconds == g_town.shownSeconds) return;
    g_town.shownState = state;
    g_town.shownSeconds = seconds;
    HOST_CALL(state, seconds);
}
void NetSession::PublishMask(NetSession* /*session*/, uint8_t mask) {
    HOST_CALL(int(mask));
    const int own = OwnNetPlayer();
    if (!IsEntryPlayer(own)) return;
    g_town.entries[own][kEntryMask] = mask;
    g_town.entryValid[own] = true;
}
void NetSession::SetAgreedMask(NetSession* /*session*/, uint8_t mask) {
    if (g_town.agreedMask != mask) HOST_CALL(int(mask));
    g_town.agreedMask = mask;
}
int NetSession::GetConnection(NetSession* /*session*/, int player) {
    if (!IsEntryPlayer(player)) return 0;
    // A peer gone from the link is leaving for good: a page that waited on
    // its published state waited for ever.
    if (player != OwnNetPlayer() && NetState::IsPeerGone(NetStatePtr, player)) return 4;
    // Nor is a peer coming that this machine's open page did not gather (its
    // published participant mask leaves it out) and whose own page is
    // closed: a guest's page lists the host whether or not the host joined,
    // and waited for its page for good.
    const int own = OwnNetPlayer();
    if (player != own && IsEntryPlayer(own) && g_town.entryValid[own]) {
        const uint8_t* mine = g_town.entries[own];
        const bool pageOpen = ReadS32LE(mine + kEntryPageState) != 0;
        const uint8_t mask = mine[kEntryMask];
        const bool itsPageClosed = !g_town.entryValid[player] || ReadS32LE(g_town.entries[player] + kEntryPageState) == 0;
        if (pageOpen && mask != 0 && !(mask & MemberBit(player)) && itsPageClosed) return 4;
    }
    return g_town.connection[player];
}
int NetSession::Query(NetSession* /*session*/) { return g_town.queryHeld ? 0 : 1; }
bool NetSession::AreAllReady(NetSession* /*session*/) {
    // Seat s (0-3) keeps record s + 1.
    bool all = true;
    for (int seat = 0; seat < 4; ++seat)
        if (GetNetGameState()->IsPlayerPresent(seat) && !(g_town.players[seat][kRecordFlags] & 1u)) all = false;
    return HOST_RETURN(all);
}

void NetWaitNotice::Show(uint32_t messageKey) {
    HOST_CALL(messageKey);
    shown_ = true;
    message_ = messageKey;
}
void NetWaitNotice::Close() {
    if (shown_) HOST_CALL();
    shown_ = false;
}
void NetWaitNotice::Update(float) {}
void NetWaitNotice::Draw() {}
int NetSession::GetNetworkId(NetSession* /*session*/) { return NetState::OwnPlayer(NetStatePtr); }
void NetSession::UpdateChallenge(NetSession* /*session*/) {}
namespace {
// A decided fight that names a player on the link in this town is fought
// side by side: every named machine decides the same fight (the town's
// request: its battle and the enemy it names) and sets it up alike, as the
// encounter's. Else the session leaves it to the town, for this machine.
bool TakeDecidedFight(uint8_t members) {
    if (g_town.fightEnemy != 0 || AdhocSocketControl::PeerGone() || !BattleSetupPtr) return false;
    bool linked = false;
    for (int m = 0; m < 4; ++m)
        if ((members & MemberBit(m)) && m != OwnMember() && g_town.peerInTown[m] &&
            GetNetGameState()->IsPlayerPresent(m))
            linked = true;
    const int32_t enemy = BattleSetupPtr->U16(BattleSetup::kEnemyIdA);
    const int32_t battle = BattleSetupPtr->S32(BattleSetup::kBattleId);
    if (!linked || enemy == 0 || battle < 1) return false;
    // Held as this session's fight, so that no peer's fight is taken on top
    // of it; not told to the peers, which decide it themselves.
    g_town.fightEnemy = enemy;
    g_town.fightBattle = battle;
    g_town.fightDecided = true;
    HostTrace::Event("NetSession::TakeDecidedFight", enemy, battle);
    NetBattleControl::PrepareTownFight(battle, enemy);
    return true;
}
}  // namespace

// The stand-in's challenge protocol: opening (1) makes this player's state
// word mode 3, which the others' prompt looks for, and names the players
// asked; deciding (2) and answering another's challenge (3) close it. The
// request travels to the players it names (an answer to the challenger of
// companion slot `argument`). The session takes over only a decided fight
// that names a player on the link.
bool NetSession::SendRequest(NetSession* /*session*/, int kind, int argument) {
    HOST_CALL(kind, argument);
    ++g_town.requests;
    uint8_t members = 0;
    if (kind == 3) {
        members = MemberBit(MemberOfPlayer(argument + 1));
    } else {
        for (int n = 1; n <= 4; ++n)
            if (argument & (1 << (n - 1))) members = uint8_t(members | MemberBit(MemberOfPlayer(n)));
    }
    if (kind >= 1 && kind <= 3) {
        SendTownRequest(kind, members);
        SetOwnMode(kind == 1 ? 3 : 0);
    }
    return kind == 2 && TakeDecidedFight(members);
}
namespace {
// A peer member holding the shared script (committed, or with `pending`
// also only claimed): its player number, else 0.
int PeerOwner(bool pending) {
    for (int m = 0; m < 4; ++m)
        if (g_town.peerOwner[m] == 2 || (pending && g_town.peerOwner[m] == 1)) return PlayerOfMember(m);
    return 0;
}
}  // namespace
int NetSession::QueryOwner(NetSession* /*session*/, bool pending) {
    const int own = g_town.owner != 0 || !pending ? g_town.owner : g_town.claim;
    return own != 0 ? own : PeerOwner(pending);
}
void NetSession::LockEvent(NetSession* /*session*/, int locked) {
    HOST_CALL(locked);
    g_town.eventLocked = locked != 0;
}
bool NetSession::IsEventLocked(NetSession* /*session*/) { return g_town.eventLocked; }
void NetSession::ClaimOwner(NetSession* /*session*/, int number) {
    HOST_CALL(number);
    if (g_town.owner == 0 && g_town.claim == 0 && PeerOwner(true) == 0) g_town.claim = number;
}
// The owner of the shared script arranges the fight: its challenge is open.
void NetSession::CommitOwner(NetSession* /*session*/) {
    HOST_CALL();
    if (g_town.owner == 0) g_town.owner = g_town.claim;
    g_town.claim = 0;
    if (g_town.owner != 0) SetOwnMode(3);
}
int NetSession::GetPeerIndex(NetSession* /*session*/, int i) {
    if (i < 0) return -1;
    for (int k = 0; k < 4; ++k)
        if ((g_town.peers[k] != 0 || g_town.peerPresent[k]) && i-- == 0) return k;
    return -1;
}
void NetSession::SelectPeer(NetSession* /*session*/, int number) {
    HOST_CALL(number);
    g_town.selectedMember = MemberOfPlayer(number);
}
// Tells the selected player that this one joined its script.
void NetSession::Send(NetSession* /*session*/) {
    HOST_CALL(g_town.selectedMember);
    if (g_town.selectedMember >= 0 && g_town.selectedMember != OwnMember())
        SendTownRequest(4, MemberBit(g_town.selectedMember));
}
void NetSession::SetWaiting(NetSession* /*session*/, int waiting) {
    HOST_CALL(waiting);
    g_town.ownWord = waiting ? g_town.ownWord | 0x100u : g_town.ownWord & ~0x100u;
}
bool NetSession::IsPeerPresent(NetSession* session, int i) {
    const int k = GetPeerIndex(session, i);
    return HOST_RETURN(k >= 0 && GetNetGameState()->IsPlayerPresent(k) && !NetState::IsPeerGone(NetStatePtr, k), i);
}
uint32_t NetSession::GetPeerRecord(NetSession* /*session*/, int index) {
    return index >= 0 && index < 4 ? g_town.peers[index] : 0;
}
namespace NetPeer {
int GetMode(uint32_t state) { return int(state & 0xFFu); }
bool IsWaiting(uint32_t state) { return (state & 0x100u) != 0; }
}  // namespace NetPeer

NetCityLink* GetNetCityLink() {
    static NetCityLink link;
    return &link;
}

void NetCityLink::SceneEntered(NetCityLink* link) {
    HOST_CALL();
    if (link) link->entered = 1;
}

void NetCityLink::SetPack(NetCityLink* link, const PackReader* reader) {
    HOST_CALL(reader != nullptr);
    if (link) link->pack = reader;
}

void NetCityLink::NotifyCitizensPlaced(NetCityLink* link) {
    HOST_CALL();
    if (link) ++link->citizensPlaced;
}

bool NetCityLink::IsTriggerLocked(NetCityLink* link) { return link && link->triggerLocked; }

void NetCityLink::ReleaseTrigger(NetCityLink* link) {
    HOST_CALL();
    if (!link) return;
    link->triggerLocked = 0;
    link->citizen = 0;
}

bool NetCityLink::IsTriggerAllowed(NetCityLink* link) { return link && !link->triggerLocked; }

bool NetCityLink::IsAccessTaken(NetCityLink* link, int key) {
    if (!link || key == 0) return false;
    for (int32_t claim : link->peerClaims)
        if (claim == key) return true;
    return false;
}

bool NetCityLink::CanAccess(NetCityLink* link, int key) { return link && !IsAccessTaken(link, key); }

void NetCityLink::ClaimAccess(NetCityLink* link, int key) {
    HOST_CALL(key);
    if (link && !IsAccessTaken(link, key)) link->ownClaim = key;
}

// The enemy character tells which fight: the one the battle request names,
// written by that enemy just before. The link keeps the character with it.
void NetCityLink::StartBattleWith(NetCityLink* link, DrawObject* enemy) {
    const int32_t enemyId = enemy && BattleSetupPtr ? BattleSetupPtr->U16(BattleSetup::kEnemyIdA) : 0;
    HOST_CALL(static_cast<const void*>(enemy), enemyId);
    if (!link || !enemy) return;
    link->battleEnemy = enemyId;
    link->battleCharacter = enemyId != 0 ? enemy : nullptr;
}

bool NetCityLink::IsBattlePending(NetCityLink* link) { return link && link->battleEnemy != 0; }

// Every citizen of the street is shared: the one a player talks to is the
// one whose script the others may join.
bool NetCityLink::IsCitizenShared(NetCityLink* link, int key) { return link && key != 0; }
// A script is joined once: the join holds until the trigger is released.
bool NetCityLink::JoinTrigger(NetCityLink* link, int key, int enemyId, int sameAngle) {
    HOST_CALL(key, enemyId, sameAngle);
    return link && !link->triggerLocked && link->citizen != key;
}
void NetCityLink::SetEncounter(NetCityLink* link, int enemyId) {
    if (link) link->encounter = enemyId;
}
void NetCityLink::SetCitizen(NetCityLink* link, int key) {
    if (link) link->citizen = key;
}
int NetCityLink::GetEncounter(NetCityLink* link) { return link ? link->encounter : 0; }
bool NetCityLink::HasCurrentPeer(NetCityLink* link) { return link && link->citizen != 0; }

void NetSession::SetMode(int mode) {
    HOST_CALL(mode);
    g_netSessionMode = mode;
}

namespace NetState {
void RequestScene(GameRecord* /*state*/, const SceneRequest* request, int a, int b) {
    if (!request) return;
    HOST_CALL(request->sceneId, request->arg[0], request->arg[1], request->arg[2], a, b);
    g_netRequest = *request;
    g_hasNetRequest = true;
}
}  // namespace NetState

namespace NetMode {
bool IsClosing() { return g_netModeClosing; }
}  // namespace NetMode
namespace NetManager {
bool IsDisconnected() { return g_netDisconnected; }
void SetWaiting(int waiting) {
    HOST_CALL(waiting);
    g_netWaiting = waiting;
}
int IsWaiting() { return g_netWaiting; }
}  // namespace NetManager

NetGame* NetGame_Instance() {
    static NetGame game;
    return &game;
}

int NetGame_GetKind(NetGame* game) { return game ? game->kind : 0; }

void NetGame_ReportResult(NetGame* game, bool win) {
    HOST_CALL(win);
    g_reportedWin = win ? 1 : 0;
    if (!game) return;
    ++AdhocAccess::Reports(game);
    AdhocAccess::LastWin(game) = win;
}

void AdhocResult_Report(GameData* /*data*/, bool win) {
    HOST_CALL(win);
    g_reportedWin = win ? 1 : 0;
}

namespace AdhocControl {
void SetActive(bool active) { g_adhocActive = active; }

void LinkPeer(AdhocSession* peer) { AdhocAccess::Link(GetAdhocSession(), peer); }
void Link(AdhocSession* a, AdhocSession* b) { AdhocAccess::Link(a, b); }
void Unlink(AdhocSession* a, AdhocSession* b) { AdhocAccess::Unlink(a, b); }
void UnlinkAll(AdhocSession* session) { AdhocAccess::UnlinkAll(session); }

const std::deque<AdhocMessage>& Received(const AdhocSession* session) { return AdhocAccess::Received(session); }
const std::deque<AdhocMessage>& Sent(const AdhocSession* session) { return AdhocAccess::Sent(session); }
size_t CountReceived(const AdhocSession* session, int code) {
    return AdhocAccess::Count(AdhocAccess::Received(session), code);
}
size_t CountSent(const AdhocSession* session, int code) { return AdhocAccess::Count(AdhocAccess::Sent(session), code); }
void ClearMessages(AdhocSession* session) { AdhocAccess::ClearMessages(session); }

void SetEnded(AdhocSession* session, bool ended) { AdhocAccess::SetEnded(session, ended); }
void SetConnection(AdhocSession* session, bool present) { AdhocAccess::SetConnection(session, present); }
void SetConnectionReady(AdhocSession* session, bool ready) {
    AdhocAccess::SetReady(AdhocAccess::Connection(session), ready);
}
void SetResultExchange(AdhocSession* session, bool present) { AdhocAccess::SetResultExchange(session, present); }
void SetPeerTimeUp(AdhocSession* session, bool up) { AdhocAccess::SetPeerTimeUp(session, up); }
int CloseCount(const AdhocSession* session) { return AdhocAccess::CloseCount(session); }
int BattleDepth(const AdhocSession* session) { return AdhocAccess::BattleDepth(session); }
void ResetSession(AdhocSession* session) { AdhocAccess::ResetSession(session); }

void SetSettleAnswer(AdhocExchange* exchange, int32_t answer) { AdhocAccess::SettleAnswer(exchange) = answer; }
void SetEntrantRecords(AdhocExchange* exchange, std::vector<int32_t> records) {
    AdhocAccess::EntrantRecords(exchange) = std::move(records);
}
void SetWaves(AdhocExchange* exchange, std::vector<AdhocExchange::Wave> waves) {
    AdhocAccess::Waves(exchange) = std::move(waves);
}

void SetSlotCount(AdhocExchange* exchange, int32_t count) { AdhocAccess::SlotCount(exchange) = count; }
void SetPeerReady(AdhocExchange* exchange, bool ready) { AdhocAccess::PeerReady(exchange) = ready; }
const std::vector<int32_t>& Announced(const AdhocExchange* exchange) { return AdhocAccess::Announced(exchange); }

int NetBattlePhase() { return AdhocAccess::Phase(GetNetGameState()); }
int NetSessionMode() { return g_netSessionMode; }
bool LastNetRequest(SceneRequest* out) {
    if (g_hasNetRequest && out) *out = g_netRequest;
    return g_hasNetRequest;
}
void SetNetGameKind(int kind) { NetGame_Instance()->kind = kind; }
int NetGameReports() { return AdhocAccess::Reports(NetGame_Instance()); }
bool NetGameLastWin() { return AdhocAccess::LastWin(NetGame_Instance()); }

void JoinExchange(AdhocSession* session, int peerId) {
    if (session && peerId >= 0 && peerId < 4) AdhocAccess::Join(session, peerId);
}
void SetTransport(AdhocSession* session, AdhocTransport* transport) { AdhocAccess::SetTransport(session, transport); }
void DeliverInput(AdhocSession* session, const AdhocInput& input, const std::vector<AdhocMessage>& carried) {
    AdhocAccess::DeliverInput(session, input, carried);
}
void DeliverMessage(AdhocSession* session, const AdhocMessage& message) {
    AdhocAccess::DeliverMessage(session, message);
}
void PeerLeftExchange(AdhocSession* session, int peer) {
    if (session && peer >= 0 && peer < 4) AdhocAccess::LeftExchange(session) |= 1u << peer;
}
void PeerLeft(int peer) {
    if (peer < 0 || peer > 3 || !NetStatePtr) return;
    NetStatePtr->SetU32(NetState::kPeerEventWord, NetStatePtr->U32(NetState::kPeerEventWord) | (1u << peer));
    NetStatePtr->SetU32(NetState::kPeerGoneWord, NetStatePtr->U32(NetState::kPeerGoneWord) | (1u << peer));
    AdhocSession* game = GetAdhocSession();
    std::vector<AdhocSession*> gone;
    for (AdhocSession* s : AdhocAccess::Peers(game))
        if (s->PeerId() == peer) gone.push_back(s);
    for (AdhocSession* s : gone) AdhocAccess::Unlink(game, s);
}
void SetNetModeClosing(bool closing) { g_netModeClosing = closing; }
void SetDisconnected(bool disconnected) { g_netDisconnected = disconnected; }
void SetTimeout(double seconds) { g_timeoutSeconds = seconds; }
double Timeout() { return g_timeoutSeconds; }
void SetSharedOutcome(bool known, uint8_t won, uint8_t lost) { g_sharedOutcome = SharedOutcome{known, won, lost}; }
int EndNetworkModeCalled() { return g_endNetworkMode; }
int TakeReportedOutcome() {
    const int reported = g_reportedWin;
    g_reportedWin = -1;
    return reported;
}
uint8_t* PlayerRecord(int number) { return NetSession::GetPlayerRecord(GetNetSession(), number); }
void SetOwner(int number) {
    g_town.owner = number;
    g_town.claim = 0;
}
void SetPeerState(int index, uint32_t state) {
    if (index >= 0 && index < 4) g_town.peers[index] = state;
}
void SetChallengeAnswer(int answer) { g_town.answer = answer; }
uint8_t* PeerEntry(int player) {
    if (player < 0 || player > 3) return nullptr;
    g_town.entryValid[player] = true;
    return g_town.entries[player];
}
void SetConnection(int player, int state) {
    if (player >= 0 && player < 4) g_town.connection[player] = state;
}
void SetHostPlayer(int player) { g_town.hostPlayer = player; }
int AgreedMask() { return g_town.agreedMask; }
void HoldQuery(bool held) { g_town.queryHeld = held; }
void SetPeerClaim(int peer, int key) {
    if (peer >= 0 && peer < NetCityLink::kMaxClaims) GetNetCityLink()->peerClaims[peer] = key;
}

void TownStatus(uint8_t* out) {
    std::memset(out, 0, kTownStatusSize);
    WriteU32LE(out, g_town.ownWord);
    out[4] = g_town.owner != 0 ? 2 : g_town.claim != 0 ? 1 : 0;
    out[5] = g_town.requestKind;
    out[6] = g_town.requestMembers;
    out[7] = g_town.requestSeq;
    WriteS32LE(out + 8, GetNetCityLink()->ownClaim);
    // This console's entry is the session's from the start: its player's
    // health and level, then what its page publishes.
    const int own = OwnMember();
    uint8_t* entry = g_town.entries[own];
    if (PlayerDataPtr) {
        WriteU32LE(entry + NetSession::kEntryHealth, uint32_t(PlayerDataPtr->S32(PlayerData::kHealth)));
        WriteU32LE(entry + NetSession::kEntryLevel, uint32_t(::GetStyleLevel(PlayerDataPtr, -1)));
    }
    g_town.entryValid[own] = true;
    out[12] = 1;
    std::memcpy(out + 16, entry, NetSession::kPeerEntrySize);
    // A decided fight is not told: each of its players decided it.
    WriteS32LE(out + 64, g_town.fightDecided ? 0 : g_town.fightEnemy);
    WriteS32LE(out + 68, g_town.fightDecided ? 0 : g_town.fightBattle);
}

bool TownStatusArrived(int member, const uint8_t* status, int size) {
    const int own = OwnMember();
    if (!status || size != kTownStatusSize || !IsEntryPlayer(member) || member == own) return false;
    // Only the mode byte and the waiting bit mean anything in a state word.
    g_town.peers[member] = ReadU32LE(status) & 0x1FFu;
    g_town.peerPresent[member] = true;
    g_town.peerInTown[member] = true;
    g_town.peerOwner[member] = status[4] <= 2 ? status[4] : 0;
    // Two players committed in the same frame: the lower member keeps it.
    if (g_town.peerOwner[member] == 2 && g_town.owner != 0 && member < own) {
        HostTrace::Event("NetSession::OwnerLost", member);
        g_town.owner = 0;
        SetOwnMode(0);
    }
    const int kind = status[5];
    const uint8_t seq = status[7];
    if (kind >= 1 && kind <= 4 && seq != 0 && seq != g_town.peerSeq[member]) {
        g_town.peerSeq[member] = seq;
        if (status[6] & MemberBit(own)) {
            g_town.requestsFrom[kind] |= MemberBit(member);
            // An answer to this player's challenge: the peer takes part.
            if (kind == 3) g_town.answer = 1;
            HostTrace::Event("NetSession::RequestFrom", member, kind);
        }
    }
    // A fight a peer's session took is this one's too, unless it has one.
    // The peer's words are outside input: an enemy id beyond the request's
    // 16 bits or a battle id below 1 names no fight.
    const int32_t fightEnemy = ReadS32LE(status + 64);
    const int32_t fightBattle = ReadS32LE(status + 68);
    if (fightEnemy != 0 && (fightEnemy < 0 || fightEnemy > 0xFFFF || fightBattle < 1)) {
        // Said once: the peer repeats its status every frame.
        if (g_town.droppedFight != fightEnemy)
            HostPrintf("NetSession: member %d's fight (enemy %d, battle %d) is dropped\n", member, int(fightEnemy),
                       int(fightBattle));
        g_town.droppedFight = fightEnemy;
    } else if (fightEnemy > 0 && g_town.fightEnemy == 0 && g_town.peerFightEnemy == 0) {
        g_town.peerFightEnemy = fightEnemy;
        g_town.peerFightBattle = fightBattle;
        HostTrace::Event("NetSession::FightFrom", member, fightEnemy, fightBattle);
    }
    if (member < NetCityLink::kMaxClaims) GetNetCityLink()->peerClaims[member] = ReadS32LE(status + 8);
    if (status[12]) {
        std::memcpy(g_town.entries[member], status + 16, NetSession::kPeerEntrySize);
        g_town.entryValid[member] = true;
    }
    return true;
}

uint32_t TownRequestsFrom(int kind) { return kind >= 1 && kind <= 4 ? g_town.requestsFrom[kind] : 0; }

void Reset() {
    g_adhocActive = false;
    g_netModeClosing = false;
    g_netDisconnected = false;
    g_netWaiting = 0;
    g_endNetworkMode = -1;
    g_timeoutSeconds = 10.0;
    AdhocAccess::ResetSession(GetAdhocSession());
    GetNetGameState()->Clear();
    AdhocAccess::SetPhase(GetNetGameState(), -1);
    g_netSessionMode = -1;
    g_hasNetRequest = false;
    g_netRequest = SceneRequest();
    g_sharedOutcome = SharedOutcome();
    g_reportedWin = -1;
    *NetGame_Instance() = NetGame();
    g_town = NewTownSession();
    *GetNetCityLink() = NetCityLink();
}
}  // namespace AdhocControl

namespace {
// The game's session holds the sessions linked with it (made by tests).
void ListPeers(std::vector<const void*>* out) {
    for (const AdhocSession* peer : AdhocAccess::Peers(GetAdhocSession())) out->push_back(peer);
}
StandIn::Module g_adhocModule("Adhoc", &AdhocControl::Reset, nullptr, &ListPeers);
}  // namespace
