#include "scene/nightclub/NightclubEffects.h"

#include "host/NameHash.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

NightclubEffects::NightclubEffects(NightclubGame* owner)
    : owner_(owner), battleReaction_(0), battleOn_(false), lasting_() {}

NightclubEffects::~NightclubEffects() {}

// No effect data ("cce_*" models and textures) is loaded yet.
void NightclubEffects::Initialize() {}
void NightclubEffects::Terminate() {
    for (uint32_t& key : lasting_) key = 0;
    battleOn_ = false;
}
// Nothing animates yet: effects are recorded when started, not played out.
void NightclubEffects::Update(float) {}
void NightclubEffects::Refresh() { Terminate(); }

void NightclubEffects::PlayLikabilityEffect(int change) { HostTrace::Event("NightclubEffects::Likability", change); }
void NightclubEffects::PlayReunionEffect(int change) { HostTrace::Event("NightclubEffects::Reunion", change); }
void NightclubEffects::PlayVacillateEffect(int change) { HostTrace::Event("NightclubEffects::Vacillate", change); }

void NightclubEffects::StartBattleEffect(int reaction) {
    battleReaction_ = reaction;
    battleOn_ = true;
    HostTrace::Event("NightclubEffects::Battle", reaction);
}
void NightclubEffects::StopBattleEffect() { battleOn_ = false; }

void NightclubEffects::PlayOnce(const char* name) { HostTrace::Event("NightclubEffects::Once", name); }

void NightclubEffects::StartLasting(const char* name) {
    const uint32_t key = HashName(name);
    if (IsLastingRunning(name)) return;
    for (uint32_t& slot : lasting_) {
        if (slot != 0) continue;
        slot = key;
        HostTrace::Event("NightclubEffects::Start", name);
        return;
    }
}

void NightclubEffects::StopLasting(const char* name) {
    const uint32_t key = HashName(name);
    for (uint32_t& slot : lasting_)
        if (slot == key) slot = 0;
}

bool NightclubEffects::IsLastingRunning(const char* name) const {
    const uint32_t key = HashName(name);
    for (uint32_t slot : lasting_)
        if (slot == key) return true;
    return false;
}

// Drawing: no effect has a picture yet.
void NightclubEffects::DrawWorld() {}
void NightclubEffects::DrawWorldLate() {}
void NightclubEffects::DrawScreenLayers() {}
void NightclubEffects::DrawScreenEffect() {}
void NightclubEffects::DrawFrontLayer() {}
