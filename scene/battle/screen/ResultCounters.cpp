/*
 * Counts a number up on screen and steps a level display one level at a time. The meter first
 * reveals its digits, with the timer measuring each place, and then uses the same timer to feed
 * the pending amount into the value. The level counter works on two clones of the digit template
 * and changes their glyphs between a leaving and an entering animation. Both need Init before use
 * and Update before Draw in each frame to move on.
 */
#include "scene/battle/screen/ResultCounters.h"

#include <algorithm>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

int ResultCountMeter::DigitCount(int v) {
    int n = 1;
    // Counting stops at 7, enough to tell that six places are too few, and it keeps limit far from
    // integer overflow.
    for (int limit = 10; n < 7 && v >= limit; limit *= 10) ++n;
    return n;
}

void ResultCountMeter::Init(int v, CSENode* glyphs, float reveal) {
    value = v;
    revealTime = reveal;
    glyph = glyphs;
    revealed = 0;
    spin = 0;
    digits = int8_t(std::min(DigitCount(v), 6));
    // A 0 shows its single digit on the first update.
    timer = v == 0 ? reveal + 1.0f : 0.0f;
}

void ResultCountMeter::SetPending(int amount) {
    pending = amount;
    // A hundredth per tick makes large amounts last about as long as medium ones: 2500 goes in
    // steps of 25, which is 100 ticks or about one second. The minimum of 1 lets amounts below 100
    // finish.
    step = std::max(amount / 100, 1);
}

void ResultCountMeter::SetPlace(int px, int py, int gap) {
    x = px;
    y = py;
    spacing = gap;
}

void ResultCountMeter::SetColor(uint32_t argb) {
    if (glyph) glyph->SetColor(argb);
}

void ResultCountMeter::Update(float dt) {
    if (!visible || !running) return;
    if (revealed < digits) {
        spin = int8_t((spin + 1) % 10);
        timer += dt;
        if (timer > revealTime) {
            ++revealed;
            timer = 0.0f;
            spin = 0;
        }
        return;
    }
    if (pending == 0) return;
    timer += dt;
    // A long frame runs several ticks and the remainder stays in timer, so the speed does not
    // depend on the frame rate.
    while (timer > kPendingTick && pending != 0) {
        timer -= kPendingTick;
        // The last step is cut to what is left, so value ends exactly on the sum: 250 pending with
        // step 100 goes 100, 100, 50.
        step = std::min(step, pending);
        value += step;
        pending -= step;
        digits = int8_t(std::min(DigitCount(value), 6));
        revealed = digits;
    }
    if (pending == 0) timer = 0.0f;
}

int ResultCountMeter::GetShownValue() const {
    if (pending != 0 || digits == 0 || revealTime <= 0.0f) return value;
    // With value 500, one of three digits revealed and half the next reveal time gone, the part is
    // 1.5 / 3 and the result 250.
    const float part = std::min(1.0f, (float(revealed) + timer / revealTime) / float(digits));
    return int(float(value) * part);
}

void ResultCountMeter::DrawGlyph(int digit, int px) {
    CSENode* g = glyph->FindChild(kFirstGlyph + digit);
    g->SetPosition(float(px), float(y));
    g->SetVisible(0);
    g->Draw();
}

void ResultCountMeter::Draw() {
    if (!visible || !glyph) return;
    if (revealed < digits) DrawGlyph(spin, x - revealed * spacing);
    // Seven digits or more do not fit: the meter shows its largest number.
    int shown = std::min(value, kMaxShown);
    for (int i = 0; i < revealed && i < digits; ++i) {
        DrawGlyph(shown % 10, x - i * spacing);
        shown /= 10;
    }
}

void ResultLevelCounter::Init(int lv, CSENode* digitTemplate, CSE* owner) {
    phase = 0;
    level = target = int8_t(lv);
    layout = owner;
    // Old clones are dropped first, so without a template the counter stays empty and its other
    // methods return at once.
    ones.reset();
    tens.reset();
    if (!digitTemplate) return;
    ones = digitTemplate->Clone();
    tens = digitTemplate->Clone();
    RefreshDigits();
}

void ResultLevelCounter::ShowDigit(CSENode* node, int digit) {
    for (int d = 0; d < 10; ++d)
        if (CSENode* g = node->FindChild(ResultCountMeter::kFirstGlyph + d)) g->SetVisible(d == digit ? 0 : 1);
}

int ResultLevelCounter::ShownDigit(CSENode* node) {
    int shown = -1;
    for (int d = 0; d < 10; ++d) {
        CSENode* g = node ? node->FindChild(ResultCountMeter::kFirstGlyph + d) : nullptr;
        if (g && g->IsVisible()) shown = d;
    }
    return shown;
}

void ResultLevelCounter::RefreshDigits() {
    if (!ones) return;
    ShowDigit(ones.get(), level % 10);
    // Levels of 100 and more have no tens glyph: all ten are hidden.
    ShowDigit(tens.get(), level / 10);
}

void ResultLevelCounter::SetPlace(int x, int y, int spacing) {
    if (!ones) return;
    ones->SetPosition(float(x), float(y));
    tens->SetPosition(float(x - spacing), float(y));
}

void ResultLevelCounter::SetColor(uint32_t argb) {
    if (!ones) return;
    ones->SetColor(argb);
    tens->SetColor(argb);
}

void ResultLevelCounter::Update(float dt) {
    if (!ones) return;
    if (phase != 0) {
        ones->Update(dt);
        tens->Update(dt);
    }
    if (phase == 0) {
        if (level < target) {
            ones->PlayAnimation(kAnimLeave);
            tens->PlayAnimation(kAnimLeave);
            phase = 1;
        }
    } else if (phase == 1) {
        if (ones->IsAnimationAtEnd()) {
            ones->PlayAnimation(kAnimEnter, 0.0f);
            tens->PlayAnimation(kAnimEnter, 0.0f);
            phase = 2;
            // The number changes while the old digits have left and the new ones are about to
            // enter. Going from 3 to 5 takes two full cycles, since phase 0 compares with target
            // again.
            ++level;
            RefreshDigits();
        }
    } else if (ones->IsAnimationAtEnd()) {
        phase = 0;
    }
}

void ResultLevelCounter::Draw() {
    if (!ones) return;
    ones->Draw();
    if (level >= 10) tens->Draw();
}
