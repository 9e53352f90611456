#include "scene/battle/stage/BattleBackground.h"

#include "host/NameHash.h"
#include "host/Objects.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleBackground::BattleBackground() : hitTimer(-1), flashTimer(0), flashStep(0) {
    static const char* const kNames[kKeyCount] = {"Normal", "White", "Black", "Sepia", "Mono", "FistFight"};
    for (int i = 0; i < kKeyCount; ++i) keys[i] = HashName(kNames[i]);
}

void BattleBackground::Load() { Reset(); }

void BattleBackground::Reset() {
    ScreenEffect* e = GetScreenEffect();
    e->ResetFilters();
    e->ResetMix();
    e->SetFilterEnabled(0);
    hitTimer = -1;
    flashTimer = 0;
    flashStep = 0;
}

void BattleBackground::Unload() {}

void BattleBackground::BeginScene() { GetScreenEffect()->Begin(); }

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
    e->SetFilterA(keyA);
    e->SetFilterB(keyB);
    e->SetFilterMix(flag, 0, c, d);
}
