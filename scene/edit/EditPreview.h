// The edited character as a lit, animated figure on the right of the
// screen, and the camera that frames it by the part being edited.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Camera.h"
#include "host/Lighting.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "host/Types.h"
#include "scene/edit/EditRecords.h"

class EditContext;
class Figure;
class MotionLibrary;

class EditPreview {
public:
    explicit EditPreview(EditContext* context) : context_(context) {}
    void Init();
    void Release();
    void Update(float dt);
    void Draw();
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsVisible() const { return visible_; }
    void SetRotation(const Vector3* rotation) { rotation_ = *rotation; }
    // Pulses `channel` of `record` on the figure; the range is kept unused.
    void StartHighlight(uint8_t* record, int channel, int16_t lo, int16_t hi);
    void StopHighlight();
    bool IsHighlighting() const { return highlight_ != nullptr; }
    float HighlightTime() const { return highlightTime_; }
    Figure* GetFigure() const { return figure_; }
    const uint8_t* Record() const { return record_; }
    // The highlight alpha at `time` seconds (one pulse per 0.2 s).
    static int HighlightAlpha(float time);

private:
    void SetMotion(const MotionRef& motion);
    bool CopyParts(const uint8_t* work);
    bool CopyColors(const uint8_t* work);
    bool CopyBody(const uint8_t* work);
    bool CopyHeight(const uint8_t* work);
    void Build();

    EditContext* context_;
    Figure* figure_ = nullptr;
    MotionLibrary* library_ = nullptr;
    MotionRef motion_;
    uint8_t record_[EditCharacter::kSize] = {};
    uint8_t rebuild_ = 1;
    uint8_t visible_ = 0;
    Vector3 position_{0, 0, 0};
    Vector3 rotation_{0, 0, 0};
    DirectionalLight light_;
    uint8_t* highlight_ = nullptr;
    int highlightChannel_ = 0;
    int16_t highlightLo_ = 0, highlightHi_ = 0;
    float highlightTime_ = 0.0f;
};

// The preset views and the glide between them.
class EditCameraRig {
public:
    void Update(int view, bool smooth, EditPreview* preview, float dt);
    void SetView(int view, EditPreview* preview);
    int View() const { return view_; }
    const Vector3& Eye() const { return eye_; }
    const Vector3& Target() const { return target_; }
    const Vector3& Rotation() const { return rotation_; }
    bool Active() const { return active_ != 0; }

private:
    static constexpr int kUnset = 0x7FFFFFFF;
    int view_ = kUnset;
    Vector3 eye_{0, 0, 0}, target_{0, 0, 0}, rotation_{0, 0, 0};
    Vector3 presetEye_{0, 0, 0}, presetTarget_{0, 0, 0}, presetRotation_{0, 0, 0};
    uint8_t active_ = 0;
};

class EditCamera {
public:
    explicit EditCamera(EditContext* context) : context_(context) {}
    void Update(int view, bool smooth, float dt);
    void Apply();
    int View() const { return rig_.View(); }
    const EditCameraRig& Rig() const { return rig_; }
    const Camera& GetCamera() const { return camera_; }

private:
    EditContext* context_;
    Camera camera_;
    EditCameraRig rig_;
};
