// hostcore's enemy-information panel (the dossier model): the figure and the
// information display of one enemy. In the town it is shown before a street
// fight and completes the hand-over to the battle by ending the town scene
// for the pending battle request; the enemy-information scene drives it as
// its model (Setup, Start, Update, Draw, DrawPanel, Term) and gives it the
// camera-sway operations hostcore calls while the figure is presented.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "host/Types.h"

class Camera;

// The figure the panel shows: where it stands and the way it faces.
struct DossierFigure {
    Vector3 position{0.0f, 0.0f, 0.0f};
    float angle = 0.0f;
};

class DossierPanel {
public:
    static constexpr uint8_t kBusyBit = 4;          // state byte: the presentation runs
    static constexpr float kPresentSeconds = 1.0f;  // the stand-in's presentation time
    // The texture a model's set-up asks its texture manager for.
    static constexpr const char* kFigureTexture = "dossier_figure";

    DossierPanel();
    virtual ~DossierPanel();
    // Called when a presentation starts and when it ends (the owner's camera
    // sway); nothing by default.
    virtual void StartCameraSway() {}
    virtual void StopCameraSway() {}
    // The owner's screen treatment around an encounter: the opening
    // (capture, then blend), the closing (capture toggle, then sway with the
    // encounter's camera data) and the clearing (effect, then sway off);
    // nothing by default.
    virtual void StartCapture() {}
    virtual void ToggleCapture() {}
    virtual void StartBlend() {}
    virtual void ClearEffect() {}
    virtual void StartSway(const float* cameraData) { (void)cameraData; }
    virtual void StopSway() {}

    void Load(const void* layoutPack, const void* data, LayoutTexturesPtr textures, int flags);
    void Release();
    // Runs the presentation; when it ends, the panel finishes and, when a
    // scene request is pending, ends the running scene (kind 3).
    void Update(float dt);
    void Draw3D();
    void Draw2D();
    void StartEncounter(const float* cameraData, uint8_t network);
    void Finish();
    bool IsFinished();
    bool IsReady();

    // The model's operations: Setup loads the panel from the layout and
    // dossier packs and requests kFigureTexture from `textures`; Start
    // presents the figure with `camera` (and starts the camera sway).
    void Setup(const void* layoutPack, const void* dossierPack, LayoutTexturesPtr textures, int boss);
    void Start(Camera* camera, int network);
    void Draw() { Draw3D(); }
    void DrawPanel() { Draw2D(); }
    void Term() { Release(); }

    DossierFigure* figure;  // the figure shown (the panel's own)
    uint8_t state;

private:
    const float* cameraData_ = nullptr;  // the encounter's, not owned
    DossierFigure figure_;
    float remaining_;
    bool finished_;
    bool loaded_;
};

// The enemy-information scene's name for the panel.
typedef DossierPanel DossierModel;
