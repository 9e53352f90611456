// Title state 5: the battle-only mode. The player picks an opponent (entries
// unlock one at a time as fights are won) and a style, shown on a preview
// figure; the fight runs in the battle scene with the player's own items,
// skills and styles set aside, and comes back here with the selection.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Camera.h"
#include "host/DeathMatch.h"
#include "host/Layout.h"
#include "host/Lighting.h"
#include "host/ListBox.h"
#include "scene/common/title/ITitleState.h"

class TitleCharacter;

constexpr int kDeathMatchOpponents = 10;
extern const uint16_t DeathMatchOpponentTable[kDeathMatchOpponents];
struct DeathMatchList {
    int count;
    int labelBase;
};
extern const DeathMatchList DeathMatchListInfo[2];

// (opponent entry + 1) * 256 + (style entry + 1); 0 = no selection.
inline int32_t DeathMatchSelectionCode(int opponent, int style) { return (opponent + 1) * 256 + (style + 1); }

class TitleState_DeathMatch : public ITitleState {
public:
    enum Step { kChoosing = 0, kSaveAfterWin = 1, kSaving = 2, kAfterGameMenu = 10, kStyleChosen = 50, kLeaving = 51 };
    enum List { kOpponentList = 0, kStyleList = 1 };

    ~TitleState_DeathMatch() override;
    void Enter(int p1, int p2) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;

    void SwitchList(int to);
    static void OnDecide(void* context, ListBox* list, ListBoxItem* item);
    static void OnCursorMoved(void* context, ListBox* list, ListBoxItem* item);
    static void DrawCell(void* context, const ListBoxRowDraw* row, int x, int y);

    int UnlockedCount() const;

    int currentList = kOpponentList;
    CseRef background;
    CseRef page;
    ListBox* lists[2] = {nullptr, nullptr};
    TitleCharacter* figure = nullptr;
    // The style preview's camera and light.
    Camera camera;
    DirectionalLight light;
    int step = kChoosing;
    int opponentRow = 0;
    int styleRow = 0;
    uint8_t scratch[DeathMatch::kStashSize] = {};

private:
    void CursorMoved(ListBoxItem* item);
    void ReleaseFigure();
    void RestoreAndLeaveForMenu();
};
