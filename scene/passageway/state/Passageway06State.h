// Passage 8 (the second stage): the player is cornered by seven men; the
// town place and position are set for the return, and the closing movies
// frame the fight 11040.
#pragma once
#include "scene/passageway/state/PassagewayState.h"

class Passageway06State : public PassagewayState {
public:
    explicit Passageway06State(PassagewayResource* resource);
    void Enter() override;
protected:
    void Script(float dt, float t0, float t1, float* d) override;
    void PlaceMan(int i) override;
    int ManKind(int i) const override;
    void OnLoaded() override;

private:
    PassagewayEventCharacter men_[7];
};
