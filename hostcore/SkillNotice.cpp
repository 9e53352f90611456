/*
 * Stands in for the skill notice with nothing but a timer and a held layout. The specific Show
 * calls trace their own arguments and then go through Show, which sets the timer to kShowSeconds;
 * Update runs it down and IsBusy answers 1 while time is left. Callers share the one object from
 * GetSkillNotice, so a new notice restarts the time of the one before.
 */
#include "host/SkillNotice.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
void ResetSkillNotice() { GetSkillNotice()->Reset(); }
StandIn::Module g_skillNoticeModule("SkillNotice", &ResetSkillNotice);
}  // namespace

void SkillNotice::SetLayout(const CseRef& layout) {
    HOST_CALL(static_cast<const void*>(layout.get()));
    layout_ = layout;
}
int SkillNotice::IsBusy(int which) const { return HOST_RETURN(shown_ > 0.0f ? 1 : 0, which); }
// The last step may leave the timer a little below zero, which IsBusy reads as finished.
void SkillNotice::Update(float dt) {
    if (shown_ > 0.0f) shown_ -= dt;
}
void SkillNotice::Draw() { HOST_CALL(); }
void SkillNotice::Reset() {
    shown_ = 0.0f;
    layout_.reset();
}
void SkillNotice::Show(int entry, int flags) {
    HOST_CALL(entry, flags);
    shown_ = kShowSeconds;
}
SkillNotice* GetSkillNotice() {
    static SkillNotice display;
    return &display;
}
// The notice gives up what its scene handed it (its layout, whose data the
// scene frees as it leaves).
void ReleaseSkillNotice() {
    HOST_CALL();
    GetSkillNotice()->Reset();
}

void SkillNotice::ShowTechnique(int set, int id) {
    HOST_CALL(set, id);
    Show(id, 0);
}
void SkillNotice::ShowDojoSkill(int id) {
    HOST_CALL(id);
    Show(id, 0);
}
void SkillNotice::ShowFreeSkill(int number) {
    HOST_CALL(number);
    Show(number, 0);
}
void SkillNotice::ShowStyleUpgrade(int style) {
    HOST_CALL(style);
    Show(style, 0);
}

void SkillIcon::Init(int set) { HOST_CALL(set); }
void SkillIcon::Term() { HOST_CALL(); }
void SkillIcon::Draw(int set, int kind, int x, int y, float scaleX, float scaleY, int fade, int alpha) {
    HOST_CALL(set, kind, x, y, scaleX, scaleY, fade, alpha);
}
