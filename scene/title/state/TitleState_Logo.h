// Title state 0: the two notices, the one-time save-data task, then the logo
// timeline (1/30-second units) the player skips through section by section;
// the title music starts at a fixed point of it.
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/Layout.h"
#include "scene/common/title/ITitleState.h"

struct LogoSkip {
    float from, to;
};
// The fourth pair is empty and never skips.
extern const LogoSkip LogoSkipTable[4];

class TitleState_Logo : public ITitleState {
public:
    static constexpr float kMusicAt = 150.0f;
    static constexpr float kEnd = 390.0f;

    void Enter(int p1, int p2) override;
    void Leave() override {}
    void Update(float dt) override;
    void Draw() override;

    CseRef layout;
    int step = 0;
    float position = 0.0f;
};
