// The title's state machine: one current state, replaced only through
// RequestState, with optional fades of the shared screen fader around the
// change. Linked by every overlay that runs title states; each such overlay
// gives the manager its own factory of states by id before it starts it.
#pragma once
#include <cstdint>

#include "scene/common/SceneSingleton.h"
#include "scene/common/title/ITitleState.h"

// TitleStateFlags.
constexpr uint32_t kTitleFadeOut = 0x1;  // fade to black before the change
constexpr uint32_t kTitleFadeIn = 0x2;   // fade in after it

// The state of `id`, or null for an id without a state.
typedef ITitleState* (*TitleStateFactory)(int id);

class TitleStateManager : public SceneSingleton<TitleStateManager> {
public:
    // The id with which the manager ends without a state.
    static constexpr int kNoStateId = 10000;

    static TitleStateManager* Get() { return Instance(); }
    static void Destroy();

    void SetFactory(TitleStateFactory create) { factory = create; }
    void Start(int id, int p1, int p2);
    // Start without the fade-in: clears the manager and enters `id`.
    void Init(int id);
    // Ignored while another change is pending (the first request wins).
    void RequestState(int id, uint32_t flags, int p1, int p2);
    bool IsRequestPending() const { return requestPending != 0; }
    void ApplyPending();
    void Update(float dt);
    void Draw();
    void Shutdown();
    void ChangeState(int id, int p1, int p2);

    ITitleState* current;
    int32_t pendingId;
    int32_t pendingP1;
    int32_t pendingP2;
    uint32_t pendingFlags;
    uint8_t requestPending;
    TitleStateFactory factory;

private:
    friend struct ::SceneMemoryAccess;
    TitleStateManager();
    ~TitleStateManager();
    void Reset();
};
