/*
 * Draws the town's minimap: a textured square, the point icons over it, the player's icon and
 * arrows towards distant targets. Load builds the model, texture and icons and has to come first;
 * Update then turns the map point list into records in screen pixels, and Draw only reads those.
 * The view holds the map window both use, the mode sets zoom and scale, and one alpha fades
 * palette, icons and goal marker together. Term frees what Load made.
 */
#include "scene/city/ui/CCityMap.h"

#include <cmath>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Camera.h"
#include "host/CityState.h"
#include "host/Console.h"
#include "host/Graphics.h"
#include "host/MapPointList.h"
#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/Trace.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/world/CityActions.h"
#include "scene/city/world/ScreenViewport.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr uint32_t kRecordArrowColour = 0xFF09FF22u;
// Kind-11 points by selector: red, blue, cyan, green.
constexpr uint32_t kSelectorColours[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FFFFu, 0xFF00FF00u};
// Points are drawn by kind in this order; other kinds are never drawn.
constexpr int kDrawOrder[] = {8, 12, 17, 7, 1, 14, 5, 0, 9, 15, 6, 18, 3, 11, 2};

// What a display mode sets: the view's zoom, the scale of the square, and how far from the centre
// the arrows sit.
struct ModeRow {
    float zoom;
    float iconScale;
    float arrowRadius;
};
constexpr ModeRow kModes[3] = {{2.0f, 1.0f, 30.0f}, {1.5f, 2.0f, 60.0f}, {0.26f, 4.0f, 30.0f}};

// Replaces the colour's own alpha instead of multiplying it: 0xFF09FF22 at 0.5 becomes 0x7F09FF22.
// The alpha has to lie in 0 to 1, which Fade's clamp ensures for the map.
uint32_t WithAlpha(uint32_t argb, float alpha) {
    return (argb & 0x00FFFFFFu) | (uint32_t(alpha * 255.0f) << 24);
}
float CityMapClamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

void CCityMapMapIconBase::Draw() {
    if (!iconSet || hidden) return;
    MapIconSet::Draw(iconSet, kind, colour, x, y, scale, rotation);
}

// Puts the arrow between the owner icon and the target. Placement 1 keeps it shown, on the target
// when near and on the square's border when far; otherwise it is hidden when near and set on a
// circle when far. Needs an owner, and target and owner in the same screen pixels.
void CCityMapMapNextPoint::Place(float centreX, float centreY) {
    if (!owner) return;
    float ox = target.x - owner->x, oy = target.y - owner->y;
    if (placement == 1) {
        if (std::fabs(ox) < radius && std::fabs(oy) < radius) {
            x = target.x, y = target.y;
        } else {
            // Each axis is clamped by itself: with radius 30, an offset of (50, 10) becomes (30,
            // 10), so the arrow stays on the square but not on the straight line to the target.
            x = centreX + CityMapClamp(ox, -radius, radius);
            y = centreY + CityMapClamp(oy, -radius, radius);
        }
        // The angle is worked out in degrees, turned by half a circle, then negated into radians.
        // It uses the unclamped offset, so the arrow points at the target itself.
        rotation = (std::atan2(ox, oy) * 57.295776f + 180.0f) * -kDegToRad;
        hidden = 0;
        return;
    }
    // A target on the square's border still gets its arrow.
    if (std::fabs(ox) < radius && std::fabs(oy) < radius) {
        hidden = 1;
        return;
    }
    // The length cannot be zero here, as one axis is at least the radius. With radius 30, an
    // offset of (30, 40) has length 50 and becomes (18, 24).
    const float len = std::sqrt(ox * ox + oy * oy);
    ox = ox / len * radius;
    oy = oy / len * radius;
    x = centreX + ox;
    y = centreY + oy;
    rotation = (std::atan2(ox, oy) * 57.295776f + 180.0f) * -kDegToRad;
    hidden = 0;
}

CCityMap::CCityMap()
    : alpha(0.0f),
      workPalette(nullptr),
      sourcePalette(nullptr),
      paletteBytes(0),
      paletteFormat(0),
      visible(1),
      fadingOut(0),
      arrowCount(0),
      points{},
      pointCount(0),
      blink(0),
      iconScale(1.0f),
      mode(0),
      playerIcon(nullptr),
      arrows(nullptr),
      baseTexture(nullptr) {
    view.screenX = 54.0f;
    view.screenY = 220.0f;
}

CCityMap::~CCityMap() { Term(); }

// Builds everything the map draws with. The model comes before the base texture, whose loader
// looks for the model's material, and the view takes the texture once it is loaded.
void CCityMap::Load(const void* modelPack, const void* texturePack, uint32_t textureSize, const RouteGraph* routes) {
    int handle = 0;
    MapIconSet::Init(&iconSet, &handle, texturePack, textureSize, routes);
    LoadModel(modelPack);
    LoadBaseTexture(texturePack, textureSize);
    camera.SetPerspective(0.7853982f, 1.7647059f, 1.0f, 1000.0f);
    camera.eye = Vector3{0.0f, 0.0f, 1.0f};
    camera.target = Vector3{0.0f, 0.0f, 0.0f};
    // Deleting the old icon, and the old arrows below, lets Load run again without leaking them.
    delete playerIcon;
    playerIcon = new CCityMapMapIcon;
    playerIcon->kind = 2;
    playerIcon->hidden = 0;
    playerIcon->iconSet = &iconSet;
    delete[] arrows;
    arrows = new CCityMapMapNextPoint[kMaxArrows];
    for (int i = 0; i < kMaxArrows; ++i) {
        arrows[i].kind = 10;
        arrows[i].radius = 30.0f;
        arrows[i].iconSet = &iconSet;
    }
    MapView::SetTexture(&view, baseTexture);
    MapView::SetDistrict(&view, ::CityState::GetDistrict(CityStatePtr));
    view.extentX = view.extentY = 256.0f;
    MapView::SetCentre(&view, 0.0f, 0.0f, 256.0f);
    view.screenX = 54.0f;
    view.screenY = 220.0f;
    MapView::SetZoom(&view, 2.0f);
    MapGoalMarker::Init(&goal, routes, &view);
}

// Leaves the map without a usable model when the pack, the entry or the base model is absent;
// DrawBase then has no level and skips the square.
void CCityMap::LoadModel(const void* modelPack) {
    textures.reset(new LayoutTextureManager(nullptr));
    modelData = ModelData();
    PackReader pack;
    const char* const name = "minimap_base.mdj";
    const void* data = modelPack && pack.Attach(modelPack) ? pack.EntryDataByName(name) : nullptr;
    if (!data || !modelData.Load(data, pack.EntrySizeByName(name), textures.get()) ||
        !model.SetModel(0, &modelData, kBaseModel)) {
        HostPrintf("CCityMap: no minimap model %s\n", name);
        return;
    }
    // The model's own texture names are not loaded: the base texture is its only one.
    while (textures->NextPending()) {
    }
}

// The previous texture goes with its manager, emptied; the model's base
// material takes the new one. A palette texture draws with a copy of its
// palette, which the fade rewrites in place.
void CCityMap::LoadBaseTexture(const void* texturePack, uint32_t size) {
    baseTexture = nullptr;
    textures.reset(new LayoutTextureManager(nullptr));
    // Hashed once, on the first call, and kept for later loads.
    static const uint32_t key = HashName("minimap_base.tm2");
    PackReader pack;
    const void* data = texturePack && size && pack.Attach(texturePack, size) ? pack.EntryData(key) : nullptr;
    TextureEntry* entry = data ? textures->AddFromMemory(data, pack.EntrySize(key), key) : nullptr;
    baseTexture = entry;
    ModelInstance* level = model.GetLevel(0);
    // Done even when the load failed, so the material lets go of the previous texture and takes
    // null.
    if (ModelPart* material = level ? level->FindPart(kBaseMaterial) : nullptr) material->SetTexture(baseTexture);
    delete[] workPalette;
    workPalette = nullptr;
    sourcePalette = nullptr;
    paletteBytes = 0;
    // Rounded down to whole four-byte groups: 1027 bytes would count as 1024.
    const uint32_t bytes = entry ? entry->GetPaletteSize() & ~3u : 0;
    // Without a palette the work pointers stay null, and FadePalette returns at once for them.
    if (!bytes) return;
    // Must be read before SetPalette below swaps in the copy; the fade needs the untouched
    // original as its source.
    sourcePalette = entry->GetPalette();
    paletteFormat = entry->GetPaletteFormat();
    paletteBytes = bytes;
    workPalette = new uint8_t[bytes];
    std::memcpy(workPalette, sourcePalette, bytes);
    entry->SetPalette(workPalette);
}

// Swaps the base texture and resets the window to the whole map. The view gives up the old texture
// first, because loading the new one drops it.
void CCityMap::ChangeDistrict(const void* texturePack, uint32_t size) {
    MapView::ReleaseTexture(&view);
    LoadBaseTexture(texturePack, size);
    MapView::SetTexture(&view, baseTexture);
    view.boundMin = -128.0f;
    view.boundMax = 128.0f;
    view.extentX = view.extentY = 256.0f;
    MapView::SetCentre(&view, 0.0f, 0.0f, 256.0f);
    view.screenX = 54.0f;
    view.screenY = 220.0f;
    MapView::SetDistrict(&view, ::CityState::GetDistrict(CityStatePtr));
}

void CCityMap::Term() {
    // Makes a second call do nothing, so calling Term by hand and then destroying the map is fine.
    if (!playerIcon && !arrows) return;
    MapGoalMarker::Term(&goal);
    MapView::ReleaseTexture(&view);
    delete playerIcon;
    playerIcon = nullptr;
    delete[] arrows;
    arrows = nullptr;
    delete[] workPalette;
    workPalette = nullptr;
    baseTexture = nullptr;
    textures.reset();
    // Last, as the icons and arrows deleted above point to this set.
    MapIconSet::Term(&iconSet);
}

// Keeps the square in its corner at each scale. At scale 1 the edge is 40 and the centre (44,
// 228); at scale 2 it is 80 and (84, 188). Mode 2 at scale 4 gives (130, 136).
void CCityMap::CentreForMode() {
    const float edge = iconScale * 40.0f;
    if (mode == 2) {
        view.screenX = edge - 30.0f;
        view.screenY = 136.0f;
    } else {
        view.screenX = edge + 4.0f;
        view.screenY = 272.0f - (edge + 4.0f);
    }
}

// Takes modes 0 to 2. Another value leaves the mode, zoom and scale alone and only puts the arrow
// radii back to 30.
void CCityMap::SetMode(int m) {
    if (m < 0 || m > 2) {
        for (int i = 0; arrows && i < kMaxArrows; ++i) arrows[i].radius = 30.0f;
        return;
    }
    mode = m;
    MapView::SetZoom(&view, CityMapClamp(kModes[m].zoom, 0.1f, 5.0f));
    iconScale = CityMapClamp(kModes[m].iconScale, 1.0f, 5.0f);
    // The arrows may not exist yet; a mode set before Load does not reach them, and Load gives
    // them 30.
    for (int i = 0; arrows && i < kMaxArrows; ++i) arrows[i].radius = kModes[m].arrowRadius;
    CentreForMode();
}

// Scales the alpha of a palette, working from the source each time so that repeated fades do not
// add up. Formats 0 to 2 are treated as 16-bit entries with alpha in the top four bits, format 3
// as four bytes with alpha last; other formats leave the output as it was.
void CCityMap::FadePalette(uint8_t* out, const uint8_t* source, uint32_t bytes, int format, float a) {
    if (!out || !source) return;
    if (format >= 0 && format <= 2) {
        for (uint32_t i = 0; i + 2 <= bytes; i += 2) {
            const uint16_t e = ReadU16LE(source + i);
            // The fraction is dropped: 0xF123 at 0.5 has 15 * 0.5 = 7.5, so it becomes 0x7123.
            const uint16_t top = uint16_t(float(e >> 12) * a);
            WriteU16LE(out + i, uint16_t((e & 0x0FFFu) | (top << 12)));
        }
    } else if (format == 3) {
        for (uint32_t i = 0; i + 4 <= bytes; i += 4) {
            std::memcpy(out + i, source + i, 3);
            out[i + 3] = uint8_t(float(source[i + 3]) * a);
        }
    }
}

void CCityMap::Fade(float dt) {
    const float before = alpha;
    // Two units a second, so a full fade takes half a second; a dt of 0.1 moves alpha by 0.2.
    alpha = CityMapClamp(alpha + (fadingOut ? -2.0f : 2.0f) * dt, 0.0f, 1.0f);
    FadePalette(workPalette, sourcePalette, paletteBytes, paletteFormat, alpha);
    // A step that moved the fade shows in the trace with the palette's first
    // entry as the map now draws it.
    if (workPalette && alpha != before)
        HostTrace::Event("CCityMap::FadePalette", int(alpha * 255.0f),
                         paletteFormat == 3 ? ReadU32LE(workPalette) : uint32_t(ReadU16LE(workPalette)));
}

void CCityMap::ResetCitizens() {
    if (CityState* city = CityState::Current(); city && city->citizens) city->citizens->Reset();
}

void CCityMap::RefreshCatMarkers() {
    if (CityState* city = CityState::Current(); city && city->strayCats) city->strayCats->RefreshMarkers();
}

// Tells whether the player stands behind the minimap on screen, which makes the map fade out. Mode
// 0 alone is tested, so the larger modes stay opaque.
bool CCityMap::IsCovering(const Vector3& position) const {
    if (mode != 0) return false;
    const Vector3 raised{position.x, position.y + 10.0f, position.z};
    Vector3 screen;
    ScreenViewport::Instance()->WorldToScreen(&screen, raised);
    // Half the side of the square. At scale 1 around (44, 228) it covers x from 4 to 84 and y from
    // 188 to 268, borders left out.
    const float h = iconScale * 40.0f;
    return screen.x > view.screenX - h && screen.x < view.screenX + h && screen.y > view.screenY - h &&
           screen.y < view.screenY + h;
}

// Rebuilds the icons, arrows and goal for this frame. The view is centred and placed before any
// point is converted, because WorldToMap works from it. While the map is invisible or not loaded
// only the icon set advances.
void CCityMap::Update(const CharacterBase* player, float dt) {
    if (visible && player && playerIcon && arrows) {
        blink = (blink + 1) % 30;
        Fade(dt);
        // The window grows with the square: 256 at scale 1, 1024 at scale 4.
        const float extent = iconScale * 256.0f;
        const Vector3& p = player->Position();
        if (mode == 2) {
            const bool district = ::CityState::GetDistrict(CityStatePtr) != 0;
            // The large map stands still, on a fixed centre for the district, where the other
            // modes follow the player.
            MapView::SetCentre(&view, district ? 50.0f : 100.0f, district ? 150.0f : -150.0f, extent);
        } else {
            MapView::SetCentre(&view, p.x, p.z, extent);
        }
        CentreForMode();
        playerIcon->rotation = (player->Yaw() + 180.0f) * -kDegToRad;
        playerIcon->colour = WithAlpha(0xFFFFFFFFu, alpha);
        playerIcon->x = view.screenX;
        playerIcon->y = view.screenY;
        // In the other modes the player is the centre of the map, so the icon already sits right.
        if (mode == 2) MapView::WorldToMap(&view, &playerIcon->x, &playerIcon->y, p.x, p.z, 1.08f);

        arrowCount = 0;
        MapPointList* list = GetMapPointList();
        // The list holds at most as many points as there are records.
        pointCount = list->count < kMaxPoints ? list->count : kMaxPoints;
        const float factor = mode == 2 ? 1.08f : 1.0f;
        for (int i = 0; i < pointCount; ++i) {
            const MapPointList::Point& pt = list->points[i];
            const CharacterBase* c = static_cast<const CharacterBase*>(pt.character);
            // A point tied to a character follows that character; its stored position serves only
            // when there is none.
            const float gx = c ? c->Position().x : pt.x, gz = c ? c->Position().z : pt.z;
            PointRecord& r = points[i];
            r.kind = pt.kind;
            r.rotation = 0.0f;
            MapView::WorldToMap(&view, &r.x, &r.y, gx, gz, factor);
            r.colour = WithAlpha(pt.colour, alpha);
            // Marked points flash white while the list blinks: shown for counts 0 to 14, clear for
            // 15 to 29. Done before the arrow is chosen, so an arrow that takes the point's colour
            // flashes with it.
            if (pt.id != 0 && list->blink) r.colour = WithAlpha(0xFFFFFFFFu, blink < 15 ? alpha : 0.0f);
            // Once the arrows are used up, further points still get their icons but no arrow.
            if (arrowCount < kMaxArrows) {
                uint32_t arrowColour = 0;
                bool takes = false;
                if (pt.kind == 3 || pt.kind == 18) {
                    takes = true;
                    arrowColour = r.colour;
                } else if (c && c->record && ReadS16LE(c->record + 18) == 8) {
                    takes = true;
                    arrowColour = kRecordArrowColour;
                }
                if (takes) {
                    CCityMapMapNextPoint& a = arrows[arrowCount++];
                    a.colour = arrowColour;
                    // Already in screen pixels, like the player's icon it is measured against in
                    // Place.
                    a.target = Vector3{r.x, r.y, 0.0f};
                    a.hidden = 0;
                }
            }
            if (pt.kind == 11) {
                // Clamped to the four colours: -2 uses the first, 7 the last. This replaces the
                // blink colour set above.
                const int sel = pt.id < 0 ? 0 : (pt.id > 3 ? 3 : pt.id);
                r.colour = WithAlpha(kSelectorColours[sel], alpha);
                if (c) r.rotation = (c->Yaw() + 180.0f) * -kDegToRad;
            }
        }
        for (int i = 0; i < arrowCount; ++i) {
            // Place returns without moving the arrow unless it has an owner. It may also hide an
            // arrow switched on above when the target is near.
            arrows[i].owner = playerIcon;
            arrows[i].Place(view.screenX, view.screenY);
        }
        // Fade has already run in this update, so the new direction takes effect in the next one.
        fadingOut = IsCovering(p);
        if (list->goalActive) {
            const float dx = p.x - list->goalX, dz = p.z - list->goalZ;
            // Compares squares, which saves the root; kGoalReachSq must therefore be a squared
            // distance.
            if (dx * dx + dz * dz <= kGoalReachSq) {
                MapGoalMarker::Reach(&goal);
                // Clearing the goal keeps the next update from reaching it again.
                MapPointList::ClearGoal(list);
            } else {
                MapGoalMarker::Show(&goal, 1);
            }
        }
        MapGoalMarker::Update(&goal, dt);
        MapGoalMarker::SetAlpha(&goal, int(alpha * 255.0f));
    }
    MapIconSet::Update(&iconSet, dt);
}

// The map square under the minimap camera: placed at the centre, scaled by
// the icon scale, showing the view's window of the base texture. The town's
// camera `saved` comes back before the view is flushed.
void CCityMap::DrawBase(Camera* saved) {
    ModelInstance* level = model.GetLevel(0);
    if (!level) {
        // Both ways out of this method give the town's camera back, since Draw relies on it and
        // does not restore it itself.
        RestoreCamera(saved);
        return;
    }
    Matrix4 m;
    Matrix::Identity(&m);
    // The view counts y downwards while this projection counts it upwards, so a screenY of 228
    // becomes 44.
    const Vector3 at{view.screenX, 272.0f - view.screenY, 0.0f};
    const Vector3 scale{iconScale, iconScale, 1.0f};
    Matrix::Translate(&m, &at);
    Matrix::Scale(&m, &scale);
    float x0 = 0.0f, y0 = 0.0f, x1 = 1.0f, y1 = 1.0f;
    MapView::GetRect(&view, &x0, &y0, &x1, &y1);
    Graphics::SetTextureOffset(x0, y0);
    // The window is given as a corner and a size: from 0.25 to 0.75 means offset 0.25 and scale
    // 0.5.
    Graphics::SetTextureScale(x1 - x0, y1 - y0);
    if (ModelPart* material = level->FindPart(kBaseMaterial)) {
        material->SetTextureWindow(x0, y0, x1 - x0, y1 - y0);
        material->SetMaterialColour(ColorArgb{0xFFFFFFFFu});
    }
    MatrixStack::Load(&m);
    model.Prepare(0);
    model.Draw(0);
    MatrixStack::Pop();
    RestoreCamera(saved);
    // Back to the full texture, or later draws would inherit the minimap's window.
    Graphics::SetTextureOffset(0.0f, 0.0f);
    Graphics::SetTextureScale(1.0f, 1.0f);
    MapView::Flush(&view);
}

// Makes the saved camera current again; with none saved, the view matrix stays as it is.
void CCityMap::RestoreCamera(Camera* saved) {
    ViewCamera::Set(saved);
    if (saved) Graphics::SetViewMatrix(&saved->view);
}

void CCityMap::Draw() {
    if (!visible || !playerIcon || !arrows) return;
    // The square is drawn flat in screen pixels (y up) under the minimap's
    // own camera, cut to its corner; the town's camera comes back after.
    Camera* const saved = ViewCamera::Get();
    camera.Update(0);
    ViewCamera::Set(&camera);
    Graphics::EnableState(Graphics::kScissorTest);
    MatrixStack::SetMode(MatrixStack::kProjection);
    MatrixStack::LoadIdentity();
    // One unit is one pixel of the 480 by 272 screen, with y growing upwards.
    MatrixStack::Ortho(0.0f, 480.0f, 0.0f, 272.0f, -1.0f, 1000.0f);
    Graphics::SetViewMatrix(&camera.view);
    MapView::SetViewport(&view, 275, 0, 0, 275, 272);
    DrawBase(saved);
    MapView::SetIconSize(&view, iconScale * 78.0f);
    // Drawn, the view is left at the map's extent of 256 (the update sets it
    // by the icon scale).
    view.extentX = view.extentY = 256.0f;
    // A goal that was just reached is no longer active, but its marker is drawn until it goes
    // idle.
    if (GetMapPointList()->goalActive || !MapGoalMarker::IsIdle(&goal)) MapGoalMarker::Draw(&goal);
    const CityState* city = CityState::Current();
    const int cityMode = city ? city->currentMode : 0;
    // One pass over the points per kind, so the later kinds in the order are drawn after the
    // earlier ones, whatever their order in the list.
    for (int kind : kDrawOrder) {
        // Kind 6 is left out during events, and kind 0 below on the large map.
        if (kind == 6 && cityMode == CityState::kModeEvent) continue;
        if (kind == 0 && mode == 2) continue;
        for (int i = 0; i < pointCount; ++i)
            if (points[i].kind == kind)
                MapIconSet::Draw(&iconSet, kind, points[i].colour, points[i].x, points[i].y, 1.0f, points[i].rotation);
    }
    // In network mode the player's own icon is not drawn, though its position still anchors the
    // arrows.
    if (!CityState::IsNetworkMode()) playerIcon->Draw();
    MapView::Flush(&view);
    // The large map goes without arrows. In the other modes they come after the flush, and those
    // hidden by Place draw nothing.
    if (mode != 2)
        for (int i = 0; i < arrowCount; ++i) arrows[i].Draw();
}
}  // namespace city
