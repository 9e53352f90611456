#include "scene/battle/camera/BattleCameraManager.h"

#include <cstring>

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/camera/BattleCameraNormal.h"
#include "scene/battle/camera/PauseViewCamera.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kProjectionScale = 1.0f;
constexpr float kFieldOfView = 0.69813174f;
constexpr float kAspect = 1.7647059f;
constexpr float kNear = 1.0f;
constexpr float kFar = 10000.0f;
}  // namespace

BattleCameraManager::BattleCameraManager()
    : current(nullptr), follow(nullptr), motionCamera(nullptr), resultPair{nullptr, nullptr}, auxA(0), auxB(0) {
    std::memset(&block, 0, sizeof block);
    follow = SceneNew<BattleCameraNormal>();
    current = follow;
}

BattleCameraManager::~BattleCameraManager() { Unload(); }

void BattleCameraManager::Initialize() {
    BattleCameraPerspective(&block.projection, kProjectionScale, kFieldOfView, kAspect, kNear, kFar);
    Start(0, 0, 1, nullptr);
    auxA = 0;
    auxB = 0;
}

void BattleCameraManager::Reset() {
    resultPair.first = nullptr;
    resultPair.second = nullptr;
    block.flags = 0;
    Initialize();
}

void BattleCameraManager::Update(float ticks) {
    BattleManager* m = BattleManager::Current();
    // The pause view owns the picture while it runs.
    if (m && m->pauseInput && (m->pauseInput->state & BattlePauseInput::kPauseView)) return;
    if (current) {
        current->Update(ticks);
        block.eye = current->eye;
        block.target = current->target;
        block.yaw = current->yaw;
        block.position = current->anchor;
        BattleCameraLookAt(&block.view, block.eye, block.target);
    }
    if (m && m->pauseCamera) m->pauseCamera->Begin(block.eye, block.target, block.projection);
    if (m && m->weapons) m->weapons->UpdateFade();
}

void BattleCameraManager::Unload() {
    current = nullptr;
    motionCamera = nullptr;
    SceneDelete(follow);
}

int BattleCameraManager::Start(int a, unsigned type, int c, Fighter* fighter) {
    block.type = int32_t(type);
    block.requestA = a;
    block.requestC = c;
    block.requestFighter = fighter;
    // Types 0, 1, 4, 5, 7 and 8 are the follow camera's modes; until the
    // special cameras exist, it frames the other types as well.
    current = follow;
    if (current) current->Start(a, type, c, fighter);
    return 1;
}

void BattleCameraManager::StartMotionCamera(int mode, uint32_t motionKey, const Vector3* position, bool commonPack,
                                            Fighter* owner, bool loop, float yaw) {
    (void)mode, (void)motionKey, (void)position, (void)commonPack, (void)owner, (void)loop, (void)yaw;
    // No camera motion can be found yet: the normal camera takes over, and a
    // caller polling for the motion's end sees it finished.
    Start(0, 0, 1, nullptr);
    if (current) current->finished = 1;
}

void BattleCameraManager::GetEyeAndTarget(Vector3* eye, Vector3* target) const {
    if (eye) *eye = block.eye;
    if (target) *target = block.target;
}

float BattleCameraManager::GetYawFor(const Fighter* /*fighter*/) const { return block.yaw; }

int BattleCameraManager::PackYaw() const { return PackCameraYaw(block.yaw); }
