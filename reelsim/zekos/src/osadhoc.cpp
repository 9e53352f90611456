/*
 * Runs an ad hoc session for one console: library callbacks change state in a per-thread work
 * block and queue events, which the program polls and gives back. The calls build on each other:
 * osAdhocInit, osAdhocStart, osAdhocAddHandler, then connecting, matching and the bulk transfer.
 * Peers and events sit in fixed pools whose nodes move between a free list and a list in use. One
 * semaphore, kept in the event queue, guards the queue and the peer values that callbacks write.
 * The transfer has its own thread, which shares the same work block.
 */
#include "zekos/src/osadhoc.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "console/Adhoc.h"
#include "console/Kernel.h"

namespace {
constexpr uint32_t kAdhc = osTag("ADHC");
constexpr uint32_t kAdev = osTag("ADEV");
constexpr uint32_t kAgeLimit = 10000000;  // a peer unseen for 10 s is dropped

// The node must stay the first member, because list links are cast straight to AdhocPeer. Each
// record lives in the work's pool and is linked in either peers or freePeers.
struct AdhocPeer {
    ListNode node;
    uint32_t seen;
    // Set from the peer's hello word or by osAdhocPeerSetParam; leave, timeout, error and bye
    // events put it back to 0.
    uint32_t param;
    char nickname[128];
    uint8_t mac[6];
    char macText[18];
};

struct AdhocWork {
    console::AdhocProduct product;
    char nickname[128];
    char groupName[9];
    char linkTag[8];
    AdhocEventQueue queue;
    // Null until osAdhocEventInit has finished. While it is null, locking does nothing and pushed
    // events are dropped.
    AdhocEventQueue* events;
    uint8_t myMac[6];
    char myMacText[18];
    void* ptpBuffer;
    uint32_t ptpSize;
    uint32_t ptpReceived;
    // Both consoles must store the same pair: macA is the sender's address and macB the
    // receiver's.
    uint8_t macA[6], macB[6];
    int role;
    int busy;  // written by the transfer thread: atomic access
    int thread;
    int result;
    uint32_t hello;
    // -1 means no matching exists. Zero passes as a real id, so osAdhocInit sets this by hand
    // after clearing the work.
    int32_t matchingId;
    // 0 is idle, 2 means a request has come in, 3 means accepted or established.
    int matchState;
    List peers, freePeers;
    AdhocPeer pool[kAdhocPeers];
    AdhocPeer* cursor;
    uint8_t members[2][6];
    char memberText[2][18];
    int memberCount;
    uint8_t psid[16];
    // 0 before any callback, 1 when connected, 2 after a disconnect or an error.
    int ctlState;
    int handlerId;
};

// One work per simulated console: the callbacks arrive on the thread of the
// console that owns them, and the transfer thread is handed its work.
thread_local AdhocWork* t_work = nullptr;

AdhocPeer* AsPeer(ListNode* n) { return reinterpret_cast<AdhocPeer*>(n); }

AdhocPeer* FindPeer(const uint8_t* mac) {
    for (ListNode* n = osListFirst(&t_work->peers); osListIsData(n); n = n->next)
        if (std::memcmp(AsPeer(n)->mac, mac, 6) == 0) return AsPeer(n);
    return nullptr;
}

// The caller must hold the event lock. An address that is null or not in the peer list is ignored,
// so a hello that comes before its peer is listed leaves no trace.
void SetParamLocked(const uint8_t* mac, uint32_t word) {
    if (AdhocPeer* p = mac ? FindPeer(mac) : nullptr) p->param = word;
}

void CtlHandler(int event, int error, void*) {
    if (!t_work) return;
    osAdhocEventLock();
    if (event == 1) {
        t_work->ctlState = 1;
        osAdhocEventPush(kAdhocConnected, 0);
    } else if (event == 0) {
        t_work->ctlState = 2;
        osAdhocEventPush(kAdhocCtlError, uint32_t(error));
    } else if (event == 2 || event == 3) {
        t_work->ctlState = 2;
        osAdhocEventPush(kAdhocDisconnected, 0);
    }
    osAdhocEventUnlock();
}

// Holds the event lock from the state change until the event's data is in place, so a reader that
// takes the same lock sees both or neither.
void MatchingHandler(int, int event, const uint8_t* mac, int length, const void* data) {
    if (!t_work) return;
    osAdhocEventLock();
    AdhocEvent* e = nullptr;
    // Leaves e null when the queue is full. The cases below set matchState before they push, so a
    // dropped event does not lose the state.
    auto push = [&](uint32_t kind) {
        e = osAdhocEventPush(kind, 0);
        if (e && mac) std::memcpy(e->mac, mac, 6);
    };
    switch (event) {
        case 1: {
            uint32_t word = 0;
            if (data && length >= 4) std::memcpy(&word, data, 4);
            // The hello is turned round: a word of 0 gives the peer param 1, and 1 or more gives
            // 0. A hello shorter than four bytes leaves word at 0 and so gives 1 too.
            SetParamLocked(mac, word < 1 ? 1 : 0);
            break;
        }
        case 2:
            t_work->matchState = 2;
            push(kAdhocRequest);
            if (e) osAdhocEventSetData(e, data, length);
            break;
        case 3:
            SetParamLocked(mac, 0), t_work->matchState = 0, push(kAdhocLeave);
            break;
        case 4:
            t_work->matchState = 0, push(kAdhocRefused);
            break;
        case 5:
            t_work->matchState = 0, push(kAdhocCancelled);
            break;
        case 6:
            t_work->matchState = 3, push(kAdhocAccepted);
            break;
        case 7:
            t_work->matchState = 3, push(kAdhocEstablished);
            break;
        case 8:
            SetParamLocked(mac, 0), t_work->matchState = 0, push(kAdhocTimeout);
            break;
        case 9:
            SetParamLocked(mac, 0), t_work->matchState = 0, push(kAdhocMatchError);
            break;
        case 10:
            SetParamLocked(mac, 0), t_work->matchState = 0, push(kAdhocBye);
            break;
        default:
            break;
    }
    osAdhocEventUnlock();
}

// Sends the length as four bytes, high byte first, then the buffer in pieces of at most
// kAdhocPiece. For 11553 bytes the header is 00 00 2D 21 and the pieces are 11552 and 1. Returns 0
// or a negative value.
int PtpSend(AdhocWork* w) {
    int listen = console::NetAdhocPtpListen(w->macA, 1, 23104, 200000, 200, 1, 0);
    if (listen < 0) return listen;
    uint8_t mac[6];
    uint16_t port = 0;
    int s = console::NetAdhocPtpAccept(listen, mac, &port, 0, 0);
    int result = s < 0 ? s : 0;
    if (s >= 0 && std::memcmp(mac, w->macB, 6) != 0) result = -1;  // not the matched peer
    if (result == 0) {
        uint8_t head[4] = {uint8_t(w->ptpSize >> 24), uint8_t(w->ptpSize >> 16), uint8_t(w->ptpSize >> 8),
                           uint8_t(w->ptpSize)};
        int n = 4;
        result = console::NetAdhocPtpSend(s, head, &n, 0, 0);
        for (uint32_t at = 0; result >= 0 && at < w->ptpSize;) {
            int piece = int(w->ptpSize - at < kAdhocPiece ? w->ptpSize - at : kAdhocPiece);
            result = console::NetAdhocPtpSend(s, static_cast<uint8_t*>(w->ptpBuffer) + at, &piece, 0, 0);
            // The count is passed by address, so the loop moves on by what the call leaves there,
            // and a partly sent piece is continued from the right byte.
            at += uint32_t(piece);
        }
        if (result >= 0) result = console::NetAdhocPtpFlush(s, 0, 0);
        if (result > 0) result = 0;
    }
    // Success and failure both come through here once the listen has worked; the accepted socket
    // exists only if s is not negative.
    if (s >= 0) console::NetAdhocPtpClose(s, 0);
    console::NetAdhocPtpClose(listen, 0);
    return result;
}

// Reads exactly `size` bytes in pieces; the first negative result ends it.
int RecvAll(int s, uint8_t* out, uint32_t size) {
    for (uint32_t at = 0; at < size;) {
        int piece = int(size - at < kAdhocPiece ? size - at : kAdhocPiece);
        int r = console::NetAdhocPtpRecv(s, out + at, &piece, 1000000, 0);
        if (r < 0) return r;
        // A call that succeeds without bringing bytes would leave the loop spinning in place, so
        // it counts as a failure.
        if (piece <= 0) return -1;
        at += uint32_t(piece);
    }
    return 0;
}

// Takes the length header, then that many bytes. ptpReceived is set only once the whole payload is
// in, so a broken transfer reports 0 even if part of the buffer was written. A length of 0 is a
// success with nothing received.
int PtpRecv(AdhocWork* w) {
    w->ptpReceived = 0;
    // Gives the sending console a second to reach its listen before the connect is tried.
    console::ThreadDelay(1000000);
    int s = console::NetAdhocPtpOpen(w->macB, 1, w->macA, 1, 23104, 200000, 200, 0);
    if (s < 0) return s;
    int result = console::NetAdhocPtpConnect(s, 1000000, 0);
    uint8_t head[4];
    if (result >= 0) result = RecvAll(s, head, 4);
    if (result >= 0) {
        uint32_t length = uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
        // The peer's length is checked against the buffer before a byte is read.
        if (length > w->ptpSize)
            result = -1;
        else if (length > 0 && (result = RecvAll(s, static_cast<uint8_t*>(w->ptpBuffer), length)) >= 0)
            w->ptpReceived = length;
    }
    console::NetAdhocPtpClose(s, 0);
    return result < 0 ? result : 0;
}

int PtpThread(unsigned, void* arg) {
    AdhocWork* w = *static_cast<AdhocWork**>(arg);
    // t_work is thread-local and starts out null on this thread, so it is pointed at the starter's
    // work first.
    t_work = w;
    w->result = w->role == 1 ? PtpSend(w) : PtpRecv(w);
    // Must stay the last write to the work: the release store makes result and ptpReceived visible
    // to a thread that reads busy as 0 in osAdhocPtpIsBusy.
    __atomic_store_n(&w->busy, 0, __ATOMIC_RELEASE);
    return 0;
}
}  // namespace

// A second call keeps the existing work and returns 1. The work belongs to the calling thread, so
// later calls must come from that thread too; elsewhere t_work is null.
int osAdhocInit() {
    if (t_work) return 1;
    t_work = static_cast<AdhocWork*>(osMemAlloc(0, sizeof(AdhocWork), "osadhoc", __LINE__));
    if (!t_work) return 0;
    std::memset(static_cast<void*>(t_work), 0, sizeof *t_work);
    t_work->matchingId = -1;
    return 1;
}

// Call it after osAdhocDelHandler and once no transfer runs: the event queue made by
// osAdhocAddHandler and the fields the transfer thread writes lie in this block.
void osAdhocTerm() {
    if (!t_work) return;
    osMemFree(0, t_work);
    t_work = nullptr;
}

bool osAdhocIsOpen() { return t_work != nullptr; }
int osAdhocPrepare() { return 1; }
void osAdhocRelease() {}

// Puts the whole pool on the free list, reads the console's identity, then starts the three
// libraries in order. Each starts only if the one before it succeeded, and the first failing code
// is returned.
int osAdhocStart(const char* productCode) {
    if (!t_work) return -1;
    AdhocWork* w = t_work;
    osListInit(&w->peers, kAdhc);
    osListInit(&w->freePeers, kAdhc);
    for (auto& p : w->pool) {
        std::memset(static_cast<void*>(&p), 0, sizeof p);
        osListInitNode(&p.node, kAdhc, 1);
        osListInsert(w->freePeers.tail.prev, &p.node);
    }
    w->cursor = nullptr;
    console::OpenPsidGet(w->psid);
    // A fresh random tag per session: a tag made from the console's id would
    // name the same private group every time and tell the id to every listener.
    std::random_device entropy;
    uint32_t r = entropy() ^ uint32_t(console::SystemTimeMicros());
    // Uses the low 28 bits, lowest digit first: r = 0x12345678 gives 8765432.
    for (int i = 0; i < 7; ++i) w->linkTag[i] = "0123456789abcdef"[(r >> (4 * i)) & 15];
    w->linkTag[7] = 0;
    console::SystemParamNickname(w->nickname, sizeof w->nickname);
    console::WlanGetEtherAddr(w->myMac);
    console::NetEtherNtostr(w->myMac, w->myMacText);
    int rc = console::NetInit(0x20000, 32, 0, 32, 0);
    if (rc >= 0) rc = console::NetAdhocInit();
    w->product.type = 0;
    std::memset(w->product.code, 0, sizeof w->product.code);
    if (productCode) std::memcpy(w->product.code, productCode, strnlen(productCode, 9));
    if (rc >= 0) rc = console::NetAdhocctlInit(8192, 48, &w->product);
    return rc;
}

// The queue lies inside the work, so osAdhocEventTerm will not free it. ctlState is cleared before
// the handler is added, because a callback may set it from then on.
int osAdhocAddHandler() {
    if (!t_work) return -1;
    t_work->ctlState = 0;
    t_work->handlerId = console::NetAdhocctlAddHandler(CtlHandler, nullptr);
    std::memset(t_work->groupName, 0, sizeof t_work->groupName);
    t_work->matchingId = -1;
    osAdhocEventInit(&t_work->queue);
    return t_work->handlerId;
}

// Keeps at most eight characters, so ABCDEFGHIJ becomes ABCDEFGH, and the ninth byte stays 0.
// osAdhocAddHandler clears the name, so set it after that call and before osAdhocConnect.
void osAdhocSetGroupName(const char* name8) {
    if (!t_work) return;
    std::memset(t_work->groupName, 0, sizeof t_work->groupName);
    if (name8) std::memcpy(t_work->groupName, name8, strnlen(name8, 8));
}

int osAdhocConnect() { return t_work ? console::NetAdhocctlConnect(t_work->groupName) : -1; }
int osAdhocDisconnect() { return t_work && t_work->ctlState == 1 ? console::NetAdhocctlDisconnect() : 0; }
int osAdhocGetState() { return t_work ? t_work->ctlState : 0; }
const uint8_t* osAdhocGetMyMac() { return t_work ? t_work->myMac : nullptr; }
const char* osAdhocGetLinkTag() { return t_work ? t_work->linkTag : ""; }

void osAdhocDelHandler() {
    if (!t_work) return;
    osAdhocEventTerm();
    console::NetAdhocctlDelHandler(t_work->handlerId);
}

// Ends the libraries in the reverse of the order in which osAdhocStart began them.
void osAdhocStop() {
    console::NetAdhocctlTerm();
    console::NetAdhocTerm();
    console::NetTerm();
}

// Brings the peer list in line with the library by mark and sweep: clears the marks, marks or adds
// peers seen within kAgeLimit, then frees the unmarked ones. A peer that stays keeps its param. An
// empty answer clears the whole list.
void osAdhocUpdatePeerList() {
    if (!t_work) return;
    // The library is asked outside the lock: its callbacks take the lock.
    int bytes = 0;
    // Without a buffer the call gives just the size; the second call may change bytes, so the
    // count is worked out after it.
    console::NetAdhocctlGetPeerList(&bytes, nullptr);
    auto* list =
        bytes > 0 ? static_cast<console::AdhocPeerInfo*>(osMemAllocTmp(0, uint32_t(bytes), "osadhoc peers", __LINE__))
                  : nullptr;
    if (list) console::NetAdhocctlGetPeerList(&bytes, list);
    int count = list ? bytes / int(sizeof(console::AdhocPeerInfo)) : 0;
    uint64_t now = console::SystemTimeMicros();
    osAdhocEventLock();
    for (ListNode* n = osListFirst(&t_work->peers); osListIsData(n); n = n->next) AsPeer(n)->seen = 0;
    for (int i = 0; i < count; ++i) {
        const console::AdhocPeerInfo& info = list[i];
        // Times are in microseconds: a peer seen 9.9 s ago gives 9900000 and is fresh, one seen
        // exactly 10 s ago is not.
        bool fresh = now - info.lastSeen < kAgeLimit;
        if (AdhocPeer* p = FindPeer(info.mac)) {
            if (fresh) p->seen = 1;
        } else if (fresh && osListIsData(osListFirst(&t_work->freePeers))) {
            // With the pool used up a new peer is passed over; records freed by the sweep below
            // serve the next update.
            AdhocPeer* q = AsPeer(osListFirst(&t_work->freePeers));
            osListRemove(&q->node);
            std::memcpy(q->mac, info.mac, 6);
            std::memcpy(q->nickname, info.nickname, sizeof q->nickname);
            q->nickname[sizeof q->nickname - 1] = 0;
            console::NetEtherNtostr(q->mac, q->macText);
            q->seen = 1;
            q->param = 0;
            osListInsert(t_work->peers.tail.prev, &q->node);
        }
    }
    for (ListNode* n = osListFirst(&t_work->peers); osListIsData(n);) {
        // Read before the move, because linking n into the free list rewrites its next.
        ListNode* next = n->next;
        if (!AsPeer(n)->seen) {
            // A cursor left on this record would walk on into the free list, so the walk is ended
            // instead.
            if (t_work->cursor == AsPeer(n)) t_work->cursor = nullptr;
            osListRemove(n);
            osListInsert(t_work->freePeers.tail.prev, n);
        }
        n = next;
    }
    osAdhocEventUnlock();
    if (list) osMemFree(0, list);
}

void osAdhocPeerRewind() {
    if (t_work) t_work->cursor = AsPeer(osListFirst(&t_work->peers));
}
// The end is a null cursor or the list's own end node. The cursor may hold that node because node
// is the first member and nothing beyond the link is read.
bool osAdhocPeerIsEnd() { return !t_work || !t_work->cursor || !osListIsData(&t_work->cursor->node); }
void osAdhocPeerNext() {
    if (!osAdhocPeerIsEnd()) t_work->cursor = AsPeer(t_work->cursor->node.next);
}
const uint8_t* osAdhocPeerGetMac() { return osAdhocPeerIsEnd() ? nullptr : t_work->cursor->mac; }
const char* osAdhocPeerGetMacString() { return osAdhocPeerIsEnd() ? "" : t_work->cursor->macText; }
const char* osAdhocPeerGetNickname() { return osAdhocPeerIsEnd() ? "" : t_work->cursor->nickname; }
uint32_t osAdhocPeerGetParam() { return osAdhocPeerIsEnd() ? 0 : t_work->cursor->param; }
// Leaves the shared cursor on the match, so the osAdhocPeerGet calls then answer for that peer. It
// also ends any walk in progress.
bool osAdhocPeerFind(const uint8_t* mac) {
    for (osAdhocPeerRewind(); !osAdhocPeerIsEnd(); osAdhocPeerNext())
        if (std::memcmp(t_work->cursor->mac, mac, 6) == 0) return true;
    return false;
}
// Takes the event lock itself, so calling it with the lock held would block for good: the
// semaphore has a count of one.
void osAdhocPeerSetParam(const uint8_t* mac, uint32_t word) {
    if (!t_work) return;
    osAdhocEventLock();
    SetParamLocked(mac, word);
    osAdhocEventUnlock();
}
int osAdhocPeerCount() {
    int n = 0;
    if (t_work)
        for (ListNode* p = osListFirst(&t_work->peers); osListIsData(p); p = p->next) ++n;
    return n;
}

// If matching already runs, its id is returned and the new hello is ignored. Otherwise the word
// goes out as four bytes in memory order, which MatchingHandler on the other console copies back
// the same way.
int osAdhocMatchingStart(uint32_t hello) {
    if (!t_work) return -1;
    if (t_work->matchingId >= 0) return t_work->matchingId;
    console::NetAdhocMatchingInit(32768);
    int id = console::NetAdhocMatchingCreate(3, 2, 555, 2048, 3000000, 10000000, 3, 500000, MatchingHandler);
    if (id < 0) return id;
    t_work->matchingId = id;
    t_work->hello = hello;
    uint8_t bytes[4];
    std::memcpy(bytes, &t_work->hello, 4);
    console::NetAdhocMatchingStart(id, 16, 8192, 16, 0, 4, bytes);
    return id;
}

void osAdhocMatchingStop() {
    if (!t_work || t_work->matchingId < 0) return;
    console::NetAdhocMatchingStop(t_work->matchingId);
    console::NetAdhocMatchingDelete(t_work->matchingId);
    console::NetAdhocMatchingTerm();
    t_work->matchingId = -1;
}

// Null data is sent with length 0. The other console finds the data in its kAdhocRequest event,
// which keeps at most 48 bytes.
int osAdhocMatchingSelect(const uint8_t* mac, const void* data, int length) {
    if (!t_work || t_work->matchingId < 0) return -1;
    return console::NetAdhocMatchingSelectTarget(t_work->matchingId, mac, data ? length : 0, data);
}

int osAdhocMatchingCancel(const uint8_t* mac) {
    if (!t_work || t_work->matchingId < 0) return -1;
    return console::NetAdhocMatchingCancelTarget(t_work->matchingId, mac);
}

// Asks for the size, then the list. memberCount goes to 0 before the list is read, so a failure
// leaves no old members; of a longer list the first two are kept.
int osAdhocMatchingGetMembers() {
    if (!t_work || t_work->matchingId < 0) return -1;
    int bytes = 0;
    int rc = console::NetAdhocMatchingGetMembers(t_work->matchingId, &bytes, nullptr);
    t_work->memberCount = 0;
    if (rc < 0 || bytes <= 0) return rc;
    auto* list = static_cast<console::AdhocMember*>(osMemAllocTmp(0, uint32_t(bytes), "osadhoc members", __LINE__));
    if (!list) return -1;
    rc = console::NetAdhocMatchingGetMembers(t_work->matchingId, &bytes, list);
    int count = rc < 0 ? 0 : bytes / int(sizeof(console::AdhocMember));
    for (int i = 0; i < count && i < 2; ++i) {
        std::memcpy(t_work->members[i], list[i].mac, 6);
        console::NetEtherNtostr(list[i].mac, t_work->memberText[i]);
        ++t_work->memberCount;
    }
    osMemFree(0, list);
    return rc;
}
int osAdhocMatchingMemberCount() { return t_work ? t_work->memberCount : 0; }
const uint8_t* osAdhocMatchingMemberMac(int n) {
    return t_work && n >= 0 && n < t_work->memberCount ? t_work->members[n] : nullptr;
}
int osAdhocMatchingState() { return t_work ? t_work->matchState : 0; }

// Role 1 sends and any other value receives. The buffer is not copied and must live until the
// transfer ends. Call osAdhocPtpWait between transfers, since it deletes the thread whose id this
// call overwrites.
int osAdhocPtpStart(int role, void* buffer, uint32_t size, const uint8_t* macA, const uint8_t* macB) {
    if (!t_work || osAdhocPtpIsBusy()) return -1;
    AdhocWork* w = t_work;
    w->role = role;
    w->ptpBuffer = buffer;
    w->ptpSize = size;
    std::memcpy(w->macA, macA, 6);
    std::memcpy(w->macB, macB, 6);
    // Set before the thread exists: a quick transfer could otherwise clear busy first and then
    // have it set again, which would look busy for good.
    w->busy = 1;
    w->thread = console::ThreadCreate("osAdhoc PTP", PtpThread, 49, 32768);
    if (w->thread < 0 || console::ThreadStart(w->thread, sizeof w, &w) < 0) {
        w->busy = 0;
        return -1;
    }
    return 0;
}

bool osAdhocPtpIsBusy() { return t_work && __atomic_load_n(&t_work->busy, __ATOMIC_ACQUIRE); }

// Blocks until the thread ends, so result is final when read. The id is cleared afterwards, and a
// second call returns -1 instead of waiting on a deleted thread.
int osAdhocPtpWait() {
    if (!t_work || t_work->thread <= 0) return -1;
    int status = 0;
    console::ThreadWaitEnd(t_work->thread, &status);
    console::ThreadDelete(t_work->thread);
    t_work->thread = 0;
    return t_work->result;
}

uint32_t osAdhocPtpReceived() { return t_work ? t_work->ptpReceived : 0; }

// A null block is taken from the heap and marked so that osAdhocEventTerm frees it; a caller's
// block must outlive the queue. If a queue exists already it is kept and block is ignored.
int osAdhocEventInit(AdhocEventQueue* block) {
    if (!t_work) return 0;
    if (t_work->events) return 1;
    AdhocEventQueue* q = block;
    if (!q) q = static_cast<AdhocEventQueue*>(osMemAlloc(0, sizeof(AdhocEventQueue), "osadhoc events", __LINE__));
    if (!q) return 0;
    std::memset(static_cast<void*>(q), 0, sizeof *q);
    q->allocated = block ? 0 : 1;
    osListInit(&q->pending, kAdev);
    osListInit(&q->free, kAdev);
    for (auto& e : q->events) {
        osListInitNode(&e.node, kAdev, 1);
        e.kind = kAdhocNoEvent;
        osListInsert(q->free.tail.prev, &e.node);
    }
    // One count makes this a mutex. events is set after it, so a queue that others can reach
    // already has its lock.
    q->lock = console::SemaCreate("os adhoc event", 1, 1, console::kSemaWaitersByPriority);
    t_work->events = q;
    return 1;
}

void osAdhocEventTerm() {
    if (!t_work || !t_work->events) return;
    AdhocEventQueue* q = t_work->events;
    console::SemaDelete(q->lock);
    if (q->allocated) osMemFree(0, q);
    t_work->events = nullptr;
}

void osAdhocEventLock() {
    if (t_work && t_work->events) console::SemaWait(t_work->events->lock);
}
void osAdhocEventUnlock() {
    if (t_work && t_work->events) console::SemaSignal(t_work->events->lock, 1);
}

// Takes no lock itself; the callbacks above hold it. The record goes to the pending tail, so
// events are read in order of arrival. Old bytes in data stay, hidden by the length of 0.
AdhocEvent* osAdhocEventPush(uint32_t kind, uint32_t arg) {
    if (!t_work || !t_work->events) return nullptr;
    AdhocEventQueue* q = t_work->events;
    ListNode* n = osListFirst(&q->free);
    if (!osListIsData(n)) return nullptr;  // a full queue drops the event
    osListRemove(n);
    osListInsert(q->pending.tail.prev, n);
    AdhocEvent* e = reinterpret_cast<AdhocEvent*>(n);
    e->kind = kind;
    e->arg = arg;
    e->length = 0;
    std::memset(e->mac, 0, sizeof e->mac);
    return e;
}

// Cuts the length to the record: 60 becomes 48 and -5 becomes 0, so it also fits the one-byte
// field.
void osAdhocEventSetData(AdhocEvent* e, const void* data, int length) {
    if (!e) return;
    int n = length < 0 ? 0 : length > kAdhocEventData ? kAdhocEventData : length;
    if (n && data) std::memcpy(e->data, data, size_t(n));
    e->length = uint8_t(data ? n : 0);
}

int osAdhocEventGetData(const AdhocEvent* e, void* out, int length) {
    if (!e || !out) return 0;
    int n = length < e->length ? length : e->length;
    if (n > 0) std::memcpy(out, e->data, size_t(n));
    return n < 0 ? 0 : n;
}

// Shows the oldest event without taking it; the same one comes back until osAdhocEventRelease is
// called.
AdhocEvent* osAdhocEventPeek() {
    if (!t_work || !t_work->events) return nullptr;
    ListNode* n = osListFirst(&t_work->events->pending);
    return osListIsData(n) ? reinterpret_cast<AdhocEvent*>(n) : nullptr;
}
uint32_t osAdhocEventGetKind(const AdhocEvent* e) { return e ? e->kind : kAdhocNoEvent; }
uint32_t osAdhocEventGetArg(const AdhocEvent* e) { return e ? e->arg : 0; }
const uint8_t* osAdhocEventGetMac(const AdhocEvent* e) { return e ? e->mac : nullptr; }

// Release an event once, after its data has been read: a later push may reuse the record.
void osAdhocEventRelease(AdhocEvent* e) {
    if (!e || !t_work || !t_work->events) return;
    osListRemove(&e->node);
    e->kind = kAdhocNoEvent;
    osListInsert(t_work->events->free.tail.prev, &e->node);
}
