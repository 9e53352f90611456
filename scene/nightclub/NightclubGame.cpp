#include "scene/nightclub/NightclubGame.h"

#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubTables.h"

OVERLAY_STATIC_INIT_PLAIN()

NightclubGame::NightclubGame()
    : tables(nullptr),
      param(nullptr),
      message(nullptr),
      camera(nullptr),
      light(nullptr),
      stage(nullptr),
      sound(nullptr),
      effects(nullptr),
      filter(nullptr),
      hud(nullptr),
      characters(nullptr),
      states(nullptr),
      motions(nullptr),
      faces(nullptr) {}

NightclubGame::~NightclubGame() { Terminate(); }

void NightclubGame::Terminate() {
    if (effects) effects->Terminate();
    SceneDelete(effects);
    if (param) param->Terminate();
    SceneDelete(param);
    SceneDelete(tables, &NightclubTables::Unload);
}
