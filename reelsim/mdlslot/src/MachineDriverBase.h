// Base of the machine driver: the reels, the event defaults (each ends in its
// callback) and the table of 21 callbacks that is the application's view.
#pragma once
#include <cstdint>

struct MachineReel {
    virtual ~MachineReel() = default;
    int phaseCount = 8;
    int lastPhase = 0;
    int stepsPerTurn = 400;
    // The reel drawing turns this into a symbol offset as step x 21 / stepsPerTurn, rounded: 384 x
    // 21 / 400 = 20.16 gives 20.
    int stepPosition = 384;
    int stopCount = 21;
    const uint8_t* strip = nullptr;
    // -1 in both stop fields means no stop is recorded: OnReelStopped fills them and ClearReelRest
    // puts -1 back.
    int stopPosition = -1;
    int stopExtra = -1;
};

struct MachineCallbacks {
    static constexpr int kCount = 21;
    using Fn = int32_t (*)(int32_t a, int32_t b, int32_t c);
    // Entries start null and Call answers 0 for a null one, so an application fills in just the
    // events it handles.
    Fn fn[kCount] = {};
};

class MachineDriverBase {
public:
    static constexpr int kReelCount = 3;
    virtual ~MachineDriverBase() = default;

    virtual int Zero() { return 0; }
    virtual void Reset(uint32_t seed);
    // Keeps the pointer, not a copy: the table must stay alive while it is set here, and null
    // detaches it.
    void SetCallbacks(const MachineCallbacks* callbacks) { callbacks_ = callbacks; }
    const MachineCallbacks* Callbacks() const { return callbacks_; }

    // Machine events (default parts; each ends in its callback).
    virtual void OnSettingConfirmed(int setting) { Call(0, setting); }
    virtual void OnGameReady() { Call(1, 0); }
    virtual void OnMedalInserted() { Call(2, 1); }
    virtual void OnBet(int requested) { Call(3, requested); }
    virtual void OnReplayBet() { Call(4, 1); }
    virtual void OnInsertedMedalBet() { Call(5, 1); }
    virtual void OnMedalBet() { Call(6, 1); }
    virtual void OnLever(int flagHeld) { Call(7, flagHeld); }
    virtual int Slot25(int argument) { return Call(8, argument); }
    virtual void SelectStopTable() { Call(9, 0); }
    // The reel goes out twice, as a and b, with stops as c: reel 2 with stops 5 arrives as (2, 2,
    // 5).
    virtual void OnStopButton(int reel, int stops) { Call(10, reel, reel, stops); }
    virtual void OnReelStopped(int reel, int position, int extra);
    virtual void OnAllReelsStopped() { Call(12, 0); }
    virtual void OnPrize(int kind) { Call(13, kind); }
    virtual void OnCreditIn() { Call(14, 1); }
    virtual void OnMedalOut() { Call(15, 1); }
    virtual void OnGameEnd(int a, int b, int c);
    virtual int Slot34(int argument) { return Call(20, argument); }
    // Callbacks 17 and 18: the player's medals (no callback: always available).
    int TakeMedal();
    int HasMedals();

    // An index out of range is clamped to the nearest reel: -1 gives reel 0 and 7 gives reel 2.
    MachineReel& Reel(int i) { return reels_[i < 0 ? 0 : i >= kReelCount ? kReelCount - 1 : i]; }
    const MachineReel& Reel(int i) const { return reels_[i < 0 ? 0 : i >= kReelCount ? kReelCount - 1 : i]; }
    void ClearReelRest(int reel) {
        Reel(reel).stopPosition = -1;
        Reel(reel).stopExtra = -1;
    }
    // Stored as given, without wrapping at stepsPerTurn.
    void SetReelStep(int reel, int step) { Reel(reel).stepPosition = step; }

protected:
    int32_t Call(int index, int32_t a, int32_t b = 0, int32_t c = 0);

    MachineReel reels_[kReelCount];
    const MachineCallbacks* callbacks_ = nullptr;
    int32_t cycleBudget_ = 0;
};
