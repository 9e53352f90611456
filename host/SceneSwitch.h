// hostcore's scene switch: while on, the host finishes its pending scene
// work (two queues, A and B); a screen waits until both are empty before it
// acts on the game's state.
#pragma once

class SceneSwitch {
public:
    void Set(int on);
    bool IsOn() const { return on_ != 0; }
    // Pending work of each queue; each frame the switch is on takes one of each.
    int PendingA();
    int PendingB();

private:
    friend struct SceneSwitchAccess;
    int on_ = 0;
};
SceneSwitch* GetSceneSwitch();
