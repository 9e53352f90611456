/*
 * Drives the score counter of the play state and the pop-ups that feed it. A pop-up runs on its
 * own clock, and when it passes its middle it calls SetScore on the display, which sets the gauge
 * and rewrites the digits. The sign of the trend picks the counter's look and its size sets the
 * pace of the sparkles. Init has to come first on both classes: the display reads its resource in
 * SetScore and Draw, and the pop-up only borrows the display, which owns its two sprites.
 */
#include "scene/arbeit/massage/MassageScore.h"

#include <algorithm>
#include <cmath>

#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "scene/arbeit/massage/MassageResource.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
void Place(ArbeitEffectModel* e, float x, float y, float z) {
    const Vector3 at = {x, y, z};
    e->SetPosition(&at);
}
ArbeitSprite* NewSprite(MassageResource* res, int row) {
    ArbeitSprite* s = new ArbeitSprite(res);
    if (s) s->SetAnimation(row);
    return s;
}
}  // namespace

void MassageScoreDisplay::Init(MassageResource* res) {
    resource = res;
    res->GetEffectFactory()->Create(HashName("ear006_11_a"), false, &scoreEffect);
    Place(&scoreEffect, 0.0f, -0.26f, -1.5f);
    spriteA = NewSprite(res, 85);
    spriteB = NewSprite(res, 87);
    ShowDigits(shownScore, false);
}

// Clearing the pointers lets Update, Draw and ShowDigits skip the sprites afterwards, and makes a
// second call harmless.
void MassageScoreDisplay::Release() {
    delete spriteA;
    delete spriteB;
    spriteA = spriteB = nullptr;
    scoreEffect.Release();
    for (ArbeitEffectModel& s : sparkles) s.Release();
}

void MassageScoreDisplay::SetScore(uint32_t score) {
    shownScore = score;
    const uint32_t target = resource->GetParameters()->GetTargetScore(resource->GetLevel());
    // A target of 0 counts as reached.
    const float share = target ? std::min(float(score) / float(target), 1.0f) : 1.0f;
    // A whole percentage: a score of 450 against a target of 1200 gives 37.5, so 37. Past the
    // target the gauge stays at 100 while the digits go on counting.
    scoreEffect.SetParam(std::trunc(share * 100.0f));
    ShowDigits(score, true);
}

// The sprites change only when the sign flips; a new interval of the same sign is just stored.
// Zero belongs to the gaining look but makes no sparkles. The digits are set again after a flip
// because the two looks use different part numbers.
void MassageScoreDisplay::SetTrend(float interval) {
    if (interval < 0.0f && trend >= 0.0f) {
        if (spriteA) spriteA->SetAnimation(86);
        if (spriteB) spriteB->SetAnimation(88);
        ShowDigits(shownScore, false);
    } else if (interval >= 0.0f && trend < 0.0f) {
        if (spriteA) spriteA->SetAnimation(85);
        if (spriteB) spriteB->SetAnimation(87);
        ShowDigits(shownScore, false);
    }
    trend = interval;
}

void MassageScoreDisplay::ShowDigits(uint32_t value, bool play) {
    if (!spriteB) return;
    static const int kLosing[5] = {1445, 1435, 1425, 1414, 1140};
    static const int kGaining[5] = {1495, 1485, 1475, 1465, 1455};
    // Each entry is the part number of digit 0 for one place, units first. In the gaining look a 7
    // in the tens place is part 1485 + 7 = 1492. Leading zeros are shown, so 42 reads 00042.
    const int* base = spriteB->GetAnimation() == 88 ? kLosing : kGaining;
    for (int place = 0; place < 5; ++place, value /= 10) {
        const int digit = int(value % 10);
        for (int j = 0; j < 10; ++j) {
            if (j == digit)
                spriteB->ShowPart(base[place] + j);
            else
                spriteB->SetPartHidden(base[place] + j, true);
        }
    }
    spriteB->SetAnimTime(0.0f);
    if (play)
        spriteB->Play();
    else
        spriteB->Pause();
}

void MassageScoreDisplay::Update(float dt) {
    for (ArbeitSprite* s : {spriteA, spriteB})
        if (s) s->Update(dt);
    // No time passes for the gauge effect; its state comes from SetParam.
    scoreEffect.Update(0.0f);
    // One sparkle for every half interval, with the rest of the time carried over: at a trend of
    // 0.4 and 0.45 on the timer, two sparkles start and 0.05 stays. The test for a positive trend
    // also keeps the loop from running forever on a half of 0.
    if (trend > 0.0f) {
        sparkleTimer += dt;
        const float half = trend * 0.5f;
        while (sparkleTimer > half) {
            sparkleTimer -= half;
            const float r1 = float(Random::Raw()) / float(Random::RawMax());
            const float r2 = float(Random::Raw()) / float(Random::RawMax());
            ArbeitEffectModel* s = &sparkles[sparkleIndex];
            resource->GetEffectFactory()->Create(HashName("ear006_16_a"), true, s);
            Place(s, r1 * 0.11f - 0.055f, r2 * 0.07f - 0.035f - 0.34f, -2.0f);
            // The slots form a ring, so the index names both the next slot to reuse and the oldest
            // sparkle, which is where Draw begins.
            sparkleIndex = (sparkleIndex + 1) % kSparkles;
        }
    }
    // Outside the trend test, so sparkles already started play on after the zone stops gaining.
    for (ArbeitEffectModel& s : sparkles) s.Update(dt);
}

void MassageScoreDisplay::Draw() {
    for (ArbeitSprite* s : {spriteA, spriteB})
        if (s) s->Draw();
    Graphics::SetProjectionMatrix(&resource->fixedProjection);
    Graphics::SetViewMatrix(&resource->fixedView);
    scoreEffect.Draw();
    // Oldest first.
    for (int k = 0; k < kSparkles; ++k) sparkles[(sparkleIndex + k) % kSparkles].Draw();
}

void MassageScorePopup::Init(MassageResource* res, MassageScoreDisplay* d) {
    resource = res;
    display = d;
    ArbeitEffectModelFactory* factory = res->GetEffectFactory();
    factory->Create(HashName("ear006_12_a"), false, &firstHalf);
    Place(&firstHalf, 0.0f, -0.26f, -1.5f);
    factory->Create(HashName("ear006_13_a"), false, &common);
    Place(&common, 0.0f, -0.34f, -2.0f);
    factory->Create(HashName("ear006_14_a"), false, &gainEffect);
    Place(&gainEffect, 0.255f, -0.365f, -2.0f);
    factory->Create(HashName("ear006_15_a"), false, &lossEffect);
    Place(&lossEffect, 0.255f, -0.365f, -2.0f);
    // Gives the pointer a target before the first Start.
    secondHalf = &gainEffect;
}

void MassageScorePopup::Release() {
    for (ArbeitEffectModel* e : {&firstHalf, &common, &gainEffect, &lossEffect}) e->Release();
}

// Restarts a pop-up that is still running. The score is the full value to show, not an increment,
// so replacing one that was not yet handed over loses no points from the counter.
void MassageScorePopup::Start(uint32_t score, bool isGain) {
    scoreToShow = score;
    gain = isGain;
    progress = 0.0f;
    active = 1;
    time = 0.0f;
    firstHalf.SetParam(0.0f);
    secondHalf = gain ? &gainEffect : &lossEffect;
    Advance();
}

void MassageScorePopup::SetDuration(float seconds) {
    duration = std::fabs(seconds);
    if (active) {
        // Rescales the clock so the pop-up keeps its place: at progress 0.25, a duration going
        // from 1 to 2 seconds sets the time to 0.5.
        time = progress * duration;
        Advance();
    }
}

void MassageScorePopup::Update(float dt) {
    if (!active) return;
    time += dt;
    Advance();
}

void MassageScorePopup::Advance() {
    const float old = progress;
    // A duration of 0 (a tick every frame) finishes the pop-up at once.
    progress = duration > 0.0f ? std::min(time / duration, 1.0f) : 1.0f;
    // True just on the step that crosses the middle, so the score is handed over once per Start,
    // even when a long frame jumps from 0.2 straight to 1.
    if (old <= 0.5f && progress > 0.5f && display) display->SetScore(scoreToShow);
    if (progress <= 0.5f) {
        // Each half runs its effects from 0 to 5: progress 0.25 and progress 0.75 both give 2.5.
        firstHalf.SetParam(progress * 2.0f * 5.0f);
    } else {
        const float p = (progress - 0.5f) * 2.0f * 5.0f;
        common.SetParam(p);
        secondHalf->SetParam(p);
        if (progress >= 1.0f) active = 0;
    }
}

void MassageScorePopup::Draw() {
    if (!active) return;
    if (progress <= 0.5f) {
        // A loss shows nothing in its first half, and only its own effect in the second.
        if (gain) {
            firstHalf.Update(0.0f);
            firstHalf.Draw();
        }
    } else {
        secondHalf->Update(0.0f);
        secondHalf->Draw();
        if (gain) {
            common.Update(0.0f);
            common.Draw();
        }
    }
}
