// The paged how-to-play window of a mini-game state.
#pragma once
#include <cstdint>

#include "host/InputState.h"
#include "host/HandleStore.h"
#include "host/Layout.h"

class OperationGuide;
class CSE;
// What a state fills into a page: the page's layout part positions (page
// callback, when a page is shown) or its texts (text callback, each draw).
typedef void (*OperationGuidePageFn)(OperationGuide* guide, void* userData, int page, CSE* layout);

// The paged how-to-play window of a job state.
class OperationGuide {
public:
    OperationGuide();
    ~OperationGuide();
    OperationGuide(const OperationGuide&) = delete;
    OperationGuide& operator=(const OperationGuide&) = delete;
    void Reset();
    void Finish();
    void Update(float dt);
    bool IsOpen();
    // The pad's way into the guide: SELECT opens it on its first page while
    // the flag lets the player open it; while open it takes the pad: RIGHT
    // and LEFT turn the pages of a paged layout, SELECT, CIRCLE or CROSS
    // close it. True when the guide took the press (it opened or is open).
    bool HandleInput(const InputState* input);
    // Whether SELECT opens the guide (1, as built) or not (0); a guide the
    // state opens itself (Open) opens either way.
    void SetFlag(int flag);
    // The guide's own layout (a scene's), with or without page controls:
    // a paged layout has the pages the layout gives, any other one page.
    void SetLayout(const CseRef& layout, int hasPages);
    // Open on the first page (the state shows its how-to-play).
    void Open();
    // The open page over the table (nothing while closed); the text
    // callback draws the page's texts.
    void Draw();
    // The context handed to both callbacks.
    void SetUserData(void* userData);
    void SetPageCallback(OperationGuidePageFn fn);
    void SetTextCallback(OperationGuidePageFn fn);
    // Pages of the guide's layout (hostcore's; at least 1).
    int GetPageCount();
    // The page shown, 0-based.
    int GetPage() const { return page_; }

private:
    friend struct OperationGuideAccess;
    void ShowPage(int page);
    bool open_ = false;
    int flag_ = 1;
    int page_ = 0;
    int pageCount_ = 1;
    HandleStore<CseRef> layout_;
    void* userData_ = nullptr;
    OperationGuidePageFn pageFn_ = nullptr;
    OperationGuidePageFn textFn_ = nullptr;
};

// The pages of a how-to guide read from a page table file ("OPERATE_PARAM"):
// the pages whose key begins with the game's prefix (0: every page). The
// stand-in keeps the file's size and the prefix; its callbacks draw nothing.
class OperateParam {
public:
    OperateParam();
    ~OperateParam();
    void Load(const void* data, uint32_t size, uint32_t prefix);
    uint32_t GetPrefix() const { return prefix_; }
    bool IsLoaded() const { return loaded_; }
    static void PageCallback(OperationGuide* guide, void* userData, int page, CSE* layout);
    static void TextCallback(OperationGuide* guide, void* userData, int page, CSE* layout);

private:
    bool loaded_ = false;
    uint32_t size_ = 0;
    uint32_t prefix_ = 0;
};

