#include "scene/battle/crowd/BattleCrowdManager.h"

#include <cstring>

#include "host/CrowdModels.h"
#include "host/Lighting.h"
#include "host/Trace.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/crowd/BattleCrowdPlacement.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kCrowdOffSwitch = 0x100000;
constexpr int32_t kStateRestart = 5;
constexpr int kModelKinds = 8;
}  // namespace

BattleCrowdManager::BattleCrowdManager() : active_(0), used_(0), modelPairs_(0), random_(1) {
    std::memset(members_, 0, sizeof members_);
}

BattleCrowdManager::~BattleCrowdManager() { Unload(); }

void BattleCrowdManager::LoadModels(const void* a, const void* b) {
    CrowdModels::LoadPair(a, b);
    ++modelPairs_;
}

uint32_t BattleCrowdManager::NextRandom() {
    // The crowd's own generator: draws here never disturb the battle's.
    random_ = random_ * 1103515245u + 12345u;
    return (random_ >> 16) & 0x7FFF;
}

void BattleCrowdManager::Place(const BattleCrowdPlacement* placement) {
    std::memset(members_, 0, sizeof members_);
    used_ = 0;
    active_ = 0;
    random_ = (uint32_t(g_battleRandom.shared) * 3u) | 1u;
    if (!placement) return;
    uint32_t count = placement->Count(0);
    if (count > uint32_t(kMemberCount)) count = kMemberCount;
    for (uint32_t i = 0; i < count; ++i) {
        BattleBystander& b = members_[i];
        b.flags = kActive;
        b.position.x = placement->WordAsFloat(0, i, 0);
        b.position.y = 0.0f;
        b.position.z = placement->WordAsFloat(0, i, 1);
        b.angles[1] = placement->WordAsFloat(0, i, 2);
        b.alpha = 1.0f;
        b.model = int32_t(NextRandom() % kModelKinds);
    }
    used_ = int(count);
    if (used_ == 0) return;
    BattleManager* m = BattleManager::Current();
    int support = (m && m->startInfo) ? m->startInfo->supportChar : 0;
    if (support > 0) members_[NextRandom() % uint32_t(used_)].model = support;
    active_ = 1;
}

void BattleCrowdManager::Reset() {
    if (!active_) return;
    for (int i = 0; i < used_; ++i) {
        members_[i].state = kStateRestart;
        members_[i].actionType = 0;
    }
}

void BattleCrowdManager::RestartMembers() {
    if (!active_) return;
    for (BattleBystander& b : members_) {
        b.state = 0;
        b.actionType = 0;
    }
}

void BattleCrowdManager::Unload() {
    if (modelPairs_ > 0) CrowdModels::Release();
    modelPairs_ = 0;
    std::memset(members_, 0, sizeof members_);
    used_ = 0;
    active_ = 0;
}

bool BattleCrowdManager::Suppressed() const {
    if (!active_) return true;
    BattleManager* m = BattleManager::Current();
    return m && (m->SwitchWord() & kCrowdOffSwitch);
}

void BattleCrowdManager::Update(float /*ticks*/) {
    if (Suppressed()) return;
    for (int i = 0; i < used_; ++i) {
        BattleBystander& b = members_[i];
        if (b.flags & kFrozen) continue;
        // A restarted bystander is back at its wait the next frame.
        if (b.state == kStateRestart) b.state = 0;
    }
}

void BattleCrowdManager::DrawMember(int index, LightSet* lights) {
    if (Suppressed()) return;
    BattleBystander* b = GetMember(index);
    if (!b || (b->flags & kHidden)) return;
    CrowdModels::Draw(index, b->model, &b->position, b->angles[1], b->alpha, lights);
}

BattleBystander* BattleCrowdManager::GetMember(int index) {
    if (index < 0 || index >= kMemberCount) return nullptr;
    return (members_[index].flags & kActive) ? &members_[index] : nullptr;
}

void BattleCrowdManager::SetVisible(bool visible) {
    for (BattleBystander& b : members_) {
        if (!(b.flags & kActive)) continue;
        if (visible)
            b.flags &= ~kHidden;
        else
            b.flags |= kHidden;
    }
}

void BattleCrowdManager::SetFrozen(bool frozen) {
    for (BattleBystander& b : members_) {
        if (!(b.flags & kActive)) continue;
        if (frozen)
            b.flags |= kFrozen;
        else
            b.flags &= ~kFrozen;
    }
}

void BattleCrowdManager::ReactToHit(int strength, float hitValue) {
    if (IsActive()) HostTrace::Event("BattleCrowdManager::ReactToHit", strength, hitValue);
}
