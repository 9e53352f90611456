/*
 * Drives one animated figure with a base motion that loops and a one-shot that replaces it for a
 * while. Create fills a description from the motion table, builds the figure and starts the loop;
 * Update then advances the time, returns from a finished one-shot and fades between motions.
 * oneShotFlag and oneShotEnded carry that state from frame to frame. The owner calls Release
 * before deleting, since the destructor does not release the figure.
 */
#include "scene/title/TitleCharacter.h"

#include <boost/shared_ptr.hpp>
#include <cstring>

#include "host/Graphics.h"
#include "host/ObjectManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

const TitleCharacterMotions TitleCharacterMotionTable[kTitleCharacterTypes] = {
    {"QZIM001_01_MDL", "QZIM001_01_TEX", {"MB_F0001", "MB_W6013", "MB_W6015", "MB_W6016", "MB_W6029"}},
    {"QZIM039_01_MDL", "QZIM039_01_TEX", {"MB_F0008", "MB_W6022", "MB_W6030", "MB_W6029", "MB_W6028"}},
    {"QZIM038_01_MDL", "QZIM038_01_TEX", {"MB_F0102", "MB_W7002", "MB_W6023", "MB_W6016", "MB_W6018"}},
    {"QZIM035_01_MDL", "QZIM035_01_TEX", {"MB_F0001", "MB_W6029", "MB_W6030", "MB_W6032", "MB_W6028"}},
    {"QZIM036_01_MDL", "QZIM036_01_TEX", {"MB_F0002", "MB_W7009", "MB_W6015", "MB_W6017", "MB_W6027"}},
    {"QZIM037_01_MDL", "QZIM037_01_TEX", {"MB_F0005", "MB_W6028", "MB_W6022", "MB_W6013", "MB_W6032"}},
};

namespace {
float LengthOf(const MotionRef& m) {
    const float length = m ? float(m->GetFrameCount()) : 0.0f;
    return length > 0.0f ? length : 0.0f;
}
}  // namespace

TitleCharacter::TitleCharacter() {
    work = Graphics::Allocate(kWorkSize, 64);
    workSize = work ? kWorkSize : 0;
}

TitleCharacter::~TitleCharacter() {}

MotionRef TitleCharacter::Find(int column) const {
    MotionRef m;
    // A type or column outside the table yields an empty reference, which LengthOf turns into
    // length 0.
    if (type >= 0 && type < kTitleCharacterTypes && column >= 0 && column < 5)
        MotionLibrary::FindByName(library, &m, TitleCharacterMotionTable[type].motions[column]);
    return m;
}

void TitleCharacter::Create(int newType, MotionLibrary* motions) {
    Release();
    idleTimer = 0.0f;
    FigureDescription d;
    // Zeroing first keeps both names terminated, as strncpy below copies at most kNameSize - 1
    // characters.
    std::memset(&d, 0, sizeof d);
    d.workArea = work;
    d.workAreaSize = workSize;
    if (newType >= 0 && newType < kTitleCharacterTypes) {
        std::strncpy(d.model, TitleCharacterMotionTable[newType].model, FigureDescription::kNameSize - 1);
        std::strncpy(d.texture, TitleCharacterMotionTable[newType].texture, FigureDescription::kNameSize - 1);
    }
    type = newType;
    library = motions;
    nextAction = 0;
    figure = GetObjectManager()->CreateCharacter(&d);
    SetLoopMotion(Find(0), kBlendSeconds);
}

void TitleCharacter::Release() {
    if (!figure) return;
    GetObjectManager()->Release(figure);
    figure = nullptr;
}

void TitleCharacter::StartBlend(float seconds) {
    blendLeft = blendTime = seconds;
    blending = 1;
}

void TitleCharacter::SetLoopMotion(const MotionRef& motion, float blendSeconds) {
    baseMotion = motion;
    // While a one-shot is held only the base motion changes; Update plays it once the one-shot has
    // ended.
    if (oneShot) return;
    if (figure) figure->SetMotion(motion, 1);
    time = 0.0f;
    endTime = LengthOf(motion);
    oneShotFlag = 0;
    StartBlend(blendSeconds);
}

void TitleCharacter::PlayMotionUntil(const MotionRef& motion, float blendSeconds, float end) {
    oneShot = motion;
    if (figure) figure->SetMotion(motion, 1);
    time = 0.0f;
    endTime = end > 0.0f ? end : 0.0f;
    oneShotFlag = 1;
    StartBlend(blendSeconds);
    oneShotEnded = 0;
}

void TitleCharacter::PlayMotion(const MotionRef& motion, float blendSeconds) {
    PlayMotionUntil(motion, blendSeconds, LengthOf(motion));
}

void TitleCharacter::PlayNextAction() {
    // Columns 2 to 4 hold the actions, so nextAction runs 0, 1, 2 and back to 0.
    PlayMotion(Find(2 + nextAction), kBlendSeconds);
    idleTimer = 0.0f;
    nextAction = (nextAction + 1) % 3;
}

void TitleCharacter::Update(float dt) {
    if (!figure || !baseMotion) return;
    idleTimer += dt;
    if (idleTimer >= kIdleSeconds) {
        idleTimer = 0.0f;
        PlayMotion(Find(1), kBlendSeconds);
    }
    // The one-shot is dropped first, or SetLoopMotion would return early. The flag dates from an
    // earlier update, so the end frame is set once before the loop resumes.
    if (oneShotEnded) {
        oneShot.reset();
        SetLoopMotion(baseMotion, kBlendSeconds);
        oneShotEnded = 0;
    }
    // Time counts motion frames at 1000/30 per second: a dt of 0.03 adds 1 frame.
    time += dt * 1000.0f / 30.0f;
    // A one-shot stops at endTime, while a loop wraps after endTime + 1: with endTime 30, time
    // 31.5 becomes 0.5.
    if (oneShotFlag) {
        if (time > endTime) time = endTime;
        if (time >= endTime) oneShotEnded = 1;
    } else {
        while (time >= endTime + 1.0f) time -= endTime + 1.0f;
    }
    float weight = 0.0f;
    if (blending) {
        blendLeft -= dt;
        // The weight falls from 1 towards 0: 0.27 left of a 0.3 blend gives 0.9. A zero blend time
        // fails this test, so it is not divided by.
        if (blendLeft > 0.0f)
            weight = blendLeft / blendTime;
        else
            blending = 0, figure->EndBlend();
    }
    figure->AdvanceTime(dt);
    figure->SetBlendWeight(weight);
    figure->SetFrame(0, time);
    figure->Update();
}

void TitleCharacter::Draw() {
    if (figure && baseMotion) figure->Draw();
}

void TitleCharacter::SetPosition(const Vector3* p) {
    position_ = *p;
    if (figure) figure->SetPosition(p);
}

void TitleCharacter::SetRotation(const Vector3* r) {
    rotation_ = *r;
    if (figure) figure->SetRotation(r);
}

bool TitleCharacter::IsMotionDone() { return figure && figure->IsDone(); }
