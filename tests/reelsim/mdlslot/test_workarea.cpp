// The work area by address, machine values and the saved machine state.
#include <gtest/gtest.h>

#include <vector>

#include "MachineFixture.h"
#include "common/bytes/Bytes.h"

namespace {
using slot_test::Machine;

// A write by address stores one byte and clears the high byte: 0x1FF is cut to 0xFF, and the old
// 0x12 is gone, giving 0x00FF and not 0x12FF.
TEST(WorkArea, SixteenBitVariableWrittenByAddressTakesTheByte) {
    Machine m;
    MachineCore& c = m.core();
    c.SetW(0x7E9E, 0x1234);
    c.WriteVar(0x7E9E, 0x1FF);
    EXPECT_EQ(c.ReadVar(0x7E9E), 0xFF);
    EXPECT_EQ(c.W(0x7E9E), 0x00FF);
}

// The low address reads the whole 16-bit value, while the address after it reads 0 and drops
// writes. A caller therefore cannot change half of a variable such as the 0x7E9B counter.
TEST(WorkArea, HighBytesOfSixteenBitVariablesAreNotAddressable) {
    Machine m;
    MachineCore& c = m.core();
    c.SetW(0x7E9B, 0x1234);
    EXPECT_EQ(c.ReadVar(0x7E9B), 0x1234);
    EXPECT_EQ(c.ReadVar(0x7E9C), 0);
    c.WriteVar(0x7E9C, 0x55);
    EXPECT_EQ(c.W(0x7E9B), 0x1234);
    for (int a : {0x7E38, 0x7E3A, 0x7E3C, 0x7E3E, 0x7E40, 0x7E42, 0x7E75, 0x7E78, 0x7E7A, 0x7E9F})
        EXPECT_EQ(c.ReadVar(a), 0) << std::hex << a;
}

// 0x7DFF and 0x7EA0 are the nearest addresses on either side of 0x7E00..0x7E9F. The write to
// 0x7E6C shows that the zeros come from the range check and not from a WriteVar that does nothing.
TEST(WorkArea, AddressesOutsideTheAreaAreIgnored) {
    Machine m;
    MachineCore& c = m.core();
    c.WriteVar(0x7DFF, 9);
    c.WriteVar(0x7EA0, 9);
    EXPECT_EQ(c.ReadVar(0x7DFF), 0);
    EXPECT_EQ(c.ReadVar(0x7EA0), 0);
    c.WriteVar(0x7E6C, 2);
    EXPECT_EQ(c.ReadVar(0x7E6C), 2);
}

TEST(WorkArea, SetParamZeroWritesTheSetting) {
    Machine m;
    m.driver->SetParam(0, 5);
    EXPECT_EQ(m.driver->GetInfo(0), 5);
}

TEST(MachineValues, GetInfoReadsDecimalsAndHidesDisabledBonusDigits) {
    Machine m;
    MachineCore& c = m.core();
    c.SetB(0x7E0E, 0x47);
    c.SetB(0x7E99, 0x25);
    c.SetB(0x7E10, 0x25);
    // 99 is 0x63, which has bits 2 to 4 clear; 0x7F sets them. While the digit is off, value 3
    // reads 0xFF whatever 0x7E10 holds.
    c.SetB(0x7E0C, 99);  // digit 2 off
    EXPECT_EQ(m.driver->GetInfo(1), 47);
    EXPECT_EQ(m.driver->GetInfo(19), 25);
    EXPECT_EQ(m.driver->GetInfo(3), 0xFF);
    c.SetB(0x7E0C, 0x7F);
    // This value is the raw byte 0x25, unlike values 1 and 19, whose BCD bytes 0x47 and 0x25 come
    // back as decimal 47 and 25.
    EXPECT_EQ(m.driver->GetInfo(3), 0x25);
    // Value 170 is answered by the display, so both ways of asking must agree.
    EXPECT_EQ(m.driver->GetInfo(170), m.display().GetVar(170));
    EXPECT_EQ(m.driver->GetInfo(25), 0);
}

std::vector<uint8_t> Saved(Machine& m) {
    // The 0xAA filling makes bytes that SaveState leaves alone recognisable afterwards.
    std::vector<uint8_t> rec(MachineDriver::kStateSize, 0xAA);
    EXPECT_EQ(m.driver->SaveState(rec.data(), int(rec.size())), MachineDriver::kStateSize);
    return rec;
}

// The record starts with a little-endian tag in bytes 0 to 3, followed by machine bytes: 0x7E19 at
// 5, 0x7E1A at 6, and 0x7E7B onwards from 9. The word 0x7E9E is at 18 and the display block begins
// at 20, so its medal counter, 16 bytes in, is at 36. Records already saved depend on these
// offsets.
TEST(SavedState, LayoutAndRoundTrip) {
    Machine a(3, 11);
    MachineCore& c = a.core();
    c.SetB(0x7E19, 0x10);
    c.SetB(0x7E7B, 8);
    c.SetB(0x7E7D, 0x07);
    c.SetB(0x7E31, 0x0F);
    c.SetW(0x7E9E, 199);
    a.display().BoardWords().medalCounter = -12;
    a.display().BoardWords().stacked1 = 0x81;
    a.display().BoardWords().stacked1State = 1;
    std::vector<uint8_t> rec = Saved(a);
    EXPECT_EQ(ReadU32LE(rec.data()), 0x06161516u);
    EXPECT_EQ(rec[5], 0x10);
    EXPECT_EQ(rec[11], 0x07);  // 0x7E7D: offset 9 + 2
    EXPECT_EQ(ReadU16LE(rec.data() + 18), 199);
    EXPECT_EQ(ReadS32LE(rec.data() + 20 + 16), -12);
    EXPECT_EQ(rec[21], 0xAA);  // display bytes 1-3 are not written

    Machine b(3, 99);
    ASSERT_EQ(b.driver->LoadState(rec.data(), int(rec.size())), 1);
    EXPECT_EQ(b.core().B(0x7E19) & 0x1F, 0x10);  // the BIG flag survives
    EXPECT_EQ(b.core().B(0x7E7D), 0x07);
    EXPECT_EQ(b.core().W(0x7E9E), 199);
    EXPECT_EQ(b.display().BoardWords().medalCounter, -12);
    EXPECT_EQ(b.display().BoardWords().stacked1, 0x81u);
    EXPECT_GT(b.Step(), 0x41E);  // went through one game preparation
}

// Loading runs a game preparation, which would turn result 0x01 into bit 0 of 0x7E19 and lead to a
// replay bet. The result is saved but dropped on loading, so the player gets no free game from it.
TEST(SavedState, ReplayResultIsNotReloaded) {
    Machine a;
    a.core().SetB(0x7E1A, 0x01);  // saved after a Replay lined up
    std::vector<uint8_t> rec = Saved(a);
    EXPECT_EQ(rec[6], 0x01);
    Machine b;
    ASSERT_EQ(b.driver->LoadState(rec.data(), int(rec.size())), 1);
    EXPECT_EQ(b.core().B(0x7E19) & 0x01, 0);
    EXPECT_NE(b.Step(), 0x548);
    EXPECT_EQ(b.ev().count[4], 0);  // no replay bet
}

TEST(SavedState, PostSceneFlagsStayAsTheyAre) {
    Machine a;
    a.display().BoardWords().postFlags = 7;
    std::vector<uint8_t> rec = Saved(a);
    Machine b;
    b.display().BoardWords().postFlags = 2;
    // The loaded machine keeps its own 2; the 7 of the saved machine must not replace it.
    b.driver->LoadState(rec.data(), int(rec.size()));
    EXPECT_EQ(b.display().BoardWords().postFlags, 2u);
}

// A saved rotation far past the assist's eight scenes comes back inside them.
TEST(SavedState, AnAssistRotationOutOfRangeIsBroughtBackInside) {
    Machine a;
    std::vector<uint8_t> rec = Saved(a);
    for (uint32_t rotation : {8u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        // The rotation is word 17 after the display block's first four bytes: 20 + 4 + 68 = 92.
        WriteU32LE(rec.data() + 20 + 4 + 4 * 17, rotation);
        Machine b;
        ASSERT_EQ(b.driver->LoadState(rec.data(), int(rec.size())), 1);
        // The remainder is unsigned: 8 gives 0 and both large values give 7. Taken as signed,
        // 0xFFFFFFFF would be -1 and stay outside the scenes.
        EXPECT_EQ(b.display().BoardWords().rotation, rotation % 8) << rotation;
    }
}

// The size is only what LoadState is told; the buffer behind it is always a full record. Each case
// has a wrong tag or a wrong size, never both, so each check is tested alone.
struct BadRecord {
    const char* name;
    int size;
    uint32_t tag;
};
class LoadRefused : public ::testing::TestWithParam<BadRecord> {};

// Refusal is all or nothing. The two machines hold different credits, 0x33 and 0x12, so even a
// partly applied record would show.
TEST_P(LoadRefused, ChangesNothing) {
    Machine a;
    a.core().SetB(0x7E19, 0x08);
    a.core().SetB(0x7E0E, 0x33);
    std::vector<uint8_t> rec = Saved(a);
    WriteU32LE(rec.data(), GetParam().tag);
    Machine b;
    b.core().SetB(0x7E0E, 0x12);
    int step = b.Step();
    uint8_t state = b.core().B(0x7E19);
    EXPECT_EQ(b.driver->LoadState(rec.data(), GetParam().size), 0);
    EXPECT_EQ(b.core().B(0x7E19), state);
    EXPECT_EQ(b.core().B(0x7E0E), 0x12);
    EXPECT_EQ(b.Step(), step);
}
INSTANTIATE_TEST_SUITE_P(Records, LoadRefused,
                         ::testing::Values(BadRecord{"WrongTag", 124, 0x06161517u}, BadRecord{"ZeroTag", 124, 0},
                                           BadRecord{"ShortBlock", 123, 0x06161516u},
                                           BadRecord{"TagOnly", 4, 0x06161516u}, BadRecord{"Empty", 0, 0x06161516u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavedState, NullRecordIsRefused) {
    Machine m;
    EXPECT_EQ(m.driver->LoadState(nullptr, 124), 0);
    EXPECT_EQ(m.driver->SaveState(nullptr, 124), 0);
    uint8_t small[10];
    EXPECT_EQ(m.driver->SaveState(small, 10), 0);
}

}  // namespace

namespace {
// The two counters are treated differently: the medal counter comes back as 999, while the
// difference stops at -32768, the lowest 16-bit value.
TEST(SavedState, CountersOutOfRangeAreBroughtIntoRange) {
    slot_test::Machine a;
    std::vector<uint8_t> rec = Saved(a);
    WriteS32LE(rec.data() + 20 + 16, INT32_MIN);  // medal counter
    WriteS32LE(rec.data() + 20 + 64, INT32_MIN);  // medal difference
    slot_test::Machine b;
    ASSERT_EQ(b.driver->LoadState(rec.data(), int(rec.size())), 1);
    EXPECT_EQ(b.display().BoardWords().medalCounter, 999);
    EXPECT_EQ(b.display().BoardWords().difference, -32768);
    b.display().BoardWords().assistFlags = 0x1000;
    // Without saturation the three medals would give -32771, which wraps to 32765 in 16 bits and
    // would turn a large loss into a gain.
    b.driver->SendCommand(0x85, 3);  // a bet takes the difference down, saturating
    EXPECT_EQ(b.display().BoardWords().difference, -32768);
}
}  // namespace
