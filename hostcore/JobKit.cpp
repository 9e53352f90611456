/*
 * Backs the job scenes with plain in-memory objects: windows, layout sprites, effects, models, a
 * second heap and an archive reader. Drawing does not render anything here; it reports through
 * HOST_CALL, while the sprites and counters keep just enough state to be inspected. Windows and
 * job objects enter themselves in one shared JobKitState as they are constructed and leave it as
 * they are destroyed. The module hooks use those lists to clean up on a reset or an overlay
 * unload, and the JobKitControl functions use them to find an open window and call the scene back
 * through its links.
 */
#include "host/Archive.h"
#include "host/CountUp.h"
#include "host/Effects.h"
#include "host/FadeQuad.h"
#include "host/InputState.h"
#include "host/JobWindow.h"
#include "host/Layout.h"
#include "host/LayoutSprite.h"
#include "host/ModelObjects.h"
#include "host/Motion.h"
#include "host/OperationGuide.h"
#include "host/Pad.h"
#include "host/SecondHeap.h"
#include "host/Types.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/JobKitControl.h"

// What the stand-in's control reads of its objects.
struct JobKitAccess {
    static int Kind(const JobWindow* w) { return w->kind_; }
    static bool IsOpen(const JobWindow* w) { return w->open_; }
    static std::vector<uint8_t>& Record(JobWindow* w) { return w->record_; }
    static JobWindowLinks& Links(JobWindow* w) { return w->links_; }
    static bool GuideOpen(const OperationGuide* g) { return g->open_; }
    static JobKitControl::SpriteView View(const LayoutSprite* s) {
        JobKitControl::SpriteView v;
        v.bound = s->bound_;
        v.hidden = s->hidden_;
        v.playing = s->playing_;
        v.time = s->time_;
        v.node = s->node_;
        v.animKey = s->animKey_;
        v.position = s->position_;
        // Only parts that SetPartHidden has touched are listed, under hidden or shown by their
        // last setting; an untouched part is in neither list.
        for (const auto& p : s->partHidden_) (p.second ? v.hiddenParts : v.shownParts).push_back(p.first);
        v.partScale = s->partScale_;
        v.partColour = s->partColour_;
        return v;
    }
};

namespace {
struct JobKitState {
    // Blocks from SecondHeap::Alloc that are still to be freed; this list owns them.
    std::vector<const void*> secondBlocks;
    // Not owned: each window adds its own address when constructed, in construction order.
    std::vector<JobWindow*> windows;
    // Live job objects, which ForgetOverlay deletes if nobody did so before.
    std::vector<JobObject*> objects;
    // Whether pack data is loaded. The flags sit here and not in the holders, so all holders of
    // one type share one flag.
    bool itemPack = false;
    bool skeletonPack = false;
    uint32_t quadDraws = 0;
    uint32_t lastQuadColour = 0;
};

// Built on the first call, so an object constructed during static initialisation elsewhere still
// finds the lists ready.
JobKitState& State() {
    static JobKitState state;
    return state;
}

// Clearing the list after the frees lets this run again, as an unload followed by a reset does,
// without freeing a block twice.
void FreeSecondBlocks() {
    for (const void* p : State().secondBlocks) std::free(const_cast<void*>(p));
    State().secondBlocks.clear();
}

void ResetJobKit() {
    // The blocks go first, because the assignment below drops the only list of their addresses.
    FreeSecondBlocks();
    State() = JobKitState();
}

// The overlay's second-heap blocks and effects go with it; its windows are
// its own members and are gone already.
void ForgetOverlay() {
    FreeSecondBlocks();
    // The destructor takes the object out of this list, so the loop asks for the last element
    // afresh each time; an iterator would be invalidated by the delete.
    while (!State().objects.empty()) {
        JobObject* o = State().objects.back();
        HostTrace::ObjectReleased(o);
        delete o;  // leaves the list
    }
    // With the flags down, both model holders return null from Create until something is loaded
    // again.
    State().itemPack = State().skeletonPack = false;
    State().windows.clear();
}

// The open windows call back into the scene that opened them.
void ListHeld(std::vector<const void*>* out) {
    for (JobWindow* w : State().windows)
        if (JobKitAccess::IsOpen(w) && JobKitAccess::Links(w).context) out->push_back(JobKitAccess::Links(w).context);
}

StandIn::Module g_module("JobKit", &ResetJobKit, &ForgetOverlay, &ListHeld);

// When several windows of a kind are open the one constructed first is returned; null when none
// is.
JobWindow* OpenWindow(int kind) {
    for (JobWindow* w : State().windows)
        if (JobKitAccess::Kind(w) == kind && JobKitAccess::IsOpen(w)) return w;
    return nullptr;
}
}  // namespace

void* SecondHeap::Alloc(size_t bytes) {
    // malloc(0) may return null, which would look like a failure, so an empty request takes one
    // byte.
    void* p = std::malloc(bytes ? bytes : 1);
    if (p) State().secondBlocks.push_back(p);
    return p;
}
// Frees only what the list holds. Null, a pointer from another heap or a block already swept by
// FreeSecondBlocks is ignored.
void SecondHeap::Free(const void* block) {
    HOST_CALL(block);
    if (!block) return;
    std::vector<const void*>& b = State().secondBlocks;
    auto it = std::find(b.begin(), b.end(), block);
    if (it == b.end()) return;
    b.erase(it);
    std::free(const_cast<void*>(block));
}

JobArchive::JobArchive() {}
JobArchive::~JobArchive() {}
bool JobArchive::Attach(const void* pack, uint32_t size) { return reader_.Attach(pack, size); }
bool JobArchive::IsAttached() const { return reader_.IsAttached(); }
// Copies an entry out of the attached pack, so the caller gets a block of its own. Heap 0 takes it
// from SecondHeap, where it is tracked and freed with the overlay at the latest; any other value
// takes it from the temporary heap, aligned to 16 bytes and not tracked here.
bool JobArchive::GetEntry(int entry, JobEntry* out, int heap) {
    HOST_CALL(entry, heap);
    if (!out) return false;
    // Cleared before the checks, so that a failed call leaves null and 0 and not the result of an
    // earlier one.
    out->data = nullptr;
    out->size = 0;
    if (entry < 0) return false;
    const void* data = reader_.EntryData(uint32_t(entry));
    const uint32_t size = reader_.EntrySize(uint32_t(entry));
    if (!data) return false;
    void* copy = heap == 0 ? SecondHeap::Alloc(size) : GetTempHeap()->Alloc(size ? size : 1, 16);
    if (!copy) return false;
    std::memcpy(copy, data, size);
    out->data = copy;
    out->size = size;
    return true;
}

FadeQuad::FadeQuad() : colour{0} {}
void FadeQuad::Draw() {
    ++State().quadDraws;
    State().lastQuadColour = colour.argb;
    HOST_CALL(static_cast<const void*>(this), colour.argb);
}
void ColorSetArgb(ColorArgb* colour, uint32_t alpha) {
    // Replaces the top byte and keeps the other three: 0x00123456 with alpha 0x80 becomes
    // 0x80123456. Alpha is masked and not clamped, so 256 gives 0.
    if (colour) colour->argb = (colour->argb & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
}

void Graphics::SetDepthWrite(int on) { HOST_CALL(on); }
void Graphics::SetTextureFilter(int min, int mag) { HOST_CALL(min, mag); }

const InputState* GetInputState() { return GetPad(); }

OperationGuide::OperationGuide() {}
OperationGuide::~OperationGuide() {}
void OperationGuide::Reset() {
    open_ = false;
    HOST_CALL(static_cast<const void*>(this));
}
void OperationGuide::Finish() {
    open_ = false;
    HOST_CALL(static_cast<const void*>(this));
}
void OperationGuide::Update(float dt) { (void)dt; }
bool OperationGuide::IsOpen() { return open_; }
// True means the guide was open when called, whether or not a button was pressed. The press that
// closes it also returns true, so the caller can keep that press from the scene below.
bool OperationGuide::HandleInput(const InputState* input) {
    HOST_CALL(static_cast<const void*>(this));
    if (!open_ || !input) return false;
    // Any of CIRCLE or CROSS closes the last page.
    if (input->pressed & (kPadCircle | kPadCross)) open_ = false;
    return true;
}
void OperationGuide::SetFlag(int flag) {
    flag_ = flag;
    HOST_CALL(static_cast<const void*>(this), flag);
}
void OperationGuide::Open() {
    open_ = true;
    HOST_CALL(static_cast<const void*>(this));
}
void OperationGuide::Draw() {
    if (open_) HOST_CALL(static_cast<const void*>(this));
}

// The list keeps the address, so the window has to stay where it was constructed.
JobWindow::JobWindow(int kind) : kind_(kind) { State().windows.push_back(this); }
JobWindow::~JobWindow() {
    std::vector<JobWindow*>& w = State().windows;
    // Does nothing when ForgetOverlay or a reset has already emptied the list.
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}
void JobWindow::Open(const uint8_t* record, uint32_t size, const JobWindowLinks* links) {
    HOST_CALL(static_cast<const void*>(this), kind_, size);
    // The bytes are copied, so the caller's buffer need not outlive the call. A null record gives
    // an empty range whatever the size says.
    record_.assign(record, record + (record ? size : 0));
    links_ = links ? *links : JobWindowLinks();
    open_ = true;
}
void JobWindow::Update(float dt) { HOST_CALL(static_cast<const void*>(this), dt); }
void JobWindow::Draw() { HOST_CALL(static_cast<const void*>(this)); }
void JobWindow::Term() {
    HOST_CALL(static_cast<const void*>(this));
    open_ = false;
    // Dropping the links also drops the scene's context and callbacks, so nothing here can call
    // into a scene after Term; the record bytes stay readable.
    links_ = JobWindowLinks();
}
int JobWindow::GetState() { return HOST_RETURN(open_ ? 1 : 0, static_cast<const void*>(this)); }
void JobWindow::FormatDefaultText(uint16_t* out, int capacity, int line) {
    HOST_CALL(static_cast<const void*>(this), capacity, line);
    if (!out || capacity <= 0) return;
    // "Line n" as 16-bit characters, cut to the capacity.
    char text[16];
    std::snprintf(text, sizeof(text), "Line %d", line);
    int i = 0;
    for (; i < capacity - 1 && text[i]; ++i) out[i] = uint16_t(uint8_t(text[i]));
    out[i] = 0;
}
bool RankResultWindow::IsPromoted() { return HOST_RETURN(false, static_cast<const void*>(this)); }

LayoutSprite::LayoutSprite(int id) { (void)id; }
LayoutSprite::~LayoutSprite() {}
void LayoutSprite::SetAnimation(int row) { (void)row; }
int LayoutSprite::GetAnimation() { return -1; }
// Binding succeeds whenever the reference is set; the node and key are stored without being looked
// up. A new binding is visible, stopped and at time 0, but position and part settings carry over.
// A failed call only unbinds.
int LayoutSprite::Create(const CseRef& cse, uint16_t node, uint32_t animKey) {
    bound_ = false;
    if (cse) {
        bound_ = true;
        node_ = node;
        animKey_ = animKey;
        hidden_ = false;
        playing_ = false;
        time_ = 0.0f;
    }
    return HOST_RETURN(bound_ ? 1 : 0, static_cast<const void*>(this), node, animKey);
}
void LayoutSprite::FinishCreate() { HOST_CALL(static_cast<const void*>(this)); }
// Has no effect on an unbound sprite, and does not rewind: a finished animation needs Rewind
// first, or the next Update stops it again.
void LayoutSprite::Play() { playing_ = bound_; }
void LayoutSprite::Pause() { playing_ = false; }
void LayoutSprite::Rewind() { time_ = 0.0f; }
void LayoutSprite::SetAnimTime(float seconds) { time_ = seconds; }
bool LayoutSprite::IsPlaying() { return playing_; }
void LayoutSprite::SetHidden(bool hidden) { hidden_ = hidden; }
void LayoutSprite::SetPartHidden(int part, bool hidden) { partHidden_[part] = hidden; }
void LayoutSprite::SetPosition(const Vector3* position) {
    if (position) position_ = *position;
}
void LayoutSprite::GetPosition(Vector3* out) {
    if (out) *out = position_;
}
void LayoutSprite::SetPartScale(int part, float scale) { partScale_[part] = scale; }
void LayoutSprite::SetPartColor(int part, const uint8_t rgba[4]) {
    // Red lands in the lowest byte: {0x11, 0x22, 0x33, 0x44} packs to 0x44332211.
    partColour_[part] = uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
}
// Plays once without looping and rests exactly on the end time. Hidden sprites advance too, since
// only Draw looks at the hidden flag.
void LayoutSprite::Update(float dt) {
    if (!playing_) return;
    time_ += dt;
    if (time_ >= JobKitControl::kSpriteAnimSeconds) {
        time_ = JobKitControl::kSpriteAnimSeconds;
        playing_ = false;
    }
}
void LayoutSprite::Draw() {
    if (bound_ && !hidden_) HOST_CALL(static_cast<const void*>(this), node_, animKey_);
}

void CountUp::Start() {
    // Already at the target means there is nothing to count, and Update stays idle.
    counting = shown != target ? 1 : 0;
    HOST_CALL(target, shown);
}
void CountUp::Update() {
    if (!counting) return;
    const int diff = target - shown;
    // Each call covers an eighth of what is left, so the count slows as it nears the target: from
    // 0 towards 20 it shows 2, 4, 6, 7 and so on. It moves per call and not by time.
    int step = diff / 8;
    // Below a difference of 8 the division gives 0 and the count would never end, so it moves by
    // one in the right direction and lands exactly on the target.
    if (step == 0) step = diff > 0 ? 1 : -1;
    shown += step;
    if (shown == target) counting = 0;
}

JobObject::JobObject() { State().objects.push_back(this); }
JobObject::~JobObject() {
    std::vector<JobObject*>& o = State().objects;
    o.erase(std::remove(o.begin(), o.end(), this), o.end());
}

namespace {
// Reports the creation that ForgetOverlay's release report pairs with.
template <typename T>
T* Made(T* object) {
    HostTrace::ObjectCreated(object);
    return object;
}
}  // namespace

Effect::Effect(uint32_t key, bool variant) : key_(key), variant_(variant) {}
void Effect::Update(float seconds) { HOST_CALL(static_cast<const void*>(this), seconds); }
void Effect::Draw() { HOST_CALL(static_cast<const void*>(this), key_, variant_); }
void Effect::SetParam(float value) { HOST_CALL(static_cast<const void*>(this), value); }
void Effect::SetInitialColor(ColorArgb colour) { HOST_CALL(static_cast<const void*>(this), colour.argb); }
void Effect::SetColor(ColorArgb colour) { HOST_CALL(static_cast<const void*>(this), colour.argb); }
void Effect::FadeColor(ColorArgb colour, float seconds) {
    HOST_CALL(static_cast<const void*>(this), colour.argb, seconds);
}
void Effect::SetNodeColor(uint32_t nodeKey, ColorArgb colour) {
    HOST_CALL(static_cast<const void*>(this), nodeKey, colour.argb);
}
void Effect::SetRenderMode(int a, int b) { HOST_CALL(a, b); }
// Any key yields an effect; unlike the model holders, no pack has to be loaded first.
Effect* EffectPack::Create(uint32_t key) {
    Effect* e = Made(new Effect(key, false));
    HOST_CALL(key, static_cast<const void*>(e));
    return e;
}
Effect* EffectPack::CreateVariant(uint32_t key) {
    Effect* e = Made(new Effect(key, true));
    HOST_CALL(key, static_cast<const void*>(e));
    return e;
}

void ItemModel::Update(float dt) { HOST_CALL(static_cast<const void*>(this), dt); }
void ItemModel::Draw() { HOST_CALL(static_cast<const void*>(this), id_); }
void ModelPackHolder::Load(const void* data, const void* textures) {
    // Only whether data was given is remembered; loading null therefore acts like Unload.
    State().itemPack = data != nullptr;
    HOST_CALL(data, textures);
}
void ModelPackHolder::Unload() {
    State().itemPack = false;
    HOST_CALL();
}
ItemModel* ModelPackHolder::Create(int id) {
    ItemModel* m = State().itemPack ? Made(new ItemModel(id)) : nullptr;
    HOST_CALL(id, static_cast<const void*>(m));
    return m;
}

SkeletonModel::SkeletonModel(int id) : id_(id) {
    // Elements 0, 5, 10 and 15 are the diagonal, so this writes the identity matrix.
    for (int i = 0; i < 16; ++i) world.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    for (int b = 0; b < kBoneCount; ++b) {
        bones_[b] = world;
        bones_[b].m[12] = float(b);  // each bone one unit further along x
    }
}
void SkeletonModel::SetMotion(const MotionRef& motion, int loop) {
    HOST_CALL(static_cast<const void*>(this), motion ? motion->GetKey() : 0u, loop);
}
void SkeletonModel::SetFrame(float frame) { HOST_CALL(static_cast<const void*>(this), frame); }
void SkeletonModel::SetBlendWeight(float weight) { HOST_CALL(static_cast<const void*>(this), weight); }
void SkeletonModel::Update() { HOST_CALL(static_cast<const void*>(this)); }
void SkeletonModel::Draw() { HOST_CALL(static_cast<const void*>(this), id_); }
// Points into the model, so it is valid only while the model lives. The motion calls above do not
// move the bones: bone 3 stays at x = 3.
const Matrix4* SkeletonModel::FindBone(int bone) { return bone >= 0 && bone < kBoneCount ? &bones_[bone] : nullptr; }
void PackHolder32::Load(const void* data, const void* textures) {
    State().skeletonPack = data != nullptr;
    HOST_CALL(data, textures);
}
void PackHolder32::Unload() {
    State().skeletonPack = false;
    HOST_CALL();
}
SkeletonModel* PackHolder32::Create(int id) {
    SkeletonModel* m = State().skeletonPack ? Made(new SkeletonModel(id)) : nullptr;
    HOST_CALL(id, static_cast<const void*>(m));
    return m;
}

// --- control ---
size_t JobKitControl::SecondHeapBlocks() { return State().secondBlocks.size(); }
JobWindow* JobKitControl::OpenWindow(int kind) { return ::OpenWindow(kind); }
const std::vector<uint8_t>& JobKitControl::Record(JobWindow* window) { return JobKitAccess::Record(window); }
const JobWindowLinks& JobKitControl::Links(JobWindow* window) { return JobKitAccess::Links(window); }
bool JobKitControl::Decide(uint8_t a, uint8_t b) {
    // The leading :: picks the file's own lookup; the bare name would find the control function of
    // the same name, which only forwards to it. Decisions go to the kind 0 window alone.
    JobWindow* w = ::OpenWindow(0);
    if (!w || !JobKitAccess::Links(w).decide) return false;
    JobKitAccess::Links(w).decide(0, JobKitAccess::Links(w).context, a, b);
    return true;
}
bool JobKitControl::Notify(int kind, int which) {
    JobWindow* w = ::OpenWindow(kind);
    // The range test has to come before the lookup, as which indexes the three notify callbacks.
    if (!w || which < 0 || which > 2 || !JobKitAccess::Links(w).notify[which]) return false;
    JobKitAccess::Links(w).notify[which](0, JobKitAccess::Links(w).context);
    return true;
}
// Has the scene write the line itself; out and capacity are handed on as given. False means no
// open window or no text callback, and out is untouched.
bool JobKitControl::AskText(int kind, uint16_t* out, int capacity, int line) {
    JobWindow* w = ::OpenWindow(kind);
    if (!w || !JobKitAccess::Links(w).text) return false;
    JobKitAccess::Links(w).text(0, JobKitAccess::Links(w).context, out, capacity, line);
    return true;
}
// Counts since the last reset; an overlay unload leaves this and the last colour in place.
uint32_t JobKitControl::FadeQuadDraws() { return State().quadDraws; }
uint32_t JobKitControl::LastFadeQuadColour() { return State().lastQuadColour; }
JobKitControl::SpriteView JobKitControl::View(const LayoutSprite* s) { return JobKitAccess::View(s); }
bool JobKitControl::GuideOpen(const OperationGuide* guide) { return JobKitAccess::GuideOpen(guide); }
