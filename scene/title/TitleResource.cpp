/*
 * Unpacks the title's packed data and builds the layouts and the motion library from it.
 * TitleResource creates empty layouts in its constructor; Load fills them by name from one
 * unpacked pack, then loads the texture pack into the texture manager they share. TitleMotion
 * unpacks its own data into a temporary block. Data that is missing or fails to unpack is passed
 * over without an error.
 */
#include "scene/title/TitleResource.h"

#include <boost/shared_ptr.hpp>

#include "host/MainHeap.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SecondHeap.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum Heap { kMainHeap, kSecondHeap };

void* HeapAlloc(Heap heap, size_t bytes) {
    return heap == kMainHeap ? MainHeap::Alloc(bytes) : SecondHeap::Alloc(bytes);
}

void HeapFree(Heap heap, const void* block) {
    if (heap == kMainHeap)
        MainHeap::Free(block);
    else
        SecondHeap::Free(block);
}

// Unpack resource `name` into a new block of `heap`; null when it is missing
// or damaged (the layouts are then built empty).
void* Unpack(const char* name, Heap heap, uint32_t* unpackedSize = nullptr) {
    const ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName(name);
    const uint32_t size = rm->GetSizeByName(name);
    const uint32_t unpacked = ResourceUnpackedSize(data, size);
    if (!data || unpacked == 0) return nullptr;
    void* buffer = HeapAlloc(heap, unpacked);
    // A failed unpack gives its block back to the same heap, so callers see either whole data or
    // null.
    if (buffer && !ResourceUnpack(buffer, unpacked, data, size)) {
        HeapFree(heap, buffer);
        buffer = nullptr;
    }
    if (buffer && unpackedSize) *unpackedSize = unpacked;
    return buffer;
}
}  // namespace

const char* const TitleResource::kLayoutNames[kTitleLayoutCount] = {
    "70_00_logo",   "04_02_eventmovie", "02_00_title_FIX", "04_00_mainmenu", "04_01_mainmenu",
    "04_03_kumite", "60_00_bg",         "60_02_lobby",     "60_03_room"};

uint32_t TitleAnimKey(const char* name) { return HashName(name); }

TitleResource::TitleResource() : cseData(nullptr), cseTexture(nullptr), textures(Layout_CreateTextureManager(nullptr)) {
    for (CseRef& l : layouts) l.reset(new CSE);
    // Started here, before Load has given this layout any data.
    layouts[kTitleLayoutMenuBack]->PlayAnimation(0, TitleAnimKey("DefaultAnim"));
}

TitleResource::~TitleResource() {
    Unload();
    // The layouts go before the texture manager they were loaded with.
    for (int i = kTitleLayoutCount - 1; i >= 0; --i) layouts[i].reset();
    textures.reset();
}

void TitleResource::Load() {
    uint32_t cseSize = 0;
    cseData = Unpack("CSE_DAT", kMainHeap, &cseSize);
    cseTexture = Unpack("CSE_TEX", kSecondHeap);
    PackReader reader;
    // Without data the reader stays unattached, yet each layout is still loaded with whatever the
    // lookups return.
    if (cseData) reader.Attach(cseData, cseSize);
    for (int i = 0; i < kTitleLayoutCount; ++i)
        layouts[i]->Load(reader.EntryDataByName(kLayoutNames[i]), reader.EntrySizeByName(kLayoutNames[i]), &textures);
    LoadCseTexturePack(cseTexture, textures, 4);
}

void TitleResource::Unload() {
    MainHeap::Free(cseData);
    SecondHeap::Free(cseTexture);
    // Nulling matters because the destructor calls Unload again after the scene already has.
    cseData = cseTexture = nullptr;
}

void TitleMotion::Load() {
    const ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName("MOT");
    const uint32_t size = rm->GetSizeByName("MOT");
    const uint32_t unpacked = ResourceUnpackedSize(data, size);
    if (!data || unpacked == 0) return;
    void* buffer = MainHeap::Alloc(unpacked);
    if (!buffer) return;
    // The library is loaded only from a whole unpack; the block is freed either way.
    if (ResourceUnpack(buffer, unpacked, data, size)) library.LoadPack(buffer, unpacked, 0, -1);
    MainHeap::Free(buffer);
}
