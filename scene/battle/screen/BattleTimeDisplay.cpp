#include "scene/battle/screen/BattleTimeDisplay.h"

#include <cstdint>
#include <cstdio>

#include "host/Sound.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleLayoutResources.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr int kTimePart = 0;
constexpr int kTickCue = 28;
constexpr int kWarningHundredths = 1000;
constexpr int kMaxHundredths = INT32_MAX;
}  // namespace

BattleTimeDisplay::BattleTimeDisplay()
    : shown(0), value(0), mode(0), flag(0), hundredths(0), lastDigit(0), textHundredths(-1) {}

BattleTimeDisplay::~BattleTimeDisplay() { Unload(); }

void BattleTimeDisplay::Load(const BattleLayoutResources* resources) {
    if (!resources) return;
    layout = resources->CreateLayout(kLayoutKey);
    layout->SetVisible(false);
}

void BattleTimeDisplay::Reset() {
    shown = 0;
    value = 0;
    mode = 0;
    flag = 0;
    hundredths = 0;
    textHundredths = -1;
    lastDigit = 0;
    if (layout) layout->SetVisible(false);
}

void BattleTimeDisplay::Unload() { layout.reset(); }

void BattleTimeDisplay::Update() {
    if (!shown) return;
    if (flag) FollowClock();
    if (!layout) return;
    layout->Update(1.0f);
    layout->Draw();
}

// While running the display shows what is left of the limit by the battle
// clock; without decimals the started second counts as whole.
void BattleTimeDisplay::FollowClock() {
    const BattleManager* manager = BattleManager::Current();
    const BattleClock* clock = manager ? manager->clock : nullptr;
    if (!clock) return;
    const double limit = value > 0 ? double(value) : 0.0;
    double remaining = limit - (double(clock->ElapsedSeconds()) + double(clock->ticks) / 60.0);
    if (mode == 0) remaining += 1.0;
    if (remaining < 0.0) remaining = 0.0;
    if (remaining > limit) remaining = limit;
    SetSeconds(float(remaining));
}

void BattleTimeDisplay::Set(bool show, int v, unsigned m, int f) {
    shown = show ? 1 : 0;
    value = v;
    mode = m;
    flag = f;
    // The limit comes from the request: hundredths stop at the int's range.
    const int secs = v > 0 ? v : 0;
    hundredths = secs <= kMaxHundredths / 100 ? secs * 100 : kMaxHundredths;
    textHundredths = -1;
    if (!layout) return;
    layout->SetVisible(show);
    layout->SetPartVisible(kTimePart, show);
    if (show) {
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d", secs / 60, secs % 60);
        layout->SetPartText(kTimePart, text);
    }
}

void BattleTimeDisplay::SetSeconds(float seconds) {
    const float scaled = seconds * 100.0f;
    int h = 0;
    if (scaled >= 2147483648.0f)  // 2^31: beyond the int
        h = kMaxHundredths;
    else if (scaled > 0.0f)
        h = int(scaled);
    // Below ten seconds every new whole second ticks.
    if (h < kWarningHundredths && h / 100 != hundredths / 100)
        GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankBattle], kTickCue, 0);
    hundredths = h;
    // Followed every frame: the text changes only with the value.
    if (h == textHundredths) return;
    textHundredths = h;
    if (layout) {
        char text[16];
        std::snprintf(text, sizeof text, "%d.%02d", h / 100, h % 100);
        layout->SetPartText(kTimePart, text);
    }
}

void BattleTimeDisplay::SettleDigit() { lastDigit = hundredths % 10; }
