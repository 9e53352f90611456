// The target book's page: the list of the variant's pages, the page shown
// for the row at the cursor, the done and current-target marks, and the
// choice of the current target. Pages open by the book's level; the game
// flags of the variant say which target is current and which are done.
#pragma once
#include <cstdint>

#include "host/AnimPanel.h"
#include "host/Layout.h"
#include "host/ListBox.h"
#include "scene/book/common/BookSprite.h"
#include "scene/book/common/BookState.h"
#include "scene/book/hitman/HitmanBookResource.h"

class HitmanBookMainState : public BookState {
public:
    // Flag numbers of the variant.
    static constexpr int kFlagTargetBase = 4;  // + k: page k is the current target
    static constexpr int kFlagHasTarget = 15;
    static constexpr int kFlagDoneBase = 15;  // + k: target k is done
    static constexpr int kFlagAllDone = 26;
    static constexpr int kFlagNoneOpen = 29;

    explicit HitmanBookMainState(HitmanBookResource* resource);
    ~HitmanBookMainState() override;
    void Enter() override;
    void Leave() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    bool IsFadeFinished() override;
    void UpdateMain(float dt) override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    // Page tests by id.
    bool IsLocked(int id) const;
    bool IsDone(int id) const;
    int GetCurrentTarget() const;
    bool IsNew(int id) const;
    void SetNotNewProfile(int id);
    void SetCurrentTarget(int id);
    void ShowPage(int id);
    void UpdateMarks();
    void OnConfirm(int row);
    void OnCursorMove(int newRow, int oldRow);
    int PageAt(int row) const { return row >= 0 && row < pageCount ? pageList[row] : 0; }

    int phase;
    int level;
    ListBox* list;
    BookSprite* markSprite;
    BookSprite* pageSprite;
    BookSprite* rowSprites[HitmanBookResource::kPageCount];
    BookSprite* frameSprite;
    // The game parameters' framed window, twice: 0 around the list (it
    // follows the frame sprite's part), 1 around the page (part 563).
    CSE* frameLayouts[2];
    AnimPanel panel;
    uint8_t pageList[HitmanBookResource::kPageCount];
    uint8_t pageCount;

private:
    HitmanBookResource* book() const { return static_cast<HitmanBookResource*>(resource); }
    bool Flag(int number) const;
    void SetFlag(int number, bool on);
    const char* PageName(const HitmanPage& page) const;
    void Mark(BookSprite* sprite, int id);
    // Node 0 of frame layout `layout` at `at`, scaled by `part`'s size and its
    // child 567 coloured as `part` of `sprite`.
    void FitFrame(int layout, const Vector3& at, BookSprite* sprite, int part);
    static void Decide(void* context, ListBox* list, ListBoxItem* item);
    static void CursorMoved(void* context, ListBox* list, ListBoxItem* item);
    static void DrawRowFn(void* context, const ListBoxRowDraw* row, int x, int y);
    int cursorRow_;
};
