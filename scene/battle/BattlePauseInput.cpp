#include "scene/battle/BattlePauseInput.h"

#include "host/Sound.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattlePauseInput::Reset() {
    state = 0;
    menuOpen = 0;
}

namespace {
constexpr uint32_t kPaused = 0x20;
constexpr uint32_t kClosing = 0x10000;

void SetDuck(float factor) {
    BattleManager* m = BattleManager::Current();
    if (m && m->sound) m->sound->SetDuckFactor(factor);
}
}  // namespace

// The START menu and the SELECT command list come with hostcore's game menu
// and the command list screen; the pause requests of the battle parts are
// served here.
void BattlePauseInput::Update() {
    if (state & kPaused) {
        if (state & kRequestResume) {
            SetDuck(1.0f);
            GetSePlayer()->SetPaused(0);
            state &= ~(kPaused | kRequestResume);
        }
    } else if (state & kRequestPause) {
        SetDuck(0.2f);
        GetSePlayer()->SetPaused(1);
        state = (state & ~kRequestPause) | kPaused;
    }
    state &= ~kClosing;
}
