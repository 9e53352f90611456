// Passage 4: two men step out into the alley, turn to the player and talk;
// the fight 11020 follows.
#pragma once
#include "scene/passageway/state/PassagewayState.h"

class Passageway02State : public PassagewayState {
public:
    explicit Passageway02State(PassagewayResource* resource);
protected:
    void Script(float dt, float t0, float t1, float* d) override;
    void PlaceMan(int i) override;
    int ManKind(int i) const override;
    void OnLoaded() override;
    bool HasSequence() const override { return true; }

private:
    PassagewayEventCharacter men_[2];
};
