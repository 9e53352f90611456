// Passages 2, 3, 6 and 7: the player walks alone from his start position by
// pad to the first mark, then on rails to the second, and the passage ends.
#pragma once
#include "scene/passageway/state/PassagewayState.h"

class Passageway01State : public PassagewayState {
public:
    Passageway01State(PassagewayResource* resource, const Vector3& start);
    void Enter() override;
protected:
    void Script(float dt, float t0, float t1, float* d) override;
    void PlaceMan(int i) override;
    int ManKind(int i) const override;
    void OnLoaded() override;

private:
    Vector3 start_;
};
