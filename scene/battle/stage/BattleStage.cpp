#include "scene/battle/stage/BattleStage.h"

#include <cstdio>
#include <cstring>

#include "host/Memory.h"
#include "host/NameHash.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleResourceLoader.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kDefaultStageSet = 0x44A103CE;

uint8_t* CopyOf(const void* data, uint32_t size) {
    if (!data || size == 0) return nullptr;
    uint8_t* p = static_cast<uint8_t*>(OperatorNew(size));
    if (p) std::memcpy(p, data, size);
    return p;
}
}  // namespace

BattleStage::BattleStage()
    : collisionData(nullptr), collisionSize(0), groups(nullptr), groupSize(0), background(nullptr) {}

BattleStage::~BattleStage() { Unload(); }

void BattleStage::BuildBackground() {
    BattleManager* m = BattleManager::Current();
    int stageNo = (m && m->startInfo) ? m->startInfo->stage : 0;
    char name[32];
    std::snprintf(name, sizeof(name), "bat_bg%02d.csc", stageNo);
    StageSetup* setup = GetStageSetup();
    setup->Select(HashName(name));
    setup->BeginBuild();
    BattleResourceLoader* loader = BattleResourceLoader::Instance();
    if (loader) {
        loader->LoadStage();
        const BattleResource& model = loader->stage[0];
        background = GetObjectManager()->CreateBackground(model.data, model.size, loader->stage[1].data,
                                                          loader->graphicsBlock.data, loader->graphicsBlock.size);
    }
    setup->EndBuild();
    setup->Apply();
    setup->Select(kDefaultStageSet);
}

void BattleStage::Load(const void* collision, uint32_t cSize, const void* groupTable, uint32_t gSize) {
    OperatorDelete(collisionData);
    OperatorDelete(groups);
    collisionData = CopyOf(collision, cSize);
    collisionSize = collisionData ? cSize : 0;
    groups = CopyOf(groupTable, gSize);
    groupSize = groups ? gSize : 0;
}

void BattleStage::Reset() {}

void BattleStage::Unload() {
    if (background) GetObjectManager()->Release(background);
    background = nullptr;
    OperatorDelete(collisionData);
    collisionData = nullptr;
    collisionSize = 0;
    OperatorDelete(groups);
    groups = nullptr;
    groupSize = 0;
}

void BattleStage::Update(float frames) {
    if (background) background->Advance(60.0f, frames / 60.0f);
}

// Breakable groups and their props come with the stage's collision.
void BattleStage::UpdatePendingBreaks() {}
void BattleStage::ApplyGroupVisuals() {}
void BattleStage::ApplyStage29Variant(int stage, int bossId) {
    (void)stage;
    (void)bossId;
}
void BattleStage::ApplyStage16Variant(int stage, int bossId) {
    (void)stage;
    (void)bossId;
}
