/*
 * Runs one slot machine out of a work area of bytes addressed from 0x7E00 up. DrawRandom refills
 * the random ports and calls Interrupt, which finds input edges, counts timers down, moves the
 * reels and sends queued output; MainStep advances a state machine kept in regs_.step and returns
 * at its wait points. A game goes from bet and lever through Lottery, EffectLottery, StopControl,
 * Judge, payout and BonusCounting, and GamePreparation turns its result into the next state. These
 * stages hand data on through the work bytes, so their order matters. FastGame runs the same
 * stages without motors or waits.
 */
#include "MachineCore.h"

#include "MachineDriver.h"
#include "MachineMessage.h"
#include "MachineTables.h"

using mtab::EffectEntry;
using mtab::KeyEntry;
using mtab::MaskList;
using mtab::PayRow;
using mtab::PayTable;
using mtab::RoleKeyList;
using mtab::RowMask;
using mtab::RowTable;
using mtab::RowTableFor;
using mtab::Weights;
using mtab::kBellW;
using mtab::kBig;
using mtab::kBigBellW;
using mtab::kBigCherryW;
using mtab::kBigReplayW;
using mtab::kBigSuikaW;
using mtab::kBigW;
using mtab::kCherryW;
using mtab::kClass0List;
using mtab::kClass12Jac;
using mtab::kClass12List;
using mtab::kCommands;
using mtab::kEffectClassWeight;
using mtab::kEffectFlags;
using mtab::kEffectLists;
using mtab::kEffectLong;
using mtab::kFallback;
using mtab::kJacRoleSmall;
using mtab::kJacW;
using mtab::kLineRow;
using mtab::kLongTable;
using mtab::kMaskLists;
using mtab::kPayBig;
using mtab::kPayJac;
using mtab::kPayNormal;
using mtab::kPosBonus;
using mtab::kPosSmall;
using mtab::kRegW;
using mtab::kReplayLongW;
using mtab::kReplayW;
using mtab::kRoleBonus;
using mtab::kRoleCount;
using mtab::kRoleSmall;
using mtab::kSecondA;
using mtab::kSecondB;
using mtab::kSecondC;
using mtab::kSecondRoles;
using mtab::kSegmentFont;
using mtab::kStopOrders;
using mtab::kSuikaW;
using mtab::kWaitTable;

namespace {
// Each reel owns eight work bytes, and a ReelField value is the offset into them. Reel 0's kTarget
// is therefore 0x7E53 + 6 = 0x7E59, an address StopControl also uses directly.
constexpr int kReelBase[3] = {0x7E53, 0x7E5B, 0x7E63};
// kState is 0 at rest, 1 speeding up, 2 turning evenly, 3 running on to the target and 4 held by
// the coils. kInSymbol counts down the motor steps left in the present symbol.
enum ReelField { kState, kTimer, kAccel, kIndexSeen, kInSymbol, kPosition, kTarget, kPhase };
// Neighbouring patterns differ in one coil bit, and so do the last and the first (0x8 and 0x9).
// Reordering the entries would break the smooth half-step sequence.
constexpr uint8_t kHalfStep[8] = {0x9, 0x1, 0x3, 0x2, 0x6, 0x4, 0xC, 0x8};
// Interrupts to wait before the next motor step, indexed by the steps still to go. It is read from
// the end: the first wait is 100, then 11, 10 and so on down to 1. Entry 0 is not used, because at
// 0 the reel changes to state 2.
constexpr uint8_t kAccelTable[19] = {0, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 100};
// WriteVar and ReadVar tell words from bytes by this list alone. A 16-bit variable left out of it
// would be treated as two separate bytes.
constexpr int kWordVars[] = {0x7E37, 0x7E39, 0x7E3B, 0x7E3D, 0x7E3F, 0x7E41, 0x7E74, 0x7E77, 0x7E79, 0x7E9B, 0x7E9E};

int FromBcd(int v) { return (v >> 4) * 10 + (v & 0x0F); }
// 73 becomes 0x73. Only the last two decimal digits are kept, so 115 becomes 0x15.
constexpr int ToBcdWorked(int v) { return ((v / 10) % 10) << 4 | (v % 10); }
// The values a byte holds (every one the program makes) read off a table.
constexpr struct BcdTable {
    uint8_t of[256];
    constexpr BcdTable() : of() {
        for (int v = 0; v < 256; ++v) of[v] = uint8_t(ToBcdWorked(v));
    }
} kBcd;
int ToBcd(int v) { return v >= 0 && v < 256 ? kBcd.of[v] : ToBcdWorked(v); }
// Returns 1 for the address of a word, -1 for the byte after it and 0 for a plain byte.
int WordVarAt(int address) {
    for (int a : kWordVars)
        if (a == address) return 1;
    for (int a : kWordVars)
        if (a + 1 == address) return -1;  // high byte: not addressable
    return 0;
}
}  // namespace

void MachineCore::Init(uint32_t seed) {
    MachineCoreBase::Init(seed);
    // The clear begins one byte after 0x7E00, so the setting stored there survives it.
    ClearWork(0x7E01, kWorkBase + kWorkSize - 1);
    reelsToStart_ = 0;
    lastBet_ = 0;
}

void MachineCore::ClearWork(int from, int to) {
    for (int a = from; a <= to; ++a) SetB(a, 0);
}

int MachineCore::Credit() const { return FromBcd(B(0x7E0E)); }
// The credit byte is BCD, so the sum is done in binary and converted back. Adding 1 directly to
// 0x49 would give 0x4A instead of 0x50.
void MachineCore::AddCredit(int n) { SetB(0x7E0E, ToBcd(Credit() + n)); }

// ---- work area by address ----

void MachineCore::WriteVar(int address, int value) {
    if (address < kWorkBase || address >= kWorkBase + kWorkSize) return;
    int kind = WordVarAt(address);
    if (kind < 0) return;
    if (kind > 0) {
        // The whole word is set from the low eight bits of the value, so a word cannot be given
        // more than 255 here: 300 arrives as 44.
        SetW(address, value & 0xFF);
        return;
    }
    SetB(address, value & 0xFF);
}

int MachineCore::ReadVar(int address) const {
    if (address < kWorkBase || address >= kWorkBase + kWorkSize) return 0;
    int kind = WordVarAt(address);
    if (kind < 0) return 0;
    return kind > 0 ? W(address) : B(address);
}

// Packs 16 bytes in a fixed order that LoadCore must mirror. It reads bytes directly, so the word
// at 0x7E9E is saved with both halves, at r[14] and r[15], although ReadVar would give 0 for the
// second address.
void MachineCore::SaveCore(uint8_t* r) const {
    r[0] = B(0x7E01);
    r[1] = B(0x7E19);
    r[2] = B(0x7E1A);
    r[3] = B(0x7E1B);
    r[4] = B(0x7E31);
    for (int i = 0; i < 4; ++i) r[5 + i] = B(0x7E7B + i);
    for (int i = 0; i < 4; ++i) r[9 + i] = B(0x7E97 + i);
    r[13] = B(0x7E9D);
    r[14] = B(0x7E9E);
    r[15] = B(0x7E9F);
}

void MachineCore::LoadCore(const uint8_t* r) {
    SetB(0x7E01, r[0]);
    SetB(0x7E19, r[1]);
    SetB(0x7E1A, r[2] & ~0x01);  // a replay result is not carried into a reloaded machine
    SetB(0x7E1B, r[3]);
    SetB(0x7E31, r[4]);
    for (int i = 0; i < 4; ++i) SetB(0x7E7B + i, r[5 + i]);
    for (int i = 0; i < 4; ++i) SetB(0x7E97 + i, r[9 + i]);
    SetB(0x7E9D, r[13]);
    SetB(0x7E9E, r[14]);
    SetB(0x7E9F, r[15]);
}

// The permitted roles follow the lists Lottery would draw from: one role in the jac state, six in
// the big's small games or with a flag held, eight otherwise. A role outside them is stored as 0,
// a loss. Lottery uses the stored value only while forcedMode is not 0.
void MachineCore::ForceRole(int role) {
    bool allowed;
    if (InJac()) {
        allowed = role == 1;
    } else if (B(0x7E19) & 0x04) {
        allowed = role >= 1 && role <= 6;
    } else {
        allowed = (role >= 1 && role <= 6) || ((role == 7 || role == 8) && !FlagHeld());
    }
    regs_.forcedRole = uint8_t(allowed ? role : 0);
}

// ---- interrupt ----

void MachineCore::DrawRandom() {
    // The first number fills ports 3 to 6, lowest byte first. With 0xAABBCCDD port 3 gets 0xDD and
    // port 4 gets 0xCC, which Lever later joins to 0xCCDD. The second number supplies the random
    // byte used by the stop control.
    uint32_t r = random_.Next();
    for (int i = 0; i < 4; ++i) in_[3 + i] = uint8_t(r >> (8 * i));
    regs_.randomByte = uint8_t(random_.Next());
    Interrupt();
}

// Compares each input port's logical level with that of the previous interrupt. The byte after the
// stored level gets the bits that have just gone on: from 0x10 to 0x30 gives 0x20. An edge lasts
// until the next call, so the main program has to look at it before then.
void MachineCore::EdgeDetect() {
    static const int kPrev[3] = {0x7E02, 0x7E05, 0x7E07};
    for (int p = 0; p < 3; ++p) {
        uint8_t v = in_[p] ^ kInMask[p];
        uint8_t prev = B(kPrev[p]);
        SetB(kPrev[p] + 1, (v ^ prev) & v);
        if (p == 0) SetB(0x7E04, (v ^ prev) & prev);
        SetB(kPrev[p], v);
    }
    // A stop button's bit, set by StopButtons, drops out here once the button is no longer held.
    SetB(0x7E16, B(0x7E16) & B(0x7E05));
}

void MachineCore::Interrupt() {
    EdgeDetect();
    // Six word timers and sixteen byte timers stop at 0 and do not wrap, so other code can wait by
    // testing for zero. The eight bytes from 0x7E4B are the waits of the command pairs.
    for (int a = 0x7E37; a <= 0x7E41; a += 2)
        if (W(a)) SetW(a, W(a) - 1);
    for (int a = 0x7E43; a <= 0x7E52; ++a)
        if (B(a)) SetB(a, B(a) - 1);
    for (int r = 2; r >= 0; --r) ReelMotion(r);
    // 0x7E44 is one of the byte timers above, so this block runs once in 54 interrupts. 0x7E6F and
    // 0x7E70 count toggles left on two output bits; two toggles make one pulse, which is why
    // callers add twice the number of medals.
    if (B(0x7E44) == 0) {
        SetB(0x7E44, 54);
        if (B(0x7E6F)) {
            SetB(0x7E6F, B(0x7E6F) - 1);
            SetB(0x7E35, B(0x7E35) ^ 0x80);
        }
        if (B(0x7E70)) {
            SetB(0x7E70, B(0x7E70) - 1);
            SetB(0x7E35, B(0x7E35) ^ 0x40);
        }
    }
    Digits();
    CommandOutput();
    out_[6] = B(0x7E32) | B(0x7E35) | B(0x7E36);
    out_[5] = B(0x7E33) | B(0x7E34);
    out_[1] = B(0x7E31);
    out_[0] = B(0x7E2F) | B(0x7E30);
    // Steps the number that EffectLottery starts from. 521 is odd, so a 16-bit word stepped by it
    // takes on all 65,536 values before one repeats.
    SetW(0x7E9B, W(0x7E9B) + 521);
}

void MachineCore::MotorStep(int reel) {
    int base = kReelBase[reel];
    // The counter may wrap at 256 without upsetting the motor, since 256 is a multiple of the
    // eight patterns.
    uint8_t counter = uint8_t(B(base + kPhase) + 1);
    SetB(base + kPhase, counter);
    uint8_t pattern = kHalfStep[counter & 7];
    if (reel == 0) SetB(0x7E32, pattern);
    // Reel 1 uses the high four bits because Interrupt joins its byte with reel 2's in output port
    // 5.
    if (reel == 1) SetB(0x7E33, pattern << 4);
    if (reel == 2) SetB(0x7E34, pattern);
}

void MachineCore::ReelMotion(int reel) {
    int base = kReelBase[reel];
    switch (B(base + kState)) {
        case 1:
            SetB(base + kTimer, B(base + kTimer) - 1);
            if (B(base + kTimer) == 0) {
                MotorStep(reel);
                // StartReels sets kAccel to 19 and kTimer to 1. The first interrupt therefore
                // steps the motor and leaves 18 to go, which means a wait of 100; after the
                // nineteenth step the reel goes to state 2.
                int left = B(base + kAccel) - 1;
                SetB(base + kAccel, left);
                if (left <= 0)
                    SetB(base + kState, 2);
                else
                    SetB(base + kTimer, kAccelTable[left < 19 ? left : 18]);
            }
            break;
        case 2:
            MotorStep(reel);
            // The index mark of reel 0, 1 or 2 arrives as a fresh edge on bit 6, 5 or 4 of port 2.
            // It sets the position to 0 whatever had been counted, so errors do not build up from
            // turn to turn.
            if (B(0x7E08) & (0x40 >> reel)) {
                SetB(base + kIndexSeen, 0xFF);
                SetB(base + kInSymbol, 20);
                SetB(base + kPosition, 0);
            } else {
                SetB(base + kInSymbol, B(base + kInSymbol) - 1);
                if (B(base + kInSymbol) == 0) {
                    // Symbol 0 is 20 steps long and the other twenty are 19, which adds up to 20 +
                    // 20 * 19 = 400 steps a turn.
                    SetB(base + kInSymbol, 19);
                    // The position is not wrapped at 21 here. A count that runs on past 20 shows
                    // that no index mark came, and step 0x461 starts the reels again when it
                    // reaches 23.
                    if (B(base + kPosition) < 0xFF) SetB(base + kPosition, B(base + kPosition) + 1);
                }
            }
            break;
        case 3:
            MotorStep(reel);
            SetB(base + kInSymbol, B(base + kInSymbol) - 1);
            if (B(base + kInSymbol) == 0) {
                SetB(base + kInSymbol, 19);
                int pos = B(base + kPosition) + 1;
                // While the reel runs to its target the index mark is not looked at, so the wrap
                // from 20 to 0 has to be made by counting.
                if (pos >= 21) pos = 0;
                SetB(base + kPosition, pos);
                if (pos == 0) SetB(base + kInSymbol, 20);
            }
            // The reel stops a few steps into the target symbol, not at its edge. The count starts
            // at 19 and 16 is the first value below 17, so that takes three more steps, or four in
            // symbol 0, which starts at 20.
            if (B(base + kInSymbol) < 17 && B(base + kPosition) == B(base + kTarget)) {
                if (reel == 0) SetB(0x7E32, 0xF);
                if (reel == 1) SetB(0x7E33, 0xF0);
                if (reel == 2) SetB(0x7E34, 0xF);
                SetB(base + kState, 4);
                // The coils just switched on hold the reel for 214 interrupts. Only after that
                // does the reel reach state 0 and the driver hear of the stop.
                SetB(base + kTimer, 214);
                // Leaves a note for step 0x46B, which sends the reel's stop command and clears the
                // byte.
                SetB(0x7E14, reel + 1);
            }
            break;
        case 4:
            SetB(base + kTimer, B(base + kTimer) - 1);
            if (B(base + kTimer) == 0) {
                SetB(base + kState, 0);
                if (reel == 0) SetB(0x7E32, 0);
                if (reel == 1) SetB(0x7E33, 0);
                if (reel == 2) SetB(0x7E34, 0);
                int pos = B(base + kPosition);
                // The driver gets the position after the resting one first, wrapped: at position
                // 20 it is told 0 and 20.
                if (driver_) driver_->OnReelStopped(reel, (pos + 1) % 21, pos);
            }
            break;
        default:
            break;
    }
}

void MachineCore::Digits() {
    static const struct {
        uint8_t select;
        int address;
        bool high;
        int pointAddress;
        uint8_t pointBit;
    } kDigits[8] = {{0x01, 0x7E0E, true, 0x7E18, 0x80},  {0x02, 0x7E0E, false, 0x7E13, 0x20},
                    {0x04, 0x7E11, false, 0x7E13, 0x40}, {0x08, 0x7E10, true, 0x7E13, 0x80},
                    {0x10, 0x7E10, false, 0, 0},         {0x20, 0x7E0F, true, 0, 0},
                    {0x40, 0x7E0F, false, 0x7E30, 0x40}, {0x80, 0x7E12, false, 0x7E30, 0x80}};
    out_[3] = 0;
    out_[2] = 0;
    // One of the eight digits is driven per interrupt, chosen by the counter's low three bits, so
    // a full refresh takes eight interrupts.
    uint8_t counter = uint8_t(B(0x7E0B) + 1);
    SetB(0x7E0B, counter);
    uint8_t enable = B(0x7E0C);
    // Digits marked in 0x7E0D go dark while bit 7 of the counter is set, 128 interrupts out of
    // every 256, and so they blink.
    if (counter & 0x80) enable &= ~B(0x7E0D);
    const auto& d = kDigits[counter & 7];
    int value = d.high ? B(d.address) >> 4 : B(d.address) & 0x0F;
    uint8_t pattern = (enable & d.select) ? kSegmentFont[value] : 0;
    if (d.pointAddress && (B(d.pointAddress) & d.pointBit)) pattern |= 0x80;
    out_[2] = d.select;
    out_[3] = pattern;
}

void MachineCore::CommandOutput() {
    out_[4] = 0;
    SetB(0x7E76, 0);
    if (B(0x7E1C) == 0) return;
    int index = B(0x7E1D) & 0x0F;
    // Each pair of ring bytes has its own wait timer, shared by both bytes through index / 2.
    // While it runs nothing is sent, not even from later pairs, so commands keep their order.
    if (B(0x7E4B + index / 2) != 0) return;
    uint8_t byte = B(0x7E1F + index);
    out_[4] = byte;
    SetB(0x7E76, byte);
    SetB(0x7E1F + index, 0);
    SetB(0x7E1D, (index + 1) & 0x0F);
    // At most one byte leaves per interrupt. 0x7E1C counts the bytes still in the ring, and step
    // 0x3F1 relies on it reaching 0 before clearing the work area.
    SetB(0x7E1C, B(0x7E1C) - 1);
}

void MachineCore::QueueCommand(int id, int argument) {
    if (id < 0 || id > 25) {
        MachineMessage("command id %d out of range; not sent", id);
        return;
    }
    SetB(0x7E1C, B(0x7E1C) + 2);
    // The write index counts pairs and the read index counts bytes; both wrap over the same 16
    // bytes from 0x7E1F, which hold eight pairs.
    int e = B(0x7E1E) & 7;
    // The wait before the pair may be sent: the random byte's low six bits
    // taken modulo 21, read off a table.
    static constexpr struct Mod21 {
        uint8_t of[64];
        constexpr Mod21() : of() {
            for (int i = 0; i < 64; ++i) of[i] = uint8_t(i % 21);
        }
    } kMod21;
    SetB(0x7E4B + e, kMod21.of[regs_.randomByte & 0x3F]);
    uint8_t first = kCommands[id][0];
    uint8_t second = kCommands[id][1];
    uint8_t data;
    if (first & 0x80) {
        // The work bytes a command may name (0x1A, 0x59, 0x61, 0x69, 0x6C,
        // 0x6D, 0x80, 0x9D), a bit each; another second byte is sent as it is.
        static constexpr uint64_t kNamed[4] = {uint64_t(1) << 0x1A,
                                               uint64_t(1) << (0x59 - 64) | uint64_t(1) << (0x61 - 64) |
                                                   uint64_t(1) << (0x69 - 64) | uint64_t(1) << (0x6C - 64) |
                                                   uint64_t(1) << (0x6D - 64),
                                               uint64_t(1) << (0x80 - 128) | uint64_t(1) << (0x9D - 128), 0};
        // The second byte picks the word by its top two bits and the bit by its low six. For 0x6C
        // that is word 1, bit 44, which is set, so the data is the bet at 0x7E6C.
        data = (kNamed[second >> 6] >> (second & 63)) & 1 ? B(0x7E00 + second) : second;
    } else {
        // 0xFF marks the place for the caller's argument; other values are fixed data.
        data = second == 0xFF ? uint8_t(argument) : second;
    }
    uint8_t code = uint8_t(0x80 | (first & 0x0F));
    SetB(0x7E1F + 2 * e, code);
    SetB(0x7E20 + 2 * e, data);
    SetB(0x7E1E, B(0x7E1E) + 1);
    // The driver gets the command at once, while the bytes on port 4 follow later through
    // CommandOutput.
    if (driver_) driver_->SendCommand(code, data);
    int selector = (first >> 4) & 7;
    // Some commands also start the pause timer that steps 0xE04, 0xE1E, 0x909 and 0x96E wait on.
    // Selector 0 leaves a running pause alone.
    if (selector) SetW(0x7E41, kWaitTable[selector]);
}

// ---- lottery ----

void MachineCore::Lottery() {
    uint8_t state = B(0x7E19);
    int setting = B(0x7E00);
    int bet = B(0x7E6C);
    if (setting < 1 || setting > 6) {
        MachineMessage("setting %d out of range; lottery uses setting 1", setting);
        setting = 1;
    }
    if (bet < 1 || bet > 3) {
        MachineMessage("bet %d out of range; lottery uses bet 1", bet);
        bet = 1;
    }
    // Weight tables run by setting and then by bet, three columns to a setting: setting 4 with bet
    // 3 is 3 * 3 + 2 = 11.
    int index = (setting - 1) * 3 + (bet - 1);
    const Weights* list[8];
    int count;
    if (state & 0x02) {
        list[0] = &kJacW;
        count = 1;
    } else if (state & 0x04) {
        const Weights* big[6] = {&kBigCherryW, &kBigSuikaW, &kBigBellW, &kBigBellW, &kBigBellW, &kBigReplayW};
        for (int i = 0; i < 6; ++i) list[i] = big[i];
        count = 6;
    } else {
        // With a bonus flag held the six small roles keep their normal
        // tables; only the full list takes the long replay time's replay.
        const bool flagHeld = state & 0x18;
        const Weights* normal[8] = {&kCherryW, &kSuikaW, &kBellW, &kBellW, &kBellW,
                                    B(0x7E1B) && !flagHeld ? &kReplayLongW : &kReplayW, &kRegW, &kBigW};
        for (int i = 0; i < 8; ++i) list[i] = normal[i];
        count = flagHeld ? 6 : 8;
    }
    // The weights are added to a random 16-bit start, and the role that carries the sum past 65535
    // wins, so a weight w stands for w chances in 65,536. Starting at 65000, weights of 300 and
    // 400 give 65300 and then 65700: role 2. If no weight gets there, the role stays 0.
    uint32_t sum = W(0x7E77);
    int role = 0;
    for (int k = 1; k <= count; ++k) {
        sum += (*list[k - 1])[index];
        if (sum > 65535) {
            role = k;
            break;
        }
    }
    // The forced role replaces the drawn one before the checks and tables below, so these treat
    // both alike.
    if (regs_.forcedMode) role = regs_.forcedRole;
    if (role < 0 || role >= kRoleCount) {
        MachineMessage("role %d out of range; taken as a loss", role);
        role = 0;
    }
    SetB(0x7E7B, role);
    if (role == kBig) {
        // The same kind of draw, with the second latched number, picks how many games the long
        // replay time will last. The last of the eleven pairs is taken when the sum never gets to
        // 65536.
        uint32_t s = uint32_t(W(0x7E79)) + kLongTable[0].weight;
        int pair = 0;
        while (s < 65536 && pair < 10) s += kLongTable[++pair].weight;
        SetW(0x7E9E, kLongTable[pair].games);
        int n = regs_.forcedLongChoice;
        if (regs_.forcedMode && n > 0) {
            if (n <= 11)
                SetW(0x7E9E, kLongTable[n - 1].games);
            else
                MachineMessage("long replay time choice %d out of range; ignored", n);
        }
    }
    // Mode 1 forces a single game, while other nonzero modes stay in force.
    if (regs_.forcedMode == 1) regs_.forcedMode = 0;
    // The order of the tests matters: the jac state inside a big has both 0x02 and 0x04 set and
    // must come out as 4.
    int stateIndex = (state & 0x02) ? 4 : (state & 0x04) ? 3 : (state & 0x08) ? 2 : (state & 0x10) ? 1 : 0;
    SetB(0x7E7E, stateIndex);
    if (stateIndex == 4) {
        SetB(0x7E7C, role < 2 ? kJacRoleSmall[role] : 0);
    } else {
        SetB(0x7E7C, kRoleSmall[role]);
    }
    // The bonus bits are left alone while a flag is held, so the stop control still knows the
    // bonus in later games, when only small roles are drawn.
    if (!(state & 0x18)) SetB(0x7E7D, stateIndex == 4 ? 0 : kRoleBonus[role]);
}

void MachineCore::EffectLottery() {
    int role = B(0x7E7B);
    int stateIndex = B(0x7E7E);
    const EffectEntry* entry = nullptr;
    if (role >= kRoleCount || stateIndex > 4) {
        MachineMessage("effect list index (state %d, role %d) out of range; no effect", stateIndex, role);
    } else {
        // During the long replay time the list depends on the role alone and the state index is
        // not used.
        entry = B(0x7E1B) ? &kEffectLong[role] : &kEffectLists[stateIndex][role];
        if (entry->count < 0) {
            MachineMessage("no effect entry for state %d, role %d; no effect", stateIndex, role);
            entry = nullptr;
        }
    }
    int effect = 0;
    if (entry) {
        // Draws as Lottery does, but from the word that Interrupt keeps stepping, and an entry's
        // fallback effect applies when the sum stays at 65535 or below.
        uint32_t sum = W(0x7E9B);
        effect = entry->fallback;
        for (int i = 0; i < entry->count; ++i) {
            sum += kEffectClassWeight[entry->pairs[i][0] & 7];
            if (sum > 65535) {
                effect = entry->pairs[i][1];
                break;
            }
        }
    }
    SetB(0x7E9D, effect);
    QueueCommand(21);
    // A big is left out because Lottery has just written a new game count for after the bonus, and
    // that must not lose a game here.
    if (role != kBig && B(0x7E1B)) {
        int count = W(0x7E9E);
        // A count already at 0 (a loaded state) stays there instead of
        // wrapping to 65,535 games.
        if (count > 0) --count;
        SetW(0x7E9E, count);
        // The count goes out in two parts, the second of seven bits: 299 is sent as 2 and 43,
        // since 2 * 128 + 43 = 299.
        QueueCommand(22, (count / 128) & 0xFF);
        QueueCommand(23, count & 127);
    }
}

// ---- stop control ----

int MachineCore::RowByte(int cls, int reel, int row, int position) const {
    if (cls < 0 || cls > 2) {
        MachineMessage("stop-control class %d out of range; no row", cls);
        return 0;
    }
    RowTable t = RowTableFor(cls, reel);
    if (row < 0 || row >= t.count) {
        MachineMessage("stop-control row %d of class %d, reel %d out of range; no row", row, cls, reel);
        return 0;
    }
    // Positions wrap in both directions, so a caller may pass press + k: 22 reads column 1 and -1
    // reads column 20.
    const int at = position % 21;
    return t.rows[row][at < 0 ? at + 21 : at];
}

int MachineCore::DrawMask(int id) {
    if (id >= 0 && id < 8) return 1 << id;
    if (id < 8 || id > 25) {
        MachineMessage("stop-control mask id %d out of range; no mask", id);
        return 0;
    }
    const MaskList& list = kMaskLists[id - 8];
    // Only the low five bits of the random byte count, as the start lies between 224 and 255. A
    // weight is thus a share of 32. With 234 and weights 10 and 12 the sums are 244 and 256, so
    // the second bit is taken.
    int sum = regs_.randomByte | 0xE0;
    for (int i = 0; i < list.count; ++i) {
        sum += list.pairs[i].weight;
        if (sum > 255) return 1 << list.pairs[i].bit;
    }
    return 1 << list.pairs[list.count - 1].bit;
}

int MachineCore::StopControl(int reel) {
    int base = kReelBase[reel];
    int press = B(base + kPosition);
    // The counted position can run past 20 in state 2, so it is brought back to a symbol number:
    // 22 becomes 1.
    if (press > 20) press -= 21;
    if (press > 20) press %= 21;
    SetB(0x7E81, press);
    int role = B(0x7E7B);
    int stateIndex = B(0x7E7E);
    int bet = B(0x7E6C);
    int stops = B(0x7E7F);
    bool jac = stateIndex == 4;
    if (role >= kRoleCount || stateIndex > 4 || bet < 1 || bet > 3) {
        MachineMessage("stop-control index (state %d, role %d, bet %d) out of range; taken as a loss", stateIndex, role,
                       bet);
        role = 0;
        if (stateIndex > 4) stateIndex = 0, jac = false;
        if (bet < 1 || bet > 3) bet = 1;
    }
    int cls = B(0x7E82);
    int row = B(0x7E83);
    int maskId = -1;  // -1: keep the mask bit of the last stop
    // The first stop picks the class, row and mask, the second may refine them, and the third has
    // no branch: it uses what the earlier stops left in 0x7E82 to 0x7E84.
    if (stops == 1) {
        RowMask e{-1, 0};
        // Class 0 covers reel 0 stopped first with two or three medals outside the jac state. Reel
        // 0 first in the remaining cases is class 1, and another reel first is class 2.
        if (reel == 0 && bet >= 2 && !jac) {
            cls = 0;
            e = stateIndex < 4 ? kClass0List[stateIndex][role] : RowMask{-1, 0};
        } else {
            cls = reel == 0 ? 1 : 2;
            if (jac)
                e = role < 2 ? kClass12Jac[role] : RowMask{-1, 0};
            else
                e = kClass12List[stateIndex][role * 3 + bet - 1];
        }
        if (e.row < 0) {
            MachineMessage("no stop-control entry for state %d, role %d; taken as a loss", stateIndex, role);
            e = cls == 0 ? kClass0List[stateIndex][0] : jac ? kClass12Jac[0] : kClass12List[stateIndex][bet - 1];
        }
        row = e.row;
        maskId = e.mask;
    } else if (stops == 2) {
        bool done = false;
        uint8_t small = B(0x7E7C);
        uint8_t bonus = B(0x7E7D);
        // With one medal, a bonus set up and none of the 0xD1 small bits, the row can depend on
        // what the first stop left possible. The wanted small symbol is tried first, then the
        // wanted bonus, then whatever bonus symbols remain on the line.
        if (bet == 1 && !(small & 0xD1) && (bonus & 0x0F)) {
            auto find = [](const KeyEntry* t, int n, int key, RowMask* out) {
                for (int i = 0; i < n; ++i)
                    if (t[i].key == key) return *out = t[i].entry, true;
                return false;
            };
            RowMask e{};
            int v = small & B(0x7E8B);
            bool found = v && find(kSecondA, 3, v, &e);
            if (!v) {
                v = bonus & B(0x7E8C);
                if (v)
                    found = find(kSecondB, 4, v, &e);
                else
                    found = find(kSecondC, 3, B(0x7E8C), &e);
            }
            if (found) {
                cls = 2;
                row = e.row;
                maskId = e.mask;
                done = true;
            }
        }
        // In class 2 another reel went first, so the rows keyed by reel 0's position do not apply
        // and the first stop's row stays in use.
        if (!done && cls != 2) {
            // 0x7E59 is reel 0's target, written by its own StopControl call. Classes 0 and 1 mean
            // that reel 0 has already been stopped.
            int left = B(0x7E59) % 21;
            bool keyed = false;
            if (small & ~0x20) {
                if (jac) {
                    row = 2;
                    maskId = 7;
                    keyed = true;
                } else {
                    const RoleKeyList& keys = kSecondRoles[role];
                    for (int i = 0; i < keys.count; ++i) {
                        if (keys.keys[i].left == left) {
                            row = keys.keys[i].row;
                            maskId = bet == 2 ? keys.keys[i].mask2 : keys.keys[i].mask3;
                            keyed = true;
                            break;
                        }
                    }
                }
            }
            if (!keyed) {
                int table = bonus == 0 ? 0 : bonus == 0x07 ? 1 : bonus == 0x08 ? 2 : -1;
                if (table < 0) {
                    MachineMessage("bonus bits 0x%02X name no fallback table; taken as none", bonus);
                    table = 0;
                }
                // Each position of reel 0 has four entries, and two random bits choose among them.
                // An entry packs row and mask id: 29 is row 3 and id 5, so the mask is 0x20.
                int entry = kFallback[table][4 * left + (regs_.randomByte & 3)];
                row = entry / 8;
                maskId = entry & 7;
            }
        }
    }
    SetB(0x7E82, cls);
    SetB(0x7E83, row);
    // An id of -1 keeps the mask drawn at an earlier stop, so the reels of one game go on
    // following the same column of choices.
    if (maskId >= 0) SetB(0x7E84, DrawMask(maskId));
    int mask = B(0x7E84);
    int wanted = 1;
    // A class 0 row has a partner four rows on. When that marks the press position, the first
    // allowed stop is passed over and the second one is used.
    if (cls == 0 && reel == 0 && (RowByte(cls, reel, row + 4, press) & mask)) wanted = 2;
    int slide = 5;
    for (int k = 0; k < 5; ++k) {
        // A mark at press + k makes the reel rest one position further on, so the slide is 1 to 5
        // and never 0. With press 19 and the first mark at k = 2, the slide is 3 and the target 22
        // % 21 = 1. With no usable mark it is 5.
        if (RowByte(cls, reel, row, press + k) & mask) {
            if (--wanted == 0) {
                slide = k + 1;
                break;
            }
        }
    }
    int target = (press + slide) % 21;
    SetB(base + kTarget, target);
    LineUpdate(reel, target);
    return target;
}

void MachineCore::LineUpdate(int reel, int target) {
    // The window's bytes are kept in hand as they are written, so no byte
    // is read back from the work area.
    uint8_t small[3], bonus[3];
    // The target can be 20, so the tables are read up to index 22 and need the first two positions
    // repeated at their end.
    for (int i = 0; i < 3; ++i) {
        small[i] = kPosSmall[reel][target + i];
        bonus[i] = kPosBonus[reel][target + i];
        SetB(0x7E85 + i, small[i]);
        SetB(0x7E88 + i, bonus[i]);
    }
    int lines = B(0x7E6B);
    if (lines > 5) lines = 5;
    uint8_t orSmall = 0, orBonus = 0;
    for (int line = 0; line < lines; ++line) {
        int row = kLineRow[line][reel];
        // Each line starts with all bits set and keeps only the symbols that every stopped reel
        // shows on it: 0xFF with 0x05 and then 0x04 leaves 0x04. After the third stop, what is
        // left is a complete line.
        const uint8_t s = uint8_t(B(0x7E8D + line) & small[row]);
        const uint8_t b = uint8_t(B(0x7E92 + line) & bonus[row]);
        SetB(0x7E8D + line, s);
        SetB(0x7E92 + line, b);
        orSmall |= s;
        orBonus |= b;
    }
    // The OR over all lines tells the second stop what is still possible, and after the last stop
    // it tells Judge and BonusCounting what came in.
    SetB(0x7E8B, orSmall);
    SetB(0x7E8C, orBonus);
}

// ---- judge, payout and bonuses ----

void MachineCore::Judge() {
    const PayTable& t = InJac() ? kPayJac : InBigSmall() ? kPayBig : kPayNormal;
    int lines = B(0x7E6B);
    if (lines > 5) lines = 5;
    for (int line = lines - 1; line >= 0; --line) {
        const uint8_t small = B(0x7E8D + line), bonus = B(0x7E92 + line);
        // A line that holds no symbol pays nothing (most lines, most games).
        if (!(small | bonus)) continue;
        // The table's order is its priority: the first matching row pays and ends the line, while
        // other lines add to the same total.
        for (int i = 0; i < t.count; ++i) {
            const PayRow& r = t.rows[i];
            uint8_t b = r.bonusByte ? bonus : small;
            if (b & r.mask) {
                SetB(0x7E1A, B(0x7E1A) | r.result);
                int pay = B(0x7E6D) + r.medals;
                // The payout of a whole game is held at 15 medals, however many lines win.
                SetB(0x7E6D, pay > 15 ? 15 : pay);
                break;
            }
        }
    }
    if (driver_) {
        // Small symbol bits are reported as prizes 1 to 8 and bonus bits as 9 to 12.
        if (B(0x7E8B))
            for (int k = 0; k < 8; ++k)
                if (B(0x7E8B) & (1 << k)) driver_->OnPrize(k + 1);
        if (B(0x7E8C))
            for (int k = 0; k < 4; ++k)
                if (B(0x7E8C) & (1 << k)) driver_->OnPrize(k + 9);
    }
    // This must come after the prize calls, because it clears the symbol bytes they read.
    if (B(0x7E1A) & 0x04) StartBigWork();
}

// Wipes the role, the bonus bits and the jac counters, so the next ApplyResult finds no old role.
// The range ends below 0x7E9E, which keeps the long replay time drawn with the big.
void MachineCore::StartBigWork() { ClearWork(0x7E77, 0x7E9A); }

int MachineCore::BonusCounting() {
    // EffectLottery counts the long replay time down at the lever, but it is switched off only
    // here, so the last game still plays under it.
    if (W(0x7E9E) == 0) SetB(0x7E1B, 0);
    uint8_t state = B(0x7E19);
    if (state & 0x01) {
        SetB(0x7E19, state & ~0x01);
        SetB(0x7E30, B(0x7E30) & ~0x80);
    }
    bool ended = false;
    if (state & 0x02) {
        bool jacEnds = false;
        // A jac ends after 12 games or 8 wins, whichever comes first, as set by ApplyResult. A
        // miss uses up a game; a win uses up a win as well, and eight wins in a row end it after
        // eight games.
        if (!(B(0x7E8B) & 0xD0)) {
            SetB(0x7E97, B(0x7E97) ? B(0x7E97) - 1 : 0);
            jacEnds = B(0x7E97) == 0;
        } else {
            SetB(0x7E98, B(0x7E98) ? B(0x7E98) - 1 : 0);
            if (B(0x7E98) > 0) {
                SetB(0x7E97, B(0x7E97) ? B(0x7E97) - 1 : 0);
                jacEnds = B(0x7E97) == 0;
            } else {
                jacEnds = true;
            }
        }
        if (jacEnds) {
            SetB(0x7E36, B(0x7E36) & ~0x20);
            SetB(0x7E19, B(0x7E19) & ~0x02);
            QueueCommand(7);
            // A jac outside a big ends without EndOfBonus. Its start switched the long replay time
            // off, so any games left are taken up again here.
            if (!(state & 0x04)) {
                SetB(0x7E0C, 99);
                if (W(0x7E9E) > 0) SetB(0x7E1B, 0xFF);
            } else {
                SetB(0x7E9A, B(0x7E9A) ? B(0x7E9A) - 1 : 0);
                // Inside a big the end of a jac is also the end of the big when it was the last
                // jac or no small games remain.
                ended = B(0x7E9A) == 0 || B(0x7E99) == 0;
            }
        }
    } else if (state & 0x04) {
        int left = FromBcd(B(0x7E99));
        SetB(0x7E99, ToBcd(left > 0 ? left - 1 : 0));
        // If this last small game has just won a jac, the big must live on; the test after that
        // jac ends it instead.
        if (!(B(0x7E1A) & 0x02)) ended = B(0x7E99) == 0;
    }
    if (!ended) return 0;
    SetB(0x7E0F, 0);
    SetB(0x7E13, 0);
    SetB(0x7E0C, 99);
    SetB(0x7E0D, 0);
    QueueCommand(5);
    return 1;
}

void MachineCore::EndOfBonus() {
    SetB(0x7E19, 0);
    SetB(0x7E36, 0);
    // Keeps the credit at 0x7E0E below the range and the game count at 0x7E9E above it. The
    // command ring lies inside, so unsent bytes are dropped and the closing command has to be
    // queued afterwards.
    ClearWork(0x7E0F, 0x7E9D);
    if (W(0x7E9E) == 0) {
        QueueCommand(24);
    } else {
        SetB(0x7E1B, 0xFF);
        QueueCommand(25);
    }
}

void MachineCore::NoticeLamps() {
    int effect = B(0x7E9D);
    if (effect > 16) {
        MachineMessage("effect id %d out of range; no lamps", effect);
        return;
    }
    if (kEffectFlags[effect] & 0x80) SetB(0x7E31, B(0x7E31) | 0x0F);
}

// Returns true when the caller must wait for 0x7E41 and then call NoticeLamps itself. Without a
// pause the lamps are lit here. If they are already lit from an earlier game, there is neither a
// pause nor a change.
bool MachineCore::ResultCommand() {
    QueueCommand(19);
    if (B(0x7E31) & 0x01) return false;
    int effect = B(0x7E9D);
    if (effect > 16) {
        MachineMessage("effect id %d out of range; no wait", effect);
        return false;
    }
    int selector = kEffectFlags[effect] & 0x7F;
    if (selector) {
        SetW(0x7E41, kWaitTable[selector & 7]);
        return true;
    }
    NoticeLamps();
    return false;
}

// ---- game cycle pieces ----

void MachineCore::GamePreparation() {
    // The old bet is read before it is cleared, since ApplyResult needs it as the size of a
    // replay's bet.
    int lastBet = B(0x7E6C);
    lastBet_ = uint8_t(lastBet);
    // Starts the idle time, after which step 0x43C sends command 9 once.
    SetW(0x7E3F, 15981);
    SetB(0x7E2F, 0x38);
    SetB(0x7E15, 0xE0);
    SetB(0x7E6C, 0);
    SetB(0x7E7F, 0);
    SetB(0x7E18, 0);
    SetB(0x7E8B, 0xFF);
    SetB(0x7E8C, 0x0F);
    // All symbols count as possible on every line until LineUpdate narrows the masks reel by reel.
    for (int i = 0; i < 5; ++i) {
        SetB(0x7E8D + i, 0xFF);
        SetB(0x7E92 + i, 0x0F);
    }
    SetB(0x7E71, (B(0x7E02) >> 6) & 1);
    // BonusDigits reads the state byte and counters that ApplyResult writes, so this order must
    // stay.
    ApplyResult(lastBet);
    BonusDigits();
    regs_.resultA = 0;
    regs_.resultB = 0;
}

void MachineCore::ApplyResult(int lastBet) {
    uint8_t result = B(0x7E1A);
    SetB(0x7E1A, 0);
    uint8_t state = B(0x7E19) & ~0x20;
    int role = B(0x7E7B);
    // Only one result takes effect, a replay first, then a jac, then a big. With none of them, a
    // drawn bonus that was not lined up becomes a held flag: 0x08 or 0x10.
    if (result & 0x01) {
        state |= 0x01;
        SetB(0x7E6E, lastBet);
        SetW(0x7E3B, 280);
        QueueCommand(8);
    } else if (result & 0x02) {
        // The jac uses up the 0x08 flag but keeps 0x04, so a jac won during a big leaves both
        // states on.
        state = uint8_t((state & ~0x08) | 0x02);
        SetB(0x7E36, B(0x7E36) | 0x20);
        SetB(0x7E1B, 0);
        SetB(0x7E97, 12);
        SetB(0x7E98, 8);
        QueueCommand(6);
    } else if (result & 0x04) {
        state = 0x04;
        SetB(0x7E36, B(0x7E36) | 0x10);
        SetB(0x7E1B, 0);
        // This counter is BCD, so 0x30 means 30 small games.
        SetB(0x7E99, 0x30);
        SetB(0x7E9A, 3);
        QueueCommand(4);
    } else if (role == mtab::kReg) {
        state |= 0x08;
        SetB(0x7E1B, 0);
    } else if (role == kBig) {
        state |= 0x10;
        SetB(0x7E1B, 0);
    }
    // 0x20 marks a game with no bonus running and no flag held. A replay does not prevent it,
    // because bit 0x01 is not among the bits tested.
    if (!(state & 0x1E)) state |= 0x20;
    SetB(0x7E19, state);
}

void MachineCore::BonusDigits() {
    uint8_t state = B(0x7E19);
    if (state & 0x02) {
        SetB(0x7E10, 0xF0 + (B(0x7E98) & 0x0F));
        SetB(0x7E11, (state & 0x04) ? B(0x7E9A) : 1);
        SetB(0x7E0D, 0);
        SetB(0x7E0C, 0x7F);
    } else if (state & 0x04) {
        SetB(0x7E10, B(0x7E99));
        SetB(0x7E11, B(0x7E9A));
        // Makes the digit with select bit 0x04 blink, the one that shows 0x7E11.
        SetB(0x7E0D, 4);
        SetB(0x7E0C, 0x7F);
    }
}

void MachineCore::BetStep() {
    SetB(0x7E0F, 0);
    QueueCommand(10);
    int bet = B(0x7E6C) + 1;
    SetB(0x7E6C, bet);
    // One, two or three medals play 1, 3 or 5 lines, the count LineUpdate and Judge work with.
    SetB(0x7E6B, bet >= 3 ? 5 : bet == 2 ? 3 : 1);
    SetB(0x7E13, bet >= 3 ? 0xE0 : bet == 2 ? 0xC0 : 0x80);
    // Bit 0x01 of 0x7E18 means the bet is complete; later medals then go to the credit. A replay
    // is complete at the previous game's bet, a jac game at one medal.
    int full = ReplayGame() ? B(0x7E6E) : InJac() ? 1 : 3;
    if (bet == full) SetB(0x7E18, B(0x7E18) | 0x01);
}

void MachineCore::MedalStep() {
    // Tested before this medal is counted: 52 means it fills the last place of three bet medals
    // and 50 credits. In the jac state the bet is one medal, hence 50.
    if (B(0x7E6C) + Credit() == (InJac() ? 50 : 52)) CloseAcceptance();
    if (driver_) driver_->OnMedalInserted();
    SetInBit(2, 1, 0);
    SetInBit(2, 2, 0);
    if (regs_.medalsToInsert) {
        --regs_.medalsToInsert;
        if (regs_.medalsToInsert) SetB(0x7E43, 56);
    }
    // Marks that medals were put in by hand this game, after which BetInput refuses to turn the
    // bet back into credit.
    SetB(0x7E18, B(0x7E18) | 0x02);
    if (!(B(0x7E18) & 0x01)) {
        BetStep();
        if (driver_) driver_->OnInsertedMedalBet();
    } else {
        AddCredit(1);
        QueueCommand(10);
    }
}

bool MachineCore::BetInput() {
    uint8_t held = B(0x7E05);
    uint8_t pressed = B(0x7E06);
    if (!ReplayGame()) {
        // Automatic play waits here until the driver has medals again. In manual play the rest of
        // the request is given up.
        if (regs_.waitingForMedals) {
            int available = driver_ ? driver_->HasMedals() : 1;
            if (available > 0) {
                regs_.waitingForMedals = 0;
            } else if (!IsAuto()) {
                regs_.medalsToInsert = 0;
                regs_.waitingForMedals = 0;
            }
        } else if (regs_.medalsToInsert && !InLogical(2, 2) && Credit() == 0 && B(0x7E43) == 0) {
            // A medal is passed in as a level on the sensor bit, so it takes the same path through
            // MedalStep as any other. The tests above wait until the previous medal's bit is off
            // and its 56-interrupt gap is over.
            if (!driver_ || driver_->TakeMedal())
                SetInBit(2, 2, 1);
            else
                regs_.waitingForMedals = 1;
        } else if (IsAuto() && !regs_.medalsToInsert && !(held & 0x1F) && !(pressed & 0x1F)) {
            // Not while the bet's medals go in: a new press would restart them.
            int bet = B(0x7E6C);
            if (InJac()) {
                if (bet != 1) SetOneBet(1);
            } else if (FlagHeld()) {
                if (bet == 0) SetOneBet(1);
            } else if (bet != 3) {
                SetMaxBet(1);
            }
        }
    }
    if ((B(0x7E30) & 0x40) && (InLogical(2, 1) || InLogical(2, 2))) {
        SetB(0x7E18, B(0x7E18) & ~0x80);
        MedalStep();
        return false;
    }
    // Only a fresh press counts, and not while another button of port 1 is held down from before.
    if (!(pressed & 0x0F) || (held & ~pressed)) return false;
    SetB(0x7E18, B(0x7E18) & ~0x80);
    int request = (pressed & 0x04) ? 3 : (pressed & 0x02) ? 2 : 1;
    if (IsAuto() && FlagHeld()) request = 1;
    if (driver_) driver_->OnBet(request);
    if (IsAuto()) {
        SetOneBet(0);
        SetTwoBet(0);
        SetMaxBet(0);
    }
    if (InJac()) request = 1;
    int bet = B(0x7E6C);
    if (request == bet) return false;
    // Asking for less returns the whole bet to the credit and leaves it at 0, not at the smaller
    // bet, so the player has to press again.
    if (request < bet) {
        if (B(0x7E18) & 0x02) return false;
        AddCredit(bet);
        SetB(0x7E6C, 0);
        SetB(0x7E13, 0);
        SetB(0x7E18, B(0x7E18) & ~0x01);
        return false;
    }
    // Only the difference is fetched: asking for 3 with 1 already bet leaves 2, which step 0x67F
    // takes from the credit one by one.
    regs_.requestedBet = uint8_t(request - bet);
    return true;
}

bool MachineCore::Lever() {
    regs_.phase = 1;
    uint8_t held = B(0x7E05);
    uint8_t pressed = B(0x7E06);
    int bet = B(0x7E6C);
    if (IsAuto() && !(held & 0xFF) && !pressed && (B(0x7E18) & 0x80)) {
        bool pull;
        if (ReplayGame())
            pull = bet == B(0x7E6E);
        else if (InJac())
            pull = bet == 1;
        else if (FlagHeld())
            pull = bet > 0;
        else
            pull = bet == 3;
        if (pull) SetLever(1);
    }
    if (bet == 0 || regs_.medalsToInsert) return false;
    bool justSet = false;
    // The lever is armed when nothing is held, or when the lever alone has just gone down.
    // Otherwise the arming is dropped after this pass, so a lever held from before starts no game.
    if (!(held & ~(pressed & 0x10))) {
        SetB(0x7E18, B(0x7E18) | 0x80);
        justSet = true;
    }
    bool accepted = (pressed & 0x10) && (B(0x7E18) & 0x80);
    if (!justSet) SetB(0x7E18, B(0x7E18) & ~0x80);
    if (!accepted) return false;
    CloseAcceptance();
    // The ports change with every DrawRandom, so both lottery numbers are fixed at the moment of
    // the lever and Lottery works from these copies.
    SetW(0x7E77, in_[3] | in_[4] << 8);
    SetW(0x7E79, in_[5] | in_[6] << 8);
    if (driver_) driver_->OnLever(FlagHeld() ? 1 : 0);
    regs_.medalsToInsert = 0;
    if (IsAuto()) SetLever(0);
    SetB(0x7E6F, B(0x7E6F) + 2 * bet);
    QueueCommand(11);
    Lottery();
    EffectLottery();
    return true;
}

void MachineCore::StartReels() {
    for (int r = 0; r < 3; ++r) {
        // Bits 0x20, 0x40 and 0x80 stand for reels 0 to 2, the same bits the stop buttons use.
        if (!(reelsToStart_ & (0x20 << r))) continue;
        int base = kReelBase[r];
        SetB(0x7E2F, 0x38);
        SetB(base + kState, 1);
        SetB(base + kTimer, 1);
        SetB(base + kAccel, 19);
        SetB(base + kIndexSeen, 0);
        SetB(base + kInSymbol, 20);
        SetB(base + kPosition, 0);
        // 0xFF is no reel position, so the reel has no target until StopControl sets one.
        SetB(base + kTarget, 0xFF);
        if (driver_) driver_->ClearReelRest(r);
    }
    reelsToStart_ = 0;
}

void MachineCore::AutoStopPress() {
    if (!IsAuto() || B(0x7E05) || B(0x7E06) || B(0x7E7F) >= 3) return;
    // The order comes from the saved state or the driver: one past the six
    // orders would read past the table.
    int order = regs_.stopOrder < 6 ? regs_.stopOrder : 0;
    int reel = kStopOrders[order][B(0x7E7F)];
    // If the reel due by the order has already stopped, the next one is taken when it turns
    // evenly, and the remaining one otherwise.
    if (B(kReelBase[reel] + kState) == 0) {
        int next = (reel + 1) % 3;
        reel = B(kReelBase[next] + kState) == 2 ? next : (reel + 2) % 3;
    }
    int base = kReelBase[reel];
    int steps = B(base + kInSymbol);
    // The press is seen only after the next Interrupt, which also moves the reel a step. With one
    // step left in the symbol, that would already carry it past the aimed position, hence at least
    // 2.
    if ((B(0x7E2F) & (1 << reel)) && B(base + kPosition) == regs_.aim[reel] && steps >= 2 && steps <= 17)
        SetStopButton(reel, 1);
}

bool MachineCore::StopButtons() {
    // For 108 interrupts after a stop no further stop is accepted, which keeps the stops apart.
    if (B(0x7E45)) return false;
    uint8_t enabled = B(0x7E15);
    uint8_t pressed = enabled & B(0x7E06) & 0xE0;
    if (W(0x7E37)) {
        // A button still held down blocks the others, and the lamps show the buttons as closed
        // meanwhile.
        if (B(0x7E05) & ~pressed) {
            SetB(0x7E2F, 0x38);
            return false;
        }
    } else {
        // When the time limit from step 0x6FC has run out, every button still open counts as
        // pressed. The reels then stop by themselves in order, one per lockout period.
        pressed = enabled & 0xE0;
    }
    if (!pressed) {
        // Open buttons light bits 0 to 2 and closed ones bits 3 to 5. With reel 0 stopped the
        // enable byte is 0xC0, which gives 0x06 | 0x08 = 0x0E.
        SetB(0x7E2F, ((enabled >> 5) & 7) | ((~enabled >> 2) & 0x38));
        return false;
    }
    int r = (pressed & 0x20) ? 0 : (pressed & 0x40) ? 1 : 2;
    uint8_t bit = uint8_t(0x20 << r);
    SetB(0x7E15, enabled & ~bit);
    SetB(0x7E80, r + 1);
    SetB(0x7E16, B(0x7E16) | bit);
    int stops = B(0x7E7F) + 1;
    SetB(0x7E7F, stops);
    // State 3 and the target from StopControl must be set in the same call, as the next Interrupt
    // already compares position and target.
    SetB(kReelBase[r] + kState, 3);
    SetB(0x7E2F, 0x38);
    SetB(0x7E45, 108);
    QueueCommand(13);
    if (driver_) driver_->OnStopButton(r, stops);
    regs_.phase = uint16_t(2 + stops);
    if (IsAuto()) SetStopButton(r, 0);
    StopControl(r);
    return true;
}

void MachineCore::GameEndEvent() {
    if (driver_) driver_->OnGameEnd(regs_.resultA, regs_.resultB, regs_.resultC);
}

// ---- main program ----

int MachineCore::MainStep() {
    // A chain of steps that never reaches a wait point would hold the driver
    // for ever: one call runs at most 64 steps.
    for (int guard = 0; guard < 64; ++guard) {
        // A step that returns waits for the next call, and one that continues goes straight on.
        // The step number is stored before either, so the program can resume from regs_ alone.
        switch (regs_.step) {
            case 0x000: {
                SetInBit(0, 2, 1);
                SetInBit(0, 4, 1);
                SetInBit(0, 5, 1);
                int setting = B(0x7E00);
                if (setting < 1 || setting > 6) SetB(0x7E00, 1);
                ClearWork(0x7E01, kWorkBase + kWorkSize - 1);
                QueueCommand(1);
                regs_.settingChosen = B(0x7E00);
                SetB(0x7E0F, B(0x7E00));
                SetB(0x7E12, B(0x7E00));
                SetB(0x7E0C, 0xC0);
                SetLever(1);
                regs_.step = 0x3C6;
                return kCyclesPerStep;
            }
            case 0x3C6:
                if (B(0x7E06) & 0x10) {
                    SetB(0x7E0F, 0);
                    SetB(0x7E12, 0);
                    SetLever(0);
                    SetInBit(0, 2, 0);
                    regs_.step = 0x3E5;
                    continue;
                }
                if (B(0x7E08) & 0x01) {
                    // Moves the setting on by one and wraps it: 3 becomes 4, 6 becomes 1.
                    regs_.settingChosen = uint8_t(regs_.settingChosen % 6 + 1);
                    SetB(0x7E0F, regs_.settingChosen);
                    SetB(0x7E12, regs_.settingChosen);
                }
                return kCyclesPerStep;
            case 0x3E5:
                if (B(0x7E02) & 0x04) return kCyclesPerStep;
                SetB(0x7E0C, 0);
                SetB(0x7E00, regs_.settingChosen);
                regs_.step = 0x3F1;
                continue;
            case 0x3F1:
                // The clear below would wipe the command ring, so the step waits until every
                // queued byte has gone out.
                if (B(0x7E1C)) return kCyclesPerStep;
                if (driver_) driver_->OnSettingConfirmed(B(0x7E00));
                ClearWork(0x7E01, kWorkBase + kWorkSize - 1);
                regs_.step = 0x343;
                continue;
            case 0x343:
                SetB(0x7E0C, 99);
                SetB(0x7E01, (in_[0] ^ kInMask[0]) & 0x30);
                regs_.step = 0x41E;
                return kCyclesPerStep;
            case 0x41E:
                GamePreparation();
                regs_.resultC = 0;
                if (driver_) driver_->OnGameReady();
                regs_.phase = 0;
                if (ReplayGame()) {
                    regs_.step = 0x548;
                } else {
                    OpenAcceptance();
                    regs_.step = 0x43C;
                }
                continue;
            case 0x43C:
                if (!InBonus() && B(0x7E6C) == 0 && (B(0x7E03) & 0x04)) {
                    CloseAcceptance();
                    regs_.savedDigits[0] = B(0x7E0F);
                    regs_.savedDigits[1] = B(0x7E0C);
                    // Shows the setting beside the credit: 99 is 0x63, and with 0x80 added and
                    // 0x20 removed it becomes 0xC3. Both changed bytes were saved above and are
                    // put back in step 0x596.
                    SetB(0x7E0C, (B(0x7E0C) | 0x80) & ~0x20);
                    SetB(0x7E12, B(0x7E00));
                    regs_.step = 0x596;
                    return kCyclesPerStep;
                }
                // Bit 0x40 makes this happen once per game; GamePreparation clears it and restarts
                // the timer.
                if (W(0x7E3F) == 0 && !(B(0x7E18) & 0x40)) {
                    SetB(0x7E18, B(0x7E18) | 0x40);
                    SetB(0x7E13, 0);
                    QueueCommand(9);
                }
                regs_.step = 0x440;
                continue;
            case 0x440:
                regs_.step = BetInput() ? 0x675 : 0x444;
                continue;
            case 0x444:
                if (Lever()) {
                    regs_.step = 0x6FC;
                    continue;
                }
                regs_.step = 0x43C;
                return kCyclesPerStep;
            case 0x548:
                if (W(0x7E3B)) return kCyclesPerStep;
                SetB(0x7E30, B(0x7E30) | 0x80);
                regs_.step = 0x552;
                continue;
            case 0x552:
                BetStep();
                if (driver_) driver_->OnReplayBet();
                // A replay's bet is repeated medal by medal, 56 interrupts apart, until BetStep
                // reports it complete.
                if (!(B(0x7E18) & 0x01)) {
                    SetW(0x7E3B, 56);
                    regs_.step = 0x548;
                    return kCyclesPerStep;
                }
                regs_.step = 0x43C;
                continue;
            case 0x596:
                if (B(0x7E02) & 0x04) return kCyclesPerStep;
                SetB(0x7E0F, regs_.savedDigits[0]);
                SetB(0x7E0C, regs_.savedDigits[1]);
                OpenAcceptance();
                regs_.step = 0x440;
                continue;
            case 0x675:
                // Runs again for every medal, so a request can start on credit and finish with
                // inserted medals when the credit runs out.
                if (Credit() == 0) {
                    regs_.medalsToInsert = regs_.requestedBet;
                    regs_.requestedBet = 0;
                    SetB(0x7E43, 56);
                    OpenAcceptance();
                    regs_.step = 0x444;
                    continue;
                }
                regs_.medalsToInsert = 0;
                CloseAcceptance();
                regs_.step = 0x67F;
                return kCyclesPerStep;
            case 0x67F:
                if (B(0x7E43)) return kCyclesPerStep;
                SetB(0x7E43, 56);
                BetStep();
                AddCredit(-1);
                if (driver_) driver_->OnMedalBet();
                if (regs_.requestedBet) --regs_.requestedBet;
                if (regs_.requestedBet) {
                    regs_.step = 0x675;
                    return kCyclesPerStep;
                }
                OpenAcceptance();
                regs_.step = 0x444;
                continue;
            case 0x6FC:
                // The timer was started by the previous game at this same point, so reel starts
                // are at least 2185 interrupts apart. A quick player waits here.
                if (W(0x7E3D)) return kCyclesPerStep;
                SetW(0x7E3D, 2185);
                QueueCommand(12);
                // Moves the motor counter back two and makes it even, where two coils are on. A
                // counter of 13 becomes 10, and the first step then uses pattern 11 & 7 = 3.
                for (int r = 0; r < 3; ++r) SetB(kReelBase[r] + kPhase, (B(kReelBase[r] + kPhase) - 2) & 0xFE);
                SetW(0x7E37, 21365);
                if (driver_) driver_->SelectStopTable();
                regs_.phase = 2;
                reelsToStart_ = 0xE0;
                regs_.step = 0x45E;
                continue;
            case 0x45E:
                StartReels();
                regs_.step = 0x461;
                continue;
            case 0x461: {
                // One turn is 21 symbols, so a count of 23 means the index mark should have passed
                // already. All three reels are then started afresh.
                bool missed = false;
                for (int r = 0; r < 3; ++r)
                    if (B(kReelBase[r] + kState) == 2 && B(kReelBase[r] + kPosition) >= 23) missed = true;
                if (missed) {
                    reelsToStart_ = 0xE0;
                    regs_.step = 0x45E;
                    return kCyclesPerStep;
                }
                regs_.step = 0x466;
                continue;
            }
            case 0x466: {
                // No stop is accepted before every reel has seen its index mark, because until
                // then the counted positions mean nothing.
                bool allSeen = true;
                for (int r = 0; r < 3; ++r)
                    if (B(kReelBase[r] + kIndexSeen) != 0xFF) allSeen = false;
                if (!allSeen) {
                    regs_.step = 0x461;
                    return kCyclesPerStep;
                }
                AutoStopPress();
                regs_.step = 0x46B;
                continue;
            }
            case 0x46B: {
                StopButtons();
                if (B(0x7E14)) {
                    int reel = B(0x7E14);
                    SetB(0x7E14, 0);
                    if (reel >= 1 && reel <= 3) QueueCommand(13 + reel);
                }
                // Three presses are not enough: each reel must also have finished its hold time
                // and be back in state 0 before the result is judged.
                bool allStopped = B(0x7E7F) >= 3;
                for (int r = 0; r < 3; ++r)
                    if (B(kReelBase[r] + kState) != 0) allStopped = false;
                if (!allStopped) {
                    regs_.step = 0x461;
                    return kCyclesPerStep;
                }
                if (driver_) driver_->OnAllReelsStopped();
                regs_.phase = 5;
                Judge();
                // A won jac or big puts the notice lamps out. A big also waits for the pause of
                // its command, while a jac goes on at once.
                if (B(0x7E1A) & 0x06) {
                    SetB(0x7E31, B(0x7E31) & ~0x0F);
                    if (B(0x7E1A) & 0x04) {
                        QueueCommand(20);
                        regs_.step = 0xE04;
                        return kCyclesPerStep;
                    }
                    QueueCommand(19);
                    regs_.step = 0x47F;
                    continue;
                }
                if (ResultCommand()) {
                    regs_.step = 0xE1E;
                    return kCyclesPerStep;
                }
                regs_.step = 0x47F;
                continue;
            }
            case 0xE04:
                if (W(0x7E41)) return kCyclesPerStep;
                regs_.step = 0x47F;
                continue;
            case 0xE1E:
                if (W(0x7E41)) return kCyclesPerStep;
                NoticeLamps();
                regs_.step = 0x47F;
                continue;
            case 0x47F:
                regs_.step = PayoutStart() ? 0x85E : 0x488;
                continue;
            case 0x85E:
                // Medals go to the credit up to 50 and are paid out beyond that. The test is made
                // again for each medal, so one win can be split between both.
                if (Credit() < 50) {
                    SetB(0x7E46, 54);
                    regs_.step = 0x86A;
                } else {
                    SetB(0x7E31, B(0x7E31) | 0x10);
                    SetB(0x7E72, 0xFF);
                    SetB(0x7E02, B(0x7E02) | 0x03);
                    SetW(0x7E39, 267);
                    SetB(0x7E47, 54);
                    regs_.step = 0x9F4;
                }
                return kCyclesPerStep;
            case 0x86A:
                if (B(0x7E46)) return kCyclesPerStep;
                AddCredit(1);
                if (driver_) driver_->OnCreditIn();
                regs_.step = 0x87A;
                continue;
            case 0x9F4:
                if (B(0x7E47)) return kCyclesPerStep;
                if (driver_) driver_->OnMedalOut();
                SetB(0x7E02, B(0x7E02) & ~0x03);
                regs_.step = 0x87A;
                continue;
            case 0x87A:
                // The win display is BCD and counts up while 0x7E6D counts down to 0.
                SetB(0x7E0F, ToBcd(FromBcd(B(0x7E0F)) + 1));
                SetB(0x7E6D, B(0x7E6D) ? B(0x7E6D) - 1 : 0);
                if (B(0x7E6D)) {
                    regs_.step = 0x85E;
                    continue;
                }
                SetB(0x7E31, B(0x7E31) & ~0x10);
                SetB(0x7E72, 0);
                QueueCommand(18);
                regs_.step = 0x488;
                continue;
            case 0x488:
                regs_.step = BonusCounting() ? 0x909 : 0x48B;
                if (regs_.step == 0x909) return kCyclesPerStep;
                continue;
            case 0x48B:
                GameEndEvent();
                regs_.step = 0x41E;
                return kCyclesPerStep;
            case 0x909:
                if (W(0x7E41)) return kCyclesPerStep;
                // Runs only after the pause timer has run out, since it clears that timer and the
                // command ring along with the rest.
                EndOfBonus();
                regs_.step = 0x96E;
                return kCyclesPerStep;
            case 0x96E:
                if (W(0x7E41)) return kCyclesPerStep;
                regs_.step = 0x971;
                continue;
            case 0x971:
                GameEndEvent();
                regs_.step = 0x41E;
                return kCyclesPerStep;
            default:
                MachineMessage("program step 0x%X unknown; back to game preparation", regs_.step);
                regs_.step = 0x41E;
                return kCyclesPerStep;
        }
    }
    return kCyclesPerStep;
}

bool MachineCore::PayoutStart() {
    bool replay = B(0x7E1A) & 0x01;
    // A replay pulses the payout output for as many medals as were bet, although nothing is paid
    // and the payout steps are skipped. A win of 8 adds 16 toggles.
    SetB(0x7E70, B(0x7E70) + 2 * (replay ? B(0x7E6C) : B(0x7E6D)));
    if (replay || B(0x7E6D) == 0) return false;
    QueueCommand(17);
    return true;
}

// ---- fast game: one whole game in one call, no motors and no waits ----

void MachineCore::FastBet() {
    int full = InJac() ? 1 : 3;
    // Each pass raises the bet by one, from credit or by an inserted medal, so the loop ends at
    // the full bet.
    while (B(0x7E6C) < full) {
        if (Credit() > 0) {
            BetStep();
            AddCredit(-1);
            if (driver_) driver_->OnMedalBet();
        } else {
            if (driver_) driver_->TakeMedal();  // the fast game bets whether or not the player had one
            MedalStep();
        }
    }
}

void MachineCore::FastStop(int reel) {
    int base = kReelBase[reel];
    // The reel is placed at its aim as if the button had been pressed exactly there; StopControl
    // then slides it as in a normal game.
    SetB(base + kPosition, regs_.aim[reel] % 21);
    SetB(0x7E45, 0);
    SetB(0x7E80, reel + 1);
    SetB(0x7E15, B(0x7E15) & ~(0x20 << reel));
    int stops = B(0x7E7F) + 1;
    SetB(0x7E7F, stops);
    SetB(base + kState, 3);
    SetB(0x7E2F, 0x38);
    QueueCommand(13);
    if (driver_) driver_->OnStopButton(reel, stops);
    regs_.phase = uint16_t(2 + stops);
    int target = StopControl(reel);
    SetB(base + kPosition, target);
    SetB(base + kState, 0);
    if (driver_) {
        // Gives the motor step a few steps into the symbol: target 1 is step 22 and target 20 is
        // step 383, within the 400 of a turn.
        driver_->SetReelStep(reel, target == 0 ? 4 : target * 19 + 3);
        driver_->OnReelStopped(reel, (target + 1) % 21, target);
    }
    QueueCommand(14 + reel);
}

int MachineCore::FastGame() {
    // Returns 0 without touching anything unless play mode 4 is set, and 1 after a complete game.
    if (regs_.playMode != 4) return 0;
    // Straight after power on the program stands before its first game preparation.
    if (regs_.step == 0x41E) FastPreparation();
    uint32_t r = random_.Next();
    for (int i = 0; i < 4; ++i) in_[3 + i] = uint8_t(r >> (8 * i));
    regs_.randomByte = uint8_t(random_.Next());
    // Interrupt does not run inside this call, so the effect number is drawn directly instead of
    // being stepped.
    SetW(0x7E9B, random_.Next() & 0xFFFF);
    // Preparation has already placed a replay's bet, and a bet completed by hand is kept as it is.
    if (!ReplayGame() && !(B(0x7E18) & 0x01)) FastBet();

    regs_.phase = 1;
    CloseAcceptance();
    SetW(0x7E77, in_[3] | in_[4] << 8);
    SetW(0x7E79, in_[5] | in_[6] << 8);
    if (driver_) driver_->OnLever(FlagHeld() ? 1 : 0);
    regs_.medalsToInsert = 0;
    SetB(0x7E6F, B(0x7E6F) + 2 * B(0x7E6C));
    QueueCommand(11);
    Lottery();
    EffectLottery();
    SetW(0x7E3D, 2185);
    QueueCommand(12);
    for (int i = 0; i < 3; ++i) SetB(kReelBase[i] + kPhase, (B(kReelBase[i] + kPhase) - 2) & 0xFE);
    SetW(0x7E37, 21365);
    if (driver_) driver_->SelectStopTable();
    reelsToStart_ = 0xE0;
    regs_.phase = 2;
    StartReels();

    while (B(0x7E7F) < 3) {
        // The order comes from the saved state or the driver: one past the six
    // orders would read past the table.
    int order = regs_.stopOrder < 6 ? regs_.stopOrder : 0;
        int reel = kStopOrders[order][B(0x7E7F)];
        FastStop(reel);
    }

    if (driver_) driver_->OnAllReelsStopped();
    regs_.phase = 5;
    Judge();
    if (B(0x7E1A) & 0x06) {
        SetB(0x7E31, B(0x7E31) & ~0x0F);
        QueueCommand((B(0x7E1A) & 0x04) ? 20 : 19);
    } else if (ResultCommand()) {
        NoticeLamps();
    }
    // Commands may have started the pause timer. It is cleared so that the normal program does not
    // wait for a game already over.
    SetW(0x7E41, 0);
    if (PayoutStart()) {
        while (B(0x7E6D)) {
            if (Credit() < 50) {
                AddCredit(1);
                if (driver_) driver_->OnCreditIn();
            } else if (driver_) {
                driver_->OnMedalOut();
            }
            SetB(0x7E0F, ToBcd(FromBcd(B(0x7E0F)) + 1));
            SetB(0x7E6D, B(0x7E6D) - 1);
        }
        QueueCommand(18);
    }
    if (BonusCounting()) {
        SetW(0x7E41, 0);
        EndOfBonus();
    }
    SetW(0x7E41, 0);
    GameEndEvent();

    // The next game is prepared before returning, so the machine is left at step 0x440 with its
    // bet open and MainStep can take over from there.
    FastPreparation();
    return 1;
}

void MachineCore::FastPreparation() {
    GamePreparation();
    regs_.resultC = 0;
    if (driver_) driver_->OnGameReady();
    regs_.phase = 0;
    if (ReplayGame()) {
        SetB(0x7E30, B(0x7E30) | 0x80);
        // The limit of three ends the loop even if the stored replay bet is one that BetStep never
        // matches.
        while (!(B(0x7E18) & 0x01) && B(0x7E6C) < 3) {
            BetStep();
            if (driver_) driver_->OnReplayBet();
        }
    } else {
        OpenAcceptance();
    }
    // Drops the gap between reel starts and the replay pause, so that play continued by MainStep
    // starts without a wait.
    SetW(0x7E3D, 0);
    SetW(0x7E3B, 0);
    regs_.step = 0x440;
}
