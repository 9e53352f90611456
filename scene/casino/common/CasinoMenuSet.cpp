/*
 * Owns the five common menus in an array indexed by the enum and passes creation, update, drawing
 * and release on to each. Closed menus stay in the array and ignore updates and draws themselves.
 */
#include "scene/casino/common/CasinoMenuSet.h"

#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/ContinueMenu.h"
#include "scene/casino/common/DialogMenu.h"
#include "scene/casino/common/MessageMenu.h"
#include "scene/casino/common/ResultMenu.h"

CasinoMenuSet::CasinoMenuSet() {}
CasinoMenuSet::~CasinoMenuSet() { Release(); }

void CasinoMenuSet::Create(CasinoResource* resource) {
    Release();
    menus[kBet] = new BetMenu;
    menus[kContinue] = new ContinueMenu;
    menus[kResult] = new ResultMenu;
    menus[kMessage] = new MessageMenu;
    menus[kDialog] = new DialogMenu;
    // The menus keep a pointer to the factory inside the resource, so the resource must outlive
    // their use of it.
    for (CasinoMenu* m : menus) m->Init(resource, resource ? &resource->commonFactory : nullptr);
}

void CasinoMenuSet::Release() {
    for (CasinoMenu*& m : menus) {
        if (!m) continue;
        // Called before the delete because the base menu's destructor does not release anything.
        m->Release();
        delete m;
        m = nullptr;
    }
}

void CasinoMenuSet::Update() {
    for (CasinoMenu* m : menus)
        if (m) m->Update();
}

// Drawn in enum order, so an open dialog comes last, over the others.
void CasinoMenuSet::Draw() {
    for (CasinoMenu* m : menus)
        if (m) m->Draw();
}

// These casts hold only while Create puts the matching type in each slot; before Create and after
// Release they give null.
BetMenu* CasinoMenuSet::GetBetMenu() const { return static_cast<BetMenu*>(menus[kBet]); }
ContinueMenu* CasinoMenuSet::GetContinueMenu() const { return static_cast<ContinueMenu*>(menus[kContinue]); }
ResultMenu* CasinoMenuSet::GetResultMenu() const { return static_cast<ResultMenu*>(menus[kResult]); }
MessageMenu* CasinoMenuSet::GetMessageMenu() const { return static_cast<MessageMenu*>(menus[kMessage]); }
DialogMenu* CasinoMenuSet::GetDialogMenu() const { return static_cast<DialogMenu*>(menus[kDialog]); }
