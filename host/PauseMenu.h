// hostcore's pause menu: opened by hostcore over a running scene (START);
// while it is open a scene draws only its world and fades, not its 2D.
#pragma once

class PauseMenu {
public:
    static PauseMenu* Get();
    bool IsOpen() const { return open_; }
    void Open();
    void Close();

private:
    bool open_ = false;
};
