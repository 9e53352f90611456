// The prologue overlay's scene: at a chapter's start it plays the opening
// sequence, the stage's mission introduction or the plot pages.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "host/Memory.h"
#include "host/PackReader.h"
#include "host/SeqModule.h"
#include "host/SequenceEngine.h"
#include "host/IScene.h"
#include "scene/prologue/PlotPlayer.h"

class ScenePrologue : public IScene {
public:
    enum State : int32_t { kWait = 0, kSave = 1, kMission = 2, kPlot = 3, kOpening = 4, kEnd = 5, kNoState = 6 };
    static constexpr int kArenaCount = 5;

    ScenePrologue();
    ~ScenePrologue() override;
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    int32_t StateNow() const { return state_; }
    int32_t PendingState() const { return pending_; }
    bool PlotMode() const { return plotMode_; }
    PlotPlayer* Plot() const { return plot_; }
    const SequenceEngine& Engine() const { return engine_; }

private:
    // Copies resource `name` into arena `arena`; null when it is not loaded.
    void* CopyResource(const char* name, int arena, uint32_t* size);

    int32_t state_ = kNoState, pending_ = kNoState, step_ = 0;
    CSE layout_;
    CSENode* stageNode_ = nullptr;
    LayoutTexturesPtr textures_;
    MemoryArena arenas_[kArenaCount];
    void* blocks_[kArenaCount] = {};
    SequenceEngine engine_;
    SeqModuleB layouts_;
    SeqModuleE lights_;
    SeqModuleC camera_;
    SeqModuleG sounds_;
    PackReader sequences_;
    float elapsed_ = 0.0f;
    bool plotMode_ = false;
    PlotPlayer* plot_ = nullptr;
    void* soundBank_ = nullptr;
    bool missionStarted_ = false;
};
