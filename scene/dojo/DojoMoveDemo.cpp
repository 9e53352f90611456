/*
 * Plays a technique's demonstration from a table of fixed-size records. Load picks and checks the
 * table, Update steps through it and Draw renders the model through the viewer camera. Three
 * cursors (motion, eye, target) walk the same records, each with its own index and clock in
 * seconds, so the tracks may differ in length. Init has to run before a Load that finds records,
 * because Load uses the model and the camera unchecked. While `hidden` is set, Update and Draw do
 * nothing.
 */
#include "scene/dojo/DojoMoveDemo.h"

#include <cmath>
#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/Graphics.h"
#include "host/ModelViewer.h"
#include "host/NameHash.h"
#include "scene/common/StaticInit.h"
#include "scene/dojo/DojoResources.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// An eye or target of exactly (0, 0, 0) ends its camera track when the list starts over.
bool IsZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
Vector3 ReadVector(const uint8_t* p) { return Vector3{ReadF32LE(p), ReadF32LE(p + 4), ReadF32LE(p + 8)}; }
}  // namespace

void DojoMoveDemo::Init() {
    camera = new ViewerCamera;
    camera->Init();
    camera->SetViewport(-144, 61, 158, 89);
    camera->SetPosition(Vector3{0.0f, 10.0f, 30.0f});
    camera->SetTarget(Vector3{0.0f, 10.0f, 0.0f});
    model = new ViewerModel;
    DojoResources* r = DojoResources::Current();
    model->Init(r ? r->motionLibrary : nullptr, nullptr);
    model->SetCostume(1);
    hidden = 1;
    // Three equal components of 1/sqrt(3) give the direction a length of 1.
    const float n = 1.0f / std::sqrt(3.0f);
    const Vector3 direction{n, n, n};
    light.SetNumber(0, 6);
    light.SetDirection(&direction);
    light.SetColours(ColorFromArgb(0xFFFFFFFFu), ColorFromArgb(0xFF808080u), ColorFromArgb(0xFFFFFFFFu));
}

void DojoMoveDemo::Term() {
    if (camera) {
        camera->Term();
        delete camera;
        camera = nullptr;
    }
    if (model) {
        model->Term();
        delete model;
        model = nullptr;
    }
}

DojoMoveDemo::Record DojoMoveDemo::RecordAt(int i) const {
    Record r = {};
    // Outside the table the record stays all zeros, which Update reads as the end of a list:
    // motion 0, eyeTime 0 or targetTime 0.
    if (!records || i < 0 || i >= count) return r;
    const uint8_t* p = records + size_t(i) * kRecordSize;
    r.duration = ReadS32LE(p);
    r.motion = ReadS32LE(p + 4);
    r.eyeTime = ReadS32LE(p + 8);
    r.eye = ReadVector(p + 12);
    r.targetTime = ReadS32LE(p + 24);
    r.target = ReadVector(p + 28);
    return r;
}

void DojoMoveDemo::Load(bool kick, int technique) {
    if (technique < 0) {
        hidden = 1;
        return;
    }
    DojoResources* r = DojoResources::Current();
    char name[32];
    std::snprintf(name, sizeof name, "%s_%02d.bin", kick ? "kick" : "punch", technique);
    uint32_t key = HashName(name);
    const uint8_t* entry = r ? static_cast<const uint8_t*>(r->GetSetting(key)) : nullptr;
    if (!entry) {
        // The key changes together with the entry, so the size read below belongs to the table in
        // use. A kick without a file also falls back to this punch.
        key = HashName("punch_01.bin");
        entry = r ? static_cast<const uint8_t*>(r->GetSetting(key)) : nullptr;
    }
    const uint32_t size = entry ? r->GetSettingSize(key) : 0;
    const uint32_t n = size >= 8 ? ReadU32LE(entry) : 0;
    // An empty file (or none at all) has no record 0 to show.
    if (n == 0 || n > (size - 8) / kRecordSize) {
        records = nullptr;
        count = 0;
        hidden = 1;
        return;
    }
    hidden = 0;
    records = entry + 8;
    count = int32_t(n);
    motionTime = positionTime = targetTime = 0.0f;
    motionIndex = positionIndex = targetIndex = 0;
    const Record first = RecordAt(0);
    model->PlayMotion(uint32_t(first.motion), first.duration != 0, 0);
    camera->SetPosition(first.eye);
    camera->SetTarget(first.target);
}

void DojoMoveDemo::PlayCurrent() {
    const Record r = RecordAt(motionIndex);
    model->PlayMotion(uint32_t(r.motion), r.duration != 0, 0);
}

void DojoMoveDemo::Update(float dt) {
    if (hidden) return;
    motionTime += dt;
    const Record current = RecordAt(motionIndex);
    // Clocks run in seconds and records in frames: a duration of 45 ends once motionTime reaches
    // 1.5.
    const bool ended = current.duration != 0 ? float(current.duration) <= motionTime * 30.0f : model->motionEnded != 0;
    if (ended) {
        motionTime = 0.0f;
        ++motionIndex;
        if (motionIndex >= count || RecordAt(motionIndex).motion == 0) {
            // The list starts over, and each camera track moves on one key.
            motionIndex = 0;
            // The camera tracks restart only here, when the motion list wraps. The new key is set
            // at once instead of being moved to, and its clock goes back to 0.
            ++positionIndex;
            if (positionIndex >= count || IsZero(RecordAt(positionIndex).eye)) positionIndex = 0;
            camera->SetPosition(RecordAt(positionIndex).eye);
            positionTime = 0.0f;
            ++targetIndex;
            if (targetIndex >= count || IsZero(RecordAt(targetIndex).target)) targetIndex = 0;
            camera->SetTarget(RecordAt(targetIndex).target);
            targetTime = 0.0f;
        }
        PlayCurrent();
    }

    positionTime += dt;
    // A key's time is when the camera leaves it. With eye times 0, 30 and 90, the move to key 1
    // starts at once and takes 30 frames, and the move to key 2 starts after one second and takes
    // 60. The clock is not reset between keys, and a next time of 0 holds the camera where it is.
    if (positionTime * 30.0f >= float(RecordAt(positionIndex).eyeTime) && positionIndex + 1 < count) {
        const Record next = RecordAt(positionIndex + 1);
        if (next.eyeTime != 0) {
            // Times that run backwards give a move of 0 frames, not a negative length.
            const int frames = next.eyeTime - RecordAt(positionIndex).eyeTime;
            ++positionIndex;
            camera->MovePosition(next.eye, float(frames > 0 ? frames : 0));
        }
    }
    targetTime += dt;
    if (targetTime * 30.0f >= float(RecordAt(targetIndex).targetTime) && targetIndex + 1 < count) {
        const Record next = RecordAt(targetIndex + 1);
        if (next.targetTime != 0) {
            const int frames = next.targetTime - RecordAt(targetIndex).targetTime;
            ++targetIndex;
            camera->MoveTarget(next.target, float(frames > 0 ? frames : 0));
        }
    }
    camera->Update(dt);
    model->Update(dt);
}

void DojoMoveDemo::Draw() {
    if (hidden) return;
    light.Apply();
    Graphics::EnableState(Graphics::kLighting);
    Graphics::EnableState(Graphics::kLight0);
    Graphics::EnableState(Graphics::kDepthTest);
    // The view's own rectangle: the model stays inside it.
    Graphics::SetScissor(17, 153, 158, 89);
    Graphics::EnableState(Graphics::kScissorTest);
    camera->BeginDraw();
    model->Draw();
    camera->EndDraw();
    // The scissor test is switched off again so that whatever is drawn next is not cut to this
    // rectangle.
    Graphics::DisableState(Graphics::kScissorTest);
}
