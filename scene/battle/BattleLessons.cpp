#include "scene/battle/BattleLessons.h"

#include "scene/battle/screen/BattleLessonPanel.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
struct LessonId {
    int battleId;
    int lesson;
    bool fromDojo;
};
constexpr LessonId kLessonIds[] = {
    {10100, 0, false}, {10110, 1, false}, {10200, 2, false}, {10210, 3, false},
    {39810, 0, true},  {39820, 1, true},  {39830, 2, true},  {39840, 3, true},
};
}  // namespace

BattleLessons::BattleLessons() : panel(nullptr), active(0), fromDojo(0), lesson(-1) {}

void BattleLessons::Select(int battleId) {
    active = 0;
    fromDojo = 0;
    lesson = -1;
    for (const LessonId& id : kLessonIds) {
        if (id.battleId != battleId) continue;
        lesson = id.lesson;
        active = 1;
        fromDojo = id.fromDojo ? 1 : 0;
    }
}

// The step script comes with the lessons themselves; the screen is set up so
// that its resources are bound and released with the battle.
void BattleLessons::Init(BattleResource2D* resources) {
    if (panel || !resources) return;
    panel = SceneNew<BattleLessonPanel>();
    if (panel) panel->Create(*resources);
}

void BattleLessons::Release() { SceneDelete(panel); }

void BattleLessons::Reset() {}

// The panel runs before the lesson logic, which waits while it is active.
void BattleLessons::Update(float seconds) {
    if (panel) panel->Update(seconds);
}

void BattleLessons::Draw() {
    if (active && panel) panel->Draw();
}
