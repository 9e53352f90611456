/*
 * Runs the timing gauge of a bowl, the press counter of the special move and the soul effect that
 * flies between two screen points. The gauge goes from idle through slide in, ready and running to
 * slide out: SetTarget lays out the windows, Show and Start begin the phases, and Update moves the
 * cursor while Judge grades presses. Both write the shared results, where 0 is open, -1 a miss and
 * 1 to 3 a grade; a target once filled stays so until the next Start. The special control has a
 * similar cycle, and all three advance only through Update.
 */
#include "scene/arbeit/ramen/RamenTimingControl.h"

#include <algorithm>

#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/Trace.h"
#include "scene/arbeit/ramen/RamenResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const int kAnimation[RamenTimingControl::kSpriteCount] = {182, 183, 183, 183, 184, 184, 184, 181, 186,
                                                          186, 186, 185, 185, 185, 185, 187, 187, 187};
constexpr int kOuterPart = 720;
constexpr int kMiddlePart = 722;
// The two ends of the body's slide. AlignParts hands on only the y, so x and z from here reach
// just the body and, in Create, the frame.
const Vector3 kUp = {17.0f, 200.0f, 1.0f};
const Vector3 kDown = {17.0f, 340.0f, 2.0f};

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return Vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Takes a point in camera space to world space. Without a resource there is no camera, and the
// point comes back unchanged.
Vector3 InverseView(RamenResource* res, const Vector3& p) {
    if (!res) return p;
    Matrix4 inverse;
    Matrix::Invert(&inverse, &res->camera.view);
    return Matrix::TransformVector(&inverse, &p);
}
}  // namespace

RamenTimingControl::RamenTimingControl()
    : resource(nullptr),
      results{0, 0, 0},
      state(kIdle),
      sweepTime(1.0f),
      kind{0, 0, 0},
      outer{0, 0, 0},
      middle{0, 0, 0},
      time(0.0f),
      passedThisFrame(false),
      missPosition{0, 0, 0},
      soundHandle(-1),
      paused(false) {
    for (ArbeitSprite*& s : sprites) s = nullptr;
}

RamenTimingControl::~RamenTimingControl() {}

// The last 297.33 pixels of the gauge are cut into three equal parts of 99.11, and each target
// sits in the middle of its part: 49.56, 148.67 and 247.78 pixels into that stretch.
float RamenTimingControl::TargetCentre(int j) {
    return kWidth - 297.33334f + 297.33334f / 6.0f * float(2 * j + 1);
}

// Kind 1 leaves the target in the middle of its part; kinds 0 and 2 move it one kKindShift to the
// left or right.
float RamenTimingControl::CentreOf(int j) const {
    return float(kind[j] - 1) * kKindShift + TargetCentre(j);
}

Vector3 RamenTimingControl::PositionOf(int sprite) {
    Vector3 at = {0, 0, 0};
    if (sprites[sprite]) sprites[sprite]->GetPosition(&at);
    return at;
}

void RamenTimingControl::MoveTo(int sprite, const Vector3& at) {
    if (sprites[sprite]) sprites[sprite]->SetPosition(&at);
}

void RamenTimingControl::MoveX(int sprite, float x) {
    Vector3 at = PositionOf(sprite);
    at.x = x;
    MoveTo(sprite, at);
}

// Copies only the body's y, so the cursor, windows and marks keep their own x and depth while the
// gauge slides.
void RamenTimingControl::AlignParts() {
    const float y = PositionOf(kBody).y;
    for (int i = 1; i < kSpriteCount; ++i) {
        Vector3 at = PositionOf(i);
        at.y = y;
        MoveTo(i, at);
    }
}

void RamenTimingControl::Create(RamenResource* res) {
    resource = res;
    for (int i = 0; i < kSpriteCount; ++i) {
        sprites[i] = new ArbeitSprite(res);
        if (sprites[i]) sprites[i]->SetAnimation(kAnimation[i]);
    }
    MoveTo(kBody, kUp);
    MoveTo(kFrame, kUp);
    for (int j = 0; j < kTargets; ++j) {
        if (sprites[kPress + j]) sprites[kPress + j]->SetHidden(true);
        if (sprites[kMissMark + j]) sprites[kMissMark + j]->SetHidden(true);
        if (sprites[kMarker + j]) sprites[kMarker + j]->Play();
    }
    if (sprites[kCursor]) sprites[kCursor]->Play();
    AlignParts();
}

void RamenTimingControl::Destroy() {
    for (ArbeitSprite*& s : sprites) {
        delete s;
        s = nullptr;
    }
    for (ArbeitEffectModel& e : effects) e.Release();
}

void RamenTimingControl::Draw() {
    for (int i = 0; i <= kFrame; ++i)
        if (sprites[i]) sprites[i]->Draw();
    for (ArbeitEffectModel& e : effects) e.Draw();
    for (int i = kMarker; i < kSpriteCount; ++i)
        if (sprites[i]) sprites[i]->Draw();
}

void RamenTimingControl::SetTarget(int slot, int o, int m, int k) {
    if (k < 0 || k > 2) k = 0;
    if (slot < 0 || slot > 2) slot = 0;
    kind[slot] = int8_t(k);
    // The widths are kept in 8 signed bits: the tuning keeps them at 127 or
    // less (200 is kept as -56, an empty window).
    outer[slot] = int8_t(uint8_t(o));
    middle[slot] = int8_t(uint8_t(m));
    // kind[slot] has to be stored before this point, because CentreOf reads it to place the window
    // and the marker.
    const Vector3 body = PositionOf(kBody);
    const float x = kLeft + CentreOf(slot);
    MoveTo(kOuter + slot, Vector3{x, body.y, body.z});
    if (sprites[kOuter + slot]) sprites[kOuter + slot]->SetPartScale(kOuterPart, float(outer[slot]));
    MoveTo(kMiddle + slot, Vector3{x, body.y, body.z});
    if (sprites[kMiddle + slot]) sprites[kMiddle + slot]->SetPartScale(kMiddlePart, float(middle[slot]));
    MoveX(kMarker + slot, x);
}

// Ignored unless the gauge is idle. The results of the last round stay readable until Start clears
// them, so CountJudged does not yet describe the new round here.
void RamenTimingControl::Show() {
    if (state != kIdle) return;
    state = kSlideIn;
    time = 0.0f;
    MoveTo(kCursor, PositionOf(kBody));
    for (int j = 0; j < kTargets; ++j) {
        for (int s : {kPress + j, kMissMark + j})
            if (sprites[s]) sprites[s]->SetHidden(true);
        for (int s : {kMarker + j, kOuter + j, kMiddle + j})
            if (sprites[s]) {
                sprites[s]->SetHidden(false);
                sprites[s]->Rewind();
            }
    }
}

void RamenTimingControl::StartSound() {
    if (!resource) return;
    soundHandle = resource->audio.PlaySe(kSweepCue, -1, 0.0f);
    resource->audio.SetSeParam(soundHandle, 0.0f);
}

void RamenTimingControl::Start(float sweep) {
    if (state != kReady) return;
    state = kRunning;
    for (int& r : results) r = 0;
    time = 0.0f;
    // The floor keeps the cursor speed finite: an all-zero tuning block gives a sweep time of 0,
    // which Update would divide by.
    sweepTime = std::max(0.1f, sweep);
    StartSound();
}

void RamenTimingControl::StopSound() {
    soundHandle = -1;
    if (resource) resource->audio.StopSe(kSweepCue);
}

void RamenTimingControl::ResumeSound() {
    // A handle of -1 means that no sound is held, so resuming cannot start a second one over the
    // first, and a gauge that is not sweeping stays silent.
    if (state == kRunning && soundHandle == -1) StartSound();
}

void RamenTimingControl::SetPaused(bool on) {
    paused = on;
    if (on)
        StopSound();
    else
        ResumeSound();
}

// Puts the middle of a 480 by 272 screen on the camera axis, 10 units ahead, and flips y because
// screen y grows downwards. The point (340, 136) becomes (2.1, 0, -10) in camera space before the
// inverse view is applied.
Vector3 RamenTimingControl::ScreenToWorld(const Vector3& p) const {
    return InverseView(resource, Vector3{(p.x - 240.0f) * 0.021f, (136.0f - p.y) * 0.0085f, -10.0f});
}

void RamenTimingControl::SetEffect(int j, const char* name) {
    if (!resource) return;
    resource->effectFactory.Create(HashName(name), true, &effects[j]);
    // Worked out once, so the effect does not follow later moves of the marker or the camera.
    const Vector3 at = ScreenToWorld(PositionOf(kMarker + j));
    effects[j].SetPosition(&at);
}

void RamenTimingControl::Slide(const Vector3& from, const Vector3& to) {
    // Time doubled makes the slide last half a second; the limit stops a long frame from
    // overshooting the end position.
    const float t = std::min(1.0f, time * 2.0f);
    MoveTo(kBody, Lerp(from, to, t));
    AlignParts();
}

void RamenTimingControl::Update(float dt) {
    // A pause freezes the phase clock and the cursor, while sprites and effects go on animating
    // with the full dt.
    const float e = paused ? 0.0f : dt;
    // True for one Update only, so it and missPosition have to be read before the next call.
    passedThisFrame = false;
    time += e;
    for (ArbeitEffectModel& fx : effects) fx.Update(dt);
    for (ArbeitSprite* s : sprites)
        if (s) s->Update(dt);
    switch (state) {
        case kSlideIn:
            Slide(kUp, kDown);
            if (time * 2.0f >= 1.0f) state = kReady;
            break;
        case kRunning: {
            const float from = PositionOf(kCursor).x - kLeft;
            const float x = std::min(kRight, PositionOf(kCursor).x + (kWidth / sweepTime) * e);
            MoveX(kCursor, x);
            TraceWindowEntered(from, x - kLeft);
            if (resource && soundHandle >= 0)
                resource->audio.SetSeParam(soundHandle, (x - kLeft) / kWidth * 2.0f + 0.5f);
            const float a = x - kLeft;
            const Vector3 cursor = PositionOf(kCursor);
            for (int j = 0; j < kTargets; ++j) {
                // This is the same right edge that Judge uses, so a cursor exactly on it can still
                // be hit. One long frame can pass several targets; missPosition is then the same
                // for each of them.
                if (results[j] != 0 || !(a > CentreOf(j) + float(outer[j]) * 0.5f + 0.5f)) continue;
                MoveTo(kPress + j, cursor);
                if (sprites[kPress + j]) sprites[kPress + j]->Rewind();
                if (ArbeitSprite* m = sprites[kMissMark + j]) {
                    m->SetAnimTime(0.0f);
                    m->SetPosition(&cursor);
                    m->Play();
                    m->Rewind();
                }
                results[j] = -1;
                for (int s : {kMarker + j, kOuter + j, kMiddle + j})
                    if (sprites[s]) sprites[s]->Rewind();
                SetEffect(j, "ear002_13_a");
                passedThisFrame = true;
                missPosition = PositionOf(kBody);
                missPosition.x = kLeft + a;
            }
            if (x >= kRight) {
                state = kSlideOut;
                time = 0.0f;
                // Closes what is still open, so every target has a result before the gauge slides
                // out.
                for (int& r : results)
                    if (r == 0) r = -1;
                StopSound();
            }
            break;
        }
        case kSlideOut:
            Slide(kDown, kUp);
            if (time * 2.0f >= 1.0f) state = kIdle;
            break;
        default:
            break;
    }
}

// Grades the first open target, even when the cursor is still far before it, so an early press
// spends that target as a miss. Returns 0 and changes nothing when no target is open or the gauge
// is not running, so 0 must not be counted as a miss.
int RamenTimingControl::Judge(Vector3* pos) {
    const int j = CountJudged();
    if (j >= kTargets || state != kRunning) return 0;
    const Vector3 cursor = PositionOf(kCursor);
    MoveTo(kPress + j, cursor);
    if (sprites[kPress + j]) {
        sprites[kPress + j]->SetHidden(false);
        sprites[kPress + j]->Rewind();
    }
    const float a = GetCursorOffset();
    const float centre = CentreOf(j);
    if (pos) {
        *pos = PositionOf(kBody);
        pos->x = kLeft + a;
    }
    for (int s : {kOuter + j, kMiddle + j, kMarker + j})
        if (sprites[s]) sprites[s]->SetHidden(true);
    const float halfOuter = float(outer[j]) / 2.0f;
    const float halfMiddle = float(middle[j]) / 2.0f;
    int grade;
    // The windows are tested from the widest inwards, each half a pixel larger at both ends. With
    // centre 100, outer 40 and middle 20 they span 79.5 to 120.5, 89.5 to 110.5 and 96.5 to 102.5:
    // a press at 121 misses, 115 gives 1, 110 gives 2 and 100 gives 3. With a middle width from 0
    // to 4, grade 2 cannot occur, as the innermost window covers the middle one.
    if (a < centre - halfOuter - 0.5f || a > centre + halfOuter + 0.5f) {
        results[j] = -1;
        if (ArbeitSprite* m = sprites[kMissMark + j]) {
            m->SetAnimTime(0.0f);
            m->SetPosition(&cursor);
            m->Play();
            m->Rewind();
        }
        SetEffect(j, "ear002_13_a");
        HostTrace::Event("Ramen::Judge", -1);
        return -1;
    }
    const char* name;
    if (a < centre - halfMiddle - 0.5f || a > centre + halfMiddle + 0.5f) {
        grade = 1, name = "ear002_10_a";
    } else if (a < centre - 3.5f || a > centre + 2.5f) {
        grade = 2, name = "ear002_11_a";  // the innermost window: 3.5 px before, 2.5 after
    } else {
        grade = 3, name = "ear002_12_a";
    }
    results[j] = grade;
    SetEffect(j, name);
    HostTrace::Event("Ramen::Judge", grade);
    return grade;
}

// The road's pads press on these: the cursor has just come to the outer (1),
// middle (2) or innermost (3) window of the next target to judge.
void RamenTimingControl::TraceWindowEntered(float from, float to) const {
    // Runs before Update marks passed targets, so it still looks at the one the cursor is
    // approaching.
    const int j = CountJudged();
    if (j >= kTargets) return;
    const float centre = CentreOf(j);
    const float edges[3] = {centre - float(outer[j]) / 2.0f - 0.5f, centre - float(middle[j]) / 2.0f - 0.5f,
                            centre - 3.5f};
    int window = 0;
    for (int w = 0; w < 3; ++w)
        if (from < edges[w] && to >= edges[w]) window = w + 1;
    if (window > 0) HostTrace::Event("Ramen::InWindow", window, j);
}

// Stops at the first open result, so the count is also the index of the next target to judge.
int RamenTimingControl::CountJudged() const {
    int n = 0;
    while (n < kTargets && results[n] != 0) ++n;
    return n;
}

// Open targets (0) fail as well as misses, so this holds only once all three are judged; the same
// goes for the two tests below.
bool RamenTimingControl::AllHit() const {
    for (int r : results)
        if (r < 1 || r > 3) return false;
    return true;
}
bool RamenTimingControl::AllPerfect() const {
    for (int r : results)
        if (r != 3) return false;
    return true;
}
bool RamenTimingControl::AllGood() const {
    for (int r : results)
        if (r != 2 && r != 3) return false;
    return true;
}

float RamenTimingControl::GetCursorOffset() { return PositionOf(kCursor).x - kLeft; }

RamenSpecialControl::RamenSpecialControl() : resource(nullptr), sprite(nullptr), state(kIdle), time(0.0f), pressCount(0) {}
RamenSpecialControl::~RamenSpecialControl() {}

void RamenSpecialControl::Create(RamenResource* res) {
    resource = res;
    sprite = new ArbeitSprite(res);
    if (!sprite) return;
    sprite->SetAnimation(188);
    sprite->SetHidden(true);
    sprite->Play();
}

void RamenSpecialControl::Destroy() {
    delete sprite;
    sprite = nullptr;
}

// Preparing lasts until the next Update, so Start has no effect if it is called in the same frame
// as this.
void RamenSpecialControl::Prepare() {
    if (state != kIdle) return;
    state = kPreparing;
    time = 0.0f;
}

void RamenSpecialControl::Start() {
    if (state != kReady) return;
    state = kPressing;
    time = 0.0f;
    if (sprite) {
        sprite->SetHidden(false);
        sprite->Rewind();
    }
    // Cleared at the start and not at the end, so the total of a finished round can still be read.
    pressCount = 0;
}

// Both outputs are filled even when the press is refused, so the caller gets a position and the
// current count; only the return value tells whether the press counted.
bool RamenSpecialControl::Press(Vector3* pos, int* count) {
    if (pos) *pos = Vector3{240.0f, 120.0f, 1.0f};
    if (count) *count = pressCount;
    if (state != kPressing) return false;
    if (resource) resource->audio.PlaySe(2, -1, 0.0f);
    ++pressCount;
    if (count) *count = pressCount;
    return true;
}

void RamenSpecialControl::Update(float dt) {
    time += dt;
    switch (state) {
        case kPreparing:
            state = kReady;
            break;
        case kPressing:
            // The time limit comes from the difficulty's tuning. A limit of 0 ends the pressing at
            // the first Update.
            if (resource && time >= resource->params.GetSpecialTime(resource->difficulty)) {
                state = kEnding;
                time = 0.0f;
                if (sprite) sprite->SetHidden(true);
            }
            break;
        // Lasts for one Update, after which Prepare is accepted again.
        case kEnding:
            state = kIdle;
            break;
        default:
            break;
    }
    if (sprite) sprite->Update(dt);
}

void RamenSpecialControl::Draw() {
    if (sprite) sprite->Draw();
}

RamenSoulEffect::RamenSoulEffect() : resource(nullptr), p0{0, 0, 0}, t0{0, 0, 0}, p1{0, 0, 0}, t1{0, 0, 0}, s(0.0f) {
    effect.visible = 0;
}
RamenSoulEffect::~RamenSoulEffect() {}

void RamenSoulEffect::Init(RamenResource* res) {
    resource = res;
    effect.visible = 0;
}

void RamenSoulEffect::Release() { effect.Release(); }

// Twice the depth of the gauge's effects with twice the x scale: 0.042 per pixel at 20 units is
// the same ratio as 0.021 at 10.
Vector3 RamenSoulEffect::ScreenToWorld(const Vector3& p) const {
    return InverseView(resource, Vector3{(p.x - 240.0f) * 0.021f * 2.0f, (136.0f - p.y) * 0.009f * 2.0f, -20.0f});
}

void RamenSoulEffect::Start(const Vector3& from, const Vector3& to) {
    s = 0.0f;
    p0 = ScreenToWorld(from);
    t0 = Vector3{0.0f, 1.0f, 0.0f};
    p1 = ScreenToWorld(to);
    // The path leaves straight up and arrives level, heading the way it has travelled: to the
    // right if the end lies right of the start, else to the left.
    t1 = Vector3{from.x < to.x ? 1.0f : -1.0f, 0.0f, 0.0f};
    if (resource) resource->effectFactory.Create(HashName("ear002_14_a"), true, &effect);
    const ColorArgb white = ColorFromArgb(0xFFFFFFFFu);
    effect.SetColor(white);
    effect.FadeColor(white, 0.0f);
    effect.SetPosition(&p0);
    // The visible flag doubles as the mark of a running flight: Update does nothing without it.
    effect.visible = 1;
}

// Cubic Hermite curve: u = 0 gives a and u = 1 gives b, with ta and tb as the tangents there. At u
// = 0.5 the result is the midpoint of a and b plus an eighth of ta minus an eighth of tb.
Vector3 RamenSoulEffect::Hermite(const Vector3& a, const Vector3& ta, const Vector3& b, const Vector3& tb, float u) {
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1, h01 = -2 * u3 + 3 * u2, h10 = u3 - 2 * u2 + u, h11 = u3 - u2;
    return Vector3{a.x * h00 + b.x * h01 + ta.x * h10 + tb.x * h11, a.y * h00 + b.y * h01 + ta.y * h10 + tb.y * h11,
                   a.z * h00 + b.z * h01 + ta.z * h10 + tb.z * h11};
}

void RamenSoulEffect::Update(float dt) {
    if (!effect.visible) return;
    if (s < 1.0f) {
        // At 1.5 per second the flight takes two thirds of a second. The limit makes it land
        // exactly on the end point, where it stays until the next Update hides it.
        s = std::min(1.0f, s + dt * 1.5f);
        const Vector3 at = Hermite(p0, t0, p1, t1, s);
        effect.SetPosition(&at);
    } else {
        effect.visible = 0;
    }
}
