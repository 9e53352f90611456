/*
 * Keeps directional lights in numbered slots and passes the lighting, heat, ground and stage calls
 * to HOST_CALL. The lights are shared with whoever else holds them, while the slots belong to one
 * set. GroundProbe gives fixed answers whatever was queried: nothing found, intensity 0.5.
 */
#include "host/Lighting.h"

#include <boost/shared_ptr.hpp>

#include "host/Trace.h"

struct LightSet::Slots {
    boost::shared_ptr<DirectionalLight> lights[kSlots];
};

LightSet::LightSet() : slots_(new Slots) {}
LightSet::~LightSet() { delete slots_; }
// Copies the pointers, not the lights: a SetDirection made through one set shows in the other.
LightSet::LightSet(const LightSet& other) : slots_(new Slots(*other.slots_)) {}
// Assigns into the Slots already owned, so no allocation changes hands and self-assignment changes
// nothing.
LightSet& LightSet::operator=(const LightSet& other) {
    *slots_ = *other.slots_;
    return *this;
}

void LightSet::Prepare(int count) { HOST_CALL(count); }
void LightSet::Begin(int lightReference) { HOST_CALL(lightReference); }
void LightSet::Begin(const Vector3* position) { HOST_CALL(position->x, position->y, position->z, Count()); }
void LightSet::End() { HOST_CALL(); }
void LightSet::Clear() {
    for (auto& light : slots_->lights) light.reset();
}
void LightSet::AddLight(int slot, const boost::shared_ptr<DirectionalLight>& light) {
    HOST_CALL(slot);
    // A slot out of range is ignored; a null light empties the slot.
    if (slot >= 0 && slot < kSlots) slots_->lights[slot] = light;
}
// The pointer is borrowed and lasts only while some shared pointer holds the light. Null means an
// empty slot or one out of range.
DirectionalLight* LightSet::GetLight(int slot) const {
    return slot >= 0 && slot < kSlots ? slots_->lights[slot].get() : nullptr;
}
int LightSet::Count() const {
    int n = 0;
    // Counts filled slots, so gaps don't matter: two lights with an empty slot between them give
    // 2.
    for (const auto& light : slots_->lights) n += light ? 1 : 0;
    return n;
}

// Only the number is kept, for Apply to report; the value goes no further than the call below.
void DirectionalLight::SetNumber(int number, int value) {
    number_ = number;
    HOST_CALL(static_cast<const void*>(this), number, value);
}
void DirectionalLight::SetDirection(const Vector3* direction) { direction_ = *direction; }
void DirectionalLight::SetColours(ColorArgb colour1, ColorArgb colour2, ColorArgb colour3) {
    HOST_CALL(static_cast<const void*>(this), colour1.argb, colour2.argb, colour3.argb);
}
void DirectionalLight::Apply() {
    HOST_CALL(number_, direction_.x, direction_.y, direction_.z);
}

void HeatLight::Begin(int level, LightSet* lights, const Vector3* facing) {
    HOST_CALL(level, static_cast<const void*>(lights), static_cast<const void*>(facing));
}
void HeatLight::End() { HOST_CALL(); }

void GroundProbe::Query(const Vector3* position) {
    HOST_CALL(position ? position->x : 0.0f, position ? position->z : 0.0f);
}
bool GroundProbe::Found() { return HOST_RETURN(false); }
float GroundProbe::Intensity() { return HOST_RETURN(0.5f); }

namespace StageLight {
void SetPosition(const Vector3* position) { HOST_CALL(position->x, position->y, position->z); }
void Begin() { HOST_CALL(); }
void End() { HOST_CALL(); }
}  // namespace StageLight
