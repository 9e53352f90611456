/*
 * Takes the calls that set up screen effects, transitions, overlays and ripples, hands their
 * arguments to the trace and keeps some of the values for later calls. ScreenEffect and
 * ScreenOverlay each have one shared object, behind GetScreenEffect and GetScreenOverlay, while a
 * ScreenImage is made and destroyed on request. Filter data goes into a shared map by key, and
 * ScreenEffect itself remembers the keys of the two filters set last. The ScreenEffectControl
 * functions read this state back, and the module object at the end registers the functions that
 * reset it.
 */
#include "host/ScreenEffect.h"

#include <map>

#include "host/NameHash.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/ScreenEffectControl.h"
#include "hostcore/control/ScreenFaderControl.h"

// Reads the underscored fields of ScreenEffect on behalf of the ScreenEffectControl functions, so
// a renamed or retyped field has to be followed up here and not in those functions.
struct ScreenEffectAccess {
    static int StageEnabled(const ScreenEffect* e) { return e->stageEnabled_; }
    static uint32_t Modes(const ScreenEffect* e) { return e->modes_; }
    static const ScreenEffect* Get() { return GetScreenEffect(); }
    static int FilterEnabled() { return Get()->filterEnabled_; }
    static int HitEffect() { return Get()->hitEffect_; }
    static float MixFactor() { return Get()->mixFactor_; }
    // The mask keeps the index inside the two-element array whatever is passed: 0 and 2 read the
    // first key, 1 and 3 the second.
    static uint32_t FilterKey(int which) { return Get()->filterKeys_[which & 1]; }
};

namespace {
// Filter data by key: pointers into whatever registered it (a stage set, an
// overlay's own tables).
std::map<uint32_t, const void*>& Filters() {
    // A static inside the function is built on first use, so the map exists even when a static
    // object in another file registers a filter before main.
    static std::map<uint32_t, const void*> filters;
    return filters;
}
// The host's own filters, there for every overlay whatever it registers
// (host filter format, as the scenes' built-in filters): "Greyscale", the
// picture without its colour.
constexpr float kGreyscaleFilter[21] = {0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f,
                                        1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
// Compares by hash because filters are known by key alone; a key that is not built in gives null.
const void* HostFilter(uint32_t key) { return key == HashNameConst("Greyscale") ? kGreyscaleFilter : nullptr; }
std::vector<ScreenEffectControl::Ripple>& Ripples() {
    static std::vector<ScreenEffectControl::Ripple> ripples;
    return ripples;
}
}  // namespace

void ScreenEffect::SetStageFlag(int flag) { HOST_CALL(flag); }
void ScreenEffect::SetStageFilter(int filter) { HOST_CALL(filter); }
void ScreenEffect::SetStageValueA(float value) { HOST_CALL(value); }
void ScreenEffect::SetStageValueB(float value) { HOST_CALL(value); }
void ScreenEffect::SetLevel(float level) {
    level_ = level;
    HOST_CALL(level);
}
void ScreenEffect::SetCenter(float x, float y) { HOST_CALL(x, y); }
void ScreenEffect::SetOption(int option) { HOST_CALL(option); }
void ScreenEffect::SetModeInt(int value) { HOST_CALL(value); }
void ScreenEffect::SetModeFloatA(float value) { HOST_CALL(value); }
void ScreenEffect::SetModeFloatB(float value) { HOST_CALL(value); }
void ScreenEffect::SetFlagA(int flag) { HOST_CALL(flag); }
void ScreenEffect::SetValueA(float value) { HOST_CALL(value); }
void ScreenEffect::SetSwitch(int on) { HOST_CALL(on); }
void ScreenEffect::SetAmount(float amount) { HOST_CALL(amount); }
void ScreenEffect::SetStageEnabled(int enabled) {
    stageEnabled_ = enabled;
    HOST_CALL(enabled);
}
// Clears the two chosen keys only. The filter switch, the mix factor and the data registered in
// the library stay as they are.
void ScreenEffect::ResetFilters() {
    HOST_CALL();
    filterKeys_[0] = filterKeys_[1] = 0;
}
void ScreenEffect::SetFilterRect(const int rect[4]) { HOST_CALL(rect[0], rect[1], rect[2], rect[3]); }
void ScreenEffect::ResetMix() { HOST_CALL(); }
void ScreenEffect::SetFilterEnabled(int enabled) {
    filterEnabled_ = enabled;
    HOST_CALL(enabled);
}
// Bits add up over calls: enabling 0x1 and then 0x4 leaves 0x5, and DisableMode(0x1) then leaves
// 0x4. Bits that are not named in the call keep their state.
void ScreenEffect::EnableMode(uint32_t bits) {
    modes_ |= bits;
    HOST_CALL(bits);
}
void ScreenEffect::SetView(const Vector3& eye, const Vector3& target, float range) {
    HOST_CALL(eye.x, eye.y, eye.z, target.x, target.y, target.z, range);
}
void ScreenEffect::DisableMode(uint32_t bits) {
    modes_ &= ~bits;
    HOST_CALL(bits);
}
// Only the key is kept. The filter pointer goes to the trace and is not entered in
// ScreenFilterLibrary, so a later Find depends on a separate Register.
void ScreenEffect::SetFilterA(uint32_t key, const void* filter) {
    filterKeys_[0] = key;
    HOST_CALL(key, filter);
}
void ScreenEffect::SetFilterB(uint32_t key, const void* filter) {
    filterKeys_[1] = key;
    HOST_CALL(key, filter);
}
void ScreenEffect::SetFilterMix(int flag, int unused, float c, float d) { HOST_CALL(flag, unused, c, d); }
void ScreenEffect::SetHitEffect(int on) {
    hitEffect_ = on;
    HOST_CALL(on);
}
void ScreenEffect::SetMixFactor(float factor) {
    mixFactor_ = factor;
    HOST_CALL(factor);
}
// A null pair is traced as 0, 0 instead of being read.
void ScreenEffect::SetOffset(int which, const float* pair) {
    HOST_CALL(which, pair ? pair[0] : 0.0f, pair ? pair[1] : 0.0f);
}
void ScreenEffect::SetOffsetScale(const float* pair) { HOST_CALL(pair ? pair[0] : 0.0f, pair ? pair[1] : 0.0f); }
void ScreenEffect::ResetDefaultFilter() { HOST_CALL(); }
void ScreenEffect::SetParamA(float value) { HOST_CALL(value); }
void ScreenEffect::SetParamB(float value) { HOST_CALL(value); }
void ScreenEffect::SetParamPair(float a, float b) { HOST_CALL(a, b); }
// Update and Apply report the mode bits as the EnableMode and DisableMode calls have left them,
// and change nothing.
void ScreenEffect::Update(float dt) { HOST_CALL(dt, modes_); }
void ScreenEffect::Apply() { HOST_CALL(modes_); }
// Sets back the level alone; modes, filter keys and switches survive. ResetScreenEffect is what
// puts the whole object back to its starting state.
void ScreenEffect::Reset() {
    level_ = 0.0f;
    HOST_CALL();
}

void ScreenTransition::SetTimes(int newFlags, float a, float b) { HOST_CALL(newFlags, a, b); }
void ScreenTransition::SetDelay(float delay) { HOST_CALL(delay); }
void ScreenTransition::SetSource(uintptr_t surface) { HOST_CALL(GraphicsControl::TraceAddress(surface)); }
// The flags field takes the low eight bits, while the trace gets the full argument: 0x101 is
// stored as 0x01.
void ScreenTransition::SetFlags(int newFlags) {
    flags = uint8_t(newFlags);
    HOST_CALL(newFlags);
}
// Sets bit 0 and leaves the other flags alone, so flags given through SetFlags before the start
// still hold. The trace shows them with the bit already set.
void ScreenTransition::Start() {
    flags |= 1u;
    HOST_CALL(effectNumber, flags);
}
void ScreenTransition::Update(int mode, float dt) { HOST_CALL(mode, dt); }

void ScreenShake::Stop() { HOST_CALL(level); }
void ScreenShake::Reset() {
    level = 0;
    HOST_CALL();
}
void ScreenShake::Update(int newLevel) { HOST_CALL(newLevel); }

void CameraSide::Reset() { HOST_CALL(); }
void CameraSide::Update(float dt) { HOST_CALL(dt); }
// The effect is remembered by address and not owned. The trace gets only whether there was one,
// which keeps it free of an address that differs between runs.
void CameraSide::Attach(ScreenEffect* effect) {
    attached_ = effect;
    HOST_CALL(effect != nullptr);
}
void CameraSide::Detach() {
    attached_ = nullptr;
    HOST_CALL();
}
void CameraSide::SetEnabled(int enabled) {
    enabled_ = enabled;
    HOST_CALL(enabled);
}
// Leaves no trace entry while disabled, unlike ScreenOverlay::Draw, which reports its state either
// way.
void CameraSide::Draw() {
    if (enabled_) HOST_CALL();
}

void ScreenPass::Begin() { HOST_CALL(); }
void ScreenPass::End() { HOST_CALL(); }
void ScreenPass::SetSource(uintptr_t surface) { HOST_CALL(GraphicsControl::TraceAddress(surface)); }
// Counts the taps added since the last Render. Begin does not clear the count, so taps added
// before it are included too.
void ScreenPass::AddTap(float x, float y, float weight) {
    ++taps;
    HOST_CALL(x, y, weight);
}
// The count is traced before it is cleared; the other way round it would always read 0. Three
// AddTap calls give a Render with 3, and a second Render straight after gives 0.
void ScreenPass::Render() {
    HOST_CALL(taps);
    taps = 0;
}

// Constructor and destructor report the object as a pair, so the trace can match each filter made
// with its release.
ScreenFilter::ScreenFilter() { HostTrace::ObjectCreated(this); }
ScreenFilter::~ScreenFilter() { HostTrace::ObjectReleased(this); }
// The first value is read only when count is above 0, so an empty record is not touched and is
// traced as 0.
void ScreenFilter::Setup(const float* record, int count) {
    HOST_CALL(static_cast<const void*>(this), count, count > 0 ? record[0] : 0.0f);
}
void ScreenEffect::Begin() { HOST_CALL(); }
void ScreenEffect::BeginMask() { HOST_CALL(); }
void ScreenEffect::EndMask() { HOST_CALL(); }
bool ScreenEffect::IsBusy() { return HOST_RETURN(false); }
ScreenEffect* GetScreenEffect() {
    static ScreenEffect effect;
    return &effect;
}

void ScreenOverlay::SetTarget(uintptr_t surface) {
    HOST_CALL(GraphicsControl::TraceAddress(surface));
    target_ = surface;
}
void ScreenOverlay::SetEnabled(bool enabled) {
    HOST_CALL(enabled);
    enabled_ = enabled;
}
// The second traced value is true only when the overlay is enabled and has a target; surface 0
// stands for no target.
void ScreenOverlay::Draw() { HOST_CALL(GraphicsControl::TraceAddress(target_), enabled_ && target_ != 0); }
// Drops both the target and the switch, so a later SetTarget alone does not bring the overlay
// back: SetEnabled has to follow as well.
void ScreenOverlay::Release() {
    HOST_CALL();
    target_ = 0;
    enabled_ = false;
}
ScreenOverlay* GetScreenOverlay() {
    static ScreenOverlay overlay;
    return &overlay;
}

namespace ScreenFilterLibrary {
// Keeps the pointer and not a copy, so the data must stay alive until Clear or a reset drops it.
// Registering a key again replaces its entry, while null data is traced but leaves an earlier
// entry in place.
void Register(uint32_t key, const void* data) {
    HOST_CALL(key, data);
    if (data) Filters()[key] = data;
}
// Registered data comes first, so an overlay that registers its own "Greyscale" hides the built-in
// one until the map is cleared. A key known to neither gives null.
const void* Find(uint32_t key) {
    auto it = Filters().find(key);
    return it == Filters().end() ? HostFilter(key) : it->second;
}
// Empties the registered entries only; the built-in filter can still be found afterwards.
void Clear() {
    HOST_CALL();
    Filters().clear();
}
}  // namespace ScreenFilterLibrary

namespace ScreenRipple {
void Init(uintptr_t renderTarget) { HOST_CALL(GraphicsControl::TraceAddress(renderTarget)); }
void Release() { HOST_CALL(); }
// Adds the ripple at the end of the list. Update does not age or remove it, so the list holds the
// ripples since the last reset in the order they were started.
void Start(int kind, float x, float y, float strength, float size, float speed, float time, float angle) {
    Ripples().push_back(ScreenEffectControl::Ripple{kind, x, y, strength, size, speed, time, angle});
    HOST_CALL(kind, x, y, strength, size, speed, time, angle);
}
void Update(float seconds) { HOST_CALL(seconds); }
}  // namespace ScreenRipple

// The caller owns the image and gives it back through Destroy, which reports the same address
// before deleting it.
ScreenImage* ScreenImage::Create() {
    ScreenImage* image = new ScreenImage();
    HOST_CALL(static_cast<const void*>(image));
    return image;
}
void ScreenImage::Destroy(ScreenImage* image) {
    HOST_CALL(static_cast<const void*>(image));
    delete image;
}
void ScreenImage::SetTexture(const void* t) {
    texture = t;
    HOST_CALL(static_cast<const void*>(this), t);
}
// Traces changes only, which is why the comparison comes before the store: setting the same value
// each frame adds no entries.
void ScreenImage::SetVisible(int v) {
    if (v != visible) HOST_CALL(static_cast<const void*>(this), v);
    visible = v;
}
// An index outside 0 to 3 is ignored, which protects the four-element array.
void ScreenImage::SetValue(int which, float value) {
    if (which >= 0 && which < 4) values[which] = value;
}

namespace ScreenEffectControl {
int StageEnabled() { return ScreenEffectAccess::StageEnabled(GetScreenEffect()); }
uint32_t Modes() { return ScreenEffectAccess::Modes(GetScreenEffect()); }
uint32_t FaderTarget() { return ScreenFaderControl::Target(); }
size_t FilterCount() { return Filters().size(); }
int FilterEnabled() { return ScreenEffectAccess::FilterEnabled(); }
int HitEffect() { return ScreenEffectAccess::HitEffect(); }
float MixFactor() { return ScreenEffectAccess::MixFactor(); }
uint32_t FilterKey(int which) { return ScreenEffectAccess::FilterKey(which); }
// The leading :: picks the list function of the unnamed namespace; without it this function would
// call itself. The result refers to the live list, so a later Start can move its elements.
const std::vector<Ripple>& Ripples() { return ::Ripples(); }
}  // namespace ScreenEffectControl

namespace {
// Assigns fresh values into the shared objects, so pointers handed out earlier stay valid. Filters
// and ripples live outside those objects and are cleared separately.
void ResetScreenEffect() {
    *GetScreenEffect() = ScreenEffect();
    *GetScreenOverlay() = ScreenOverlay();
    Filters().clear();
    Ripples().clear();
}
// Drops the filter pointers but keeps effect, overlay and ripples. Pointers into an overlay's
// tables must not outlive those tables.
void ForgetFilters() { Filters().clear(); }
// Appends the registered data pointers to the list without clearing it first; the built-in filter
// is not among them.
void ListFilters(std::vector<const void*>* out) {
    for (const auto& f : Filters()) out->push_back(f.second);
}
StandIn::Module g_screenEffectModule("ScreenEffect", &ResetScreenEffect, &ForgetFilters, &ListFilters);
}  // namespace
