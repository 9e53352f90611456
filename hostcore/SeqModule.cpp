/*
 * Carries out the commands of sequence scripts through a set of small modules, each known by a
 * letter. A module registers its commands with itself as owner; when the script runs one, the
 * handler reads the arguments, casts the owner back and calls the module. Modules with a duration
 * keep it in a clock that their Update counts down, and a handler can make the script wait on that
 * clock. For such waits to end, the module's Update must go on being called.
 */
#include "host/SeqModule.h"

#include <cstring>

#include "host/GameFlags.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "hostcore/SeqModuleCommands.h"
#include "hostcore/SequenceScript.h"

namespace {
// A timed command's seconds: script data is outside input, so a negative,
// absurd or not-a-number time counts as none.
constexpr float kMaxSeconds = 600.0f;

// One command of a module (hostcore/SeqModuleCommands.h): the module's
// letter, the command's name and its handler.
struct CommandInfo {
    char module;
    const char* name;
    SequenceCommandFn fn;
};

// Reads an argument as a number: a missing one and one that is neither float nor int count as 0.
float Number(int count, const SequenceArgument* args, int i) {
    if (i >= count) return 0.0f;
    if (args[i].type == kSequenceFloat) return args[i].Float();
    return args[i].type == kSequenceInt ? float(args[i].Int()) : 0.0f;
}
// A float is cut towards zero, so 2.9 gives 2. Converting a float that does not fit is undefined
// in C++, so values beyond the limits, and not-a-number, give 0.
int32_t Int(int count, const SequenceArgument* args, int i) {
    if (i >= count) return 0;
    if (args[i].type == kSequenceFloat) {
        const float f = args[i].Float();
        return f > -2.0e9f && f < 2.0e9f ? int32_t(f) : 0;
    }
    return args[i].Int();
}
// Takes the raw 32 bits whatever the argument's type, as needed for keys, colours and button
// masks. A missing argument gives 0.
uint32_t Bits(int count, const SequenceArgument* args, int i) { return i < count ? args[i].value : 0u; }
// Not-a-number fails both comparisons and so becomes 0. 600 is still accepted, while 601 becomes 0
// and is not cut down to 600.
float Seconds(float s) { return s > 0.0f && s <= kMaxSeconds ? s : 0.0f; }

// The script waits while its module's clock has time left.
class ClockWait : public QSEQSequenceWait {
public:
    explicit ClockWait(const SeqModuleClock& left) : left_(left) {}
    // True means keep waiting. The clock is read afresh each time, so the wait ends once the
    // module's own Update has run it down; the frame time passed here is not used.
    bool Update(float) override { return *left_ > 0.0f; }
    const char* GetName() override { return "SeqModuleWait_Clock"; }

private:
    SeqModuleClock left_;
};

// With no time left no wait is set, and the script goes on at once.
void WaitOn(SequenceWaitRef* result, const SeqModuleClock& clock) {
    if (*clock > 0.0f) result->reset(new ClockWait(clock));
}
// Frame times add up with rounding: a remainder below a microsecond is none.
void Tick(const SeqModuleClock& clock, float dt) {
    // A step longer than the rest also ends at exactly 0: 0.01 left and a step of 0.016 give 0,
    // never a negative time.
    if (*clock > 0.0f && dt > 0.0f) *clock = *clock - dt > 1e-6f ? *clock - dt : 0.0f;
}

// The script waits for one of the buttons to be newly pressed.
class ButtonWait : public QSEQSequenceWait {
public:
    explicit ButtonWait(uint32_t buttons) : buttons_(buttons) {}
    // Any one of the buttons is enough to end the wait; holding one down from before does not
    // count.
    bool Update(float) override { return (GetPad()->pressed & buttons_) == 0; }
    const char* GetName() override { return "SeqModuleWait_Button"; }

private:
    uint32_t buttons_;
};

uint8_t Channel(uint32_t argb, int shift) { return uint8_t(argb >> shift); }

// The handlers: `owner` is the module that registered them.
void ScreenFade(SequenceWaitRef* r, int n, const SequenceArgument* a, int*, void* owner) {
    SeqModuleA* m = static_cast<SeqModuleA*>(owner);
    m->FadeOut(ColorFromArgb(Bits(n, a, 0)), Number(n, a, 1));
    // The clock must be set by the module first, since WaitOn looks at the time left at this
    // moment.
    WaitOn(r, m->Clock());
}
// Sets no wait: the layout's time runs down in the module's Update while the script goes on.
void LayoutShow(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void* owner) {
    static_cast<SeqModuleB*>(owner)->Show(Bits(n, a, 0), Number(n, a, 1));
}
void LayoutHide(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void* owner) {
    static_cast<SeqModuleB*>(owner)->Hide(Bits(n, a, 0));
}
// Arguments are eye x, y, z and then target x, y, z. Missing ones are 0, so three numbers alone
// aim at the origin.
void CameraLook(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void* owner) {
    const Vector3 eye{Number(n, a, 0), Number(n, a, 1), Number(n, a, 2)};
    const Vector3 target{Number(n, a, 3), Number(n, a, 4), Number(n, a, 5)};
    static_cast<SeqModuleC*>(owner)->Look(eye, target);
}
// SetMotion leaves the clock alone for a slot out of range, so the script then waits only for time
// still left from an earlier motion.
void CharaMotion(SequenceWaitRef* r, int n, const SequenceArgument* a, int*, void* owner) {
    SeqModuleD* m = static_cast<SeqModuleD*>(owner);
    m->SetMotion(Int(n, a, 0), Bits(n, a, 1), Number(n, a, 2));
    WaitOn(r, m->Clock());
}
void LightColor(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void* owner) {
    static_cast<SeqModuleE*>(owner)->SetLightColor(Int(n, a, 0), Bits(n, a, 1));
}
void SePlay(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void* owner) {
    static_cast<SeqModuleG*>(owner)->PlaySe(Bits(n, a, 0), 0);
}
void SeStop(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void* owner) {
    static_cast<SeqModuleG*>(owner)->StopSe(Bits(n, a, 0), 0);
}
void WaitTime(SequenceWaitRef* r, int n, const SequenceArgument* a, int*, void* owner) {
    SeqModuleH* m = static_cast<SeqModuleH*>(owner);
    m->Wait(Number(n, a, 0));
    WaitOn(r, m->Clock());
}
// "scene ID A B C": queues a scene request behind the running scene; the
// scene that runs the script sorts out what the request means for it.
void SceneRequestCommand(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void*) {
    const SceneRequest r = {Int(n, a, 0), {Int(n, a, 1), Int(n, a, 2), Int(n, a, 3)}};
    GetSceneManager()->AppendScene(&r);
}
// "flag_set KEY" / "flag_clear KEY": a game flag by its key (a name or a
// 0x key); the town's managers read what the scripts decide through them.
void FlagSet(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void*) {
    HostTrace::Event("SeqModuleH::FlagSet", int(Bits(n, a, 0)));
    GameFlagSet(Bits(n, a, 0));
}
void FlagClear(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void*) {
    HostTrace::Event("SeqModuleH::FlagClear", int(Bits(n, a, 0)));
    GameFlagClear(Bits(n, a, 0));
}
void WaitButton(SequenceWaitRef* r, int n, const SequenceArgument* a, int*, void*) {
    // Only the low 16 bits count as buttons: 0x10001 waits for 0x1, and 0x10000 sets no wait.
    const uint32_t buttons = Bits(n, a, 0) & 0xFFFFu;
    HostTrace::Event("SeqModuleI::WaitButton", buttons);
    // No button to wait for would hold the script for ever.
    if (buttons) r->reset(new ButtonWait(buttons));
}
void CameraShake(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void* owner) {
    static_cast<SeqModuleJ*>(owner)->Shake(Number(n, a, 0), Number(n, a, 1));
}
// Frame counts from 1 to 35999 are passed on; anything else, negative or too large, becomes 0.
void BgmStop(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void*) {
    const int32_t frames = Int(n, a, 0);
    GetStreamPlayer()->Stop(frames > 0 && frames < 36000 ? frames : 0);
}
void LightAmbient(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void* owner) {
    static_cast<SeqModuleL*>(owner)->ambient = Bits(n, a, 0);
    HostTrace::Event("SeqModuleL::Ambient", Bits(n, a, 0));
}
void Caption(SequenceWaitRef* r, int n, const SequenceArgument* a, int*, void* owner) {
    SeqModuleM* m = static_cast<SeqModuleM*>(owner);
    m->Show(Bits(n, a, 0), Number(n, a, 1));
    (void)r;  // the caption stays over the script; the script goes on
}
void Letterbox(SequenceWaitRef*, int n, const SequenceArgument* a, int*, void* owner) {
    static_cast<SeqModuleN*>(owner)->shown = Int(n, a, 0) != 0;
    HostTrace::Event("SeqModuleN::Letterbox", Int(n, a, 0) != 0);
}
void CharaTurn(SequenceWaitRef* r, int n, const SequenceArgument* a, int*, void* owner) {
    SeqModuleO* m = static_cast<SeqModuleO*>(owner);
    m->Turn(Int(n, a, 0), Number(n, a, 1), Number(n, a, 2));
    (void)r;  // a turn runs beside the script
}

// Turns one row of the command list into a table entry. The module name is made a string and its
// first character becomes the letter; the argument column is not used here.
#define HS_SEQ_HANDLER(module, name, args, fn) CommandInfo{#module[0], name, &fn},
const CommandInfo kCommands[] = {HS_SEQ_MODULE_COMMANDS(HS_SEQ_HANDLER)};
#undef HS_SEQ_HANDLER

// Registers the commands of one letter under the hash of their names. The letter must fit the
// owner's class, because the handlers cast the owner back without a check, and the owner must
// outlive the table's use of it.
void RegisterSet(SequenceCommandTable* table, char module, void* owner) {
    for (const CommandInfo& c : kCommands)
        if (c.module == module) SequenceRegisterCommand(table, HashName(c.name), c.fn, owner);
}

// Blends the four colour bytes one by one, rounding to the nearest. The caller has to keep t
// between 0 and 1 so that each byte stays in range.
uint32_t Mix(uint32_t from, uint32_t to, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = Channel(from, shift), b = Channel(to, shift);
        out |= uint32_t(uint8_t(a + (b - a) * t + 0.5f)) << shift;
    }
    return out;
}
}  // namespace

// A
SeqModuleA::SeqModuleA() : from_(0), to_(0), length_(0.0f), left_(new float(0.0f)) {}
void SeqModuleA::Init() {
    HOST_CALL();
    from_ = to_ = 0;
    length_ = *left_ = 0.0f;
}
void SeqModuleA::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'A', this); }
void SeqModuleA::Update(float dt) { Tick(left_, dt); }
// A colour with alpha 0 would not be seen, so it leaves no trace.
void SeqModuleA::Draw() {
    const uint32_t colour = CurrentColor();
    if (colour >> 24) HOST_CALL(colour);
}
void SeqModuleA::Term() {
    HOST_CALL();
    Init();
}
// The colour on show is taken before target and length change, so a fade that cuts off another
// starts from where that one stood. A time of 0 shows the new colour at once.
void SeqModuleA::FadeOut(ColorArgb colour, float seconds) {
    from_ = CurrentColor();
    to_ = colour.argb;
    length_ = *left_ = Seconds(seconds);
    HOST_CALL(to_, length_);
}
// The share done is one minus time left over length: with a length of 2 and 0.5 left it is 0.75.
// The check on the length guards the division.
uint32_t SeqModuleA::CurrentColor() const {
    if (*left_ <= 0.0f || length_ <= 0.0f) return to_;
    return Mix(from_, to_, 1.0f - *left_ / length_);
}

// B
SeqModuleB::SeqModuleB() : shown_(), count_(0) {}
// Setting the count to 0 is enough, since entries beyond it are never read.
void SeqModuleB::Init() {
    HOST_CALL();
    count_ = 0;
}
void SeqModuleB::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'B', this); }
void SeqModuleB::RegisterCommandSet(SequenceCommandTable* table) { RegisterSet(table, 'B', this); }
// Hide moves the last entry into the freed place, so the index stays put to look at that entry
// next. A layout with time 0 has no limit and stays until it is hidden.
void SeqModuleB::Update(float dt) {
    for (int i = 0; i < count_;) {
        Shown& s = shown_[i];
        if (s.left > 0.0f && (s.left -= dt) <= 0.0f) {
            Hide(s.key);
            continue;
        }
        ++i;
    }
}
void SeqModuleB::Term() {
    HOST_CALL();
    count_ = 0;
}
// Each key is listed once: showing it again restarts its time and does not add to it. With the
// list full, a new key is refused and the result is false.
bool SeqModuleB::Show(uint32_t layoutKey, float seconds) {
    HOST_CALL(layoutKey, seconds);
    for (int i = 0; i < count_; ++i)
        if (shown_[i].key == layoutKey) return shown_[i].left = Seconds(seconds), true;
    if (count_ == kMaxShown) return false;
    shown_[count_++] = Shown{layoutKey, Seconds(seconds)};
    return true;
}
// Fills the gap with the last entry, so the order of the list is not kept. An unknown key changes
// nothing.
void SeqModuleB::Hide(uint32_t layoutKey) {
    HOST_CALL(layoutKey);
    for (int i = 0; i < count_; ++i)
        if (shown_[i].key == layoutKey) {
            shown_[i] = shown_[--count_];
            return;
        }
}
bool SeqModuleB::IsShown(uint32_t layoutKey) const {
    for (int i = 0; i < count_; ++i)
        if (shown_[i].key == layoutKey) return true;
    return false;
}

// C
SeqModuleC::SeqModuleC() : eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 1.0f} {}
// Goes back to the constructor's view, with the eye at the origin and the target one unit along z.
void SeqModuleC::Init() {
    HOST_CALL();
    *this = SeqModuleC();
}
void SeqModuleC::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'C', this); }
void SeqModuleC::Term() { HOST_CALL(); }
void SeqModuleC::Look(const Vector3& e, const Vector3& t) {
    eye = e;
    target = t;
    HOST_CALL(e.x, e.y, e.z, t.x, t.y, t.z);
}

// D
SeqModuleD::SeqModuleD() : motion_(), left_(new float(0.0f)) {}
void SeqModuleD::Init() {
    HOST_CALL();
    std::memset(motion_, 0, sizeof motion_);
    *left_ = 0.0f;
}
void SeqModuleD::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'D', this); }
void SeqModuleD::Update(float dt) { Tick(left_, dt); }
void SeqModuleD::Term() {
    HOST_CALL();
    Init();
}
// The slots share one clock, so the time of the newest motion replaces whatever an earlier one had
// left. A slot out of range changes neither motion nor clock.
void SeqModuleD::SetMotion(int slot, uint32_t motionKey, float seconds) {
    HOST_CALL(slot, motionKey, seconds);
    if (slot < 0 || slot >= kSlots) return;
    motion_[slot] = motionKey;
    *left_ = Seconds(seconds);
}
uint32_t SeqModuleD::Motion(int slot) const { return slot >= 0 && slot < kSlots ? motion_[slot] : 0u; }

// E
SeqModuleE::SeqModuleE() : color_() {}
void SeqModuleE::Init() {
    HOST_CALL();
    std::memset(color_, 0, sizeof color_);
}
void SeqModuleE::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'E', this); }
void SeqModuleE::Term() { HOST_CALL(); }
// An index out of range is traced and refused with false. LightColor answers 0 for such an index,
// the same as for a light not yet set.
bool SeqModuleE::SetLightColor(int index, uint32_t argb) {
    HOST_CALL(index, argb);
    if (index < 0 || index >= kLights) return false;
    color_[index] = argb;
    return true;
}
uint32_t SeqModuleE::LightColor(int index) const { return index >= 0 && index < kLights ? color_[index] : 0u; }

// F
void SeqModuleF::Attach(SequenceEngine* engine) {
    HOST_CALL(engine);
    engine_ = engine;
}

// G
SeqModuleG::SeqModuleG(void* owner) : owner_(owner), cues_(), playing_(0) {}
void SeqModuleG::Init() {
    HOST_CALL(owner_);
    playing_ = 0;
}
void SeqModuleG::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'G', this); }
// The cue player keeps its cues itself: nothing to step.
void SeqModuleG::Update(float) {}
// Empties the list of cues without telling the sound player to stop them.
void SeqModuleG::Term() {
    HOST_CALL();
    playing_ = 0;
}
// The cue is played on each call, but its key is listed once. When the list is full the cue still
// plays and is just not listed.
void SeqModuleG::PlaySe(uint32_t cueKey, int flags) {
    HOST_CALL(cueKey, flags);
    GetSePlayer()->PlayByKey(cueKey);
    for (int i = 0; i < playing_; ++i)
        if (cues_[i] == cueKey) return;
    if (playing_ < int(sizeof cues_ / sizeof cues_[0])) cues_[playing_++] = cueKey;
}
// The player is told to stop the cue even if the key is not in the list. Removal fills the gap
// with the last key.
void SeqModuleG::StopSe(uint32_t cueKey, int flags) {
    HOST_CALL(cueKey, flags);
    GetSePlayer()->StopCue(0, cueKey);
    for (int i = 0; i < playing_; ++i)
        if (cues_[i] == cueKey) {
            cues_[i] = cues_[--playing_];
            return;
        }
}

// H
SeqModuleH::SeqModuleH() : left_(new float(0.0f)) {}
void SeqModuleH::Init() {
    HOST_CALL();
    *left_ = 0.0f;
}
void SeqModuleH::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'H', this); }
void SeqModuleH::Update(float dt) { Tick(left_, dt); }
void SeqModuleH::Term() {
    HOST_CALL();
    *left_ = 0.0f;
}
// Replaces the time left instead of adding to it. The trace gets the accepted time, so a request
// for 700 seconds shows as 0.
void SeqModuleH::Wait(float seconds) {
    *left_ = Seconds(seconds);
    HOST_CALL(*left_);
}

// I
void SeqModuleI::Init() { HOST_CALL(); }
void SeqModuleI::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'I', this); }
void SeqModuleI::Term() { HOST_CALL(); }

// J
SeqModuleJ::SeqModuleJ() : strength_(0.0f), left_(new float(0.0f)) {}
void SeqModuleJ::Init() {
    HOST_CALL();
    strength_ = *left_ = 0.0f;
}
void SeqModuleJ::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'J', this); }
void SeqModuleJ::Update(float dt) { Tick(left_, dt); }
void SeqModuleJ::Term() {
    HOST_CALL();
    strength_ = *left_ = 0.0f;
}
void SeqModuleJ::Shake(float strength, float seconds) {
    HOST_CALL(strength, seconds);
    // Not-a-number is the one value unequal to itself, so this test turns it into 0.
    strength_ = strength == strength ? strength : 0.0f;
    *left_ = Seconds(seconds);
}
// The strength holds steady for the whole time and drops to 0 when the clock runs out; it does not
// fade.
float SeqModuleJ::Strength() const { return *left_ > 0.0f ? strength_ : 0.0f; }

// K
void SeqModuleK::Init() { HOST_CALL(); }
void SeqModuleK::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'K', this); }
void SeqModuleK::Term() { HOST_CALL(); }

// L
SeqModuleL::SeqModuleL() : ambient(0) {}
void SeqModuleL::Init() {
    HOST_CALL();
    ambient = 0;
}
void SeqModuleL::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'L', this); }
void SeqModuleL::Term() { HOST_CALL(); }

// M
SeqModuleM::SeqModuleM() : text_(nullptr), left_(new float(0.0f)) {}
void SeqModuleM::Init() {
    HOST_CALL();
    text_ = nullptr;
    *left_ = 0.0f;
}
void SeqModuleM::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'M', this); }
void SeqModuleM::Update(float dt) {
    // Without this early return, a caption shown with time 0 would be removed at the next update.
    // Only a clock that runs out in this very call clears the text.
    if (*left_ <= 0.0f) return;
    Tick(left_, dt);
    if (*left_ <= 0.0f) text_ = nullptr;
}
void SeqModuleM::Draw() {
    if (text_) HOST_CALL(text_);
}
void SeqModuleM::Term() {
    HOST_CALL();
    Init();
}
// A time of 0 shows the caption until the next one.
void SeqModuleM::Show(uint32_t textKey, float seconds) {
    // Key 0 takes the current caption away without a table lookup.
    text_ = textKey ? MessageTable::GetText(textKey) : nullptr;
    *left_ = Seconds(seconds);
    HOST_CALL(textKey, *left_);
}

// N
void SeqModuleN::Init() {
    HOST_CALL();
    shown = false;
}
void SeqModuleN::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'N', this); }
void SeqModuleN::Term() {
    HOST_CALL();
    shown = false;
}

// O
SeqModuleO::SeqModuleO() : facing_(), rate_(), left_(new float(0.0f)) {}
void SeqModuleO::Init() {
    HOST_CALL();
    std::memset(facing_, 0, sizeof facing_);
    std::memset(rate_, 0, sizeof rate_);
    *left_ = 0.0f;
}
void SeqModuleO::RegisterCommands(SequenceCommandTable* table) { RegisterSet(table, 'O', this); }
// The last step is cut to the time left, so a turn does not overshoot: at 90 degrees a second with
// 0.25 seconds left, a frame of 0.5 adds 22.5 degrees. The rates are cleared once the clock
// reaches 0.
void SeqModuleO::Update(float dt) {
    if (*left_ <= 0.0f || dt <= 0.0f) return;
    const float step = dt < *left_ ? dt : *left_;
    for (int i = 0; i < kSlots; ++i) facing_[i] += rate_[i] * step;
    Tick(left_, dt);
    if (*left_ <= 0.0f) std::memset(rate_, 0, sizeof rate_);
}
void SeqModuleO::Term() {
    HOST_CALL();
    Init();
}
// One turn at a time: a new turn ends the one running where it stands.
void SeqModuleO::Turn(int slot, float degrees, float seconds) {
    HOST_CALL(slot, degrees, seconds);
    // Not-a-number and turns of more than ten full circles are refused before anything changes, so
    // a running turn carries on.
    if (slot < 0 || slot >= kSlots || degrees != degrees || degrees > 3600.0f || degrees < -3600.0f) return;
    // All slots share one clock, so each rate has to go; an old rate left here would run on for
    // the new turn's time.
    std::memset(rate_, 0, sizeof rate_);
    *left_ = Seconds(seconds);
    // Spreads the turn evenly over its time: 90 degrees in 2 seconds is a rate of 45. With no time
    // the whole turn is added at once, which also avoids dividing by 0.
    if (*left_ > 0.0f)
        rate_[slot] = degrees / *left_;
    else
        facing_[slot] += degrees;
}
// Angles are summed and not wrapped, so four turns of 90 read as 360. A slot out of range reads as
// 0.
float SeqModuleO::Facing(int slot) const { return slot >= 0 && slot < kSlots ? facing_[slot] : 0.0f; }
