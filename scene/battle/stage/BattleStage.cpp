#include "scene/battle/stage/BattleStage.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "host/StageSetup.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleResourceLoader.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kDefaultStageSet = 0x44A103CE;
constexpr const char* kGroupTable = "stage group table";
}  // namespace

BattleStage::BattleStage() : groupCount(0), background(nullptr) {}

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
    collisionData.Load(collision, cSize, "stage collision");
    groupCount = 0;
    if (groups.Load(groupTable, gSize, kGroupTable, 4))
        groupCount = RecordsThatFit(kGroupTable, gSize, 4, ReadU32LE(groups.Data()), kGroupRowSize);
}

void BattleStage::Reset() {}

void BattleStage::Unload() {
    if (background) GetObjectManager()->Release(background);
    background = nullptr;
    collisionData.Free();
    groups.Free();
    groupCount = 0;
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
