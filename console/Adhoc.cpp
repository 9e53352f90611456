/*
 * Keeps one in-process table of nodes and the sockets between them, and answers each call on
 * behalf of the calling thread's node. Calls that touch the table take g_mutex; those that affect
 * another node change its entry directly or queue a callback on it. Queued callbacks run only when
 * the owning node calls NetAdhocctlGetPeerList. Accept, connect and receive wait on g_changed,
 * which listen, connect, send and close signal. The calls build on one another: net, adhoc and ctl
 * initialisation, then joining a group, then matching, which reaches only nodes already connected
 * to the same group.
 */
#include "console/Adhoc.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "console/AdhocLocal.h"
#include "console/Kernel.h"
#include "console/Schedule.h"

namespace console {
namespace {

// State of one simulated console. `net`, `adhoc` and `ctl` are the initialisation steps passed so
// far, and -1 in `matchingId`, `selected` or `partner` means none. `selected` is this node's own
// choice; `partner` is set on both sides at once, when the second of two nodes selects the first.
struct Node {
    bool net = false, adhoc = false, ctl = false;
    AdhocctlHandler handler = nullptr;
    void* handlerArg = nullptr;
    char group[9] = {};
    bool connected = false;
    uint64_t lastSeen = 0;
    bool quiet = false;
    char nickname[128] = {};
    uint8_t psid[16] = {};
    bool matchingInit = false;
    int matchingId = -1;
    bool matching = false;
    AdhocMatchingHandler matchingHandler = nullptr;
    std::vector<uint8_t> hello;
    int selected = -1;
    int partner = -1;
    std::deque<std::function<void()>> pending;
};

// One end of a stream, or a listener. `in` holds what the peer sent to this end, so a sender
// appends to the other socket's queue and not to its own. A `peer` of 0 means unpaired, as ids are
// handed out from 1. `backlog` is for listeners: ids of server ends waiting to be accepted.
struct Socket {
    int node = -1;
    int port = 0;
    bool listening = false;
    int peer = 0;  // paired socket
    std::deque<uint8_t> in;
    bool closed = false;
    std::deque<int> backlog;
    uint8_t peerMac[6] = {};
    int peerPort = 0;
};

// Guards g_nodes, g_sockets, g_nextSocket, g_pieces and g_groups. It is not recursive, so a
// callback that calls the library again must run with it released.
std::mutex g_mutex;
std::condition_variable g_changed;
Node g_nodes[kAdhocMaxNodes];
// A node's default identity: nickname "node<n>" and its own PSID.
void DefaultIdentity(int n) {
    // Node 2 becomes "node2" with PSID bytes 0x20 to 0x2F; the ranges of the four nodes do not
    // overlap.
    std::snprintf(g_nodes[n].nickname, 128, "node%d", n);
    for (int i = 0; i < 16; ++i) g_nodes[n].psid[i] = uint8_t(0x10 * n + i);
}
// A process that never resets the table (the simulator) still has them.
const bool g_identities = [] {
    // Runs during static initialisation. g_nodes is defined above in the same file and is
    // therefore constructed before the names are written into it.
    for (int n = 0; n < kAdhocMaxNodes; ++n) DefaultIdentity(n);
    return true;
}();
std::map<int, Socket> g_sockets;
int g_nextSocket = 1;
std::vector<int> g_pieces;
std::vector<std::string> g_groups;
// A new thread starts at node 0 whatever its creator was bound to, so a helper thread of another
// node has to bind itself before its first call.
thread_local int t_node = 0;

// The last byte is the node number plus one: node 0 is 02:00:00:00:00:01 and node 3 ends in 04.
void Mac(int node, uint8_t* mac) {
    const uint8_t m[6] = {0x02, 0, 0, 0, 0, uint8_t(node + 1)};
    std::memcpy(mac, m, 6);
}

// The inverse of Mac. Null, another prefix or a number outside the table gives -1: a last byte of
// 5 means n = 4 and is refused, and so is 0.
int NodeOfMac(const uint8_t* mac) {
    if (!mac || mac[0] != 0x02 || mac[1] || mac[2] || mac[3] || mac[4]) return -1;
    int n = mac[5] - 1;
    return n >= 0 && n < kAdhocMaxNodes ? n : -1;
}

// Called with the lock held: the node is alive now.
void Touch(Node& n) {
    if (!n.quiet) n.lastSeen = SystemTimeMicros();
}

// The calling thread's node; every library call shows the node alive.
Node& Me() {
    // Needs g_mutex held, because Touch writes to the shared entry.
    Touch(g_nodes[t_node]);
    return g_nodes[t_node];
}

// Delivers the calling node's queued callbacks, outside the lock.
void Pump() {
    // The queue is swapped out under the lock and run after its release, because a handler that
    // calls the library would otherwise block on g_mutex. Callbacks queued meanwhile land in the
    // emptied queue and wait for the next call.
    std::deque<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        due.swap(Me().pending);
    }
    for (auto& f : due) f();
}

// Called with the lock held. Handler and argument are copied now, so the event goes to whoever was
// registered when it arose; with no handler it is dropped, not kept for a later one.
void QueueCtl(int node, int event, int error) {
    Node& n = g_nodes[node];
    if (!n.handler) return;
    AdhocctlHandler h = n.handler;
    void* arg = n.handlerArg;
    n.pending.push_back([h, arg, event, error] { h(event, error, arg); });
}

// Called with the lock held; the event is dropped unless the receiving node has started matching
// and has a handler. The data is copied, as the sender's buffer may be gone when the callback
// runs. Empty data reaches the handler as null with length 0.
void QueueMatching(int node, int event, int from, const void* data, int length) {
    Node& n = g_nodes[node];
    if (!n.matching || !n.matchingHandler) return;
    AdhocMatchingHandler h = n.matchingHandler;
    int id = n.matchingId;
    std::vector<uint8_t> bytes;
    if (data && length > 0) bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    n.pending.push_back([h, id, event, from, bytes] {
        uint8_t mac[6];
        Mac(from, mac);
        h(id, event, mac, int(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    });
}

// Both nodes must be connected: the group name stays in the entry after a disconnect, so comparing
// names alone would still match.
bool SameGroup(int a, int b) {
    return g_nodes[a].connected && g_nodes[b].connected && std::strcmp(g_nodes[a].group, g_nodes[b].group) == 0;
}

// The caller's lock is released while waiting and held again whenever `done` runs and on return;
// entries looked up before the wait may have changed by then. A timeout of 0 becomes 30 seconds,
// 500000 is raised to 10 seconds and 15000000 stays 15 seconds. False means the time ran out with
// `done` still false.
template <typename Pred>
bool WaitFor(std::unique_lock<std::mutex>& lock, uint32_t timeoutMicros, Pred done) {
    // Real time: the other node runs on a thread of its own. At least ten
    // seconds, so that a loaded machine does not fail a transfer; waits end as
    // soon as the other side acts.
    auto limit = std::chrono::microseconds(timeoutMicros == 0 ? 30000000u : timeoutMicros);
    if (limit < std::chrono::seconds(10)) limit = std::chrono::seconds(10);
    detail::ParkedOutside parked;
    return g_changed.wait_for(lock, limit, done);
}

}  // namespace

// The node table's own calls; AdhocLink.cpp sends them to the hosting
// process when this one joined another's table.
namespace local {

int NetInit(int, int, int, int, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Me().net = true;
    return 0;
}
int NetTerm() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Me().net = false;
    return 0;
}
int NetAdhocInit() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!Me().net) return kAdhocErrorNotInit;
    Me().adhoc = true;
    return 0;
}
int NetAdhocTerm() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Me().adhoc = false;
    return 0;
}
int NetAdhocctlInit(int, int, const AdhocProduct* product) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!Me().adhoc || !product) return kAdhocErrorNotInit;
    Me().ctl = true;
    return 0;
}
int NetAdhocctlTerm() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Me().ctl = false;
    Me().connected = false;
    return 0;
}
int NetAdhocctlAddHandler(AdhocctlHandler handler, void* arg) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Me().handler = handler;
    Me().handlerArg = arg;
    return 1;
}
int NetAdhocctlDelHandler(int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Me().handler = nullptr;
    // Queued callbacks carry the removed handler and its argument, so they must not run any more.
    // The queue is shared, so waiting matching callbacks go with them.
    Me().pending.clear();
    return 0;
}
int NetAdhocctlConnect(const char* groupName) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!Me().ctl) return kAdhocErrorNotInit;
        if (Me().connected) return kAdhocErrorBusy;
        // At most 8 bytes go into 9 zeroed ones, so a name that fills all 8 is still terminated.
        // Longer names are cut, and two that agree in their first 8 characters mean the same
        // group.
        std::memset(Me().group, 0, sizeof Me().group);
        if (groupName) std::memcpy(Me().group, groupName, strnlen(groupName, 8));
        Me().connected = true;
        g_groups.push_back(Me().group);
        QueueCtl(t_node, 1, 0);
    }
    return 0;
}
int NetAdhocctlDisconnect() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        Me().connected = false;
        QueueCtl(t_node, 2, 0);
    }
    return 0;
}
int NetAdhocctlGetPeerList(int* bytes, AdhocPeerInfo* buffer) {
    // Pump locks g_mutex itself and so has to finish before this call takes it.
    Pump();
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!bytes) return kAdhocErrorNotInit;
    std::vector<AdhocPeerInfo> peers;
    for (int n = 0; n < kAdhocMaxNodes; ++n) {
        if (n == t_node || !SameGroup(n, t_node)) continue;
        AdhocPeerInfo p{};
        std::memcpy(p.nickname, g_nodes[n].nickname, sizeof p.nickname);
        Mac(n, p.mac);
        p.lastSeen = g_nodes[n].lastSeen;
        peers.push_back(p);
    }
    int need = int(peers.size() * sizeof(AdhocPeerInfo));
    if (!buffer) {
        *bytes = need;
        return 0;
    }
    int fit = *bytes / int(sizeof(AdhocPeerInfo));
    int count = fit < int(peers.size()) ? fit : int(peers.size());
    for (int i = 0; i < count; ++i) buffer[i] = peers[size_t(i)];
    *bytes = count * int(sizeof(AdhocPeerInfo));
    return 0;
}
int WlanGetEtherAddr(uint8_t* mac) {
    if (!mac) return -1;
    Mac(t_node, mac);
    return 0;
}
void NetEtherNtostr(const uint8_t* mac, char* text) {
    std::sprintf(text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}
int OpenPsidGet(uint8_t* psid) {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::memcpy(psid, Me().psid, 16);
    return 0;
}
int SystemParamNickname(char* text, int size) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!text || size < 1) return -1;
    std::snprintf(text, size_t(size), "%s", Me().nickname);
    return 0;
}

int NetAdhocMatchingInit(int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Me().matchingInit = true;
    return 0;
}
int NetAdhocMatchingTerm() {
    std::lock_guard<std::mutex> lock(g_mutex);
    Me().matchingInit = false;
    return 0;
}
int NetAdhocMatchingCreate(int, int, int, int, uint32_t, uint32_t, int, uint32_t, AdhocMatchingHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!Me().matchingInit) return kAdhocErrorNotInit;
    // One matching context per node: node 1 gets id 2, and the calls that take an id compare it
    // with this one.
    Me().matchingId = t_node + 1;
    Me().matchingHandler = handler;
    return Me().matchingId;
}
int NetAdhocMatchingStart(int id, int, int, int, int, int helloLength, const void* hello) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (id != Me().matchingId) return kAdhocErrorNotInit;
        // Set before the loop, since QueueMatching drops events for a node that is not matching
        // and the newcomer is to receive hellos too.
        Me().matching = true;
        Me().hello.assign(static_cast<const uint8_t*>(hello), static_cast<const uint8_t*>(hello) + helloLength);
        // Hellos go both ways when the later of two nodes starts, so their order does not matter.
        // They are not repeated: a node that connects to the group after starting is not
        // announced.
        for (int n = 0; n < kAdhocMaxNodes; ++n) {
            if (n == t_node || !g_nodes[n].matching || !SameGroup(n, t_node)) continue;
            QueueMatching(n, 1, t_node, Me().hello.data(), int(Me().hello.size()));
            QueueMatching(t_node, 1, n, g_nodes[n].hello.data(), int(g_nodes[n].hello.size()));
        }
    }
    return 0;
}
int NetAdhocMatchingStop(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (id != Me().matchingId) return kAdhocErrorNotInit;
    // The pairing ends on both sides at once, so NetAdhocMatchingGetMembers lists nobody for
    // either node afterwards.
    if (Me().partner >= 0) {
        QueueMatching(Me().partner, 10, t_node, nullptr, 0);
        g_nodes[Me().partner].partner = -1;
    }
    Me().matching = false;
    Me().selected = Me().partner = -1;
    return 0;
}
int NetAdhocMatchingDelete(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (id != Me().matchingId) return kAdhocErrorNotInit;
    Me().matchingId = -1;
    Me().matchingHandler = nullptr;
    return 0;
}
// Pairing takes one call from each side. Node 0 selects node 1: node 1 gets event 2 with the data,
// and node 0's `selected` becomes 1. When node 1 then selects node 0 it finds itself chosen, so
// node 0 gets events 6 and 7, node 1 gets 7, and both `partner` fields are set.
int NetAdhocMatchingSelectTarget(int id, const uint8_t* mac, int length, const void* data) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        int t = NodeOfMac(mac);
        if (id != Me().matchingId || !Me().matching) return kAdhocErrorNotInit;
        if (t < 0 || t == t_node || !g_nodes[t].matching || !SameGroup(t, t_node)) return kAdhocErrorNoPeer;
        if (g_nodes[t].selected == t_node) {
            // The other side asked first: this is the acceptance.
            QueueMatching(t, 6, t_node, nullptr, 0);
            QueueMatching(t, 7, t_node, nullptr, 0);
            QueueMatching(t_node, 7, t, nullptr, 0);
            Me().partner = t;
            g_nodes[t].partner = t_node;
        } else {
            QueueMatching(t, 2, t_node, data, length);
        }
        Me().selected = t;
    }
    return 0;
}
int NetAdhocMatchingCancelTarget(int id, const uint8_t* mac) {
    std::lock_guard<std::mutex> lock(g_mutex);
    int t = NodeOfMac(mac);
    if (id != Me().matchingId) return kAdhocErrorNotInit;
    if (t < 0) return kAdhocErrorNoPeer;
    QueueMatching(t, 5, t_node, nullptr, 0);
    if (Me().selected == t) Me().selected = -1;
    return 0;
}
int NetAdhocMatchingGetMembers(int id, int* bytes, AdhocMember* buffer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (id != Me().matchingId || !bytes) return kAdhocErrorNotInit;
    std::vector<int> members;
    // The calling node comes first and its partner second; an unpaired node gets an empty list,
    // without itself.
    if (Me().partner >= 0) members = {t_node, Me().partner};
    if (!buffer) {
        *bytes = int(members.size() * sizeof(AdhocMember));
        return 0;
    }
    int fit = *bytes / int(sizeof(AdhocMember));
    int count = fit < int(members.size()) ? fit : int(members.size());
    for (int i = 0; i < count; ++i) Mac(members[size_t(i)], buffer[i].mac);
    *bytes = count * int(sizeof(AdhocMember));
    return 0;
}

int NetAdhocPtpListen(const uint8_t* ownMac, int port, int, uint32_t, int, int, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    int node = NodeOfMac(ownMac);
    if (node < 0) return kAdhocErrorNoSocket;
    Socket s;
    s.node = node;
    s.port = port;
    s.listening = true;
    int id = g_nextSocket++;
    g_sockets[id] = s;
    // A connect may already be waiting for this listener.
    g_changed.notify_all();
    return id;
}
int NetAdhocPtpAccept(int id, uint8_t* mac, uint16_t* port, uint32_t timeout, int) {
    std::unique_lock<std::mutex> lock(g_mutex);
    auto it = g_sockets.find(id);
    if (it == g_sockets.end() || !it->second.listening) return kAdhocErrorNoSocket;
    // The server end was created and paired by NetAdhocPtpConnect; accepting only takes the oldest
    // id off the backlog.
    if (!WaitFor(lock, timeout, [&] { return !g_sockets[id].backlog.empty(); })) return kAdhocErrorTimeout;
    Socket& l = g_sockets[id];
    int s = l.backlog.front();
    l.backlog.pop_front();
    if (mac) std::memcpy(mac, g_sockets[s].peerMac, 6);
    if (port) *port = uint16_t(g_sockets[s].peerPort);
    return s;
}
// Only records the addresses. `peer` stays 0 until NetAdhocPtpConnect, and sending before that
// returns kAdhocErrorClosed.
int NetAdhocPtpOpen(const uint8_t* ownMac, int port, const uint8_t* peerMac, int peerPort, int, uint32_t, int, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    int node = NodeOfMac(ownMac);
    if (node < 0 || NodeOfMac(peerMac) < 0) return kAdhocErrorNoSocket;
    Socket s;
    s.node = node;
    s.port = port;
    std::memcpy(s.peerMac, peerMac, 6);
    s.peerPort = peerPort;
    int id = g_nextSocket++;
    g_sockets[id] = s;
    return id;
}
int NetAdhocPtpConnect(int id, uint32_t timeout, int) {
    std::unique_lock<std::mutex> lock(g_mutex);
    auto it = g_sockets.find(id);
    if (it == g_sockets.end()) return kAdhocErrorNoSocket;
    int target = NodeOfMac(it->second.peerMac);
    int peerPort = it->second.peerPort;
    int listener = 0;
    // Searched again at every wake-up, so a connect may begin before the other side listens.
    auto found = [&] {
        for (auto& [k, s] : g_sockets)
            if (s.listening && !s.closed && s.node == target && s.port == peerPort) return listener = k, true;
        return false;
    };
    if (!WaitFor(lock, timeout, found)) return kAdhocErrorTimeout;
    // The far end is made here and not by accept, with the addresses swapped. Both ends are paired
    // on return, so bytes sent before the accept wait in the new socket's `in`.
    Socket server;
    server.node = target;
    server.port = peerPort;
    Mac(g_sockets[id].node, server.peerMac);
    server.peerPort = g_sockets[id].port;
    server.peer = id;
    int sid = g_nextSocket++;
    g_sockets[sid] = server;
    g_sockets[id].peer = sid;
    g_sockets[listener].backlog.push_back(sid);
    g_changed.notify_all();
    return 0;
}
int NetAdhocPtpSend(int id, const void* data, int* length, uint32_t, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_sockets.find(id);
    if (it == g_sockets.end() || !length || *length < 0) return kAdhocErrorNoSocket;
    auto peer = g_sockets.find(it->second.peer);
    if (peer == g_sockets.end() || peer->second.closed) return kAdhocErrorClosed;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // The queue has no limit, so the whole piece is taken without waiting and *length stays as it
    // was.
    peer->second.in.insert(peer->second.in.end(), p, p + *length);
    g_pieces.push_back(*length);
    g_changed.notify_all();
    return 0;
}
int NetAdhocPtpRecv(int id, void* data, int* length, uint32_t timeout, int) {
    std::unique_lock<std::mutex> lock(g_mutex);
    if (!g_sockets.count(id) || !length || *length < 0) return kAdhocErrorNoSocket;
    // A missing or closed peer counts as ready too, since nothing more can come and waiting out
    // the timeout would be pointless.
    auto ready = [&] {
        Socket& s = g_sockets[id];
        auto peer = g_sockets.find(s.peer);
        return !s.in.empty() || peer == g_sockets.end() || peer->second.closed;
    };
    if (!WaitFor(lock, timeout, ready)) return kAdhocErrorTimeout;
    Socket& s = g_sockets[id];
    // Queued bytes come before the closed state. With 10 bytes queued, *length 4 and the peer
    // closed, three calls return 4, 4 and 2 bytes and the fourth kAdhocErrorClosed.
    if (s.in.empty()) return kAdhocErrorClosed;
    int n = *length < int(s.in.size()) ? *length : int(s.in.size());
    uint8_t* out = static_cast<uint8_t*>(data);
    for (int i = 0; i < n; ++i) out[i] = s.in.front(), s.in.pop_front();
    *length = n;
    return 0;
}
// Nothing is left to push out: a send has put its bytes in the peer's queue before it returns.
int NetAdhocPtpFlush(int id, uint32_t, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_sockets.count(id) ? 0 : kAdhocErrorNoSocket;
}
int NetAdhocPtpClose(int id, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_sockets.find(id);
    if (it == g_sockets.end()) return kAdhocErrorNoSocket;
    // A closed socket keeps its bytes for the peer until the peer closes too.
    it->second.closed = true;
    // The first of a pair to close is only marked, which the other end sees as the end of the
    // stream; the second close removes both entries. Listeners and unpaired sockets go at once.
    auto peer = g_sockets.find(it->second.peer);
    if (it->second.listening || peer == g_sockets.end() || peer->second.closed) {
        if (peer != g_sockets.end() && peer->second.closed) g_sockets.erase(peer);
        g_sockets.erase(it);
    }
    g_changed.notify_all();
    return 0;
}

}  // namespace local

namespace control {
// A number outside the table binds the thread to node 0.
void AdhocBindThread(int node) { t_node = node >= 0 && node < kAdhocMaxNodes ? node : 0; }
int AdhocThreadNode() { return t_node; }
void AdhocSetNickname(int node, const char* nickname) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (node >= 0 && node < kAdhocMaxNodes) std::snprintf(g_nodes[node].nickname, 128, "%s", nickname);
}
void AdhocSetPsid(int node, const uint8_t* psid16) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (node >= 0 && node < kAdhocMaxNodes) std::memcpy(g_nodes[node].psid, psid16, 16);
}
void AdhocSetQuiet(int node, bool quiet) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (node >= 0 && node < kAdhocMaxNodes) g_nodes[node].quiet = quiet;
}
std::vector<int> AdhocSentPieces() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_pieces;
}
std::vector<std::string> AdhocConnectedGroups() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_groups;
}
// Thread bindings are not part of the table and stay as they are. Socket ids start from 1 again,
// so an id kept from before the reset may name a new socket.
void ResetAdhoc() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (int n = 0; n < kAdhocMaxNodes; ++n) {
        g_nodes[n] = Node{};
        DefaultIdentity(n);
    }
    g_sockets.clear();
    g_nextSocket = 1;
    g_pieces.clear();
    g_groups.clear();
}
}  // namespace control

}  // namespace console
