/*
 * Makes and releases the scene's objects for the host, tracing the calls instead of rendering. The
 * ObjectManager factories and ModelPack::Create pass new objects through Made, which puts them on
 * one live list; Release takes them off and deletes them, and leftovers are deleted when their
 * overlay ends. Town models and the loaded model pack are tracked as small records that decide
 * whether some factories return a figure or null. ObjectManagerControl exposes these records and
 * the list for inspection.
 */
#include "host/ObjectManager.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "host/PackReader.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/ObjectManagerControl.h"

// The list's links are a member of the object itself, and this is how the list template reaches
// them.
struct SceneObjectLinks {
    static LiveLinks<SceneObject>& Of(SceneObject* o) { return o->live_; }
};

namespace {
// The objects made and not yet released, oldest first.
StandIn::LiveList<SceneObject, SceneObjectLinks>& Live() {
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static StandIn::LiveList<SceneObject, SceneObjectLinks> live;
    return live;
}

template <typename T>
T* Made(T* object) {
    // Pushing at the back keeps the list in order of creation. Objects that skip this step, such
    // as a stage's markers, are not counted as live.
    Live().PushBack(object);
    HostTrace::ObjectCreated(object);
    return object;
}

// The model each CreateObject figure was made of (tests ask).
std::map<const SceneObject*, int>& ObjectModels() {
    static std::map<const SceneObject*, int> models;
    return models;
}

// Forget the objects without releasing them: whoever holds one may still
// give it back (Release deletes what it is given).
void ResetObjects() {
    Live().Clear();
    ObjectModels().clear();
}

// The scene that made the objects is gone and can no longer give them back.
void ReleaseLeftovers() {
    // Works from a copy with the list already emptied, because each delete below runs the
    // SceneObject destructor, which calls Remove on that same list.
    const std::vector<SceneObject*> left = Live().Items();
    Live().Clear();
    ObjectModels().clear();
    if (!left.empty()) HostPrintf("ObjectManager: %zu objects left by the overlay released\n", left.size());
    for (SceneObject* object : left) {
        // Traced as Release does it, and before the delete, so a leftover's end appears in the
        // trace too.
        HostTrace::ObjectReleased(object);
        delete object;
    }
}

StandIn::Module g_objectManagerModule("ObjectManager", &ResetObjects, &ReleaseLeftovers);
}  // namespace

// An object deleted without Release leaves the list too.
SceneObject::~SceneObject() { Live().Remove(this); }
void SceneObject::Draw() { HOST_CALL(static_cast<const void*>(this)); }
// Only seconds moves the animations; rate goes no further than the trace. Animations that are not
// playing ignore the call.
void SceneObject::Advance(float rate, float seconds) {
    for (SceneAnimation& a : animations_) a.Advance(seconds);
    HOST_CALL(static_cast<const void*>(this), rate, seconds);
}

// An unknown key gets a new animation, so the result is never null, and asking again with that key
// returns the same one.
SceneAnimation* SceneObject::FindAnimation(uint32_t key) {
    for (SceneAnimation& a : animations_)
        if (a.Key() == key) return &a;
    animations_.emplace_back(key);  // a deque: earlier pointers stay valid
    return &animations_.back();
}

// A part gets an entry when it is first set, and later calls overwrite that entry, so a key
// appears once.
void SceneObject::SetPartVisible(uint32_t key, int visible) {
    HOST_CALL(static_cast<const void*>(this), key, visible);
    for (Part& p : parts_)
        if (p.key == key) {
            p.visible = visible;
            return;
        }
    parts_.push_back(Part{key, visible});
}

// A part that was never set counts as visible.
int SceneObject::IsPartVisible(uint32_t key) const {
    for (const Part& p : parts_)
        if (p.key == key) return p.visible;
    return 1;
}

// Adds a material that is not hidden and has colour 0 when the key is unknown. The const getters
// search for themselves, because asking must not add an entry, and they answer an unknown key with
// these same defaults.
SceneObject::Material* SceneObject::FindMaterial(uint32_t key) {
    for (Material& m : materials_)
        if (m.key == key) return &m;
    materials_.push_back(Material{key, 0, ColorArgb{0}});
    return &materials_.back();
}

void SceneObject::SetMaterialHidden(uint32_t key, int hidden) {
    FindMaterial(key)->hidden = hidden;
    HOST_CALL(static_cast<const void*>(this), key, hidden);
}

int SceneObject::IsMaterialHidden(uint32_t key) const {
    for (const Material& m : materials_)
        if (m.key == key) return m.hidden;
    return 0;
}

void SceneObject::SetMaterialColor(uint32_t key, ColorArgb color) {
    FindMaterial(key)->color = color;
    HOST_CALL(static_cast<const void*>(this), key, color.argb);
}

ColorArgb SceneObject::GetMaterialColor(uint32_t key) const {
    for (const Material& m : materials_)
        if (m.key == key) return m.color;
    return ColorArgb{0};
}

// Only the time goes back; whether the animation is playing, looping or holding stays as it was.
void SceneAnimation::Rewind() { time_ = 0.0f; }
void SceneAnimation::SetPlaying(int playing) {
    playing_ = playing;
    HOST_CALL(key_, playing);
}
void SceneAnimation::SetLoop(int loop) { loop_ = loop; }
void SceneAnimation::SetHold(int hold) { hold_ = hold; }
void SceneAnimation::SetTime(float seconds) { time_ = seconds; }
// Stopped takes precedence, even past the end. A looping animation never reports finished, and
// hold_ has no influence on the answer.
int SceneAnimation::GetState() const {
    if (!playing_) return kStopped;
    return !loop_ && time_ >= kLength ? kFinished : kPlaying;
}
void SceneAnimation::Advance(float seconds) {
    if (!playing_) return;
    time_ += seconds;
    // Removes all whole turns at once, so a long step still lands inside the loop: if kLength were
    // 2 and the time 5, int(2.5) is 2 and leaves 1. Without looping the time runs on past kLength,
    // which is what GetState tests.
    if (loop_ && time_ >= kLength) time_ -= kLength * float(int(time_ / kLength));
}

void StageObject::Draw() { HOST_CALL(static_cast<const void*>(this)); }
void StageObject::Update(float seconds) { HOST_CALL(static_cast<const void*>(this), seconds); }
void StageObject::SetActive(int active) {
    active_ = active;
    HOST_CALL(active);
}
int StageObject::GetScreenFilter() const { return HOST_RETURN(0, static_cast<const void*>(this)); }
// Markers already made keep their place; only those first asked for afterwards start at the new
// position.
void StageObject::SetPosition(const Vector3* p) {
    if (!p) return;
    position_ = *p;
    HOST_CALL(p->x, p->y, p->z);
}

// The frame has no rotation or scale: an identity matrix with the position in elements 12 to 14. A
// null out is traced but not written.
void SceneObject::GetFrame(Matrix4* out) const {
    HOST_CALL(static_cast<const void*>(this));
    if (!out) return;
    *out = Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, framePosition_.x, framePosition_.y, framePosition_.z, 1}};
}

// Reaches the private markers of a stage: named scene objects that the stage itself owns.
struct StageMarkers {
    static SceneObject* Find(StageObject* stage, uint32_t key) {
        for (StageObject::Marker& m : stage->markers_)
            if (m.key == key) return m.object.get();
        // Asking for an unknown key creates its marker. The stage holds it in a unique_ptr, so the
        // caller borrows the pointer and must not give it to Release, which would delete it a
        // second time.
        stage->markers_.push_back(StageObject::Marker{key, std::make_unique<SceneObject>()});
        SceneObject* object = stage->markers_.back().object.get();
        // Taken once, at creation; a later StageObject::SetPosition does not move the marker.
        object->framePosition_ = stage->position_;
        return object;
    }
    // Find may have to create the marker at the stage's position first; the given position then
    // replaces it.
    static void Place(StageObject* stage, uint32_t key, Vector3 position) { Find(stage, key)->framePosition_ = position; }
};

// Null comes back only for a null stage, since an unknown name creates a marker. A result
// therefore does not prove that the name exists in the stage's model.
SceneObject* Scene::FindObject(StageObject* stage, uint32_t nameKey) {
    HOST_CALL(static_cast<const void*>(stage), nameKey);
    return stage ? StageMarkers::Find(stage, nameKey) : nullptr;
}

void ObjectManagerControl::PlaceStageObject(StageObject* stage, uint32_t nameKey, Vector3 position) {
    if (stage) StageMarkers::Place(stage, nameKey, position);
}
void StageObject::SetRotation(const Vector3* r) {
    if (r) HOST_CALL(r->x, r->y, r->z);
}
// The 64-bit type lets 0xFF808080 pass through as a positive number, which a 32-bit int cannot
// hold; the cast then brings it back to 32 bits.
ColorArgb StageObject::GetLightColor() const { return ColorArgb{uint32_t(HOST_RETURN(int64_t(0xFF808080)))}; }

void ShadowCaster::DrawModel(const void* model) { HOST_CALL(model); }

void RenderObject::Advance(float seconds) { HOST_CALL(seconds); }
void RenderObject::Draw(const void* cameraBlock, const char* text, const char* text2) {
    HOST_CALL(cameraBlock, text, text2);
}
void RenderObject::SetValue(int value) { HOST_CALL(value); }
int RenderObject::Test(int value) { return HOST_RETURN(0, value); }

ShadowCaster* ObjectManager::CreateShadowCaster(const void* shadowA, const void* shadowB) {
    // Made before the call is traced, so that the trace line can carry the new object's address.
    // The other factories keep this order too.
    ShadowCaster* object = Made(new ShadowCaster);
    HOST_CALL(shadowA, shadowB, static_cast<const void*>(object));
    return object;
}
StageObject* ObjectManager::CreateBackground(const void* model, uint32_t size, const void* textures,
                                             void* graphicsBlock, uint32_t graphicsSize) {
    StageObject* object = Made(new StageObject);
    HOST_CALL(model, size, textures, static_cast<const void*>(graphicsBlock), graphicsSize,
              static_cast<const void*>(object));
    return object;
}
RenderObject* ObjectManager::CreateRenderObject(const void* model, uintptr_t graphicsAddress,
                                                const void* screenObject) {
    RenderObject* object = Made(new RenderObject);
    HOST_CALL(model, GraphicsControl::TraceAddress(graphicsAddress), screenObject, static_cast<const void*>(object));
    return object;
}
namespace EditFigure {
// Puts only the edit fields into their empty state: 0xFFFF in both halves of each pair, index -1
// and a zeroed record. The rest of the description is left alone, and it must not be null.
void InitParts(FigureDescription* description, int kind) {
    HOST_CALL(kind);
    for (auto& pair : description->editParts) pair[0] = pair[1] = 0xFFFF;
    description->editKind = kind;
    description->editIndex = -1;
    std::memset(description->editRecord, 0, sizeof description->editRecord);
}

void SetDogezaLook(uint8_t* record) {
    HOST_CALL();
    if (!record) return;
    // The last pair of a 272-byte record: the two 16-bit values go to offsets 268 and 270, so the
    // record must be at least that long.
    constexpr size_t kLastPair = 272 - 4;
    WriteU16LE(record + kLastPair, kDogezaLookPart);
    WriteU16LE(record + kLastPair + 2, kDogezaLookPart);
}
}  // namespace EditFigure

// The description is read before anything checks it, so it must not be null. It differs from
// CreateFigure in passing false to Build.
Figure* ObjectManager::CreateCharacter(const FigureDescription* description) {
    Figure* figure = Made(new Figure);
    HOST_CALL(description->model, description->texture, description->motionSets[0], description->workArea,
              description->workAreaSize, static_cast<const void*>(figure));
    figure->Build(description, false);
    return figure;
}
// Unpacks a stored character into a FigureDescription and hands it to the overload above. The size
// must match exactly; a wrong size or a null record is traced with false and gives null, with no
// object made.
Figure* ObjectManager::CreateCharacter(const uint8_t* record, uint32_t size) {
    if (!record || size != CharacterRecord::kSize) {
        HOST_CALL(size, false);
        return nullptr;
    }
    FigureDescription d;
    // Whatever the record does not supply stays zero, including the work area when its size is 0.
    std::memset(&d, 0, sizeof d);
    // Names are read up to their field's end, never past it.
    auto name = [record](size_t at, char* out) {
        // Copies one byte less than the field and adds the terminator itself, so a name that fills
        // its field loses its last character instead of running into the next field.
        std::memcpy(out, record + at, CharacterRecord::kNameSize - 1);
        out[CharacterRecord::kNameSize - 1] = '\0';
    };
    for (int s = 0; s < FigureDescription::kMotionSets; ++s)
        name(CharacterRecord::kMotionSets + CharacterRecord::kNameSize * size_t(s), d.motionSets[s]);
    name(CharacterRecord::kModel, d.model);
    name(CharacterRecord::kTexture, d.texture);
    const uint32_t offset = ReadU32LE(record + CharacterRecord::kTextureMemory);
    const uint32_t bytes = ReadU32LE(record + CharacterRecord::kTextureMemorySize);
    if (bytes) {
        // Added in 64 bits because 32 could wrap: 0xFFFFFFF0 plus 0x20 would come to 0x10 and pass
        // the test. A block that ends exactly at the end of memory is accepted.
        if (uint64_t(offset) + bytes > GraphicsControl::MemorySize()) {
            HOST_CALL(size, false);
            return nullptr;
        }
        // The record stores an offset from the start of graphics memory, not an address.
        d.workArea = reinterpret_cast<void*>(Graphics::GetVramAddress() + offset);
        d.workAreaSize = bytes;
    }
    return CreateCharacter(&d);
}
Figure* ObjectManager::CreateFigure(const FigureDescription* description) {
    Figure* figure = Made(new Figure);
    HOST_CALL(description->editKind, description->editIndex, description->motionSets[0], description->workArea,
              description->workAreaSize, static_cast<const void*>(figure));
    figure->Build(description, true);
    return figure;
}
Figure* ObjectManager::CreateFigureByKey(uint32_t key) {
    Figure* figure = Made(new Figure);
    HOST_CALL(key, static_cast<const void*>(figure));
    return figure;
}
void ObjectManager::Release(SceneObject* object) {
    HOST_CALL(static_cast<const void*>(object));
    if (!object) return;
    // Dropped before the delete, because a later object may be given the same address and would
    // then report this one's model.
    ObjectModels().erase(object);
    // The destructor removes the object again during the delete, so Remove has to accept an object
    // that is no longer listed.
    Live().Remove(object);
    HostTrace::ObjectReleased(object);
    delete object;
}
void ObjectManager::FlushReleased() { HOST_CALL(); }
namespace {
// The town's player models made (bit per index) and the non-player sets loaded.
struct CityModels {
    unsigned playerModels = 0;
    int npcSets = 0;
    int modelBlocks = 0;  // model data blocks registered
};
CityModels& Models() {
    static CityModels models;
    return models;
}
void ResetCityModels() { Models() = CityModels(); }
// Both hooks run the same reset, so nothing counted here outlives the overlay that loaded it.
StandIn::Module g_cityModels("CityModels", &ResetCityModels, &ResetCityModels);
}  // namespace

void ObjectManager::CreatePlayerModel(const void* model, const void* texture, int costume, int index) {
    // Index 3 sets bit 8, and setting it again changes nothing. An index outside 0 to 7 or missing
    // data is traced but marks no model.
    if (index >= 0 && index < 8 && model && texture) Models().playerModels |= 1u << index;
    HOST_CALL(model, texture, costume, index);
}

void ObjectManager::RegisterModelData(const void* data, uint32_t size) {
    HOST_CALL(data, size);
    // Counts registrations, not distinct blocks: the same data registered twice adds two.
    if (data && size > 0) ++Models().modelBlocks;
}

// After this CreateTypeBFigure returns null until CreatePlayerModel marks a model again. The
// non-player sets stay; ReleaseCityModels clears those.
void ObjectManager::ReleaseModelData() {
    Models().playerModels = 0;
    Models().modelBlocks = 0;
    HOST_CALL();
}

// The stand-in's figures keep nothing of the model sets they were made
// from, and Release frees at once: only the call is recorded.
void ObjectManager::ReleaseFigures() { HOST_CALL(); }

// Succeeds only if CreatePlayerModel has marked the same number: variant 3 needs bit 8. Otherwise
// the call is traced with null and null is returned.
Figure* ObjectManager::CreateTypeBFigure(int variant) {
    Figure* figure = nullptr;
    if (variant >= 0 && variant < 8 && (Models().playerModels >> variant) & 1u) figure = Made(new Figure);
    HOST_CALL(variant, static_cast<const void*>(figure));
    return figure;
}
// Ids below 1 give null. For the others the id is remembered, so that ObjectModel can report it
// until the figure is released.
Figure* ObjectManager::CreateObject(int modelId) {
    Figure* figure = modelId >= 1 ? Made(new Figure) : nullptr;
    if (figure) ObjectModels()[figure] = modelId;
    HOST_CALL(modelId, static_cast<const void*>(figure));
    return figure;
}
// Each of the three loaders sets a bit of its own, 1, 2 or 4, so NpcSetsLoaded reads 7 once all of
// them have run. Either pointer being null leaves the bit unset.
void ObjectManager::LoadNpcSetW(const void* models, const void* textures) {
    if (models && textures) Models().npcSets |= 1;
    HOST_CALL(models, textures);
}
void ObjectManager::LoadNpcSetS(const void* models, const void* textures) {
    if (models && textures) Models().npcSets |= 2;
    HOST_CALL(models, textures);
}
void ObjectManager::LoadNpcSetE(const void* models, const void* textures) {
    if (models && textures) Models().npcSets |= 4;
    HOST_CALL(models, textures);
}
// Clears the non-player sets only; the player models and registered blocks belong to
// ReleaseModelData.
void ObjectManager::ReleaseCityModels() {
    Models().npcSets = 0;
    HOST_CALL();
}

ObjectManager* GetObjectManager() {
    static ObjectManager manager;
    return &manager;
}

namespace ObjectManagerControl {
size_t LiveObjects() { return Live().Size(); }
int NpcSetsLoaded() { return Models().npcSets; }
int ModelBlocks() { return Models().modelBlocks; }
// Gives -1 for a figure that did not come from CreateObject, or whose record a reset has dropped.
int ObjectModel(const Figure* figure) {
    auto it = ObjectModels().find(figure);
    return it == ObjectModels().end() ? -1 : it->second;
}
// Picks the figures out of the mixed list by their dynamic type, oldest first. The pointers are
// borrowed and hold only until the object is released.
std::vector<Figure*> LiveFigures() {
    std::vector<Figure*> figures;
    for (SceneObject* object : Live().Items())
        if (Figure* f = dynamic_cast<Figure*>(object)) figures.push_back(f);
    return figures;
}
}  // namespace ObjectManagerControl
// The pack pointers go only into the trace and no Build follows, so the figure does not depend on
// their contents. The similar factories below work the same way.
Figure* ObjectManager::CreateFigureFromPack(const void* model, const void* texture) {
    Figure* figure = Made(new Figure);
    HOST_CALL(model, texture, static_cast<const void*>(figure));
    return figure;
}
Figure* ObjectManager::CreateFigureFromPackA(const void* model, const void* texture) {
    Figure* figure = Made(new Figure);
    HOST_CALL(model, texture, static_cast<const void*>(figure));
    return figure;
}
Figure* ObjectManager::CreateFigureFromPackB(const void* model, const void* texture) {
    Figure* figure = Made(new Figure);
    HOST_CALL(model, texture, static_cast<const void*>(figure));
    return figure;
}
// The id is only traced; ObjectModel does not know it and answers -1 for this figure.
Figure* ObjectManager::CreateFigureWithId(const void* model, const void* texture, int id) {
    Figure* figure = Made(new Figure);
    HOST_CALL(model, texture, id, static_cast<const void*>(figure));
    return figure;
}
Figure* ObjectManager::CreateModel(const void* model, const void* texture) {
    Figure* figure = Made(new Figure);
    HOST_CALL(model, texture, static_cast<const void*>(figure));
    return figure;
}

Figure* ObjectManager::CreateHeroModel(const void* model, const void* texture) {
    Figure* figure = Made(new Figure);
    HOST_CALL(model, texture, static_cast<const void*>(figure));
    return figure;
}

Figure* ObjectManager::CreateRivalModel(const void* model, const void* texture) {
    Figure* figure = Made(new Figure);
    HOST_CALL(model, texture, static_cast<const void*>(figure));
    return figure;
}

// A model pack's model is a figure rooted at the pack's own root node.
struct ModelPackAccess {
    // Replaces the default root key by the pack's own, so a search for the pack's root finds a
    // node and one for the default key no longer does.
    static void Root(Figure* f, uint32_t key) {
        for (int i = 0; i < Figure::kNodeCount; ++i)
            if (f->nodes_[i].key == Figure::kRootNodeKey) f->nodes_[i].key = key;
    }
};

namespace {
// The keys of the loaded model pack (empty: none loaded).
struct LoadedModelPack {
    // Kept apart from the keys, since a pack that attaches but has no entries is still loaded.
    bool loaded = false;
    std::vector<uint32_t> keys;
};
LoadedModelPack& Pack() {
    static LoadedModelPack pack;
    return pack;
}
void ResetModelPack() { Pack() = LoadedModelPack(); }
StandIn::Module g_modelPackModule("ModelPack", &ResetModelPack, &ResetModelPack);
}  // namespace

bool ModelPack::Load(const void* data, uint32_t size) {
    // The earlier pack goes first, so a load that fails leaves no pack at all rather than the old
    // one.
    ResetModelPack();
    PackReader pack;
    // The order matters: the pointer and the size of at least 4 are checked before the first word
    // is read, and Attach runs only once that word matches.
    const bool ok = data && size >= 4 && ReadU32LE(static_cast<const uint8_t*>(data)) == PackFormat::kMagic &&
                    pack.Attach(data, size);
    if (ok) {
        Pack().loaded = true;
        // Only the keys are copied, because the reader is gone when this returns; Create needs no
        // more than these.
        for (uint32_t i = 0; i < pack.EntryCount(); ++i) Pack().keys.push_back(pack.EntryKeyAt(i));
    }
    HOST_CALL(data, size, ok);
    return ok;
}

// A key that is not in the loaded pack gives null, which includes every key after Unload or a
// failed Load.
Figure* ModelPack::Create(uint32_t key) {
    const std::vector<uint32_t>& keys = Pack().keys;
    Figure* figure = nullptr;
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
        figure = Made(new Figure);
        ModelPackAccess::Root(figure, kRootNodeKey);
    }
    HOST_CALL(key, static_cast<const void*>(figure));
    return figure;
}

void ModelPack::Unload() {
    ResetModelPack();
    HOST_CALL();
}

namespace ObjectManagerControl {
size_t ModelPackKeys() { return Pack().keys.size(); }
bool ModelPackLoaded() { return Pack().loaded; }
}  // namespace ObjectManagerControl
