// hostcore's overlay screen: a view hostcore shows over the scene (the
// scene then draws no 2D over its 3D and uses no screen zoom).
#pragma once

class SceneOverlay {
public:
    // Non-zero while the overlay screen is shown (the stand-in shows none
    // unless a test sets "SceneOverlay::IsOpen").
    int IsOpen();
};
SceneOverlay* GetSceneOverlay();
