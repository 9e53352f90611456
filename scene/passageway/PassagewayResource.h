// The passage's shared context: the prompt's layout, the motions, the
// sequence engine and its data, the stage and its collision, the camera,
// the letterbox bars, the request that opened the scene and the prompt.
// Every state, character, the camera and the prompt reach them through it.
#pragma once
#include <cstdint>

#include "host/BgCollision.h"
#include "host/FadeQuad.h"
#include "host/Motion.h"
#include "host/SceneManager.h"
#include "host/SeqModule.h"
#include "host/SequenceEngine.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/passageway/PassagewayCamera.h"
#include "scene/passageway/PassagewayQte.h"

class StageObject;

struct FileBuffer {
    void* data;
    uint32_t size;
};

class PassagewayResource {
public:
    static constexpr uint32_t kCollisionWorkSize = 153600;
    static constexpr int kBarHeight = 15;
    static constexpr int kTopRest = -15, kTopShown = 0;
    static constexpr int kBottomRest = 272, kBottomShown = 257;

    PassagewayResource();
    ~PassagewayResource();

    void Load();
    void Term();
    // `temporary`: the temporary heap (dropped by its reset), else the second heap.
    void ReadPackFile(const char* name, FileBuffer* out, bool temporary);
    // Whether `file` was read and opens as a pack (a damaged one is reported).
    static bool RequirePack(const FileBuffer& file);
    void LoadCse(int index);
    void LoadCseSlot(CseSlot* slot, const char* layoutEntry, const char* textureEntry);
    void ReleaseCse();
    void GetCse(CseRef* out, int index);
    // Starts the sequence `labelKey` of the passage's compiled sequences.
    void StartSequence(uint32_t labelKey);
    bool IsSequenceFinished() const;
    void UpdateSequence(float dt);
    void DrawSequence();
    bool HasSequence() const { return sequence.data != nullptr; }
    StageObject* GetBackground() { return background; }
    void UpdateBackground(float dt);
    void DrawBackground();
    void BeginLighting(const Vector3* position);
    void EndLighting();
    void UpdateLetterbox(bool show, float dt);
    void DrawLetterbox();
    MotionLibrary* GetMotionLibrary() { return &motions; }
    BgCollision* GetCollision() { return &collision; }
    PassagewayCamera* GetCamera() { return &camera; }
    const SceneRequest* GetRequest() const { return &request; }
    PassagewayQte* GetQte() { return &prompt; }

    CseSlot layoutSlots[1];
    MotionLibrary motions;
    SequenceEngine engine;
    FileBuffer sequence;
    SeqModuleG module;
    StageObject* background;
    BgCollision collision;
    uint8_t* collisionWork;
    FadeQuad topBar;
    FadeQuad bottomBar;
    PassagewayCamera camera;
    SceneRequest request;
    PassagewayQte prompt;
};
