/*
 * Runs one title state at a time and swaps it for the next, either at once or deferred behind a
 * fade. RequestState only records a change; ApplyPending carries it out through ChangeState once
 * the screen fader is idle. Start, Init and Shutdown change the state immediately. The factory
 * must be set before a state is started, since without it ChangeState ends with no state at all.
 */
#include "scene/common/title/TitleStateManager.h"

#include "host/ScreenFader.h"
#include "host/Trace.h"
#include "host/Types.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kClear = 0x00000000u;

void FadeIn() { GetScreenFader()->FadeFromTo(ColorFromArgb(kBlack), ColorFromArgb(kClear), kFadeSeconds); }
}  // namespace

TitleStateManager::TitleStateManager() : factory(nullptr) { Reset(); }

TitleStateManager::~TitleStateManager() {
    // Shutdown has left and deleted the state; a manager destroyed without it
    // still owns one.
    delete current;
}

void TitleStateManager::Destroy() { DestroyInstance(); }

void TitleStateManager::Reset() {
    // Only forgets the pointer, so callers must have left and deleted the state first. The factory
    // is kept.
    current = nullptr;
    pendingId = -1;
    pendingP1 = pendingP2 = 0;
    pendingFlags = 0;
    requestPending = 0;
}

void TitleStateManager::Start(int id, int p1, int p2) {
    // Resetting the fields alone would drop a state still current: it would
    // never get its Leave and its memory would be lost. It is left first.
    if (current) {
        current->Leave();
        delete current;
    }
    Reset();
    ChangeState(id, p1, p2);
    if (!GetScreenFader()->IsFading()) FadeIn();
}

void TitleStateManager::Init(int id) {
    if (current) {
        current->Leave();
        delete current;
    }
    Reset();
    ChangeState(id, 0, 0);
}

void TitleStateManager::RequestState(int id, uint32_t flags, int p1, int p2) {
    if (requestPending) return;
    pendingId = id;
    pendingP1 = p1;
    pendingP2 = p2;
    pendingFlags = flags;
    requestPending = 1;
    HostTrace::Event("TitleStateManager::RequestState", id, flags, p1, p2);
    if (flags & kTitleFadeOut) GetScreenFader()->FadeTo(ColorFromArgb(kBlack), kFadeSeconds);
}

void TitleStateManager::ApplyPending() {
    // Waiting for the fader lets a requested fade-out reach black before the state is swapped.
    if (GetScreenFader()->IsFading() || pendingId == -1) return;
    // requestPending is still set while Leave and Enter run, so a RequestState made from either is
    // ignored.
    ChangeState(pendingId, pendingP1, pendingP2);
    pendingId = -1;
    requestPending = 0;
    if (pendingFlags & kTitleFadeIn) FadeIn();
}

void TitleStateManager::Update(float dt) {
    if (current) current->Update(dt);
}

void TitleStateManager::Draw() {
    if (current) current->Draw();
}

void TitleStateManager::Shutdown() {
    pendingFlags = 0;
    // The factory has to answer this id with null, which leaves the manager empty.
    ChangeState(kNoStateId, 0, 0);
}

void TitleStateManager::ChangeState(int id, int p1, int p2) {
    if (current) {
        current->Leave();
        delete current;
        current = nullptr;
    }
    current = factory ? factory(id) : nullptr;
    HostTrace::Event("TitleStateManager::ChangeState", id, p1, p2, current != nullptr);
    if (current) current->Enter(p1, p2);
}
