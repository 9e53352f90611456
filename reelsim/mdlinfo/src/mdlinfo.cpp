/*
 * Plays five vector movies as windows over the machine and keeps the figures shown in them, all in
 * one heap block behind g_info. Each frame mdlInfoUpdate reads the commands listed by the current
 * window's movie, turns events into state changes and hands the movie its keys. mdlInfoDraw then
 * writes the digits and steps the movies that the state calls for, which also sets their read
 * position back to 0. Opening a window only sets the state and starts its movie; the movie's own
 * close-end event brings the state back to kInfoNone.
 */
#include "mdlinfo/src/mdlinfo.h"

#include <cstdio>
#include <cstring>

#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"
#include "zekos/src/ossnd.h"

namespace {

// Null before mdlInfoInit and after mdlInfoTerm. The public functions test it, while helpers such
// as Advance, StickBits and OnEvent rely on their callers having done so.
InfoWindowSet* g_info = nullptr;

// The order must match the window states: entry 2 is the rental window because kInfoRental is 2.
// Entry 0 is the information window, read and stepped while the state is kInfoNone.
const char* const kFiles[5] = {"infowin/informationWindow.ssw", "infowin/explainWindow.ssw",
                               "infowin/rentalWindow.ssw", "infowin/nomoneyWindow.ssw",
                               "infowin/exitWindow.ssw"};

SswMovie* MovieOf(int w) { return g_info ? g_info->windows[w].player.movie : nullptr; }

// A window that fails here keeps a null movie, which Advance, OpenWindow and mdlInfoNextCommand
// take as nothing to play. Its file data stays in win.data until mdlInfoTerm frees it.
void Open(int w) {
    InfoWindow& win = g_info->windows[w];
    if (!win.data) return;
    if (sswPlayerCreate(&win.player, win.data, uint32_t(win.size), 0, g_info->group) <= 0 || !win.player.movie) {
        std::printf("info: %s cannot be played\n", kFiles[w]);
        // The null movie pointer is the mark of an unusable window, so nothing of the failed
        // attempt may remain in the player.
        std::memset(&win.player, 0, sizeof win.player);
        return;
    }
    win.root = sswGetRoot(win.player.movie);
}

// Steps one window by a frame. The read position returns to 0 so that the next mdlInfoUpdate reads
// the list from its start and not from where the last reading stopped.
void Advance(int w) {
    InfoWindow& win = g_info->windows[w];
    if (!win.player.movie) return;
    sswPlayerUpdate(&win.player, 1, g_info->parity);
    win.next = 0;
}

// The state doubles as the index of the window, so only states 1 to 4 belong here.
void OpenWindow(int32_t state, int sound) {
    if (!g_info) return;
    g_info->state = state;
    osSndPlaySysSe(sound);
    InfoWindow& win = g_info->windows[state];
    // The commands still listed are from before the opening (the close-end of
    // the last time): not read again.
    win.next = win.player.movie ? sswGetCommandCount(win.player.movie) : 0;
    if (win.player.movie) sswObjectPlay(win.player.movie, win.root);
}

// Only marks the figure. The digits are written by DrawFigures, which runs in state kInfoNone, so
// a value set while another window is open waits until that one has closed.
void SetFigure(int f, int32_t v) {
    if (!g_info || g_info->figures[f] == v) return;
    g_info->figures[f] = v;
    g_info->changed[f] = 1;
}

// The stick's left and right, given on the frame a direction is entered.
uint32_t StickBits() {
    InfoWindowSet& s = *g_info;
    // A held direction button overrides the stick and forgets its direction, so a stick still
    // pushed over when the button is let go counts as newly entered.
    if (osPadGetHold() & (kPadUp | kPadDown | kPadLeft | kPadRight)) {
        s.stickX = 128, s.stickKey = 0, s.stickDir = 0, s.stickFrames = 0;
        return 0;
    }
    s.stickX = osPadGetAnalog(0);
    // Values 64 to 192 are the dead zone: 63 gives left, 193 gives right.
    const int32_t dir = s.stickX < 64 ? int32_t(kPadLeft) : s.stickX > 192 ? int32_t(kPadRight) : 0;
    if (dir == 0 || dir != s.stickDir) s.stickFrames = 0;
    // A stick held left for three frames gives left, 0, 0; swinging straight from left to right
    // gives right at once.
    const bool entered = dir != 0 && dir != s.stickDir;
    s.stickDir = dir;
    if (dir) ++s.stickFrames;
    s.stickKey = entered ? dir : 0;
    return uint32_t(s.stickKey);
}

// The rental's countdown: the shown money drops by 100 every second frame
// until 1000 is gone; then the medals are asked for and the window leaves.
void RentalCountdown() {
    InfoWindowSet& s = *g_info;
    if (!s.rentActive) return;
    if (++s.rentFrames % 2 != 0) return;
    s.rentalMoney -= 100;
    // From 5000 the limit is 4000. The steps 4900 down to 4000 all return here, and the eleventh,
    // 3900 on the 22nd call, ends the countdown. The shown money is then set to 4000, so 3900 is
    // not drawn.
    if (s.rentalMoney >= s.figures[kFigMoney] - 1000) return;
    osSndPlaySysSe(5);
    s.rentRequest = 1;
    s.rentActive = 0;
    // Written without SetFigure because the money has no digit row in the information window and
    // needs no redraw mark.
    s.figures[kFigMoney] -= 1000;
    s.rentalMoney = s.figures[kFigMoney];
    InfoWindow& win = s.windows[kInfoRental];
    if (win.player.movie) {
        sswGotoLabel(win.player.movie, win.root, "out");
        sswObjectPlay(win.player.movie, win.root);
    }
}

// Whether the lookups of slot k (0 the information window, 1 the rental
// window) still hold for movie m; marks them current.
bool Stale(int k, SswMovie* m) {
    // Returns true when the objects must be looked up again, and false while the same movie still
    // has the same tree-change count. A null movie is always stale. The new movie and count are
    // stored before the caller has searched, so a true result must be followed by the lookup.
    InfoWindowSet& s = *g_info;
    const uint32_t at = sswGetTreeChanges(m);
    if (s.digitsFrom[k] == m && s.digitsAt[k] == at && m) return false;
    s.digitsFrom[k] = m;
    s.digitsAt[k] = at;
    return true;
}

// The digit objects, looked up when drawn: a window's clips are placed and
// replaced by its timeline, so they are looked up again only when its tree
// changed since (the names are made once, not every frame).
void FindDigits() {
    InfoWindowSet& s = *g_info;
    if (SswMovie* m = MovieOf(0); Stale(0, m)) {
        // Characters 11 and 14 are overwritten with the row and the digit: row 2, digit 5 becomes
        // "window.obj_2.L5". Row 0 has three digits, the others seven.
        char name[] = "window.obj_0.L0";
        for (int row = 0; row < 7; ++row)
            for (int d = 0; d < (row ? 7 : 3); ++d) {
                name[11] = char('0' + row), name[14] = char('0' + d);
                s.digits[row][d] = sswFindObject(m, nullptr, name);
            }
    }
    if (SswMovie* m = MovieOf(kInfoRental); Stale(1, m)) {
        char name[] = "money.L0";
        for (int d = 0; d < 9; ++d) {
            name[7] = char('0' + d);
            s.money[d] = sswFindObject(m, nullptr, name);
        }
    }
}

// A null text matches nothing, so commands without an argument can be passed straight in.
bool Is(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }

// One window event; true stops the reading for this frame.
bool OnEvent(int32_t state, const char* e) {
    // The cases go by the state the reading began with, not by s.state, which an event may just
    // have changed.
    InfoWindowSet& s = *g_info;
    switch (state) {
        case kInfoExplain:
            if (Is(e, "expWinCloseEnd")) s.state = kInfoNone;
            return Is(e, "expWinOpen") || Is(e, "expWinOpenEnd") || Is(e, "expWinClose") ||
                   Is(e, "expWinCloseEnd");
        case kInfoRental:
            if (Is(e, "rentWinCloseEnd")) s.state = kInfoNone;
            if (Is(e, "simEnd")) s.state = kInfoEnd;
            // Starts the countdown from the present money. This event is not among those returned
            // as true, so the commands after it are still read in the same frame.
            if (Is(e, "rentBall")) {
                s.rentActive = 1;
                s.rentFrames = 0;
                s.rentalMoney = s.figures[kFigMoney];
            }
            return Is(e, "rentWinOpen") || Is(e, "rentWinOpenEnd") || Is(e, "rentWinClose") ||
                   Is(e, "rentWinCloseEnd") || Is(e, "simEnd");
        case kInfoNoMoney:
            if (Is(e, "nomoneyWinCloseEnd")) s.state = kInfoNone;
            return Is(e, "nomoneyWinOpen") || Is(e, "nomoneyWinOpenEnd") || Is(e, "nomoneyWinClose") ||
                   Is(e, "nomoneyWinCloseEnd");
        case kInfoExit:
            if (Is(e, "exitWinCloseEnd")) s.state = kInfoNone;
            if (Is(e, "simEnd")) s.state = kInfoEnd;
            return Is(e, "exitWinOpen") || Is(e, "exitWinOpenEnd") || Is(e, "exitWinClose") ||
                   Is(e, "exitWinCloseEnd") || Is(e, "simEnd");
        default:
            return Is(e, "infoWinOpen") || Is(e, "infoWinOpenEnd") || Is(e, "infoWinClose") ||
                   Is(e, "infoWinCloseEnd");
    }
}

// Row f - 1 belongs to figure f: kFigNumber is 1 and uses row 0, kFigVT is 7 and uses row 6. The
// objects are looked up first because the timeline may have replaced them since the last draw.
void DrawFigures() {
    InfoWindowSet& s = *g_info;
    static const int kDigits[7] = {3, 7, 7, 7, 7, 7, 7};
    FindDigits();
    for (int f = kFigNumber; f < kFigCount; ++f) {
        if (!s.changed[f]) continue;
        s.changed[f] = 0;
        ++s.redraws[f];
        mdlInfoSetDigits(MovieOf(0), s.digits[f - 1], kDigits[f - 1], s.figures[f]);
    }
}

}  // namespace

bool mdlInfoInit(Os2dGroup* group) {
    // A second call keeps the existing set and ignores the new group.
    if (g_info) return true;
    g_info = static_cast<InfoWindowSet*>(osMemAlloc(0, sizeof(InfoWindowSet), "info", __LINE__));
    if (!g_info) return false;
    std::memset(g_info, 0, sizeof *g_info);
    g_info->group = group;
    for (int w = 0; w < 5; ++w) {
        int size = 0;
        g_info->windows[w].data = sswLoadFile(kFiles[w], &size);
        g_info->windows[w].size = size;
        Open(w);
    }
    // Figures start at 0 and SetFigure ignores an equal value, so without these marks a figure
    // that stays 0 would not be written at all.
    for (uint8_t& c : g_info->changed) c = 1;
    // The information and rental windows wait on their first frame; the
    // others start at their opening.
    Advance(0);
    Advance(kInfoRental);
    g_info->state = kInfoNone;
    return true;
}

void mdlInfoFindDigits() {
    if (g_info) FindDigits();
}

void mdlInfoTerm() {
    if (!g_info) return;
    for (InfoWindow& w : g_info->windows) {
        // The player goes before the data, since it was created on that data.
        if (w.player.movie) sswPlayerRelease(&w.player);
        if (w.data) osMemFree(0, w.data);
    }
    osMemFree(0, g_info);
    g_info = nullptr;
}

InfoWindowSet* mdlInfoSet() { return g_info; }

int32_t mdlInfoNextCommand(InfoWindow* w, int32_t* sound, const char** argument) {
    if (argument) *argument = nullptr;
    if (!w || !w->player.movie || w->next >= sswGetCommandCount(w->player.movie)) return 0;
    const char* command = nullptr;
    const char* arg = nullptr;
    // The position moves on with each read, so a command is given out once until Advance resets
    // it.
    sswGetCommand(w->player.movie, w->next++, &command, &arg);
    if (Is(command, "snd")) {
        // An unknown sound name leaves -1, which mdlInfoUpdate does not play. Sound commands leave
        // the argument null.
        int32_t n = -1;
        if (Is(arg, "ok")) n = 3;
        else if (Is(arg, "move")) n = 1;
        else if (Is(arg, "cancel")) n = 0;
        else if (Is(arg, "pagemove")) n = 6;
        if (sound) *sound = n;
        return 1;
    }
    if (argument) *argument = arg;
    if (Is(command, "smsg")) return 2;
    if (Is(command, "emsg")) return 3;
    if (Is(command, "jmp")) return 4;
    return 5;
}

int32_t mdlInfoUpdate() {
    if (!g_info) return kInfoEnd;
    InfoWindowSet& s = *g_info;
    s.trigger = osPadGetTrigger();
    uint32_t key = osPadToSswKey(s.trigger, 1);
    // Once the end is reached no more commands are read, and this test also keeps the index into
    // windows within 0 to 4.
    if (s.state >= kInfoEnd) return s.state;
    if (s.state == kInfoExplain || s.state == kInfoRental || s.state == kInfoExit)
        if (uint32_t stick = StickBits()) key = osPadToSswKey(s.trigger | stick, 1);
    // Kept apart from s.state because an event can change the state in mid-reading, while the list
    // and the keys still belong to this window.
    const int32_t reading = s.state;
    // Runs before the events are read, so a countdown started by this frame's event takes its
    // first count in the next frame.
    if (reading == kInfoRental) RentalCountdown();
    InfoWindow& win = s.windows[reading];
    for (;;) {
        int32_t sound = -1;
        const char* event = nullptr;
        const int32_t kind = mdlInfoNextCommand(&win, &sound, &event);
        if (kind == 0) break;
        if (kind == 1) {
            if (sound >= 0) osSndPlaySysSe(sound);
            continue;
        }
        if (OnEvent(reading, event)) break;
    }
    sswPlayerSetKey(&win.player, key);
    return s.state;
}

void mdlInfoDraw() {
    if (!g_info) return;
    InfoWindowSet& s = *g_info;
    // Flipped once per draw, so windows stepped in the same draw get the same parity.
    s.parity ^= 1;
    switch (s.state) {
        case kInfoExplain:
            Advance(kInfoExplain);
            break;
        case kInfoRental:
            Advance(0);
            // The money digits are set before the rental window is stepped, so that this step
            // already has them.
            FindDigits();
            mdlInfoSetMoney4(MovieOf(kInfoRental), s.money, s.rentActive ? s.rentalMoney : s.figures[kFigMoney]);
            Advance(kInfoRental);
            break;
        case kInfoNoMoney:
        case kInfoExit:
            Advance(0);
            Advance(s.state);
            break;
        case kInfoNone:
            DrawFigures();
            Advance(0);
            break;
        default:
            break;
    }
}

void mdlInfoOpenExplain() { OpenWindow(kInfoExplain, 3); }
void mdlInfoOpenRental() { OpenWindow(kInfoRental, 8); }
void mdlInfoOpenNoMoney() { OpenWindow(kInfoNoMoney, 8); }
void mdlInfoOpenExit() { OpenWindow(kInfoExit, 8); }

void mdlInfoSetMoney(int32_t v) {
    // Refused during a countdown, whose limit is worked out from this figure; the value is
    // dropped, not kept for later.
    if (g_info && !g_info->rentActive) SetFigure(kFigMoney, v);
}

// Written at once in whatever state, not left to DrawFigures. The mark is cleared so that the same
// value is not drawn a second time.
void mdlInfoSetNumber(int32_t v) {
    if (!g_info || g_info->figures[kFigNumber] == v) return;
    g_info->figures[kFigNumber] = v;
    g_info->changed[kFigNumber] = 0;
    ++g_info->redraws[kFigNumber];
    FindDigits();
    mdlInfoSetDigits(MovieOf(0), g_info->digits[0], 3, v);
}

void mdlInfoSetMedals(int32_t v) { SetFigure(kFigMedals, v); }
void mdlInfoSetGames(int32_t v) { SetFigure(kFigGames, v); }
void mdlInfoSetBonusInterval(int32_t v) { SetFigure(kFigInterval, v); }
void mdlInfoSetBBCount(int32_t v) { SetFigure(kFigBB, v); }
void mdlInfoSetRBCount(int32_t v) { SetFigure(kFigRB, v); }
void mdlInfoSetVTCount(int32_t v) { SetFigure(kFigVT, v); }

bool mdlInfoRentRequested() { return g_info && g_info->rentRequest; }
void mdlInfoClearRentRequest() {
    if (g_info) g_info->rentRequest = 0;
}

namespace {

// A hidden digit is also stopped: its ten-frame loop would otherwise place a
// shape every frame that nobody sees. Showing it goes to its frame first,
// which places the same shape whichever frame the loop was stopped on.
void HideDigit(SswMovie* movie, SswObject* o) {
    sswMovieSetVisible(movie, o, 0);
    sswObjectStop(movie, o);
}

}  // namespace

void mdlInfoSetDigits(SswMovie* movie, SswObject* const* objects, int n, int32_t value) {
    uint32_t v = value < 0 ? 0u : uint32_t(value);
    int count = 1;
    // Counts the digits to show, at least one and at most n: 305 gives 3, 0 gives 1. With n = 3,
    // 1234 shows as 234.
    for (uint32_t t = v / 10; t && count < n; t /= 10) ++count;
    for (int i = 0; i < n; ++i) {
        if (!objects[i]) {
            // A missing object still uses up its digit, so the others keep their places.
            v /= 10;
            continue;
        }
        if (i < count) {
            sswMovieSetVisible(movie, objects[i], 1);
            sswGotoFrame(movie, objects[i], int(v % 10));
        } else {
            HideDigit(movie, objects[i]);
        }
        v /= 10;
    }
}

void mdlInfoSetMoney4(SswMovie* movie, SswObject* const* objects, int32_t value) {
    const int32_t v = value < 0 ? 0 : value;
    const int32_t low = v % 10000, high = v / 10000;
    // For 20000 the low part is 0 and stays hidden, leaving the 2; for plain 0 the other branch
    // shows a single 0.
    if (low == 0 && high != 0) {
        for (int i = 0; i < 4; ++i)
            if (objects[i]) HideDigit(movie, objects[i]);
    } else {
        mdlInfoSetDigits(movie, objects, 4, low);
    }
    if (high <= 0) {
        for (int i = 4; i < 8; ++i)
            if (objects[i]) HideDigit(movie, objects[i]);
        return;
    }
    mdlInfoSetDigits(movie, objects + 4, 4, high);
    // Moves the upper digits next to the low ones in places of 9 units. The first upper digit
    // stands at 171 for 15000, at 180 for 10500 and at 207 for 10000; each further one is 9 to the
    // left.
    const int k = low < 10 ? 4 : low < 100 ? 2 : low < 1000 ? 1 : 0;
    for (int i = 4; i < 8; ++i)
        if (objects[i]) sswSetX(movie, objects[i], float(207 - 9 * (4 - k) - 9 * (i - 4)));
}
