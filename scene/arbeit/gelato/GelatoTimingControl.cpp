/*
 * Runs the timing gauge: cursors sweep over marked zones and each press is graded by where its
 * cursor stands. Prepare draws the markers and the speed, Start lays them out and begins the
 * sweep, and after that Update advances the clock that MoveCursor turns into a position. The
 * sprites' positions are the real state here, since Press measures against them and not against
 * stored coordinates. A run goes from running to finishing to idle, with a shrinking step between
 * passes, and leaves its outcome in results.
 */
#include "scene/arbeit/gelato/GelatoTimingControl.h"

#include <algorithm>
#include <cmath>

#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "scene/arbeit/gelato/GelatoResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kRow = 200.0f;
enum GelatoTimingControlAnimation {
    kBarAnim = 17,
    kPassAnim = 18,
    kGoodZoneAnim = 21,
    kGreatZoneAnim = 22,
    kCursorAnim = 23,
    kIconAnim = 24,
    kBigIconAnim = 25,
    kMissAnim = 26,
};
constexpr int kGoodPart = 60;
constexpr int kGreatPart = 61;
enum GelatoTimingControlCue {
    kCuePass = 115,
    kCueBounce = 136,
    kCueLastScoop = 150,
    kCuePassTwo = 153,
    kCuePassThree = 154,
};

// Works by elimination: each test relies on the sprite index ranges rising in the order good
// zones, great zones, icons, cursors, miss marks.
int AnimationOf(int index) {
    using G = GelatoTimingControl;
    if (index == G::kBar) return kBarAnim;
    if (index == G::kPassBanner) return kPassAnim;
    if (index < G::kGreatZones) return kGoodZoneAnim;
    if (index < G::kIcons) return kGreatZoneAnim;
    if (index < G::kCursors) return kIconAnim;
    if (index < G::kMissMarks) return kCursorAnim;
    return kMissAnim;
}
}  // namespace

GelatoTimingControl::GelatoTimingControl()
    : resource(nullptr),
      state(kIdle),
      speed(1.0f),
      direction(1.0f),
      time(0.0f),
      passes(0),
      markers{},
      pressIndex(0),
      markerCount(0),
      results{},
      zoom(1.0f) {
    for (ArbeitSprite*& s : sprites) s = nullptr;
}

GelatoTimingControl::~GelatoTimingControl() {}

void GelatoTimingControl::Create(GelatoResource* res) {
    resource = res;
    for (int i = 0; i < kSpriteCount; ++i) {
        ArbeitSprite* s = sprites[i] = new ArbeitSprite(res);
        if (s) s->SetAnimation(AnimationOf(i));
    }
    PlaceSprite(kBar, 240.0f);
    PlaceSprite(kPassBanner, 240.0f);
    for (int i = 0; i < kMarkers; ++i) {
        // A miss mark stays hidden until a press misses.
        if (ArbeitSprite* m = sprites[kMissMarks + i]) m->SetHidden(true);
        if (ArbeitSprite* c = sprites[kCursors + i]) c->Play();
    }
}

void GelatoTimingControl::Release() {
    for (ArbeitSprite*& s : sprites) {
        delete s;
        s = nullptr;
    }
    effect.Release();
}

// A missing sprite reads as x 0, so callers need no check of their own.
float GelatoTimingControl::SpriteX(int index) {
    Vector3 at = {0, 0, 0};
    if (sprites[index]) sprites[index]->GetPosition(&at);
    return at.x;
}

void GelatoTimingControl::PlaceSprite(int index, float x) {
    const Vector3 at = {x, kRow, 1.0f};
    if (sprites[index]) sprites[index]->SetPosition(&at);
}

// Showing restarts the sprite: sprites hidden by an earlier run come back.
void GelatoTimingControl::ShowSprite(int index) {
    if (!sprites[index]) return;
    sprites[index]->SetHidden(false);
    sprites[index]->Rewind();
}

void GelatoTimingControl::HideSprite(int index) {
    if (sprites[index]) sprites[index]->SetHidden(true);
}

// Adds up the weights and returns the first position whose running total exceeds r: weights 10,
// 20, 30 with r = 25 reach 10, then 30, and give position 1. When no total exceeds r the answer is
// 8, a ninth position that needs no weight of its own. The total is held in 8 bits, so a row has
// to add up to at most 255.
int GelatoTimingControl::PickPosition(const uint8_t weights[8], int r) {
    uint8_t sum = 0;
    for (int i = 0; i < 8; ++i) {
        sum = uint8_t(sum + weights[i]);
        if (r < sum) return i;
    }
    return 8;
}

int GelatoTimingControl::DrawPosition(uint8_t row) {
    const int r = int(GetRandom()->Raw() % 100u);
    uint8_t weights[8];
    for (int i = 0; i < 8; ++i) weights[i] = resource->params.GetPositionWeight(row, i);
    return PickPosition(weights, r);
}

float GelatoTimingControl::Prepare(uint8_t pattern, bool bigMarkers) {
    for (GaugeMarker& m : markers) m = GaugeMarker{0, 0, 0, 0, 0};
    markerCount = 0;
    const GelatoParameterFile& p = resource->params;
    // The pattern's big count applies only when the caller asks for big markers; otherwise the
    // drawing loop below is skipped.
    int bigCount = bigMarkers ? p.GetBigCount(pattern) : 0;
    const uint8_t zoneRow = p.GetZoneRowId(pattern);
    while (markerCount < kMarkers) {
        const uint8_t* slot = p.GetMarkerSlot(pattern, markerCount);
        // A slot with weight row 0 ends the list, and slots after it are ignored.
        if (slot[1] == 0) break;
        GaugeMarker& m = markers[markerCount];
        m.active = 1;
        m.position = uint8_t(DrawPosition(slot[1]));
        // Every marker starts with the normal widths; those drawn as big get theirs replaced
        // below.
        p.GetZoneWidths(zoneRow, false, &m.good, &m.great);
        ++markerCount;
    }
    // Each draw picks one more big marker by the slots' weights; a draw that
    // picks nobody ends the drawing.
    uint8_t base = 0;
    // Each round marks one more marker as big or stops, so a count larger than the markers
    // available still ends.
    while (bigCount != 0) {
        const int r = int(GetRandom()->Raw() % 100u);
        uint8_t cum = base;
        bool chose = false;
        for (int i = 0; i < markerCount; ++i) {
            const uint8_t weight = p.GetMarkerSlot(pattern, i)[0];
            if (markers[i].big || weight == 0) continue;
            cum = uint8_t(cum + weight);
            if (r < cum) {
                markers[i].big = 1;
                p.GetZoneWidths(zoneRow, true, &markers[i].good, &markers[i].great);
                --bigCount;
                // The weight of a chosen marker moves into the starting total, so the rest still
                // span the same range. With weights 50, 30 and 20 and the second marker chosen,
                // the next draw starts at 30: r below 80 picks the first and r from 80 to 99 the
                // third.
                base = uint8_t(base + weight);
                chose = true;
                break;
            }
        }
        if (!chose) break;
    }
    speed = p.GetCursorSpeed(pattern, resource->specialStreak);
    return speed;
}

// Needs a Prepare before it, whose markers and speed it uses. It resets the progress of the last
// run but not the markers, which Press uses up.
void GelatoTimingControl::Start() {
    state = kRunning;
    time = 0.0f;
    passes = 0;
    pressIndex = 0;
    direction = 1.0f;
    for (PressResult& r : results) r = PressResult{0, 0.0f, 0, 0, 0.0f};
    if (ArbeitSprite* banner = sprites[kPassBanner]) {
        // The banner's animations follow one another by pass: 18, 19 and 20.
        banner->SetAnimation(kPassAnim + passes);
        banner->Play();
    }
    for (int i = 0; i < markerCount; ++i) {
        if (ArbeitSprite* icon = sprites[kIcons + i]) {
            icon->SetAnimation(markers[i].big ? kBigIconAnim : kIconAnim);
            icon->Play();
        }
        ShowSprite(kIcons + i);
        PlaceSprite(kCursors + i, LeftEnd());
        if (ArbeitSprite* c = sprites[kCursors + i]) {
            uint8_t rgba[4];
            c->GetPartColor(0, rgba);
            // Back to full opacity, since Press dims a used cursor.
            rgba[3] = 255;
            c->SetPartColor(0, rgba);
        }
        ShowSprite(kGoodZones + i);
        ShowSprite(kGreatZones + i);
        HideSprite(kMissMarks + i);
    }
    // With t at 1 and no passes yet, this sets the gauge to full size at once.
    zoom = Layout(1.0f, 1.0f);
    resource->audio.PlaySe(kCueBounce, -1, 0.0f);
    // One more scoop completes a normal order, so this run is its last.
    if (!resource->special &&
        resource->params.GetScoops(false) == resource->cone.GetCount() + 1)
        resource->audio.PlaySe(kCueLastScoop, 0, 0.0f);
}

// Blends the zoom from z0 to the pass's size, which is 1.0, 0.8 and 0.6 for passes 0, 1 and 2, and
// places everything around the middle. It returns the new zoom without storing it; the caller must
// keep it, because Press and the next Layout depend on it.
float GelatoTimingControl::Layout(float t, float z0) {
    const float z = z0 + ((1.0f - 0.2f * float(passes)) - z0) * t;
    const int length = resource->params.GetGaugeLength();
    const int span = resource->params.GetMarkerSpan();
    const int half = length / 2;
    const int base = half + (480 - length) / 2;
    for (int i = 0; i < kMarkers; ++i) {
        // Positions lie on tenths of the span, from the first to the ninth. With length 420 and
        // span 400, position 0 gives 10 + 40 - 210 = -160, or x 80 at full size and 112 at zoom
        // 0.8; position 4 falls in the middle at 240.
        const float x =
            (float(length - span) * 0.5f + float(span / 10) * float(markers[i].position + 1) - float(half)) * z +
            float(base);
        PlaceSprite(kGoodZones + i, x);
        PlaceSprite(kGreatZones + i, x);
        if (sprites[kGoodZones + i]) sprites[kGoodZones + i]->SetPartScale(kGoodPart, float(markers[i].good) * z);
        if (sprites[kGreatZones + i])
            sprites[kGreatZones + i]->SetPartScale(kGreatPart, float(markers[i].great) * z);
        PlaceSprite(kIcons + i, x);
    }
    if (sprites[kBar]) sprites[kBar]->SetAnimTime(float(length) * z);
    for (int i = 0; i < kMarkers; ++i) {
        if (i < pressIndex) {
            // A cursor already pressed keeps its place on the gauge by scaling with it around the
            // middle, so z0 must be the zoom of the last layout. The others return to the left
            // end.
            const float x = SpriteX(kCursors + i);
            PlaceSprite(kCursors + i, (x - 240.0f) * (z0 != 0.0f ? z / z0 : 1.0f) + 240.0f);
        } else {
            PlaceSprite(kCursors + i, 240.0f - 210.0f * z);
        }
    }
    return z;
}

void GelatoTimingControl::MoveCursor(float dt) {
    if (state != kRunning) return;
    const float start = direction > 0.0f ? LeftEnd() : RightEnd();
    // Computed from the time since the last turn and not added up per frame: at speed 1.5 and time
    // 0.2 the cursor is 126 pixels from its starting end.
    const float x = std::min(std::max(start + direction * 420.0f * time * speed, LeftEnd()), RightEnd());
    // Cursors not pressed yet travel together; pressed ones stay behind.
    for (int i = pressIndex; i < kMarkers; ++i) PlaceSprite(kCursors + i, x);
    // The cursor has come over a marker's zone this frame (it was outside
    // it a frame ago, on the gauge's own clock): the moment to press.
    const float before = start + direction * 420.0f * (time - dt) * speed;
    for (int i = 0; i < kMarkers; ++i) {
        if (!markers[i].active) continue;
        const float centre = SpriteX(kGoodZones + i), half = float(markers[i].good) * zoom * 0.5f;
        // On the first frame after a turn there is no earlier frame in this sweep, so a cursor
        // standing in a zone counts as just arrived.
        if (std::fabs(x - centre) <= half && !(time > dt && std::fabs(before - centre) <= half)) {
            HostTrace::Event("Gelato::OverMarker", i);
            break;
        }
    }
    // The direction is part of the test because a sweep begins at an end; without it the cursor
    // would turn again at once.
    const bool bounce = (direction > 0.0f && x >= RightEnd()) || (direction < 0.0f && x <= LeftEnd());
    if (!bounce) return;
    time = 0.0f;
    resource->audio.PlaySe(kCueBounce, -1, 0.0f);
    // A pass is a full trip to the right and back, so it is counted only at the left end.
    if (direction < 0.0f) {
        ++passes;
        if (passes < kMaxPasses) {
            if (ArbeitSprite* banner = sprites[kPassBanner]) {
                banner->SetAnimation(kPassAnim + passes);
                banner->Play();
            }
            // The cursor stands still while the gauge shrinks; Update sets the gauge running
            // again.
            state = kShrinking;
            resource->audio.PlaySe(passes == 1 ? kCuePassTwo : kCuePassThree, 0, 0.0f);
            resource->audio.PlaySe(kCuePass, -1, 0.0f);
            time = 0.0f;
        } else {
            // The third pass is the last: every marker not pressed yet is
            // judged with the cursor at the left end.
            while (state == kRunning && pressIndex < markerCount) Press();
        }
    }
    direction = -direction;
}

void GelatoTimingControl::Press() {
    if (state != kRunning || pressIndex >= kMarkers) return;
    const int index = pressIndex;
    const float cursor = SpriteX(kCursors + index);
    if (ArbeitSprite* c = sprites[kCursors + index]) {
        uint8_t rgba[4];
        c->GetPartColor(0, rgba);
        rgba[3] = 85;  // stays, dimmed, where it was pressed
        c->SetPartColor(0, rgba);
    }
    PressResult& result = results[index];
    float lastX = 0.0f;
    int hit = -1;
    int grade = kMiss;
    // Runs from the last marker to the first and stops at the first hit, so where zones overlap
    // the higher-numbered marker takes the press.
    for (int i = kMarkers - 1; i >= 0; --i) {
        const GaugeMarker& m = markers[i];
        if (!m.active) continue;
        const float x0 = SpriteX(kGoodZones + i);
        // After a complete miss this holds the centre of the lowest-numbered active marker, from
        // which the miss distance is measured.
        lastX = x0;
        const float x1 = SpriteX(kGreatZones + i);
        // The perfect window has a fixed width in pixels, while the great and good zones shrink
        // with the gauge: a great width of 40 at zoom 0.8 reaches 16 pixels to each side.
        const bool perfect = cursor >= x1 - kPerfectPixels && cursor <= x1 + kPerfectPixels;
        const float greatHalf = float(m.great) * zoom * 0.5f;
        const float goodHalf = float(m.good) * zoom * 0.5f;
        const bool great = !perfect && cursor >= x1 - greatHalf && cursor <= x1 + greatHalf;
        const bool good = !perfect && !great && cursor >= x0 - goodHalf && cursor <= x0 + goodHalf;
        if (perfect || great || good) {
            hit = i;
            grade = perfect ? kPerfect : great ? kGreat : kGood;
            break;
        }
    }
    static const char* const kEffects[] = {"ear003_10_a", "ear003_11_a", "ear003_12_a"};
    if (hit >= 0) {
        result.grade = grade;
        resource->effectFactory.Create(HashName(kEffects[grade - kGood]), true, &effect);
        GaugeMarker& m = markers[hit];
        const float x = SpriteX(kGoodZones + hit);
        result.distance = x - cursor;
        result.marker = uint8_t(hit);
        result.big = m.big;
        HideSprite(kGoodZones + hit);
        HideSprite(kGreatZones + hit);
        HideSprite(kIcons + hit);
        // A marker that was hit is out of play, so a later press cannot score on it again.
        m.active = 0;
        result.screenX = SpriteX(kIcons + hit);
        const Vector3 at = ScreenToWorld(Vector3{result.screenX, kRow, 1.0f});
        effect.SetPosition(&at);
    } else {
        // On a miss the marker number is 0 as well, so check the grade before using it.
        result = PressResult{kMiss, lastX - cursor, 0, 0, 0.0f};
        PlaceSprite(kMissMarks + index, cursor);
        if (ArbeitSprite* mark = sprites[kMissMarks + index]) {
            mark->SetAnimTime(0.0f);
            mark->Play();
            mark->SetHidden(false);
        }
        // With one marker a miss uses it up: the run has nothing left.
        if (markerCount == 1) {
            resource->effectFactory.Create(HashName("ear003_13_a"), true, &effect);
            HideSprite(kGoodZones);
            HideSprite(kGreatZones);
            HideSprite(kIcons);
            markers[0].active = 0;
            result.screenX = SpriteX(kIcons);
            const Vector3 at = ScreenToWorld(Vector3{result.screenX, kRow, 1.0f});
            effect.SetPosition(&at);
        }
    }
    HostTrace::Event("Gelato::Press", result.grade);
    ++pressIndex;
    // There are as many presses as markers, however many of them hit.
    if (pressIndex >= markerCount) {
        state = kFinishing;
        time = 0.0f;
    }
}

// Maps the screen's middle, 240 by 136, to the view axis with y turned upwards, at a depth of 10.
// Screen x 340 on row 200 becomes 1.8 and -0.512 in view space, and the inverse camera view takes
// that to the world.
Vector3 GelatoTimingControl::ScreenToWorld(const Vector3& screen) const {
    const Vector3 view = {(screen.x - 240.0f) * 0.018f, (136.0f - screen.y) * 0.008f, -10.0f};
    if (!resource) return view;
    Matrix4 inverse;
    Matrix::Invert(&inverse, &resource->camera.view);
    return Matrix::TransformVector(&inverse, &view);
}

// After the last press pressIndex may lie one past the cursors, so it is held at the last one.
float GelatoTimingControl::GetCursorX() { return SpriteX(kCursors + std::min<int>(pressIndex, kMarkers - 1)); }

// Ends the run early; markers not pressed keep the empty results set by Start.
void GelatoTimingControl::Finish() {
    state = kFinishing;
    time = 0.0f;
}

void GelatoTimingControl::Update(float dt) {
    // One clock serves each state, which is why changes of state set it back to zero.
    time += dt;
    effect.Update(dt);
    if (state == kShrinking) {
        // The blend reaches 1 at time 0.5, so the zoom is exactly at its target before the sweep
        // resumes.
        zoom = Layout(std::min(2.0f * time, 1.0f), zoom);
        if (time > 0.5f) {
            state = kRunning;
            time = 0.0f;
        }
    } else if (state == kFinishing && time >= 1.0f) {
        // Finishing lasts for 1.0 on the clock, which leaves the last effect and marks on screen
        // before Draw stops.
        state = kIdle;
    }
    for (ArbeitSprite* s : sprites)
        if (s) s->Update(dt);
}

// Draws from back to front: bar, zones, hit effect, then icons, cursors and miss marks, with the
// banner on top.
void GelatoTimingControl::Draw() {
    if (state == kIdle) return;
    if (sprites[kBar]) sprites[kBar]->Draw();
    for (int i = 0; i < markerCount; ++i) {
        if (sprites[kGoodZones + i]) sprites[kGoodZones + i]->Draw();
        if (sprites[kGreatZones + i]) sprites[kGreatZones + i]->Draw();
    }
    effect.Draw();
    for (int i = 0; i < markerCount; ++i)
        for (int k : {kIcons + i, kCursors + i, kMissMarks + i})
            if (sprites[k]) sprites[k]->Draw();
    if (sprites[kPassBanner]) sprites[kPassBanner]->Draw();
}
