// The timed SQUARE prompt of the two prompt passages: the battle's prompt
// on the passage's own layout (row 0 of its layout table). The layout stays
// the resource's; the ring is the prompt's.
#pragma once
#include "scene/common/battle/BattleQte.h"

class PassagewayResource;

class PassagewayQte : public BattleQte {
public:
    PassagewayQte() {}
    ~PassagewayQte();
    void Init(PassagewayResource* resource);
    void Release();
    // Advances the prompt by the frame time and draws it; nothing while idle.
    void Draw();
    // Still takes input (the grace time or the ring running).
    bool IsWaiting() const { return state == kGrace || state == kCounting; }
};
