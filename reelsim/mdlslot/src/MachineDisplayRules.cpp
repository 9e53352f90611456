// The display board's presentation rules: how each command of the control
// program chooses scenes and moves the board's own view of the game.
#include "MachineDisplay.h"
#include "MachineDriver.h"
#include "MachineMessage.h"
#include "MachinePresentation.h"

using mpres::VariantList;
using mpres::Variants;

namespace {
// The colour is a two-bit field of b_.state: kNavBlack equals kNavRed | kNavBlue, so compare the
// value masked with kNavMask instead of testing one bit.
constexpr uint32_t kNavRed = 0x1000, kNavBlue = 0x2000, kNavBlack = 0x3000, kNavMask = 0x3000;
// These bits share b_.assistFlags with the set number in the low nibble.
constexpr uint32_t kAtRunning = 0x1000, kAtSuspended = 0x2000, kAtPending = 0x4000, kAtShown = 0x8000;
constexpr uint32_t kAtA = 0x40, kAtB = 0x80, kAtSetStart = 0x100;
constexpr uint32_t kBigAnnounced = 0x10, kRegAnnounced = 0x20, kNavLock = 0x40, kWatch = 0x800;
// Indexed by row, then reel; each entry is a mask of symbol bits. ReelAtRest ANDs one entry per
// stopped reel into a line, so a bit survives only if each of them shows it there.
constexpr uint16_t kBoardSymbols[21][3] = {
    {0x1, 0x21, 0x20},    {0x0, 0x2e, 0xf0},   {0x20, 0xf0, 0x2e}, {0x1, 0x420, 0x21},  {0x10, 0xf0, 0xc20},
    {0x1, 0x220, 0x2e},   {0x408, 0x2e, 0xf0}, {0x0, 0x20, 0x21},  {0x10, 0x21, 0x120}, {0x20, 0xf0, 0x2e},
    {0x10, 0x220, 0xf0},  {0x0, 0x2e, 0x21},   {0x1, 0x2e, 0x220}, {0x284, 0xf0, 0x2e}, {0x0, 0x420, 0xf0},
    {0x0, 0x20, 0x21},    {0x10, 0x21, 0x20},  {0x0, 0x2e, 0xf0},  {0x1, 0xf0, 0x2e},   {0x10, 0x20, 0x21},
    {0x942, 0x920, 0x120}};
// Entries 5 to 9 repeat the patterns of the five lines with just the top hex digit kept, as 0x421
// becomes 0x400. WinningLineLamps reaches them through an offset of 5.
constexpr uint16_t kLineLampBits[10] = {0x222, 0x111, 0x444, 0x421, 0x124, 0x200, 0x100, 0x400, 0x400, 0x100};
// Weights for AssistDraw, where index i stands for set value i + 1. The first row has weight only
// for 2 and 4, the second only for 3, 5 and 6.
constexpr uint16_t kAssistA[2][9] = {{0, 56, 0, 456, 0, 0, 0, 0, 0}, {0, 0, 32, 0, 24, 456, 0, 0, 0}};
constexpr uint16_t kAssistFirst[9] = {256, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint16_t kAssistWide[9] = {29, 38, 57, 26, 32, 23, 10, 16, 281};
constexpr uint16_t kAssistC2[9] = {0, 0, 30, 0, 26, 456, 0, 0, 0};
constexpr uint16_t kAssistC3[9] = {20, 30, 100, 18, 35, 16, 5, 5, 283};
// For v of 0 or more this is the multiple of 100 strictly above it: 230 gives 300, and 300 gives
// 400. The 64-bit argument lets callers add two counters without overflow, and the result is held
// to multiples of 100 that fit an int.
int NextHundred(long long v) {
    long long mark = ((v + 100) / 100) * 100;
    return int(mark > 2147483600 ? 2147483600 : mark < -2147483600 ? -2147483600 : mark);
}
bool NavAnimation(int a) { return a >= 51 && a <= 53; }
bool MarkAnimation(int a) { return a >= 0x6B && a <= 0x70; }
}  // namespace

void MachineDisplay::AddCounter(int n) {
    long long v = (long long)b_.medalCounter + n;
    if (v < -999 || v > 999) {
        b_.medalCounter = 999;
        b_.overflowMark = 999;
        return;
    }
    b_.medalCounter = int32_t(v);
}

// Saturates at the signed 16-bit range, so a sum past one end stays at that end.
void MachineDisplay::AddDifference(int n) {
    long long v = (long long)b_.difference + n;
    b_.difference = int32_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

void MachineDisplay::Command2(int d) {
    if (AssistPresent()) {
        b_.assistFlags &= ~kAtRunning;
        b_.assistFlags |= kAtSuspended;
    }
    if (d == 1) {
        b_.timer200 = 200;
    } else if (d >= 2 && d <= 6) {
        b_.baseScene = uint32_t(0x25 + d);
        b_.baseFlag = 1;
        PlayScene(0x25 + d);
    } else if (d == 7) {
        b_.timer200 = 0;
        b_.baseFlag = 0;
        b_.baseScene = 0;
        PlayScene(0x25);
        ReplayStackedScenes();
        // AssistRotation starts a pending assist once the suspended bit is gone, so clearing that
        // bit is enough. One that is not pending goes straight back to running, unless state holds
        // 0x01, 0x02 or an announcement.
        if (b_.assistFlags & kAtPending) {
            b_.assistFlags &= ~kAtSuspended;
        } else if ((b_.assistFlags & kAtSuspended) && !(b_.state & 0x33)) {
            b_.assistFlags = (b_.assistFlags & ~kAtSuspended) | kAtRunning;
        }
    }
}

void MachineDisplay::Command3(int d) {
    bool at08 = b_.state & 0x08;
    switch (d) {
        case 1:
            // Only bit 0x08 survives; colour, announcements, lock and watch are dropped.
            b_.state = 0x01 | (b_.state & 0x08);
            PlayScene(at08 ? 0x7E : 0x80);
            b_.stacked1 = at08 ? 0x7F : 0x81;
            b_.stacked1State = 1;
            break;
        case 2:
            PlayScene(at08 ? 0x8A : 0x8B);
            StartCountDisplay();
            b_.lineLampMask = 0;
            // Must come before AddDifference and before the counter is cleared, as it needs both
            // old values. Difference 120 and counter 310 give a mark of 500 and a new difference
            // of 430.
            b_.nextMark = b_.difference == 0 ? 500 : NextHundred((long long)b_.difference + b_.medalCounter);
            AddDifference(b_.medalCounter);
            b_.medalCounter = 0;
            b_.jacIns = 0;
            b_.spare[0] = 0;
            b_.stacked1State = 0;
            b_.stacked1 = 0;
            b_.state = 0;
            break;
        case 3:
            b_.state = (b_.state & ~0x20u) | 0x02;
            if (!InBig()) {
                StackedPlay(0x85);
            } else {
                b_.jacIns += 1;
                StackedPlay(at08 ? 0x87 : 0x88);
            }
            break;
        case 4:
            b_.state &= ~0x02u;
            if (InBig() && b_.jacIns < 3) {
                StackedPlay(at08 ? 0x7F : 0x81);
            } else if (!(b_.assistFlags & kAtSuspended)) {
                PlayScene(0x8C);
                b_.stacked1State = 0;
                b_.stacked1 = 0;
            } else {
                // The suspended assist resumes with the scene of its phase. Where rotation becomes
                // 1, step 0 is played here and AssistRotation goes on from there: for set 1
                // outside the start phase, 0x43 now and 0x44 next.
                b_.assistFlags = (b_.assistFlags & ~(kAtSuspended | kAtPending)) | kAtRunning;
                b_.nextMark = NextHundred(b_.difference);
                int set = int(b_.assistFlags & 0x0F);
                if (b_.assistFlags & kAtSetStart) {
                    StackedPlay(set * 2 + 0x33);
                    b_.rotation = 1;
                } else if (b_.assistFlags & kAtA) {
                    StackedPlay(0x2F);
                } else if (b_.assistFlags & kAtB) {
                    StackedPlay(0x30);
                } else {
                    StackedPlay(set * 8 + 0x3B);
                    b_.rotation = 1;
                }
            }
            break;
        case 5:
            if (!AssistPresent()) PlayScene(0x89);
            break;
        case 6: {
            static const uint16_t kWeights[4] = {160, 5, 51, 296};
            PlayScene(0x6E + WeightedDraw(kWeights, 4));
            b_.difference = 0;
            break;
        }
        case 7: {
            static const uint16_t kWeights[5] = {46, 50, 40, 80, 296};
            PlayScene(0x69 + WeightedDraw(kWeights, 5));
            // Replaces all flags, so an earlier set number or phase is lost. The assist itself
            // begins later, in AssistRotation.
            b_.assistFlags = kAtPending;
            break;
        }
        default:
            break;
    }
}

void MachineDisplay::Command4(int d) {
    int set = int(b_.assistFlags & 0x0F);
    if (d == 8) {
        b_.lineLampMask = 0;
        if (b_.state & kNavLock) {
            PlayScene(2);
            return;
        }
        if (!AssistPresent()) {
            StackedPlay(1);
        } else {
            // Records that the assist is on the scenes based at 5 instead of 0x3B. AssistRotation
            // chooses its base by this bit, and d == 9 clears it.
            b_.assistFlags |= kAtShown;
            if (b_.assistFlags & kAtA) {
                StackedPlay(3);
            } else if (b_.assistFlags & kAtB) {
                StackedPlay(4);
            } else {
                StackedPlay(set * 8 + 5);
                b_.rotation = 1;
            }
        }
        return;
    }
    if (d != 9) return;
    // Runs once until Command5 takes a bet and clears medalFlag. Random is drawn only when a big
    // is announced, so swapping the two conditions below would change the random sequence.
    if (!b_.medalFlag) {
        b_.medalFlag = 1;
        b_.postFlags = 0;
        if ((b_.state & kBigAnnounced) && Random(2048) == 0) PlayScene(0xF4);
    }
    b_.lineLampMask = 0;
    if (b_.stacked1State && b_.stacked1 == 1) {
        b_.stacked1State = 0;
        b_.stacked1 = 0;
    }
    if (b_.state & kNavLock) {
        PlayScene(0x8E);
    } else if (!AssistPresent()) {
        int anim = layers_[0].anim;
        if (anim == 0x32 || anim == 0x3B) {
            PlayScene(0x8E);
            if (anim == 0x3B) {
                count_.shifting = true;
                count_.shift = 0;
            }
        } else {
            PlayScene(0x8D);
        }
    } else {
        if (b_.assistFlags & kAtShown) {
            b_.assistFlags &= ~kAtShown;
            if (b_.assistFlags & kAtA) {
                StackedPlay(0x2F);
            } else if (b_.assistFlags & kAtB) {
                StackedPlay(0x30);
            } else {
                StackedPlay(set * 8 + 0x3B);
                b_.rotation = 1;
            }
        }
        PlayScene(0x8E);
    }
    status_ |= 0x10;
    if (!InBig())
        PlayScene(0xF8);
    else
        PlayScene((b_.state & 0x08) ? 0x83 : 0x84);
}

void MachineDisplay::Command5(int d) {
    if (d >= 1 && d <= 3) {
        b_.betCount = uint32_t(d);
        b_.stopWord = 0;
        b_.reach = 0;
        b_.medalFlag = 0;
        // A bet of 1, 2 or 3 opens 1, 3 or 5 lines. An open line starts with all bits set for
        // ReelAtRest to narrow down; a closed one starts at 0 and cannot gain a bit.
        int active = d == 1 ? 1 : d == 2 ? 3 : 5;
        b_.linesOr = 0;
        for (int i = 0; i < 5; ++i) {
            b_.lines[i] = i < active ? 0xFFFF : 0;
            b_.linesOr |= b_.lines[i];
        }
        if (InBig())
            AddCounter(-d);
        else if (AssistAny())
            AddDifference(-d);
        return;
    }
    if (d != 4) return;
    // Where a colour is shown it takes precedence over the variant. Variant bit 0x1000 gets no
    // scene of its own here, because Command12 plays 0x93 or 0x94 for it.
    uint32_t nav = b_.state & kNavMask;
    if (!(b_.state & 0x03) && !AssistPresent()) {
        if (nav == kNavBlack)
            PlayScene(0x97);
        else if (nav == kNavBlue)
            PlayScene(0x96);
        else if (nav == kNavRed)
            PlayScene(0x95);
        else if (b_.variant & 0x1000)
            ;
        else
            PlayScene((b_.variant & 0x2000) ? 0x90 : 0x8F);
        return;
    }
    if (((b_.state & 0x08) || AssistPresent()) && nav) {
        PlayScene(nav == kNavBlack ? 0x9A : nav == kNavBlue ? 0x99 : 0x98);
        return;
    }
    if (!(b_.variant & 0x1000)) PlayScene((b_.variant & 0x2000) ? 0x92 : 0x91);
}

void MachineDisplay::Command6(int d) {
    if (d < 1 || d > 3) return;
    if (d == 1) {
        if ((b_.state & 0x08) && (b_.state & kNavMask)) PlayScene(0xE8);
        b_.state &= ~kNavMask;
        // stopWord does not include the current stop yet. If an earlier one was counted while
        // kWatch is set, both announcements and the watch go along with the colour.
        if ((b_.stopWord & 0xFF) != 0 && (b_.state & kWatch)) b_.state &= ~0x3830u;
    }
    // The low byte counts stops, and bits 8 to 10 record which reels they were: 3 and then 1 gives
    // 0x401, then 0x502.
    b_.stopWord = ((b_.stopWord + 1) & 0xFF) | (b_.stopWord & 0x700) | (0x100u << (d - 1));
    if (!(b_.state & 0x03) && !AssistPresent())
        PlayScene((b_.variant & 0x300) ? 0x9C : 0x9B);
    else
        PlayScene(0x9D);
}

void MachineDisplay::ReelAtRest(int reel, int p) {
    if (p > 20) return;
    b_.reelPos[reel] = uint32_t(p);
    int bet = int(b_.betCount);
    // Rows p - 2 .. p + 2 of a reel of 21.
    auto at = [&](int line, int row) {
        // Wraps by one turn, so row 21 is row 0 and row -1 is row 20.
        b_.lines[line] &= kBoardSymbols[row < 0 ? row + 21 : row > 20 ? row - 21 : row][reel];
    };
    at(0, p);
    if (bet >= 2) {
        at(1, p + 1);
        at(2, p - 1);
    }
    if (bet >= 3) {
        at(3, p + reel - 1);
        at(4, p - reel + 1);
    }
    b_.linesOr = b_.lines[0] | b_.lines[1] | b_.lines[2] | b_.lines[3] | b_.lines[4];

    uint32_t nav = b_.state & kNavMask;
    if (InBig() && nav && !InJacGame() && !(b_.state & 0x08) && reel == 1 && p == 12) {
        // One random bit picks both scenes, so the stacked one matches the one played: for red,
        // 0xDC goes with 0xE2 and 0xDD with 0xE3. Clearing the colour afterwards prevents a
        // repeat.
        int bit = Random(2);
        int scene = nav == kNavRed ? 0xDC : nav == kNavBlue ? 0xDE : 0xE0;
        int stacked = nav == kNavRed ? 0xE2 : nav == kNavBlue ? 0xE4 : 0xE6;
        PlayScene(scene + bit);
        b_.stacked1 = uint32_t(stacked + bit);
        b_.stacked1State = 2;
        b_.state &= ~kNavMask;
        status_ &= ~0x10;
    }
    int stops = int(b_.stopWord & 0xFF);
    if ((b_.state & kWatch) && stops == 3) {
        b_.state &= ~kWatch;
        if (b_.linesOr & 0x10) b_.state &= ~(kBigAnnounced | kRegAnnounced);
    }
    // With two reels stopped, symbol bits 0xF00 left on a line give 0xD3; otherwise 0xD2 is played
    // unless an assist is present. reach remembers this so that the next stop plays 0xD4 once.
    if (stops == 2) {
        if (!(b_.state & 0x03)) {
            if (b_.linesOr & 0xF00) {
                PlayScene(0xD3);
                b_.variant |= 0x4000;
                b_.reach = 0xFFFF;
            } else if (!AssistPresent()) {
                PlayScene(0xD2);
                b_.reach = 0xFFFF;
            }
        }
    } else if (b_.reach) {
        PlayScene(0xD4);
        b_.reach = 0;
    }
    // Bits 8 and 9 of the variant hold how many more stops get scene 0x75 + reel: 0x300 serves
    // three, going to 0x200, 0x100 and 0.
    int n = int((b_.variant >> 8) & 3);
    if (n > 0) {
        PlayScene(0x75 + reel);
        b_.variant = (b_.variant & ~0x300u) | uint32_t((n - 1) << 8);
    }
}

void MachineDisplay::Command10(int d) {
    if (d >= 1 && d <= 15) {
        b_.stacked2 = AssistPresent() ? (d == 15 ? 0xEF : 0xED) : (d == 15 ? 0xEE : 0xEC);
        b_.stacked2Flag = 1;
        PlayScene(int(b_.stacked2));
        if (!InBig() && AssistAny()) {
            AddDifference(d);
            // Reaching the mark announces it and moves it on: with a mark of 500, a difference of
            // 503 plays 0x73 + 5 = 0x78 and sets the mark to 600.
            if (!InJacGame() && !(b_.assistFlags & kAtSuspended) && b_.difference >= b_.nextMark) {
                PlayScene(b_.difference < 1000 ? 0x73 + b_.difference / 100 : 0x7D);
                b_.nextMark = NextHundred(b_.difference);
            }
        } else if (InBig()) {
            AddCounter(d);
            StartCountDisplay();
        }
        return;
    }
    if (d != 16) return;
    b_.stacked2Flag = 0;
    b_.stacked2 = 0;
    PlayScene(AssistPresent() ? 0xF1 : 0xF0);
    if (InJacGame())
        PlayScene(0x86);
    else if (InBig())
        PlayScene(0x82);
}

void MachineDisplay::WinningLineLamps() {
    static const struct {
        uint16_t mask;
        int offset;
    } kNormal[10] = {{0x01, 0}, {0x02, 0},  {0x04, 0},  {0x08, 0},  {0x20, 5},
                     {0x10, 0}, {0x100, 0}, {0x200, 0}, {0x400, 0}, {0x800, 0}},
      kJac[3] = {{0x10, 0}, {0x40, 0}, {0x80, 0}};
    int active = b_.betCount == 1 ? 1 : b_.betCount == 2 ? 3 : b_.betCount == 3 ? 5 : 0;
    uint32_t mask = 0;
    const auto* list = InJacGame() ? kJac : kNormal;
    const int n = InJacGame() ? 3 : 10;
    for (int i = 0; i < active; ++i) {
        if (!b_.lines[i]) continue;  // no symbol left on the line: no lamp
        for (int k = 0; k < n; ++k) {
            if (list[k].mask & b_.lines[i]) {
                mask |= kLineLampBits[i + list[k].offset];
                break;
            }
        }
    }
    b_.lineLampMask = mask;
    if (InBig() && mask == 0) StartCountDisplay();
}

void MachineDisplay::Command11(int d) {
    if (d != 0 && d != 1 && d != 2 && d != 4) return;
    if (d == 4) {
        b_.assistFlags = b_.gameCount = b_.updateCount = b_.setValues = 0;
        b_.countdown = b_.setsLeft = b_.subTimer = b_.rotation = 0;
        b_.stacked1State = 0;
        b_.stacked1 = 0;
        b_.state &= ~kNavLock;
        PlayScene((b_.state & 0x08) ? 0xE9 : 0xEA);
        b_.medalCounter = 15;
    } else if (d == 2) {
        b_.state &= ~kNavLock;
        if (AssistPresent()) AssistGameStep();
    } else {
        if (d == 1 && AssistPresent()) AddDifference(int(b_.betCount));
        if (AssistPresent()) {
            AssistGameStep();
            // The set number is read after AssistGameStep, which can move to the next set or end
            // the assist.
            if (NavAnimation(layers_[0].anim)) PlayScene(int(b_.assistFlags & 0x0F) + 0x65);
        }
        // The low byte is an id and plays scene 0x9D + id. Id 0 with bit 0x8000 becomes id 2,
        // whose scene is 0x9F by the same sum. postFlags 7 queues three follow-ups for PostScenes,
        // and kNavLock makes VariantDraw return at once.
        int v = int(b_.variant & 0xFF);
        if (v == 0 && (b_.variant & 0x8000)) {
            b_.variant = 2;
            b_.state |= kNavLock;
            b_.postFlags = 7;
            PlayScene(0x9F);
        } else if (v > 0) {
            PlayScene(0x9D + v);
            if (b_.variant & 0x8000) {
                b_.state |= kNavLock;
                b_.postFlags = 7;
            } else if (b_.variant & 0x800) {
                b_.postFlags |= 1;
            }
            if (v == 0x1C) {
                status_ &= ~0x10;
                // Id 6 with bit 0x400 makes PostScenes finish with 0xCB + 1 = 0xCC.
                b_.variant = 0x8406;
            }
        }
        if (InBig() && !InJacGame()) {
            b_.stacked1 = (b_.state & 0x08) ? 0x7F : 0x81;
            b_.stacked1State = 1;
            if (b_.linesOr == 0) PlayScene(0x82);
        }
    }
    WinningLineLamps();
}

void MachineDisplay::VariantDraw(int n) {
    if (b_.state & kNavLock) return;
    uint8_t byte = b_.freeByte;
    if (!AssistPresent()) {
        // An announcement shifts the lower lists: list 1 becomes 20 for a big and 15 for a reg,
        // with the big tested first.
        if (n < 8 && (b_.state & kBigAnnounced))
            n += 19;
        else if (n < 8 && (b_.state & kRegAnnounced))
            n += 14;
        const VariantList* list = Variants(n);
        if (!list) {
            MachineMessage("variant list %d out of range; no variant", n);
            return;
        }
        // A pair wins when it carries the sum to 256. With weights 10 and 20, byte 250 takes the
        // first pair (260), 230 the second (240, then 260), and 220 neither, which leaves the 0
        // set by Command12.
        int sum = byte;
        for (int i = 0; i < list->count; ++i) {
            sum += list->pairs[i].weight;
            if (sum >= 256) {
                b_.variant = list->pairs[i].value;
                return;
            }
        }
        return;
    }
    if (n == 13) {
        if (byte < 80) PlayScene(0xD5);
    } else if (n == 14) {
        // The limits are cumulative, so bytes 30 to 44 give 0x4000, a share of 15 in 256. From 70
        // on no branch applies.
        if (byte < 30)
            PlayScene(0xD5);
        else if (byte < 45)
            b_.variant = 0x4000;
        else if (byte < 48)
            b_.variant = 0x1000;
        else if (byte < 50)
            b_.variant = 0x2000;
        else if (byte < 55)
            b_.variant = 0x100;
        else if (byte < 60)
            PlayScene(0x72), b_.state |= kNavRed;
        else if (byte < 65)
            PlayScene(0x73), b_.state |= kNavBlue;
        else if (byte < 70)
            PlayScene(0x74), b_.state |= kNavBlack;
    } else {
        return;
    }
    // Reached for n 13 and 14 whatever the byte was. With the id still 0, this bit makes Command11
    // switch to variant 2 and set the lock.
    b_.variant |= 0x8000;
}

void MachineDisplay::Command12(int e) {
    int r = Random(1024);
    b_.variant = 0;
    if (e == 0 || e > 16) return;
    bool bonus = b_.state & 0x03;
    switch (e) {
        case 1:
            if (!bonus) {
                VariantDraw(1);
                if (b_.variant == 0 && (b_.state & kBigAnnounced) && !(b_.state & kNavLock) && r < 16) {
                    PlayScene(0x72);
                    b_.state |= kNavRed;
                }
            }
            break;
        case 2:
        case 3:
            if (!InBig()) {
                if (!AssistPresent())
                    VariantDraw(e);
                else
                    PlayScene(0xD5);
            }
            break;
        case 4:
        case 5:
        case 6: {
            static const uint32_t kNav[3] = {kNavRed, kNavBlue, kNavBlack};
            int k = e - 4;
            if (!InBig()) {
                if (!(b_.state & kNavLock)) {
                    PlayScene(0x72 + k);
                    b_.state |= kNav[k];
                }
            } else {
                if (b_.state & 0x08) {
                    b_.stacked1 = uint32_t(0xD9 + k);
                    b_.stacked1State = 2;
                    status_ &= ~0x10;
                    PlayScene(0xD6 + k);
                }
                b_.state |= kNav[k];
            }
            break;
        }
        case 7:
            if (!bonus) VariantDraw(5);
            break;
        case 8:
            // Drawn before the bits are set, so this game uses list 6 unshifted unless an
            // announcement already stands. Case 9 keeps the same order with list 7.
            VariantDraw(6);
            if (b_.betCount != 1) b_.state |= kRegAnnounced | kWatch;
            break;
        case 9:
            VariantDraw(7);
            if (b_.betCount != 1) {
                b_.state |= kBigAnnounced | kWatch;
                // Marks a big announced while an assist is present. Command3 carries the bit into
                // the big, where it selects other scenes.
                if (AssistPresent()) b_.state |= 0x08;
            }
            break;
        case 15:
            VariantDraw(13);
            b_.state |= kRegAnnounced;
            break;
        case 16:
            VariantDraw(14);
            b_.state |= kBigAnnounced;
            if (AssistPresent()) b_.state |= 0x08;
            break;
        default:
            VariantDraw(e - 2);  // 10..14: lists 8..12
            break;
    }
    if (e == 16) return;
    if (b_.variant & 0x1000) PlayScene(r > 255 ? 0x93 : 0x94);
    if (AssistPresent() && MarkAnimation(layers_[0].anim)) PlayScene(int(b_.assistFlags & 0x0F) + 0x65);
}

// ---- assist time ----

void MachineDisplay::AssistEnd(int scene) {
    // Unstacked first, so no assist scene is left there when the closing scene plays. Zeroing
    // setValues below makes AssistGameStep draw afresh next time.
    b_.stacked1State = 0;
    b_.stacked1 = 0;
    PlayScene(scene);
    b_.difference = 0;
    b_.assistFlags = b_.gameCount = b_.updateCount = b_.setValues = 0;
    b_.countdown = b_.setsLeft = b_.subTimer = b_.rotation = 0;
}

// Up to gameCount 49 there is one set, up to 99 two, up to 199 three, and beyond that four sets
// with three values. At 98 the first value comes from kAssistWide and the second from kAssistA[0];
// drawing 7 and 4 packs setValues as 0x47.
void MachineDisplay::AssistDraw() {
    int c = int(b_.gameCount);
    int cls = c < 48     ? 0
              : c == 48  ? 1
              : c == 49  ? 2
              : c < 98   ? 3
              : c == 98  ? 4
              : c == 99  ? 5
              : c < 198  ? 6
              : c == 198 ? 7
              : c == 199 ? 8
                         : 9;
    auto table = [](int k) -> const uint16_t* {  // k: 0 first-only, 1, 2 narrow, 3 wide
        return k == 0 ? kAssistFirst : k == 3 ? kAssistWide : kAssistA[k - 1];
    };
    auto draw = [&](const uint16_t* w) { return 1 + WeightedDraw(w, 9); };
    int first = draw(cls <= 2 ? table(cls) : kAssistWide);
    int second = 0, third = 0, sets = 1;
    if (cls >= 3 && cls <= 5) {
        second = draw(table(cls - 3));
        sets = 2;
    } else if (cls >= 6) {
        second = draw(kAssistWide);
        const uint16_t* c3[4] = {kAssistFirst, kAssistA[0], kAssistC2, kAssistC3};
        third = draw(c3[cls - 6]);
        sets = cls == 9 ? 4 : 3;
    }
    b_.setValues = uint32_t(first | second << 4 | third << 8);
    b_.setsLeft = uint32_t(sets);
}

void MachineDisplay::AssistGameStep() {
    if (b_.gameCount == 0) {
        AssistEnd((b_.state & (kBigAnnounced | kRegAnnounced)) ? 0x2E : 0x2D);
        return;
    }
    // A drawn first value is at least 1, so 0 means that nothing has been drawn yet.
    if (b_.setValues == 0) AssistDraw();
    int scene = 0;
    int set = int(b_.assistFlags & 0x0F);
    if (b_.assistFlags & kAtA) {
        if (b_.subTimer) --b_.subTimer;
        if (b_.subTimer == 0) {
            b_.assistFlags = (b_.assistFlags & ~kAtA) | kAtB;
            scene = 0x30;
        }
    } else if (b_.assistFlags & kAtB) {
        if (b_.countdown) --b_.countdown;
        if (b_.countdown == 0) {
            if (b_.setsLeft) --b_.setsLeft;
            if (b_.setsLeft == 0) {
                AssistEnd(0x2D);
                return;
            }
            set = (set + 1) & 3;
            b_.assistFlags = (b_.assistFlags & ~(0x0Fu | kAtB)) | uint32_t(set) | kAtSetStart;
            b_.rotation = 0;
            // set has already moved on, so set - 1 picks the value of the set just finished.
            int value = set == 0 ? 0 : int((b_.setValues >> (4 * (set - 1))) & 0x0F);
            scene = value >= 7 ? 0x31 : 0x32;
        }
    } else {
        int u = int(b_.updateCount);
        int field = -1, offset = 0;
        if (u >= 45 && u <= 47) field = 0, offset = u - 45;
        if (u >= 95 && u <= 97) field = 1, offset = u - 95;
        if (u >= 195 && u <= 197) field = 2, offset = u - 195;
        if (field >= 0) {
            int v = int((b_.setValues >> (4 * field)) & 0x0F);
            int countdown = 0;
            // A value encodes an offset in the window and a countdown: 2 is offset 0 with
            // countdown 2, 4 is offset 1 with countdown 1, so both add up to 2. Values 7, 8 and 9
            // have the timing of 1, 4 and 6 but lead to scene 0x31 instead of 0x32.
            if (offset == 0) countdown = (v >= 1 && v <= 3) ? v : v == 7 ? 1 : 0;
            if (offset == 1) countdown = (v == 4 || v == 5) ? v - 3 : v == 8 ? 1 : 0;
            if (offset == 2) countdown = (v == 6 || v == 9) ? 1 : 0;
            if (countdown) {
                b_.countdown = uint32_t(countdown);
                scene = 0x2F;
            }
        }
    }
    // An announcement plays 0x2E in place of the assist's scene and suspends a running assist. The
    // phase change is still recorded, so Command3 can resume at the matching scene.
    if (b_.state & (kBigAnnounced | kRegAnnounced)) {
        b_.stacked1State = 0;
        b_.stacked1 = 0;
        PlayScene(0x2E);
        if (b_.assistFlags & kAtRunning) b_.assistFlags = (b_.assistFlags & ~kAtRunning) | kAtSuspended;
    } else if (scene) {
        StackedPlay(scene);
    }
    if (scene == 0x2F) {
        b_.assistFlags |= kAtA;
        b_.subTimer = 2;
    }
}

void MachineDisplay::AssistRotation() {
    // The scene is held for as long as sound channel 3 has a program.
    if (soundCh_[3].program) return;
    if ((b_.assistFlags & kAtPending) && !(b_.assistFlags & kAtSuspended)) {
        b_.assistFlags = kAtRunning | kAtSetStart;
        b_.rotation = 0;
        StackedPlay(0x2C);
        return;
    }
    if (!(b_.assistFlags & kAtRunning)) return;
    int set = int(b_.assistFlags & 0x0F);
    int anim = layers_[0].anim;
    bool marked = NavAnimation(anim) || MarkAnimation(anim);
    if (b_.assistFlags & kAtSetStart) {
        // Two opening scenes, then eight in a loop: set 1 plays 0x35 and 0x36, then 0x43 to 0x4A.
        // On a marked animation the numbers do not depend on the set.
        StackedPlay(marked ? 0x5B + int(b_.rotation) : set * 2 + int(b_.rotation) + 0x33);
        if (++b_.rotation >= 2) {
            b_.rotation = 0;
            b_.assistFlags &= ~kAtSetStart;
        }
    } else if (!(b_.assistFlags & (kAtA | kAtB))) {
        int base = (b_.assistFlags & kAtShown) ? 5 : 0x3B;
        StackedPlay(marked ? 0x5D + int(b_.rotation) : set * 8 + int(b_.rotation) + base);
        b_.rotation = (b_.rotation + 1) % 8;
    }
}

void MachineDisplay::PostScenes() {
    // A call handles one bit of postFlags and waits for layer 0 to be empty, so the follow-ups
    // come one after another in the order 1, 2, 4.
    if (layers_[0].anim != 0) return;
    int id = int(b_.variant & 0xFF);
    if (b_.postFlags & 1) {
        status_ &= ~0x10;
        static const int kIds[9] = {2, 6, 7, 0x14, 0x15, 0x16, 0x18, 0x19, 0x1A};
        static const int kScenes[9] = {0xC2, 0xC3, 0xC4, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1};
        for (int i = 0; i < 9; ++i) {
            if (kIds[i] == id) {
                PlayScene(kScenes[i]);
                b_.postFlags &= ~1u;
            }
        }
    } else if (b_.postFlags & 2) {
        b_.postFlags &= ~2u;
        if (id == 2) PlayScene(0xC6);
        if (id == 6) PlayScene(0xC7);
        if (id == 7) PlayScene(0xC8);
    } else if (b_.postFlags & 4) {
        int extra = (b_.variant & 0x400) ? 1 : 0;
        // Bit 0x400 selects the second scene of an id. Variant 0x8406 gives 0xCC, and the choice
        // below then stacks 0xCF.
        int scene = id == 2 ? 0xC9 : id == 6 ? 0xCB : id == 7 ? 0xCD : 0;
        scene += extra;
        PlayScene(scene);
        b_.postFlags = 0;
        int stacked = (scene == 0xC9 || scene == 0xCE)   ? 0xD0
                      : (scene == 0xCA || scene == 0xCB) ? 0xD1
                      : (scene == 0xCC || scene == 0xCD) ? 0xCF
                                                         : id;
        b_.stacked1 = uint32_t(stacked);
        b_.stacked1State = 1;
    }
}
