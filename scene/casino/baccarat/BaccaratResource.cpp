/*
 * Builds and tears down what the baccarat table needs beyond the common casino resource. The
 * object factory comes first because the bet board and the history board both take objects from
 * it. Release runs the other way round, ending with the common part.
 */
#include "scene/casino/baccarat/BaccaratResource.h"

#include "scene/casino/baccarat/BaccaratBetMenu.h"
#include "scene/casino/baccarat/BaccaratCseObjFactory.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kBaccaratResourceHistoryWindow = 16;
constexpr int kFirstChipStack = 17;
}  // namespace

BaccaratResource::BaccaratResource(SceneCasino* scene)
    : CasinoResource(scene), factory(nullptr), betMenu(nullptr), historyBoard(nullptr) {}

BaccaratResource::~BaccaratResource() {}

void BaccaratResource::Init() {
    CasinoResource::Init();
    InitTable();
}

void BaccaratResource::InitTable() {
    stateId = 0;
    LoadLayout(&inOutLayout, kInOutLayoutEntry, kInOutTextureEntry);
    factory = new BaccaratCseObjFactory();
    factory->Init(this);
    // Objects 17 to 19 are the chip stacks of the three bets, hidden until there is something to
    // show.
    for (int i = 0; i < 3; ++i) factory->GetObject(kFirstChipStack + i)->visible = false;
    betMenu = new BaccaratBetMenu();
    betMenu->Init(this, factory);
    historyBoard = new BaccaratHistoryBoard();
    historyBoard->Bind(factory->GetObject(kBaccaratResourceHistoryWindow));
    historyBoard->Clear();
}

// Users of the factory go before the factory itself. Cleared pointers let a second call pass over
// these members.
void BaccaratResource::Release() {
    delete historyBoard;
    historyBoard = nullptr;
    if (betMenu) {
        betMenu->Release();
        delete betMenu;
        betMenu = nullptr;
    }
    if (factory) {
        factory->Release();
        delete factory;
        factory = nullptr;
    }
    AbstractCasinoCseObjFactory::ReleaseLayout(&inOutLayout);
    CasinoResource::Release();
}

AbstractCasinoCseObjFactory* BaccaratResource::GetGameCseFactory() { return factory; }
