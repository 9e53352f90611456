/*
 * Finds models by key in the packs added and shares each one it loads. AddPacks stores pointers,
 * not copies, so the pack memory must last until Clear or a module reset drops the list. FindLod
 * tries the shared map first, then the packs, and remembers what it builds. Each accepted pack
 * also makes Count probe the entry names again for KindCount and PoseCount.
 */
#include "host/ModelLibrary.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
// A shared model keeps the model data its level points into.
struct SharedModel {
    ModelData data;
    QwLod lod;
};

struct Library {
    struct Packs {
        const void* models;
        uint32_t modelsSize;
        const void* textures;
    };
    std::vector<Packs> packs;
    std::map<uint32_t, LodRef> shared;
    int kinds = 0;
    int poses = 0;
};
Library& Lib() {
    static Library library;
    return library;
}
void ResetLibrary() { Lib() = Library(); }
// The packs are the scene's: an overlay that goes takes them with it.
StandIn::Module g_modelLibraryModule("ModelLibrary", &ResetLibrary, &ResetLibrary);

// The entry `key` of the added packs (the last added first), or null.
const void* Entry(uint32_t key, uint32_t* size) {
    for (auto p = Lib().packs.rbegin(); p != Lib().packs.rend(); ++p) {
        PackReader reader;
        if (!reader.Attach(p->models, p->modelsSize)) continue;
        if (const void* data = reader.EntryData(key)) {
            *size = reader.EntrySize(key);
            return data;
        }
    }
    return nullptr;
}
bool Holds(const char* name) {
    uint32_t size = 0;
    return Entry(HashName(name), &size) != nullptr;
}
// Counting stops at the first gap: with kinds 001, 002 and 004 held, the result is 2. The limits
// 999 and 99 keep the numbers within their printed width.
void Count() {
    Library& l = Lib();
    char name[32];
    for (l.kinds = 0;; ++l.kinds) {
        std::snprintf(name, sizeof name, "QZIN%03d_Z01_NH", l.kinds + 1);
        if (l.kinds >= 999 || !Holds(name)) break;
    }
    for (l.poses = 0;; ++l.poses) {
        std::snprintf(name, sizeof name, "QZIN001_Z%02d_NH", l.poses + 1);
        if (l.poses >= 99 || !Holds(name)) break;
    }
}
}  // namespace

void ModelLibrary::AddPacks(const void* models, uint32_t modelsSize, const void* textures, uint32_t texturesSize) {
    PackReader reader;
    // The size test must come before the magic is read, as that takes four bytes.
    const bool ok = models && modelsSize >= 4 && ReadU32LE(static_cast<const uint8_t*>(models)) == PackFormat::kMagic &&
                    reader.Attach(models, modelsSize);
    if (ok) {
        Lib().packs.push_back({models, modelsSize, textures});
        Count();
    }
    HOST_CALL(models, modelsSize, textures, texturesSize, ok);
}

void ModelLibrary::Clear() {
    ResetLibrary();
    HOST_CALL();
}

int ModelLibrary::KindCount() { return Lib().kinds; }
int ModelLibrary::PoseCount() { return Lib().poses; }

LodRef ModelLibrary::FindLod(uint32_t key) {
    Library& l = Lib();
    LodRef found;
    auto it = l.shared.find(key);
    if (it != l.shared.end()) {
        found = it->second;
    } else {
        uint32_t size = 0;
        if (const void* data = Entry(key, &size)) {
            boost::shared_ptr<SharedModel> model(new SharedModel);
            // A model file gives level 0 its first model; other data no level.
            if (model->data.Load(data, size, nullptr)) model->lod.SetModel(0, &model->data, model->data.GetNameKey());
            // The reference points at the lod but owns the whole SharedModel, so one still held
            // after Clear stays usable. A remembered key keeps its model even if a later pack has
            // the same key; a miss is not remembered and is looked up again.
            found = LodRef(model, &model->lod);
            l.shared[key] = found;
        }
    }
    HOST_CALL(key, bool(found));
    return found;
}
