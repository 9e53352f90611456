/*
 * Keeps requested steps apart from running ones: a request writes the next fields, and the commits
 * copy them over when the scene asks, so a step change shows from the following CommitAll on.
 */
#include "scene/tilehall/parlour/MhScene.h"

#include "scene/common/minigame/UtilFade.h"

void MhTrace(const char*, ...) {}

namespace {

void Commit(int level, int32_t* current, int32_t next) {
    if (*current == next) return;
    static const char* const kFormats[4] = {"Mhscene : scene1 change %d → %d\n", "Mhscene : scene2 change %d → %d\n",
                                            "Mhscene : scene3 change %d → %d\n", "Mhscene : scene4 change %d → %d\n"};
    MhTrace(kFormats[level - 1], *current, next);
    *current = next;
}

}  // namespace

void MhScene::Clear() { scene1 = scene2 = scene3 = scene4 = next1 = next2 = next3 = next4 = 0; }

// The inner levels go back to 0, so a Request2 meant for the same commit must come after Request1,
// or it is wiped.
void MhScene::Request1(int step) {
    next1 = step;
    next2 = next3 = next4 = 0;
}

void MhScene::Request2(int step) {
    next2 = step;
    next3 = next4 = 0;
}

void MhScene::Commit1() { Commit(1, &scene1, next1); }
void MhScene::Commit2() { Commit(2, &scene2, next2); }
void MhScene::Commit3() { Commit(3, &scene3, next3); }
void MhScene::Commit4() { Commit(4, &scene4, next4); }

void MhScene::CommitAll() {
    Commit1();
    Commit2();
    Commit3();
    Commit4();
}

// Expects CommitAll earlier in the frame: without it scene1 would stay 0 and the fade-in would be
// started again on every call.
bool MhScene::FadeInSteps() {
    if (scene1 == 0) {
        Util_FadeIn();
        Request1(1);
    } else if (scene1 == 1) {
        if (Util_IsFadeInDone()) Request1(2);
    } else {
        return false;
    }
    return true;
}
