// The base of every job's resource: the one object a job scene keeps from
// Initialize to Finalize. It owns the screen fader, the job's sound and 29
// layout slots, and loads layouts, the stage and message texts from the job's
// archive. The job's own resource adds its archive, its state ids and its
// parameters.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>

#include "host/Archive.h"
#include "host/Layout.h"
#include "scene/common/arbeit/ArbeitAudio.h"
#include "scene/common/arbeit/ArbeitScreenFader.h"

class SceneArbeit;
class StageObject;

// A layout slot: the shared layout and the layout data it was built from,
// kept for the layout's lifetime (owned, SecondHeap).
struct CseSlot {
    CseRef cse;
    const void* data = nullptr;
};

// A row of the sprite table: the layout slot, the node and the animation key.
struct ArbeitSpriteRow {
    int32_t slot;
    uint32_t node;
    uint32_t animKey;
};

// A job's parameter block: entry `entry` of the resource's archive copied
// when it is exactly `size` bytes, else the block zero-filled (a short entry
// would be read past its end, a long one cut silently); the temporary heap
// is reset after. Null data (or no resource) gives the zero block too.
class ArbeitResource;
void ArbeitLoadParameters(ArbeitResource* res, int entry, uint8_t* block, uint32_t size);
void ArbeitAssignParameters(uint8_t* block, uint32_t size, const void* data, uint32_t dataSize);

class ArbeitResource {
public:
    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* p);

    static constexpr int kCseSlotCount = 29;
    static constexpr int kSpriteRowCount = 200;

    explicit ArbeitResource(SceneArbeit* scene);
    virtual ~ArbeitResource();
    // Once, right after construction, with the temporary heap active.
    // LoadAudio comes last (the sound loader switches the temporary heap off).
    virtual void Load() = 0;
    // Undoes Load: ReleaseStage, ReleaseAllCse, ReleaseAudio.
    virtual void Release() = 0;
    // Once per frame before the state's update; must run audio.Update().
    virtual void Update() = 0;
    virtual JobArchive* GetArchive() = 0;

    // Slot `index` (0..28) from its row of the layout pair table.
    void LoadCse(int index);
    void LoadCseEntries(CseSlot* slot, int layoutEntry, int textureEntry);
    // Also for the slots of other resources (the passages and books hold their own).
    static void ReleaseCse(CseSlot* slot);
    void ReleaseAllCse();
    StageObject* LoadStage(int modelEntry, int textureEntry);
    void ReleaseStage(StageObject* stage);
    // Two entries of the archive in the temporary heap (a model and its
    // textures); each {null, 0} when missing.
    void TakeEntryPair(int first, int second, JobEntry* a, JobEntry* b);
    void LoadAudio();
    void ReleaseAudio();
    // The text of the label formed from `labelFormat` ("MR4_%04d"), cut at 62
    // characters.
    static const char* GetMessage(const char* labelFormat, ...);
    // A row of the sprite table; null outside 0..199.
    static const ArbeitSpriteRow* GetSpriteRow(int row);
    // The layout pair table: entries of slot `index`'s layout and textures;
    // false outside 0..28.
    static bool GetCsePair(int index, int* layoutEntry, int* textureEntry);

    SceneArbeit* scene;
    ArbeitScreenFader fader;
    ArbeitAudio audio;
    CseSlot cse[kCseSlotCount];
};
