// Passage 0: the player runs on rails, stops to talk, and two men come up
// behind him; the fight 11000 follows.
#pragma once
#include "scene/passageway/state/PassagewayState.h"

class Passageway07State : public PassagewayState {
public:
    explicit Passageway07State(PassagewayResource* resource);
protected:
    void Script(float dt, float t0, float t1, float* d) override;
    void PlaceMan(int i) override;
    int ManKind(int i) const override;
    void OnLoaded() override;
    bool HasSequence() const override { return true; }

private:
    PassagewayEventCharacter men_[2];
};
