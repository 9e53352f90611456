// The viewer's enemy: hostcore's dossier model with the overlay's camera
// sway, which hostcore starts and stops while it presents the figure.
#pragma once
#include "host/Camera.h"
#include "host/DossierPanel.h"

class SceneDossierDossier : public DossierModel {
public:
    void StartCameraSway() override;
    void StopCameraSway() override;
};

// The camera sway of the overlay: a camera rig that follows the figure.
// One instance lives as long as the overlay; its destruction stops the sway.
class DossierCameraSway {
public:
    static DossierCameraSway* GetInstance();
    ~DossierCameraSway() { Stop(); }

    void Start(int modeParameter, float value, float firstLimit, float secondLimit, float rate);
    void Stop();
    void Update(float t);

    CameraRig* rig = nullptr;
    float rate = 0.0f;
    const DossierFigure* target = nullptr;
};
