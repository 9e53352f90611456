// The profile book's page: three tabs of profiles (all, and the two
// categories), the picture and stage text of the profile at the cursor.
// Each profile climbs up to 11 stages as their conditions (a game flag or
// a main-story chapter) are met; a newly reached stage marks it new.
#pragma once
#include <cstdint>

#include "host/ListBox.h"
#include "scene/book/common/BookSprite.h"
#include "scene/book/common/BookState.h"
#include "scene/book/profile/ProfileBookResource.h"

class ProfileBookMainState : public BookState {
public:
    enum SpriteSlot { kTitle = 0, kSecondTitle = 1, kFrame = 2, kProfile = 3 };
    static constexpr int kTabs = 3;

    explicit ProfileBookMainState(ProfileBookResource* resource);
    ~ProfileBookMainState() override;
    void Enter() override;
    void Leave() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    bool IsFadeFinished() override;
    void UpdateMain(float dt) override;
    void Draw() override;

    bool IsConditionMet(int key) const;
    bool IsStepLocked(int id) const;
    const char* GetName(int id) const;
    const char* GetStepText(int id) const;
    bool IsNew(int id) const;
    void SetNew(int id, bool on);
    int GetStage(int id) const;
    void SetStage(int id, int stage);
    void AdvanceStages();
    void SelectTab(int tab);
    void ShowProfile(int id);
    void OnCursorMove(int newRow, int oldRow);
    // The id at `row` of the current tab's list (0 outside it).
    int IdAt(int row) const;

    int currentTab;
    uint16_t lists[kTabs][ProfileBookResource::kProfileCount];
    uint8_t counts[kTabs];
    int phase;
    int storyProgress;
    ListBox* listBoxes[kTabs];
    BookSprite* sprites[4];

private:
    ProfileBookResource* book() const { return static_cast<ProfileBookResource*>(resource); }
    static void CursorMoved(void* context, ListBox* list, ListBoxItem* item);
    static void DrawRowFn(void* context, const ListBoxRowDraw* row, int x, int y);
    int cursorRow_[kTabs];
};
