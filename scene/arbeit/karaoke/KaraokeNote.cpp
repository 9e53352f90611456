/*
 * Takes each note of the chart from spawn through approach, judgement and fade, with its sprites,
 * sounds and hit effects. The sequencer's Update reads the audio stream position, spawns at most
 * one due note per call, then updates the slots; HandleInput passes presses to the slot at the
 * read position alone. A note leaves that position in one of two ways: Judge returns false, or the
 * note sets its finished flag and the next Update steps past it. Its slot stays occupied until the
 * fade ends, and Setup must come before everything else, because the resource pointer is used
 * unchecked.
 */
#include "scene/arbeit/karaoke/KaraokeNote.h"

#include <algorithm>
#include <cmath>

#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "scene/arbeit/karaoke/KaraokeResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kTriangle = 0x1000, kKaraokeNoteCircle = 0x2000, kKaraokeNoteCross = 0x4000, kKaraokeNoteSquare = 0x8000;
// Indexed by note type: 0 to 3 are taps, 4 and 5 chords, and 6 to 9 long notes repeating the taps'
// buttons in the same order. kTypePart below runs parallel to it, so a change of order must be
// made in both and in KindOf.
const uint32_t kTypeButtons[10] = {kKaraokeNoteSquare,          kTriangle, kKaraokeNoteCircle, kKaraokeNoteCross,    kTriangle | kKaraokeNoteCircle,
                                   kKaraokeNoteSquare | kKaraokeNoteCross, kKaraokeNoteSquare,   kTriangle, kKaraokeNoteCircle, kKaraokeNoteCross};
const int kTypePart[10] = {81, 54, 103, 92, 166, 157, 81, 54, 103, 92};
// Must hold every distinct value of kTypePart: Spawn hides these before showing one, and a part
// left out would stay visible when the slot is reused.
const int kMarkerParts[6] = {54, 81, 92, 103, 157, 166};

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// The sprite's own layout node (the node its row binds) takes the colour.
int OwnPart(ArbeitSprite* s) {
    // A missing sprite or row falls back to part 0.
    const ArbeitSpriteRow* row = s ? ArbeitResource::GetSpriteRow(s->currentRow) : nullptr;
    return row ? int(row->node) : 0;
}
void SetOwnAlpha(ArbeitSprite* s, int alpha) {
    if (!s) return;
    uint8_t rgba[4];
    s->GetPartColor(OwnPart(s), rgba);
    rgba[3] = uint8_t(alpha);
    s->SetPartColor(OwnPart(s), rgba);
}
void Animate(ArbeitSprite* s, int row, bool play) {
    if (!s) return;
    s->SetAnimation(row);
    if (play) s->Play();
}
ArbeitSprite* KaraokeNoteNewSprite(KaraokeResource* res, int row) {
    ArbeitSprite* s = new ArbeitSprite(res);
    if (s) s->SetAnimation(row);
    return s;
}
}  // namespace

// g is the saturating exponential 1 - e^-x.
float KaraokeEase(float p) {
    // Dividing by 1 - e^-5 makes the curve end at exactly 1. Most of the way is covered early: p =
    // 0.5 already gives about 0.924.
    const float p01 = Clamp01(p);
    return float((1.0 - std::exp(-5.0 * p01)) / (1.0 - std::exp(-5.0)));
}

namespace KaraokeNoteType {
Kind KindOf(int type) {
    if (type >= 0 && type <= 3) return kTap;
    if (type == 4 || type == 5) return kChord;
    if (type >= 6 && type <= 9) return kLong;
    return kUnknown;
}
uint32_t ButtonsOf(int type) { return type >= 0 && type <= 9 ? kTypeButtons[type] : 0; }
}  // namespace KaraokeNoteType

KaraokeNote::KaraokeNote()
    : resource(nullptr),
      trail(nullptr),
      marker(nullptr),
      ring(nullptr),
      nextEffect(0),
      timer(0.0f),
      songTime(0.0f),
      spawnTime(0.0f),
      style{},
      path{},
      finished(0),
      phase(kIdle),
      firstButton(0),
      chordTimer(0.0f),
      position{0.0f, 0.0f, 1.0f},
      holdGrade(0) {}

KaraokeNote::~KaraokeNote() { Release(); }

// Overwrites the three sprite pointers, which the note owns, so a note that already has sprites
// needs Release first.
void KaraokeNote::Setup(KaraokeResource* res) {
    resource = res;
    trail = KaraokeNoteNewSprite(res, 53);
    marker = KaraokeNoteNewSprite(res, 43);
    ring = KaraokeNoteNewSprite(res, 47);
    gradeMark.Create(res);
    comboCounter.Create(res);
}

void KaraokeNote::Release() {
    delete trail;
    delete marker;
    delete ring;
    // Cleared because the destructor calls Release again, and deleting a null pointer does
    // nothing.
    trail = marker = ring = nullptr;
    for (ArbeitEffectModel& e : effects) e.Release();
    gradeMark.Destroy();
    comboCounter.Destroy();
    phase = kIdle;
}

// Takes the planned spawn time rather than the current one. A note that had to wait for its slot
// therefore starts part of the way along its curve and still arrives on time.
void KaraokeNote::Spawn(const KaraokeNoteStyle& s, const KaraokeNotePath& p, float at) {
    spawnTime = at;
    style = s;
    path = p;
    timer = 0.0f;
    finished = 0;
    phase = kApproaching;
    firstButton = 0;
    chordTimer = 0.0f;
    songTime = at;
    const Vector3 target = {path.targetX, path.targetY, 1.0f};
    // The row is selected but not played: UpdateRing sets the animation time itself from the
    // progress of the approach.
    Animate(ring, IsChord() ? 50 : 47, false);
    if (ring) ring->SetPosition(&target);
    if (trail) {
        if (IsLong()) {
            trail->SetHidden(false);
            trail->Rewind();
            trail->Update(0.0f);
        } else {
            trail->SetHidden(true);
        }
    }
    Animate(marker, 43, false);
    if (marker) {
        // The slot's previous note may have left another button's part showing, so all are hidden
        // first.
        for (int part : kMarkerParts) marker->SetPartHidden(part, true);
        if (style.noteType >= 0 && style.noteType <= 9) marker->ShowPart(kTypePart[style.noteType]);
    }
    position = Vector3{path.startX, path.startY, 1.0f};
    if (marker) marker->SetPosition(&position);
}

void KaraokeNote::Update(float dt) {
    if (phase == kIdle) return;
    for (ArbeitSprite* s : {trail, marker, ring})
        if (s) s->Update(dt);
    gradeMark.Update(dt);
    comboCounter.Update(dt);
    for (ArbeitEffectModel& e : effects) e.Update(dt);
    timer += dt;
    if (firstButton) chordTimer += dt;
    // The approach follows the audio stream, not the sum of frame times, which keeps notes in step
    // with the song. The hold and the fade count with timer instead.
    songTime = resource->audio.GetStreamPosition();
    if (phase == kApproaching) {
        Move();
        UpdateRing();
        // Arrival is at four fifths of leadTime, so an unpressed note is missed one fifth after
        // it. With leadTime 2.0 it arrives at 1.6 and is missed at 2.0.
        if (Elapsed() >= style.leadTime) {
            OnJudged(1, 0);
            Fade();
            finished = 1;
            PlaySe(200);
        }
    } else if (phase == kHolding) {
        UpdateHold();
        if (style.holdTime <= timer) FinishHold();
    } else if (phase == kFading) {
        // Only now does the slot become idle and free for another note; the result animations play
        // during these 1.5 seconds.
        if (timer >= kFadeSeconds) {
            phase = kIdle;
            comboCounter.Hide();
        }
    }
}

// Follows a cubic Hermite curve whose end tangents are the start-to-target vector turned by 90
// degrees, opposite in sign at the two ends. The path bows sideways by a quarter of the distance
// at most: from (0,0) to (100,0), s = 0.5 gives (50,25).
void KaraokeNote::Move() {
    const float arrival = ArrivalTime();
    const float p = arrival > 0.0f ? Clamp01(Elapsed() / arrival) : 1.0f;
    const float s = KaraokeEase(p);
    const float dx = path.targetX - path.startX, dy = path.targetY - path.startY;
    const float tx = -dy, ty = dx;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h01 = -2 * s3 + 3 * s2, h10 = s3 - 2 * s2 + s, h11 = s3 - s2;
    position.x = path.startX * h00 + path.targetX * h01 + tx * h10 - tx * h11;
    position.y = path.startY * h00 + path.targetY * h01 + ty * h10 - ty * h11;
    position.z = 1.0f;
    if (marker) marker->SetPosition(&position);
    const float e = std::fabs(arrival - Elapsed());
    // Fully opaque within 0.3 s of arrival, 50 beyond 0.5 s, and linear between: 0.4 s away gives
    // about 152.
    const int alpha = e <= 0.3f ? 255 : e <= 0.5f ? int((1.0f - (e - 0.3f) / 0.2f) * 205.0f + 50.0f) : 50;
    SetOwnAlpha(marker, alpha);
    if (trail) trail->SetPosition(&position);
    SetOwnAlpha(trail, int(s * 255.0f));
    // The trail grows with the eased progress. Length counts 100 units per second of hold, and 480
    // units correspond to 30 of animation time.
    if (IsLong() && trail) trail->SetAnimTime(std::max(style.holdTime - 0.3f, 0.0f) * 100.0f * s / 480.0f * 30.0f);
}

void KaraokeNote::UpdateRing() {
    if (!ring) return;
    const float arrival = ArrivalTime();
    const float p = arrival > 0.0f ? Clamp01(Elapsed() / arrival) : 1.0f;
    ring->SetAnimTime(p * ring->GetAnimLength(0, 0, 1));
    // The ring loses its red inside the same 0.5 s within which a press can still score.
    const bool near = std::fabs(arrival - Elapsed()) <= 0.5f;
    const uint8_t rgba[4] = {uint8_t(near ? 0 : 255), 255, 255, 255};
    ring->SetPartColor(OwnPart(ring), rgba);
}

void KaraokeNote::UpdateHold() {
    // r is the part of the hold still left, from 1 down to 0. With holdTime 2 and timer 0.5, r is
    // 0.75: the marker stands 50 units to the right and the trail covers the remaining 150. The
    // offset is added to a copy, since position must keep the point where the hold began.
    const float r = 1.0f - (style.holdTime > 0.0f ? Clamp01(timer / style.holdTime) : 1.0f);
    const float length = style.holdTime * 100.0f;
    Vector3 at = position;
    at.x += length - length * r;
    if (trail) {
        trail->SetAnimTime(length * r / 480.0f * 30.0f);
        trail->SetPosition(&at);
        // The remainder of r by 0.5, scaled to 0..1, makes the trail's alpha fall to zero and
        // return twice during the hold.
        const float blink = (r - 0.5f * std::trunc(r / 0.5f)) / 0.5f;
        uint8_t rgba[4];
        trail->GetPartColor(196, rgba);
        rgba[3] = uint8_t(int(std::fabs(std::cos(blink * 3.14159265f)) * 255.0f));
        trail->SetPartColor(196, rgba);
    }
    if (marker) marker->SetPosition(&at);
}

bool KaraokeNote::Judge(const InputState* input, float dt) {
    (void)dt;
    if (phase == kIdle) return false;
    return IsLong() ? JudgeLong(input) : JudgeTap(input);
}

// A press settles the note, except for the first half of a chord. A correct button more than 0.5 s
// from arrival still uses the note up, with grade 0.
bool KaraokeNote::JudgeTap(const InputState* input) {
    using namespace KaraokeNoteType;
    if (phase != kApproaching) return true;
    const uint32_t pressed = input->pressed & input->enabled & kFaceButtons;
    if (!pressed) return true;
    const uint32_t want = ButtonsOf(style.noteType);
    bool right = false;
    if (IsChord()) {
        const uint32_t wrong = kFaceButtons & ~want;
        if (pressed & wrong) {
            right = false;
        } else if ((pressed & want) == want) {
            right = true;
        } else if (firstButton) {
            // The pair counts when the other button is still held.
            const uint32_t other = want & ~(pressed & want);
            // Pressing the first button again fails here unless the other one is held too. For a
            // pair 0x3000, 0x1000 followed within 0.1 s by 0x2000 is right while 0x1000 stays
            // down.
            right = (input->held & input->enabled & other) == other && chordTimer <= kChordWindow;
        } else {
            // Update starts counting chordTimer once this is set. If no second press follows, the
            // note runs on to its timed miss.
            firstButton = pressed & want;
            return true;
        }
    } else {
        // The match is exact, so a second face button pressed in the same frame makes a tap wrong.
        right = want != 0 && pressed == want;
    }
    if (!right) {
        OnJudged(1, 0);
        Fade();
        PlaySe(200);
        return false;
    }
    // Early and late count alike: 0.25 s off gives grade 2. A chord is timed by the press that
    // completes it.
    const float e = std::fabs(ArrivalTime() - Elapsed());
    int grade = 0, sound = 200;
    if (e <= 0.2f) {
        HitEffect(1), grade = 3, sound = 197;
    } else if (e <= 0.3f) {
        HitEffect(0), grade = 2, sound = 198;
    } else if (e <= 0.5f) {
        HitEffect(0), grade = 1, sound = 199;
    }
    PlaySe(sound);
    OnJudged(1, grade);
    Fade();
    return false;
}

bool KaraokeNote::JudgeLong(const InputState* input) {
    const uint32_t pressed = input->pressed & input->enabled & KaraokeNoteType::kFaceButtons;
    if (!pressed) return true;
    const bool right = pressed == KaraokeNoteType::ButtonsOf(style.noteType);
    if (phase == kApproaching) {
        const float e = std::fabs(ArrivalTime() - timer);
        if (right && e <= 0.5f) {
            int sound;
            if (e <= 0.2f) {
                holdGrade = 3, HitEffect(1), sound = 197;
            } else if (e <= 0.3f) {
                holdGrade = 2, HitEffect(0), sound = 198;
            } else {
                holdGrade = 1, HitEffect(0), sound = 199;
            }
            PlaySe(sound);
            OnJudged(1, holdGrade);
            Animate(marker, 46, true);
            phase = kHolding;
            // From here timer measures the time held, against which Update and UpdateHold compare
            // holdTime.
            timer = 0.0f;
            return true;
        }
        OnJudged(1, 0);
        Fade();
        PlaySe(200);
        return false;
    }
    if (phase == kHolding) {
        if (!right) {
            OnJudged(2, 0);
            Fade();
            PlaySe(200);
            return false;
        }
        // Each further correct press during the hold is entered as another result with the grade
        // of the first press. Letting the button go is not checked, and a hold that simply runs
        // out adds no result.
        OnJudged(2, holdGrade);
        if (style.holdTime - timer <= 0.3f) {
            HitEffect(3);
            if (trail) trail->SetHidden(true);
            FinishHold();
            PlaySe(196);
        } else {
            HitEffect(2);
            PlaySe(197);
        }
        // Also returned when the hold has just ended; the finished flag then lets the sequencer's
        // next Update move on.
        return true;
    }
    return true;
}

void KaraokeNote::Fade() {
    phase = kFading;
    timer = 0.0f;
}

// The result is entered before the Play calls, because they read the combo back from the resource.
void KaraokeNote::OnJudged(int judgedPhase, int grade) {
    HostTrace::Event("Karaoke::Judge", grade, int(style.noteType));
    resource->AddResult(grade, style.noteType);
    if (IsLong())
        PlayLongResult(judgedPhase, grade);
    else
        PlayTapResult(grade);
}

void KaraokeNote::PlayTapResult(int grade) {
    const unsigned combo = resource->GetCombo();
    if (grade != 0 && combo > 1) ShowCombo(combo, false);
    if (grade >= 1 && grade <= 3) {
        Animate(ring, IsChord() ? 51 : 48, true);
        Animate(marker, 44, true);
    } else {
        Animate(ring, IsChord() ? 52 : 49, true);
        Animate(marker, 45, true);
    }
    ShowGrade(grade, false);
}

// judgedPhase 1 is the opening press, shown at the ring; 2 is a press during the hold, shown at
// the marker, which has moved away from the ring. A good press in phase 2 shows no grade, only the
// combo.
void KaraokeNote::PlayLongResult(int judgedPhase, int grade) {
    const unsigned combo = resource->GetCombo();
    if (grade != 0 && combo > 1) ShowCombo(combo, judgedPhase == 2);
    if (judgedPhase == 1 && grade >= 1 && grade <= 3) {
        Animate(ring, 48, true);
        ShowGrade(grade, false);
    } else if (judgedPhase == 1) {
        if (trail) trail->SetHidden(true);
        Animate(ring, 49, true);
        Animate(marker, 45, true);
        ShowGrade(0, false);
    } else if (grade == 0) {
        if (trail) trail->SetHidden(true);
        Animate(marker, 45, true);
        ShowGrade(0, true);
    }
}

void KaraokeNote::FinishHold() {
    Animate(marker, 44, true);
    Fade();
    finished = 1;
}

void KaraokeNote::ShowGrade(int grade, bool atMarker) {
    ArbeitSprite* from = atMarker ? marker : ring;
    Vector3 at = {0.0f, 0.0f, 1.0f};
    if (from) from->GetPosition(&at);
    gradeMark.SetPosition(&at);
    gradeMark.Show(grade);
}

void KaraokeNote::ShowCombo(unsigned combo, bool atMarker) {
    ArbeitSprite* from = atMarker ? marker : ring;
    Vector3 at = {0.0f, 0.0f, 1.0f};
    if (from) from->GetPosition(&at);
    at.x -= 54.0f;
    at.y += 8.0f;
    comboCounter.SetPosition(&at);
    comboCounter.Show(combo);
}

void KaraokeNote::HitEffect(int kind) {
    static const char* const kNames[4] = {"ear005_08_a", "ear005_09_a", "ear005_10_a", "ear005_11_a"};
    if (kind < 0 || kind > 3) return;
    Vector3 screen = {0.0f, 0.0f, 1.0f};
    if (marker) marker->GetPosition(&screen);
    // Turns the marker's screen point into a view-space point at depth -10: the centre (240,136)
    // becomes the origin, y is flipped and a pixel is 0.02 units. (340,86) gives (2,1,-10), which
    // the inverse view matrix carries into the world.
    const Vector3 viewPoint = {(screen.x - 240.0f) * 0.02f, (136.0f - screen.y) * 0.02f, -10.0f};
    Matrix4 inverse;
    Matrix::Invert(&inverse, resource->GetCamera()->GetViewMatrix());
    const Vector3 world = Matrix::TransformVector(&inverse, &viewPoint);
    // Drawn for every kind, though only kind 2 uses it, so each hit advances the random generator
    // by one value.
    const float angle = float(double(GetRandom()->Raw()) / 4294967296.0 * 6.283184);
    ArbeitEffectModel* effect = &effects[nextEffect];
    resource->GetEffectFactory()->Create(HashName(kNames[kind]), true, effect);
    if (kind == 2) {
        const Vector3 turn = {0.0f, 0.0f, angle};
        effect->SetRotation(&turn);
    }
    effect->SetPosition(&world);
    // The three slots are used in turn, so a fourth hit takes the place of the oldest.
    nextEffect = (nextEffect + 1) % 3;
}

void KaraokeNote::PlaySe(int cue) { resource->audio.PlaySe(cue, -1, 0.0f); }

void KaraokeNote::Draw() {
    if (phase == kIdle) return;
    for (ArbeitSprite* s : {trail, marker, ring})
        if (s) s->Draw();
    gradeMark.Draw();
    comboCounter.Draw();
    // Starts at the slot to be replaced next, which draws the oldest effect first and the newest
    // on top.
    for (int k = 0; k < 3; ++k) effects[(nextEffect + k) % 3].Draw();
}

KaraokeNoteSequencer::KaraokeNoteSequencer()
    : resource(nullptr), writePos(0), readPos(0), waiting(0), active(0), song{}, nextIndex(1) {}
KaraokeNoteSequencer::~KaraokeNoteSequencer() {}

void KaraokeNoteSequencer::Setup(KaraokeResource* res) {
    resource = res;
    for (KaraokeNote& n : notes) n.Setup(res);
    writePos = readPos = waiting = 0;
}

void KaraokeNoteSequencer::Start(uint16_t s) {
    song = resource->GetParameters()->GetSong(s);
    active = 1;
    nextIndex = 1;
}

void KaraokeNoteSequencer::Update(float dt) {
    if (!active) return;
    const float t = resource->audio.GetStreamPosition();
    const KaraokeParameterFile* params = resource->GetParameters();
    // Chart indices start at 1, hence the comparison with <=.
    if (nextIndex <= resource->GetNoteCount()) {
        const KaraokeNoteEntry entry = params->GetNote(song.noteBlock, nextIndex);
        KaraokeNoteStyle style = params->GetNoteStyle(song.noteBlock, entry.styleIndex);
        // Each level takes a fifth off the approach: leadTime 2.5 at level 1 becomes 2.0. The 0.8
        // below must match ArrivalTime so that the note reaches its ring at noteTime, here 1.6 s
        // after spawning.
        style.leadTime -= style.leadTime / 5.0f * float(resource->GetLevel());
        const float spawnAt = entry.noteTime - 0.8f * style.leadTime;
        // A slot still in use keeps the note back until it frees.
        if (t >= spawnAt && !notes[writePos].IsActive()) {
            notes[writePos].Spawn(style, params->GetNotePath(song.noteBlock, entry.pathIndex), spawnAt);
            writePos = (writePos + 1) % kRing;
            ++waiting;
            ++nextIndex;
        }
    }
    // The notes still get this last update; later calls return at the top and Draw shows nothing.
    if (t >= song.endTime) active = 0;
    for (KaraokeNote& n : notes) n.Update(dt);
    // The waiting count has to be tested first, as a used slot keeps its finished flag until its
    // next Spawn.
    while (waiting > 0 && notes[readPos].IsFinished()) {
        readPos = (readPos + 1) % kRing;
        --waiting;
    }
}

int KaraokeNoteSequencer::HandleInput(const InputState* input, float dt) {
    // Only the oldest waiting note sees the press, so one press cannot settle two notes.
    if (waiting > 0 && !notes[readPos].Judge(input, dt)) {
        readPos = (readPos + 1) % kRing;
        --waiting;
    }
    return 1;
}

void KaraokeNoteSequencer::Draw() {
    if (!active) return;
    for (KaraokeNote& n : notes) n.Draw();
}

void KaraokeNoteSequencer::Release() {
    for (KaraokeNote& n : notes) n.Release();
}

void KaraokeNoteSequencer::ReleaseUnseenEffects(int most) {
    for (KaraokeNote& n : notes) {
        if (most <= 0) return;
        if (active && n.IsActive()) continue;
        bool held = false;
        for (ArbeitEffectModel& e : n.effects) {
            if (!e.effect) continue;
            e.Release();
            held = true;
        }
        // Notes without loaded effects do not use up the allowance, so repeated calls can work
        // through the whole ring.
        if (held) --most;
    }
}
