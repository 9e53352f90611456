#include "scene/nightclub/hud/NightclubHud.h"

#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "host/OperationGuide.h"

OVERLAY_STATIC_INIT_PLAIN()

NightclubHud::NightclubHud(NightclubGame* owner)
    : check(nullptr),
      battleChoice(nullptr),
      battleGauge(nullptr),
      battleInfo(nullptr),
      battlePointer(nullptr),
      heatButton(nullptr),
      nameCard(nullptr),
      operationGuide(nullptr),
      illustration(nullptr),
      owner_(owner) {}

NightclubHud::~NightclubHud() { Terminate(); }

void NightclubHud::Initialize() {
    check = SceneNew<NightclubHudCheck>(owner_);
    battleChoice = SceneNew<NightclubHudBattleChoice>(owner_);
    battleGauge = SceneNew<NightclubHudBattleGauge>(owner_);
    battleInfo = SceneNew<NightclubHudBattleInfo>(owner_);
    battlePointer = SceneNew<NightclubHudBattlePointer>(owner_);
    heatButton = SceneNew<NightclubHudHeatButton>(owner_);
    nameCard = SceneNew<NightclubHudNameCard>(owner_);
    operationGuide = SceneNew<NightclubHudOperationGuide>(owner_);
    illustration = SceneNew<NightclubHudIllustration>(owner_);
}

void NightclubHud::Terminate() {
    SceneDelete(check);
    SceneDelete(battleChoice);
    SceneDelete(battleGauge);
    SceneDelete(battleInfo);
    SceneDelete(battlePointer);
    SceneDelete(heatButton);
    SceneDelete(nameCard);
    SceneDelete(operationGuide);
    SceneDelete(illustration);
}

void NightclubHud::Update(float dt) {
    if (check) check->Update(dt);
    if (battleChoice) battleChoice->Update(dt);
    if (battleGauge) battleGauge->Update(dt);
    if (battleInfo) battleInfo->Update(dt);
    if (battlePointer) battlePointer->Update(dt);
    if (heatButton) heatButton->Update(dt);
    if (nameCard) nameCard->Update(dt);
    if (illustration) illustration->Update(dt);
}

void NightclubHud::Draw() {
    if (check) check->Draw();
    if (battleChoice) battleChoice->Draw();
    if (heatButton) heatButton->Draw();
}

void NightclubHud::DrawOverlay() {
    if (nameCard) nameCard->Draw();
    if (illustration) illustration->Draw();
}
