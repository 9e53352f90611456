/*
 * Builds one set of prototype icons from a model pack and a texture pack, then hands out clones
 * that animate, follow an owner and draw themselves. Load fills the set that Create made,
 * CreateIcon clones a prototype by its index, and the user then calls Update before Draw, because
 * Update works out the camera distance and scale that Draw relies on. The set and the icon camera
 * are shared by all items, and with no camera set nothing is animated or drawn. Clones lean on the
 * set's models, so they have to be deleted before the set is loaded again or destroyed.
 */
#include "scene/city/character/CCharacterItem.h"

#include <cmath>

#include "host/Camera.h"
#include "host/Console.h"
#include "host/Graphics.h"
#include "host/Layout.h"
#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/world/CameraAdjust.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

namespace {
city::CharacterItemSet* g_itemSet = nullptr;
// Not owned: whoever sets a camera must clear or replace it before that camera goes away.
Camera* g_itemCamera = nullptr;
// Only drops the two pointers and frees nothing; Destroy is the call that deletes the set.
void ForgetItemSet() {
    g_itemSet = nullptr;
    g_itemCamera = nullptr;
}
}  // namespace

OVERLAY_STATIC_INIT_PLAIN_EX(ForgetItemSet)

namespace city {
namespace {
// Degrees to radians (pi / 180), for the owner's yaw.
constexpr float kRadians = 0.017453292f;
using Graphics::kAlphaTest;
using Graphics::kBlending;
using Graphics::kDepthTest;
using Graphics::kLighting;

const char* const kIconFiles[] = {
    "talkicon01.mdj",  "talkicon02.mdj",   "talkicon03.mdj",   "talkicon04.mdj",   "talkicon05.mdj",
    "patolamp1.mdj",   "mapicon01.mdj",    "mapicon02.mdj",    "mapicon03.mdj",    "crimeicon01.mdj",
    "lighticon01.mdj", "hungryicon01.mdj", "hungryicon02.mdj", "hungryicon03.mdj",
};

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The top byte as 0..1: 0x80 gives 128 / 255, about 0.502.
float AlphaOf(ColorArgb c) { return float((c.argb >> 24) & 0xFFu) / 255.0f; }

// The model matrix of an icon: moved to `at`, scaled (s, s, 1).
void LoadIconMatrix(const Vector3& at, float s) {
    Matrix4 m;
    Matrix::SetIdentity(&m);
    const Vector3 scaling{s, s, 1.0f};
    Matrix::SetScaling(&m, &scaling);
    // The translation is written after the scaling, straight into elements 12 to 14, so the
    // position itself is not scaled.
    m.m[12] = at.x;
    m.m[13] = at.y;
    m.m[14] = at.z;
    MatrixStack::SetMode(2);
    MatrixStack::Load(&m);
}

// Icons are drawn with the icon camera; the renderer's current one comes
// back after the draw.
class IconCameraScope {
public:
    IconCameraScope() : saved_(ViewCamera::Get()) { ViewCamera::Set(g_itemCamera); }
    ~IconCameraScope() { ViewCamera::Set(saved_); }

private:
    Camera* saved_;
};

// Normal alpha blending (the hunger icon and the lamp).
void DrawBlended(QwLod* lod, const Vector3& at, float s) {
    // Declared first so that it ends last: the former camera returns only after the draw is closed
    // and the states are restored. A null lod draws nothing but still passes through the same
    // state changes.
    const IconCameraScope camera;
    Graphics::EnableState(kBlending);
    Graphics::DisableState(kLighting);
    Graphics::SetBlendFunc(0, 2, 3);
    LoadIconMatrix(at, s);
    Graphics::SetModelVariant(0);
    if (lod) {
        lod->Prepare(0);
        lod->Draw(0);
    }
    Graphics::EndDraw();
    MatrixStack::Pop();
    Graphics::DisableState(kBlending);
    Graphics::EnableState(kLighting);
}

}  // namespace

// Walks the pending entries and looks each one up by the hash of its name. With a null or
// unreadable pack every pending entry is reported and the result is false; with nothing pending it
// is true. The loop ends only when NextPending gives null, so that call has to move past entries
// whose image failed as well.
bool LoadPendingTextures(LayoutTextureManager* textures, const void* texturePack, const char* who) {
    PackReader reader;
    const bool attached = texturePack && reader.Attach(texturePack);
    bool all = true;
    while (TextureEntry* entry = textures->NextPending()) {
        const uint32_t key = HashName(entry->Name());
        const void* data = attached ? reader.EntryData(key) : nullptr;
        if (!data || !entry->LoadImage(data, reader.EntrySize(key))) {
            HostPrintf("%s: no texture %s\n", who, entry->Name());
            all = false;
        }
    }
    return all;
}

// --- the item and its prototype set ---

CCharacterItem::CCharacterItem() {
    // Inherited fields. The distance stays 0 until the first Update, which matters to the near
    // check in CSimpleAnimationIcon::Draw. Clones of the one-model icons set drawFlag to 1 later;
    // those of the hunger icon and the lamp leave it 0.
    cameraDistance = 0.0f;
    alpha = 1.0f;
    drawFlag = 0;
}

CCharacterItem::~CCharacterItem() = default;

// Does nothing here; the one-model icons override it to reach a part of their model.
void CCharacterItem::SetPartFlag(uint32_t, uint32_t, bool) {}

// Makes the set on first use only. Its slots are null until Load has run, and CreateIcon returns
// null for a null slot.
CharacterItemSet* CCharacterItem::Create() {
    if (!g_itemSet) g_itemSet = SceneNew<CharacterItemSet>();
    return g_itemSet;
}

bool CCharacterItem::LoadModelFile(CharacterItemSet* set, const void* data, uint32_t size,
                                   LayoutTextureManager* textures) {
    if (!set || !set->models || !data) return false;
    if (textures) textures->SetPath("");
    return set->models->Load(data, size, textures);
}

// Can run again on a filled set, since the old prototypes and models go first. The order matters:
// the model files are read with one shared texture manager, the images are then loaded for all of
// them together, and only after that do the prototypes bind to the models.
void CCharacterItem::Load(CharacterItemSet* set, const void* modelPack, const void* texturePack) {
    if (!set) return;
    ReleasePrototypes(set);
    set->models = SceneNew<ModelData>();
    LayoutTextureManager* textures = SceneNew<LayoutTextureManager>(static_cast<const PackReader*>(nullptr));
    // If either allocation fails the prototype slots stay null, so CreateIcon later returns null.
    if (!set->models || !textures) {
        SceneDelete(textures);
        return;
    }
    PackReader reader;
    if (modelPack && reader.Attach(modelPack)) {
        for (const char* name : kIconFiles) {
            const uint32_t key = HashName(name);
            // A file missing from the pack is skipped.
            if (!LoadModelFile(set, reader.EntryData(key), reader.EntrySize(key), textures))
                HostPrintf("character item: no model file %s\n", name);
        }
    }
    LoadPendingTextures(textures, texturePack, "character item");
    // The slot number is the Kind value that callers pass to CreateIcon.
    set->prototypes[kAccessArrow] = SceneNew<CAccessArrow>();
    set->prototypes[kTalking] = SceneNew<CTalkingIcon>();
    set->prototypes[kCircle] = SceneNew<CCircleIcon>();
    set->prototypes[kTalkingPlayer] = SceneNew<CTalkingIconPlayer>();
    set->prototypes[kAccessArrowRoll] = SceneNew<CAccessArrowRoll>();
    set->prototypes[kPatrolLamp] = SceneNew<CPatolamp>();
    set->prototypes[kMapEvent] = SceneNew<CMapIconEvent>();
    set->prototypes[kMapStop] = SceneNew<CMapIconStop>();
    set->prototypes[kMapTaxi] = SceneNew<CMapIconTaxi>();
    set->prototypes[kExclamation] = SceneNew<CExclamationIcon>();
    set->prototypes[kBilliken] = SceneNew<CBillikenIcon>();
    set->prototypes[kHungry] = SceneNew<HungryIcon>();
    for (CCharacterItem* p : set->prototypes)
        if (p) p->Setup(set->models);
    SceneDelete(textures);
}

// Returns null for a bad index, an empty slot or a failed clone. The state set here overrides the
// class defaults: animate starts at 0, so a one-model icon using the common Update holds its first
// frame until the user turns animate on.
CCharacterItem* CCharacterItem::CreateIcon(CharacterItemSet* set, int index) {
    if (!set || index < 0 || index >= CharacterItemSet::kKinds || !set->prototypes[index]) return nullptr;
    CCharacterItem* item = set->prototypes[index]->Clone();
    if (!item) return nullptr;
    item->index = index;
    item->shown = 1;
    item->animate = 0;
    item->onTop = 0;
    item->owner = nullptr;
    return item;
}

// The prototypes go before the models because they point into them. The loop takes each slot by
// reference, so Delete also clears it.
void CCharacterItem::ReleasePrototypes(CharacterItemSet* set) {
    if (!set) return;
    for (CCharacterItem*& p : set->prototypes) Delete(p);
    SceneDelete(set->models);
    set->models = nullptr;
}

void CCharacterItem::Destroy() {
    if (!g_itemSet) return;
    ReleasePrototypes(g_itemSet);
    SceneDelete(g_itemSet);
    g_itemSet = nullptr;
}

// Release has to come before the deletion, as it waits for the renderer before freeing what may
// still be drawn. The caller's pointer ends up null, so a repeated call finds no item.
void CCharacterItem::Delete(CCharacterItem*& item) {
    if (item) item->Release();
    SceneDelete(item);
    item = nullptr;
}

void CCharacterItem::SetCamera(Camera* camera) { g_itemCamera = camera; }
Camera* CCharacterItem::GetCamera() { return g_itemCamera; }

// An owner must be both active and visible, otherwise the icon is hidden whatever its own flag
// says. This is separate from `shown`, which only the Draw methods check: an icon with shown at 0
// still gets its Update and its motion keeps running.
bool CCharacterItem::IsShown() const {
    if (owner && (!(owner->stateFlags & CharacterBase::kActive) || !(owner->stateFlags & CharacterBase::kVisible)))
        return false;
    return visible != 0;
}

// Extra height above the head node by place, used by the taxi marker and the hunger icon. Their
// Draw methods do not refresh placeId, so the item's present value counts; the default 0 gives
// 3.5.
float CCharacterItem::GetHeightOffset() const {
    switch (placeId) {
        case 812:
        case 813:
        case 826:
        case 827:
            return 2.5f;
        case 830:
        case 831:
        case 832:
        case 833:
            return 1.5f;
        default:
            return 3.5f;
    }
}

// Both ends of the place range count; outside it only the onTop flag turns the depth test off.
bool CCharacterItem::IsDrawnOnTop() const { return (placeId >= 800 && placeId <= 851) || onTop != 0; }

void CCharacterItem::SetMotionTime(float t) {
    motionTime = t;
    motionFinished = 0;
}

// Keeps the time below the motion's length by taking off whole lengths, even when one step spans
// several. With length 2.0 and time 1.9, a step of 0.3 gives 2.2, which wraps to 0.2 and sets
// motionFinished. That flag then stays set until the motion is restarted or its time is set. A
// length of 0 never wraps.
float CCharacterItem::AdvanceMotion(float dt) {
    if (!motionPlaying) return motionTime;
    motionTime += dt;
    if (motionLength > 0.0f && motionTime >= motionLength) {
        motionFinished = 1;
        while (motionTime >= motionLength) motionTime -= motionLength;
    }
    return motionTime;
}

// Turns the node's local offset about the vertical axis by the owner's yaw and adds the owner's x
// and z. The y written to `out` stays relative to the owner, so callers must add the owner's
// height themselves. At yaw 90 an offset of z = 2 ends up 2 along x. On failure `out` is left as
// it was.
bool CCharacterItem::OwnerNode(const char* name, Vector3* out) const {
    Vector3 n;
    if (!owner || !owner->GetNodeLocal(HashName(name), &n)) return false;
    const float a = owner->Yaw() * kRadians;
    const Vector3& o = owner->Position();
    *out = Vector3{o.x + n.x * std::cos(a) + n.z * std::sin(a), n.y, o.z + n.z * std::cos(a) - n.x * std::sin(a)};
    return true;
}

// Gives 0 without an owner or a camera, which callers cannot tell from being right at the owner.
float CCharacterItem::DistanceToOwner() const {
    return owner && g_itemCamera ? Distance(g_itemCamera->eye, owner->Position()) : 0.0f;
}

// --- one-model icons ---

CSimpleAnimationIcon::~CSimpleAnimationIcon() { SceneDelete(lod); }

// Needs motionData bound first, as the length is read from it. An icon that never gets here has
// motionPlaying at 0, so AdvanceMotion leaves its time alone.
void CSimpleAnimationIcon::StartMotion() {
    motionPlaying = 1;
    motionTime = 0.0f;
    motionFinished = 0;
    motionLength = motionData.Length();
}

// Setup must have stored modelSet before this. The result is 1 even when the model or its motion
// is absent: without a motion the icon is simply a still one.
int CSimpleAnimationIcon::BindModel(uint32_t modelKey) {
    lod = SceneNew<QwLod>();
    if (lod && modelSet) lod->SetModel(0, modelSet, modelKey);
    if (lod && motionData.BindModel(modelSet, modelKey)) {
        if (ModelInstance* i = lod->GetLevel(0)) i->AttachMotion(&motionData);
        StartMotion();
    }
    return 1;
}

// Gives the icon its own copy of the model instance and its own motion, so clones animate
// independently of each other. It returns the icon even when no model could be attached. Neither
// modelSet nor colourPart is copied: a clone of a clone would therefore have no model, and a
// tinted kind has to name its part again.
CSimpleAnimationIcon* CSimpleAnimationIcon::CloneInto(const CSimpleAnimationIcon* prototype, CSimpleAnimationIcon* icon,
                                                      uint32_t modelKey) {
    if (!icon || !prototype->modelSet || !prototype->lod) return icon;
    icon->colour = prototype->colour;
    icon->alpha = prototype->alpha;
    icon->lod = SceneNew<QwLod>();
    if (!icon->lod) return icon;
    if (const ModelInstance* level = prototype->lod->GetLevel(0)) icon->lod->SetLevel(0, level->Copy(2));
    if (icon->motionData.BindModel(prototype->modelSet, modelKey)) {
        if (ModelInstance* i = icon->lod->GetLevel(0)) i->AttachMotion(&icon->motionData);
        icon->StartMotion();
    }
    return icon;
}

// Remembers the part even if the model does not have it, because DrawModel and DrawFlat tint that
// part again with the current colour on each draw. Without a lod nothing is remembered.
void CSimpleAnimationIcon::SetPartColour(uint32_t partKey, uint32_t argb) {
    if (!lod) return;
    colourPart = partKey;
    ModelInstance* i = lod->GetLevel(0);
    if (ModelPart* part = i ? i->FindPart(partKey) : nullptr) part->SetMaterialColour(ColorArgb{argb});
}

void CSimpleAnimationIcon::SetPartFlag(uint32_t partKey, uint32_t mask, bool on) {
    ModelInstance* i = lod ? lod->GetLevel(0) : nullptr;
    if (ModelPart* part = i ? i->FindPart(partKey) : nullptr) part->SetFlags(mask, on);
}

// Leaves lod null, so the destructor, which deletes without waiting for the renderer, has nothing
// left to free.
void CSimpleAnimationIcon::Release() {
    if (!lod) return;
    // The renderer may still draw from it this frame.
    GraphicsSync(4, 0);
    SceneDelete(lod);
    lod = nullptr;
}

// The size grows with distance and the tangent of half the view angle (radians) and shrinks as the
// zoom distance grows, held within 0.1 to 2.5. With a view angle of 0.6749886 and zoom 1, k is 1:
// distance 100 gives about 1.05, and distance 300 would give 3.16 and is cut to 2.5. A zoom or
// angle of 0 falls back to k = 1.
float CSimpleAnimationIcon::ScaleFor(float distance, float zoomDistance, float fieldOfView) {
    float k = fieldOfView != 0.0f ? zoomDistance * 0.6749886f / fieldOfView : 0.0f;
    if (k <= 0.0f) k = 1.0f;
    const float s = distance * 0.03f * std::tan(fieldOfView * 0.5f) / k;
    if (s >= 2.5f) return 2.5f;
    if (s <= 0.1f) return 0.1f;
    return s;
}

// With animate off the motion is held at its start and the finished flag cleared, so turning it on
// plays from the beginning. scale.x is overwritten on each call, so a user's own scale does not
// survive here. Only x is needed, as LoadIconMatrix uses it for both width and height.
void CSimpleAnimationIcon::Update(float dt) {
    if (!IsShown() || !g_itemCamera) return;
    float t = 0.0f;
    if (animate) {
        t = AdvanceMotion(dt);
    } else {
        motionFinished = 0;
        motionTime = 0.0f;
    }
    if (ModelInstance* i = lod ? lod->GetLevel(0) : nullptr) {
        i->SetFrame(t);
        i->ApplyPose(0);
    }
    if (owner) {
        cameraDistance = DistanceToOwner();
        CityState* cs = CityState::Current();
        // Without a city state the zoom is 0, which ScaleFor treats as k = 1.
        const float zoom = cs && cs->cameraAdjust ? cs->cameraAdjust->baseZoom + cs->cameraAdjust->zoomOffset : 0.0f;
        scale.x = ScaleFor(cameraDistance, zoom, g_itemCamera->fieldOfView);
    } else {
        scale.x = 1.0f;
        cameraDistance = 100.0f;
    }
    // The alpha follows the top byte of the colour, so a fade is made by changing the colour.
    alpha = AlphaOf(colour);
}

void CSimpleAnimationIcon::PlaceOverHead() {
    Vector3 at;
    if (!OwnerNode("head", &at)) return;
    // The gap above the head widens with distance: 4 up close, 6 when the camera is 200 away. The
    // owner's y is added because OwnerNode leaves it out.
    position = Vector3{at.x, owner->Position().y + at.y + 4.0f + cameraDistance / 100.0f, at.z};
}

void CSimpleAnimationIcon::DrawModel(bool) {
    const IconCameraScope camera;
    LoadIconMatrix(position, scale.x);
    Graphics::SetModelVariant(0);
    if (lod) lod->Prepare(0);
    // Applied on each draw so that a change of `colour` shows without another call.
    SetPartColour(colourPart, colour.argb);
    Graphics::DisableState(kLighting);
    const bool onTopNow = IsDrawnOnTop();
    // The depth test goes off only around this icon's draw and is restored under the same
    // condition. The answer is kept in a local so both tests agree.
    if (onTopNow) Graphics::DisableState(kDepthTest);
    if (lod) lod->Draw(0);
    MatrixStack::Pop();
    if (onTopNow) Graphics::EnableState(kDepthTest);
    Graphics::EnableState(kLighting);
}

void CSimpleAnimationIcon::Draw() {
    if (!IsShown() || !shown || !g_itemCamera) return;
    if (owner) {
        // Refreshed from the owner on each draw, since it also decides whether the icon is drawn
        // on top. A new icon not yet updated has distance 0, so in place 0 it is not drawn until
        // its first Update.
        placeId = owner->markPlace;
        // Too close to a character of the street: the icon would fill the view.
        if (placeId == 0 && cameraDistance < 50.0f) return;
        PlaceOverHead();
    }
    DrawModel(true);
}

// Like DrawModel, but with alpha test and blending, and decal mode 0 for the length of the draw.
// It does no placing: the caller must have set the position.
void CSimpleAnimationIcon::DrawFlat() {
    const IconCameraScope camera;
    LoadIconMatrix(position, scale.x);
    Graphics::SetModelVariant(0);
    if (lod) lod->Prepare(0);
    SetPartColour(colourPart, colour.argb);
    Graphics::DisableState(kLighting);
    Graphics::SetDecalMode(0);
    const bool onTopNow = IsDrawnOnTop();
    if (onTopNow) Graphics::DisableState(kDepthTest);
    Graphics::EnableState(kAlphaTest);
    Graphics::EnableState(kBlending);
    if (lod) lod->Draw(0);
    Graphics::EndDraw();
    MatrixStack::Pop();
    Graphics::SetDecalMode(1);
    if (onTopNow) Graphics::EnableState(kDepthTest);
    Graphics::EnableState(kLighting);
}

// The flag and drawFlag are set on the clone, not on the prototype. SetPartFlag finds the part in
// the copied model, so it has to follow CloneInto.
template <int Kind, uint32_t ModelKey, uint32_t FlagPart, bool FlagOn, uint32_t TintPart>
CCharacterItem* CSimpleIconKind<Kind, ModelKey, FlagPart, FlagOn, TintPart>::Clone() const {
    auto* icon = SceneNew<CSimpleIconKind>();
    if (!icon) return nullptr;
    CloneInto(this, icon, ModelKey);
    icon->SetPartFlag(FlagPart, 0x200, FlagOn);
    icon->drawFlag = 1;
    return icon;
}

// Clone is declared in the header but defined here, so each alias there needs an instantiation
// with the same arguments, or its users will not link.
template class CSimpleIconKind<0, 0x446B73E8u, 0x19A3C0DDu, true, 0x19A3C0DDu>;
template class CSimpleIconKind<1, 0x446B73EBu, 0xEE2578E7u, true>;
template class CSimpleIconKind<2, 0x446B73EAu, 0x70F3D594u, true>;
template class CSimpleIconKind<3, 0x446B73EDu, 0xEE2578E7u, true>;
template class CSimpleIconKind<4, 0x446B73ECu, 0x6E6C19C9u, true, 0x6E6C19C9u>;
template class CSimpleIconKind<9, 0x799D1166u, 0x44AF0164u, true>;

namespace {
constexpr uint32_t kEventModel = 0xF57ECF7Au, kStopModel = 0xF57ECF79u, kTaxiModel = 0xF57ECF78u,
                   kBillikenModel = 0x10637D98u;
constexpr uint32_t kStopRed = 0xFF0000FFu;

// The same steps as CSimpleIconKind::Clone, for the kinds that have a Draw or Update of their own.
template <class T>
T* CloneKind(const T* prototype, uint32_t model, uint32_t flagPart, bool on) {
    T* icon = SceneNew<T>();
    if (!icon) return nullptr;
    CSimpleAnimationIcon::CloneInto(prototype, icon, model);
    icon->SetPartFlag(flagPart, 0x200, on);
    icon->drawFlag = 1;
    return icon;
}

// Additive: what lies behind is brightened.
void BeginAdditive() {
    Graphics::EnableState(kAlphaTest);
    Graphics::EnableState(kBlending);
    Graphics::SetBlendFuncFixed(0, 2, 10, 0xFFFFFFFFu, 0xFFFFFFFFu);
}
}  // namespace

int CMapIconEvent::Setup(ModelData* set) {
    modelSet = set;
    return BindModel(kEventModel);
}

CCharacterItem* CMapIconEvent::Clone() const { return CloneKind(this, kEventModel, 0xFA1E1880u, false); }

// The base Draw may return without drawing; the additive states are set and EndDraw is called in
// either case.
void CMapIconEvent::Draw() {
    BeginAdditive();
    CSimpleAnimationIcon::Draw();
    Graphics::DisableState(kDepthTest);
    Graphics::EndDraw();
    Graphics::EnableState(kDepthTest);
}

// Differs from the common Update in three ways: it ignores `animate` and always advances, it
// leaves scale.x to the user, and it measures the distance to the icon's own position instead of
// the owner's.
void CMapIconEvent::Update(float dt) {
    if (!IsShown() || !g_itemCamera) return;
    const float t = AdvanceMotion(dt);
    if (ModelInstance* i = lod ? lod->GetLevel(0) : nullptr) {
        i->SetFrame(t);
        i->ApplyPose(0);
    }
    cameraDistance = Distance(g_itemCamera->eye, position);
    alpha = AlphaOf(colour);
}

int CMapIconStop::Setup(ModelData* set) {
    modelSet = set;
    BindModel(kStopModel);
    colour = ColorArgb{kStopRed};
    // CloneInto copies this, so a new marker fades in from nothing.
    alpha = 0.0f;
    return 1;
}

CCharacterItem* CMapIconStop::Clone() const {
    CMapIconStop* icon = CloneKind(this, kStopModel, 0xAB1D6372u, true);
    // Names the tinted part on the clone, as CloneInto does not carry colourPart over and DrawFlat
    // tints by it.
    if (icon) icon->SetPartColour(0xAB1D6372u, kStopRed);
    return icon;
}

// The owner here is the one whose nearness is measured; the marker itself does not move. The fade
// also runs while the marker is hidden, as IsShown is not asked.
void CMapIconStop::Update(float dt) {
    if (!g_itemCamera) return;
    scale.x = 1.0f;
    if (!owner) return;
    cameraDistance = DistanceToOwner();
    const Vector3& o = owner->Position();
    // The owner's height is replaced by the marker's, so only the level distance counts. Below 100
    // alpha rises by 150/255 a second, a full fade in 1.7 seconds; from 100 up to 300 it falls at
    // the same rate, and from 300 on it is 0 at once.
    const float r = Distance(Vector3{o.x, position.y, o.z}, position);
    float a = alpha;
    if (r < 100.0f)
        a += dt * 150.0f / 255.0f;
    else if (r < 300.0f)
        a -= dt * 150.0f / 255.0f;
    else
        a = 0.0f;
    alpha = Clamp(a, 0.0f, 1.0f);
    // Puts the alpha into the top byte and keeps the other 24 bits. The clamp above keeps the
    // product within 0..255: alpha 0.5 gives 127.
    colour.argb = (colour.argb & 0x00FFFFFFu) | (uint32_t(alpha * 255.0f) << 24);
}

void CMapIconStop::Draw() {
    if (!IsShown() || !shown || !g_itemCamera) return;
    DrawFlat();
}

int CMapIconTaxi::Setup(ModelData* set) {
    modelSet = set;
    return BindModel(kTaxiModel);
}

CCharacterItem* CMapIconTaxi::Clone() const { return CloneKind(this, kTaxiModel, 0xB60013FEu, true); }

void CMapIconTaxi::Draw() {
    if (!IsShown() || !shown || !g_itemCamera) return;
    Vector3 at;
    if (OwnerNode("head", &at)) {
        // Tall citizens lift it a little, never by their whole scale.
        const float lift = Clamp(owner->scale.x, 1.0f, 1.15f);
        // With the owner at height 0, a head node at 16 and offset 3.5, a scale of 1.3 is held to
        // 1.15 and gives 19.5 * 1.15, about 22.4. Without the node the last position is kept.
        position = Vector3{at.x, (owner->Position().y + GetHeightOffset() + at.y) * lift, at.z};
    }
    DrawFlat();
}

int CBillikenIcon::Setup(ModelData* set) {
    modelSet = set;
    return BindModel(kBillikenModel);
}

CCharacterItem* CBillikenIcon::Clone() const { return CloneKind(this, kBillikenModel, 0x1759A179u, false); }

void CBillikenIcon::Draw() {
    BeginAdditive();
    CSimpleAnimationIcon::Draw();
    Graphics::EndDraw();
}

// --- the hunger icon ---

HungryIcon::~HungryIcon() { Release(); }

// The three level models have consecutive keys. A level whose lod or animator could not be made is
// skipped and the others still work.
int HungryIcon::Setup(ModelData* set) {
    modelSet = set;
    for (int i = 0; i < 3; ++i) {
        lods[i] = SceneNew<QwLod>();
        animators[i] = SceneNew<PartAnimator>();
        if (!lods[i] || !animators[i] || !set) continue;
        lods[i]->SetModel(0, set, kLevelModel + uint32_t(i));
        animators[i]->Bind(set->Find(kLevelModel + uint32_t(i)), lods[i]->GetLevel(0), 1);
        animators[i]->SetPlayMode(2);
    }
    return 1;
}

// Each clone gets its own instances and animators, bound to the prototype's models. The local
// `level` hides the member of that name: the gauge level is not copied, and a clone starts at 0.
CCharacterItem* HungryIcon::Clone() const {
    HungryIcon* icon = SceneNew<HungryIcon>();
    if (!icon) return nullptr;
    icon->colour = colour;
    if (!modelSet) return icon;
    for (int i = 0; i < 3; ++i) {
        icon->lods[i] = SceneNew<QwLod>();
        icon->animators[i] = SceneNew<PartAnimator>();
        const ModelInstance* level = lods[i] ? lods[i]->GetLevel(0) : nullptr;
        if (!icon->lods[i] || !icon->animators[i] || !level) continue;
        icon->lods[i]->SetLevel(0, level->Copy(2));
        icon->animators[i]->Bind(level->Model(), icon->lods[i]->GetLevel(0), 1);
        icon->animators[i]->SetPlayMode(2);
    }
    return icon;
}

// One wait covers all six objects. The destructor calls this too, so after an explicit Release the
// first test ends the second call. The current pointers only alias array entries and are cleared
// with them.
void HungryIcon::Release() {
    if (!lods[0] && !lods[1] && !lods[2] && !animators[0] && !animators[1] && !animators[2]) return;
    GraphicsSync(4, 0);
    for (int i = 0; i < 3; ++i) {
        SceneDelete(lods[i]);
        SceneDelete(animators[i]);
        lods[i] = nullptr;
        animators[i] = nullptr;
    }
    currentLod = nullptr;
    currentAnimator = nullptr;
}

// Held to 0..2, as it indexes the arrays of three: 3 becomes 2 and -1 becomes 0. The model itself
// changes in the next Update.
void HungryIcon::SetLevel(int newLevel) { level = newLevel < 0 ? 0 : (newLevel > 2 ? 2 : newLevel); }

void HungryIcon::Update(float dt) {
    if (!IsShown() || !g_itemCamera) return;
    // The shoulder buttons step a shown gauge (kept as the game has it).
    if (Pad::IsPressed(0x200))
        SetLevel(level + 1);
    else if (Pad::IsPressed(0x100))
        SetLevel(level - 1);
    // Also true on the first Update, when currentLod is still null, so that call picks the
    // starting model with no previous one to pass on. The new model starts at frame 0.
    if (currentLod != lods[level]) {
        QwLod* previous = currentLod;
        currentLod = lods[level];
        currentAnimator = animators[level];
        if (currentAnimator) currentAnimator->Retarget(currentLod, previous);
        if (ModelInstance* i = currentLod ? currentLod->GetLevel(0) : nullptr) i->SetFrame(0.0f);
    }
    if (currentAnimator) currentAnimator->Advance(dt);
    cameraDistance = DistanceToOwner();
    // 0.5 right at the camera, 1.5 at distance 200.
    drawScale = cameraDistance / 200.0f + 0.5f;
    if (drawScale > 10000.0f) drawScale = 10000.0f;
}

void HungryIcon::Draw() {
    if (!IsShown() || !shown || !g_itemCamera) return;
    // A fading companion takes its gauge with it.
    if (owner && owner->blend.alpha <= 0.2f) return;
    Vector3 at;
    if (OwnerNode("head", &at)) {
        const float lift = Clamp(owner->scale.x, 1.0f, 1.15f);
        position = Vector3{at.x, (owner->Position().y + GetHeightOffset() + at.y) * lift, at.z};
    }
    DrawBlended(currentLod, position, drawScale);
}

// --- the patrol lamp ---

CPatolamp::~CPatolamp() { Release(); }

// Returns 1 even when something could not be made; the lamp then has nothing to animate or draw.
int CPatolamp::Setup(ModelData* set) {
    modelSet = set;
    lod = SceneNew<QwLod>();
    animator = SceneNew<PartAnimator>();
    if (set && lod && animator) {
        lod->SetModel(0, set, kModel);
        animator->Bind(set->Find(kModel), lod->GetLevel(0), 1);
        animator->SetPlayMode(2);
    }
    return 1;
}

// With no lod in the prototype the clone comes back empty, not null, and its Draw shows no model.
CCharacterItem* CPatolamp::Clone() const {
    CPatolamp* icon = SceneNew<CPatolamp>();
    if (!icon || !lod) return icon;
    icon->colour = colour;
    icon->lod = SceneNew<QwLod>();
    icon->animator = SceneNew<PartAnimator>();
    const ModelInstance* level = lod->GetLevel(0);
    if (modelSet && icon->lod && icon->animator && level) {
        icon->lod->SetLevel(0, level->Copy(2));
        icon->animator->Bind(level->Model(), icon->lod->GetLevel(0), 1);
        icon->animator->SetPlayMode(2);
    }
    return icon;
}

// Tests both pointers because an allocation may have failed for one of them; after clearing, the
// destructor's call returns at once.
void CPatolamp::Release() {
    if (!lod && !animator) return;
    GraphicsSync(4, 0);
    SceneDelete(lod);
    SceneDelete(animator);
    lod = nullptr;
    animator = nullptr;
}

void CPatolamp::Update(float dt) {
    if (!IsShown() || !g_itemCamera) return;
    if (animate && animator) animator->Advance(dt);
    cameraDistance = DistanceToOwner();
    // Stays 1 up to distance 200, grows to 2 at 400 and holds there.
    drawScale = Clamp(cameraDistance / 200.0f, 1.0f, 2.0f);
}

void CPatolamp::Draw() {
    if (!IsShown() || !shown || !g_itemCamera) return;
    Vector3 at;
    // Sits 15 above the hip node, not relative to the head as the other placed icons are; if the
    // node is missing the last position stays.
    if (OwnerNode("hip", &at)) position = Vector3{at.x, owner->Position().y + 15.0f + at.y, at.z};
    DrawBlended(lod, position, drawScale);
}
}  // namespace city
