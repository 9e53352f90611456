#include "scene/battle/screen/BattleCseContinue.h"

#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "scene/battle/screen/BattleLayoutResources.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

constexpr int32_t BattleCseContinue::kChoices[];

namespace {
constexpr int kOpenAnimation = 0;
constexpr int kCloseAnimation = 1;
constexpr int kCursorPart = 10;  // kCursorPart + i marks entry i
// Set-up byte of a death match.
constexpr size_t kDeathMatchByte = BattleSetup::kByte10687;

int ClampDifficulty(int d) { return d < 0 ? 0 : (d > 3 ? 3 : d); }
}  // namespace

BattleCseContinue::BattleCseContinue() : open(0), returnValues() { Reset(); }

BattleCseContinue::~BattleCseContinue() { Unload(); }

void BattleCseContinue::Load(const BattleLayoutResources* resources) {
    if (!resources) return;
    layout = resources->CreateLayout(kLayoutKey);
    layout->SetVisible(false);
}

void BattleCseContinue::Reset() {
    open = 0;
    cursor = 0;
    choice = 0;
    difficulty = 0;
    retryCount = 0;
    value5 = 0;
    chosen = 0;
    ended = 0;
    for (int32_t& s : styleParts) s = 0;
    returnValues[0] = returnValues[1] = 0;
    if (layout) {
        layout->SetVisible(false);
        layout->HideAllParts();
    }
}

void BattleCseContinue::Unload() { layout.reset(); }

void BattleCseContinue::Open(int d, int retries) {
    Reset();
    open = 1;
    difficulty = ClampDifficulty(d);
    bool deathMatch = BattleSetupPtr && BattleSetupPtr->U8(kDeathMatchByte) != 0;
    retryCount = deathMatch ? 0 : retries;
    // The retry takes the player's current set-up unless the player changes it.
    if (PlayerDataPtr) {
        for (int i = 0; i < 5; ++i) styleParts[i] = GetStylePart(PlayerDataPtr, i);
        returnValues[0] = PlayerData::GetVanish(PlayerDataPtr, 0);
        returnValues[1] = PlayerData::GetVanish(PlayerDataPtr, 1);
    }
    if (layout) {
        layout->SetVisible(true);
        layout->SetPartVisible(kCursorPart, true);
        layout->PlayAnimation(kOpenAnimation);
    }
}

int BattleCseContinue::Update() {
    if (!open) return 0;
    if (chosen) return 1;
    const PadState* pad = GetPad();
    uint32_t pressed = pad ? pad->pressed : 0;
    int old = cursor;
    if (pressed & kPadDown) cursor = (cursor + 1) % kChoiceCount;
    if (pressed & kPadUp) cursor = (cursor + kChoiceCount - 1) % kChoiceCount;
    if (layout && old != cursor) {
        layout->SetPartVisible(kCursorPart + old, false);
        layout->SetPartVisible(kCursorPart + cursor, true);
    }
    if (!(pressed & kPadCircle)) return 0;
    choice = kChoices[cursor];
    value5 = choice;
    chosen = 1;
    if (layout) layout->PlayAnimation(kCloseAnimation);
    return 1;
}

int BattleCseContinue::GetReturnValue(int i) const {
    if (i < 0 || i > 1) return 0;
    return returnValues[i];
}

void BattleCseContinue::UpdateDisplay() {
    if (!open) return;
    if (layout) {
        layout->Update(1.0f);
        layout->Draw();
    }
    // A write-back choice leaves the battle from here once the screen has closed.
    if (chosen && !ended && (choice == 3 || choice == 5) && !(layout && layout->IsAnimating())) {
        ended = 1;
        GetSceneManager()->EndScene(3);
    }
}
