/*
 * Runs the network menus one page at a time over resources they share. Initialize unpacks the
 * resources, opens the first page without a fade and starts the music; Update then steps the page,
 * closes the network frame and draws. A page asks for a change by returning a nonzero id, which
 * waits in requestedId_ until the fade-out ends, when StepSubScreen swaps the page. Pages hold
 * pointers into the shared blocks, so a page has to be closed before Finalize frees them.
 */
#include "scene/net/SceneNetMode.h"

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/MainHeap.h"
#include "host/Graphics.h"
#include "host/MenuPage.h"
#include "host/NetMode.h"
#include "host/NetState.h"
#include "host/OverlayModule.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/SecondHeap.h"
#include "host/Sound.h"
#include "host/SystemData.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/net/SceneNetModeChara.h"
#include "scene/net/SceneNetModeChoice.h"
#include "scene/net/SceneNetModeInformant.h"
#include "scene/net/SceneNetModeRanking.h"
#include "scene/net/SceneNetModeSub.h"

OVERLAY_STATIC_INIT_SOUND()

namespace {

constexpr float kFadeSeconds = 0.5f;

struct Loaded {
    const void* data;
    uint32_t size;
    uint32_t unpacked;
};

Loaded Find(const char* name) {
    ResourceManager* rm = GetResourceManager();
    // A resource that is not found leaves unpacked at 0, and that is the value the loaders test
    // before allocating.
    Loaded l = {rm ? rm->GetDataByName(name) : nullptr, rm ? rm->GetSizeByName(name) : 0, 0};
    if (l.data && l.size) l.unpacked = ResourceUnpackedSize(l.data, l.size);
    return l;
}

// A main-heap block of the unpacked size, unpacked into.
void* UnpackMain(const Loaded& l) {
    if (!l.unpacked) return nullptr;
    void* block = MainHeap::Alloc(l.unpacked);
    // A failed unpack gives the block back, so the caller gets either complete data or null. A
    // block returned belongs to the caller and goes back through MainHeap::Free.
    if (block && !ResourceUnpack(block, l.unpacked, l.data, l.size)) {
        MainHeap::Free(block);
        return nullptr;
    }
    return block;
}

void* LoadMain(const char* name) { return UnpackMain(Find(name)); }

// The layout pack is opened here, within the size it unpacked to: the pages
// attach it by pointer alone, so a pack whose header claims more than was
// loaded must not reach them.
void* LoadMainPack(const char* name) {
    const Loaded l = Find(name);
    void* block = UnpackMain(l);
    if (block && !PackReader().Attach(block, l.unpacked)) {
        MainHeap::Free(block);
        return nullptr;
    }
    return block;
}

void* LoadSecond(const char* name) {
    const Loaded l = Find(name);
    if (!l.unpacked) return nullptr;
    // This block comes from the second heap and must be returned there, which is why Finalize
    // frees the textures apart from the other two.
    void* block = SecondHeap::Alloc(l.unpacked);
    if (block && !ResourceUnpack(block, l.unpacked, l.data, l.size)) {
        SecondHeap::Free(block);
        return nullptr;
    }
    return block;
}

}  // namespace

SceneNetMode::SceneNetMode(int firstPage) : requestedId_(firstPage) {}

SceneNetMode::~SceneNetMode() {}

// Pages are made with SceneNew, so CloseSubScreen releases them with SceneDelete.
NetModePage* SceneNetMode::CreatePage(int id) {
    switch (id) {
        case 1:
            return SceneNew<SceneNetModeChara>();
        case 2:
            return SceneNew<SceneNetModeInformant>();
        case 3:
            return SceneNew<SceneNetModeSelectCity>();
        case 4:
            return SceneNew<SceneNetModeRanking>();
        case 5:
            return SceneNew<SceneNetModeStage>();
        case 6:
            return SceneNew<NetModeHostPage>();
        case 7:
            return SceneNew<SceneNetModeLimit>();
        default:
            return nullptr;
    }
}

void SceneNetMode::Initialize() {
    layoutData_ = LoadMainPack("CSE_DAT");
    layoutTextures_ = LoadSecond("CSE_TEX");
    motions_ = LoadMain("MOTION");
    SetSubScreen(requestedId_);
    requestedId_ = 0;
    const char* music = "sound/title_zarn.sgd";
    // The choice reads currentId_, so the first page must already be open. An id for which no page
    // could be made leaves it at 0 and takes the title music.
    if (currentId_ == 2 || currentId_ == 4)
        music = "sound/edit.sgd";
    else if (SystemDataPtr && SystemData::UseSecondTitleMusic(SystemDataPtr))
        music = "sound/title_zarn_2.sgd";
    GetStreamPlayer()->Play(music, 60, 0);
}

void SceneNetMode::Finalize() {
    CloseSubScreen();
    MainHeap::Free(layoutData_);
    MainHeap::Free(motions_);
    SecondHeap::Free(layoutTextures_);
    layoutData_ = motions_ = layoutTextures_ = nullptr;
}

void SceneNetMode::Update() {
    NetLink* link = GetNetLink();
    if (link->inUse && NetLink::HasError()) {
        // The network mode is ended before the page steps, so the page already runs this frame
        // without it.
        EndNetworkMode(1);
        NetState::SetActive(NetStatePtr, 1);
    }
    StepSubScreen(FrameClockPtr ? FrameClockPtr->frameSeconds : 1.0f / 60.0f);
    NetGameState* state = GetNetGameState();
    if (state->NetworkMode()) state->EndFrame(0);
    Graphics::SetClearColor(ColorFromArgb(0xFF441100u));
    Graphics::ClearScreen(23);
    // StepSubScreen may have replaced or closed the page, so current_ is read again here.
    if (current_) current_->Draw();
}

void SceneNetMode::StepSubScreen(float dt) {
    if (requestedId_ != 0 && !MenuFadeIsBusy()) {
        SceneManager* sm = GetSceneManager();
        if (requestedId_ == kLeave) {
            const SceneRequest* pending = sm->GetPendingScene();
            if (!pending) {
                const SceneRequest back = NetState::GetReturnRequest(NetStatePtr, NetState::kReturnSlot);
                sm->PushScene(&back);
            } else if (pending->sceneId == kNetModeScene) {
                // A pending request for this same scene becomes a page switch: with 3 as its first
                // argument, page 3 opens behind the fade and the scene is not left. A request for
                // another scene stays pending, and the leave goes ahead.
                requestedId_ = pending->arg[0];
                sm->ReleasePending();
            }
        }
        const int id = requestedId_;
        SetSubScreen(id);
        if (id != kLeave) MenuFadeIn(kFadeSeconds);
        requestedId_ = 0;
    }
    if (current_) {
        SceneNetModeSub::CheckSyncFailure();
        const int next = current_->Update(dt);
        // A page can return the same id on each frame of the fade-out; the check on requestedId_
        // keeps the first request and stops the fade from starting over.
        if (next != 0 && requestedId_ == 0) {
            requestedId_ = next;
            MenuFadeOut(kFadeSeconds);
        }
    }
}

int SceneNetMode::SetSubScreen(int id) {
    if (id == currentId_) return 0;
    CloseSubScreen();
    NetModePage* page = nullptr;
    if (id == kLeave) {
        SceneManager* sm = GetSceneManager();
        // A scene change already under way is left alone; ending the scene again is skipped.
        if (!sm->IsChanging()) {
            sm->EndLoading();
            sm->EndScene(3);
        }
    } else {
        page = CreatePage(id);
    }
    if (page) {
        // The reset comes before Open, so anything the page sets up in the sync while opening is
        // kept.
        GetNetPhaseSync()->Reset();
        current_ = page;
        page->Open(layoutData_, layoutTextures_, motions_);
        currentId_ = id;
    }
    return 1;
}

void SceneNetMode::CloseSubScreen() {
    if (!current_) return;
    current_->Close();
    SceneDelete(current_);
    current_ = nullptr;
    currentId_ = 0;
}

// hostcore opens the scene with the request's first argument as the first page.
extern "C" __attribute__((visibility("default"), used)) IScene* OverlayConstruct_SceneNetMode() {
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    // Without a request the page id is 0, which equals the initial currentId_, so SetSubScreen
    // does nothing and the scene starts with no page.
    return SceneNew<SceneNetMode>(request ? request->arg[0] : 0);
}
