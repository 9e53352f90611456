// The machine's main control program: numbered program steps that wait at
// defined points, an interrupt routine, byte ports and a work area addressed
// like the cabinet's RAM from 0x7E00.
#pragma once
#include <cstdint>

#include "MachineCoreBase.h"

class MachineCore : public MachineCoreBase {
public:
    static constexpr int kWorkBase = 0x7E00;
    static constexpr int kWorkSize = 0xA0;
    static constexpr int kCyclesPerStep = 11264;
    static constexpr int kCoreRecordSize = 16;

    explicit MachineCore(MachineDriver* driver) : MachineCoreBase(driver) {}

    void Init(uint32_t seed) override;
    int MainStep() override;
    int FastGame() override;
    void DrawRandom() override;
    void WriteVar(int address, int value) override;
    int ReadVar(int address) const override;
    void ForceRole(int role) override;
    void SaveCore(uint8_t* record) const;
    void LoadCore(const uint8_t* record);

    // Buttons and sensors (logical level, 1 = pressed / active).
    void SetSettingButton(int level) { SetInBit(2, 0, level); }
    void SetMedalSensor(int level) { SetInBit(2, 2, (out_[0] & 0x40) ? level : 0); }
    void SetOneBet(int level) { SetInBit(1, 0, level); }
    void SetTwoBet(int level) { SetInBit(1, 1, level); }
    void SetMaxBet(int level) { SetInBit(1, 2, level); }
    void SetLever(int level) { SetInBit(1, 4, level); }
    void SetStopButton(int n, int level) {
        if (n >= 0 && n < 3) SetInBit(1, 5 + n, level);
    }
    bool MedalAcceptanceOpen() const { return out_[0] & 0x40; }
    bool ReplayGame() const { return B(0x7E19) & 0x01; }
    bool InBonus() const { return B(0x7E19) & 0x06; }
    bool FlagHeld() const { return B(0x7E19) & 0x18; }

    // Whole-machine internals shared with the driver and tests.
    uint8_t B(int address) const { return work_[Offset(address)]; }
    uint16_t W(int address) const { return uint16_t(B(address) | (B(address + 1) << 8)); }
    void SetB(int address, int value) { work_[Offset(address)] = uint8_t(value); }
    void SetW(int address, int value) {
        SetB(address, value & 0xFF);
        SetB(address + 1, (value >> 8) & 0xFF);
    }
    void QueueCommand(int id, int argument = 0);
    void Lottery();
    void EffectLottery();
    int StopControl(int reel);  // returns the target position
    void Judge();
    int BonusCounting();  // 1 when a bonus ended
    void LineUpdate(int reel, int target);

private:
    static int Offset(int address) {
        // Both ends in one unsigned comparison.
        const unsigned o = unsigned(address) - unsigned(kWorkBase);
        return o < unsigned(kWorkSize) ? int(o) : kWorkSize;  // kWorkSize: the scratch byte
    }
    bool IsAuto() const { return regs_.playMode > 0; }
    bool InJac() const { return B(0x7E19) & 0x02; }
    bool InBigSmall() const { return (B(0x7E19) & 0x06) == 0x04; }
    void ClearWork(int from, int to);
    void EdgeDetect();
    void Interrupt();
    void ReelMotion(int reel);
    void MotorStep(int reel);
    void Digits();
    void CommandOutput();
    void GamePreparation();
    void ApplyResult(int lastBet);
    void BonusDigits();
    void BetStep();
    void MedalStep();
    bool BetInput();  // true: medals to move (step 0x675)
    bool Lever();
    void AutoStopPress();
    bool StopButtons();  // true when a reel was pressed
    void StartReels();
    bool PayoutStart();  // true when medals are to be paid
    void FastBet();
    void FastPreparation();
    void FastStop(int reel);
    bool ResultCommand();  // true when the effect wait runs
    void EndOfBonus();
    void NoticeLamps();
    void OpenAcceptance() { SetB(0x7E30, B(0x7E30) | 0x40); }
    void CloseAcceptance() { SetB(0x7E30, B(0x7E30) & ~0x40); }
    int Credit() const;
    void AddCredit(int n);
    void StartBigWork();
    void GameEndEvent();
    int RowByte(int cls, int reel, int row, int position) const;
    int DrawMask(int id);

    // Work area and a scratch byte after it (what writes to unknown addresses hit),
    // then the program's private bytes.
    uint8_t work_[kWorkSize + 1] = {};
    uint8_t reelsToStart_ = 0;  // bit 5 left, 6 centre, 7 right
    uint8_t lastBet_ = 0;
};
