// Automatic aim: at every lever the driver picks one of sixteen aim tables by
// the machine state, the role and the display board's navigation, and draws
// where the automatic player presses each stop button.
#include <cstring>

#include "MachineDriver.h"
#include "MachineMessage.h"
#include "MachineTables.h"

namespace {

// Marks an evenly spread reel when it stands in positions[0]; being negative, it cannot be
// mistaken for a reel position, which runs from 0 to 20.
constexpr int kUniform = -1;
// A reel's weights: uniform, or up to four position:weight pairs.
struct ReelAim {
    int positions[4];
    int weights[4];
};
// The weights of a reel that is not uniform add up to 256, one share for each value of the random
// byte.
struct AimDef {
    const char* name;
    ReelAim reels[3];
};
#define U                 \
    {                     \
        {kUniform}, { 0 } \
    }
// The rows stand in the order of the enum below, whose values index them, so both must be changed
// together.
constexpr AimDef kAimDefs[16] = {
    {"Perfect_JAC", {U, U, U}},
    {"Perfect_Normal", {{{19, 20}, {128, 128}}, U, U}},
    {"Perfect_Normal_Suika", {{{19, 20}, {128, 128}}, {{18, 19}, {128, 128}}, U}},
    {"Perfect_ATRed", {{{17, 18}, {128, 128}}, U, U}},
    {"Perfect_ATBlue", {{{10, 11}, {128, 128}}, U, U}},
    {"Perfect_ATBlack", {{{3, 4}, {128, 128}}, U, U}},
    {"Perfect_ATRed_or_Blue", {{{10, 11, 17, 18}, {64, 64, 64, 64}}, {{11}, {256}}, U}},
    {"Perfect_ATRed_or_Black", {{{3, 4, 17, 18}, {64, 64, 64, 64}}, {{11}, {256}}, U}},
    {"Perfect_ATBlue_or_Black", {{{3, 4, 10, 11}, {64, 64, 64, 64}}, {{11}, {256}}, U}},
    {"Perfect_BB_ReplayHazusi", {{{5}, {256}}, {{11}, {256}}, U}},
    {"Perfect_BB_JACIN", {{{15, 16}, {128, 128}}, {{11}, {256}}, U}},
    {"Perfect_BB_cherrySuika", {{{0}, {256}}, {{11}, {256}}, U}},
    {"Perfect_BIG_Red", {{{18}, {256}}, {{18}, {256}}, {{18}, {256}}}},
    {"Perfect_BIG_Blue", {{{11}, {256}}, {{8}, {256}}, {{10}, {256}}}},
    {"Perfect_BIG_Black", {{{4}, {256}}, {{1}, {256}}, {{2}, {256}}}},
    {"Perfect_REG", {{{18}, {256}}, {{18}, {256}}, {{2}, {256}}}},
};
#undef U

// Starts at the byte and adds weights until the sum reaches 256, so high bytes take the early
// positions. With 128 each on 19 and 20, byte 128 gives 19 (128 + 128 = 256) and byte 127 gives
// 20. A position of weight 0 is never returned from the loop.
constexpr int Drawn(const uint16_t* weights, int byte) {
    int sum = byte & 0xFF;
    for (int i = 0; i < 21; ++i) {
        sum += weights[i];
        if (sum >= 256) return i;
    }
    return 20;
}

// The tables, and each reel's draw worked out for every byte as the program
// is built (a draw walks up to 21 weights, three times a game).
struct AimTables {
    AimTable tables[16];
    uint8_t drawn[16][3][256];
    constexpr AimTables() : tables{}, drawn{} {
        for (int t = 0; t < 16; ++t) {
            tables[t].name = kAimDefs[t].name;
            for (int r = 0; r < 3; ++r) {
                uint16_t* w = tables[t].weights[r];
                const ReelAim& a = kAimDefs[t].reels[r];
                if (a.positions[0] == kUniform) {
                    // 16 + 20 * 12 = 256, so position 0 is slightly likelier than the others.
                    w[0] = 16;
                    for (int i = 1; i < 21; ++i) w[i] = 12;
                    continue;
                }
                // Unused pairs read as position 0, weight 0. Storing them would wipe a real weight
                // at position 0, such as the 256 of Perfect_BB_cherrySuika.
                for (int k = 0; k < 4; ++k)
                    if (a.weights[k]) w[a.positions[k]] = uint16_t(a.weights[k]);
            }
            for (int r = 0; r < 3; ++r)
                for (int b = 0; b < 256; ++b) drawn[t][r][b] = uint8_t(Drawn(tables[t].weights[r], b));
        }
    }
};
constexpr AimTables kTables;
const AimTables& Tables() { return kTables; }

enum {
    kJac,
    kNormal,
    kNormalSuika,
    kAtRed,
    kAtBlue,
    kAtBlack,
    kAtRedOrBlue,
    kAtRedOrBlack,
    kAtBlueOrBlack,
    kBbReplayHazusi,
    kBbJacIn,
    kBbCherrySuika,
    kBigRed,
    kBigBlue,
    kBigBlack,
    kReg
};
// The values 0 to 5 are also the range accepted from stopOrderChoice_ and the result of the % 6
// draw.
enum { kLCR, kLRC, kCLR, kCRL, kRLC, kRCL };

}  // namespace

int AimTableCount() { return 16; }
const AimTable& AimTableAt(int index) { return Tables().tables[index < 0 ? 0 : index > 15 ? 15 : index]; }
int AimTableIndex(const char* name) {
    for (int t = 0; t < 16; ++t)
        if (std::strcmp(kAimDefs[t].name, name) == 0) return t;
    return -1;
}

int AimDraw(const uint16_t* weights, int byte) { return Drawn(weights, byte); }

// Takes exactly three random numbers, one per reel in order, so an added or dropped call shifts
// every later draw. It needs core_ set, which both callers check first.
void MachineDriver::DrawAim(int table) {
    const AimTables& all = Tables();
    const int index = table < 0 ? 0 : table > 15 ? 15 : table;
    lastAimTable_ = all.tables[index].name;
    for (int r = 0; r < 3; ++r) core_->Regs().aim[r] = all.drawn[index][r][core_->Random().Next() & 0xFF];
}

void MachineDriver::SelectStopTable() {
    if (!core_) return;
    MachineCore& c = *core_;
    // The choice is taken in automatic play and by the other aim modes; perfect
    // play outside automatic play orders the stops itself and draws nothing
    // for the choice.
    const bool automatic = c.Regs().playMode > 0;
    int order = stopOrderChoice_;
    // In perfect play this order is replaced below, but automatic play has still used up a random
    // number for it.
    if ((automatic || aimMode_ != 1) && (order < 0 || order > 5)) order = int(c.Random().Next() % 6);
    // Aim modes other than 1 keep this table, which is uniform on all three reels.
    int table = kJac;
    if (aimMode_ == 1) {
        order = kLCR;
        int nav = display_ ? display_->GetVar(170) : 0;
        int role = c.B(0x7E7B);
        uint8_t state = c.B(0x7E19);
        // Navigation is tested before the state bits and so overrides them; without a display it
        // is 0 and matches nothing.
        if (nav == 51 || nav == 118) {
            table = kAtRed;
        } else if (nav == 52 || nav == 119) {
            table = kAtBlue;
        } else if (nav == 53 || nav == 120) {
            table = kAtBlack;
        } else if (state & 0x02) {
            table = kJac;
        } else if (state & 0x04) {
            order = kCRL;
            if (role == mtab::kCherry || role == mtab::kSuika) {
                table = kBbCherrySuika;
            } else if (role == mtab::kReplay) {
                int limit = c.B(0x7E1B) ? 6 : 9;
                // With 0x7E1B nonzero and 0x7E9A at 1, a 0x7E99 of 6 picks kBbReplayHazusi and 5
                // picks kBbJacIn.
                table = (c.B(0x7E9A) <= 1 && c.B(0x7E99) >= limit) ? kBbReplayHazusi : kBbJacIn;
            } else {
                table = kAtRedOrBlue;
            }
        } else if (role == mtab::kSuika) {
            order = kLRC;
            table = kNormalSuika;
        } else if (state & 0x10) {
            // Red and blue get 33 of the 100 remainders each, black the other 34.
            int r = int(c.Random().Next() % 100);
            table = r < 33 ? kBigRed : r < 66 ? kBigBlue : kBigBlack;
        } else if (state & 0x08) {
            table = kReg;
        } else {
            order = kLRC;
            table = kNormal;
        }
    }
    c.Regs().stopOrder = uint8_t(order);
    DrawAim(table);
    MachineDriverBase::SelectStopTable();
}

// Redraws the aim of all three reels when stops is 2 and the navigation names a colour or a pair
// of colours. The pairs (54 to 56, 121 to 123) are not looked at when the lever is pulled, only
// here.
void MachineDriver::OnStopButton(int reel, int stops) {
    if (stops == 2 && core_ && display_) {
        int nav = display_->GetVar(170);
        int table = -1;
        if (nav == 51 || nav == 118) table = kAtRed;
        if (nav == 52 || nav == 119) table = kAtBlue;
        if (nav == 53 || nav == 120) table = kAtBlack;
        if (nav == 54 || nav == 121) table = kAtRedOrBlue;
        if (nav == 55 || nav == 122) table = kAtBlueOrBlack;
        if (nav == 56 || nav == 123) table = kAtRedOrBlack;
        // Without a match the aims drawn at the lever stand and no random number is used.
        if (table >= 0) DrawAim(table);
    }
    MachineDriverBase::OnStopButton(reel, stops);
}
