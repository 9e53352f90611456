// The club's camera: the look modes the states choose and the script's
// camera motions.
#pragma once

class NightclubGame;

class NightclubCamera {
public:
    explicit NightclubCamera(NightclubGame* owner) : owner_(owner) {}
    void Initialize() {}
    void Terminate() {}
    // No camera path is loaded yet: the look mode is kept and recorded, the
    // view is not moved.
    void SetLookMode0();
    void SetLookMode1();
    void SetLookMode2();
    int GetLookMode() const { return lookMode_; }
    // No script camera motion runs yet: there is nothing to stop and no time.
    void StopMotion() { motionTime_ = -1.0f; }
    bool GetMotionTime(float* t) const;
    void Update(float dt, bool ending);
    // Sets no view or projection yet.
    void Apply() {}

private:
    [[maybe_unused]] NightclubGame* owner_;
    int lookMode_ = 0;
    float motionTime_ = -1.0f;
};
