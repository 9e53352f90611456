// The paged how-to-play window of a mini-game state.
#pragma once
#include "host/InputState.h"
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
    void Reset();
    void Finish();
    void Update(float dt);
    bool IsOpen();
    // The guide takes the pad when it is open (it pages and closes).
    bool HandleInput(const InputState* input);
    void SetFlag(int flag);
    // The guide's own layout (a scene's), with or without page controls.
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
    CseRef layout_;
    void* userData_ = nullptr;
    OperationGuidePageFn pageFn_ = nullptr;
    OperationGuidePageFn textFn_ = nullptr;
};
