// hostcore's menu frame: the window around a menu's list box, built from a
// frame definition (a setting record of 16-bit metrics). The frame passes
// the pad to its list and becomes ready when the player chooses an enabled
// row (CIRCLE) or backs out (CROSS, while cancelling is enabled); its
// `cancelled` member then tells which. Confirm takes a choice and makes the
// frame wait for the next one.
#pragma once
#include <cstdint>

class ListBox;

// The frame's body: where the list sits, in screen pixels, and how many
// columns its rows show (a name only, or a name and a price).
struct MenuFrameBody {
    int x, y, width, height;
    int columns = 1;
    int Query() const { return columns; }
};

class MenuFrame {
public:
    static constexpr int kMetricCount = 32;

    MenuFrame();
    ~MenuFrame();
    MenuFrame(const MenuFrame&) = delete;
    MenuFrame& operator=(const MenuFrame&) = delete;

    // A frame definition: uint32 count, uint32 record size, then `count`
    // int16 metrics (at most kMetricCount are kept; missing ones read 0).
    // False (and every metric 0) for null data or a definition that does not
    // fit in `size`.
    bool Load(const void* data, uint32_t size);
    // Puts the body at (x, y, width, height), the metrics kept.
    void Place(int x, int y, int width, int height);
    // A frame made from a definition, for drawing only (delete it after).
    static MenuFrame* CreateFromDefinition(const void* data, uint32_t size);
    const MenuFrameBody* GetBody() const { return &body_; }
    // The number of columns the body shows (MenuFrameBody::Query); placing
    // or loading the frame keeps it.
    void SetBodyColumns(int columns) { body_.columns = columns; }
    const int16_t* GetMetrics() const { return metrics_; }
    uint32_t GetTextColor() const { return 0xFFFFFFFFu; }

    // The list the frame holds, placed in its body. `a` is hostcore's
    // placement flag, which the stand-in does not read; `b` non-zero sets the list's
    // skip-disabled flag (ListBoxLayout::kSkipDisabled), so its cursor rests
    // only on rows that can be chosen until the holder clears it.
    void AttachList(ListBox* list, int a, int b);
    void Prepare();
    // Opens the frame and activates its list; input counts from the next frame.
    // Without `animate` the window stands open at once; with it the window
    // opens in the frame's next Update (recorded as a "MenuFrame::Shown"
    // event), so a holder that never updates its frame never shows it.
    void Open(int mode, int animate);
    void Update(float dt);
    // The window stands open: it is drawn around the list.
    bool IsShown() const { return open_ && !opening_; }
    bool IsReady() const { return ready_; }
    void Confirm();

    // Frame metric units to screen pixels, and a row's place to pixels.
    int ToDrawX(int x) const { return body_.x + x; }
    int ToDrawY(int y) const { return body_.y + y; }
    int RowToDrawX(int x) const { return x; }
    int RowToDrawY(int y) const { return y; }

    uint8_t cancelled = 0;
    uint8_t cancelEnable = 1;
    int16_t rowOffset[2] = {0, 0};

private:
    int16_t metrics_[kMetricCount];
    MenuFrameBody body_;
    ListBox* list_ = nullptr;
    bool open_ = false;
    bool opening_ = false;
    bool ready_ = false;
    uint32_t inputFrom_ = 0;
};

// hostcore's button frame: the framed button of a menu row. A press plays
// for kPressSeconds of updates (busy meanwhile); the frame is drawn behind
// and in front of the row's text, lit when the row is selected.
class ButtonFrame {
public:
    static constexpr float kPressSeconds = 0.25f;
    void Init();
    void Release();
    void Update(float dt);
    void Press();
    bool IsBusy() const { return pressed_ > 0.0f; }
    // Back to the unpressed look.
    void Reset();
    void DrawBack(int x, int y, int w, int h, int selected);
    void DrawFront(int x, int y, int w, int h, int selected);

private:
    float pressed_ = 0.0f;
};

// A plain panel and a panel's frame line in screen pixels (colour 0xAARRGGBB).
void DrawPanel(int x, int y, int width, int height, uint32_t colour);
void DrawPanelFrame(int x, int y, int width, int height, uint32_t colour);
