// hostcore's screen grab: what is drawn between Begin and End lands on an
// off-screen copy of the screen instead of the screen, and Bind makes that
// copy the texture of the next strip (TexturedPrimitive::DrawStrip), whose
// texels are screen pixels, so a scene can draw the grabbed picture back with
// blending of its own (faded edges over a list). The stand-in records the
// calls and keeps the open grab's rectangle.
#pragma once

class ScreenGrab {
public:
    ScreenGrab() = default;
    ~ScreenGrab();
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    // The off-screen surface (the screen's size); Release gives it back.
    void Create();
    void Release();
    // Drawing goes to the surface from here until End; the rectangle is
    // cleared to transparent black first. Without a surface nothing changes.
    void Begin(int x, int y, int width, int height);
    void End();
    // The surface as the texture the next strip samples.
    void Bind() const;

    bool IsCreated() const { return surface_ != 0; }
    bool IsOpen() const { return open_; }
    // The rectangle of the last Begin.
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int surface_ = 0;
    bool open_ = false;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};
