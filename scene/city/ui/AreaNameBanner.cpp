/*
 * Shows an area's name when the player's position falls in a new named area of the current table.
 * Update looks the position up, advances the layout and steps the state through slide in, hold and
 * slide out. SetDistrictTable picks the table for a place and switches the banner off where there
 * is none. The current record is what stops a repeat: a name equal to it does not start the banner
 * again.
 */
#include "scene/city/ui/AreaNameBanner.h"

#include "common/bytes/Bytes.h"
#include "host/CityDataHolder.h"
#include "host/CityState.h"
#include "host/SystemData.h"
#include "host/Trace.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// Names are compared by their 16-bit units up to and including the zero.
bool SameName(const void* a, const void* b) {
    // Also covers two null names, which count as equal.
    if (a == b) return true;
    if (!a || !b) return false;
    const uint8_t* p = static_cast<const uint8_t*>(a);
    const uint8_t* q = static_cast<const uint8_t*>(b);
    for (int i = 0; i < AreaNameTable::kNameUnits; ++i) {
        const uint16_t u = ReadU16LE(p + 2 * i);
        if (u != ReadU16LE(q + 2 * i)) return false;
        if (u == 0) return true;
    }
    // Both names fill the whole table length without a zero and agree throughout.
    return true;
}

// The name's 16-bit units as stored (little-endian, up to the zero or the
// table's name length), zero-terminated for the layout's 16-bit text.
struct NameUnits {
    // One unit more than the longest name, and zero-filled, so the text stays terminated even when
    // no zero was copied.
    uint16_t units[AreaNameTable::kNameUnits + 1] = {};
};
NameUnits NameText(const void* name) {
    NameUnits text;
    const uint8_t* p = static_cast<const uint8_t*>(name);
    for (int i = 0; p && i < AreaNameTable::kNameUnits; ++i) {
        text.units[i] = ReadU16LE(p + 2 * i);
        if (text.units[i] == 0) break;
    }
    return text;
}
}  // namespace

AreaNameBanner::AreaNameBanner()
    : state(kHidden), holdCounter(0), current{}, visible(1), enabled(1), offsetX(0.0f), offsetZ(0.0f) {}

AreaNameBanner::~AreaNameBanner() { AreaNameTable::Clear(&table, nullptr); }

void AreaNameBanner::Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures, const void* areaData) {
    layout.Load(data, size, textures);
    AreaNameTable::SetData(&table, areaData);
    layout.GetNodeAt(0)->SetVisible(0);
    // An empty record makes the first area found count as new.
    current = AreaNameTable::Record{};
    state = kHidden;
    holdCounter = 0;
}

void AreaNameBanner::SetDistrictTable(int areaId) {
    visible = enabled = 1;
    offsetX = offsetZ = 0.0f;
    // The tables have two columns, so every nonzero district uses the second.
    const int district = ::CityState::GetDistrict(CityStatePtr) != 0 ? 1 : 0;
    uint32_t key = 0;
    switch (GetPlaceCategory(areaId)) {
        case 0:
            key = kStreetTable[district];
            break;
        case 1:
            key = kInteriorTable[district];
            break;
        default:
            // Other place categories have no names: the banner is shut off and the name forgotten,
            // so the next street or interior announces itself afresh.
            visible = enabled = 0;
            state = kHidden;
            current.name = nullptr;
            return;
    }
    const void* data = CityDataHolder::Find(GetCityDataHolder(), key);
    AreaNameTable::Clear(&table, data);
    AreaNameTable::SetData(&table, data);
}

// Starts the banner when the area's name differs from the current one, even in the middle of an
// earlier slide or hold.
void AreaNameBanner::LookUp(float x, float z) {
    AreaNameTable::Record found{};
    // The cast to int drops the fraction towards zero, so 12.9 looks up 12 and -12.9 looks up -12.
    const bool hit = AreaNameTable::Find(&table, int16_t(int(x + offsetX)), int16_t(int(z + offsetZ)), &found);
    // A switched-off option counts as being outside all areas. A banner already on screen keeps
    // its name and runs to its end.
    if (!hit || SystemData::GetOption(kAreaNameOption) != 1) {
        // Walking back into the same area names it again.
        if (state == kHidden) current.name = nullptr;
        return;
    }
    // Neighbouring areas that share a name do not restart the banner.
    if (SameName(found.name, current.name)) return;
    state = kSlideIn;
    current = found;
    layout.PlayAnimationById(kAnimNode, kSlideInKey);
    const NameUnits text = NameText(current.name);
    layout.GetNodeById(kTextNode)->SetText(text.units, 0);
    layout.GetNodeAt(0)->SetVisible(0);
    HostTrace::Event("AreaNameBanner::Show", current.words[0]);
}

void AreaNameBanner::Update(float dt, float x, float z) {
    if (visible && enabled) LookUp(x, z);
    layout.Update(dt);
    CSENode* root = layout.GetNodeAt(0);
    switch (state) {
        case kSlideIn:
            if (root->IsAnimationFinished()) {
                layout.PlayAnimationById(kAnimNode, kHoldKey);
                state = kHolding;
                holdCounter = 0;
            }
            break;
        case kHolding:
            // Counts in sixtieths of a second, rounded to the nearest. At a dt of 1/60 it grows by
            // 1 and the hold ends on the 61st step; at 1/30 it grows by 2 and passes 60 on the
            // 31st.
            holdCounter = int(dt * 60.0f + 0.5f + float(holdCounter));
            if (holdCounter > 60 || !current.name) {
                layout.PlayAnimationById(kAnimNode, kSlideOutKey);
                state = kSlideOut;
            }
            break;
        case kSlideOut:
            if (root->IsAnimationFinished()) {
                // From here on, a lookup that finds no area clears the current name.
                state = kHidden;
                root->SetVisible(1);
                holdCounter = 0;
            }
            break;
        default:
            break;
    }
}

void AreaNameBanner::Draw() {
    if (visible && enabled && state != kHidden) layout.Draw();
}
}  // namespace city
