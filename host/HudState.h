// hostcore's HUD state: whether hostcore hides the scenes' 2D drawing this
// frame. What hides it is hostcore's; a scene only skips its 2D meanwhile.
#pragma once

class HudState {
public:
    // Non-zero while the 2D is hidden (recorded).
    int IsHidden() const;
};
HudState* GetHudState();
