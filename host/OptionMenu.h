// hostcore's options screen, embedded by the screens that offer it. The
// stand-in's screen has no options of its own: CROSS leaves it.
#pragma once

class OptionMenu {
public:
    OptionMenu();
    ~OptionMenu();
    void Open(int mode);
    void SetPage(int page);
    void Update(float dt);
    // Non-zero once the player has left the screen.
    int IsFinished();
    void Draw();
    void Close();

private:
    bool open_ = false;
    bool finished_ = false;
};
