// hostcore's model viewer: a character model shown on its own (the player
// in a costume, playing motions of a motion library) and the camera that
// frames it in a viewport with a few preset views. A costume change loads
// the model anew: it is not ready for kLoadFrames frames.
#pragma once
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
    void Term();

    uint8_t flag = 0;

private:
    int preset_ = 0;
    float offset_[3] = {0.0f, 0.0f, 0.0f};
};
