/*
 * Runs a hall transfer between two machines over an ad hoc link, as a state machine that the
 * caller steps by calling Run until it returns 0. The first call allocates the shared work g_link
 * and the dialogs g_screens; each call then drains the link's events into bits, advances the
 * sender or receiver by one state, and draws the texts. The sender picks a receiver and sends a
 * small offer; once it is accepted, both sides leave the common group, meet in a private one named
 * by the sender's tag, and pass the image. Failures meet in state 4, teardown in states 2 and 3.
 */
#include "mdlutl/src/popupdatalink.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/mdlutlhdstates.h"
#include "mdlutl/src/utlpopup.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/osadhoc.h"
#include "zekos/src/osmem.h"
#include "zekos/src/oswstr.h"

namespace {
// A list that already holds this many halls takes no received one.
constexpr int kListRoom = 7;
// Counted in calls of Regroup, one entry for each of the receiver's attempts to meet the sender.
constexpr int kReceiverWaits[3] = {66, 44, 55};
}  // namespace

// Builds the offer from the store; `tag` may be null, as when Start calls it before the link
// exists, and the sender then fills it in just before selecting a receiver.
void popDataLinkOfferFromStore(const HallStore* store, const char* tag, DataLinkOffer* o) {
    std::memset(o, 0, sizeof *o);
    // A mode outside the known lists is offered as list 0, which the receiver files under list 1.
    o->list = store->popupMode >= 0 && store->popupMode < kHallLists ? uint32_t(store->popupMode) : 0;
    o->imageSize = store->imageSize;
    o->records = store->imageWord;
    std::memcpy(o->name, store->imageName, sizeof o->name);
    o->name[kNameMaxChars] = 0;
    // The memset above leaves the last byte zero, so a tag cut to size still ends.
    if (tag) std::strncpy(o->tag, tag, sizeof o->tag - 1);
    const uint32_t d = store->currentDate;
    // The date is packed with the year in bits 0-3, the month in 4-7 and the day in 8-12: 0xF73
    // gives year 3, month 7, day 15. The year counts from 2005.
    o->year = uint8_t(d & 15), o->month = uint8_t(d >> 4 & 15), o->day = uint8_t(d >> 8 & 31);
}

// Lays the offer out byte by byte, little-endian, so that it does not depend on the struct's
// padding. popDataLinkOfferRead uses the same offsets, so the two must change together.
void popDataLinkOfferWrite(const DataLinkOffer* o, uint8_t* b) {
    // Bytes that no field covers, such as the last of the buffer, go out as zero.
    std::memset(b, 0, kDataLinkOfferSize);
    WriteU32LE(b + 0, o->list);
    WriteU32LE(b + 4, o->imageSize);
    WriteU32LE(b + 8, o->records);
    for (int i = 0; i <= kNameMaxChars; ++i) WriteU16LE(b + 12 + 2 * i, o->name[i]);
    std::memcpy(b + 36, o->tag, 7);
    b[44] = o->year, b[45] = o->month, b[46] = o->day;
}

// Returns false with `o` all zero unless the list number is known, the size is neither zero nor
// above the largest hall image, and the name ends within its field. A longer packet is accepted
// and its extra bytes are ignored. The size check matters later, because the receiver allocates
// its buffer from this number.
bool popDataLinkOfferRead(const uint8_t* b, uint32_t length, DataLinkOffer* o) {
    std::memset(o, 0, sizeof *o);
    if (!b || length < kDataLinkOfferSize) return false;
    const uint32_t list = ReadU32LE(b + 0), size = ReadU32LE(b + 4);
    if (list >= uint32_t(kHallLists) || size == 0 || size > utlSavePackMaxOneHallSize()) return false;
    // Stays -1 when the name has no terminator, which rejects the offer; 0 is an empty name and is
    // accepted.
    int end = -1;
    for (int i = 0; i <= kNameMaxChars && end < 0; ++i)
        if (ReadU16LE(b + 12 + 2 * i) == 0) end = i;
    if (end < 0) return false;
    o->list = list, o->imageSize = size, o->records = ReadU32LE(b + 8);
    // Copies only up to the terminator; the rest of the name is still zero from the memset.
    for (int i = 0; i < end; ++i) o->name[i] = ReadU16LE(b + 12 + 2 * i);
    std::memcpy(o->tag, b + 36, 7);
    o->year = b[44], o->month = b[45], o->day = b[46];
    return true;
}

int popDataLinkTargetList(const DataLinkOffer* o) { return o->list == 0 ? 1 : int(o->list); }

// Returns the row of the message that explains a refusal, or 0 when the hall fits. A full list is
// reported before a short budget.
int popDataLinkAcceptRow(HallStore* store, const DataLinkOffer* o) {
    const int list = popDataLinkTargetList(o);
    if (utlHdataCountHalls(store, list) >= kListRoom) return list == 2 ? 26 : 25;
    // The sign is tested before the cast, since a negative budget would turn into a huge unsigned
    // one. With 5 left, an offer of 5 records passes and one of 6 gives row 27.
    if (store->budgetLeft < 0 || uint32_t(store->budgetLeft) < o->records) return 27;
    return 0;
}

// How many calls one side waits in the private group for the other: 600 for the sender's single
// attempt, or 66, 44 and 55 for the receiver's three. Another retry number gives -1.
int popDataLinkRegroupWait(bool sender, int retries) {
    if (sender) return 600;
    return retries >= 0 && retries < 3 ? kReceiverWaits[retries] : -1;
}

// The data link pop-ups -------------------------------------------------------------

namespace {

constexpr uint32_t kGroupLink = 0x2000;
// Link errors with a message of their own; MessageStep shows the general rows for other codes.
constexpr uint32_t kErrorBusy = 0x80410B03, kErrorMatch = 0x80410B0F;
// Row numbers index the screens, the open flags and the results alike, so they must match the
// order of the screens in the pack.
constexpr int kRowOffer = 0, kRowConnecting = 1, kRowList = 2, kRowWaiting = 3, kRowPreparing = 4, kRowSending = 5,
              kRowSent = 6, kRowRefused = 7, kRowOtherSender = 11, kRowUnsaved = 12, kRowAccepting = 13,
              kRowWaitOffers = 14, kRowOfferIn = 15, kRowPreparingIn = 16, kRowReceiving = 17, kRowReceived = 18,
              kRowQuit = 19, kRowDeclined = 20, kRowCancelled = 21, kRowOtherReceiver = 24, kRowBadImage = 28;
const SswSoundHandlers kLinkSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};

DataLinkHost g_host{};
// Null between links; the list's callbacks reach the work through it because they take no
// arguments.
DataLinkWork* g_link = nullptr;
// The dialogs: screens of the pack, or rows kept open until answered.
struct LinkScreens {
    SswScreen screens[kDataLinkRows];
    SswScreenRowBind rows[kDataLinkRows];
    // Four is what the list's row needs: its result, and the listed, connect and reserve values.
    SswBinding bindings[kDataLinkRows][4];
    // True when the pack's screens were opened; otherwise only `open` tells which dialogs are up,
    // and popDataLinkAnswer closes them.
    bool real;
    bool open[kDataLinkRows];
};
LinkScreens* g_screens = nullptr;

// A row out of range, or no screens at all, counts as closed.
bool IsOpen(int row) {
    if (row < 0 || row >= kDataLinkRows || !g_screens) return false;
    return g_screens->real ? utlSswIsOpen(&g_screens->screens[row]) : g_screens->open[row];
}
// Without real screens an open row counts as waiting at once, so the states that wait for a dialog
// to settle move on without delay.
bool Waits(int row) {
    if (!g_screens || row < 0 || row >= kDataLinkRows) return false;
    return g_screens->real ? utlSswIsWaiting(&g_screens->screens[row]) : g_screens->open[row];
}
// Without real screens only the continue and quit requests have an effect, and both simply close
// the row.
void Request(int row, int n) {
    if (!g_screens || row < 0 || row >= kDataLinkRows) return;
    if (g_screens->real)
        utlSswRequest(&g_screens->screens[row], n);
    else if (n == kSswReqContinue || n == kSswReqQuit)
        g_screens->open[row] = false;
}
// A dialog that ends: request 4 when it waits, else 8.
void EndScreen(int row) { Request(row, Waits(row) ? kSswReqContinue : kSswReqQuit); }
void OpenScreen(DataLinkWork* w, int row) {
    const int before = w->current;
    w->current = row;
    // Wipes the answer of an earlier showing. Dialogs such as the quit question can open several
    // times in one link, and an old 0 would be read as a new answer.
    w->results[row] = -1;
    if (!g_screens) return;
    if (g_screens->real) {
        // The new dialog takes the pad: a list left open under it must not
        // answer the same buttons.
        if (before >= 0 && before != row) utlSswRequest(&g_screens->screens[before], kSswReqDropFocus);
        utlSswRequest(&g_screens->screens[row], kSswReqPlay);
        utlSswRequest(&g_screens->screens[row], kSswReqFocus);
    } else {
        g_screens->open[row] = true;
    }
}

// Fills the party from the peer list; a peer that is not found keeps its address with empty texts.
// The flags are cleared too, so a caller must set them afterwards.
void CopyParty(DataLinkParty* p, const uint8_t* mac) {
    std::memset(p, 0, sizeof *p);
    std::memcpy(p->mac, mac, 6);
    if (osAdhocPeerFind(mac)) {
        std::strncpy(p->macText, osAdhocPeerGetMacString(), sizeof p->macText - 1);
        std::strncpy(p->nickname, osAdhocPeerGetNickname(), sizeof p->nickname - 1);
    }
}

// Bit 1 of the flags means a request is held, and only then is the peer told. Clearing the whole
// record lets Pump hold the next request.
void CancelRequest(DataLinkWork* w) {
    if (w->request.flags & 1) osAdhocMatchingCancel(w->request.mac);
    std::memset(&w->request, 0, sizeof w->request);
}

// Drains the event queue: errors end in the message screen; a request is
// held only when none is, from a listed peer, with an offer within bounds
// (a peer's packet is outside input).
void Pump(DataLinkWork* w) {
    osAdhocEventLock();
    for (AdhocEvent* e = osAdhocEventPeek(); e; e = osAdhocEventPeek()) {
        const uint32_t kind = osAdhocEventGetKind(e);
        // Whether the event leaves its bit in eventBits for the state steps to find.
        bool mark = true;
        if (kind == kAdhocCtlError || kind == kAdhocMatchError) {
            w->ctlError = osAdhocEventGetArg(e);
            // An error interrupts whatever state the link is in; Run opens the message right after
            // the pump.
            w->state = 4;
        } else if (kind == kAdhocRequest) {
            const uint8_t* mac = osAdhocEventGetMac(e);
            uint8_t data[kAdhocEventData] = {};
            const int length = osAdhocEventGetData(e, data, sizeof data);
            DataLinkOffer offer;
            // A sender takes no requests, and a receiver holds one at a time: bit 1 is a held
            // request, bit 2 an established one.
            if (w->mode == 1 || (w->request.flags & 3)) {
                // Cancelled at once; its bit is still set (and refused later).
                osAdhocMatchingCancel(mac);
            } else if (!osAdhocPeerFind(mac) ||
                       !popDataLinkOfferRead(data, uint32_t(length < 0 ? 0 : length), &offer)) {
                osAdhocMatchingCancel(mac);
                // Without the bit, ReceiverStep does not open the offer dialog for a request whose
                // offer was not stored.
                mark = false;
            } else {
                CopyParty(&w->request, mac);
                w->request.flags = 1;
                w->offer = offer;
                // The sender's tag becomes the name of the private group that the receiver joins
                // in Regroup.
                std::memcpy(w->regroup.groupName, offer.tag, sizeof w->regroup.groupName);
                w->regroup.groupName[7] = 0;
            }
        }
        // Kinds from 32 up have no bit in the mask, and shifting by them would be undefined.
        if (mark && kind < 32) w->eventBits |= 1u << kind;
        osAdhocEventRelease(e);
    }
    osAdhocEventUnlock();
}

bool Bit(DataLinkWork* w, int k) { return w->eventBits >> k & 1; }
void Clear(DataLinkWork* w, int k) { w->eventBits &= ~(1u << k); }

// Turns down a request that Pump took in while the receiver was showing something else, so that it
// does not surface as an offer once the waiting dialog is back.
void RefuseNew(DataLinkWork* w) {
    if (!Bit(w, kAdhocRequest)) return;
    Clear(w, kAdhocRequest);
    CancelRequest(w);
}

// Both sides first join the same fixed group, where they can see each other. State 6 then waits
// for the connected event.
void StartLink(DataLinkWork* w, int row) {
    osAdhocStart("QTVR40817");
    osAdhocAddHandler();
    osAdhocSetGroupName("UTILITY");
    osAdhocConnect();
    OpenScreen(w, row);
    w->state = 6;
}

// Only records the message; the check for state 4 near the end of Run opens it in the same call. A
// link error noted in ctlError takes precedence over this row.
void Fail(DataLinkWork* w, int row) {
    w->messageRow = row;
    w->state = 4;
}

// The private group after the matching: 1 when the transfer can start, -1
// on failure (the state then shows the message), 0 while it runs.
int Regroup(DataLinkWork* w) {
    DataLinkRegroup& g = w->regroup;
    const bool sender = w->mode == 1;
    if (Bit(w, kAdhocCtlError)) {
        Clear(w, kAdhocCtlError);
        return -1;
    }
    switch (g.step) {
        case 0:
            g.retries = 0;
            g.step = 1;
            [[fallthrough]];
        case 1:
            // The sender's own tag names the group; the receiver already has the same text from
            // the offer.
            if (sender) std::strncpy(g.groupName, osAdhocGetLinkTag(), sizeof g.groupName - 1);
            // The receiver holds back 30 calls before joining, which gives the sender a head start
            // in setting up the group.
            g.counter = sender ? 0 : 30;
            // Drops an old connected bit, which step 4 would otherwise take for the new group's
            // connection.
            Clear(w, kAdhocConnected);
            osAdhocDisconnect();
            g.step = 2;
            // A disconnected bit that is already pending is used at once; otherwise step 2 waits
            // for Pump to set it.
            if (Bit(w, kAdhocDisconnected)) {
                Clear(w, kAdhocDisconnected);
                g.step = 3;
            }
            return 0;
        case 2:
            if (!Bit(w, kAdhocDisconnected)) return 0;
            Clear(w, kAdhocDisconnected);
            g.step = 3;
            return 0;
        case 3:
            if (g.counter > 0) {
                --g.counter;
                return 0;
            }
            osAdhocSetGroupName(g.groupName);
            if (osAdhocConnect() < 0) {
                // After a failed connect the next nine calls only count down, and the tenth tries
                // again.
                g.counter = 9;
                return 0;
            }
            g.step = 4;
            return 0;
        case 4:
            if (!Bit(w, kAdhocConnected)) return 0;
            Clear(w, kAdhocConnected);
            g.counter = popDataLinkRegroupWait(sender, g.retries);
            g.step = 5;
            return 0;
        case 5:
            osAdhocPeerRewind();
            // An entry in the peer list means that the other side has arrived.
            if (!osAdhocPeerIsEnd()) {
                g.step = 6;
                return 1;
            }
            // The count falls by one for each call without a peer, so a wait of 66 runs out on the
            // 66th.
            if (--g.counter > 0) return 0;
            if (sender) {
                Fail(w, 8);
                return -1;
            }
            // The receiver leaves and joins again from step 1, with waits of 66, 44 and then 55
            // calls. The third miss brings retries to 3 and ends the attempt.
            if (++g.retries < 3) {
                g.step = 1;
                return 0;
            }
            Fail(w, kRowCancelled);
            return -1;
        default:
            return 0;
    }
}

int FindNode(DataLinkWork* w, const uint8_t* mac) {
    for (int i = 0; i < w->nodeCount; ++i)
        if (!std::memcmp(w->nodes[i].mac, mac, 6)) return i;
    return -1;
}
// Closes the gap and keeps the order of the rest. `i` must be a valid index, as the count drops
// without a check.
void RemoveNode(DataLinkWork* w, int i) {
    for (int k = i; k + 1 < w->nodeCount; ++k) w->nodes[k] = w->nodes[k + 1];
    --w->nodeCount;
}
// "dec" and "inc" rotate the list; with one node a non-receiver is dropped.
void Rotate(int d) {
    DataLinkWork* w = g_link;
    if (!w || w->nodeCount == 0) return;
    if (w->nodeCount == 1) {
        if (w->nodes[0].param != 1) RemoveNode(w, 0);
    } else if (d < 0) {
        // From A, B, C a "dec" makes C, A, B and an "inc" makes B, C, A. The node at the front is
        // the one shown and selected.
        const DataLinkPeer last = w->nodes[w->nodeCount - 1];
        for (int k = w->nodeCount - 1; k > 0; --k) w->nodes[k] = w->nodes[k - 1];
        w->nodes[0] = last;
    } else {
        const DataLinkPeer first = w->nodes[0];
        // Removing first frees the slot that the append then fills, so a full list does not
        // overrun.
        RemoveNode(w, 0);
        w->nodes[w->nodeCount++] = first;
    }
    w->changed = true;
}
void ListDec() { Rotate(-1); }
void ListInc() { Rotate(1); }
// Acts on the front node. If that peer is receiving (param 1) it becomes the target and state 8
// sends the offer; otherwise it is dropped from the list with the other sound.
void ListSelect() {
    DataLinkWork* w = g_link;
    if (!w) return;
    if (w->nodeCount == 0) {
        utlSoundCue(3);
        return;
    }
    if (w->nodes[0].param == 1) {
        std::memset(&w->target, 0, sizeof w->target);
        std::memcpy(w->target.mac, w->nodes[0].mac, 6);
        std::memcpy(w->target.macText, w->nodes[0].macText, sizeof w->target.macText);
        std::memcpy(w->target.nickname, w->nodes[0].nickname, sizeof w->target.nickname);
        w->target.flags = 1;
        utlSoundCue(0);
        // The tries are counted for each choice, not for the whole link.
        w->selectTries = 0;
        w->state = 8;
        return;
    }
    RemoveNode(w, 0);
    utlSoundCue(3);
    w->changed = true;
}
void ListCancel() {
    // Run tears the link down in the same call, since it looks at state 2 after the step.
    if (g_link) g_link->state = 2;
}
const SswEventRow kListEvents[] = {{"dlslist", "exec", "dec", ListDec},
                                   {"dlslist", "exec", "inc", ListInc},
                                   {"dlslist", "exec", "select", ListSelect},
                                   {"dlslist", "exec", "cancel", ListCancel}};

// Texts -----------------------------------------------------------------------

constexpr int kTextSize = 12, kPopupdatalinkTextDepth = 0x2C00;

// The offer dialogs carry four points, "name", "hall", "date" and "sender",
// but only two offer texts are made, "the hall name, and the date"; nothing
// says what stands at "hall", nor at the sender's own "sender" (the
// receiver's shows the requester). Those two points stay empty.
void TextsRead(DataLinkWork* w) {
    static const char* const kOffer[] = {"name", "date"};
    static const char* const kNick[] = {"nick"};
    FileEntry pack{0, nullptr, const_cast<void*>(g_host.screens), g_host.screensSize};
    const int rows[2] = {kRowOffer, kRowOfferIn};
    // Stays true only if both offer dialogs and the list have their points; one failed load skips
    // the remaining loads and turns the offer and list texts off.
    w->textsLaid = true;
    for (int i = 0; i < 2 && w->textsLaid; ++i) {
        const SswPosGroup g = {kOffer, 2, 0};
        SswPosGroupOut out[1] = {};
        int16_t(*p)[2] = hdLoadPositionGroups(pack, rows[i], &g, 1, out);
        w->textsLaid = p != nullptr;
        // The points are copied because the loaded block is freed on the next line. Index 0 is the
        // sender's dialog, 1 the receiver's.
        if (p) std::memcpy(w->offerAt[i], p, sizeof w->offerAt[i]);
        utlSswPosFreeGroups(p);
    }
    const SswPosGroup g = {kNick, 1, 0};
    SswPosGroupOut out[1] = {};
    int16_t(*p)[2] = w->textsLaid ? hdLoadPositionGroups(pack, kRowList, &g, 1, out) : nullptr;
    w->textsLaid = p != nullptr;
    if (p) std::memcpy(w->nickAt, p[0], sizeof w->nickAt);
    utlSswPosFreeGroups(p);
    // The requester's nickname on the receiver's offer dialog, where it has a place.
    static const char* const kSender[] = {"sender"};
    const SswPosGroup gs = {kSender, 1, 0};
    p = w->textsLaid ? hdLoadPositionGroups(pack, kRowOfferIn, &gs, 1, out) : nullptr;
    // A missing sender point costs only the nickname; the name and date are still drawn.
    w->senderLaid = p != nullptr;
    if (p) std::memcpy(w->senderAt, p[0], sizeof w->senderAt);
    utlSswPosFreeGroups(p);
}

void TextSet(DataLinkWork* w, int i, const uint16_t* text, const int16_t* at);

// The receiver's display list holds the requester alone; its nickname is
// drawn at the offer dialog's "sender".
void ShowRequester(DataLinkWork* w) {
    // A receiver does not run ListStep, so the node list is free for this use.
    DataLinkPeer& n = w->nodes[0];
    std::memset(&n, 0, sizeof n);
    std::memcpy(n.mac, w->request.mac, 6);
    std::memcpy(n.macText, w->request.macText, sizeof n.macText);
    std::memcpy(n.nickname, w->request.nickname, sizeof n.nickname);
    n.listed = 1;
    w->nodeCount = 1;
    std::printf("hd: data link requester \"%s\"\n", n.nickname);
    if (!w->senderLaid) return;
    uint16_t nick[16] = {};
    osUtf8ToWstr(nick, n.nickname, 13);
    TextSet(w, 2, nick, w->senderAt);
}

void TextSet(DataLinkWork* w, int i, const uint16_t* text, const int16_t* at) {
    os2dInitPrim(&w->texts[i], 2);
    // The slot's old node is handed in and the returned one kept, so a text can be set again
    // without a TextFree in between.
    w->textNodes[i] = pdFaceName(&w->texts[i], w->textNodes[i], text, kTextSize, kTextSize, at[0], at[1], kPopupdatalinkTextDepth);
    for (uint8_t& v : w->texts[i].colour.rgba) v = 255;
}

// Run calls this on each pass outside the states that show the text, so it is also called for
// slots that are already empty.
void TextFree(DataLinkWork* w, int i) { w->textNodes[i] = pdFaceName(nullptr, w->textNodes[i], nullptr, 0, 0, 0, 0, 0); }
void TextsFree(DataLinkWork* w) {
    for (int i = 0; i < 3; ++i) TextFree(w, i);
}

// The offer's name and date ("%02d/%02d/%02d " for a received hall, else a
// fixed text) with a fixed suffix, in the offer dialog of `side` (0 sender).
void OfferTexts(DataLinkWork* w, int side) {
    if (!w->textsLaid) return;
    const DataLinkOffer& o = w->offer;
    char date[16];
    if (o.list == 2)
        std::snprintf(date, sizeof date, "%02d/%02d/%02d data", (o.year + 2005) % 100, o.month % 100, o.day % 100);
    else
        std::snprintf(date, sizeof date, "--/--/-- data");
    uint16_t wide[16] = {};
    osUtf8ToWstr(wide, date, 13);
    TextSet(w, 0, o.name, w->offerAt[side][0]);
    TextSet(w, 1, wide, w->offerAt[side][1]);
    std::printf("hd: data link offer texts: \"%s\" \"%s\"\n", pdAscii(o.name, kNameMaxChars).c_str(), date);
}

void TextsDraw(DataLinkWork* w) {
    for (int i = 0; i < 3; ++i) {
        // The name and date go to the second group, the nickname to the first.
        Os2dGroup* group = w->groups[i < 2 ? 1 : 0];
        if (group && w->textNodes[i]) os2dEntryPrim(group, &w->texts[i]);
    }
}

// Handles the buttons, then brings the node list in line with the peers, and refreshes the dialog
// only if something it shows has changed.
void ListStep(DataLinkWork* w) {
    utlSswEventDispatch(kListEvents, int(sizeof kListEvents / sizeof kListEvents[0]), 0);
    // A button may have selected a receiver or cancelled; the list must not be touched after that.
    if (w->state != 7) return;
    // The flags are cleared first and set again for each peer still present, which leaves the
    // departed ones at 0.
    for (DataLinkPeer& n : w->nodes) n.listed = 0;
    for (osAdhocPeerRewind(); !osAdhocPeerIsEnd(); osAdhocPeerNext()) {
        const uint8_t* mac = osAdhocPeerGetMac();
        int i = FindNode(w, mac);
        if (i < 0) {
            // Only a peer that is receiving enters the list, while known nodes are updated
            // whatever their param. When the list is full, newcomers are passed over until a slot
            // is free.
            if (osAdhocPeerGetParam() != 1 || w->nodeCount >= kDataLinkNodes) continue;
            i = w->nodeCount++;
            std::memset(&w->nodes[i], 0, sizeof w->nodes[i]);
        }
        DataLinkPeer& n = w->nodes[i];
        std::memcpy(n.mac, mac, 6);
        std::strncpy(n.macText, osAdhocPeerGetMacString(), sizeof n.macText - 1);
        std::strncpy(n.nickname, osAdhocPeerGetNickname(), sizeof n.nickname - 1);
        n.listed = 1;
        n.param = osAdhocPeerGetParam();
    }
    // Nodes that stopped receiving go, except the first; so do nodes that
    // left the link: kept, a receiver that has gone stays listed and choosing
    // it can only fail.
    for (int i = w->nodeCount - 1; i >= 1; --i)
        if (!w->nodes[i].listed || w->nodes[i].param == 0) RemoveNode(w, i);
    // The front node is kept so that the focus does not jump to another receiver by itself; it is
    // shown as no longer listed instead.
    if (w->nodeCount > 0 && w->nodes[0].param == 0) w->nodes[0].listed = 0;
    const int32_t listed = w->nodeCount > 0 && w->nodes[0].listed ? 1 : 0;
    const int32_t connect = w->nodeCount > 0 && w->nodes[0].param == 1 ? 1 : 0;
    const int32_t reserve = w->nodeCount > 1 ? 1 : 0;
    if (listed != w->listed || connect != w->connect) w->changed = true;
    // A change in the reserve alone, such as a second receiver turning up behind the first, leaves
    // the shown nickname as it is and needs only the lighter request below.
    const bool reserveOnly = !w->changed && reserve != w->reserve;
    w->listed = listed, w->connect = connect, w->reserve = reserve;
    // The focused receiver's nickname.
    if (w->changed && w->textsLaid) {
        uint16_t nick[16] = {};
        if (w->nodeCount > 0) osUtf8ToWstr(nick, w->nodes[0].nickname, 13);
        TextSet(w, 2, nick, w->nickAt);
        std::printf("hd: data link receiver \"%s\"\n", w->nodeCount > 0 ? w->nodes[0].nickname : "");
    }
    if ((w->changed || reserveOnly) && g_screens && g_screens->real) {
        // The new values are put before the request, so that the screen reacts to the current
        // ones.
        utlSswPutValues(&g_screens->screens[kRowList]);
        utlSswRequest(&g_screens->screens[kRowList], w->changed ? kSswReqContinue : kSswReqKey9);
    }
    w->changed = false;
}

// Closes all open dialogs and opens the one message. The link's own error decides first, then the
// row given to Fail, then the general row for the side.
void MessageStep(DataLinkWork* w) {
    for (int r = 0; r < kDataLinkRows; ++r)
        if (IsOpen(r)) Request(r, kSswReqQuit);
    const bool sender = w->mode == 1;
    int row;
    if (w->ctlError == kErrorBusy)
        row = sender ? 9 : 22;
    else if (w->ctlError == kErrorMatch)
        row = sender ? 10 : 23;
    else
        row = w->messageRow >= 0 ? w->messageRow : sender ? kRowOtherSender : kRowOtherReceiver;
    std::printf("hd: data link message row %d\n", row);
    OpenScreen(w, row);
    w->state = 5;
}

// The usual path is 0 and 1 for the offer, 6 connecting, 7 the list, 8 sending the offer, 12
// waiting for the answer, 13 changing groups, 14 the transfer and 17 the closing dialog. A refusal
// goes through 16 back to the list.
void SenderStep(DataLinkWork* w) {
    switch (w->state) {
        case 0:
            OpenScreen(w, kRowOffer);
            OfferTexts(w, 0);
            w->state = 1;
            break;
        case 1:
            if (IsOpen(kRowOffer)) break;
            // Another answer goes to state 3 rather than 2, because the link has not been started
            // and there is nothing to disconnect.
            if (w->results[kRowOffer] == 0)
                StartLink(w, kRowConnecting);
            else
                w->state = 3;
            break;
        case 6:
            // Needs both the dialog to be ready for its request and the connection to be up; until
            // then the connected bit stays set.
            if (!Waits(kRowConnecting) || !Bit(w, kAdhocConnected)) break;
            Clear(w, kAdhocConnected);
            osAdhocMatchingStart(uint32_t(w->mode));
            Request(kRowConnecting, kSswReqContinue);
            OpenScreen(w, kRowList);
            w->state = 7;
            break;
        case 7:
            ListStep(w);
            break;
        case 8: {
            // The tag is read only now, when the link is up; Regroup later names the private group
            // with the same call.
            std::strncpy(w->offer.tag, osAdhocGetLinkTag(), sizeof w->offer.tag - 1);
            popDataLinkOfferWrite(&w->offer, w->offerBytes);
            // A failed select leaves the state at 8, so the next call tries again until the tries
            // run out.
            if (osAdhocMatchingSelect(w->target.mac, w->offerBytes, int(kDataLinkOfferSize)) == 0) {
                OpenScreen(w, kRowWaiting);
                w->state = 12;
            } else if (++w->selectTries >= kDataLinkSelectTries) {
                // The receiver is gone or keeps refusing: give up with the message.
                Fail(w, kRowOtherSender);
            }
            break;
        }
        case 12:
            if (Bit(w, kAdhocEstablished)) {
                Clear(w, kAdhocEstablished);
                Clear(w, kAdhocAccepted);
                // The matching belongs to the common group and ends before Regroup leaves it.
                osAdhocMatchingStop();
                w->request.flags |= 2;
                EndScreen(kRowWaiting);
                OpenScreen(w, kRowPreparing);
                w->regroup.step = 0;
                w->state = 13;
            } else if (Bit(w, kAdhocRefused)) {
                Clear(w, kAdhocRefused);
                EndScreen(kRowWaiting);
                OpenScreen(w, kRowRefused);
                w->state = 16;
            } else if (Bit(w, kAdhocTimeout)) {
                Clear(w, kAdhocTimeout);
                Fail(w, 8);
            }
            break;
        case 13: {
            if (!Waits(kRowPreparing)) break;
            const int r = Regroup(w);
            if (r == 1) {
                // Both sides name the sender's address first and the receiver's second. The
                // transfer works on w->image directly, so the buffer must stay allocated until the
                // wait in state 14.
                osAdhocPtpStart(1, w->image, w->imageSize, osAdhocGetMyMac(), w->target.mac);
                Request(kRowPreparing, kSswReqContinue);
                OpenScreen(w, kRowSending);
                w->state = 14;
            } else if (r < 0) {
                Request(kRowPreparing, kSswReqContinue);
                // Regroup may have called Fail already; this covers the failure that only returns
                // -1.
                if (w->state == 13) w->state = 4;
            }
            break;
        }
        case 14:
            if (!Waits(kRowSending) || osAdhocPtpIsBusy()) break;
            osAdhocPtpWait();
            Request(kRowSending, kSswReqContinue);
            OpenScreen(w, kRowSent);
            w->state = 17;
            break;
        // After the refusal is read, the list comes back with its nodes, and another receiver can
        // be chosen.
        case 16:
            if (IsOpen(kRowRefused)) break;
            OpenScreen(w, kRowList);
            w->state = 7;
            break;
        case 17:
            if (!IsOpen(kRowSent)) w->state = 2;
            break;
        default:
            break;
    }
}

// The usual path is 0 and perhaps 1, then 6 connecting, 9 waiting for offers, 11 the offer, 12
// accepting, 13 changing groups, 15 the transfer and 17 the closing dialog. States 10 and 16 are
// the quit question and the declined notice, which lead back to 9.
void ReceiverStep(DataLinkWork* w) {
    switch (w->state) {
        case 0:
            // The flag is optional; without it the question is skipped.
            if (g_host.unsaved && *g_host.unsaved) {
                OpenScreen(w, kRowUnsaved);
                w->state = 1;
            } else {
                StartLink(w, kRowAccepting);
            }
            break;
        case 1:
            if (IsOpen(kRowUnsaved)) break;
            // Answer 1 goes on with the link, 0 queues another pop-up before leaving, and anything
            // else just leaves. No link has been started yet, hence state 3.
            if (w->results[kRowUnsaved] == 1) {
                StartLink(w, kRowAccepting);
            } else {
                if (w->results[kRowUnsaved] == 0) utlPopupQueue(5, 0, 0);
                w->state = 3;
            }
            break;
        case 6:
            if (!Waits(kRowAccepting) || !Bit(w, kAdhocConnected)) break;
            Clear(w, kAdhocConnected);
            osAdhocMatchingStart(uint32_t(w->mode));
            Request(kRowAccepting, kSswReqContinue);
            OpenScreen(w, kRowWaitOffers);
            w->state = 9;
            break;
        case 9:
            // Pump has already stored the requester and the checked offer by the time this bit is
            // seen.
            if (Bit(w, kAdhocRequest)) {
                Clear(w, kAdhocRequest);
                EndScreen(kRowWaitOffers);
                OpenScreen(w, kRowOfferIn);
                OfferTexts(w, 1);
                ShowRequester(w);
                w->state = 11;
            } else if (!IsOpen(kRowWaitOffers)) {
                OpenScreen(w, kRowQuit);
                w->state = 10;
            }
            break;
        case 10:
            RefuseNew(w);
            if (IsOpen(kRowQuit)) break;
            if (w->results[kRowQuit] == 0) {
                w->state = 2;
            } else {
                OpenScreen(w, kRowWaitOffers);
                w->state = 9;
            }
            break;
        case 11:
            if (Bit(w, kAdhocCancelled) || Bit(w, kAdhocTimeout)) {
                Clear(w, kAdhocCancelled);
                Clear(w, kAdhocTimeout);
                // The sender has withdrawn or timed out, so the request is only forgotten; there
                // is no one left to cancel.
                std::memset(&w->request, 0, sizeof w->request);
                Fail(w, kRowCancelled);
                break;
            }
            if (IsOpen(kRowOfferIn)) break;
            // Only an explicit 0 accepts; a dialog that closed with its result still -1 declines.
            if (w->results[kRowOfferIn] != 0) {
                OpenScreen(w, kRowDeclined);
                w->state = 16;
                CancelRequest(w);
                break;
            }
            // List room and budget are checked before the sender is told yes, so a hall that
            // cannot be kept is not transferred.
            if (const int row = popDataLinkAcceptRow(g_host.store, &w->offer)) {
                CancelRequest(w);
                Fail(w, row);
                break;
            }
            // For the receiver, selecting the requester is the acceptance and carries no data.
            osAdhocMatchingSelect(w->request.mac, nullptr, 0);
            OpenScreen(w, kRowAccepting);
            w->state = 12;
            break;
        case 12:
            if (Bit(w, kAdhocCancelled) || Bit(w, kAdhocTimeout)) {
                Clear(w, kAdhocCancelled);
                Clear(w, kAdhocTimeout);
                std::memset(&w->request, 0, sizeof w->request);
                Fail(w, kRowCancelled);
            } else if (Bit(w, kAdhocEstablished)) {
                Clear(w, kAdhocEstablished);
                osAdhocMatchingStop();
                w->request.flags |= 2;
                EndScreen(kRowAccepting);
                OpenScreen(w, kRowPreparingIn);
                w->regroup.step = 0;
                w->state = 13;
            }
            break;
        case 13: {
            if (!Waits(kRowPreparingIn)) break;
            const int r = Regroup(w);
            if (r == 1) {
                // The size was bounded when the offer was read.
                w->imageSize = w->offer.imageSize;
                // Allocated only once both sides have met, so the earlier failures hold no image
                // memory. Run frees it at the end.
                w->image = static_cast<uint8_t*>(osMemAlloc(0, w->imageSize, "dlimage", __LINE__));
                if (!w->image) {
                    // No room for the offered image: the other-error message, no transfer.
                    Request(kRowPreparingIn, kSswReqContinue);
                    Fail(w, kRowOtherReceiver);
                    break;
                }
                std::memset(w->image, 0, w->imageSize);
                osAdhocPtpStart(0, w->image, w->imageSize, w->request.mac, osAdhocGetMyMac());
                Request(kRowPreparingIn, kSswReqContinue);
                OpenScreen(w, kRowReceiving);
                w->state = 15;
            } else if (r < 0) {
                Request(kRowPreparingIn, kSswReqContinue);
                if (w->state == 13) w->state = 4;
            }
            break;
        }
        case 15: {
            if (!Waits(kRowReceiving) || osAdhocPtpIsBusy()) break;
            osAdhocPtpWait();
            const uint32_t got = osAdhocPtpReceived();
            // The count is compared with the buffer before the reader sees it, and the reader gets
            // only the bytes that arrived, so a short image is judged by its true length.
            if (got > w->imageSize || !utlSavePackReadOneHall(g_host.store, w->image, got)) {
                Fail(w, kRowBadImage);
                break;
            }
            Request(kRowReceiving, kSswReqContinue);
            OpenScreen(w, kRowReceived);
            // Makes Run open the list that took the hall when the link ends.
            w->received = 1;
            w->state = 17;
            break;
        }
        case 16:
            RefuseNew(w);
            if (IsOpen(kRowDeclined)) break;
            OpenScreen(w, kRowWaitOffers);
            w->state = 9;
            break;
        case 17:
            if (!IsOpen(kRowReceived)) w->state = 2;
            break;
        default:
            break;
    }
}

// Sets up the work for one link. A null return means no memory for it; other failures leave state
// 3, which makes the same Run call clean up and end.
DataLinkWork* Start(int mode, bool temp) {
    auto* w = static_cast<DataLinkWork*>(osMemAlloc(0, sizeof(DataLinkWork), "datalink", __LINE__));
    if (!w) return nullptr;
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    w->mode = mode;
    w->host = g_host;
    w->messageRow = -1;
    w->current = -1;
    w->freeEntryBlock = temp;
    HallStore* s = g_host.store;
    if (mode == 1) {
        // With no hall chosen for the pop-up, the open entry is sent.
        if (!s->popupHall) s->popupHall = s->openEntry;
        w->image = s->popupHall ? utlSavePackWriteOneHall(s, &w->imageSize) : nullptr;
        if (!w->image) {
            std::printf("hd: the hall cannot be sent\n");
            w->state = 3;
        }
        popDataLinkOfferFromStore(s, nullptr, &w->offer);
    }
    auto* sc = static_cast<LinkScreens*>(osMemAlloc(0, sizeof(LinkScreens), "dlscreens", __LINE__));
    if (sc) {
        std::memset(static_cast<void*>(sc), 0, sizeof *sc);
        if (g_host.screens) {
            for (int r = 0; r < kDataLinkRows; ++r) {
                SswBinding* b = sc->bindings[r];
                int n = 0;
                auto bind = [&](const char* name, int32_t* v) { b[n++] = hdBinding(name, v); };
                // Each screen writes its answer to its own result, which the steps read once the
                // dialog has closed.
                bind("result", &w->results[r]);
                if (r == kRowList)
                    bind("listed", &w->listed), bind("connect", &w->connect), bind("reserve", &w->reserve);
                sc->rows[r] = {
                    {kGroupLink, uint8_t(r), kSswStartRegister, 1, 0, 4, 0x2C00}, b, uint16_t(n), &kLinkSound};
            }
            sc->real = utlSswOpenScreensBind(g_host.screens, g_host.screensSize, sc->screens, kDataLinkRows, sc->rows,
                                             kDataLinkRows, g_host.groups, 1) > 0;
        }
    }
    g_screens = sc;
    for (int i = 0; i < 2; ++i) {
        w->groups[i] = os2dCreateGroup(uint32_t(i - 2), 0);
        os2dAddGroup(w->groups[i]);
    }
    if (sc && sc->real) TextsRead(w);
    // Dialogs that exist only as flags are accepted when the host says it answers them itself,
    // through popDataLinkAnswer.
    if (!sc || (!sc->real && !g_host.answeredHere)) {
        // Without its dialogs the link could never be answered.
        std::printf("hd: the data link's screens cannot be opened\n");
        w->state = 3;
    }
    return w;
}

// Returns 1 while the link runs and 0 when it has ended or could not start. Events come first, so
// that the step sees this call's bits.
int Run(int mode, bool temp) {
    if (!g_host.store) return 0;
    // `mode` and `temp` count only on the call that starts a link; later calls carry on the one
    // that is running.
    if (!g_link) {
        g_link = Start(mode, temp);
        if (!g_link) return 0;
    }
    DataLinkWork* w = g_link;
    Pump(w);
    if (w->state == 4) MessageStep(w);
    if (w->state == 5) {
        RefuseNew(w);
        if (!IsOpen(w->current)) w->state = 2;
    } else if (w->mode == 1) {
        SenderStep(w);
    } else {
        ReceiverStep(w);
    }
    // Shows a message that the step has just asked for without waiting for the next call.
    if (w->state == 4) MessageStep(w);
    // The offer's texts live in the offer dialogs' states; the nickname in the list's.
    const bool offer = w->mode == 1 ? w->state == 1 : w->state == 11;
    if (!offer) TextFree(w, 0), TextFree(w, 1);
    if (w->mode == 1 ? w->state != 7 : w->state != 11) TextFree(w, 2);
    TextsDraw(w);
    // States below 6 are the opening question, the message and the end, where the peer list is not
    // needed.
    if (w->state >= 6) {
        osAdhocMatchingGetMembers();
        osAdhocUpdatePeerList();
    }
    // Falls through to the final cleanup below in the same call.
    if (w->state == 2) {
        osAdhocMatchingStop();
        osAdhocDisconnect();
        osAdhocDelHandler();
        osAdhocStop();
        w->state = 3;
    }
    if (w->state != 3) return 1;
    // The end: the list shows where a received hall went.
    HallStore* s = g_host.store;
    if (w->received) hdListShow(popDataLinkTargetList(&w->offer), true, true);
    TextsFree(w);
    for (Os2dGroup*& g : w->groups) {
        os2dDeleteGroup(g);
        g = nullptr;
    }
    if (w->image) osMemFree(0, w->image);
    // Only a link started by popDataLinkSendTemp frees the block of the hall it sent.
    if (w->freeEntryBlock && s->popupHall && s->popupHall->block) {
        osMemFree(0, s->popupHall->block);
        s->popupHall->block = nullptr;
    }
    // Cleared so that the next send does not take up this hall again.
    s->popupHall = nullptr;
    if (g_screens) {
        // The screens close while the work is still allocated, because their bindings point at its
        // fields.
        if (g_screens->real) utlSswCloseGroup(kGroupLink);
        osMemFree(0, g_screens);
        g_screens = nullptr;
    }
    std::printf("hd: data link ended%s\n", w->received ? ", a hall received" : "");
    osMemFree(0, w);
    g_link = nullptr;
    hdRequestReturn();
    return 0;
}

}  // namespace

// A new host (or none, at the module's end) forgets a link left running.
void popDataLinkSetHost(const DataLinkHost* host) {
    g_host = host ? *host : DataLinkHost{};
    g_link = nullptr;
    g_screens = nullptr;
}
int popDataLinkSend(uint32_t, uint32_t) { return Run(1, false); }
int popDataLinkSendTemp(uint32_t, uint32_t) { return Run(1, true); }
int popDataLinkReceive(uint32_t, uint32_t) { return Run(0, false); }
DataLinkWork* popDataLinkWork() { return g_link; }

// Answers a dialog in place of the user, and works only when the pack's screens are not in use.
// The result is stored along with the closing, since the steps read it as soon as the row is
// closed.
void popDataLinkAnswer(int row, int32_t result) {
    if (!g_link || !g_screens || g_screens->real || row < 0 || row >= kDataLinkRows) return;
    g_link->results[row] = result;
    g_screens->open[row] = false;
}
bool popDataLinkIsOpen(int row) { return IsOpen(row); }
