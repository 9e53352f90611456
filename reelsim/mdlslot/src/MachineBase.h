// Base classes of the simulated pachislot machine: what every machine of this
// kind has (event defaults and reels, ports and the control program's
// registers, tick accumulators and the lamp history).
#pragma once
#include <cstdint>
#include <vector>

#include "SfmtRandom.h"

class MachineDriver;

// Messages about damaged machine data (a table index out of range). The
// library depends on nothing of the stand-in, so the owner installs the sink;
// by default the text goes to stderr.
using MachineMessageSink = void (*)(const char* text);
void SetMachineMessageSink(MachineMessageSink sink);
void MachineMessage(const char* fmt, ...);

// Turns fast on/off patterns into brightness: per channel a ring of 16-bit
// samples; brightness of a bit = share of the samples with that bit set.
class LampHistory {
public:
    bool Create(int channels, int samples);
    void Clear();
    void Push(const uint16_t* values);
    void Compute();
    float Brightness(int channel, int bit) const;
    int Channels() const { return channels_; }
    int Samples() const { return samples_; }

private:
    int channels_ = 0;
    int samples_ = 0;
    int write_ = 0;
    std::vector<uint16_t> rings_;
    std::vector<float> brightness_;
};

struct MachineReel {
    virtual ~MachineReel() = default;
    int phaseCount = 8;
    int lastPhase = 0;
    int stepsPerTurn = 400;
    int stepPosition = 384;
    int stopCount = 21;
    const uint8_t* strip = nullptr;
    int stopPosition = -1;
    int stopExtra = -1;
};

class MachineCoreBase {
public:
    static constexpr int kPortCount = 7;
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
    virtual void ForceRole(int role) { regs_.forcedRole = uint8_t(role); }
    void SetForcedLongChoice(int n) { regs_.forcedLongChoice = uint8_t(n); }

    // Ports: the raw level (logical XOR mask bit) is kept.
    void SetInBit(int port, int bit, int level);
    void SetInPort(int port, uint8_t raw);
    uint8_t InPort(int port) const { return port >= 0 && port < kPortCount ? in_[port] : 0; }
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
    MachineDriver* driver_;
    uint8_t in_[kPortCount] = {};
    uint8_t out_[kPortCount] = {};
    SfmtRandom random_;
};

class MachineDisplayBase {
public:
    explicit MachineDisplayBase(MachineDriver* driver) : driver_(driver) {}
    virtual ~MachineDisplayBase() = default;
    virtual void Init();
    LampHistory& History() { return history_; }
    const LampHistory& History() const { return history_; }

protected:
    float msAccumulator_ = 0;
    float tickAccumulator_ = 0;
    LampHistory history_;
    MachineDriver* driver_;
};
