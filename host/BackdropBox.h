// hostcore's backdrop box: the framed dark box drawn behind a message or a
// window, opened and closed in place.
#pragma once

struct BackdropRect {
    int left, top, right, bottom;
};

class BackdropBox {
public:
    void Init();
    void SetRect(const BackdropRect& rect);
    void SetMode(int mode);
    void Open();
    void Close();
    void Step();
    void Draw();
    void Release();

    bool IsOpen() const { return open_; }
    const BackdropRect& Rect() const { return rect_; }

private:
    BackdropRect rect_ = {0, 0, 0, 0};
    int mode_ = 0;
    bool open_ = false;
};
