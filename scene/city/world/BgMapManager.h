// The town's background: the stage of the map angle the player's camera
// area shows, its collision and the map marks. An area change requests the
// angle's map pack; the next frame loads it behind the loading screen and
// rebuilds stage, collision and marks from it.
#pragma once
#include <cstdint>

#include "host/PackReader.h"
#include "host/Types.h"

class Stage;

namespace city {
class BgCollision;
class CameraAreaTable;
class MapMarkManager;
class CityState;

class BgMapPackLoader : public PackReader {
public:
    static constexpr uint32_t kSlotSize = 716800;
    static constexpr int kNameSize = 64;
    struct Request {
        int valid, district, angle, variant;
    };

    BgMapPackLoader();
    ~BgMapPackLoader();

    bool Allocate(uint32_t bytes);
    void Clear();
    void Free();
    // Loads the pending request's map pack into the slot; false when none
    // is pending or the pack cannot be held (the old one stays).
    bool Update(float dt);
    void QueueMapPack(int district, int variant, int angle, bool withArchive);
    void WaitIdle();

    char name[kNameSize];
    uint32_t size;
    uint8_t* buffer;
    uint32_t held;  // bytes of the pack in the slot
    Request current;
    Request pending;
    bool archive;
};

class BgMapManager {
public:
    // Map-angle pairs switched in district 0 while the switch is on.
    static constexpr int kSwitchPairs = 6;

    BgMapManager();
    ~BgMapManager();

    void Init(CityState* city);
    void Release();
    void Update(const Vector3& eye, float dt, float x, float z, float yaw);
    void LoadPending(float dt);
    void PrepareDraw();
    void Draw();
    void DrawLate();
    int GetCurrentAngle() const;
    bool IsAngleSwitchOn() const;
    static int RemapAngle(int district, int direction, int angle);

    CameraAreaTable* areas;
    BgCollision* collision;
    Stage* stage;
    MapMarkManager* marks;
    BgMapPackLoader* loader;
    bool reloaded;
};
}  // namespace city
