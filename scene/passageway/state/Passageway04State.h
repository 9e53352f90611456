// Passage 5: a talk with three men, then the timed SQUARE prompt against the
// third; the fight 11030 (won) or 11031 (lost) follows.
#pragma once
#include "scene/passageway/state/PassagewayState.h"

class Passageway04State : public PassagewayPromptState {
public:
    explicit Passageway04State(PassagewayResource* resource);
    void Enter() override;
protected:
    void Script(float dt, float t0, float t1, float* d) override;
    void PlaceMan(int i) override;
    int ManKind(int i) const override;
    void OnLoaded() override;
    bool HasSequence() const override { return true; }

private:
    PassagewayEventCharacter men_[3];
};
