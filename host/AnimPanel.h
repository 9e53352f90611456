// hostcore's animated panel: the background window a menu stands on. It
// opens and closes with a short animation and is settled once that has run
// out; it then holds (shown open, or gone).
#pragma once

class AnimPanel {
public:
    // Seconds an opening or closing takes in the stand-in.
    static constexpr float kMoveSeconds = 0.1f;

    AnimPanel();
    ~AnimPanel();
    AnimPanel(const AnimPanel&) = delete;
    AnimPanel& operator=(const AnimPanel&) = delete;

    // Closed and settled.
    void Reset();
    void Update(float dt);
    void Draw();
    void Open(int animate, int mode);
    void SetShown(int shown, int animate);
    bool IsSettled() const { return remaining_ <= 0.0f; }
    void Close();
    void Release();

    bool IsOpen() const { return open_; }
    bool IsShown() const { return shown_; }

private:
    bool open_ = false;
    bool shown_ = false;
    float remaining_ = 0.0f;
};
