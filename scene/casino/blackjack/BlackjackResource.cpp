/*
 * Adds a layout and an object factory to the common casino resource. They are built after the base
 * has been initialised and released before it.
 */
#include "scene/casino/blackjack/BlackjackResource.h"

#include "scene/casino/blackjack/BlackJackCseObjFactory.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BlackjackResource::BlackjackResource(SceneCasino* scene) : CasinoResource(scene), factory(nullptr) {}

BlackjackResource::~BlackjackResource() {}

void BlackjackResource::Init() {
    CasinoResource::Init();
    InitTable();
}

void BlackjackResource::InitTable() {
    stateId = 0;
    LoadLayout(&inOutLayout, kInOutLayoutEntry, kInOutTextureEntry);
    factory = new BlackJackCseObjFactory();
    factory->Init(this);
}

void BlackjackResource::Release() {
    // ReleaseLayout empties the holder and the factory pointer is cleared below, so on a second
    // call only the base Release has anything to do.
    AbstractCasinoCseObjFactory::ReleaseLayout(&inOutLayout);
    if (factory) {
        factory->Release();
        delete factory;
        factory = nullptr;
    }
    CasinoResource::Release();
}

AbstractCasinoCseObjFactory* BlackjackResource::GetGameCseFactory() { return factory; }
