/*
 * Adds the table's object factory and the in_out layout to the common card-game resource. Init
 * runs the common part first, and Release undoes the steps in reverse order.
 */
#include "scene/casino/poker/PokerResource.h"

#include "scene/casino/poker/PokerCseObjFactory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

PokerResource::PokerResource(SceneCasino* scene) : CasinoResource(scene) {}

PokerResource::~PokerResource() {}

void PokerResource::Init() {
    CasinoResource::Init();
    InitTable();
}

void PokerResource::InitTable() {
    // ScenePoker::CreateState passes this number to BuildState.
    stateId = 0;
    factory = new PokerCseObjFactory();
    factory->Init(this);
    LoadLayout(&inOutLayout, kInOutLayoutEntry, kInOutTextureEntry);
}

void PokerResource::Release() {
    AbstractCasinoCseObjFactory::ReleaseLayout(&inOutLayout);
    if (factory) {
        factory->Release();
        delete factory;
        // Cleared so that a second Release skips the factory.
        factory = nullptr;
    }
    CasinoResource::Release();
}

AbstractCasinoCseObjFactory* PokerResource::GetGameCseFactory() { return factory; }
