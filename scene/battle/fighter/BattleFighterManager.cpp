#include "scene/battle/fighter/BattleFighterManager.h"

#include "host/Console.h"
#include "host/Memory.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleFighterManager::BattleFighterManager() : fighters(nullptr), orderToggle(0) {
    fighters = SceneNewArray<Fighter>(kCount);
}

BattleFighterManager::~BattleFighterManager() { DestroyFighters(); }

void BattleFighterManager::BuildFighters() {
    if (fighters)
        for (int i = 0; i < kCount; ++i) fighters[i].BuildParts();
    orderToggle = 0;
}

void BattleFighterManager::ResetForRetry() {
    if (!fighters) return;
    BattleManager* m = BattleManager::Current();
    bool full = m && m->SkipsIntro();
    for (int i = 0; i < kCount; ++i) {
        Fighter& f = fighters[i];
        if (f.code == 0) continue;
        f.SetUp(f.slot, f.code, -1, !full);
        if (full) f.ApplyBodyScale(0);
    }
    orderToggle = 0;
}

void BattleFighterManager::DestroyFighters() {
    if (!fighters) return;
    for (int i = 0; i < kCount; ++i) fighters[i].DestroyParts();
    SceneDeleteArray(fighters, kCount);
}

Fighter* BattleFighterManager::FighterGet(int objNo) {
    if (objNo < 0 || objNo >= kCount) {
        HostPrintf("err!! BattleFighterManager::FighterGet() obj_no=%d\n", objNo);
        return nullptr;
    }
    return fighters ? &fighters[objNo] : nullptr;
}

Fighter* BattleFighterManager::AliveFighterGet(int objNo) {
    if (objNo < 0 || objNo >= kCount) {
        HostPrintf("err!! BattleFighterManager::AliveFighterGet() obj_no=%d\n", objNo);
        return nullptr;
    }
    if (!fighters || !fighters[objNo].IsAlive()) return nullptr;
    return &fighters[objNo];
}

Fighter* BattleFighterManager::PlayerFighterGet() {
    BattleManager* m = BattleManager::Current();
    int slot = m ? m->playerSlot : 0;
    if (!fighters || slot < 0 || slot >= kCount) return nullptr;
    return &fighters[slot];
}

// The loop's frame: body snap, the halt, the action order and the end of the
// placed frame. The actions, motions, AI and push-out step inside it as they
// are built.
void BattleFighterManager::Update(float frameStep) {
    (void)frameStep;
    BattleManager* m = BattleManager::Current();
    if (!m || !fighters) return;
    if (!(m->flags & kBattleRunOnce)) {
        for (int i = 0; i < kCount; ++i) {
            Fighter* f = AliveFighterGet(i);
            if (f && !(f->flags & kFighterInactive)) f->UpdateBody();
        }
    }
    if (m->pauseInput && m->pauseInput->IsPausing()) return;
    orderToggle ^= 1;
    for (int i = 0; i < kCount; ++i)
        if (Fighter* f = AliveFighterGet(i)) f->flags &= ~uint32_t(kFighterPlaced);
}
