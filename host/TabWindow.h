// hostcore's shared tab window: the tabbed window the menus show their list
// boxes in. Each tab shows a list under a caption; L and R move between
// tabs (through MenuFrame's list, which the menu updates). Reset empties it
// for the next menu.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/Layout.h"

class ListBox;

class TabWindow {
public:
    // A tab whose caption is the message text of `captionKey` (0: none).
    void SetTabControl(uint32_t captionKey, ListBox* list);
    // A tab with its caption text.
    void AddTab(const char* caption, ListBox* list);
    void SelectTab(int tab, int animate);
    int GetCurrentTab() const { return current_; }
    int TabCount() const { return int(tabs_.size()); }
    const std::string& TabCaption(int tab) const;
    bool Shows(const ListBox* list) const;
    ListBox* TabList(int tab) const;
    // Advances the window's frame; L and R (newly pressed) step to the
    // previous and next tab, without wrapping, unless the scene takes the
    // window's input with UpdateInput.
    void Update(float dt);
    // The window's input: the tab keys as Update takes them, and the list
    // of the tab shown takes the pad.
    void UpdateInput(float dt);
    // The frame node: it opens once SetFrame is called; the lists take the
    // alpha of its colour.
    CSENode* GetFrameNode() { return &frame_; }
    // Where the window's content starts (the frame's position: the stand-in's
    // frame has no inset).
    int GetX() const { return frameX_; }
    int GetY() const { return frameY_; }
    // L or R newly pressed: a scene that picks tabs itself (wrapping around)
    // asks these; from then on Update leaves the tabs to it.
    bool IsPrevTabRequested() const;
    bool IsNextTabRequested() const;
    // The list of the tab shown.
    ListBox* GetCurrentControl() const { return TabList(current_); }
    void SetTitle(const char* title);
    const std::string& Title() const { return title_; }
    void SetTabOffset(int offset) { offset_ = offset; }
    // Width in pixels of a caption drawn in the tab row.
    int MeasureTab(int width) const { return width; }
    // Ready for input (the stand-in's window has no opening animation).
    bool IsReady() const { return true; }
    void Draw();
    // The tab row with its captions and the list of the tab shown.
    void DrawTabs();
    void Reset();
    // The window's look: tab count, tab size, colour and the frame (its
    // kind, x, y, width, height and two style words). The stand-in records
    // them; the frame's position is the content origin.
    void SetTabCount(int count);
    void SetTabSize(int width, int height);
    void SetColor(uint32_t argb);
    // The colour the menus fill their panels with inside the window.
    uint32_t GetPanelColor() const { return panelColour_; }
    void SetFrame(int kind, int x, int y, int width, int height, int depth, int mode);
    // The window's flag byte (hostcore's +427); scenes set and clear bits of
    // it around the window's update. The stand-in only keeps it.
    uint8_t flagByte = 0;

private:
    void StepTabs();
    struct Tab {
        std::string caption;
        ListBox* list;
    };
    std::vector<Tab> tabs_;
    int current_ = 0;
    int offset_ = 0;
    mutable bool scenePicksTabs_ = false;
    bool inputTaken_ = false;  // UpdateInput is called: Update leaves the tab keys to it
    CSENode frame_;
    int frameX_ = 0;
    int frameY_ = 0;
    uint32_t panelColour_ = 0xC0102040u;
    std::string title_;
};
TabWindow* GetTabWindow();
