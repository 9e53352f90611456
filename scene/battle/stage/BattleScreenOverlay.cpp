#include "scene/battle/stage/BattleScreenOverlay.h"

#include "host/GuideOverlay.h"
#include "host/Graphics.h"
#include "host/PackReader.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr uint32_t kImageKey = 0xBF2E0B50;
constexpr uint32_t kSkipButton = 0x2000;
}

BattleScreenOverlay::BattleScreenOverlay()
    : image(nullptr), level(0), direction(1.0f), segmentTimer(-1.0f), promptShown(0) {}

void BattleScreenOverlay::Load(const void* pack, uint32_t size) {
    Reset();
    image = nullptr;
    if (!pack || size == 0) return;
    PackReader reader;
    if (reader.Attach(pack, size)) image = reader.EntryData(kImageKey);
}

void BattleScreenOverlay::Reset() {
    level = 0;
    direction = 1.0f;
    segmentTimer = -1.0f;
    promptShown = 0;
}

void BattleScreenOverlay::Unload() { image = nullptr; }

void BattleScreenOverlay::Update(float frames) {
    (void)frames;
    BattleManager* m = BattleManager::Current();
    if (m && m->buttonPrompt && !(m->SwitchWord() & 0x2)) m->buttonPrompt->Reset();
    Graphics::SetLightingMode(0);
    Graphics::SetAmbientColor(ColorFromArgb(0xFFFFFFFF));
    Graphics::SetLightingMode(1);
}

void BattleScreenOverlay::Draw() {}

void BattleScreenOverlay::ShowSkipPrompt(int kind) {
    GuideOverlay* guide = GetGuideOverlay();
    if (!guide) return;
    guide->Clear();
    guide->AddButton(kSkipButton, kind == 1 ? 20 : 12);
    guide->SetButtonPressed(kSkipButton, 0);
    promptShown = 1;
}

void BattleScreenOverlay::HideSkipPrompt() {
    if (GuideOverlay* guide = GetGuideOverlay()) guide->RemoveButton(kSkipButton);
    promptShown = 0;
}
