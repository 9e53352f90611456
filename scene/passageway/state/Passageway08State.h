// Passage 1: two men catch up with the player and the first attacks: the
// timed SQUARE prompt decides between the fights 11010 (won) and 11011 (lost).
#pragma once
#include "scene/passageway/state/PassagewayState.h"

class Passageway08State : public PassagewayPromptState {
public:
    explicit Passageway08State(PassagewayResource* resource);
    void Enter() override;
protected:
    void Script(float dt, float t0, float t1, float* d) override;
    void PlaceMan(int i) override;
    int ManKind(int i) const override;
    void OnLoaded() override;

private:
    PassagewayEventCharacter men_[2];
};
