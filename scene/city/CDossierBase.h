// The town's interface to the enemy information panel shown before a street
// fight: one implementation for the normal session (CDossierCommon) and one
// for network sessions (CDossierNet). Slot order is fixed (0 destructor .. 11).
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"

namespace city {
class CDossierBase {
public:
    virtual ~CDossierBase() {}
    virtual void LoadNetwork(const void*, uint32_t, LayoutTexturesPtr) {}
    virtual void Load(const void*, const void*, LayoutTexturesPtr) {}
    virtual void Release() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw3D() = 0;
    virtual void Draw2D() = 0;
    virtual void StartEncounter(const float* cameraData, bool network) = 0;
    virtual void Finish() = 0;
    virtual bool IsFinished() = 0;
    virtual bool IsReady() = 0;
    virtual bool IsBusy() = 0;
};
}  // namespace city
