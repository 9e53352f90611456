/*
 * Finds the camera area under the player and remembers it as the current one, so that callers can
 * ask for its record, its angle or its centre. Update is the per-frame step and reports a change
 * for the one frame it happens in; Open or Reset forgets the current area. Records are read in
 * place from the placement data.
 */
#include "scene/city/world/CameraAreaTable.h"

#include "host/GameFlags.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
CameraAreaTable::CameraAreaTable() : current(-1), previous(-1), facingTimer(0.0f), changed(false) {}

void CameraAreaTable::Open(const void* data, uint32_t size) {
    file_.Open(data, size);
    Reset();
}

void CameraAreaTable::Reset() { current = previous = -1; }

CameraArea CameraAreaTable::AreaAt(int i) const {
    return CameraArea(file_.Records(PlaceFile::kCameraArea) + size_t(i) * PlaceFile::kRecordSize[PlaceFile::kCameraArea]);
}

bool CameraAreaTable::Holds(const CameraArea& area) const { return area.FlagKey() == 0 || GameFlagTest(area.FlagKey()); }

// Three passes decide between overlapping areas. The first priority 0 area wins outright; failing
// that, the current area is kept while the player is still inside it, which stops flicker in an
// overlap; last comes the lowest priority among the first ten matches, the earlier record winning
// a tie.
int CameraAreaTable::FindAreaAt(float x, float z) const {
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        const CameraArea a = AreaAt(i);
        if (a.Priority() == 0 && a.Contains(x, z) && Holds(a)) return i;
    }
    if (current >= 0 && current < count) {
        const CameraArea a = AreaAt(current);
        if (a.Contains(x, z) && Holds(a)) return current;
    }
    int best = -1, collected = 0;
    for (int i = 0; i < count && collected < kMaxCandidates; ++i) {
        const CameraArea a = AreaAt(i);
        if (!a.Contains(x, z) || !Holds(a)) continue;
        ++collected;
        if (best < 0 || a.Priority() < AreaAt(best).Priority()) best = i;
    }
    return best;
}

bool CameraAreaTable::Update(float dt, float x, float z, float yaw) {
    const int e = FindAreaAt(x, z);
    changed = false;
    if (e >= 0 && e != current) {
        const int d = AreaAt(e).FacingDirection();
        // An area with a direction is entered after the player has faced it, within 45 degrees,
        // for half a second of unbroken updates; looking away starts the count again. Until then
        // the old area stays current.
        if (d >= 0 && facingTimer < kFacingSeconds) {
            if (IsFacingDirection(d, yaw - 90.0f, 45.0f))
                facingTimer += dt;
            else
                facingTimer = 0.0f;
            return false;
        }
        previous = current;
        current = e;
        changed = true;
    }
    // Reached when no other area is waiting, or after a change, so the next facing wait starts
    // from zero. Outside every area the current one is kept.
    facingTimer = 0.0f;
    return changed;
}

const uint8_t* CameraAreaTable::GetCurrentArea() const {
    return current >= 0 && current < Count() ? AreaAt(current).Data() : nullptr;
}

int CameraAreaTable::GetCurrentAngle() const {
    const uint8_t* a = GetCurrentArea();
    return a ? CameraArea(a).AngleId() : -1;
}

int CameraAreaTable::GetAreaValueAt(float x, float z) const {
    const int i = FindAreaAt(x, z);
    return i >= 0 ? AreaAt(i).AngleId() : -1;
}

const uint8_t* CameraAreaTable::FindById(int angleId) const {
    for (int i = 0; i < Count(); ++i)
        if (AreaAt(i).AngleId() == angleId) return AreaAt(i).Data();
    return nullptr;
}

void CameraAreaTable::GetAreaCentre(Vector3* out, int angleId) const {
    const uint8_t* p = FindById(angleId);
    if (!p) {
        *out = Vector3{0.0f, 0.0f, 0.0f};
        return;
    }
    const CameraArea a(p);
    *out = Vector3{(a.Outer(0) + a.Outer(2)) * 0.5f, 0.0f, (a.Outer(1) + a.Outer(3)) * 0.5f};
}
}  // namespace city
