/*
 * Keeps movie screens on one list and moves them once a frame. Callers ask for changes by setting
 * request bits; utlSswUpdate walks the list, turns the bits into state flags, and updates, renders
 * and draws each playing movie. Commands the movie issues become sounds, further requests or
 * events, and events wait in a queue until utlSswEventDispatch matches them to handlers. Bindings
 * carry integers between program variables and movie variables. utlSswInit has to run before
 * screens are opened, and the SswScreen memory belongs to the caller, zeroed before its first use.
 */
#include "zekutl/src/utlssw.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/Kernel.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ossnd.h"
#include "zekutl/src/utlpack.h"

// Each of the eight slots sits on either the free or the pending list, so posting allocates
// nothing. The semaphore starts at 1 with a maximum of 1 and so works as a lock.
struct UtlSswEventWork {
    List pending;
    List free;
    SswEvent slots[8];
    int sema;
    bool owned;
    bool up;
};

struct UtlSswWork {
    List screens;
    UtlSswEventWork events;
    // The screen that last gave up focus through a next or back command. utlSswClose clears it
    // when that screen closes, so it is not left dangling.
    SswScreen* back;
    bool owned;
    uint32_t key;
};

namespace {

UtlSswWork* g_ssw_work = nullptr;
UtlSswEventWork* g_events = nullptr;

const uint32_t kScreenTag = osTag("OSWF");
const uint32_t kEventTag = osTag("USEV");

// The cast from node to screen holds only while node is the first member of SswScreen.
// osListIsData rejects the end marker, so an empty list gives null.
SswScreen* First() {
    if (!g_ssw_work) return nullptr;
    ListNode* n = g_ssw_work->screens.head.next;
    return osListIsData(n) ? reinterpret_cast<SswScreen*>(n) : nullptr;
}
SswScreen* Next(SswScreen* s) {
    ListNode* n = s->node.next;
    return osListIsData(n) ? reinterpret_cast<SswScreen*>(n) : nullptr;
}
// A null next pointer stands for "not on the list", which is why a screen must be zeroed before
// its first open: garbage here would keep Link from adding it.
bool Linked(const SswScreen* s) { return s->node.next != nullptr; }

// Appends at the tail, so a newly linked screen is updated and drawn after the others. One already
// listed keeps its place.
void Link(SswScreen* s) {
    if (!g_ssw_work || Linked(s)) return;
    osListInitNode(&s->node, kScreenTag, 1);
    osListInsert(g_ssw_work->screens.tail.prev, &s->node);
}

// The movie data is kept by pointer and used again on a reopen, so it must outlive the screen. The
// name is copied up to its first dot: "title.bin" becomes "title", the form utlSswFind compares.
// Requests, groups and the close callback are cleared, so callers set those after opening.
void StoreParameters(SswScreen* s, const void* data, uint32_t size, const char* name, int input, int rate,
                     Os2dGroup* group, int depth) {
    s->movieData = data;
    s->movieSize = size;
    s->inputFlag = uint32_t(input);
    s->openRate = rate;
    s->rateDivisor = rate;
    s->openGroup = group;
    s->drawGroup = group;
    s->depth = uint16_t(depth);
    std::memset(s->name, 0, sizeof s->name);
    if (name) {
        size_t n = std::strcspn(name, ".");
        if (n >= sizeof s->name) n = sizeof s->name - 1;
        std::memcpy(s->name, name, n);
    }
    s->requests = 0;
    s->groups = 0;
    s->closeCallback = nullptr;
}

// Hands a bound value to the movie once after utlSswSetValue has set flag 1, then clears the flag.
// There is no break after a match: if two flagged bindings share a name and hold 5 and 7, the
// movie gets 7 and both flags clear.
void VariableCallback(SswMovie* movie, SswTypedValue* v) {
    auto* s = static_cast<SswScreen*>(sswGetOwner(movie));
    if (!s || !v->name) return;
    for (uint16_t i = 0; i < s->bindingCount; ++i) {
        SswBinding& b = s->bindings[i];
        if (!(b.flags & 1) || !b.value || std::strncmp(b.name, v->name, sizeof b.name) != 0) continue;
        if (v->type == 1)
            v->value.i = *b.value;
        else if (v->type == 2)
            v->value.f = float(*b.value);
        b.flags &= ~1u;
    }
}

// Creates the player and takes the screen's open state; false when the movie cannot play.
bool CreatePlayer(SswScreen* s) {
    if (!sswPlayerCreate(&s->player, s->movieData, s->movieSize, 0, s->openGroup)) return false;
    sswSetOwner(s->player.movie, s);
    s->player.depth = s->depth;
    // Each new player starts at 0, 0, so a position given before opening or reopening has to be
    // set again afterwards.
    s->x = s->y = 0;
    if (s->rateDivisor) sswSetFrameRate(s->player.movie, s->rateDivisor);
    if (s->bindings) sswSetVariableCallback(s->player.movie, VariableCallback);
    return true;
}

// A movie's number may be NaN or past the 32-bit range, which has no integer
// (the conversion would be undefined): 0 and the range's ends stand for them.
int32_t Truncate(float f) {
    if (!(f == f)) return 0;
    // 2147483520 is the largest float below 2^31, and the next float up is 2^31 itself, which no
    // int32_t holds. From here up the result is 2147483647; ordinary values drop their fraction,
    // 3.9 giving 3 and -3.9 giving -3.
    if (f >= 2147483520.0f) return 2147483647;
    if (f <= -2147483648.0f) return -2147483647 - 1;
    return int32_t(f);
}

void Event(SswScreen* s, const char* command, const char* argument) {
    utlSswEventPost(s, s->name, command, argument ? argument : "");
}

// Looks the argument up in a fixed table whose handler column is a pointer to a member of
// SswSoundHandlers. A screen without a table, or with a null entry in it, gets the system sound
// instead. A name not in the table is passed on as a "snd" event for the program.
void Sound(SswScreen* s, const char* arg) {
    const SswSoundHandlers* h = s->sound;
    struct {
        const char* name;
        void (*SswSoundHandlers::*handler)();
        int system;
    } const kSounds[] = {{"move", &SswSoundHandlers::move, 1},      {"ok", &SswSoundHandlers::ok, 3},
                         {"cancel", &SswSoundHandlers::cancel, 0},  {"disable", &SswSoundHandlers::disable, 0},
                         {"error", &SswSoundHandlers::disable, 0}};
    for (auto& k : kSounds) {
        if (std::strcmp(arg, k.name) != 0) continue;
        if (h && h->*k.handler)
            (h->*k.handler)();
        else
            osSndPlaySysSe(k.system);
        return;
    }
    Event(s, "snd", arg);
}

// Runs after the movie's update. Requests a screen makes of itself here wait for its next step,
// because RunRequests has already run for this one. Whatever is not handled here is posted as an
// event.
void Commands(SswScreen* s) {
    SswMovie* m = s->player.movie;
    for (int i = 0; i < sswGetCommandCount(m); ++i) {
        const char *cmd = nullptr, *arg = nullptr;
        if (!sswGetCommand(m, i, &cmd, &arg) || !cmd) continue;
        if (!arg) arg = "";
        if (!std::strcmp(cmd, "snd")) {
            Sound(s, arg);
        } else if (!std::strcmp(cmd, "quit")) {
            utlSswRequest(s, kSswReqQuit);
        } else if (!std::strcmp(cmd, "wait")) {
            utlSswRequest(s, kSswReqWait);
        } else if (!std::strcmp(cmd, "next")) {
            SswScreen* to = utlSswFind(arg);
            // The name is not a listed screen, so the program gets the command as an event and
            // this screen keeps its focus.
            if (!to) {
                Event(s, cmd, arg);
                continue;
            }
            utlSswRequest(to, kSswReqStart);
            utlSswRequest(to, kSswReqFocus);
            s->state &= ~kSswFocus;
            g_ssw_work->back = s;
        } else if (!std::strcmp(cmd, "back")) {
            // back is overwritten on each hand-over, so two screens can alternate: after A goes to
            // B, back in B restarts A and remembers B. With nothing remembered, the screen still
            // loses its focus.
            if (SswScreen* to = g_ssw_work->back) {
                utlSswRequest(to, kSswReqStart);
                utlSswRequest(to, kSswReqFocus);
            }
            s->state &= ~kSswFocus;
            g_ssw_work->back = s;
        } else if (!std::strcmp(cmd, "font") && (!std::strcmp(arg, "on") || !std::strcmp(arg, "off"))) {
            // The argument is already known to be "on" or "off", so its second letter settles
            // which. Any other argument falls through to the event at the end.
            utlSswRequest(s, arg[1] == 'n' ? kSswReqFontOn : kSswReqFontOff);
        } else if (!std::strcmp(cmd, "key") && (!std::strcmp(arg, "on") || !std::strcmp(arg, "off"))) {
            utlSswRequest(s, arg[1] == 'n' ? kSswReqKeysOn : kSswReqKeysOff);
        } else if (!std::strcmp(cmd, "module")) {
            utlSswRequest(s, kSswReqDropFocus);
            Event(s, cmd, arg);
        } else {
            Event(s, cmd, arg);
        }
    }
}

// Carries out the pending requests from bit 0 up; the continue keys they give.
uint32_t RunRequests(SswScreen* s) {
    // Requests run in the order of their numbers, not the order they were made. Where several give
    // a key, the lowest-numbered one wins. Bit 0 is left out, since utlSswUpdate handles it.
    uint32_t key = 0;
    for (int n = 1; n < 16; ++n) {
        if (!(s->requests & (1u << n))) continue;
        s->requests &= ~(1u << n);
        switch (n) {
        case kSswReqPause: s->state &= ~kSswPlaying; break;
        case kSswReqPlay:
            s->state = (s->state | kSswPlaying) & ~kSswEnded;
            // Reopening works only for screens with kSswKeep. If it fails, utlSswClose clears
            // state and requests, which ends this loop and makes SswStep return.
            if (!(s->state & kSswOpen)) utlSswReopen(s);
            break;
        case kSswReqGoto:
            if (s->player.movie) {
                SswObject* root = sswGetRoot(s->player.movie);
                sswGotoFrame(s->player.movie, root, s->gotoFrame);
                sswObjectPlay(s->player.movie, root);
            }
            // Lets SswStep render the new frame even when the screen has ended. The flag survives
            // a pause, because SswStep returns before clearing it.
            s->state |= kSswRenderOnce;
            break;
        case kSswReqContinue:
            s->state &= ~(kSswWaiting | kSswEnded);
            if (!key) key = 0x10000;
            break;
        case kSswReqKey9:
            s->state &= ~kSswEnded;
            if (!key) key = 0x2000000;
            break;
        case kSswReqKey8:
            s->state &= ~kSswEnded;
            if (!key) key = 0x1000000;
            break;
        case kSswReqStop: s->state |= kSswPlaying | kSswEnded | kSswRenderOnce; break;
        case kSswReqQuit:
            // Closing takes effect on the next utlSswUpdate. A movie that says quit in frame 1
            // gets these flags in frame 2, where it is rendered but not drawn, and is stopped or
            // closed in frame 3.
            s->state = ((s->state | kSswPlaying | kSswEnded | kSswRenderOnce | kSswClosing) & ~kSswFocus);
            break;
        case kSswReqWait: s->state |= kSswWaiting; break;
        case kSswReqFontOn: s->state |= kSswFontOn; break;
        case kSswReqFontOff: s->state &= ~kSswFontOn; break;
        case kSswReqKeysOn: s->state &= ~kSswKeysOff; break;
        case kSswReqKeysOff: s->state |= kSswKeysOff; break;
        case kSswReqFocus: s->state |= kSswFocus; break;
        case kSswReqDropFocus: s->state &= ~kSswFocus; break;
        default: break;
        }
    }
    return key;
}

void SswStep(SswScreen* s, uint32_t padKey) {
    if (s->requests & 1) return;  // a screen about to start keeps its other requests waiting
    uint32_t key = RunRequests(s);
    if (!(s->state & kSswOpen) || !(s->state & kSswPlaying) || !s->player.movie) return;
    // A key given by a request goes first. Pad input reaches only a screen that takes input, has
    // focus and does not have its keys switched off; the mask tests all three at once.
    if (!key && (s->state & (kSswTakesInput | kSswFocus | kSswKeysOff)) == (kSswTakesInput | kSswFocus)) key = padKey;
    SswMovie* m = s->player.movie;
    if (key) sswMovieSetKey(m, key);
    sswMovieUpdate(m);
    Commands(s);
    // An ended movie still updates and draws, but is no longer rendered, except once when
    // kSswRenderOnce asks for it.
    if (!(s->state & kSswEnded) || (s->state & kSswRenderOnce)) sswRender(m);
    if (!(s->state & kSswClosing)) {
        // Alternates between slots 0 and 1, clearing the one about to be filled.
        int b = int(s->drawBuffer & 1);
        sswPlayerClearSlot(&s->player, b);
        sswPlayerDraw(&s->player, b);
        s->drawBuffer = uint32_t(b ^ 1);
    }
    s->state &= ~kSswRenderOnce;
}

// bindingSource is set only when bindings is a heap copy made by CopyBindings. A table given
// through utlSswSetValueTable leaves it null and is not freed here.
void Unbind(SswScreen* s) {
    if (s->bindingSource && s->bindings) osMemFree(0, s->bindings);
    s->bindings = nullptr;
    s->bindingCount = 0;
    s->bindingSource = nullptr;
}

// Gives the screen its own copy because the flags change while it runs and the row is const. The
// row itself must stay valid, since utlSswReopen copies from it again.
bool CopyBindings(SswScreen* s, const SswScreenRowBind* row) {
    Unbind(s);
    if (!row->bindings || !row->bindingCount) return true;
    auto* copy = static_cast<SswBinding*>(osMemAlloc(0, row->bindingCount * uint32_t(sizeof(SswBinding)), "sswb", __LINE__));
    if (!copy) return false;
    std::memcpy(copy, row->bindings, row->bindingCount * sizeof(SswBinding));
    s->bindings = copy;
    s->bindingCount = row->bindingCount;
    s->bindingSource = row;
    // Needed when the player already exists, as after utlSswOpen. A registered screen has no
    // player yet, and CreatePlayer installs the callback later.
    if (s->player.movie) sswSetVariableCallback(s->player.movie, VariableCallback);
    return true;
}

template <class Row>
int OpenTable(const void* pack, uint32_t packSize, SswScreen* screens, int count, const Row* rows, int rowCount,
              Os2dGroup* const* groups, int keep, const SswScreenRow& (*rowOf)(const Row&),
              const SswScreenRowBind* (*bindOf)(const Row&)) {
    if (!screens || !rows || rowCount < 1) return 0;
    UtlPack* p = utlPackOpen(pack, packSize);
    if (!p) return 0;
    int opened = 0;
    for (int i = 0; i < count; ++i) {
        // Rows repeat when there are more screens than rows: five screens over two rows use rows
        // 0, 1, 0, 1, 0. An entry of 0xFF leaves its screen untouched.
        const Row& full = rows[i % rowCount];
        const SswScreenRow& row = rowOf(full);
        if (row.entry == 0xFF) continue;
        const void* data = utlPackGetData(p, row.entry);
        if (!data) {
            std::printf("utlssw: pack entry %d is missing\n", row.entry);
            continue;
        }
        uint32_t size = utlPackGetSize(p, row.entry);
        const char* name = utlPackGetName(p, row.entry);
        // The index is not checked against a length, so groups must cover the largest drawGroup
        // used in the rows.
        Os2dGroup* group = groups ? groups[row.drawGroup] : nullptr;
        SswScreen* s = &screens[i];
        int ok = row.start == kSswStartRegister
                     ? utlSswRegister(s, data, size, name, row.start, row.input, row.rateDivisor, group, row.depth)
                     : utlSswOpen(s, data, size, name, row.start, row.input, row.rateDivisor, group, row.depth);
        if (!ok) continue;
        // Groups and kSswKeep are added after the open, which resets both fields.
        s->groups |= row.groups;
        s->bindingSource = nullptr;
        s->bindings = nullptr;
        s->bindingCount = 0;
        const SswScreenRowBind* bind = bindOf(full);
        s->sound = bind ? bind->sound : nullptr;
        if (keep) s->state |= kSswKeep;
        if (bind) CopyBindings(s, bind);
        ++opened;
    }
    // Frees only the handle. The movie data still points into the pack, so the pack's memory must
    // stay until the screens are closed.
    utlPackClose(p);
    return opened;
}

const SswScreenRow& PlainRow(const SswScreenRow& r) { return r; }
const SswScreenRowBind* NoBind(const SswScreenRow&) { return nullptr; }
const SswScreenRow& BindRow(const SswScreenRowBind& r) { return r.row; }
const SswScreenRowBind* WithBind(const SswScreenRowBind& r) { return &r; }

// The caller's work, or one from the system heap that the module frees itself.
template <class Work>
Work* TakeWork(Work* given, const char* tag, bool* owned) {
    *owned = !given;
    if (!given) given = static_cast<Work*>(osMemAlloc(2, sizeof(Work), tag, __LINE__));
    if (given) std::memset(static_cast<void*>(given), 0, sizeof *given);
    return given;
}

void CopyText(char (&field)[16], const char* text) {
    if (!text) return;
    size_t n = std::strlen(text);
    if (n + 1 > sizeof field) return;  // too long: the field keeps what it held
    std::memcpy(field, text, n + 1);
}

}  // namespace

void utlSswInit(UtlSswWork* work) {
    bool owned;
    work = TakeWork(work, "sswc", &owned);
    if (!work) return;
    osListInit(&work->screens, kScreenTag);
    work->owned = owned;
    g_ssw_work = work;
    // The event work is embedded here and passed as given memory, so it is marked not owned and
    // utlSswEventTerm does not free it separately.
    utlSswEventInit(&work->events);
}

// Events end first because their work may lie inside the block freed next. Screens are not closed
// here, so the caller closes them beforehand.
void utlSswTerm() {
    if (!g_ssw_work) return;
    utlSswEventTerm();
    if (g_ssw_work->owned) osMemFree(2, g_ssw_work);
    g_ssw_work = nullptr;
}

uint32_t utlSswGetWorkSize() { return sizeof(UtlSswWork); }

// Creates the player at once and returns 1, or returns 0 with state 0 if the movie cannot play. An
// earlier player in the same screen is not released, so close the screen before opening it again.
int utlSswOpen(SswScreen* s, const void* data, uint32_t size, const char* name, int start, int input, int rate,
               Os2dGroup* group, int depth) {
    if (!s) return 0;
    StoreParameters(s, data, size, name, input, rate, group, depth);
    s->state = 0;
    if (!CreatePlayer(s)) {
        std::printf("utlssw: %s cannot be played\n", s->name);
        return 0;
    }
    s->state = kSswOpen | (input ? uint32_t(kSswTakesInput) : 0u);
    // Starting with focus means playing with the focus flag already set, so utlSswHasFocus is true
    // before the first update.
    if (start == kSswReqFocus) {
        start = kSswReqPlay;
        s->state |= kSswFocus;
    }
    if (start != kSswStartNone && start >= 0 && start < 32) s->requests = 1u << start;
    Link(s);
    return 1;
}

// Lists the screen without creating a player, so utlSswFind can name it while it is still closed.
// With kSswKeep set, a later play request opens it through utlSswReopen.
int utlSswRegister(SswScreen* s, const void* data, uint32_t size, const char* name, int, int input, int rate,
                   Os2dGroup* group, int depth) {
    if (!s) return 0;
    std::memset(static_cast<void*>(&s->player), 0, sizeof s->player);
    StoreParameters(s, data, size, name, input, rate, group, depth);
    s->state = 0;
    Link(s);
    return 1;
}

// Builds a new player from the stored parameters and takes a fresh copy of the row's bindings,
// flags included. Failure closes the screen fully, which also takes it off the list.
int utlSswReopen(SswScreen* s) {
    if (!s || !(s->state & kSswKeep)) return 0;
    if (s->bindingSource) {
        const SswScreenRowBind* row = s->bindingSource;
        CopyBindings(s, row);
    }
    if (!CreatePlayer(s)) {
        utlSswClose(s);
        return 0;
    }
    s->state |= kSswOpen | (s->inputFlag ? uint32_t(kSswTakesInput) : 0u);
    return 1;
}

int utlSswOpenScreens(const void* pack, uint32_t packSize, SswScreen* screens, int count, const SswScreenRow* rows,
                      int rowCount, Os2dGroup* const* groups, int keep) {
    return OpenTable<SswScreenRow>(pack, packSize, screens, count, rows, rowCount, groups, keep, PlainRow, NoBind);
}

int utlSswOpenScreensBind(const void* pack, uint32_t packSize, SswScreen* screens, int count,
                          const SswScreenRowBind* rows, int rowCount, Os2dGroup* const* groups, int keep) {
    return OpenTable<SswScreenRowBind>(pack, packSize, screens, count, rows, rowCount, groups, keep, BindRow,
                                       WithBind);
}

// The table stays the caller's: it is used in place, must outlive the screen's use of it and is
// not freed. A null table detaches the old one.
void utlSswSetValueTable(SswScreen* s, SswBinding* bindings, uint16_t count) {
    if (!s) return;
    Unbind(s);
    s->bindings = bindings;
    s->bindingCount = bindings ? count : 0;
    if (s->player.movie && bindings) sswSetVariableCallback(s->player.movie, VariableCallback);
}

// Flag 1 makes VariableCallback deliver the value once; flag 2 is ValuePass's own mark.
void utlSswSetValueEx(SswScreen* s, const char* name, uint16_t flags) {
    if (!s || !name) return;
    for (uint16_t i = 0; i < s->bindingCount; ++i)
        if (!std::strncmp(s->bindings[i].name, name, sizeof s->bindings[i].name)) s->bindings[i].flags |= flags;
}

void utlSswSetValue(SswScreen* s, const char* name) { utlSswSetValueEx(s, name, 1); }

// The same request made twice before an update counts once. Requests to different effect are not
// queued in calling order, as RunRequests goes by number.
void utlSswRequest(SswScreen* s, int n) {
    if (s && n >= 0 && n < 32) s->requests |= 1u << n;
}

void utlSswRequestGroup(uint32_t mask, int n) {
    for (SswScreen* s = First(); s; s = Next(s))
        if ((s->state & kSswOpen) && (s->groups & mask)) utlSswRequest(s, n);
}

void utlSswGotoFrame(SswScreen* s, int frame) {
    if (!s) return;
    s->gotoFrame = frame;
    utlSswRequest(s, kSswReqGoto);
}

void utlSswSetPos(SswScreen* s, int x, int y) {
    if (!s) return;
    s->x = int16_t(x);
    s->y = int16_t(y);
    if (SswMovie* m = s->player.movie) {
        sswSetX(m, sswGetRoot(m), float(s->x));
        sswSetY(m, sswGetRoot(m), float(s->y));
    }
}

// The word serves one update, which then zeroes it. It has to be set again each frame, and a
// second call before the update replaces the first.
void utlSswSetInput(uint32_t padWord) {
    if (g_ssw_work) g_ssw_work->key = padWord;
}

void utlSswUpdate() {
    if (!g_ssw_work) return;
    uint32_t key = osPadToSswKey(g_ssw_work->key, 1);
    g_ssw_work->key = 0;
    for (SswScreen* s = First(); s;) {
        // Taken before the step because closing a screen unlinks it.
        SswScreen* next = Next(s);
        if (s->state & kSswClosing) {
            s->state &= ~kSswOpen;
            if (s->state & kSswKeep)
                utlSswStop(s);
            else
                utlSswClose(s);
        } else {
            SswStep(s, key);
        }
        s = next;
    }
    // Start requests are let through one per update, in list order. Three screens opened together
    // with request 0 begin playing on the second, third and fourth updates.
    for (SswScreen* s = First(); s; s = Next(s))
        if (s->requests & 1) {
            s->requests = (s->requests & ~1u) | (1u << kSswReqPlay);
            break;
        }
}

namespace {
// One pass over the movie's top-level variables: each binding serves the first
// variable of its name; `exchange` moves the value one way or the other.
template <class Exchange>
void ValuePass(SswScreen* s, Exchange exchange) {
    if (!s || !s->player.movie) return;
    SswTypedValue v{nullptr, 0, {}};
    for (int n = 0; sswGetVariableAt(s->player.movie, n, &v) == 0; ++n) {
        for (uint16_t i = 0; i < s->bindingCount; ++i) {
            SswBinding& b = s->bindings[i];
            if ((b.flags & 2) || !b.value || std::strncmp(b.name, v.name, sizeof b.name) != 0) continue;
            exchange(b, v);
            // Marks the binding as used, so a second variable of the same name finds it taken. The
            // marks are cleared after the pass, ready for the next one.
            b.flags |= 2;
            break;
        }
    }
    for (uint16_t i = 0; i < s->bindingCount; ++i) s->bindings[i].flags &= ~2u;
}
}  // namespace

void utlSswPutValues(SswScreen* s) {
    ValuePass(s, [s](SswBinding& b, SswTypedValue& v) {
        if (v.type == 1) v.value.i = *b.value;
        else if (v.type == 2) v.value.f = float(*b.value);
        sswSetVariable(s->player.movie, &v);
    });
}

void utlSswGetValues(SswScreen* s) {
    ValuePass(s, [](SswBinding& b, SswTypedValue& v) {
        // Variables of other types leave the bound integer as it was.
        if (v.type == 1) *b.value = v.value.i;
        else if (v.type == 2) *b.value = Truncate(v.value.f);
    });
}

const SswSoundHandlers* utlSswSetSoundHandlers(SswScreen* s, const SswSoundHandlers* table) {
    if (!s) return nullptr;
    const SswSoundHandlers* old = s->sound;
    s->sound = table;
    return old;
}

void utlSswSetCloseCallback(SswScreen* s, SswCloseCallback callback) {
    if (s) s->closeCallback = callback;
}

void utlSswSetGroupMask(SswScreen* s, uint32_t set, uint32_t clear) {
    if (s) s->groups = (s->groups | set) & ~clear;
}

void utlSswMoveToTop(SswScreen* s) {
    if (!s || !g_ssw_work || !Linked(s)) return;
    osListRemove(&s->node);
    osListInsert(g_ssw_work->screens.tail.prev, &s->node);
}

// Releases the player but leaves the screen listed with its parameters, bindings and kSswKeep, so
// it can be reopened.
void utlSswStop(SswScreen* s) {
    if (!s) return;
    s->state &= ~(kSswOpen | kSswPlaying | kSswKeysOff | kSswFocus | kSswClosing | kSswFontOn);
    // Values are read while the movie still exists, and before the callback, so the callback
    // already sees the final numbers.
    if (s->bindings && s->bindingCount) utlSswGetValues(s);
    if (s->closeCallback) s->closeCallback(s);
    sswPlayerRelease(&s->player);
}

void utlSswClose(SswScreen* s) {
    if (!s) return;
    if (s->player.movie) utlSswStop(s);
    s->requests = 0;
    s->state = 0;
    s->groups = 0;
    s->closeCallback = nullptr;
    // Has to follow utlSswStop, which still writes through the bindings.
    Unbind(s);
    if (Linked(s)) osListRemove(&s->node);
    if (g_ssw_work && g_ssw_work->back == s) g_ssw_work->back = nullptr;
}

// Any shared bit is enough, and screens that are registered but not open are closed too, whereas
// utlSswRequestGroup reaches only open ones.
void utlSswCloseGroup(uint32_t mask) {
    for (SswScreen* s = First(); s;) {
        SswScreen* next = Next(s);
        if (s->groups & mask) utlSswClose(s);
        s = next;
    }
}

SswScreen* utlSswFind(const char* name) {
    if (!name) return nullptr;
    for (SswScreen* s = First(); s; s = Next(s))
        if (!std::strcmp(s->name, name)) return s;
    return nullptr;
}

bool utlSswIsOpen(const SswScreen* s) { return s && (s->state & kSswOpen); }
// Tests only the ended flag, so a screen that has not started or is paused also counts as running.
bool utlSswIsRunning(const SswScreen* s) { return s && !(s->state & kSswEnded); }
bool utlSswIsIdle(const SswScreen* s) { return s && !(s->state & kSswPlaying); }
bool utlSswIsWaiting(const SswScreen* s) { return s && (s->state & kSswWaiting); }
bool utlSswIsFontOn(const SswScreen* s) { return s && (s->state & kSswFontOn); }
bool utlSswHasFocus(const SswScreen* s) { return s && (s->state & kSswFocus); }

bool utlSswAnyFocus() {
    const uint32_t focus = 1u << kSswReqFocus;
    for (SswScreen* s = First(); s; s = Next(s)) {
        if ((s->state & kSswOpen) && ((s->state & kSswFocus) || (s->requests & focus))) return true;
        // Counts a closed screen that will take focus when it starts, so the answer is already
        // true between the request and the update that carries it out.
        if ((s->requests & focus) && (s->requests & (1u | 1u << kSswReqPlay))) return true;
    }
    return false;
}

// Takes away focus already held; a pending focus request stays and still applies at the screen's
// next step.
bool utlSswClearFocus() {
    bool had = false;
    for (SswScreen* s = First(); s; s = Next(s))
        if ((s->state & kSswOpen) && (s->state & kSswFocus)) {
            s->state &= ~kSswFocus;
            had = true;
        }
    return had;
}

// Events -----------------------------------------------------------------------------

void utlSswEventInit(UtlSswEventWork* work) {
    if (g_events && g_events->up) return;
    bool owned;
    work = TakeWork(work, "ssev", &owned);
    if (!work) return;
    osListInit(&work->pending, kEventTag);
    osListInit(&work->free, kEventTag);
    for (SswEvent& e : work->slots) {
        osListInitNode(&e.node, kEventTag, 1);
        osListInsert(work->free.tail.prev, &e.node);
    }
    work->sema = console::SemaCreate("utl ssw event", 1, 1, console::kSemaWaitersByPriority);
    work->owned = owned;
    work->up = true;
    g_events = work;
}

void utlSswEventTerm() {
    if (!g_events) return;
    console::SemaDelete(g_events->sema);
    g_events->up = false;
    if (g_events->owned) osMemFree(2, g_events);
    g_events = nullptr;
}

void utlSswEventPost(SswScreen*, const char* screenName, const char* command, const char* argument) {
    if (!g_events || !g_events->up) return;
    console::SemaWait(g_events->sema);
    ListNode* n = g_events->free.head.next;
    if (!osListIsData(n)) {
        // Eight events wait undispatched: the new one is dropped.
        std::printf("utlssw: event queue full, %s %s dropped\n", command ? command : "", argument ? argument : "");
    } else {
        osListRemove(n);
        // Takes from the head of the free list and adds at the tail of the pending list, so events
        // are dispatched in the order they were posted.
        osListInsert(g_events->pending.tail.prev, n);
        auto* e = reinterpret_cast<SswEvent*>(n);
        CopyText(e->screen, screenName);
        CopyText(e->command, command);
        CopyText(e->argument, argument);
    }
    console::SemaSignal(g_events->sema, 1);
}

void utlSswEventFree(SswEvent* e) {
    if (!e || !g_events) return;
    osListRemove(&e->node);
    osListInsert(g_events->free.tail.prev, &e->node);
}

const char* utlSswEventField(const SswEvent* e, int n) {
    if (!e || !osListIsData(&e->node) || n < 0 || n > 2) return nullptr;
    return n == 0 ? e->screen : n == 1 ? e->command : e->argument;
}

// Only looks at the oldest event. It stays pending until utlSswEventFree returns its slot.
SswEvent* utlSswEventFirst() {
    if (!g_events) return nullptr;
    ListNode* n = g_events->pending.head.next;
    return osListIsData(n) ? reinterpret_cast<SswEvent*>(n) : nullptr;
}

namespace {
// Set only while a handler runs. Handlers take no arguments and reach their event through
// utlSswEventCurrent.
SswEvent* g_dispatching = nullptr;
}

SswEvent* utlSswEventCurrent() { return g_dispatching; }

// Tries the rows in order for each pending event, a null field matching anything, so specific rows
// belong before general ones. A matching row without a handler swallows the event. Unmatched
// events stay pending, each holding one of the eight slots, unless dropUnmatched is set.
void utlSswEventDispatch(const SswEventRow* rows, int rowCount, int dropUnmatched) {
    if (!g_events) return;
    for (ListNode* n = g_events->pending.head.next; osListIsData(n);) {
        // Read before the handler runs. If this is the last event, next is already the end marker,
        // so an event the handler posts waits for the next dispatch.
        ListNode* next = n->next;
        auto* e = reinterpret_cast<SswEvent*>(n);
        const SswEventRow* match = nullptr;
        for (int i = 0; i < rowCount && !match; ++i) {
            const SswEventRow& r = rows[i];
            if ((!r.screen || !std::strcmp(r.screen, e->screen)) && (!r.command || !std::strcmp(r.command, e->command)) &&
                (!r.argument || !std::strcmp(r.argument, e->argument)))
                match = &r;
        }
        if (match) {
            g_dispatching = e;
            if (match->handler) match->handler();
            g_dispatching = nullptr;
            utlSswEventFree(e);
        } else if (dropUnmatched) {
            utlSswEventFree(e);
        }
        n = next;
    }
}
