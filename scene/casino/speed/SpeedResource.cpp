/*
 * Adds the Speed layout factory to the common casino resource, creating it after the base is
 * initialised and freeing it before the base is released.
 */
#include "scene/casino/speed/SpeedResource.h"

#include "scene/casino/speed/SpeedCseObjFactory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

SpeedResource::SpeedResource(SceneCasino* scene) : CasinoResource(scene) {}
SpeedResource::~SpeedResource() {}

void SpeedResource::Init() {
    CasinoResource::Init();
    InitTable();
}

void SpeedResource::InitTable() {
    stateId = 0;
    cseFactory = new SpeedCseObjFactory();
    cseFactory->Init(this);
}

void SpeedResource::Release() {
    // The null check and the cleared pointer let Release run without Init or a second time.
    if (cseFactory) {
        cseFactory->Release();
        delete cseFactory;
        cseFactory = nullptr;
    }
    CasinoResource::Release();
}

AbstractCasinoCseObjFactory* SpeedResource::GetGameCseFactory() { return cseFactory; }
