/*
 * Builds, runs and tears down the character editor's members and unpacks its resources. Create
 * makes the members in a fixed order, so an Init or Load can reach what was made before it through
 * the context, and Destroy takes them down in the reverse order. Each frame Update lets the menus
 * decide the camera view and the preview's visibility, and Draw puts the background first, then
 * the 3D preview, then the header, menus and guide.
 */
#include "scene/edit/EditContext.h"

#include "host/Console.h"
#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "host/HudState.h"
#include "host/EditData.h"
#include "host/GameData.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/MainHeap.h"
#include "host/SecondHeap.h"
#include "scene/common/SceneMemory.h"
#include "scene/edit/EditMenu.h"
#include "scene/edit/EditScreen.h"
#include "scene/edit/EditServices.h"
#include "scene/edit/EditWorkData.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

uint8_t* EditUnpack(const char* name, uint32_t* size, uint32_t least, bool secondHeap) {
    const ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName(name);
    const uint32_t packed = rm->GetSizeByName(name);
    *size = 0;
    if (!data) return nullptr;
    // One the disc has is needed whole (a damaged header is reported by the unpacking).
    if (packed == 0) {
        HostError("edit: \"%s\" of res/edit.pack is empty", name);
        return nullptr;
    }
    const uint32_t unpacked = ResourceUnpackedSize(data, packed);
    // An unpacked size of 0 skips this error and both allocations, so the result is null with
    // *size still 0. A 12-byte resource asked for with a `least` of 16 is refused here, before a
    // caller could read past its end.
    if (unpacked != 0 && unpacked < least) {
        HostError("edit: \"%s\" of res/edit.pack is %u bytes, shorter than its %u-byte header", name, unpacked,
                  least);
        return nullptr;
    }
    // A block of the main heap (or of the second heap) of the unpacked
    // size, unpacked into.
    uint8_t* out = nullptr;
    if (unpacked && secondHeap) {
        out = static_cast<uint8_t*>(SecondHeap::Alloc(unpacked));
        if (out && !ResourceUnpack(out, unpacked, data, packed)) {
            // A failed unpack gives the block back to the heap it came from, because the null
            // result leaves the caller nothing to free.
            SecondHeap::Free(out);
            out = nullptr;
        }
    } else if (unpacked) {
        out = static_cast<uint8_t*>(MainHeap::Alloc(unpacked));
        if (out && !ResourceUnpack(out, unpacked, data, packed)) {
            MainHeap::Free(out);
            out = nullptr;
        }
    }
    if (out) *size = unpacked;
    return out;
}

void EditTextures::Load() {
    // The manager is made before the pack is looked up, so it exists even when there is no texture
    // data.
    manager_.reset(new LayoutTextureManager(nullptr));
    const ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName("TEXTURE");
    const uint32_t size = rm->GetSizeByName("TEXTURE");
    if (!data) return;
    if (size == 0) {
        HostError("edit: \"TEXTURE\" of res/edit.pack is empty");
        return;
    }
    const uint32_t unpackedSize = ResourceUnpackedSize(data, size);
    const void* unpacked = ResourceUnpackTemp(data, size);
    if (!unpacked) return;
    PackReader pack(unpacked, unpackedSize);
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
        TextureEntry* e = manager_->AddByName("", pack.EntryKeyAt(i));
        // The image is copied: the unpack area goes with ResourceFreeTemp.
        if (e) e->LoadImageVariant(pack.EntryDataAt(i), pack.EntrySizeAt(i));
    }
    // The reader was built over the unpack area, so it lets go before that area is freed.
    pack.Detach();
    ResourceFreeTemp();
}

QwTextureRef EditTextures::Find(const char* name) const {
    // The lookup goes by hash, which has to equal the key the pack entry was added with. Before
    // Load or after Release the result is an empty reference.
    return manager_ ? manager_->FindByKey(HashName(name)) : QwTextureRef();
}

void EditBackground::Draw() {
    const QwTextureRef tex = context_->textures->Find("chara_edit");
    DrawTexturedRect(0xFFFFFFFFu, 1, tex.get(), 0.0f, 0.0f, 480.0f, 272.0f);
    // Depth test, alpha test and linear filtering for the 3D pass that follows.
    Graphics::EnableState(Graphics::kDepthTest);
    Graphics::EnableState(Graphics::kAlphaTest);
    Graphics::SetTextureFilter(1, 1);
}

void EditContext::Create(int level) {
    GetTempHeap()->SetActive(1);
    workData = SceneNew<EditWorkData>(this);
    if (workData) workData->Begin();
    dialog = SceneNew<EditDialog>(this);
    header = SceneNew<EditHeader>(this);
    if (header) header->Init();
    camera = SceneNew<EditCamera>(this);
    background = SceneNew<EditBackground>(this);
    preview = SceneNew<EditPreview>(this);
    if (preview) preview->Init();
    // The boot menu is entered here; it needs the header only.
    menus = SceneNew<EditMenuManager>(this);
    if (menus) menus->Init();
    textures = SceneNew<EditTextures>();
    if (textures) textures->Load();
    screen = SceneNew<EditScreen>(this);
    if (screen) screen->Load();
    ngWords = SceneNew<EditNgWords>(this);
    if (ngWords) ngWords->Load();
    randomSets = SceneNew<EditRandomSets>(this);
    if (randomSets) randomSets->Load();
    debugLevel = level;
    // Switched off before the sound is made, so EditSound is the one member created and
    // initialised with the temp heap inactive.
    GetTempHeap()->SetActive(0);
    sound = SceneNew<EditSound>(this);
    if (sound) sound->Init();
    // The editor keeps its own copy of the flag; hostcore's is cleared at once,
    // after the entry snapshot was taken.
    if (workData) workData->SetFirstEdit(EditData::IsFirstEdit(EditDataPtr) != 0);
    EditData::ClearFirstEdit(EditDataPtr);
}

void EditContext::Destroy() {
    if (sound) sound->Release();
    SceneDelete(sound);
    SceneDelete(randomSets);
    SceneDelete(ngWords);
    if (screen) screen->Release();
    SceneDelete(screen);
    if (textures) textures->Release();
    SceneDelete(textures);
    if (menus) menus->Release();
    SceneDelete(menus);
    if (preview) preview->Release();
    SceneDelete(preview);
    SceneDelete(background);
    SceneDelete(camera);
    if (header) header->Release();
    SceneDelete(header);
    SceneDelete(dialog);
    SceneDelete(workData);
}

void EditContext::Update() {
    const float dt = FrameClockPtr->frameSeconds;
    // The members used from here on are not tested for null, so Create must have made them.
    dialog->Update(dt);
    header->Update(dt);
    menus->Update(dt);
    // The menus have already been updated, so visibility and camera view follow this frame's menu
    // state. The preview is updated last, once both are settled.
    preview->SetVisible(menus->IsPreviewVisible());
    camera->Update(menus->GetCameraView(), menus->IsCameraSmooth(), dt);
    preview->Update(dt);
}

int EditContext::Draw() {
    Graphics::SetClearColor(ColorFromArgb(0xFF402000u));
    Graphics::SetClearStencil(1);
    Graphics::ClearScreen(23);
    // A hidden HUD drops the background as well as the header, menus and guide, which leaves the
    // preview alone on the clear colour.
    if (!GetHudState()->IsHidden()) background->Draw();
    camera->Apply();
    preview->Draw();
    // The result is the nonzero hidden flag in this case, and otherwise whatever the guide's Draw
    // returns.
    if (const int hidden = GetHudState()->IsHidden()) return hidden;
    header->Draw();
    menus->Draw();
    return screen->GetGuide()->Draw();
}
