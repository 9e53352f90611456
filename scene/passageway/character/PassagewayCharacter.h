// A person of a passage: a figure of hostcore's object manager with a
// looping motion and one-shot motions that hold their last frame.
#pragma once
#include "scene/common/arbeit/ArbeitBattleCharacter.h"

class PassagewayCharacter : public ArbeitBattleCharacter {
public:
    PassagewayCharacter();
    ~PassagewayCharacter() override;
    // Advances the motion clock and poses the figure (only with a figure and a motion).
    void Update(float dt) override;
    // Plays `motion` once at once, without a blend; the figure then holds its
    // last frame for good (a later loop motion is only remembered).
    void PlayOneShot(const MotionRef& motion);
    void SetPosition(const Vector3* p);
    bool IsReady();
};
