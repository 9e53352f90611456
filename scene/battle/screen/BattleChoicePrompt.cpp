#include "scene/battle/screen/BattleChoicePrompt.h"

#include "host/Pad.h"
#include "scene/battle/screen/BattleLayoutResources.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Button part of the layout for each accepted button.
int ButtonPart(uint32_t button) {
    switch (button) {
        case kPadCircle:
            return 0;
        case kPadTriangle:
            return 1;
        case kPadSquare:
            return 2;
        default:
            return -1;
    }
}
}  // namespace

BattleChoicePrompt::BattleChoicePrompt() : active(0), waiting(0), chosenButton(0), kind(0) {}

BattleChoicePrompt::~BattleChoicePrompt() { Unload(); }

void BattleChoicePrompt::Load(const BattleLayoutResources* resources) {
    if (!resources) return;
    layout = resources->CreateLayout(kLayoutKey);
    layout->HideAllParts();
}

void BattleChoicePrompt::Reset() { Start(0); }

void BattleChoicePrompt::Unload() { layout.reset(); }

void BattleChoicePrompt::Draw() {
    if (active && layout) layout->Draw();
}

void BattleChoicePrompt::Start(int value) {
    active = uint8_t(value);
    waiting = uint8_t(value);
    chosenButton = 0;
    kind = 0;
    if (!layout) return;
    layout->HideAllParts();
    layout->StopAnimation(0.0f);
    if (value) layout->SetPartVisible(ButtonPart(kPadCircle), true);
}

void BattleChoicePrompt::SetKind(int k) {
    kind = k;
    if (!layout) return;
    bool triangle = k == 1 || k == 3;
    bool square = k == 2 || k == 3;
    layout->SetPartVisible(ButtonPart(kPadCircle), true);
    layout->SetPartVisible(ButtonPart(kPadTriangle), triangle);
    layout->SetPartVisible(ButtonPart(kPadSquare), square);
    layout->SetPartVisible(kTrianglePanelPart, triangle);
}

int BattleChoicePrompt::Update() {
    if (!active) return 1;
    if (waiting) {
        const PadState* pad = GetPad();
        uint32_t pressed = pad ? pad->pressed : 0;
        uint32_t taken = 0;
        if ((kind == 2 || kind == 3) && (pressed & kPadSquare))
            taken = kPadSquare;
        else if (pressed & kPadCircle)
            taken = kPadCircle;
        else if ((kind == 1 || kind == 3) && (pressed & kPadTriangle))
            taken = kPadTriangle;
        if (!taken) return 1;
        waiting = 0;
        chosenButton = taken;
        if (layout) layout->PlayAnimation(kTakenAnimation);
        return 1;
    }
    if (layout) {
        layout->Update(1.0f);
        if (layout->IsAnimating()) return 1;
    }
    return 0;
}
