// The parlour scenes' step holder: four nested current steps and the steps
// requested for them. Requests take effect only when the scene commits them
// at the start of its next frame, so one frame always runs on one set.
#pragma once
#include <cstdint>

struct MhScene {
    int32_t scene1, scene2, scene3, scene4;
    int32_t next1, next2, next3, next4;

    void Clear();
    void Request1(int step);
    void Request2(int step);
    void Commit1();
    void Commit2();
    void Commit3();
    void Commit4();
    // The four commits in order, as every holder's frame starts.
    void CommitAll();
    // Steps 0 and 1 of a menu: start the fade-in, then step 2 once it is
    // done. False on any other step.
    bool FadeInSteps();
};

// The parlour units' debug messages: discarded.
void MhTrace(const char* format, ...);
