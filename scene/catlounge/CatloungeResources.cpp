/*
 * Brings the packs of a visit into memory, reads entries out of them, and turns them into the
 * ground, camera and shadow the scene works with. Init must come before LoadAll, which fills the
 * arenas and hands the cat models and motions to their libraries. Those libraries receive
 * addresses inside the arenas, so Term empties them before the arenas go. The collision and shadow
 * classes take their packs from the caller, and an entry that is absent leaves them with nothing
 * loaded instead of stopping the scene.
 */
#include "scene/catlounge/CatloungeResources.h"

#include <cmath>
#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/Graphics.h"
#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/ModelLibrary.h"
#include "host/NameHash.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kResourcesPi = 3.14159265f;
uint32_t Key(const char* name) { return HashName(name); }
}  // namespace

// Term runs here while the instance is still current, and again from the destructor when the
// object is deleted; by then the pack and library pointers are already null.
void CatloungeResourceManager::DestroyInstance() {
    if (CatloungeResourceManager* r = Current()) r->Term();
    SceneSingleton<CatloungeResourceManager>::DestroyInstance();
}

void CatloungeResourceManager::Init() {
    const uint32_t sizes[2] = {0x100000, 0x400000};
    const uint32_t aligns[2] = {64, 16};
    arenas.InitArenas(sizes, aligns, 1);
    textureManager.reset(new LayoutTextureManager(static_cast<const PackReader*>(nullptr)));
    if (!motionLibrary) motionLibrary = new MotionLibrary;
}

// The model library lets go of the cat packs, the motions go, then the
// arenas that held every pack.
void CatloungeResourceManager::Term() {
    ModelLibrary::Clear();
    if (motionLibrary) {
        motionLibrary->Clear();
        delete motionLibrary;
        motionLibrary = nullptr;
    }
    arenas.TermArenas();
    textureManager.reset();
    // LoadAll takes a set pointer as the sign that a pack is held. Left as they were, these would
    // point into ended arenas, and the next LoadAll would register neither the cat models nor the
    // motions.
    catModelPack = catTexturePack = shadowModelPack = shadowTexturePack = catMotionPack = nullptr;
    for (void*& p : stagePacks) p = nullptr;
    placePack = csvPack = nullptr;
    catModelPackSize = catTexturePackSize = shadowModelPackSize = placePackSize = csvPackSize = 0;
    for (uint32_t& size : stagePackSizes) size = 0;
}

void CatloungeResourceManager::LoadAll() {
    MemoryArena* small = &arenas.arenas[0];
    MemoryArena* large = &arenas.arenas[1];
    // Slot i holds area 842 + i, so slot 0 loads Qw_KA_N_842_01.pack and slot 4 loads
    // Qw_KA_N_846_01.pack. The scene uses its layout number as the slot.
    for (int i = 0; i < kStagePacks; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Qw_KA_N_%03d_01.pack", kFirstArea + i);
        LoadResourceBuffer(large, Key(name), &stagePacks[i], &stagePackSizes[i]);
    }
    LoadResourceCopy(large, Key("place"), &placePack, &placePackSize);
    LoadResourceCopy(large, Key("csv"), &csvPack, &csvPackSize);
    // Noted before the load, which fills catModelPack. A repeated LoadAll then finds the pack held
    // and does not register the same models twice.
    const bool catModelsHeld = catModelPack != nullptr;
    LoadResourceBuffer(large, Key("NEKO_MDL"), &catModelPack, &catModelPackSize);
    LoadResourceBuffer(small, Key("NEKO_TEX"), &catTexturePack, &catTexturePackSize);
    if (catModelPack && !catModelsHeld)
        ModelLibrary::AddPacks(catModelPack, catModelPackSize, catTexturePack, catTexturePackSize);
    if (!catMotionPack) {
        uint32_t size = 0;
        PackReader motions;
        // Every motion of the pack goes to the library by its entry's key.
        if (LoadResourceBuffer(large, Key("NEKO_MOT"), &catMotionPack, &size) && motionLibrary &&
            motions.Attach(catMotionPack, size))
            for (uint32_t i = 0; i < motions.EntryCount(); ++i)
                motionLibrary->AddEntry(motions.EntryKeyAt(i), motions.EntryDataAt(i), motions.EntrySizeAt(i));
    }
    LoadResourceCopy(large, Key("shadow_mdl"), &shadowModelPack, &shadowModelPackSize);
    LoadResourceCopy(small, Key("shadow_tex"), &shadowTexturePack);
}

const uint8_t* CatloungeResourceManager::Find(void* pack, uint32_t packSize, uint32_t key, uint32_t* size) {
    // Zeroed before anything can fail, so a null answer comes with size 0.
    if (size) *size = 0;
    if (!pack) return nullptr;
    PackReader reader(pack, packSize);
    const uint8_t* data = static_cast<const uint8_t*>(reader.EntryData(key));
    if (data && size) *size = reader.EntrySize(key);
    return data;
}

const uint8_t* CatloungeResourceManager::FindPlaceEntry(uint32_t key, uint32_t* size) const {
    return Find(placePack, placePackSize, key, size);
}
const uint8_t* CatloungeResourceManager::FindCsvEntry(uint32_t key, uint32_t* size) const {
    return Find(csvPack, csvPackSize, key, size);
}

uint32_t CatloungeResourceManager::GetCatMotionKey(int i) const {
    uint32_t size = 0;
    const uint8_t* list = FindCsvEntry(Key("motion_list_neko.bin"), &size);
    if (!list || size < 8 || i < 0) return 0;
    const uint32_t n = ReadU32LE(list);
    // The index must lie within both the list's own count and the bytes loaded: key 2 occupies
    // bytes 16 to 19, so the entry needs at least 20. The sum is done in 64 bits so that a large
    // index cannot wrap past the test.
    if (uint32_t(i) >= n || 8 + 4 * uint64_t(i) + 4 > size) return 0;
    return ReadU32LE(list + 8 + 4 * size_t(i));
}

// ---- ground

void CatloungeCollision::Create() {
    if (!collision) collision = new BgCollision;
    if (!materials) materials = new MaterialTable;
    if (!work) work = new uint8_t[kWorkSize];
}

void CatloungeCollision::Destroy() {
    // Load gave the collision this work buffer, so the collision goes first.
    delete collision;
    delete materials;
    delete[] work;
    collision = nullptr;
    materials = nullptr;
    work = nullptr;
}

void CatloungeCollision::Load(int a, int b, int c, PackReader* reader) {
    if (!collision || !reader) return;
    char name[96];
    std::snprintf(name, sizeof name, "%s.cli", GetAreaFileName(2, a, b, c, 1));
    // Ground and materials are each cleared before the new data is loaded, so an entry absent from
    // this pack does not leave the last layout's data in use.
    collision->Clear();
    collision->SetWorkBuffer(work, kWorkSize);
    const uint32_t key = HashName(name);
    const void* data = reader->EntryData(key);
    if (data) collision->Load(data, reader->EntrySize(key), 50.0f);
    // Only a enters the material name, so areas that differ in b or c look for the same entry.
    std::snprintf(name, sizeof name, "MT_%s_N_000_01.mtl", GetDistrictPrefix(a));
    const uint32_t mtl = HashName(name);
    materials->Clear();
    if (const void* m = reader->EntryData(mtl)) materials->Load(m, reader->EntrySize(mtl));
}

float CatloungeCollision::GroundHeight(const Vector3* point, float radius) {
    if (!collision) return 0.0f;
    BgCollisionResult result = {};
    collision->Query(point, &result, radius);
    // A point with no ground under it also gives 0, so a caller cannot tell that from ground at
    // height 0.
    return result.grounded ? result.groundHeight : 0.0f;
}

// ---- camera

void CatloungeCamera::SetFromPlace(const uint8_t* record) {
    SetViewport(0, 0, 480, 272);
    fov = ReadF32LE(record + 156) * kResourcesPi / 180.0f;
    SetPerspective(fov, kAspect, 1.0f, 1000.0f);
    roll = 0.0f;
    SetEye(Vector3{ReadF32LE(record + 128), ReadF32LE(record + 132), ReadF32LE(record + 136)});
    SetTarget(Vector3{ReadF32LE(record + 140), ReadF32LE(record + 144), ReadF32LE(record + 148)});
    zoom = zoomGoal = 1.0f;
}

void CatloungeCamera::SetEye(const Vector3& v) { desiredEye = eye = v; }
void CatloungeCamera::SetTarget(const Vector3& v) { desiredTarget = target = v; }
void CatloungeCamera::SetViewport(int x, int y, int width, int height) {
    viewportX = x, viewportY = y, viewportWidth = width, viewportHeight = height;
}

namespace {
// Covers 4 * dt of the remaining distance, so the motion slows as it nears the goal: at dt 0.05 a
// gap of 10 shrinks to 8, then to 6.4. Within 0.01 it rests where it is.
void Ease(Vector3* current, const Vector3& desired, float dt) {
    const Vector3 d = {desired.x - current->x, desired.y - current->y, desired.z - current->z};
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= 0.01f) return;
    current->x += d.x * 4.0f * dt;
    current->y += d.y * 4.0f * dt;
    current->z += d.z * 4.0f * dt;
}
}  // namespace

void CatloungeCamera::Update(float dt) {
    Ease(&eye, desiredEye, dt);
    Ease(&target, desiredTarget, dt);
    Camera::Update(dt);
    // The zoom moves at a steady rate, from 1 to 2 in half a second. Without the stop at the goal
    // it would step back and forth across it.
    if (zoom > zoomGoal) {
        zoom -= kZoomRate * dt;
        if (zoom < zoomGoal) zoom = zoomGoal;
    } else if (zoom < zoomGoal) {
        zoom += kZoomRate * dt;
        if (zoom > zoomGoal) zoom = zoomGoal;
    }
}

// The projection is rebuilt from fov, and zoom takes no part in it: the scene passes zoom to the
// stage, whose answer comes back as the viewport.
void CatloungeCamera::Apply() {
    Graphics::SetViewport(viewportX + 2048, viewportY + 2048, viewportWidth, viewportHeight);
    SetPerspective(fov, kAspect, 1.0f, 1000.0f);
    Graphics::SetProjectionMatrix(&projection);
    Graphics::SetViewMatrix(&view);
}

void CatloungeCamera::ResetViewport() { Graphics::ResetViewport(); }

// ---- shadow

CatloungeShadowModel::CatloungeShadowModel() = default;
CatloungeShadowModel::~CatloungeShadowModel() = default;

// loaded turns true only at the very end, so after a failure at any step Draw does nothing. This
// must run before LoadTextures, because it creates the texture manager that the model's texture
// names go into.
void CatloungeShadowModel::LoadModel(const void* pack, uint32_t size) {
    loaded = false;
    if (!pack) return;
    PackReader reader(pack, size);
    const uint32_t file = HashName("kage2.mdj");
    textures_.reset(new LayoutTextureManager(static_cast<const PackReader*>(nullptr)));
    model_.reset(new ModelData);
    const void* data = reader.EntryData(file);
    if (!data || !model_->Load(data, reader.EntrySize(file), textures_.get()) ||
        !lod_.SetModel(0, model_.get(), HashName("kage")))
        return;
    for (int level = 0; level < QwLod::kLevels; ++level)
        if (ModelInstance* i = lod_.GetLevel(level)) i->SetFlags(0x800, true);
    loaded = true;
}

// Each texture the model names gets its picture from the pack by name.
void CatloungeShadowModel::LoadTextures(const void* pack) {
    if (!textures_) return;
    PackReader reader;
    const bool attached = pack && reader.Attach(pack);
    // Without a pack the loop still takes the pending entries, but gives them no picture.
    while (TextureEntry* entry = textures_->NextPending()) {
        const uint32_t key = HashName(entry->Name());
        if (const void* data = attached ? reader.EntryData(key) : nullptr)
            entry->LoadImage(data, reader.EntrySize(key));
    }
}

// Placed, turned and scaled on the model matrix stack, drawn unlit with
// the opacity; lighting and the opacity are restored after.
void CatloungeShadowModel::Draw(const Vector3& position, const Vector3& rotation, const Vector3& scale, float opacity) {
    if (!loaded) return;
    Matrix4 place, scaling, m;
    Matrix::SetRotationTranslation(&place, &rotation, &position);
    Matrix::SetScaling(&scaling, &scale);
    Matrix::Multiply(&m, &scaling, &place);
    MatrixStack::SetMode(2);
    MatrixStack::Load(&m);
    Graphics::DisableState(Graphics::kLighting);
    Graphics::SetDrawOpacity(opacity);
    Graphics::SetFlag(0);
    lod_.Prepare(0);
    lod_.Draw(0);
    Graphics::EndDraw();
    Graphics::SetFlag(1);
    Graphics::EnableState(Graphics::kLighting);
    MatrixStack::Pop();
    Graphics::SetDrawOpacity(1.0f);
}
