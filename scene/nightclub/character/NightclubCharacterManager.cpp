#include "scene/nightclub/character/NightclubCharacterManager.h"

#include "host/Trace.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void NightclubCharacter::Update(float dt) { motionTime_ += dt * 1000.0f / 30.0f; }

void NightclubCharacter::PlayMotion(uint32_t motion) {
    motion_ = motion;
    motionTime_ = 0.0f;
    HostTrace::Event("NightclubCharacter::PlayMotion", slot_, motion);
}

NightclubCharacterManager::NightclubCharacterManager(NightclubGame* owner) : owner_(owner), characters_() {}

NightclubCharacterManager::~NightclubCharacterManager() { Terminate(); }

void NightclubCharacterManager::Initialize() {
    characters_[0] = SceneNew<NightclubCharacterMain>(owner_);
    characters_[1] = SceneNew<NightclubCharacterHero>(owner_);
    characters_[2] = SceneNew<NightclubCharacterHelp>(owner_);
    characters_[3] = SceneNew<NightclubCharacterRival>(owner_);
    for (NightclubCharacter* c : characters_)
        if (c) c->Load();
}

void NightclubCharacterManager::Terminate() {
    for (NightclubCharacter*& c : characters_) SceneDelete(c);
}

void NightclubCharacterManager::Update(float dt) {
    for (NightclubCharacter* c : characters_)
        if (c) c->Update(dt);
}

void NightclubCharacterManager::UpdateSynced(float time) {
    for (NightclubCharacter* c : characters_)
        if (c) c->UpdateSynced(time);
}

void NightclubCharacterManager::Draw() {
    for (NightclubCharacter* c : characters_)
        if (c) c->Draw();
}

void NightclubCharacterManager::ReturnAllToBase() {
    for (NightclubCharacter* c : characters_)
        if (c) c->ReturnToBase();
}

void NightclubCharacterManager::RestartAll() {
    for (NightclubCharacter* c : characters_)
        if (c) c->Restart();
}

void NightclubCharacterManager::ReloadMain() {
    if (characters_[0]) static_cast<NightclubCharacterMain*>(characters_[0])->Reload();
}

NightclubCharacter* NightclubCharacterManager::Get(int slot) {
    return slot >= 0 && slot < kSlotCount ? characters_[slot] : nullptr;
}
