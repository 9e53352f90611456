#include "host/CrowdModels.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/CrowdModelsControl.h"

namespace {
int g_pairs = 0;

void ForgetModels() { g_pairs = 0; }
StandIn::Module g_module("CrowdModels", &ForgetModels, &ForgetModels);
}  // namespace

namespace CrowdModels {
void LoadPair(const void* a, const void* b) {
    HOST_CALL(a, b);
    if (a || b) ++g_pairs;
}

void Release() {
    HOST_CALL();
    g_pairs = 0;
}

void Draw(int index, int model, const Vector3* position, float yaw, float alpha, LightSet* lights) {
    HOST_CALL(index, model, position ? position->x : 0.0f, position ? position->z : 0.0f, yaw, alpha,
              static_cast<const void*>(lights));
}

}  // namespace CrowdModels

namespace CrowdModelsControl {
int LoadedPairs() { return g_pairs; }
}  // namespace CrowdModelsControl
