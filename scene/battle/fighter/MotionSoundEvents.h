// Turns the timed sound events of a fighter's current motion into battle
// cues (with the crowd's reaction to them) and voice lines.
#pragma once
#include <cstdint>

struct AttackData;
class Fighter;

class MotionSoundEvents {
public:
    // Voice code that picks one of the lines 11, 12 and 13.
    static constexpr int kRandomLineCode = 144;
    // The line a set voice override plays instead.
    static constexpr int kOverrideLine = 10;

    void SetUp(Fighter* f, const AttackData* a) {
        fighter = f;
        attack = a;
        voiceOverride = 0;
    }
    // Plays the events the motion passed in its last advance (none while paused).
    void Update();

    // The crowd's reaction strength to cue `code` of a fighter with health
    // ratio `healthRatio` (0 for cues the crowd ignores).
    static float CrowdStrength(int code, float healthRatio);

    Fighter* fighter = nullptr;
    const AttackData* attack = nullptr;
    uint8_t voiceOverride = 0;  // the next voice line is line 10, under watch

private:
    void PlayCue(int code);
    void PlayVoice(int code);
};
