// Base of the control program: byte ports with their inversion masks, the
// random generator and the program's register block.
#pragma once
#include <cstdint>

#include "SfmtRandom.h"

class MachineDriver;

class MachineCoreBase {
public:
    static constexpr int kPortCount = 7;
    // A set bit marks an input whose raw level is the opposite of its logical one. Ports 3 to 6
    // have no such bits, so raw and logical agree there.
    static constexpr uint8_t kInMask[kPortCount] = {0x7D, 0xEF, 0x0F, 0, 0, 0, 0};

    // The control program's register block.
    struct Registers {
        uint16_t phase;
        uint16_t step;
        uint8_t randomByte;
        uint8_t settingChosen;
        uint8_t savedDigits[2];
        uint8_t requestedBet;
        uint8_t medalsToInsert;
        uint8_t waitingForMedals;
        int32_t resultA;
        int32_t resultB;
        int32_t playMode;
        uint8_t stopOrder;
        uint8_t aim[3];
        int32_t forcedMode;
        uint8_t forcedRole;
        uint8_t forcedLongChoice;
        int32_t resultC;
    };

    explicit MachineCoreBase(MachineDriver* driver) : driver_(driver) {}
    virtual ~MachineCoreBase() = default;

    virtual void Init(uint32_t seed);
    virtual int MainStep() = 0;
    virtual int FastGame() = 0;
    virtual void DrawRandom() = 0;
    virtual void WriteVar(int address, int value) = 0;
    virtual int ReadVar(int address) const = 0;
    // The cast keeps the low eight bits, so a role of 256 would be stored as 0.
    virtual void ForceRole(int role) { regs_.forcedRole = uint8_t(role); }
    void SetForcedLongChoice(int n) { regs_.forcedLongChoice = uint8_t(n); }

    // Ports: the raw level (logical XOR mask bit) is kept.
    void SetInBit(int port, int bit, int level);
    void SetInPort(int port, uint8_t raw);
    uint8_t InPort(int port) const { return port >= 0 && port < kPortCount ? in_[port] : 0; }
    // XOR with the mask undoes the inversion made by SetInBit: after Init port 0 holds 0x7D, and
    // 0x7D ^ 0x7D gives logical 0 on each bit. An unknown port reads false, as level and mask are
    // both 0. The bit is not checked here, so the caller must keep it within 0 to 7.
    bool InLogical(int port, int bit) const { return ((InPort(port) ^ MaskOf(port)) >> bit) & 1; }
    void SetOutPort(int port, uint8_t value);
    uint8_t OutPort(int port) const { return port >= 0 && port < kPortCount ? out_[port] : 0; }

    Registers& Regs() { return regs_; }
    const Registers& Regs() const { return regs_; }
    SfmtRandom& Random() { return random_; }
    MachineDriver* Driver() const { return driver_; }

protected:
    static uint8_t MaskOf(int port) { return port >= 0 && port < kPortCount ? kInMask[port] : 0; }

    Registers regs_{};
    // Not owned: the destructor leaves it alone, and Driver() hands out the same pointer.
    MachineDriver* driver_;
    uint8_t in_[kPortCount] = {};
    uint8_t out_[kPortCount] = {};
    SfmtRandom random_;
};
