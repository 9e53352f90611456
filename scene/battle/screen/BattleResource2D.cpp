#include "scene/battle/screen/BattleResource2D.h"

#include <cstdarg>
#include <cstdio>

#include "host/Console.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
void Bind(PackReader* reader, const void* data, uint32_t size) {
    if (!reader) return;
    reader->Detach();
    // A missing pack leaves the reader unbound: every look-up then finds nothing.
    if (data && size) reader->Attach(data, size);
}

const void* EntryOf(const PackReader* reader, uint32_t key, uint32_t* size) {
    *size = 0;
    if (!reader || !reader->IsAttached()) return nullptr;
    const void* data = reader->EntryData(key);
    if (data) *size = reader->EntrySize(key);
    return data;
}

bool LoadImageFrom(const PackReader* reader, TextureEntry* entry) {
    uint32_t size = 0;
    const void* data = EntryOf(reader, entry->Key(), &size);
    return data && entry->LoadImage(data, size);
}
}  // namespace

BattleResource2D::BattleResource2D() {
    for (PackReader*& r : readers_) r = SceneNew<PackReader>();
}

BattleResource2D::~BattleResource2D() {
    for (int i = 3; i >= 0; --i) SceneDelete(readers_[i]);
    textures_.reset();
}

void BattleResource2D::AttachPacks(const void* layoutPack, uint32_t layoutSize, const void* texturePack,
                                   uint32_t textureSize) {
    Bind(readers_[0], layoutPack, layoutSize);
    Bind(readers_[1], texturePack, textureSize);
    textures_ = Layout_CreateTextureManager(readers_[0]);
}

void BattleResource2D::AttachLessonPacks(const void* layoutPack, uint32_t layoutSize, const void* texturePack,
                                         uint32_t textureSize) {
    Bind(readers_[2], layoutPack, layoutSize);
    Bind(readers_[3], texturePack, textureSize);
}

void BattleResource2D::LoadLayout(CSE* layout, uint32_t key) {
    if (!layout) return;
    // The trace names the layout a screen asked for (the load itself shows only sizes).
    HostTrace::Event("BattleResource2D::LoadLayout", key);
    uint32_t size = 0;
    const void* data = EntryOf(readers_[0], key, &size);
    if (!data) data = EntryOf(readers_[2], key, &size);
    if (data)
        layout->Load(data, size, &textures_);
    else
        // The screen still runs on an empty layout. Said on the console, not
        // silently as the screen's own code would: a disc missing a layout
        // would otherwise pass as whole (the runner tells of the gap in a
        // "disc:" line).
        HostPrintf("layout 0x%08X is in neither 2D pack: loaded incomplete\n", key);
    LoadPendingTextures();
}

void BattleResource2D::LoadPendingTextures() {
    if (!textures_) return;
    // The manager hands each pending entry out once, so the loop ends even
    // for a texture in neither pack (it keeps no image).
    while (TextureEntry* entry = textures_->NextPending()) {
        if (!LoadImageFrom(readers_[1], entry)) LoadImageFrom(readers_[3], entry);
    }
}

const TextureEntry* BattleResource2D::GetTexture(const char* name) {
    if (!textures_ || !name) return nullptr;
    const uint32_t key = HashName(name);
    if (!textures_->FindEntry(key)) {
        // The stand-in's AddByName hands the new entry back itself (it is
        // not queued as pending): it gets its image from the HUD textures.
        if (TextureEntry* entry = textures_->AddByName(name, key)) LoadImageFrom(readers_[1], entry);
    }
    return textures_->FindEntry(key);
}

const void* BattleResource2D::FindLayoutEntry(uint32_t key) const {
    uint32_t size = 0;
    return EntryOf(readers_[0], key, &size);
}

uint32_t BattleResource2D::LayoutEntrySize(uint32_t key) const {
    uint32_t size = 0;
    EntryOf(readers_[0], key, &size);
    return size;
}

const void* BattleResource2D::FindLessonLayoutEntry(uint32_t key) const {
    uint32_t size = 0;
    return EntryOf(readers_[2], key, &size);
}

uint32_t BattleResource2D::LessonLayoutEntrySize(uint32_t key) const {
    uint32_t size = 0;
    EntryOf(readers_[2], key, &size);
    return size;
}

LayoutPtr BattleResource2D::CreateLayout(uint32_t key) const {
    uint32_t size = 0;
    const void* data = EntryOf(readers_[0], key, &size);
    return Layout_Create(key, data, size);
}

void SetLayoutText(CSE* layout, int id, const char* text) {
    if (!layout) return;
    CSENode* node = layout->GetNodeById(id);
    if (!node) return;
    node->SetText(text);
    node->SetVisible(0);
}

void SetLayoutTextFormatted(CSE* layout, int id, const char* format, ...) {
    if (!format) {
        SetLayoutText(layout, id, "");
        return;
    }
    char text[128];
    va_list args;
    va_start(args, format);
    WideVsnprintf(text, 127, format, args);
    va_end(args);
    text[127] = '\0';
    SetLayoutText(layout, id, text);
}
