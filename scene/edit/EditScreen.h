// The editor's 2D screen: its layout resources, the operation guide built on
// the tutorial layout, and the drawing operations the tabs and sub-menus
// build their rows with (480 x 272 pixels, after the preview figure).
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"
#include "scene/edit/EditServices.h"

class EditContext;
class ButtonFrame;
class ListBox;

// A 16 x 32 knob drawn along a bar at a value's place.
class EditKnob {
public:
    explicit EditKnob(EditContext* context) : context_(context) {}
    static int Offset(int width, float t) { return int(float(width - 3) * t); }
    void Draw(int x, int y, int width, int height, float t);
    void Update(float dt);
    void ResetTimer() { timer_ = 0.0f; }

private:
    EditContext* context_;
    float timer_ = 0.0f;
};

// The animated cursor of the colour rows: a node of the cursor layout.
class EditColorCursor {
public:
    void Load(const void* layoutData, uint32_t layoutSize, const void* layoutTextures, uint16_t nodeId);
    void Update(float dt);
    void DrawAt(int x, int y);
    void Rewind();
    void PlayHit();
    bool IsHitPlaying() const { return hit_ != 0; }
    void Release();

private:
    TextureManagerRef textures_;
    CseRef layout_;
    CSENode* node_ = nullptr;
    uint8_t hit_ = 0;
};

class EditScreen {
public:
    // Row states of the row operations.
    enum { kNormal = 0, kSelected = 1, kDisabled = 2 };

    explicit EditScreen(EditContext* context) : context_(context) {}
    ~EditScreen() { Release(); }
    void Load();
    void Release();
    EditOperationGuid* GetGuide() { return &guide_; }
    EditKnob* CreateKnob();
    // Static: a sub-menu closed after the screen is gone still frees its own.
    static void DestroyKnob(EditKnob* knob);
    EditColorCursor* CreateCursor() { return NewCursor(0); }
    EditColorCursor* CreateSmallCursor() { return NewCursor(31); }
    static void DestroyCursor(EditColorCursor* cursor);

    void DrawTexture(const char* name, int x, int y, int w, int h, int u0, int v0, int u1, int v1);
    void DrawWindow(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);
    void DimRect(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);
    void DrawTextCentered(int x, int y, int w, int h, uint32_t colour, const char* text);
    void DrawSeparator(int x, int y, int w, int h);
    void DrawSwatch(int x, int y, uint32_t colour, int state);
    void DrawHueBar(int x, int y, int state, EditKnob* knob, float t);
    void DrawValueBar(int x, int y, int state, EditKnob* knob, float t);
    void DrawSkinBar(int x, int y, int state, EditKnob* knob, float t);
    void DrawSlider(int x, int y, int state, EditKnob* knob, int kind, int number, float t);
    // The rows of the colour and value sub-menus: the cursor on the selected
    // row, then the swatch, bar or slider.
    void DrawSwatchItem(int x, int y, uint32_t colour, int state, EditColorCursor* cursor);
    void DrawHueItem(int x, int y, int state, EditKnob* knob, EditColorCursor* cursor, float t);
    void DrawValueItem(int x, int y, int state, EditKnob* knob, EditColorCursor* cursor, float t);
    void DrawSkinItem(int x, int y, int state, EditKnob* knob, EditColorCursor* cursor, float t);
    void DrawSliderItem(int x, int y, int state, EditKnob* knob, EditColorCursor* cursor, int kind, int number,
                        float t);
    // A text row with a button frame behind and in front (none: the text alone).
    void DrawTextItem(int x, int y, int w, int h, ButtonFrame* frame, int state, const char* text);
    void DrawListCursor(ListBox* list);
    void DrawFolderArrow(int x, int y, bool expanded);
    void DrawBadge(int x, int y, int kind);

private:
    EditColorCursor* NewCursor(uint16_t nodeId);
    void DrawBar(const char* label, const char* texture, int x, int y, int state, EditKnob* knob, float t);

    EditContext* context_;
    uint8_t* layoutData_ = nullptr;
    uint32_t layoutSize_ = 0;
    uint8_t* layoutTextures_ = nullptr;
    TextureManagerRef textures_;
    CseRef tutorial_;
    EditOperationGuid guide_;
};

// Filled rectangle and line in ARGB, as the editor draws them.
void EditFillRect(uint32_t argb, int x, int y, int w, int h);
