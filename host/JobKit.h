// hostcore's services of the part-time-job games: the job's indexed archive
// and the second heap its entries are copied to, the full-screen fade quad,
// the paged operation guide, the three ready-made job windows (difficulty
// select, result, rank result), layout sprites (one animated node of a CSE
// layout), the count-up of the money counters and the effects of an effect
// pack. The stand-in records every call and keeps what tests ask about
// (hostcore/control/JobKitControl.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "host/Layout.h"
#include "host/Motion.h"
#include "host/ObjectManager.h"
#include "host/PackReader.h"
#include "host/Pad.h"
#include "host/Types.h"

// Blocks that outlive the temporary heap; the stand-in counts the live ones.
namespace SecondHeap {
void* Alloc(size_t bytes);
// Accepts null.
void Free(const void* block);
}  // namespace SecondHeap

struct JobEntry {
    const void* data;
    uint32_t size;
};

// A job's archive: numbered entries of a pack in memory (entry n is the
// pack's entry of key n). The archive keeps the caller's pack.
class JobArchive {
public:
    JobArchive();
    ~JobArchive();
    // Bind to a pack of `size` bytes; false (and unbound) for a damaged pack.
    bool Attach(const void* pack, uint32_t size);
    bool IsAttached() const;
    // Entry `entry` into `out`: heap 0 gives a copy the caller keeps and frees
    // with SecondHeap::Free, heap 1 a copy in the temporary heap. False, with
    // out = {null, 0}, for a missing entry or no memory.
    bool GetEntry(int entry, JobEntry* out, int heap);

private:
    PackReader reader_;
};

// The full-screen quad the job states draw their fade with.
class FadeQuad {
public:
    FadeQuad();
    ColorArgb colour;
    void Draw();
};
// Set the alpha byte of an ARGB colour.
void ColorSetArgb(ColorArgb* colour, uint32_t alpha);

// Input as the job states take it: the pad of this frame.
typedef PadState InputState;
const InputState* GetInputState();

// The paged how-to-play window of a job state.
class OperationGuide {
public:
    OperationGuide();
    ~OperationGuide();
    void Reset();
    void Finish();
    void Update(float dt);
    bool IsOpen();
    // The guide takes the pad when it is open (it pages and closes).
    bool HandleInput(const InputState* input);
    void SetFlag(int flag);
    // Open on the first page (the state shows its how-to-play).
    void Open();
    // The open page over the table (nothing while closed).
    void Draw();

private:
    friend struct JobKitAccess;
    bool open_ = false;
    int flag_ = 1;
};

// Callbacks of the job windows: the first value is hostcore's and unused by
// the scenes; then the scene's context and the callback's own values.
typedef void (*JobWindowDecide)(int first, void* context, uint8_t a, uint8_t b);
typedef void (*JobWindowText)(int first, void* context, uint16_t* out, int capacity, int line);
typedef void (*JobWindowNotify)(int first, void* context);

// What a window gets besides its byte record: the layouts it draws with and
// the scene's callbacks (hostcore keeps pointers apart from the record, so
// the record's offsets hold on every target).
struct JobWindowLinks {
    CseRef layout[2];
    void* context = nullptr;
    JobWindowDecide decide = nullptr;
    JobWindowText text = nullptr;
    JobWindowNotify notify[3] = {nullptr, nullptr, nullptr};
};

// One ready-made window: opened with its record, then updated and drawn until
// the player ends it; it reports through the callbacks.
class JobWindow {
public:
    explicit JobWindow(int kind);
    ~JobWindow();
    JobWindow(const JobWindow&) = delete;
    JobWindow& operator=(const JobWindow&) = delete;
    void Open(const uint8_t* record, uint32_t size, const JobWindowLinks* links);
    void Update(float dt);
    void Draw();
    void Term();
    int GetState();
    // The line text the window shows when the scene has none of its own.
    void FormatDefaultText(uint16_t* out, int capacity, int line);

private:
    friend struct JobKitAccess;
    int kind_;
    bool open_ = false;
    std::vector<uint8_t> record_;
    JobWindowLinks links_;
};
class DifficultySelectWindow : public JobWindow {
public:
    DifficultySelectWindow() : JobWindow(0) {}
};
class ResultWindow : public JobWindow {
public:
    ResultWindow() : JobWindow(1) {}
};
class RankResultWindow : public JobWindow {
public:
    RankResultWindow() : JobWindow(2) {}
    bool IsPromoted();
};

// One animated node of a CSE layout, with its parts shown, hidden, scaled
// and coloured. A freshly created sprite is visible; its animation holds on
// its last frame once it has run its length.
class LayoutSprite {
public:
    explicit LayoutSprite(int id);
    virtual ~LayoutSprite();
    virtual void SetAnimation(int row);
    virtual int GetAnimation();

    // Bind to node `node` of `cse` with animation `animKey`; 0 when refused
    // (no layout).
    int Create(const CseRef& cse, uint16_t node, uint32_t animKey);
    void FinishCreate();
    void Play();
    void Pause();
    void Rewind();
    void SetAnimTime(float seconds);
    bool IsPlaying();
    void SetHidden(bool hidden);
    void SetPartHidden(int part, bool hidden);
    void SetPosition(const Vector3* position);
    void GetPosition(Vector3* out);
    void SetPartScale(int part, float scale);
    void SetPartColor(int part, const uint8_t rgba[4]);
    void Update(float dt);
    void Draw();

private:
    friend struct JobKitAccess;
    bool bound_ = false;
    bool hidden_ = false;
    bool playing_ = false;
    float time_ = 0.0f;
    uint16_t node_ = 0;
    uint32_t animKey_ = 0;
    Vector3 position_ = {0.0f, 0.0f, 0.0f};
    std::map<int, bool> partHidden_;
    std::map<int, float> partScale_;
    std::map<int, uint32_t> partColour_;
};

// A number that counts from its shown value towards a target.
class CountUp {
public:
    int target = 0;
    int shown = 0;
    uint8_t counting = 0;
    uint8_t flag2 = 1;
    void Start();
    // One step towards the target; counting clears on arrival.
    void Update();
    // Stop counting; the caller then sets what is shown.
    void Reset() { counting = 0; }
    // Jump to the target.
    void Finish() {
        shown = target;
        counting = 0;
    }
};

// The job games' own scene objects (effects, item and skeleton models):
// made by their holders, given back with ObjectManager::Release; whatever an
// overlay leaves is released when it unloads.
class JobObject : public SceneObject {
public:
    JobObject();
    ~JobObject() override;
    Vector3 position = {0.0f, 0.0f, 0.0f};
    Vector3 rotation = {0.0f, 0.0f, 0.0f};
};

// An effect of the effect pack, advanced by the scene in steps of seconds.
class Effect : public JobObject {
public:
    Effect(uint32_t key, bool variant);
    uint32_t Key() const { return key_; }
    void Update(float seconds);
    void Draw() override;
    void SetParam(float value);
    void SetInitialColor(ColorArgb colour);
    void SetColor(ColorArgb colour);
    void FadeColor(ColorArgb colour, float seconds);
    void SetNodeColor(uint32_t nodeKey, ColorArgb colour);
    uint8_t ended = 0;
    static void SetRenderMode(int a, int b);

private:
    uint32_t key_;
    bool variant_;
};
namespace EffectPack {
// An effect of the loaded pack by key (HashName of its name); the stand-in
// makes one for any key. Released with ObjectManager::Release.
Effect* Create(uint32_t key);
Effect* CreateVariant(uint32_t key);
}  // namespace EffectPack

// A prop of the item-model pack.
class ItemModel : public JobObject {
public:
    explicit ItemModel(int id) : id_(id) {}
    int Id() const { return id_; }
    void Update(float dt);
    void Draw() override;

private:
    int id_;
};
namespace ModelPackHolder {
void Load(const void* data, const void* textures);
void Unload();
// Null when no pack is loaded.
ItemModel* Create(int id);
}  // namespace ModelPackHolder

// A small animated model of the skeleton pack; its bones are numbered.
class SkeletonModel : public JobObject {
public:
    static constexpr int kBoneCount = 8;
    explicit SkeletonModel(int id);
    void SetMotion(const MotionRef& motion, int loop);
    void SetFrame(float frame);
    void SetBlendWeight(float weight);
    void Update();
    void Draw() override;
    // The bone's world matrix, or null for a bone the model lacks.
    const Matrix4* FindBone(int bone);
    Vector3 scale = {1.0f, 1.0f, 1.0f};
    Matrix4 world;
    bool translucent = false;
    float opacity = 1.0f;

private:
    int id_;
    Matrix4 bones_[kBoneCount];
};
namespace PackHolder32 {
void Load(const void* data, const void* textures);
void Unload();
SkeletonModel* Create(int id);
}  // namespace PackHolder32
