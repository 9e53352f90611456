// The booth's four states: the countdown and shot (0), the frame choice
// (1), the present to the hostess (2) and the capture (3).
#pragma once
#include <initializer_list>

#include "host/ListBox.h"
#include "host/SequenceEngine.h"
#include "scene/arbeit/stelbo/StelboResource.h"

class ArbeitSprite;

// Showing frame f on a frame sprite: its picture part shown, every other
// frame's hidden, and the overlay parts given hidden as well.
void StelboShowFrame(ArbeitSprite* sprite, int frame, std::initializer_list<int> hiddenOverlays);

class StelboCheeseState : public StelboState {
public:
    enum Phase { kFadeIn, kReady, kCount, kLast, kShot, kFadeOut };
    explicit StelboCheeseState(StelboResource* res) : StelboState(res) {}
    void Enter() override;
    void Leave() override;
    void UpdateMain(float dt) override;
    void Draw() override;

    int phase = kFadeIn;
    ArbeitSprite* countdown = nullptr;
    ArbeitSprite* frame = nullptr;
    ArbeitSprite* hiddenA = nullptr;
    ArbeitSprite* hiddenB = nullptr;
    float timer = 0.0f;
    bool flash = false;
    int lighting = 0;
    float holdTime = 2.0f;
};

// The frame choice: a list of the seven frames (four on screen) beside the
// picture's preview, confirmed by a question.
class StelboEditState : public StelboState {
public:
    enum Phase { kFadeIn, kChoosing, kFadeOut };
    static constexpr int kQuestion = 0, kHelp = 1;
    explicit StelboEditState(StelboResource* res) : StelboState(res) {}
    void Enter() override;
    void Leave() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;
    void ShowPreview(int f);
    void OnRowSelected(int row);
    void OnRowDraw(int row, int x, int y);

    int phase = kFadeIn;
    ListBox* list = nullptr;
    ArbeitSprite* thumbs[StelboResource::kFrames] = {};
    ArbeitSprite* cursorSprite = nullptr;
    ArbeitSprite* large = nullptr;
    ArbeitSprite* title = nullptr;
    ArbeitSprite* front = nullptr;
    ArbeitSprite* back = nullptr;
};

class StelboPresentState : public StelboState {
public:
    enum Phase { kFadeIn, kScript, kFadeOut, kDone };
    explicit StelboPresentState(StelboResource* res) : StelboState(res) {}
    void Enter() override;
    void Leave() override;
    void UpdateMain(float dt) override;
    void Draw() override;

    int phase = kFadeIn;
    SequenceEngine engine;
    ArbeitSprite* background = nullptr;
    int expression = 0;
    bool liked = false;
};

class StelboCaptureState : public StelboState {
public:
    enum Phase { kFadeIn, kHelp, kCapturing, kLeaving };
    static constexpr int kHelpMessage = 2;
    explicit StelboCaptureState(StelboResource* res) : StelboState(res) {}
    ~StelboCaptureState() override;
    void Enter() override;
    void Leave() override;
    float GetDeltaTime(float dt) override;
    bool IsFadeFinished() override;
    void UpdateMain(float dt) override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;
    void StartCapture();
    // The comment part of hostess h's row.
    static int CommentPart(int h, bool favourite, bool alone);

    int phase = kFadeIn;
    ArbeitSprite* overlay = nullptr;
    ArbeitSprite* background = nullptr;
    ArbeitSprite* comment = nullptr;
};
