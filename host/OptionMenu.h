// hostcore's options screen, embedded by the screens that offer it. The
// stand-in's screen has two rows, the subtitles and the movie skip
// (SystemData options 1 and 3): UP and DOWN choose a row, LEFT and RIGHT
// switch it, CROSS leaves.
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
    int row_ = 0;
};
