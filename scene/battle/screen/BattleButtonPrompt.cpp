#include "scene/battle/screen/BattleButtonPrompt.h"

#include "scene/battle/screen/BattleLayoutResources.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kPlayOutFrame = 24.0f;
}

BattleButtonPrompt::BattleButtonPrompt() : states(), shown(0) {}

BattleButtonPrompt::~BattleButtonPrompt() { Unload(); }

void BattleButtonPrompt::Load(const BattleLayoutResources* resources) {
    if (!resources) return;
    for (LayoutPtr& p : prompts) {
        p = resources->CreateLayout(kLayoutKey);
        p->SetVisible(false);
    }
    showLayout = resources->CreateLayout(kShowLayoutKey);
    showLayout->SetVisible(false);
}

void BattleButtonPrompt::Reset() {
    for (int i = 0; i < kPromptCount; ++i) {
        states[i] = 0;
        if (prompts[i]) prompts[i]->SetVisible(false);
    }
    shown = 0;
    if (showLayout) showLayout->SetVisible(false);
}

void BattleButtonPrompt::Unload() {
    for (LayoutPtr& p : prompts) p.reset();
    showLayout.reset();
}

void BattleButtonPrompt::Update() {
    for (int i = 0; i < kPromptCount; ++i) {
        LayoutObject* l = prompts[i].get();
        if (states[i] == 0) continue;
        if (l) l->Update(1.0f);
        bool running = l && l->IsAnimating();
        if (states[i] == 1 && !running) {
            states[i] = 2;
        } else if ((states[i] == 3 || states[i] == 4) && !running) {
            states[i] = 0;
            if (l) l->SetVisible(false);
        }
        if (states[i] != 0 && l) l->Draw();
    }
    if (shown && showLayout) {
        showLayout->Update(1.0f);
        showLayout->Draw();
    }
}

int BattleButtonPrompt::Open(int which) {
    if (which < 0 || which >= kPromptCount) return 0;
    states[which] = 1;
    if (LayoutObject* l = prompts[which].get()) {
        l->SetVisible(true);
        l->PlayAnimation(kOpenAnimation);
    }
    return 1;
}

bool BattleButtonPrompt::IsShown(int which) const {
    if (which < 0 || which >= kPromptCount) return false;
    return states[which] == 1 || states[which] == 2;
}

bool BattleButtonPrompt::Hide(int which) {
    if (which == 0) {
        states[0] = 4;
        if (prompts[0]) prompts[0]->PlayAnimation(kCloseAnimation);
        return true;
    }
    if (which == 1 || which == 2) {
        states[which] = 0;
        if (prompts[which]) prompts[which]->SetVisible(false);
        return true;
    }
    return false;
}

void BattleButtonPrompt::StopBlink() {
    if (!IsShown(3)) return;
    if (prompts[3]) prompts[3]->StopAnimation(0.0f);
    states[3] = 3;
}

void BattleButtonPrompt::PlayOut() {
    if (!IsShown(3)) return;
    if (prompts[3]) prompts[3]->PlayAnimation(kCloseAnimation, kPlayOutFrame);
    states[3] = 4;
}

void BattleButtonPrompt::CloseTaken() {
    if (!IsShown(4)) return;
    if (prompts[4]) prompts[4]->PlayAnimation(kTakenAnimation);
    states[4] = 3;
}

void BattleButtonPrompt::Close() {
    if (!IsShown(4)) return;
    if (prompts[4]) prompts[4]->PlayAnimation(kCloseAnimation);
    states[4] = 4;
}

void BattleButtonPrompt::Show(bool show, bool variant) {
    shown = show ? 1 : 0;
    if (!showLayout) return;
    showLayout->SetVisible(show);
    showLayout->HideAllParts();
    if (!show) return;
    showLayout->SetPartVisible(variant ? 1 : 0, true);
    showLayout->PlayAnimation(kOpenAnimation);
}
