#include "host/Adhoc.h"

#include <algorithm>

#include "host/Trace.h"

namespace {
constexpr size_t kKeptMessages = 256;

void Keep(std::deque<AdhocMessage>* q, const AdhocMessage& m) {
    q->push_back(m);
    if (q->size() > kKeptMessages) q->pop_front();
}

bool g_adhocActive = false;
int g_netSessionMode = -1;
bool g_hasNetRequest = false;
SceneRequest g_netRequest = {};
}  // namespace

// --- AdhocConnection ---

float AdhocConnection::SyncTicks(float ticks) { return ticks; }

// --- AdhocSession ---

AdhocSession::AdhocSession() { Reset(); }

AdhocSession::~AdhocSession() { UnlinkAll(); }

void AdhocSession::Reset() {
    UnlinkAll();
    ClearMessages();
    exchangeActive_ = 0;
    offline_ = false;
    ended_ = 0;
    peerTimeUp_ = 0;
    hasConnection_ = false;
    hasExchange_ = false;
    closeCount_ = 0;
    battleDepth_ = 0;
    connection_ = AdhocConnection();
    exchange_ = AdhocExchange();
}

void AdhocSession::ClearMessages() {
    received_.clear();
    sent_.clear();
    hasPending_ = false;
    lastReceived_ = 0;
    lastSent_ = 0;
}

void AdhocSession::BeginBattle() {
    HOST_CALL();
    ++battleDepth_;
    // Nothing of an earlier battle may reach this one.
    hasPending_ = false;
    lastReceived_ = 0;
    lastSent_ = 0;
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
}

void AdhocSession::SetOffline(int offline) {
    HOST_CALL(offline);
    offline_ = offline != 0;
}

void AdhocSession::Link(AdhocSession* peer) {
    if (!peer || peer == this) return;
    if (std::find(peers_.begin(), peers_.end(), peer) == peers_.end()) peers_.push_back(peer);
    if (std::find(peer->peers_.begin(), peer->peers_.end(), this) == peer->peers_.end()) peer->peers_.push_back(this);
}

void AdhocSession::Unlink(AdhocSession* peer) {
    if (!peer) return;
    peers_.erase(std::remove(peers_.begin(), peers_.end(), peer), peers_.end());
    peer->peers_.erase(std::remove(peer->peers_.begin(), peer->peers_.end(), this), peer->peers_.end());
}

void AdhocSession::UnlinkAll() {
    while (!peers_.empty()) Unlink(peers_.back());
}

size_t AdhocSession::CountReceived(int code) const {
    return size_t(
        std::count_if(received_.begin(), received_.end(), [code](const AdhocMessage& m) { return m.code == code; }));
}

size_t AdhocSession::CountSent(int code) const {
    return size_t(std::count_if(sent_.begin(), sent_.end(), [code](const AdhocMessage& m) { return m.code == code; }));
}

// --- free functions ---

AdhocSession* GetAdhocSession() {
    static AdhocSession session;
    return &session;
}

bool IsAdhocActive() { return g_adhocActive; }

void AdhocSendMessage(AdhocSession* session, int code, int a, int b) {
    HOST_CALL(code, a, b);
    if (session) session->Send(code, a, b);
}

int AdhocSession_LastMessage(AdhocSession* session, int /*peer*/) { return session ? session->LastMessage() : 0; }

int AdhocExchange_Settle(AdhocExchange* exchange, bool allIdle) {
    if (!exchange || !allIdle || exchange->settleAnswer == 0) return 0;
    exchange->resultSet = 1;
    exchange->result = exchange->settleAnswer;
    return exchange->settleAnswer;
}

int AdhocExchange_RecordIndex(AdhocExchange* exchange, int n) {
    HOST_CALL(n);
    if (!exchange || n < 0 || size_t(n) >= exchange->entrantRecords.size()) return -1;
    return exchange->entrantRecords[size_t(n)];
}

bool AdhocExchange_NextWave(AdhocExchange* exchange, int n, int* wave, int* delay) {
    HOST_CALL(n);
    if (!exchange || n < 0 || size_t(n) >= exchange->waves.size()) return false;
    if (wave) *wave = exchange->waves[size_t(n)].size;
    if (delay) *delay = exchange->waves[size_t(n)].delay;
    return true;
}

bool AdhocSession_QueryOutcome(AdhocSession* session, uint8_t* won, uint8_t* lost) {
    bool known = HOST_RETURN(false, static_cast<const void*>(session));
    if (won) *won = 0;
    if (lost) *lost = 0;
    return known;
}

// --- network game state and session ---

void NetGameState::BeginBattleSync() { HOST_CALL(); }

void NetGameState::SetBattlePhase(int phase) {
    HOST_CALL(phase);
    phase_ = phase;
}

NetGameState* GetNetGameState() {
    static NetGameState state;
    return &state;
}

void NetSession::SetMode(int mode) {
    HOST_CALL(mode);
    g_netSessionMode = mode;
}

int NetSession::Mode() { return g_netSessionMode; }

namespace NetState {
uint32_t ModeWord(const GameRecord* state) { return state ? state->U32(kModeWord) : 0; }
int32_t SubMode(const GameRecord* state) { return state ? state->S32(kSubModeWord) : 0; }
int32_t TeamIndex(const GameRecord* state) { return state ? state->S32(kTeamIndexWord) : -1; }

int32_t OwnPlayer(const GameRecord* state) {
    int32_t p = state ? state->S32(kOwnPlayerWord) : 0;
    return p < 0 ? 0 : (p > 3 ? 3 : p);
}

size_t PlayerEntry(int player) {
    if (player < 0) player = 0;
    if (player > 3) player = 3;
    return kPlayerEntries + size_t(player) * kPlayerEntrySize;
}

void RequestScene(GameRecord* /*state*/, const SceneRequest* request, int a, int b) {
    if (!request) return;
    HOST_CALL(request->sceneId, request->arg[0], request->arg[1], request->arg[2], a, b);
    g_netRequest = *request;
    g_hasNetRequest = true;
}

bool LastRequest(SceneRequest* out) {
    if (g_hasNetRequest && out) *out = g_netRequest;
    return g_hasNetRequest;
}
}  // namespace NetState

NetGame* NetGame_Instance() {
    static NetGame game;
    return &game;
}

int NetGame_GetKind(NetGame* game) { return game ? game->kind : 0; }

void NetGame_ReportResult(NetGame* game, bool win) {
    HOST_CALL(win);
    if (!game) return;
    ++game->reported;
    game->lastWin = win;
}

void AdhocResult_Report(GameData* /*data*/, bool win) { HOST_CALL(win); }

namespace AdhocControl {
void SetActive(bool active) { g_adhocActive = active; }

void LinkPeer(AdhocSession* peer) { GetAdhocSession()->Link(peer); }

void Reset() {
    g_adhocActive = false;
    GetAdhocSession()->Reset();
    GetNetGameState()->Clear();
    GetNetGameState()->SetPhaseForTest(-1);
    g_netSessionMode = -1;
    g_hasNetRequest = false;
    g_netRequest = SceneRequest();
    NetGame* game = NetGame_Instance();
    *game = NetGame();
}
}  // namespace AdhocControl

#include "hostcore/StandInModule.h"
namespace {
StandIn::Module g_adhocModule("Adhoc", &AdhocControl::Reset);
}  // namespace
