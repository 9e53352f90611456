// hostcore's model viewer: a character model shown on its own (the player
// in a costume, playing motions of a motion library) and the camera that
// frames it in a viewport with a few preset views. A costume change loads
// the model anew: it is not ready for kLoadFrames frames.
#pragma once
#include "host/Types.h"
#include <cstdint>

class MotionLibrary;
class ResourceManager;

class ViewerModel {
public:
    static constexpr int kLoadFrames = 10;
    // Length of a motion played once, in frames of 1/30 s.
    static constexpr float kMotionFrames = 60.0f;

    ViewerModel();
    ~ViewerModel();
    void Init(MotionLibrary* motions, void* resources);
    void SetCostume(int costume);
    int Costume() const { return costume_; }
    void PlayMotion(uint32_t key, int loop, int blend);
    uint32_t Motion() const { return motion_; }
    void Rotate(float x, float y, float z);
    float Angle() const { return angle_; }
    bool IsReady() const { return loadFrames_ <= 0; }
    void Update(float dt);
    void Draw();
    void Term();

    // Set when a motion played once has reached its end.
    uint8_t motionEnded = 0;

private:
    int costume_ = -1;
    uint32_t motion_ = 0;
    bool loop_ = false;
    float frame_ = 0.0f;
    float angle_ = 0.0f;
    int loadFrames_ = 0;
};

class ViewerCamera {
public:
    ViewerCamera();
    ~ViewerCamera();
    void Init();
    void SetViewport(int x, int y, int width, int height);
    void Update(float dt);
    void BeginDraw();
    void EndDraw();
    void Move(float x, float y, float z, float dt);
    void SetPreset(int preset);
    int Preset() const { return preset_; }
    // The eye and the looked-at point: set at once, or moved there over
    // `frames` (30 a second; 0 or less: at once).
    void SetPosition(const Vector3& eye);
    void SetTarget(const Vector3& target);
    void MovePosition(const Vector3& eye, float frames);
    void MoveTarget(const Vector3& target, float frames);
    const Vector3& Position() const { return eye_; }
    const Vector3& Target() const { return target_; }
    void Term();

    uint8_t flag = 0;

private:
    struct Track {
        Vector3 from, to;
        float seconds, elapsed;
    };
    static void Step(Track* track, Vector3* value, float dt);
    int preset_ = 0;
    Vector3 eye_ = {0.0f, 0.0f, 0.0f};
    Vector3 target_ = {0.0f, 0.0f, 0.0f};
    Track eyeTrack_ = {};
    Track targetTrack_ = {};
    float offset_[3] = {0.0f, 0.0f, 0.0f};
};
