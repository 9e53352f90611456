// hostcore's plain 2D windows: an empty window (a rectangle with a child),
// a textured plane to put into one, and the chat text box that draws a
// message into a window's rectangle. The stand-in records the draws.
#pragma once
#include <cstdint>
#include <string>

class NullWindow;

// A textured rectangle, drawn inside the window that holds it.
class TexturePlane {
public:
    explicit TexturePlane(uint32_t textureKey);
    ~TexturePlane();
    TexturePlane(const TexturePlane&) = delete;
    TexturePlane& operator=(const TexturePlane&) = delete;
    void SetRect(float x, float y, float w, float h);
    // alpha << 24 | rgb.
    void SetColour(uint32_t argb) { colour_ = argb; }
    uint32_t Colour() const { return colour_; }
    uint32_t TextureKey() const { return texture_; }

private:
    uint32_t texture_;
    float rect_[4] = {};
    uint32_t colour_ = 0xFFFFFFFFu;
};

class NullWindow {
public:
    struct Rect {
        float x, y, w, h;
    };
    NullWindow();
    ~NullWindow();
    NullWindow(const NullWindow&) = delete;
    NullWindow& operator=(const NullWindow&) = delete;
    void SetX(float x) { rect_.x = x; }
    void SetY(float y) { rect_.y = y; }
    void SetWidth(float w) { rect_.w = w; }
    void SetHeight(float h) { rect_.h = h; }
    void Move(float dx, float dy);
    float X() const { return rect_.x; }
    float Y() const { return rect_.y; }
    Rect GetRect() const { return rect_; }
    // `notify`: the window's listener hears of it (recorded).
    void Show(bool notify);
    void Hide(bool notify);
    bool IsShown() const { return shown_; }
    // The plane drawn inside (not owned; null: none).
    void SetChild(TexturePlane* plane) { child_ = plane; }
    TexturePlane* Child() const { return child_; }
    void Draw();

private:
    Rect rect_{0, 0, 0, 0};
    bool shown_ = true;
    TexturePlane* child_ = nullptr;
};

// A text box for short chat lines.
class ChatText {
public:
    ChatText();
    ~ChatText();
    ChatText(const ChatText&) = delete;
    ChatText& operator=(const ChatText&) = delete;
    void Setup(int lines);
    void SetStyle(int style);
    void SetText(const char* text, int align, int spacing);
    // `fading`: the alpha is still changing (recorded).
    void SetAlpha(int alpha, bool fading);
    // The text's colour; its top byte is the alpha the text is drawn with.
    void SetColour(uint32_t argb);
    void DrawIn(const NullWindow::Rect& rect);
    // Forgets the text.
    void Clear() { text_.clear(); }
    void Release() { text_.clear(); }
    const std::string& Text() const { return text_; }
    int Alpha() const { return alpha_; }
    uint32_t Colour() const { return colour_; }

private:
    std::string text_;
    int lines_ = 0;
    int style_ = 0;
    int alpha_ = 255;
    uint32_t colour_ = 0xFFFFFFFFu;
};
