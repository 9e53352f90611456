#include "scene/battle/stage/BattleBackground.h"

#include <cstdio>

#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/ScreenEffect.h"
#include "host/StageSetup.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kFilterKeys[BattleBackground::kKeyCount] = {0x5C3A5FFF, 0x9F81DC45, 0x470E2C99,
                                                               0x470E2C99, 0x1D0366B0, 0x1192B559};

// The fist-fight filter is built in (host filter format).
constexpr float kFistFightFilter[21] = {0.2f, 0.7f, 0.6f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f,
                                        1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
}  // namespace

BattleBackground::BattleBackground() : hitTimer(-1), flashTimer(0), flashStep(0) {
    for (int i = 0; i < kKeyCount; ++i) keys[i] = kFilterKeys[i];
}

void BattleBackground::Load() {
    Reset();
    StageSetup* setup = GetStageSetup();
    for (int i = 0; i < kKeyCount - 1; ++i) ScreenFilterLibrary::Register(keys[i], setup->FindFilterData(keys[i]));
    ScreenFilterLibrary::Register(keys[kKeyCount - 1], kFistFightFilter);
    BattleManager* m = BattleManager::Current();
    char name[32];
    std::snprintf(name, sizeof(name), "bat_in_bg%03d.csc", (m && m->startInfo) ? m->startInfo->stage : 0);
    uint32_t stageKey = HashName(name);
    ScreenFilterLibrary::Register(stageKey, setup->FindFilterData(stageKey));
    ScreenRipple::Init(Graphics::GetVramAddress() + GetScreenEffect()->renderTarget);
}

void BattleBackground::Reset() {
    ScreenEffect* e = GetScreenEffect();
    e->ResetFilters();
    e->ResetMix();
    e->SetFilterEnabled(0);
    hitTimer = -1;
    flashTimer = 0;
    flashStep = 0;
}

void BattleBackground::Unload() { ScreenRipple::Release(); }

void BattleBackground::BeginScene() { GetScreenEffect()->Begin(); }

// The hit effect's timer; the flash and the ripple come with the reactions
// that start them.
void BattleBackground::Update(float frames) {
    if (hitTimer >= 0) {
        hitTimer -= frames;
        if (hitTimer < 0) GetScreenEffect()->SetHitEffect(0);
    }
}

void BattleBackground::EnableModes(uint32_t bits) { GetScreenEffect()->EnableMode(bits); }
void BattleBackground::DisableModes(uint32_t bits) { GetScreenEffect()->DisableMode(bits); }

void BattleBackground::SetFilters(uint32_t keyA, uint32_t keyB, int flag, float c, float d) {
    ScreenEffect* e = GetScreenEffect();
    e->SetFilterA(keyA, ScreenFilterLibrary::Find(keyA));
    e->SetFilterB(keyB, ScreenFilterLibrary::Find(keyB));
    e->SetFilterMix(flag, 0, c, d);
}
