#include "scene/battle/screen/BattleCseNetBase.h"

#include "scene/battle/screen/BattleCounterDisplay.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleCseNetBase::BattleCseNetBase(BattleCounterDisplay* c) : counter(c), shown(0), done(0) {}

BattleCseNetBase::~BattleCseNetBase() { Unload(); }

void BattleCseNetBase::Begin() {
    if (!layout) return;
    layout->SetVisible(true);
    layout->PlayAnimation(kRunAnimation);
}

void BattleCseNetBase::Reset() {
    shown = 0;
    done = 0;
    if (layout) layout->SetVisible(false);
}

void BattleCseNetBase::Unload() { layout.reset(); }

void BattleCseNetBase::Draw() {
    if (!shown || !layout) return;
    layout->Draw();
    if (counter && counter->layout) counter->layout->Draw();
}

void BattleCseNetBase::Show(bool show) {
    Reset();
    shown = show ? 1 : 0;
    if (show) Begin();
}

int BattleCseNetBase::Update() {
    if (done) return 0;
    if (!shown) return 1;
    // Without its layout (not loaded outside ad hoc battles) the screen has
    // nothing to show and finishes at once.
    if (layout) {
        layout->Update(1.0f);
        if (layout->IsAnimating()) return 1;
    }
    done = 1;
    return 0;
}

BattleCseNetResult::BattleCseNetResult(BattleCounterDisplay* c) : BattleCseNetBase(c) {}

BattleCseNetResult::~BattleCseNetResult() {}

void BattleCseNetResult::Load(const BattleResource2D* resources) {
    if (!resources) return;
    layout = resources->CreateLayout(kLayoutKey);
    layout->SetVisible(false);
}

BattleCseNetTeamProgress::BattleCseNetTeamProgress(BattleCounterDisplay* c) : BattleCseNetBase(c), mode(0) {}

BattleCseNetTeamProgress::~BattleCseNetTeamProgress() {}

void BattleCseNetTeamProgress::Load(const BattleResource2D* resources) {
    if (!resources) return;
    layout = resources->CreateLayout(kLayoutKey);
    layout->SetVisible(false);
}

void BattleCseNetTeamProgress::Begin() {
    if (!layout) return;
    layout->HideAllParts();
    layout->SetPartVisible(mode, true);
    BattleCseNetBase::Begin();
}
