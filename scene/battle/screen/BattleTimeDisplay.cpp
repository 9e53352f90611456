/*
 * Splits a time in seconds into decimal digits and draws each digit as the layout node with the
 * same index. Set picks the limit and mode, and while the display runs Draw works out the time
 * left from the battle clock and hands it to SetValue. SetValue stores the digits and plays the
 * tick, so sound and digit roll depend on Draw being called. Create has to load the layout before
 * anything is visible, but the value is kept up without one.
 */
#include "scene/battle/screen/BattleTimeDisplay.h"

#include "host/Sound.h"
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kAnimShown = 0x612A7750;
constexpr uint32_t kTimeSoundTick = 0x1BA05DC6;
constexpr uint32_t kColour = 0xFF0094FF;
constexpr int kNodeCount = 12;
constexpr int kPointNode = 10;
// x of hundreds, tens, units, point, tenths, hundredths.
constexpr int kPlaceX[] = {-16, 0, 16, 28, 40, 56};
// The value at its largest: 999.99 s.
constexpr int32_t kMaxValue = 999990;
}  // namespace

BattleTimeDisplay::BattleTimeDisplay()
    : layout(nullptr),
      shown(false),
      withDecimals(false),
      running(false),
      offsetX(0),
      offsetY(0),
      limit(300),
      value(-1),
      digits() {}

BattleTimeDisplay::~BattleTimeDisplay() { Destroy(); }

void BattleTimeDisplay::Create(BattleResource2D* resources) {
    layout = SceneNew<CSE>();
    if (resources) resources->LoadLayout(layout, kLayoutKey);
    Reset();
}

void BattleTimeDisplay::Destroy() { SceneDelete(layout); }

void BattleTimeDisplay::Reset() {
    shown = false;
    withDecimals = false;
    running = false;
    limit = 300;
    value = -1;
    for (int8_t& d : digits) d = 0;
}

void BattleTimeDisplay::ResetForRetry() {
    Reset();
    SetValue(float(limit));
}

void BattleTimeDisplay::Set(bool show, int seconds, bool decimals, bool run) {
    shown = show;
    // Hiding leaves limit, value and mode as they were, and Draw then returns before it reads the
    // clock.
    if (!show) return;
    withDecimals = decimals;
    running = run;
    limit = seconds;
    SetValue(float(seconds));
    offsetX = decimals ? -24 : 0;
    offsetY = 0;
    if (!layout) return;
    for (int n = 0; n < kNodeCount; ++n) {
        CSENode* node = layout->GetNodeAt(n);
        node->PlayAnimation(kAnimShown);
        node->SetColor(kColour);
    }
}

void BattleTimeDisplay::SetValue(float seconds) {
    const float clamped = seconds > 0.0f ? seconds : 0.0f;
    // Limits come from data: the value stops at what three digits can show.
    const float hundredths = clamped * 100.0f;
    // The comparison is made in float, before the conversion, so a huge limit cannot overflow the
    // integer. 12.345 s gives 1234 hundredths and is stored as 12340.
    const int32_t v = hundredths >= float(kMaxValue / 10) ? kMaxValue : int32_t(hundredths) * 10;
    if (v == value) return;
    // A tick needs a new whole second at 10 s or below: 10000 to 9990 sounds, 5010 to 5000 does
    // not. Reaching 0 sounds too, and value > 0 keeps the unset -1 silent.
    if (value > 0 && v <= 10000 && (value / 1000 != v / 1000 || v == 0)) GetSePlayer()->PlayByKey(kTimeSoundTick);
    value = v;
    digits[0] = int8_t(v / 100000 % 10);
    digits[1] = int8_t(v / 10000 % 10);
    digits[2] = int8_t(v / 1000 % 10);
    if (!withDecimals) return;
    digits[3] = int8_t(v / 100 % 10);
    if (v == int64_t(limit) * 1000 || v == 0)
        digits[4] = 0;
    else
        digits[4] = int8_t(digits[4] == 0 ? 9 : digits[4] - 1);
}

void BattleTimeDisplay::ShowTrueHundredths() {
    if (withDecimals) digits[4] = int8_t(value / 10 % 10);
}

void BattleTimeDisplay::DrawGlyph(int node, int x) {
    CSENode* n = layout->GetNodeAt(node);
    n->SetPosition(float(offsetX + x), float(offsetY));
    n->Draw();
}

void BattleTimeDisplay::Draw() {
    if (!shown) return;
    if (running) {
        const BattleManager* m = BattleManager::Current();
        const BattleClock* clock = m ? m->clock : nullptr;
        if (clock) {
            float remaining = float(limit) - (float(clock->ElapsedSeconds()) + clock->ticks / 60.0f);
            // Without decimals a started second counts as whole: limit 60 with 10.3 s gone gives
            // 50.7 and shows 50. The clamp to limit below keeps the start at 60 instead of 61.
            if (!withDecimals) remaining += 1.0f;
            if (remaining < 0.0f) remaining = 0.0f;
            if (remaining > float(limit)) remaining = float(limit);
            SetValue(remaining);
        }
    }
    if (!layout) return;
    // One node serves several places, so each glyph is moved and drawn before the next place moves
    // it again.
    for (int place = 0; place < 3; ++place) DrawGlyph(digits[place], kPlaceX[place]);
    if (!withDecimals) return;
    DrawGlyph(kPointNode, kPlaceX[3]);
    DrawGlyph(digits[3], kPlaceX[4]);
    DrawGlyph(digits[4], kPlaceX[5]);
}
