/*
 * Loads the play-end layout, starts the ending stream and asks once for the next scene. Initialize
 * unpacks the resources before it starts the title state manager, because the state's Enter takes
 * its layout from CreditsResource. Each frame Update drives that manager, and the first Update of
 * state 0 appends the next scene and ends this one. Finalize stops the stream and releases both
 * singletons.
 */
#include "scene/credits/SceneCredits.h"

#include <boost/shared_ptr.hpp>

#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/MainHeap.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/SecondHeap.h"
#include "host/SystemData.h"
#include "host/Types.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/title/TitleStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kMainHeap = 0;
constexpr int kSecondHeap = 1;
// Marks in word0 that the request has been made; Enter sets the word back to 0.
constexpr int32_t kRequested = 99;

// The heap must be the one the buffer was allocated from in Unpack.
void FreeBuffer(void* buffer, int heap) {
    if (heap == kSecondHeap)
        SecondHeap::Free(buffer);
    else
        MainHeap::Free(buffer);
}

// Gives a buffer the caller owns and must free on the same heap, or null when the data is absent,
// the allocation fails or the unpacking fails. unpackedSize is written only on success, so the
// caller presets it.
void* Unpack(const char* name, int heap, uint32_t* unpackedSize = nullptr) {
    const ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName(name);
    const uint32_t size = rm->GetSizeByName(name);
    const uint32_t unpacked = ResourceUnpackedSize(data, size);
    if (!data || unpacked == 0) return nullptr;
    void* buffer = heap == kSecondHeap ? SecondHeap::Alloc(unpacked) : MainHeap::Alloc(unpacked);
    if (buffer && !ResourceUnpack(buffer, unpacked, data, size)) {
        FreeBuffer(buffer, heap);
        buffer = nullptr;
    }
    if (buffer && unpackedSize) *unpackedSize = unpacked;
    return buffer;
}
}  // namespace

CreditsResource::CreditsResource()
    : cseData(nullptr), cseTexture(nullptr), textures(Layout_CreateTextureManager(nullptr)), layout(new CSE) {}

CreditsResource::~CreditsResource() {
    Free();
    // The layout is released before the texture manager it was loaded with.
    layout.reset();
    textures.reset();
}

void CreditsResource::Load() {
    uint32_t cseSize = 0;
    cseData = Unpack("CSE_DAT", kMainHeap, &cseSize);
    cseTexture = Unpack("CSE_TEX", kSecondHeap);
    PackReader reader;
    if (cseData) reader.Attach(cseData, cseSize);
    layout->Load(reader.EntryDataByName("901_playend"), reader.EntrySizeByName("901_playend"), &textures);
    LoadCseTexturePack(cseTexture, textures, 4);
}

void CreditsResource::Free() {
    FreeBuffer(cseData, kMainHeap);
    FreeBuffer(cseTexture, kSecondHeap);
    // The destructor calls Free again after Finalize has done so; the nulls keep it from freeing
    // the same buffers twice.
    cseData = cseTexture = nullptr;
}

void CreditsState_Credits::Enter(int, int) {
    word0 = word1 = 0;
    layout = CreditsResource::Get()->layout;
    layout->PlayAnimationById(6, HashName("in"));
}

void CreditsState_Credits::Update(float) {
    // Update may go on running until the scene really ends, and without this test each frame would
    // append the title again.
    if (word0 == kRequested) return;
    const SceneRequest title = {0, {9, 0, 0}};
    GetSceneManager()->AppendScene(&title);
    GetSceneManager()->EndScene(3);
    word0 = kRequested;
}

ITitleState* CreateCreditsState(int id) { return id == 0 ? new CreditsState_Credits : nullptr; }

void SceneCredits::Initialize() {
    CreditsResource::Get()->Load();
    TitleStateManager* manager = TitleStateManager::Get();
    manager->SetFactory(&CreateCreditsState);
    // Enters state 0 right away through the factory set above, without the fade-in that Start
    // would add.
    manager->Init(0);
    SystemData::SetGamePhase(SystemDataPtr, 3);
    SystemData::SetSecondTitleMusic(SystemDataPtr, 1);
    SystemData::SetContinueDefault(SystemDataPtr, 1);
    GetStreamPlayer()->Play("sound/exit_zarn.sgd", 60, 0);
}

void SceneCredits::Update() {
    TitleStateManager* manager = TitleStateManager::Get();
    manager->ApplyPending();
    manager->Update(FrameClockPtr->frameSeconds);
    Graphics::SetClearColor(ColorFromArgb(0xFF000000));
    Graphics::ClearScreen(23);
    manager->Draw();
}

void SceneCredits::Finalize() {
    GetStreamPlayer()->Stop(0);
    CreditsResource::Get()->Free();
    CreditsResource::Destroy();
    TitleStateManager::Get()->Shutdown();
    TitleStateManager::Destroy();
}

OVERLAY_SCENE_CONSTRUCTOR(SceneCredits)
