// The machine around the two boards: mechanics (reels with index sensors,
// buttons, digits, lamps), the clock, and the 21 event callbacks that are the
// application's only view of the machine.
#pragma once
#include <cstdint>
#include <memory>

#include "MachineAim.h"
#include "MachineCore.h"
#include "MachineDisplay.h"
#include "MachineDriverBase.h"
#include "MachineMessage.h"

class MachineDriver : public MachineDriverBase {
public:
    static constexpr uint32_t kStateTag = 0x06161516;
    static constexpr int kStateSize = 124;

    MachineDriver();
    ~MachineDriver() override;

    int Create(int argument);
    void Reset(uint32_t seed) override;
    void Update(float seconds);
    // One control-program step and one interrupt with the outputs decoded (what
    // Update does per 11,264 cycles). Returns the cycles the step used.
    int StepOnce();
    // The motor of one reel receiving a 4-bit coil pattern.
    void MoveReel(int reel, int pattern);
    int Run(int count);
    int GetStateSize() const { return kStateSize; }
    uint32_t GetStateTag() const { return kStateTag; }
    int SaveState(uint8_t* record, int size) const;
    // Outside input: a wrong tag or a short record changes nothing (returns 0).
    int LoadState(const uint8_t* record, int size);
    // Slots 10 and 11: the display shows its stacked scenes again; the reel
    // light goes on with a stacked play of scene 1.
    void ShowStackedScenes();
    void ReelLightScene();
    void SendCommand(int first, int second);
    int Slot13(int argument) { return Call(19, argument & 0xFFFF, argument & 0xFFFF); }
    void SetParam(int id, int value);
    int GetInfo(int index) const;

    void OnGameReady() override;
    void OnMedalBet() override { MachineDriverBase::OnMedalBet(); }
    void OnLever(int flagHeld) override { MachineDriverBase::OnLever(flagHeld); }
    void SelectStopTable() override;
    void OnStopButton(int reel, int stops) override;
    void OnReelStopped(int reel, int position, int extra) override;
    void OnAllReelsStopped() override { MachineDriverBase::OnAllReelsStopped(); }
    void OnPrize(int kind) override { MachineDriverBase::OnPrize(kind); }
    void OnCreditIn() override { MachineDriverBase::OnCreditIn(); }
    void OnMedalOut() override { MachineDriverBase::OnMedalOut(); }
    void OnGameEnd(int a, int b, int c) override;

    MachineCore* Core() { return core_.get(); }
    const MachineCore* Core() const { return core_.get(); }
    MachineDisplay* Display() { return display_.get(); }
    const MachineDisplay* Display() const { return display_.get(); }
    const uint8_t* DigitPort() const { return digits_; }
    const uint8_t* LampPort() const { return lamps_; }
    int AimMode() const { return aimMode_; }
    void SetAimMode(int mode) { aimMode_ = mode; }
    void SetStopOrderChoice(int choice) { stopOrderChoice_ = choice; }
    int CycleBudget() const { return cycleBudget_; }
    // The table the last aim choice used (for tests and the statistics tool).
    const char* LastAimTable() const { return lastAimTable_; }

private:
    void DecodeOutputs();
    void DrawAim(int table);

    std::unique_ptr<MachineCore> core_;
    std::unique_ptr<MachineDisplay> display_;
    uint8_t digits_[8] = {};
    uint8_t lamps_[13] = {};
    bool firstUpdate_ = false;
    int aimMode_ = 1;
    int stopOrderChoice_ = 0;
    const char* lastAimTable_ = "";
};

// Allocates a driver and creates its boards (null when the allocation failed;
// a failed Create still returns the object).
MachineDriver* CreateMachineDriver(int argument);
// Tests: the next `count` creations find no memory (null).
void MachineDriverFailCreations(int count);
// Tests: run as each driver is destroyed (null: nothing).
void MachineDriverOnDestroy(void (*hook)());
