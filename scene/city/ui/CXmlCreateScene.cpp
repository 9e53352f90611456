/*
 * Applies one place file to the town: player start, set-up vectors, camera areas, triggers and
 * scene record, each read from fixed-size records. Where a section repeats, the last record wins,
 * except that triggers add up. A null city, or a missing player, map or trigger table, skips just
 * the step that needs it, while the members of this object are still filled.
 */
#include "scene/city/ui/CXmlCreateScene.h"

#include "common/bytes/Bytes.h"
#include "host/PlaceFile.h"
#include "scene/city/CityState.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/AreaTriggerTable.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
Vector3 ReadVector(const uint8_t* p) { return Vector3{ReadF32LE(p), ReadF32LE(p + 4), ReadF32LE(p + 8)}; }

// A string reference n > 0 names the pool's byte n - 1; the string must
// start and end inside the pool, else the plain word stands.
uintptr_t PoolString(const PlaceFile& file, uint32_t reference, uint32_t word) {
    const uint8_t* pool = file.StringPool();
    const uint32_t size = file.StringPoolSize();
    if (reference == 0 || !pool || reference - 1 >= size) return word;
    // The search covers just the rest of the pool: in a pool of 10 bytes, reference 4 starts at
    // byte 3 and looks through 7.
    if (!std::memchr(pool + reference - 1, '\0', size - (reference - 1))) return word;
    // This is an address inside the pool, not a copy, so it holds good only while the pool's bytes
    // stay in place.
    return reinterpret_cast<uintptr_t>(pool + reference - 1);
}
}  // namespace

CXmlCreateScene::CXmlCreateScene() : sceneRecord{}, setupA{1, 1, 1}, setupB{1, 1, 1} {}
CXmlCreateScene::~CXmlCreateScene() {}

void CXmlCreateScene::Apply(const void* data, uint32_t size, CityState* city) {
    PlaceFile file;
    // A file that does not open changes nothing: the old triggers and scene record stay too.
    if (!file.Open(data, size)) return;
    // 1. Start: the last record places the player and sets its scale.
    const uint8_t* start = file.Records(PlaceFile::kStart);
    for (uint32_t i = 0; i < file.Count(PlaceFile::kStart); ++i) {
        const uint8_t* r = start + 24 * i;
        if (city && city->player) {
            city->player->Position() = ReadVector(r);
            city->player->scale = ReadVector(r + 12);
        }
    }
    // 2. Set-up vectors.
    const uint8_t* setup = file.Records(PlaceFile::kSetup);
    // With no record here both vectors keep their earlier values, at first 1, 1, 1. The last 12 of
    // each record's 36 bytes are not read.
    for (uint32_t i = 0; i < file.Count(PlaceFile::kSetup); ++i) {
        setupA = ReadVector(setup + 36 * i);
        setupB = ReadVector(setup + 36 * i + 12);
    }
    // 3. Camera areas.
    if (city && city->bgMap && city->bgMap->areas) city->bgMap->areas->Open(data, size);
    // 4. Triggers: the list is always emptied.
    AreaTriggerTable* triggers = city ? city->areaTriggers : nullptr;
    if (triggers) {
        triggers->Clear();
        const uint8_t* t = file.Records(PlaceFile::kTrigger);
        for (uint32_t i = 0; i < file.Count(PlaceFile::kTrigger); ++i) {
            const uint8_t* r = t + 52 * i;
            AreaTrigger d{};
            d.category = ReadS32LE(r + 16);
            // Name and value each hold either a string's address or the plain word from the
            // record, so a reader has to know which to expect. The param has no plain word and
            // falls back to 0.
            d.name = PoolString(file, ReadU32LE(r + 40), ReadU32LE(r + 20));
            d.value = PoolString(file, ReadU32LE(r + 44), ReadU32LE(r + 24));
            const uintptr_t param = PoolString(file, ReadU32LE(r + 48), 0);
            d.param = param;
            // The record stores a flat rectangle as x, z, x, z: 1, 2, 5, 6 gives min (1, 0, 2) and
            // max (5, 0, 6).
            d.min = Vector3{ReadF32LE(r), 0.0f, ReadF32LE(r + 4)};
            d.max = Vector3{ReadF32LE(r + 8), 0.0f, ReadF32LE(r + 12)};
            d.requiredFlag = ReadU32LE(r + 28);
            d.blockingFlag = ReadU32LE(r + 32);
            // The byte is widened with its sign before it becomes unsigned, so 0xFF ends as
            // 0xFFFFFFFF, not 255.
            d.priority = uint32_t(int32_t(int8_t(r[37])));
            d.direction = int8_t(r[36]);
            triggers->Add(&d);
        }
    }
    // 5. Scene record: always zeroed; the last record wins.
    for (uint32_t& w : sceneRecord) w = 0;
    const uint8_t* scene = file.Records(PlaceFile::kScene);
    for (uint32_t i = 0; i < file.Count(PlaceFile::kScene); ++i) {
        const uint8_t* r = scene + 52 * i;
        for (int w = 0; w < 10; ++w) sceneRecord[w] = ReadU32LE(r + 4 * w);
        // Bytes 40 to 43 of the record are passed over, and this word stays 0.
        sceneRecord[10] = 0;
        sceneRecord[11] = ReadU32LE(r + 44);
        // Two bytes, low one first: 0x34, 0x12 gives 0x1234.
        sceneRecord[12] = uint32_t(r[48]) | (uint32_t(r[49]) << 8);
    }
}
}  // namespace city
