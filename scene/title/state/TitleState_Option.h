// Title state 8: hostcore's options screen over the event-movie background;
// back to the main menu's options item when the player leaves it.
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/Layout.h"
#include "host/OptionMenu.h"
#include "scene/common/title/ITitleState.h"

class TitleState_Option : public ITitleState {
public:
    void Enter(int p1, int p2) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;

    CseRef background;
    int step = 0;
    OptionMenu options;
};
