// Ad hoc nodes of several processes. One process hosts: its node table is the
// one every node lives in. A joining process sends each ad hoc call over a
// TCP stream on 127.0.0.1 (one stream per calling thread, so a transfer
// thread that blocks does not hold the frame loop); the host runs the call
// on a thread bound to the joining node and answers. Library callbacks the
// host raises for that node travel back with the answer and are called in the
// joining process, on the thread that asked (as the table delivers them).
//
// Stream, little-endian: a greeting "RLK1" and the node number (8 bits);
// then requests {size 32, call 32, arguments} and answers {size 32, result
// 32, payload size 32, payload, events}. Every size and count read from the
// other side is bounded before use; a stream that breaks a bound is closed.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/bytes/Bytes.h"
#include "console/Adhoc.h"
#include "console/AdhocLocal.h"
#include "console/Kernel.h"
#include "console/Schedule.h"

namespace console {
namespace {

constexpr uint32_t kMaxData = 1u << 20;   // one stream piece: larger than any hall image
// Leaves room around the largest piece: a full kPtpSend request is 12 bytes longer than its data,
// with call, socket id and block size at 4 bytes each.
constexpr uint32_t kMaxFrame = kMaxData + 4096;
constexpr uint32_t kMaxSmall = 4096;      // hello words and matching messages
constexpr char kGreeting[4] = {'R', 'L', 'K', '1'};

// These numbers travel on the stream, so both processes must agree on them. Inserting a call in
// the middle renumbers all that follow; a new one belongs at the end and needs a case in Serve.
enum Call : uint32_t {
    kNetInit = 1, kNetTerm, kAdhocInit, kAdhocTerm, kCtlInit, kCtlTerm, kCtlAddHandler, kCtlDelHandler,
    kCtlConnect, kCtlDisconnect, kCtlPeerList, kEtherAddr, kPsid, kNickname, kMatchInit, kMatchTerm,
    kMatchCreate, kMatchStart, kMatchStop, kMatchDelete, kMatchSelect, kMatchCancel, kMatchMembers,
    kPtpListen, kPtpAccept, kPtpOpen, kPtpConnect, kPtpSend, kPtpRecv, kPtpFlush, kPtpClose, kLinkMeet,
};
enum : uint8_t { kEventCtl = 1, kEventMatching = 2 };

// Builds a message by appending. Each method returns the object, so a call's fields can be chained
// in exactly the order the reader takes them.
struct Out {
    std::vector<uint8_t> b;
    Out& U32(uint32_t v) {
        uint8_t x[4];
        WriteU32LE(x, v);
        b.insert(b.end(), x, x + 4);
        return *this;
    }
    // Low half first, as In::U64 expects.
    Out& U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }
    Out& Raw(const void* p, size_t n) {
        if (n) b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        return *this;
    }
    // A counted block (a null pointer sends none).
    Out& Block(const void* p, int n) { return U32(p && n > 0 ? uint32_t(n) : 0).Raw(p, p && n > 0 ? size_t(n) : 0); }
};

// Reads a message it does not own. The first read past the end clears `ok`, and after that reads
// give null or zero, so several fields may be taken in a row and checked once. Pointers from Take
// and Block point into the message and last only as long as it does.
struct In {
    const uint8_t* p = nullptr;
    size_t n = 0, at = 0;
    bool ok = true;
    const uint8_t* Take(size_t k) {
        // Compares with what is left instead of adding `k` to `at`, a sum that could wrap round
        // for a huge `k`. `at` never passes `n`, so the subtraction cannot.
        if (!ok || k > n - at) {
            ok = false;
            return nullptr;
        }
        const uint8_t* r = p + at;
        at += k;
        return r;
    }
    uint32_t U32() {
        const uint8_t* q = Take(4);
        return q ? ReadU32LE(q) : 0;
    }
    int32_t I32() { return int32_t(U32()); }
    uint64_t U64() {
        // Read in a statement of its own, because the order in which the two operands of | are
        // evaluated is not fixed.
        const uint64_t lo = U32();
        return lo | uint64_t(U32()) << 32;
    }
    bool Raw(void* out, size_t k) {
        const uint8_t* q = Take(k);
        if (q && k) std::memcpy(out, q, k);
        return q != nullptr;
    }
    // A counted block no longer than `limit`.
    const uint8_t* Block(uint32_t limit, uint32_t* size) {
        *size = U32();
        // A refused size is still stored in *size, so callers may use it only while `ok` holds.
        if (*size > limit) ok = false;
        return ok ? Take(*size) : nullptr;
    }
};

// A stream may take only part of the bytes in one call, hence the loop. MSG_NOSIGNAL makes a write
// to a closed stream fail here instead of raising SIGPIPE, which by default ends the process.
bool SendAll(int fd, const uint8_t* p, size_t n) {
    while (n) {
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        p += k, n -= size_t(k);
    }
    return true;
}
// recv returns what has arrived, often less than asked. A result of 0 is the other side's close
// and counts as failure, even between two frames.
bool RecvAll(int fd, uint8_t* p, size_t n) {
    while (n) {
        const ssize_t k = ::recv(fd, p, n, 0);
        if (k <= 0) return false;
        p += k, n -= size_t(k);
    }
    return true;
}
bool SendFrame(int fd, const std::vector<uint8_t>& body) {
    uint8_t size[4];
    WriteU32LE(size, uint32_t(body.size()));
    return SendAll(fd, size, 4) && SendAll(fd, body.data(), body.size());
}
bool RecvFrame(int fd, std::vector<uint8_t>* body) {
    uint8_t size[4];
    if (!RecvAll(fd, size, 4)) return false;
    const uint32_t n = ReadU32LE(size);
    // Checked before the resize, so a size read from the stream cannot make this process allocate
    // more than kMaxFrame.
    if (n > kMaxFrame) return false;
    body->resize(n);
    return RecvAll(fd, body->data(), n);
}

// The socket's address; false when the path does not fit.
bool Address(const std::string& path, sockaddr_un* a) {
    *a = sockaddr_un{};
    a->sun_family = AF_UNIX;
    // One byte must remain for the terminator, which the cleared structure supplies: Linux has 108
    // bytes in sun_path, so the longest path is 107.
    if (path.empty() || path.size() >= sizeof a->sun_path) return false;
    std::memcpy(a->sun_path, path.data(), path.size());
    return true;
}

int Connect(const std::string& path) {
    sockaddr_un a;
    if (!Address(path, &a)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The joining side ------------------------------------------------------------

std::atomic<int> g_joinNode{-1};
std::string g_joinPath;  // set before the node is joined, then only read
// The handlers stay in this process; the host holds stand-ins for them.
std::atomic<AdhocctlHandler> g_ctlHandler{nullptr};
std::atomic<void*> g_ctlArg{nullptr};
std::atomic<AdhocMatchingHandler> g_matchHandler{nullptr};

struct Stream {
    int fd = -1;
    ~Stream() {
        if (fd >= 0) ::close(fd);
    }
};
// Closed by the destructor when the thread ends, which in turn ends the host thread serving it.
thread_local Stream t_stream;

// Sent once per stream, ahead of the first request. The host does not reply to it, so a refused
// greeting only shows when a later request fails.
bool Greet(int fd, int node) {
    uint8_t g[5];
    std::memcpy(g, kGreeting, 4);
    g[4] = uint8_t(node);
    return SendAll(fd, g, sizeof g);
}

// `ok` says that a well-formed answer arrived; `result` is the outcome of the call itself.
// `payload` points into `frame`, so the two must stay together: moving an Answer keeps the
// vector's storage, but the payload of a copy would still point into the original's frame.
struct Answer {
    bool ok = false;
    int32_t result = kAdhocErrorNotInit;
    std::vector<uint8_t> frame;
    In payload;
};

// Reads the records in the order Record writes them; `value` is the error of a ctl event and the
// matching id of a matching event. Records are handled one at a time, so if one breaks a bound,
// the callbacks before it have already run and the rest are skipped. A count larger than the
// records present ends the same way.
void Deliver(In& events) {
    const uint32_t count = events.U32();
    for (uint32_t i = 0; i < count && events.ok; ++i) {
        const uint8_t* kind = events.Take(1);
        const int32_t event = events.I32(), value = events.I32();
        uint8_t mac[6] = {};
        events.Raw(mac, 6);
        uint32_t size = 0;
        const uint8_t* data = events.Block(kMaxSmall, &size);
        if (!events.ok || !kind) return;
        if (*kind == kEventCtl) {
            if (AdhocctlHandler h = g_ctlHandler.load()) h(event, value, g_ctlArg.load());
        } else if (*kind == kEventMatching) {
            if (AdhocMatchingHandler h = g_matchHandler.load()) h(value, event, mac, int(size), size ? data : nullptr);
        }
    }
}

// Sends one call from this thread's stream; a broken stream answers "not
// initialised" and is opened again by the next call.
Answer Ask(Call call, const Out& args) {
    Answer a;
    Stream& s = t_stream;
    if (s.fd < 0) {
        s.fd = Connect(g_joinPath);
        // Every new stream carries the node number again, because the host serves each stream on a
        // thread of its own that has to be bound.
        if (s.fd >= 0 && !Greet(s.fd, g_joinNode.load())) ::close(s.fd), s.fd = -1;
        if (s.fd < 0) return a;
    }
    Out req;
    req.U32(call).Raw(args.b.data(), args.b.size());
    bool answered;
    {
        // The other console answers in real time.
        detail::ParkedOutside parked;
        answered = SendFrame(s.fd, req.b) && RecvFrame(s.fd, &a.frame);
    }
    // After a half-sent or half-read frame there is no telling where the next one begins, so the
    // stream is given up.
    if (!answered) {
        ::close(s.fd);
        s.fd = -1;
        return a;
    }
    In in{a.frame.data(), a.frame.size()};
    a.result = in.I32();
    uint32_t size = 0;
    // More than kMaxData, because received data travels as a counted block inside the payload and
    // brings its own 4-byte size.
    const uint8_t* payload = in.Block(kMaxData + 1024, &size);
    if (!in.ok) {
        a.result = kAdhocErrorNotInit;
        return a;
    }
    a.payload = In{payload, size};
    // The whole answer is in memory and the stream is idle again by now, so a handler may itself
    // make calls over the same t_stream. The caller sees its result after the handlers have run.
    Deliver(in);
    a.ok = true;
    return a;
}

bool Joined() { return g_joinNode.load() >= 0; }

// A list answer {bytes needed or written, entries}: copied only as far as the
// caller's buffer holds.
template <typename Entry, typename ReadEntry>
int ListAnswer(Answer& a, int* bytes, Entry* buffer, ReadEntry read) {
    if (!a.ok || a.result < 0) return a.result;
    const uint32_t count = a.payload.U32();
    if (!buffer) {
        // A list cannot be longer than the node table. Checking this first also keeps the
        // multiplication below from overflowing.
        if (count > uint32_t(kAdhocMaxNodes)) return kAdhocErrorNotInit;
        *bytes = int(count * sizeof(Entry));
        return a.result;
    }
    const uint32_t fit = uint32_t(*bytes > 0 ? *bytes : 0) / uint32_t(sizeof(Entry));
    // The host was told the buffer's size and has already trimmed the list to it, so an answer
    // with more entries than fit is refused as a whole.
    if (count > fit || count > uint32_t(kAdhocMaxNodes)) return kAdhocErrorNotInit;
    for (uint32_t i = 0; i < count; ++i) {
        // Each entry is built aside and copied once complete, so a short answer leaves no
        // half-read entry in the caller's buffer.
        Entry e{};
        read(a.payload, &e);
        if (!a.payload.ok) return kAdhocErrorNotInit;
        buffer[i] = e;
    }
    *bytes = int(count * sizeof(Entry));
    return a.result;
}

// For calls whose whole answer is the result. A host that cannot be reached shows up as
// kAdhocErrorNotInit.
int Simple(Call call, const Out& args = Out{}) { return Ask(call, args).result; }

// The hosting side --------------------------------------------------------------

std::mutex g_hostMutex;
// -1 while not hosting. This, g_hostPath, g_streams and g_servers are changed only with
// g_hostMutex held.
int g_listenFd = -1;
std::string g_hostPath;
std::thread g_acceptThread;
std::vector<int> g_streams;
std::vector<std::thread> g_servers;
std::atomic<bool> g_closing{false};
// Collects the events of the request this thread is serving and is null otherwise. It is
// thread-local because streams are served in parallel, possibly several for the same node.
thread_local Out* t_events = nullptr;
thread_local uint32_t t_eventCount = 0;

void Record(uint8_t kind, int event, int value, const uint8_t* mac, int length, const void* data) {
    if (!t_events) return;
    const uint32_t n = data && length > 0 && uint32_t(length) <= kMaxSmall ? uint32_t(length) : 0;
    uint8_t zero[6] = {};
    t_events->Raw(&kind, 1).U32(uint32_t(event)).U32(uint32_t(value)).Raw(mac ? mac : zero, 6).Block(data, int(n));
    ++t_eventCount;
}
void CtlStandIn(int event, int error, void*) { Record(kEventCtl, event, error, nullptr, 0, nullptr); }
void MatchingStandIn(int id, int event, const uint8_t* mac, int length, const void* data) {
    Record(kEventMatching, event, id, mac, length, data);
}

// A list call {bytes the caller holds, whether it gave a buffer}: answered
// as the count and, with a buffer, the entries that fit.
template <typename Entry, typename Fetch, typename WriteEntry>
int32_t ListCall(In& in, Out& out, Fetch fetch, WriteEntry write) {
    const int32_t want = in.I32();
    const uint8_t* withBuffer = in.Take(1);
    if (!in.ok) return kAdhocErrorNotInit;
    int bytes = 0;
    // Asked for the size first and, if entries are wanted, again into a list of that size. The
    // table may change between the two calls, so the list is then resized to the bytes actually
    // reported.
    int32_t r = fetch(&bytes, static_cast<Entry*>(nullptr));
    std::vector<Entry> list(size_t(bytes > 0 ? bytes : 0) / sizeof(Entry));
    if (*withBuffer && r >= 0) {
        bytes = int(list.size() * sizeof(Entry));
        // Cut down to whole entries: with two 6-byte AdhocMember entries and `want` = 10, `bytes`
        // goes from 12 to 10 - 4 = 6, and one entry is sent.
        if (want >= 0 && want < bytes) bytes = want - want % int(sizeof(Entry));
        r = fetch(&bytes, list.data());
        list.resize(size_t(bytes > 0 ? bytes : 0) / sizeof(Entry));
    }
    out.U32(uint32_t(list.size()));
    if (*withBuffer)
        for (const Entry& e : list) write(out, e);
    return r;
}

// The meeting of the link's consoles (AdhocLinkMeet), kept by the host: a bit
// per node greeted on a stream and per node at the meeting point (node 0,
// the host's own, included).
std::mutex g_meetMutex;
std::condition_variable g_meetCv;
uint32_t g_greeted = 0, g_met = 0;

// Called with g_meetMutex held. Node 0 is always expected, and at least one other node must have
// greeted: with nodes 1 and 2 greeted `all` is binary 111, so a g_met of 101 still waits for node
// 1. Bits are cleared only by AdhocLinkClose, so after a complete meeting later ones succeed at
// once until a new node greets.
bool AllMet() {
    const uint32_t all = g_greeted | 1u;
    return g_greeted != 0 && (g_met & all) == all;
}

// The bit changes under the mutex the waiting host checks AllMet with, so the change cannot slip
// in between its check and its sleep.
void MarkNode(uint32_t* bits, int node) {
    std::lock_guard<std::mutex> lock(g_meetMutex);
    *bits |= 1u << node;
    g_meetCv.notify_all();
}

// One call of a joined node, run here; false when the request breaks a bound.
bool Serve(const std::vector<uint8_t>& request, Out& out, int32_t* result) {
    // Arguments are read in the order the public calls write them. Where several are needed, the
    // table call runs only while `in.ok` holds, and the closing `return in.ok` refuses a request
    // that was too short.
    In in{request.data(), request.size()};
    const uint32_t call = in.U32();
    int32_t r = kAdhocErrorNotInit;
    uint8_t mac[6] = {}, mac2[6] = {};
    uint32_t size = 0;
    switch (call) {
    case kNetInit: r = local::NetInit(0, 0, 0, 0, 0); break;
    case kNetTerm: r = local::NetTerm(); break;
    case kAdhocInit: r = local::NetAdhocInit(); break;
    case kAdhocTerm: r = local::NetAdhocTerm(); break;
    case kCtlInit: {
        AdhocProduct p{};
        p.type = in.U32();
        in.Raw(p.code, sizeof p.code);
        // The text comes from another process and may lack its terminator.
        p.code[sizeof p.code - 1] = 0;
        if (in.ok) r = local::NetAdhocctlInit(0, 0, &p);
        break;
    }
    case kCtlTerm: r = local::NetAdhocctlTerm(); break;
    case kCtlAddHandler: r = local::NetAdhocctlAddHandler(CtlStandIn, nullptr); break;
    case kCtlDelHandler: r = local::NetAdhocctlDelHandler(in.I32()); break;
    case kCtlConnect: {
        // Nine zeroed bytes for the eight that are read, so the name is terminated.
        char group[9] = {};
        in.Raw(group, 8);
        if (in.ok) r = local::NetAdhocctlConnect(group);
        break;
    }
    case kCtlDisconnect: r = local::NetAdhocctlDisconnect(); break;
    case kCtlPeerList: {
        // Taken before the list is fetched. A node seen in between can have a later time than
        // `now`, and its age is then sent as 0 instead of wrapping round.
        const uint64_t now = SystemTimeMicros();
        r = ListCall<AdhocPeerInfo>(
            in, out, [](int* bytes, AdhocPeerInfo* b) { return local::NetAdhocctlGetPeerList(bytes, b); },
            [now](Out& o, const AdhocPeerInfo& p) {
                // Ages, not times: each process keeps its own clock.
                o.Raw(p.nickname, sizeof p.nickname).Raw(p.mac, 6).U64(now > p.lastSeen ? now - p.lastSeen : 0);
            });
        break;
    }
    case kEtherAddr:
        r = local::WlanGetEtherAddr(mac);
        out.Raw(mac, 6);
        break;
    case kPsid: {
        uint8_t psid[16] = {};
        r = local::OpenPsidGet(psid);
        out.Raw(psid, 16);
        break;
    }
    case kNickname: {
        char name[128] = {};
        r = local::SystemParamNickname(name, sizeof name);
        out.Raw(name, sizeof name);
        break;
    }
    case kMatchInit: r = local::NetAdhocMatchingInit(0); break;
    case kMatchTerm: r = local::NetAdhocMatchingTerm(); break;
    case kMatchCreate: r = local::NetAdhocMatchingCreate(0, 0, 0, 0, 0, 0, 0, 0, MatchingStandIn); break;
    case kMatchStart: {
        const int32_t id = in.I32();
        const uint8_t* hello = in.Block(kMaxSmall, &size);
        if (in.ok) r = local::NetAdhocMatchingStart(id, 0, 0, 0, 0, int(size), hello);
        break;
    }
    case kMatchStop: r = local::NetAdhocMatchingStop(in.I32()); break;
    case kMatchDelete: r = local::NetAdhocMatchingDelete(in.I32()); break;
    case kMatchSelect: {
        const int32_t id = in.I32();
        in.Raw(mac, 6);
        const uint8_t* data = in.Block(kMaxSmall, &size);
        if (in.ok) r = local::NetAdhocMatchingSelectTarget(id, mac, int(size), size ? data : nullptr);
        break;
    }
    case kMatchCancel: {
        const int32_t id = in.I32();
        in.Raw(mac, 6);
        if (in.ok) r = local::NetAdhocMatchingCancelTarget(id, mac);
        break;
    }
    case kMatchMembers: {
        const int32_t id = in.I32();
        r = ListCall<AdhocMember>(
            in, out, [id](int* bytes, AdhocMember* b) { return local::NetAdhocMatchingGetMembers(id, bytes, b); },
            [](Out& o, const AdhocMember& m) { o.Raw(m.mac, 6); });
        break;
    }
    case kPtpListen: {
        in.Raw(mac, 6);
        const int32_t port = in.I32();
        if (in.ok) r = local::NetAdhocPtpListen(mac, port, 0, 0, 0, 0, 0);
        break;
    }
    case kPtpAccept: {
        const int32_t id = in.I32();
        const uint32_t timeout = in.U32();
        uint16_t port = 0;
        if (in.ok) r = local::NetAdhocPtpAccept(id, mac, &port, timeout, 0);
        // Written on failure as well, then as zeros; the joining side looks at the result before
        // using them.
        out.Raw(mac, 6).U32(port);
        break;
    }
    case kPtpOpen: {
        in.Raw(mac, 6);
        const int32_t port = in.I32();
        in.Raw(mac2, 6);
        const int32_t peerPort = in.I32();
        if (in.ok) r = local::NetAdhocPtpOpen(mac, port, mac2, peerPort, 0, 0, 0, 0);
        break;
    }
    case kPtpConnect: {
        const int32_t id = in.I32();
        const uint32_t timeout = in.U32();
        if (in.ok) r = local::NetAdhocPtpConnect(id, timeout, 0);
        break;
    }
    case kPtpSend: {
        const int32_t id = in.I32();
        const uint8_t* data = in.Block(kMaxData, &size);
        int length = int(size);
        if (in.ok) r = local::NetAdhocPtpSend(id, data, &length, 0, 0);
        out.U32(uint32_t(length));
        break;
    }
    case kPtpRecv: {
        const int32_t id = in.I32();
        const uint32_t want = in.U32(), timeout = in.U32();
        // Refused before the buffer is allocated. NetAdhocPtpRecv never asks for more than
        // kMaxData, so a larger number means a broken stream.
        if (!in.ok || want > kMaxData) return false;
        std::vector<uint8_t> data(want);
        int length = int(want);
        r = local::NetAdhocPtpRecv(id, data.data(), &length, timeout, 0);
        // A failed receive still sends a block, an empty one.
        out.Block(data.data(), r >= 0 && length >= 0 && uint32_t(length) <= want ? length : 0);
        break;
    }
    case kPtpFlush: r = local::NetAdhocPtpFlush(in.I32(), 0, 0); break;
    case kPtpClose: r = local::NetAdhocPtpClose(in.I32(), 0); break;
    case kLinkMeet: {
        // MarkNode locks g_meetMutex itself, so it has to return before the lock below is taken.
        // The reply is 1 or 0 at once, with no waiting on the host, and AdhocLinkMeet asks again.
        MarkNode(&g_met, control::AdhocThreadNode());
        std::lock_guard<std::mutex> lock(g_meetMutex);
        r = AllMet() ? 1 : 0;
        break;
    }
    default: return false;
    }
    *result = r;
    return in.ok;
}

// A request answered with its result, payload and the events it raised for
// the calling thread's node; false when the request breaks a bound.
bool ServeOne(const std::vector<uint8_t>& request, std::vector<uint8_t>* answer) {
    Out payload, events;
    // Points at a local, so it must be cleared before this returns; events raised while Serve runs
    // are appended there.
    t_events = &events;
    t_eventCount = 0;
    int32_t result = kAdhocErrorNotInit;
    const bool ok = Serve(request, payload, &result);
    t_events = nullptr;
    if (!ok) return false;
    Out a;
    // The order Ask and Deliver read: result, counted payload, number of events, then the events.
    a.U32(uint32_t(result)).Block(payload.b.data(), int(payload.b.size())).U32(t_eventCount);
    a.Raw(events.b.data(), events.b.size());
    answer->swap(a.b);
    return true;
}

// Runs on a thread of its own for one stream. It only shuts the descriptor down: g_streams still
// lists it, and closing it here would let the number be reused before AdhocLinkClose, which closes
// it after joining this thread.
void ServeStream(int fd) {
    uint8_t g[5];
    // Node 0 belongs to the host, so only 1 to 3 are accepted.
    if (!RecvAll(fd, g, sizeof g) || std::memcmp(g, kGreeting, 4) != 0 || g[4] < 1 || g[4] >= kAdhocMaxNodes) {
        ::shutdown(fd, SHUT_RDWR);
        return;
    }
    // Bound before the first request, since the table's calls act for the thread's node.
    control::AdhocBindThread(g[4]);
    MarkNode(&g_greeted, g[4]);
    std::vector<uint8_t> request, answer;
    while (!g_closing.load() && RecvFrame(fd, &request) && ServeOne(request, &answer) && SendFrame(fd, answer)) {
    }
    ::shutdown(fd, SHUT_RDWR);
}

void AcceptLoop(int listenFd) {
    for (;;) {
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0) {
            // AdhocLinkClose shuts the listening socket down to make accept fail here. An
            // interrupted or aborted accept is tried again, while another error ends the loop.
            if (g_closing.load()) return;
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        std::lock_guard<std::mutex> lock(g_hostMutex);
        // Checked again under g_hostMutex: AdhocLinkClose sets g_closing under it and then goes
        // through the lists, so a stream added after that would be neither shut down nor joined.
        if (g_closing.load()) {
            ::close(fd);
            return;
        }
        g_streams.push_back(fd);
        g_servers.emplace_back(ServeStream, fd);
    }
}

}  // namespace

// The public calls: the table's own, or the hosting process's.

int NetInit(int a, int b, int c, int d, int e) { return Joined() ? Simple(kNetInit) : local::NetInit(a, b, c, d, e); }
int NetTerm() { return Joined() ? Simple(kNetTerm) : local::NetTerm(); }
int NetAdhocInit() { return Joined() ? Simple(kAdhocInit) : local::NetAdhocInit(); }
int NetAdhocTerm() { return Joined() ? Simple(kAdhocTerm) : local::NetAdhocTerm(); }
int NetAdhocctlInit(int stackSize, int priority, const AdhocProduct* product) {
    if (!Joined()) return local::NetAdhocctlInit(stackSize, priority, product);
    if (!product) return kAdhocErrorNotInit;
    return Simple(kCtlInit, Out{}.U32(product->type).Raw(product->code, sizeof product->code));
}
int NetAdhocctlTerm() { return Joined() ? Simple(kCtlTerm) : local::NetAdhocctlTerm(); }
int NetAdhocctlAddHandler(AdhocctlHandler handler, void* arg) {
    if (!Joined()) return local::NetAdhocctlAddHandler(handler, arg);
    g_ctlHandler = handler;
    g_ctlArg = arg;
    return Simple(kCtlAddHandler);
}
int NetAdhocctlDelHandler(int id) {
    if (!Joined()) return local::NetAdhocctlDelHandler(id);
    g_ctlHandler = nullptr;
    return Simple(kCtlDelHandler, Out{}.U32(uint32_t(id)));
}
int NetAdhocctlConnect(const char* groupName) {
    if (!Joined()) return local::NetAdhocctlConnect(groupName);
    // Exactly eight bytes go out, padded with zeros; a name of full length has no terminator until
    // Serve adds it.
    char group[8] = {};
    if (groupName) std::memcpy(group, groupName, strnlen(groupName, 8));
    return Simple(kCtlConnect, Out{}.Raw(group, 8));
}
int NetAdhocctlDisconnect() { return Joined() ? Simple(kCtlDisconnect) : local::NetAdhocctlDisconnect(); }
int NetAdhocctlGetPeerList(int* bytes, AdhocPeerInfo* buffer) {
    if (!Joined()) return local::NetAdhocctlGetPeerList(bytes, buffer);
    if (!bytes) return kAdhocErrorNotInit;
    const uint8_t withBuffer = buffer ? 1 : 0;
    Answer a = Ask(kCtlPeerList, Out{}.U32(uint32_t(*bytes)).Raw(&withBuffer, 1));
    // The host sends ages, so the last-seen time is rebuilt on this process's clock: `now` =
    // 5000000 and an age of 200000 give 4800000. An age greater than `now` gives 0.
    const uint64_t now = SystemTimeMicros();
    return ListAnswer(a, bytes, buffer, [now](In& in, AdhocPeerInfo* p) {
        in.Raw(p->nickname, sizeof p->nickname);
        p->nickname[sizeof p->nickname - 1] = 0;
        in.Raw(p->mac, 6);
        const uint64_t age = in.U64();
        p->lastSeen = now > age ? now - age : 0;
    });
}
int WlanGetEtherAddr(uint8_t* mac) {
    if (!Joined()) return local::WlanGetEtherAddr(mac);
    if (!mac) return -1;
    Answer a = Ask(kEtherAddr, Out{});
    // Raw copies all six bytes or none, so a short answer leaves `mac` untouched and is reported
    // as an error.
    if (a.ok && a.result >= 0 && !a.payload.Raw(mac, 6)) return kAdhocErrorNotInit;
    return a.result;
}
// Needs no table and is therefore done here even when joined. `text` must hold 18 bytes: six pairs
// of digits, five colons and the terminator.
void NetEtherNtostr(const uint8_t* mac, char* text) { local::NetEtherNtostr(mac, text); }
int OpenPsidGet(uint8_t* psid) {
    if (!Joined()) return local::OpenPsidGet(psid);
    Answer a = Ask(kPsid, Out{});
    if (a.ok && a.result >= 0 && !a.payload.Raw(psid, 16)) return kAdhocErrorNotInit;
    return a.result;
}
int SystemParamNickname(char* text, int size) {
    if (!Joined()) return local::SystemParamNickname(text, size);
    if (!text || size < 1) return -1;
    Answer a = Ask(kNickname, Out{});
    char name[128] = {};
    if (!a.ok || a.result < 0 || !a.payload.Raw(name, sizeof name)) return a.ok ? a.result : kAdhocErrorNotInit;
    // The full 128-byte field comes off the stream and is terminated here before snprintf cuts it
    // to the caller's size.
    name[sizeof name - 1] = 0;
    std::snprintf(text, size_t(size), "%s", name);
    return a.result;
}

int NetAdhocMatchingInit(int poolSize) {
    return Joined() ? Simple(kMatchInit) : local::NetAdhocMatchingInit(poolSize);
}
int NetAdhocMatchingTerm() { return Joined() ? Simple(kMatchTerm) : local::NetAdhocMatchingTerm(); }
int NetAdhocMatchingCreate(int mode, int maxPeers, int port, int bufferSize, uint32_t helloInterval,
                           uint32_t keepAliveInterval, int initCount, uint32_t resendInterval,
                           AdhocMatchingHandler handler) {
    if (!Joined())
        return local::NetAdhocMatchingCreate(mode, maxPeers, port, bufferSize, helloInterval, keepAliveInterval,
                                             initCount, resendInterval, handler);
    g_matchHandler = handler;
    return Simple(kMatchCreate);
}
int NetAdhocMatchingStart(int id, int eventPriority, int eventStack, int inputPriority, int inputStack, int helloLength,
                          const void* hello) {
    if (!Joined())
        return local::NetAdhocMatchingStart(id, eventPriority, eventStack, inputPriority, inputStack, helloLength,
                                            hello);
    // Refused on this side, because Serve would take a larger block for a broken request and the
    // whole stream would end. NetAdhocMatchingSelectTarget does the same with its own error code.
    if (helloLength < 0 || uint32_t(helloLength) > kMaxSmall) return kAdhocErrorNotInit;
    return Simple(kMatchStart, Out{}.U32(uint32_t(id)).Block(hello, helloLength));
}
int NetAdhocMatchingStop(int id) {
    return Joined() ? Simple(kMatchStop, Out{}.U32(uint32_t(id))) : local::NetAdhocMatchingStop(id);
}
int NetAdhocMatchingDelete(int id) {
    if (!Joined()) return local::NetAdhocMatchingDelete(id);
    // From here on Deliver passes over matching events that still arrive.
    g_matchHandler = nullptr;
    return Simple(kMatchDelete, Out{}.U32(uint32_t(id)));
}
int NetAdhocMatchingSelectTarget(int id, const uint8_t* mac, int length, const void* data) {
    if (!Joined()) return local::NetAdhocMatchingSelectTarget(id, mac, length, data);
    if (!mac || length < 0 || uint32_t(length) > kMaxSmall) return kAdhocErrorNoPeer;
    return Simple(kMatchSelect, Out{}.U32(uint32_t(id)).Raw(mac, 6).Block(data, length));
}
int NetAdhocMatchingCancelTarget(int id, const uint8_t* mac) {
    if (!Joined()) return local::NetAdhocMatchingCancelTarget(id, mac);
    if (!mac) return kAdhocErrorNoPeer;
    return Simple(kMatchCancel, Out{}.U32(uint32_t(id)).Raw(mac, 6));
}
int NetAdhocMatchingGetMembers(int id, int* bytes, AdhocMember* buffer) {
    if (!Joined()) return local::NetAdhocMatchingGetMembers(id, bytes, buffer);
    if (!bytes) return kAdhocErrorNotInit;
    const uint8_t withBuffer = buffer ? 1 : 0;
    Answer a = Ask(kMatchMembers, Out{}.U32(uint32_t(id)).U32(uint32_t(*bytes)).Raw(&withBuffer, 1));
    return ListAnswer(a, bytes, buffer, [](In& in, AdhocMember* m) { in.Raw(m->mac, 6); });
}

int NetAdhocPtpListen(const uint8_t* ownMac, int port, int bufferSize, uint32_t delay, int count, int backlog,
                      int flag) {
    if (!Joined()) return local::NetAdhocPtpListen(ownMac, port, bufferSize, delay, count, backlog, flag);
    if (!ownMac) return kAdhocErrorNoSocket;
    return Simple(kPtpListen, Out{}.Raw(ownMac, 6).U32(uint32_t(port)));
}
int NetAdhocPtpAccept(int id, uint8_t* mac, uint16_t* port, uint32_t timeout, int flag) {
    if (!Joined()) return local::NetAdhocPtpAccept(id, mac, port, timeout, flag);
    Answer a = Ask(kPtpAccept, Out{}.U32(uint32_t(id)).U32(timeout));
    uint8_t m[6] = {};
    // Reading a missing payload only gives zeros, so this may come ahead of the checks. The
    // caller's `mac` and `port` are written once those have passed.
    a.payload.Raw(m, 6);
    const uint32_t p = a.payload.U32();
    if (!a.ok || a.result < 0) return a.result;
    if (!a.payload.ok) return kAdhocErrorNoSocket;
    if (mac) std::memcpy(mac, m, 6);
    if (port) *port = uint16_t(p);
    return a.result;
}
int NetAdhocPtpOpen(const uint8_t* ownMac, int port, const uint8_t* peerMac, int peerPort, int bufferSize,
                    uint32_t delay, int count, int flag) {
    if (!Joined()) return local::NetAdhocPtpOpen(ownMac, port, peerMac, peerPort, bufferSize, delay, count, flag);
    if (!ownMac || !peerMac) return kAdhocErrorNoSocket;
    return Simple(kPtpOpen, Out{}.Raw(ownMac, 6).U32(uint32_t(port)).Raw(peerMac, 6).U32(uint32_t(peerPort)));
}
int NetAdhocPtpConnect(int id, uint32_t timeout, int flag) {
    return Joined() ? Simple(kPtpConnect, Out{}.U32(uint32_t(id)).U32(timeout))
                    : local::NetAdhocPtpConnect(id, timeout, flag);
}
int NetAdhocPtpSend(int id, const void* data, int* length, uint32_t timeout, int flag) {
    if (!Joined()) return local::NetAdhocPtpSend(id, data, length, timeout, flag);
    // A piece over kMaxData fails as a whole and is not cut, so a caller with more to send has to
    // split it.
    if (!length || *length < 0 || uint32_t(*length) > kMaxData || (!data && *length)) return kAdhocErrorNoSocket;
    Answer a = Ask(kPtpSend, Out{}.U32(uint32_t(id)).Block(data, *length));
    const uint32_t sent = a.payload.U32();
    if (a.ok && a.result >= 0) {
        // A count above what was offered would move the caller past the end of its data.
        if (!a.payload.ok || sent > uint32_t(*length)) return kAdhocErrorClosed;
        *length = int(sent);
    }
    return a.result;
}
int NetAdhocPtpRecv(int id, void* data, int* length, uint32_t timeout, int flag) {
    if (!Joined()) return local::NetAdhocPtpRecv(id, data, length, timeout, flag);
    if (!length || *length < 0 || !data) return kAdhocErrorNoSocket;
    // Asking for less than the buffer holds is fine, since *length reports what came: a buffer of
    // 2097152 bytes asks for 1048576.
    const uint32_t want = uint32_t(*length) < kMaxData ? uint32_t(*length) : kMaxData;
    Answer a = Ask(kPtpRecv, Out{}.U32(uint32_t(id)).U32(want).U32(timeout));
    if (!a.ok || a.result < 0) return a.result;
    uint32_t got = 0;
    // Limited to the size asked for, so the copy below stays within the caller's buffer.
    const uint8_t* bytes = a.payload.Block(want, &got);
    if (!a.payload.ok) return kAdhocErrorClosed;
    if (got) std::memcpy(data, bytes, got);
    *length = int(got);
    return a.result;
}
int NetAdhocPtpFlush(int id, uint32_t timeout, int flag) {
    return Joined() ? Simple(kPtpFlush, Out{}.U32(uint32_t(id))) : local::NetAdhocPtpFlush(id, timeout, flag);
}
int NetAdhocPtpClose(int id, int flag) {
    return Joined() ? Simple(kPtpClose, Out{}.U32(uint32_t(id))) : local::NetAdhocPtpClose(id, flag);
}

namespace control {

bool AdhocLinkHost(const std::string& path, std::string* error) {
    std::lock_guard<std::mutex> lock(g_hostMutex);
    if (g_listenFd >= 0 || Joined()) return *error = "the link is already open", false;
    sockaddr_un a;
    if (!Address(path, &a)) return *error = "the path '" + path + "' does not fit a socket address", false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return *error = "no socket", false;
    ::unlink(path.c_str());  // a socket left by an earlier run
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return *error = "cannot listen on " + path, false;
    }
    // Cleared before the accept thread starts: an earlier AdhocLinkClose leaves it set, and
    // AcceptLoop would then drop its first stream and return.
    g_closing = false;
    g_listenFd = fd;
    g_hostPath = path;
    g_acceptThread = std::thread(AcceptLoop, fd);
    return true;
}

bool AdhocLinkJoin(int node, const std::string& path, double seconds, std::string* error) {
    if (node < 1 || node >= kAdhocMaxNodes)
        return *error = "the node must be 1.." + std::to_string(kAdhocMaxNodes - 1), false;
    if (g_listenFd >= 0 || Joined()) return *error = "the link is already open", false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int fd = -1;
    // Tried at least once, even with `seconds` at 0, and then every 50 ms, so the joining process
    // may start before the host.
    while ((fd = Connect(path)) < 0) {
        if (std::chrono::steady_clock::now() >= until) return *error = "no host at " + path, false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!Greet(fd, node)) {
        ::close(fd);
        return *error = "the host closed the link", false;
    }
    // The stream that reached the host becomes this thread's own. Other threads open theirs in
    // Ask, at their first call.
    if (t_stream.fd >= 0) ::close(t_stream.fd);
    t_stream.fd = fd;
    // Written before g_joinNode, because other threads start reading the path as soon as Joined()
    // turns true.
    g_joinPath = path;
    g_joinNode = node;
    return true;
}

bool AdhocLinkMeet(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    if (Joined()) {
        // The host answers at once whether all are there: asked again until they are.
        for (;;) {
            const Answer a = Ask(kLinkMeet, Out{});
            if (a.ok && a.result == 1) return true;
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    {
        // Held only for this check. AcceptLoop needs g_hostMutex to take in the very nodes the
        // wait below is for.
        std::lock_guard<std::mutex> lock(g_hostMutex);
        if (g_listenFd < 0) return true;  // no link: no one to meet
    }
    detail::ParkedOutside parked;
    std::unique_lock<std::mutex> lock(g_meetMutex);
    // Set directly, as MarkNode would lock g_meetMutex a second time.
    g_met |= 1u;
    g_meetCv.notify_all();
    return g_meetCv.wait_until(lock, until, AllMet);
}

bool AdhocLinkServeRequest(const uint8_t* request, size_t size, std::vector<uint8_t>* answer) {
    if (size > kMaxFrame) return false;
    // The calling thread acts as node 1 for this one request and then returns to its earlier node.
    // The request runs on the real table, so what it changes there remains.
    const int before = AdhocThreadNode();
    AdhocBindThread(1);
    const bool ok = ServeOne(std::vector<uint8_t>(request, request + size), answer);
    AdhocBindThread(before);
    return ok;
}

void AdhocLinkClose() {
    // From here on public calls go to this process's own table. Only the calling thread's stream
    // is closed below; the stream of another thread is closed by its destructor.
    g_joinNode = -1;
    if (t_stream.fd >= 0) ::close(t_stream.fd), t_stream.fd = -1;
    std::vector<std::thread> servers;
    std::thread acceptor;
    {
        std::lock_guard<std::mutex> lock(g_hostMutex);
        g_closing = true;
        // Shutting down wakes the threads blocked in accept and recv, while the descriptors stay
        // reserved until those threads are gone.
        if (g_listenFd >= 0) ::shutdown(g_listenFd, SHUT_RDWR);
        for (int fd : g_streams) ::shutdown(fd, SHUT_RDWR);
        // Moved out so that they can be joined without g_hostMutex, which AcceptLoop may need in
        // order to finish.
        servers.swap(g_servers);
        acceptor.swap(g_acceptThread);
    }
    if (acceptor.joinable()) acceptor.join();
    // A serving thread that is inside a blocking accept, connect or receive leaves it only when
    // that wait ends, so this can take as long as the call's timeout.
    for (std::thread& t : servers) t.join();
    std::lock_guard<std::mutex> lock(g_hostMutex);
    // Closed after the joins, when no serving thread uses them any more.
    for (int fd : g_streams) ::close(fd);
    g_streams.clear();
    {
        std::lock_guard<std::mutex> meet(g_meetMutex);
        // The next link starts its meeting with no node greeted or present.
        g_greeted = g_met = 0;
    }
    if (g_listenFd >= 0) {
        ::close(g_listenFd);
        ::unlink(g_hostPath.c_str());
    }
    g_listenFd = -1;
}

}  // namespace control
}  // namespace console
