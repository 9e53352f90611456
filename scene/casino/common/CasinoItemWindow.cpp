/*
 * Runs the host's item window and button guide for a table, over a background node from its own
 * layout factory. Init makes the factory, and SetOpen configures and opens the window with a
 * checker tied to the table's resource. Update and Draw then drive the background, window and
 * guide together, while the waiting and closed states come straight from the host window.
 */
#include "scene/casino/common/CasinoItemWindow.h"

#include "host/ItemWindow.h"
#include "host/Layout.h"
#include "host/FrameClock.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "scene/casino/common/CasinoItemUseChecker.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/RuleCommonCseObjFactory.h"

namespace {
// Null when there is no factory or no layout, so callers test the node before using it.
CSENode* WindowNode(RuleCommonCseObjFactory* factory) {
    CseRef layout;
    if (factory) factory->GetLayout(&layout);
    return layout ? layout->GetNodeById(0) : nullptr;
}
// The labels do not follow the scene numbers: 112 takes GZ0_2105 and 113 takes GZ0_2104, so they
// cannot be computed from the id.
const char* CaptionLabel(int sceneId) {
    switch (sceneId) {
        case 110:
            return "GZ0_2102";
        case 111:
            return "GZ0_2103";
        case 112:
            return "GZ0_2105";
        case 113:
            return "GZ0_2104";
        default:
            return "GZ0_2106";
    }
}
}  // namespace

CasinoItemWindow::CasinoItemWindow() {}
CasinoItemWindow::~CasinoItemWindow() { Release(); }

void CasinoItemWindow::Init(CasinoResource* resource) {
    Release();
    owner = resource;
    factory = new RuleCommonCseObjFactory;
    factory->Init(resource);
}

void CasinoItemWindow::Release() {
    // The null test makes a repeated call harmless; Init and the destructor both rely on it.
    if (!factory) return;
    factory->Release();
    delete factory;
    factory = nullptr;
}

void CasinoItemWindow::SetOpen(bool o) {
    open = o;
    ItemWindow* w = GetItemWindow();
    if (!o) {
        w->Close();
        return;
    }
    SetupGuide();
    w->SetupA(1, 0, 1);
    w->SetupB(0, 0);
    w->SetupC(1);
    w->SetupD();
    w->SetupE(164, 0);
    // Each opening hands the window a new checker, and no pointer to it is kept here.
    CasinoItemUseChecker* checker = new CasinoItemUseChecker;
    checker->owner = owner;
    w->Open(checker);
}

void CasinoItemWindow::SetupGuide() {
    GuideOverlay* g = GetGuideOverlay();
    g->Clear();
    g->SetLayoutMode(0);
    for (int part = 0; part <= 12; ++part) g->SetPartText(part, nullptr);
    g->SetPartVisible(2, 3, 6);
    g->SetPartVisible(11, 12, 13);
    g->AddButton(kPadCircle, 0, 0);
    g->SetPartVisible(9);
    GuideOverlay_Commit(g);
    // Has to follow the loop above, which sets the text of parts 0 to 12, this one included, to
    // null. Without an owner, scene 0 selects the default label.
    g->SetPartText(6, MessageTable::GetTextByLabel(CaptionLabel(owner ? owner->GetSceneId() : 0)));
}

void CasinoItemWindow::Update() {
    const float dt = FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f;
    GetItemWindow()->Update(dt);
    GetGuideOverlay()->Update(dt);
    if (CSENode* node = WindowNode(factory)) node->Update(0.0f);
}

void CasinoItemWindow::Draw() {
    // Drawing ends as soon as SetOpen(false) is called, whether or not the host window reports
    // closed yet.
    if (!open) return;
    if (CSENode* node = WindowNode(factory)) node->Draw();
    GetItemWindow()->Draw();
    GetGuideOverlay()->Draw();
}

bool CasinoItemWindow::IsWaiting() { return GetItemWindow()->IsWaiting(); }
bool CasinoItemWindow::IsClosed() { return GetItemWindow()->IsClosed(); }
