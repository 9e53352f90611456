// The camera areas of the current place: ground rectangles that name the
// map angle shown, the camera and the screen zoom while the player stands
// in them; the table decides every frame which area the player is in.
#pragma once
#include <cstdint>

#include "common/bytes/Bytes.h"
#include "host/PlaceFile.h"
#include "host/Types.h"

namespace city {
// A 184-byte camera-area record of a placement file, read by offset.
class CameraArea {
public:
    explicit CameraArea(const uint8_t* record) : p_(record) {}
    int Kind() const { return ReadS16LE(p_); }
    int Priority() const { return ReadS16LE(p_ + 2); }
    int AngleId() const { return ReadS16LE(p_ + 4); }
    // The 16-bit values the citizen code reads (52 of them).
    int CitizenValue(int i) const { return i >= 0 && i < 52 ? ReadS16LE(p_ + 6 + 2 * i) : 0; }
    int WalkerCount() const { return ReadS16LE(p_ + 110); }
    // Outer rectangle: x min, z min, x max, z max.
    float Outer(int i) const { return ReadF32LE(p_ + 112 + 4 * i); }
    Vector3 Eye() const { return Vector3{ReadF32LE(p_ + 128), ReadF32LE(p_ + 132), ReadF32LE(p_ + 136)}; }
    Vector3 LookAt() const { return Vector3{ReadF32LE(p_ + 140), ReadF32LE(p_ + 144), ReadF32LE(p_ + 148)}; }
    float Zoom() const { return ReadF32LE(p_ + 152); }
    float FieldOfView() const { return ReadF32LE(p_ + 156); }
    float Inner(int i) const { return ReadF32LE(p_ + 160 + 4 * i); }
    int FacingDirection() const { return int8_t(p_[176]); }
    bool DistanceZoomOff() const { return p_[177] != 0; }
    uint32_t FlagKey() const { return ReadU32LE(p_ + 180); }
    // Lower edges inside, upper edges outside.
    bool Contains(float x, float z) const {
        return Outer(0) <= x && x < Outer(2) && Outer(1) <= z && z < Outer(3);
    }
    const uint8_t* Data() const { return p_; }

private:
    const uint8_t* p_;
};

class CameraAreaTable {
public:
    static constexpr int kMaxCandidates = 10;
    static constexpr float kFacingSeconds = 0.5f;

    CameraAreaTable();

    // Opens the placement data (the camera-area section) and forgets the current area.
    void Open(const void* data, uint32_t size);
    void Reset();
    // Whether the player at (x, z) facing `yaw` changed area this frame.
    bool Update(float dt, float x, float z, float yaw);
    int FindAreaAt(float x, float z) const;
    // The current area's record (null: none).
    const uint8_t* GetCurrentArea() const;
    int GetCurrentAngle() const;
    int GetAreaValueAt(float x, float z) const;
    const uint8_t* FindById(int angleId) const;
    void GetAreaCentre(Vector3* out, int angleId) const;
    int Count() const { return int(file_.Count(PlaceFile::kCameraArea)); }
    CameraArea AreaAt(int i) const;

    int current;
    int previous;
    float facingTimer;
    bool changed;

private:
    bool Holds(const CameraArea& area) const;
    PlaceFile file_;
};
}  // namespace city
