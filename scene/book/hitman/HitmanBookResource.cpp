/*
 * Loads the target book's archive and page table, and answers look-ups on them. Load takes the
 * variant from the scene request, which then decides the names FlagKey builds. FindPage decodes a
 * record from the raw bytes at each call, so callers get a copy.
 */
#include "scene/book/hitman/HitmanBookResource.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/Layout.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

HitmanBookResource::HitmanBookResource(SceneBook* scene)
    : BookResource(scene), stateId(0), stateIdCopy(0), variant(0), parameters{} {}
HitmanBookResource::~HitmanBookResource() {}

void HitmanBookResource::Load() {
    GetTempHeap()->SetActive(1);
    // Without a request the variant is 0.
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    variant = request ? request->arg[0] : 0;
    // The archive must be open before the parameter entry is read from it.
    archive.Open();
    ReadParameterFile(kParameterEntry, parameters, kParameterSize);
    LoadLayout(1);
    StartSound();
    GetSceneManager()->BeginLoading();
}

void HitmanBookResource::Release() {
    ReleaseLayouts();
    StopSound();
    archive.Close();
    QwTextureManager::Clear(GetTextureManager());
}

bool HitmanBookResource::FindPage(int id, HitmanPage* out) const {
    for (int i = 0; i < kPageCount; ++i) {
        const uint8_t* r = parameters + i * kRecordSize;
        // Id 0 never matches, so zero-filled records are passed over.
        if (r[0] != id || id == 0) continue;
        if (out) {
            out->id = r[0];
            out->unlockLevel = r[1];
            out->textBase = r[2];
            out->style = r[3];
            out->requiredStyle = r[4];
            out->number = r[5];
            out->variant = r[6];
            // Multi-byte fields are little-endian: bytes 0x33, 0x02 at offset 12 give part 563.
            out->shownNumber = int32_t(ReadU32LE(r + 8));
            out->part = ReadU16LE(r + 12);
            out->flagIndex = r[14];
        }
        return true;
    }
    return false;
}

// Number 5 in variant 1 hashes "hit_trv_05".
uint32_t HitmanBookResource::FlagKey(int number) const {
    char name[32];
    std::snprintf(name, sizeof(name), GetFlagFormat(), number);
    return HashName(name);
}
