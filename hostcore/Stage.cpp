/*
 * Holds the objects of one stage, read from a ".stg" entry of a pack, and hands its drawing and
 * view calls to HOST_CALL. Load first drops the previous stage, then fills objects_, which Draw,
 * ObjectCount and ObjectAt walk in file order. The stage owns the objects, so a pointer from
 * ObjectAt is good only until the next Load, Unload or Release. An angle_ of -1 means that nothing
 * is loaded.
 */
#include "host/Stage.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/PackReader.h"
#include "host/Trace.h"

class Stage::Object : public DrawObject {
public:
    Object(int kind, const Vector3& at) : kind(kind), position(at) { HostTrace::ObjectCreated(this); }
    ~Object() override { HostTrace::ObjectReleased(this); }
    void Draw() override { HOST_CALL(static_cast<const void*>(this), kind, position.x, position.z); }
    int kind;
    Vector3 position;
};

Stage::Stage() { HostTrace::ObjectCreated(this); }
Stage::~Stage() {
    Unload();
    HostTrace::ObjectReleased(this);
}

void Stage::Init() { HOST_CALL(static_cast<const void*>(this)); }
void Stage::Release() {
    Unload();
    HOST_CALL(static_cast<const void*>(this));
}

bool Stage::Load(int district, int variant, int angle, PackReader* pack) {
    Unload();
    const bool bound = pack && pack->IsAttached();
    if (bound) {
        angle_ = angle;
        char name[96];
        std::snprintf(name, sizeof name, "%s.stg", GetMapFileName(1, district, variant, angle, 1));
        const uint8_t* p = static_cast<const uint8_t*>(pack->EntryDataByName(name));
        const uint32_t size = pack->EntrySizeByName(name);
        // The entry starts with 8 bytes, the first four holding the count; checking for them keeps
        // size - 8 from wrapping below zero.
        if (p && size >= 8) {
            uint32_t count = ReadU32LE(p);
            // Trusts the entry's size over its count: 40 bytes hold (40 - 8) / 16 = 2 records,
            // even if the count says 5.
            if (count > (size - 8) / 16) count = (size - 8) / 16;
            for (uint32_t i = 0; i < count; ++i) {
                // A record is 16 bytes: a 32-bit kind, then x, y and z as floats.
                const uint8_t* r = p + 8 + 16 * i;
                objects_.push_back(new Object(int(ReadU32LE(r)), Vector3{ReadF32LE(r + 4), ReadF32LE(r + 8),
                                                                         ReadF32LE(r + 12)}));
            }
        }
    }
    HOST_CALL(static_cast<const void*>(this), district, variant, angle, bound, int(objects_.size()));
    // True means the pack was attached; a missing or short entry still gives true, with no
    // objects.
    return bound;
}

void Stage::Unload() {
    for (Object* o : objects_) delete o;
    objects_.clear();
    // Tested before angle_ is reset, so unloading an empty stage makes no call here.
    if (angle_ >= 0) HOST_CALL(static_cast<const void*>(this), angle_);
    angle_ = -1;
}

void Stage::Update(const Vector3* eye, float dt) { HOST_CALL(static_cast<const void*>(this), eye->x, eye->y, eye->z, dt); }
void Stage::SetViewport(float x, float y, float width, float height) {
    viewport_[0] = x, viewport_[1] = y, viewport_[2] = width, viewport_[3] = height;
    HOST_CALL(static_cast<const void*>(this), x, y, width, height);
}
void Stage::ApplyParams() { HOST_CALL(static_cast<const void*>(this)); }
void Stage::Draw() {
    HOST_CALL(static_cast<const void*>(this), angle_);
    for (Object* o : objects_)
        if (o->kind != 2) o->Draw();
}
void Stage::DrawLate() { HOST_CALL(static_cast<const void*>(this)); }
int Stage::ObjectCount(int kind) const {
    int n = 0;
    for (const Object* o : objects_) n += o->kind == kind;
    return n;
}
DrawObject* Stage::ObjectAt(int kind, int index) const {
    // index counts down on objects of the wanted kind only: with kinds 1, 2, 1, ObjectAt(1, 1)
    // gives the third object.
    for (Object* o : objects_)
        if (o->kind == kind && index-- == 0) return o;
    return nullptr;
}
void Stage::SetView(const Vector3* focus, float zoom) {
    HOST_CALL(static_cast<const void*>(this), focus->x, focus->y, focus->z, zoom);
}
