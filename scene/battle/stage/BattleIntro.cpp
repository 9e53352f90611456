#include "scene/battle/stage/BattleIntro.h"

#include <cstring>

#include "host/Memory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

BattleIntro::BattleIntro() : nameText(nullptr) { Clear(); }

BattleIntro::~BattleIntro() { OperatorDelete(nameText); }

void BattleIntro::Clear() {
    OperatorDelete(nameText);
    nameText = nullptr;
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
    if (!data || size == 0) return;
    nameText = static_cast<char*>(OperatorNew(size + 1));
    if (!nameText) return;
    std::memcpy(nameText, data, size);
    nameText[size] = '\0';
    char* p = nameText;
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
