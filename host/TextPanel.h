// hostcore's text panel: the caption line under a message box (one text,
// centred on a position), opened and closed with a short animation. The
// message window owns the shared one (MessageWindow_GetTextPanel).
#pragma once
#include <string>

// Width in pixels of the text panel's box.
int TextPanelWidth();

class TextPanel {
public:
    // Frames the closing animation takes.
    static constexpr int kCloseFrames = 6;

    void SetPosition(int x, int y);
    void SetText(const char* text);
    void Open();
    void Close();
    // `waitClosing` 1: busy also while the closing animation runs.
    int IsBusy(int waitClosing);
    // Clears the text and closes at once.
    void Clear();
    void Step();
    void Update() { Step(); }
    void Draw();

    bool IsOpen() const { return open_; }
    const std::string& Text() const { return text_; }
    int X() const { return x_; }
    int Y() const { return y_; }

private:
    std::string text_;
    bool open_ = false;
    int closing_ = 0;
    int x_ = 0, y_ = 0;
};

class MessageWindow;
TextPanel* MessageWindow_GetTextPanel(MessageWindow* window);
