/*
 * Loads the profile book's sound, layouts and parameter file, and answers lookups in the raw
 * parameter bytes. Load fills the buffer that the lookups read, so until then they see only zeros.
 * The per-profile getters go through FindProfile and turn a missing record into a default value,
 * while FindCondition searches the second table, which lies behind the profiles.
 */
#include "scene/book/profile/ProfileBookResource.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Layout.h"
#include "host/Memory.h"
#include "host/SceneManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

ProfileBookResource::ProfileBookResource(SceneBook* scene)
    : BookResource(scene), stateId(0), stateIdCopy(0), parameters{} {}
ProfileBookResource::~ProfileBookResource() {}

void ProfileBookResource::Load() {
    GetTempHeap()->SetActive(1);
    archive.Open();
    ReadParameterFile(kParameterEntry, parameters, kParameterSize);
    LoadLayout(0);
    LoadLayout(2);
    StartSound();
    GetSceneManager()->BeginLoading();
}

void ProfileBookResource::Release() {
    ReleaseLayouts();
    StopSound();
    archive.Close();
    QwTextureManager::Clear(GetTextureManager());
}

// An id is matched against the single byte at the start of a record. Zero is refused first because
// a blank record, whose id byte is 0, would otherwise match it.
const uint8_t* ProfileBookResource::FindProfile(int id) const {
    if (id <= 0) return nullptr;
    for (int i = 0; i < kProfileCount; ++i) {
        const uint8_t* r = parameters + i * kProfileSize;
        if (r[0] == id) return r;
    }
    return nullptr;
}

// A missing profile gives -1 here, so it can be told from category 0.
int ProfileBookResource::GetCategory(int id) const {
    const uint8_t* r = FindProfile(id);
    return r ? r[1] : -1;
}

int ProfileBookResource::GetPart(int id) const {
    const uint8_t* r = FindProfile(id);
    return r ? ReadU16LE(r + 2) : 0;
}

int ProfileBookResource::GetNameNumber(int id) const {
    const uint8_t* r = FindProfile(id);
    return r ? ReadU16LE(r + 4) : 0;
}

int ProfileBookResource::GetStep(int id, int i) const {
    const uint8_t* r = FindProfile(id);
    // The bound on i keeps the read inside the 28-byte record: i = 10 reads bytes 26 and 27, its
    // last two.
    return r && i >= 0 && i < kStepCount ? ReadU16LE(r + 6 + 2 * i) : 0;
}

void ProfileBookResource::FindCondition(int key, char* out) const {
    const uint8_t* found = parameters + kConditionsAt;
    for (int i = 0; i < kConditionCount; ++i) {
        // The conditions start right after the profiles (64 * 28 = 1792), and the last one ends at
        // 1792 + 128 * 26 = 5120, the end of the buffer.
        const uint8_t* r = parameters + kConditionsAt + i * kConditionSize;
        if (ReadU16LE(r) == key) {
            found = r;
            break;
        }
    }
    // The text fills its 24 bytes without a terminator when it is that long.
    std::memcpy(out, found + 2, kConditionText);
    out[kConditionText] = '\0';
}
