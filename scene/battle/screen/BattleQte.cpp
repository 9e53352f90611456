#include "scene/battle/screen/BattleQte.h"

#include "host/FrameClock.h"
#include "host/Sound.h"
#include "scene/battle/screen/BattleLayoutResources.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr float kRingLead = 0.1333f;
constexpr int kCueStart = 27;
constexpr int kCueSuccess = 34;
constexpr int kCueMiss = 31;

// Layout part of each prompt button.
int ButtonPart(uint32_t button) {
    switch (button) {
        case 0x1000:
            return 0;
        case 0x2000:
            return 1;
        case 0x4000:
            return 2;
        case 0x8000:
            return 3;
        default:
            return -1;
    }
}

constexpr int kSuccessPart = 4;
constexpr int kMissedPart = 5;
constexpr int kWrongPart = 6;

void PlayCue(int cue) { GetSePlayer()->PlayCue(g_soundBanks.bankKeys[kBankBattle], cue, 0); }
}  // namespace

BattleQte::BattleQte() : state(kIdle), button(0), value(0), seconds(0.0f), success(0) {}

BattleQte::~BattleQte() { Unload(); }

void BattleQte::Load(const BattleLayoutResources* resources) {
    if (!resources) return;
    layout = resources->CreateLayout(kLayoutKey);
    layout->SetVisible(false);
}

void BattleQte::Reset() {
    state = kIdle;
    button = 0;
    value = 0;
    seconds = 0.0f;
    success = 0;
    if (layout) {
        layout->HideAllParts();
        layout->SetVisible(false);
    }
}

void BattleQte::Unload() { layout.reset(); }

void BattleQte::Update() {
    if (state == kIdle || !layout) return;
    if (state == kRunning && seconds > 0.0f) {
        seconds -= FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f;
        if (seconds < 0.0f) seconds = 0.0f;
    }
    layout->Update(1.0f);
    layout->Draw();
}

void BattleQte::Start(unsigned b, int v, float s) {
    state = kRunning;
    button = b;
    value = v;
    seconds = s - kRingLead;
    success = 0;
    if (layout) {
        layout->SetVisible(true);
        layout->HideAllParts();
        int part = ButtonPart(b);
        if (part >= 0) layout->SetPartVisible(part, true);
        layout->PlayAnimation(0);
    }
    PlayCue(kCueStart);
}

void BattleQte::SetResult(unsigned b) {
    button = b;
    state = kResult;
}

void BattleQte::ShowSuccess() {
    state = kSuccess;
    success = 1;
    if (layout) layout->SetPartVisible(kSuccessPart, true);
    PlayCue(kCueSuccess);
}

void BattleQte::ShowMissed() {
    state = kMissed;
    success = 0;
    if (layout) layout->SetPartVisible(kMissedPart, true);
    PlayCue(kCueMiss);
}

void BattleQte::ShowWrong() {
    state = kWrong;
    success = 0;
    if (layout) {
        layout->HideAllParts();
        int part = ButtonPart(button);
        if (part >= 0) layout->SetPartVisible(part, true);
        layout->SetPartVisible(kWrongPart, true);
    }
    PlayCue(kCueMiss);
}
