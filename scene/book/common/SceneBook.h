// The scene base of the two books: the job scene base's clear colour and
// leaving, and the card scenes' first update, which ends the loading once.
#pragma once
#include "scene/common/arbeit/SceneArbeit.h"

class SceneBook : public SceneArbeit {
public:
    SceneBook();
    ~SceneBook() override;
    // On the first call only: started set and OnLoaded.
    void Update() override;
    // Tells hostcore the book has loaded.
    virtual void OnLoaded();
    // Ends the scene with `transition` (Leave is transition 3).
    void EndWith(int transition);

    bool started;
};
