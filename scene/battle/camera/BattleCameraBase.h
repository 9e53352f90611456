// Base of the battle's cameras and the one camera state they all write: each
// camera frames its subject into the shared eye, target, field of view and
// yaw, which the camera manager hands to hostcore's camera once per frame.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;

// Request flags of the shared state: the next update places the camera at
// once; when snapping, the follow camera takes the other side.
constexpr uint32_t kCameraSnap = 0x1;
constexpr uint32_t kCameraFlip = 0x2;

struct BattleCameraState {
    Vector3 eye;
    Vector3 target;
    float pitch;        // degrees: elevation of the target seen from the eye
    float heading;      // degrees: from the target towards the eye
    float roll;         // always 0
    float fieldOfView;  // degrees, vertical
    uint32_t motionRoll;
    float distance;  // ground distance the current camera keeps
    float yaw;       // degrees -180..180, from the target towards the eye
    int32_t mode;
    int32_t type;
    uint32_t requestFlags;
    bool fovActive;
    float fovTarget;
    float fovRemaining;
    float fovRate;
};

// The battle's one camera state (a hostcore global in spirit: every camera
// shares it for the battle's lifetime).
BattleCameraState& SharedCameraState();

class BattleCameraBase {
public:
    static constexpr float kDefaultFieldOfView = 40.0f;

    BattleCameraBase();
    virtual ~BattleCameraBase();

    virtual void Reset() = 0;
    virtual void Start(int mode, int type, bool snap, Fighter* subject);
    virtual void Update(float dt) = 0;
    virtual void Term() {}

    static bool IsOnViewSide(const Vector3* point);
    static void SetFovTransition(float fov, float frames, float rate);
    // The fist fight's name for the transition.
    static void ZoomTo(float fov, float frames, float rate) { SetFovTransition(fov, frames, rate); }
    static void UpdateFov(float dt);
    static void UpdateAngles();
    static void FadeNearObjects(Fighter* a, Fighter* b, Fighter* c);
    static void ClearRequestFlags();
    // The base's start: mode and type into the shared state, snap requested.
    static void StoreStart(int mode, int type, bool snap);
    // The common end of every camera update.
    static void Finish(Fighter* a, Fighter* b, Fighter* c);
    static bool SnapRequested() { return (SharedCameraState().requestFlags & kCameraSnap) != 0; }

    // Fields the battle's other parts touch on the current camera: the stage
    // contact moves the anchor, the intro sets the motion camera's playback
    // speed, the entry queue polls the finished flag, the wall attack sets
    // the three fighter links.
    Vector3 anchor;
    float speed;
    uint8_t finished;
    Fighter* fighters[3];
};

// Helpers of the battle cameras (degrees; headings as in BattleMath).
namespace CameraMath {
constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265f;
// (0, 0, 0) for a null fighter.
Vector3 Root(const Fighter* f);
Vector3 Node(const Fighter* f, int node);
Vector3 Mid(const Vector3& a, const Vector3& b);
Vector3 Add(const Vector3& a, const Vector3& b);
Vector3 Sub(const Vector3& a, const Vector3& b);
Vector3 Scale(const Vector3& a, float s);
// a + (b - a) x t.
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
// v turned by pitch about x, then by yaw about the vertical axis (degrees):
// (0, 0, r) turned by (p, y) points along heading y, lowered by r sin p.
Vector3 Rotate(const Vector3& v, float pitch, float yaw);
int ActionIdOf(const Fighter* f);
int ActionStepOf(const Fighter* f);
// 16-bit packed yaw (degrees / 180 x 32767) and back into -180..180.
int PackYaw(float degrees);
float UnpackYaw(uint16_t packed);
}  // namespace CameraMath
