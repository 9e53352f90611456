/*
 * Resets the register block, ports and random generator, and stores port levels, ignoring ports or
 * bits out of range.
 */
#include "MachineCoreBase.h"

constexpr uint8_t MachineCoreBase::kInMask[];

void MachineCoreBase::Init(uint32_t seed) {
    regs_ = Registers{};
    for (int p = 0; p < kPortCount; ++p) {
        in_[p] = kInMask[p];  // logical 0 everywhere
        out_[p] = 0;
    }
    random_.Init(seed);
}

void MachineCoreBase::SetInBit(int port, int bit, int level) {
    if (port < 0 || port >= kPortCount || bit < 0 || bit > 7) return;
    // The mask bit inverts the level: with 0x7D on port 0, level 1 stores 0 at bit 0 but 1 at bit
    // 1.
    uint8_t raw = uint8_t(((level ? 1 : 0) ^ ((kInMask[port] >> bit) & 1)) << bit);
    in_[port] = uint8_t((in_[port] & ~(1 << bit)) | raw);
}

void MachineCoreBase::SetInPort(int port, uint8_t raw) {
    if (port < 0 || port >= kPortCount) return;
    in_[port] = raw;
}

void MachineCoreBase::SetOutPort(int port, uint8_t value) {
    if (port < 0 || port >= kPortCount) return;
    out_[port] = value;
}
