/*
 * Extends the common table resource with a FreeCell layout-object factory that it owns: InitTable
 * creates it after the common Init, and Release frees it before the common Release, clearing the
 * pointer so that a second Release skips it.
 */
#include "scene/casino/freecell/FreecellResource.h"

#include "scene/casino/freecell/FreecellCseObjFactory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

FreecellResource::FreecellResource(SceneCasino* scene) : CasinoResource(scene) {}
FreecellResource::~FreecellResource() {}

void FreecellResource::Init() {
    CasinoResource::Init();
    InitTable();
}

void FreecellResource::InitTable() {
    stateId = 0;
    cseFactory = new FreecellCseObjFactory();
    cseFactory->Init(this);
}

void FreecellResource::Release() {
    if (cseFactory) {
        cseFactory->Release();
        delete cseFactory;
        cseFactory = nullptr;
    }
    CasinoResource::Release();
}

AbstractCasinoCseObjFactory* FreecellResource::GetGameCseFactory() { return cseFactory; }
