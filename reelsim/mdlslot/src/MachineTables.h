// Fixed tables of the control program: lottery weights, reel strips and role
// bits, stop control, payout, effects and commands.
#pragma once
#include <cstdint>

namespace mtab {

enum Role { kLoss, kCherry, kSuika, kBellA, kBellB, kBellC, kReplay, kReg, kBig, kRoleCount };

// Lottery: 18 weights indexed by (setting - 1) x 3 + (bet - 1).
using Weights = uint16_t[18];
extern const Weights kCherryW, kSuikaW, kBellW, kReplayW, kReplayLongW, kRegW, kBigW;
extern const Weights kBigCherryW, kBigSuikaW, kBigBellW, kBigReplayW, kJacW;
struct LongPair {
    uint16_t weight;
    uint16_t games;
};
extern const LongPair kLongTable[11];
extern const uint8_t kRoleSmall[kRoleCount], kRoleBonus[kRoleCount];
extern const uint8_t kJacRoleSmall[2];

// Reels.
extern const uint8_t kStrips[3][21];
extern const uint8_t kPosSmall[3][23], kPosBonus[3][23];
extern const uint8_t kLineRow[5][3];  // window row per line and reel

struct RowMask {
    int8_t row;  // -1 = no entry
    uint8_t mask;
};
extern const RowMask kClass0List[4][9];
extern const RowMask kClass12List[4][27];
extern const RowMask kClass12Jac[2];
struct KeyEntry {
    uint8_t key;
    RowMask entry;
};
extern const KeyEntry kSecondA[3], kSecondB[4], kSecondC[3];
struct RoleKey {
    uint8_t left;
    uint8_t row;
    uint8_t mask3;
    uint8_t mask2;
};
struct RoleKeyList {
    const RoleKey* keys;
    int count;
};
extern const RoleKeyList kSecondRoles[kRoleCount];
extern const uint8_t kFallback[3][84];
struct MaskPair {
    uint8_t weight;
    uint8_t bit;
};
struct MaskList {
    MaskPair pairs[4];
    int count;
};
extern const MaskList kMaskLists[18];  // ids 8..25
// Row tables by (class, reel): rows of 21 bytes.
struct RowTable {
    const uint8_t (*rows)[21];
    int count;
};
RowTable RowTableFor(int cls, int reel);

// Payout.
struct PayRow {
    uint8_t bonusByte;  // 0 small bits, 0xFF bonus bits
    uint8_t mask;
    uint8_t result;
    uint8_t medals;
};
struct PayTable {
    const PayRow* rows;
    int count;
};
extern const PayTable kPayNormal, kPayBig, kPayJac;

// Effects.
extern const uint16_t kEffectClassWeight[8];
struct EffectEntry {
    uint8_t pairs[2][2];  // class, effect
    int8_t count;         // -1 = no entry
    uint8_t fallback;
};
extern const EffectEntry kEffectLists[5][kRoleCount];
extern const EffectEntry kEffectLong[kRoleCount];
extern const uint8_t kEffectFlags[17];
extern const uint16_t kWaitTable[8];  // by selector 1..7

// Commands: first byte (bit 7 work address, bits 4-6 wait, bits 0-3 code), second byte.
extern const uint8_t kCommands[26][2];

extern const uint8_t kSegmentFont[16];
extern const uint8_t kStopOrders[6][3];

}  // namespace mtab
