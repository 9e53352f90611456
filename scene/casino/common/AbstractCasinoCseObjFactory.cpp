/*
 * Loads a layout and its textures from the resource's archive into a slot, and takes them down
 * again. The slot owns both the layout object and the bytes it was loaded from, so the two are
 * released together. ReleaseObjects ends the animating objects first, while their layout still
 * exists.
 */
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"

#include <new>

#include "host/Archive.h"
#include "host/Memory.h"
#include "host/SecondHeap.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoResource.h"

AbstractCasinoCseObjFactory::~AbstractCasinoCseObjFactory() {}

void AbstractCasinoCseObjFactory::LoadLayout(CseSlot* slot, CasinoResource* resource, int layoutEntry,
                                             int textureEntry) {
    if (!slot || !resource) return;
    // The layouts' textures go into hostcore's shared texture manager.
    TextureManagerRef textures = GetTextureManager();
    if (textures) textures->SetPath("");
    JobEntry layout = {nullptr, 0};
    resource->archive.GetEntry(layoutEntry, &layout, 0);
    // The slot owns its entry's bytes: bytes of an earlier load would be
    // lost (never freed) if overwritten.
    SecondHeap::Free(slot->data);
    slot->data = layout.data;
    CSE* made = new (std::nothrow) CSE();
    slot->cse.reset(made);
    // The bytes stay in the slot even when the allocation fails, and ReleaseLayout or the next
    // load frees them.
    if (!made) return;
    made->Load(layout.data, layout.size, &textures);
    JobEntry pack = {nullptr, 0};
    if (resource->archive.GetEntry(textureEntry, &pack, 1)) LoadCseTexturePack(pack.data, textures, 4);
    GetTempHeap()->Reset();
}

void AbstractCasinoCseObjFactory::ReleaseLayout(CseSlot* slot) {
    if (!slot) return;
    slot->cse.reset();
    SecondHeap::Free(slot->data);
    slot->data = nullptr;
}

void AbstractCasinoCseObjFactory::ReleaseObjects(CasinoCSEObj** objects, int count, CseSlot* slot) {
    for (int i = 0; i < count; ++i) {
        // Null entries are skipped, so a partly filled array can be released too.
        if (!objects[i]) continue;
        objects[i]->Term();
        delete objects[i];
        objects[i] = nullptr;
    }
    ReleaseLayout(slot);
}
