#include "scene/battle/stage/BattleIntro.h"

#include <cstring>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

BattleIntro::BattleIntro() { Clear(); }

void BattleIntro::Clear() {
    nameText.Free();
    for (const char*& n : names) n = nullptr;
    nameCount = 0;
    ClearState();
}

void BattleIntro::ClearState() {
    step = 0;
    timer = 0;
    running = 0;
    endedThisFrame = 0;
}

void BattleIntro::LoadNames(const void* data, uint32_t size) {
    Clear();
    if (!nameText.Load(data, size, "intro names", 1, true)) return;
    char* p = reinterpret_cast<char*>(nameText.Data());
    while (nameCount < kNameCount) {
        names[nameCount++] = p;
        char* comma = std::strchr(p, ',');
        if (!comma) break;
        *comma = '\0';
        p = comma + 1;
    }
}

void BattleIntro::Prepare(bool retry) {
    (void)retry;
    ClearState();
}

// The entry scenes are played by the fighters' intro actions; until they
// exist the intro has nothing to load and ends in its first frame.
bool BattleIntro::StepLoading() { return false; }

bool BattleIntro::Start() {
    running = 1;
    step = 0;
    return Update();
}

bool BattleIntro::Update() {
    if (!running) return false;
    running = 0;
    endedThisFrame = 1;
    return false;
}
