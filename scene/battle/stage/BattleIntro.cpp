#include "scene/battle/stage/BattleIntro.h"

#include <cstring>

#include "host/NameHash.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {
constexpr int kLoadName = 0;
constexpr int kLoadWaitModel = 1;
constexpr int kLoadNext = 2;
constexpr int kRetryWaitStart = 10;
constexpr int kRetryWaiting = 11;
constexpr int kRetryDone = 12;
constexpr float kRetryWaitFrames = 120.0f;
constexpr int kStepEnd = 300;

Fighter* SlotFighter(BattleManager* m, int slot) {
    return (m && m->fighters && m->fighters->fighters) ? &m->fighters->fighters[slot] : nullptr;
}
}  // namespace

BattleIntro::BattleIntro() { Clear(); }

void BattleIntro::Clear() {
    for (uint32_t& n : names) n = 0;
    nameCount = 0;
    ClearState();
}

void BattleIntro::ClearState() {
    step = 0;
    loadingCursor = 0;
    waitingTime = 0;
    timer = 0;
    running = 0;
    skipped = 0;
    endedThisFrame = 0;
}

void BattleIntro::LoadNames(const void* data, uint32_t size) {
    Clear();
    EntryCopy text;
    if (!text.Load(data, size, "intro names", 1, true)) return;
    char* p = reinterpret_cast<char*>(text.Data());
    char* const end = p + size;
    while (nameCount < kNameCount && p < end) {
        char* comma = static_cast<char*>(std::memchr(p, ',', size_t(end - p)));
        if (!comma) break;
        *comma = '\0';
        names[nameCount++] = HashName(p);
        p = comma + 1;
    }
}

// The opening camera and the screen filter are not started yet.
void BattleIntro::Prepare(bool retry) {
    running = 1;
    BattleManager* m = BattleManager::Current();
    const bool keepFighters = retry && m && !m->SkipsIntro();
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = SlotFighter(m, slot);
        if (!f || f->slot == -1) continue;
        // Kept fighters keep their models: brought back into play at once.
        if (keepFighters) f->TryActivate(true);
        f->flags |= kFighterHidden;
        if (f->motion) f->motion->SetPaused(true);
    }
    step = keepFighters ? kRetryWaitStart : kLoadName;
    loadingCursor = 0;
}

bool BattleIntro::StepLoading() {
    BattleManager* m = BattleManager::Current();
    switch (step) {
        case kLoadName: {
            const BattleStartInfo* info = m ? m->startInfo : nullptr;
            Fighter* f = SlotFighter(m, loadingCursor);
            if (info && f && f->slot != -1 && info->fighters[loadingCursor].fighterId != 0) {
                f->ReloadModel(0, -1);
                step = kLoadWaitModel;
            } else {
                step = kLoadNext;
            }
            return true;
        }
        case kLoadWaitModel: {
            Fighter* f = SlotFighter(m, loadingCursor);
            if (!f || f->TryActivate(true)) step = kLoadNext;
            return true;
        }
        case kLoadNext:
            if (++loadingCursor < BattleFighterManager::kCount) {
                step = kLoadName;
                return true;
            }
            return false;
        case kRetryWaitStart:
            waitingTime = 0;
            step = kRetryWaiting;
            return true;
        case kRetryWaiting:
            waitingTime += m ? m->frameTicks : 1.0f;
            if (waitingTime > kRetryWaitFrames) step = kRetryDone;
            return true;
        default:
            return false;
    }
}

bool BattleIntro::Start() {
    running = 1;
    step = 0;
    return Update();
}

// The staged openings (the sides' entry motions and cameras, the versus
// cut-in, the happen intro, the fixed set-ups) and the skip need the
// fighters' intro actions, which do not play their entries yet: every intro
// goes straight to its end.
bool BattleIntro::Update() {
    if (!running) return false;
    step = kStepEnd;
    End();
    return false;
}

// The end of the intro: every fighter is shown, brought into play and
// placed for the fight, facing its opponent, in its idle motion.
void BattleIntro::End() {
    BattleManager* m = BattleManager::Current();
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = SlotFighter(m, slot);
        if (!f || f->slot == -1 || !(f->flags & kFighterReady)) continue;
        f->flags &= ~kFighterHidden;
        if (f->motion) f->motion->SetPaused(false);
        f->PlaceForEntry(false);
    }
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = SlotFighter(m, slot);
        if (!f || f->slot == -1 || !(f->flags & kFighterReady)) continue;
        f->FaceOpponent();
        f->PlayIdleMotion();
        f->ResetAction(false);
        f->flags |= kFighterPlaced;
    }
    running = 0;
    endedThisFrame = 1;
}
