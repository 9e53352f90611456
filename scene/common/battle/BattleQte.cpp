/*
 * Runs a button prompt as a state machine over layout animations. Start opens it, and Step moves
 * it from the opening through the ring's appearance and the grace time to the countdown. An
 * outcome method then sets an end state, which falls back to idle when its animation or timer is
 * over. Presses are judged by PollButtons when the event was started so, else by the caller; an
 * expired ring ends the event either way.
 */
#include "scene/common/battle/BattleQte.h"

#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/Sound.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/SoundBankTable.h"

namespace {
constexpr uint32_t kAnimIn = 0xF4BCB5A3;
constexpr uint32_t kSoundCancel = 0xC5493A16;
constexpr uint32_t kAnimFrame = 0xE575C947;
constexpr uint32_t kAnimHold = 0x1170BD5D;
constexpr uint32_t kAnimWait = 0x0AA59D70;
constexpr uint32_t kAnimSuccess = 0x55579BC7;
constexpr uint32_t kAnimWrong = 0x06E753F4;
constexpr uint32_t kAnimTimeOut = 0xC9910712;
constexpr uint32_t kAnimExpired = 0x1C75FD48;
constexpr int kCueStart = 27;
constexpr int kCueSuccess = 34;
constexpr int kCueFail = 31;

// In the order presses are judged.
struct QteButton {
    uint32_t mask;
    int promptGlyph;
    int resultGlyph;
};
// When two buttons are pressed in one frame the earlier row wins.
constexpr QteButton kButtons[] = {
    {0x2000, 16, 44},
    {0x1000, 22, 50},
    {0x8000, 29, 56},
    {0x4000, 36, 62},
};

// The prompt's cues are rows of the battle bank, which every scene that
// shows the prompt loads.
void PlayCue(int cue) { GetSePlayer()->PlayCue(HashName(kSoundBankNames[kBankBattle]), cue, 0); }
}  // namespace

BattleQte::BattleQte()
    : layout(nullptr),
      ring(nullptr),
      state(kIdle),
      expectedButton(0),
      pressedButton(0),
      timer(0.0f),
      judgesInput(false),
      success(false) {}

BattleQte::~BattleQte() { Destroy(); }

// The event owns the layout and the ring, also when a passage set them, since the destructor comes
// here too.
void BattleQte::Destroy() {
    if (ring) ring->Release();
    SceneDelete(ring);
    SceneDelete(layout);
}

void BattleQte::Reset() {
    state = kIdle;
    judgesInput = false;
    success = false;
}

void BattleQte::Start(unsigned button, bool judges, float seconds) {
    expectedButton = button;
    judgesInput = judges;
    // The ring does not run in the grace time, so that is taken off: 2 seconds give it about
    // 1.867.
    if (ring) ring->Start(seconds - kGraceSeconds);
    if (layout) {
        for (int n : {0, 1, 2}) layout->GetNodeAt(n)->SetVisible(0);
        for (int n : {3, 5, 6, 7}) layout->GetNodeAt(n)->SetVisible(1);
        for (int n : {0, 1, 2}) layout->GetNodeAt(n)->PlayAnimation(kAnimIn);
        layout->GetNodeAt(3)->PlayAnimation(kAnimFrame);
        // The expected button's glyph gets 0 and the other three 1, just as the nodes animated in
        // above get 0.
        for (const QteButton& b : kButtons)
            layout->GetNodeById(b.promptGlyph)->SetVisible(b.mask == button ? 0 : 1);
    }
    state = kOpening;
    PlayCue(kCueStart);
}

// Step has no move out of kResult, so the event stays active until an outcome is shown. ShowWrong
// reads the button stored here, so this call comes first.
void BattleQte::SetResult(unsigned button) {
    pressedButton = button;
    state = kResult;
}

void BattleQte::ShowResultGlyph(uint32_t button) {
    for (const QteButton& b : kButtons) layout->GetNodeById(b.resultGlyph)->SetVisible(b.mask == button ? 0 : 1);
}

void BattleQte::ShowSuccess() {
    if (layout) {
        layout->GetNodeAt(6)->SetVisible(0);
        layout->GetNodeAt(3)->PlayAnimation(kAnimSuccess);
        layout->GetNodeAt(6)->PlayAnimation(kAnimSuccess);
        ShowResultGlyph(expectedButton);
    }
    state = kSuccess;
    success = true;
    PlayCue(kCueSuccess);
}

void BattleQte::ShowWrong() {
    if (layout) {
        layout->GetNodeAt(6)->SetVisible(0);
        layout->GetNodeAt(5)->SetVisible(1);
        layout->GetNodeAt(6)->PlayAnimation(kAnimWrong);
        ShowResultGlyph(pressedButton);
    }
    state = kWrong;
    success = false;
    PlayCue(kCueFail);
}

// For a caller that decides the time-out itself; Step sends an expired ring to Fail instead.
void BattleQte::ShowTimeOut() {
    if (layout) {
        layout->GetNodeAt(7)->SetVisible(0);
        layout->GetNodeAt(5)->SetVisible(1);
        layout->GetNodeAt(7)->PlayAnimation(kAnimTimeOut);
    }
    state = kTimeOut;
    success = false;
    PlayCue(kCueFail);
}

void BattleQte::Fail() {
    if (layout) layout->GetNodeAt(5)->PlayAnimation(kAnimExpired);
    // This end state lasts half a second, counted down in Step, whatever the animation's length.
    timer = 0.5f;
    state = kExpired;
    GetSePlayer()->PlayByKey(kSoundCancel);
}

void BattleQte::PollButtons() {
    for (const QteButton& b : kButtons) {
        if (!Pad::IsPressed(b.mask)) continue;
        SetResult(b.mask);
        if (b.mask == expectedButton)
            ShowSuccess();
        else
            ShowWrong();
        return;
    }
}

void BattleQte::Step(float dt) {
    // Without a layout no state moves on, for the changes hang on its animations.
    if (!layout) return;
    CSENode* banner = layout->GetNodeAt(0);
    switch (state) {
        case kOpening:
            if (banner->IsAnimationFinished()) {
                layout->GetNodeAt(5)->SetPaused(0);
                layout->GetNodeAt(5)->PlayAnimation(kAnimIn);
                for (int n : {0, 1, 2}) layout->GetNodeAt(n)->PlayAnimation(kAnimHold);
                if (ring) ring->SetAlpha(0);
                timer = 0.0f;
                state = kRingIn;
            }
            break;
        case kRingIn:
            // The ring fades in with node 2: the top byte of its colour is the alpha, so
            // 0x80FFFFFF gives 128.
            if (ring) ring->SetAlpha(int(layout->GetNodeAt(2)->Color() >> 24));
            if (banner->IsAnimationFinished()) {
                if (ring) ring->SetAlpha(255);
                layout->GetNodeAt(2)->SetVisible(1);
                layout->GetNodeAt(3)->SetVisible(0);
                layout->GetNodeAt(3)->PlayAnimation(kAnimFrame);
                layout->GetNodeAt(5)->PlayAnimation(kAnimWait);
                timer = 0.0f;
                state = kGrace;
            }
            break;
        case kGrace:
            timer += dt;
            if (timer > kGraceSeconds) {
                state = kCounting;
                timer = 0.0f;
            }
            // Presses count in the grace time too, even in the frame that has just switched to
            // kCounting; an outcome then replaces that state.
            if (judgesInput) PollButtons();
            break;
        case kCounting:
            if (ring) ring->Update(dt);
            // Expiry is tested before the buttons, so a press in the frame the ring runs out is
            // not judged. Without a ring the countdown has no end of its own.
            if (ring && ring->IsExpired())
                Fail();
            else if (judgesInput)
                PollButtons();
            break;
        case kSuccess:
        case kWrong:
            if (layout->GetNodeAt(6)->IsAnimationFinished()) state = kIdle;
            break;
        case kTimeOut:
            if (layout->GetNodeAt(7)->IsAnimationFinished()) state = kIdle;
            break;
        case kExpired:
            timer -= dt;
            if (timer <= 0.0f) state = kIdle;
            break;
        default:
            break;
    }
    // Runs after the switch in every state, idle included, so animations started above advance in
    // this same frame.
    layout->Update(dt);
}
