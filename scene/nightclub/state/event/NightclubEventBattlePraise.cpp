/*
 * Runs the timed praise game, in which the player turns the view towards points on the rival's
 * skeleton and holds a button to settle on one. Start collects the points; Update then drives a
 * state machine from panels and intro to aiming, with a detour into a look mode, and on to the
 * result. White fades cover the model being hidden and shown. UpdateCamera and FindTarget follow
 * the state step, so aiming uses the view of the same frame. The outcome goes into the local param
 * as battleResult, and Draw adds the white fill and the marker.
 */
#include "scene/nightclub/state/event/NightclubEventBattlePraise.h"

#include <algorithm>
#include <cmath>

#include "host/Draw2D.h"
#include "host/Graphics.h"
#include "host/Matrix.h"
#include "host/Pad.h"
#include "scene/nightclub/NightclubCamera.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubSound.h"
#include "scene/nightclub/NightclubStage.h"
#include "scene/nightclub/NightclubTables.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"
#include "scene/nightclub/hud/NightclubHud.h"

namespace {
constexpr float kNightclubEventBattlePraisePi = 3.14159265f;
constexpr float kRiseSeconds = 0.5f;
constexpr uint32_t kNightclubEventBattlePraiseDirections = kPadUp | kPadRight | kPadDown | kPadLeft;
// The praise view.
const Vector3 kEye{-7.0361f, 10.9423f, -1.2264f};
const Vector3 kTarget{2.1711f, 10.0437f, 0.5499f};
constexpr float kFieldOfView = 0.5934119f;  // 34 degrees

Vector3 Normalized(float x, float y, float z) {
    const float l = std::sqrt(x * x + y * y + z * z);
    return l > 0.0f ? Vector3{x / l, y / l, z / l} : Vector3{0.0f, 0.0f, 0.0f};
}
}  // namespace

void NightclubEventBattlePraise::PlayCue(uint32_t key) {
    if (owner_->sound) owner_->sound->PlaySe(key);
}

void NightclubEventBattlePraise::StopCue(uint32_t key) {
    if (owner_->sound) owner_->sound->StopSe(key);
}

// Resets everything left from an earlier run, so the same object can be started again. Points come
// from ten table slots; a slot of 0 is empty and is skipped.
void NightclubEventBattlePraise::Start() {
    intro_ = elapsed_ = hold_ = look_ = zoom_ = yaw_ = pitch_ = white_ = 0.0f;
    timeUp_ = decided_ = holdCue_ = false;
    state_ = kPanels;
    points_.clear();
    for (int i = 0; i <= 9; ++i) {
        const int v = owner_->tables ? owner_->tables->GetPraiseValue(i) : 0;
        if (v == 0) continue;
        CDDataRef p(new CDData);
        p->value = v;
        points_.push_back(p);
    }
    target_.reset();
    marker_.reset();
    lock_ = markerTimer_ = 0.0f;
}

// Raises the white towards 1 and returns true once it is full. From 0 this takes half a second.
bool NightclubEventBattlePraise::Rise(float dt) {
    white_ = std::min(1.0f, white_ + dt / kRiseSeconds);
    return white_ >= 1.0f;
}

// The counterpart of Rise, but it stops at a given floor, because look mode keeps part of the
// white on screen.
bool NightclubEventBattlePraise::Fall(float dt, float floor) {
    white_ = std::max(floor, white_ - dt / kRiseSeconds);
    return white_ <= floor;
}

void NightclubEventBattlePraise::Update(float dt) {
    NightclubHud* hud = owner_->hud;
    NightclubHudBattleChoice* panels = hud ? hud->battleChoice : nullptr;
    NightclubHudBattlePointer* pointer = hud ? hud->battlePointer : nullptr;
    NightclubCharacterManager* characters = owner_->characters;
    // The clock also runs during look mode and the fades. Time up is acted on in kAim and kLook
    // alone, so a fade under way finishes first. The range test relies on the order of the state
    // values.
    if (state_ >= kAim && state_ <= kEndClear) {
        elapsed_ = std::min(kBattleSeconds, elapsed_ + dt);
        if (elapsed_ >= kBattleSeconds) timeUp_ = true;
    }
    bool input = false, charging = false;
    switch (state_) {
        case kPanels:
            if (panels) panels->Start(), panels->ShowPair();
            intro_ = 0.0f;
            state_ = kIntro;
            break;
        case kIntro:
            intro_ += dt;
            if (intro_ < kIntroSeconds) break;
            if (pointer) pointer->Start(), pointer->SetPosition(240.0f, 136.0f);
            PlayCue(NightclubCue::Key(NightclubCue::kTimer));
            state_ = kAim;
            break;
        case kAim:
            if (timeUp_) {
                // A decision ends the battle by forcing the clock to its limit, so this branch is
                // reached after success too; the miss cue is for a true timeout.
                if (!decided_) PlayCue(NightclubCue::Key(NightclubCue::kButtonMiss));
                if (panels) panels->DecideFirst();
                state_ = kEndWhiten;
            } else if (Pad::IsHeld(kPadCircle)) {
                charging = true;
            } else {
                if (Pad::IsPressed(kPadTriangle)) {
                    if (panels) panels->DecideSecond();
                    PlayCue(NightclubCue::Key(NightclubCue::kSe24));
                    state_ = kLookWhiten;
                }
                input = true;
            }
            break;
        case kLook:
            if (timeUp_) {
                if (!decided_) PlayCue(NightclubCue::Key(NightclubCue::kButtonMiss));
                state_ = kEndWhiten;
                break;
            }
            // look_ is reset in Start alone, so all looks share one allowance of kLookSeconds.
            // Once it is spent, another look ends on its first frame here.
            look_ = std::min(kLookSeconds, look_ + dt);
            if (look_ >= kLookSeconds) {
                PlayCue(NightclubCue::Key(NightclubCue::kFold));
                state_ = kBackWhiten;
            } else if (Pad::IsPressed(kPadCross)) {
                if (panels) panels->DecideSingle();
                PlayCue(NightclubCue::Key(NightclubCue::kFold));
                state_ = kBackWhiten;
            }
            input = true;
            // The white thickens as the allowance runs out, and Rise continues from this level
            // when the look ends.
            white_ = look_ / kLookSeconds;
            break;
        case kLookWhiten:
            if (panels) panels->HideAll();
            // The model is hidden at full white, where the switch cannot be seen.
            if (Rise(dt)) {
                if (characters) characters->SetExtraModelVisible(0, false);
                state_ = kLookClear;
            }
            input = true;
            break;
        case kLookClear:
            if (panels) panels->ShowSingle();
            // Falls to the level kLook will set from look_, so there is no jump in brightness
            // between the two states.
            if (Fall(dt, look_ / kLookSeconds)) state_ = kLook;
            input = true;
            break;
        case kBackWhiten:
            if (panels) panels->HideAll();
            if (Rise(dt)) {
                if (characters) characters->SetExtraModelVisible(0, true);
                state_ = kBackClear;
            }
            input = true;
            break;
        case kBackClear:
            if (panels) panels->ShowPair();
            if (Fall(dt, 0.0f)) state_ = kAim;
            input = true;
            break;
        case kEndWhiten:
            StopCue(NightclubCue::Key(NightclubCue::kTimer));
            if (panels) panels->HideAll();
            if (pointer) pointer->Stop();
            if (Rise(dt)) {
                // Time can run out in look mode with the model hidden, so it is shown again here
                // whichever way the end was reached.
                if (characters) characters->SetExtraModelVisible(0, true);
                state_ = kEndClear;
            }
            break;
        case kEndClear:
            if (Fall(dt, 0.0f)) state_ = kResult;
            break;
        case kResult: {
            if (panels) panels->Stop();
            // Result 2 is the default. It becomes 1 if a decision was made with a target whose
            // value is among the four listed for the current praise kind.
            int result = 2;
            const int kind = GetClubPraiseKind();
            if (decided_ && target_ && owner_->tables)
                for (int n = 0; n < 4; ++n)
                    if (owner_->tables->GetPraiseOrderValue(uint32_t(kind), n) == target_->value) result = 1;
            if (owner_->param) owner_->param->battleResult = result;
            state_ = kFinished;
            break;
        }
        default:
            break;
    }

    // The hold, its cue and the heat effect.
    NightclubEffects* effects = owner_->effects;
    bool heat = false;
    // Read after the switch, so the hold and the heat effect follow the state just entered.
    const int s = state_;
    if (s >= kAim && s <= kEndClear) {
        if (decided_) {
            heat = s == kEndWhiten;
        } else if (charging) {
            hold_ = std::min(kHoldSeconds, hold_ + dt);
            if (hold_ >= kHoldSeconds) {
                PlayCue(NightclubCue::Key(NightclubCue::kDecide));
                decided_ = true;
                // The decision also freezes the target, because FindTarget is not run while
                // charging or once decided_ is set.
                elapsed_ = kBattleSeconds;  // time up on the next frame
            }
            heat = true;
        } else {
            // Letting go drains the hold by a fifth per frame instead of clearing it; three frames
            // leave about half, 0.512.
            hold_ *= 0.8f;
        }
    }
    if (effects) heat ? effects->StartHeatEffect() : effects->StopHeatEffect();
    // Acts when the charging state changes, so the cue starts once and is also stopped when
    // charging is cut off by the timeout.
    if (charging != holdCue_) {
        charging ? PlayCue(kHoldCue) : StopCue(kHoldCue);
        holdCue_ = charging;
    }
    UpdateCamera(input, !charging && !decided_, dt);
    if (pointer) pointer->SetSearch(bool(target_), charging || decided_);
    if (marker_) {
        markerTimer_ += dt;
        if (markerTimer_ >= kMarkerSeconds) marker_.reset(), markerTimer_ = 0.0f;
    }
}

// Turns the view, works out the zoom and updates the camera. Without a camera it returns before
// FindTarget, which uses the camera unchecked.
void NightclubEventBattlePraise::UpdateCamera(bool input, bool aim, float dt) {
    if (input && Pad::IsHeldWithStick(kNightclubEventBattlePraiseDirections)) {
        // Amounts to 18 degrees per second for one unit of stick, or 0.3 degrees in a frame of
        // 1/60 second.
        const float step = kNightclubEventBattlePraisePi / 180.0f * 0.3f * 60.0f * dt;
        yaw_ = std::min(kTurnLimit, std::max(-kTurnLimit, yaw_ - Pad::StickX() * step));
        pitch_ = std::min(kTurnLimit, std::max(-kTurnLimit, pitch_ - Pad::StickY() * step));
    }
    // The hold adds 0.75 per unit of hold_, and a full lock adds 0.5, so the view closes in on a
    // target even before charging.
    zoom_ = hold_ * 0.5f * 1.5f + lock_ / kLockSeconds * 0.5f;
    NightclubCamera* camera = owner_->camera;
    if (!camera) return;
    // The praise view in look mode 1 (the battle state's), turned and zoomed.
    camera->SetLookValues(zoom_, yaw_, pitch_);
    camera->SetFixedType(-2);
    camera->SetEye(kEye);
    camera->SetTarget(kTarget);
    camera->SetFieldOfView(kFieldOfView);
    camera->SetRoll(0.0f);
    // Must come before FindTarget, which reads back the eye and target this call brings up to
    // date.
    camera->Update(false, 0.0f);
    if (aim) FindTarget(dt);
}

// Measures how far each point lies from the centre of view, then keeps or changes the target.
void NightclubEventBattlePraise::FindTarget(float dt) {
    NightclubCamera* camera = owner_->camera;
    NightclubCharacterManager* characters = owner_->characters;
    const Vector3 eye = camera->GetCameraEye(), at = camera->GetCameraTarget();
    const Vector3 d = Normalized(at.x - eye.x, at.y - eye.y, at.z - eye.z);
    for (const CDDataRef& p : points_) {
        Vector3 node;
        if (characters && characters->GetSkeletonNodePosition(0, &node, uint32_t(p->value))) {
            p->position = node;
            const Vector3 v = Normalized(node.x - eye.x, node.y - eye.y, node.z - eye.z);
            const float c = d.x * v.x + d.y * v.y + d.z * v.z;
            // The dot product of two unit vectors is the cosine of their angle: 0.9994 gives just
            // under 2 degrees. Rounding can push it slightly above 1, where acos has no result, so
            // values that close count as 0.
            p->angle = std::fabs(c) > 0.9999999f ? 0.0f : std::fabs(std::acos(c)) * 180.0f / kNightclubEventBattlePraisePi;
            p->visible = true;
        } else {
            p->position = Vector3{0.0f, 0.0f, 0.0f};
            p->angle = 0.0f;
            p->visible = false;
        }
    }
    // Found points come first, nearest to the centre leading, so the front entry is the best
    // candidate.
    std::stable_sort(points_.begin(), points_.end(), [](const CDDataRef& a, const CDDataRef& b) {
        if (a->visible != b->visible) return a->visible;
        return a->angle < b->angle;
    });
    // A point is taken below 2 degrees but held until 3, so one at 2.5 stays the target without
    // flickering, though it could not become one anew. previous shares its object with points_, so
    // its angle is already this frame's.
    const CDDataRef previous = target_;
    target_.reset();
    // Only a point whose node was found can be aimed at: one that was not
    // keeps the angle 0 and would otherwise be taken as dead centre.
    if (!points_.empty() && points_.front()->visible && points_.front()->angle < 2.0f)
        target_ = points_.front();
    else if (previous && previous->visible && previous->angle < 3.0f)
        target_ = previous;
    // Marker, pointer hit and cue fire on a change of target; one that was lost and found again
    // counts as new.
    if (target_ && target_ != previous) {
        marker_ = target_;
        markerTimer_ = 0.0f;
        if (owner_->hud && owner_->hud->battlePointer) owner_->hud->battlePointer->Hit();
        PlayCue(kTargetCue);
    }
    // The lock carries over when the aim passes straight from one point to another, and fades by a
    // fifth per frame when there is none.
    lock_ = target_ ? std::min(kLockSeconds, lock_ + dt) : lock_ * 0.8f;
}

void NightclubEventBattlePraise::End() {
    if (owner_->param) owner_->param->MarkPraise();
}

// Projects the marked point to the 480 by 272 screen and builds a diamond around it. The fifth
// point repeats the first, so four lines close the shape.
bool NightclubEventBattlePraise::MarkerPoints(int x[5], int y[5]) const {
    if (!marker_ || !owner_->camera) return false;
    Matrix4 vp;
    Matrix::Multiply(&vp, &owner_->camera->GetViewMatrix(), &owner_->camera->GetProjectionMatrix());
    float clip[4];
    Graphics::TransformPoint(&vp, &marker_->position, clip);
    // Guards the divisions by w below.
    if (clip[3] == 0.0f) return false;
    const float W = 480.0f, H = 272.0f;
    // Maps -1..1 to 0..480, so 0 lands on 240. The next line flips the sign for y, because screen
    // rows grow downwards.
    const int sx = int((clip[0] / clip[3] * W + W) * 0.5f);
    const int sy = int((H - clip[1] / clip[3] * H) * 0.5f);
    // The half-width shrinks from 55 pixels when the marker appears to 5 when it expires, passing
    // 30 at half time.
    const int u = int((kMarkerSeconds - markerTimer_) * 50.0f / kMarkerSeconds + 5.0f);
    const int px[5] = {sx, sx + u, sx, sx - u, sx};
    const int py[5] = {sy - u, sy, sy + u, sy, sy - u};
    for (int i = 0; i < 5; ++i) x[i] = px[i], y[i] = py[i];
    return true;
}

void NightclubEventBattlePraise::Draw() {
    NightclubScreenFilter* filter = owner_->filter;
    // The filter stays on in kBackWhiten, since the look view lasts until that fade is full, and
    // is left out of kLookWhiten, where the normal view is still shown.
    if (filter && (state_ == kLook || state_ == kLookClear || state_ == kBackWhiten)) filter->DrawWhiteFilter();
    // The white level becomes the alpha byte above a white colour: 0.5 gives 127, or 0x7FFFFFFF.
    if (filter) filter->DrawColourFill(ColorArgb{uint32_t(white_ * 255.0f) << 24 | 0xFFFFFFu});
    int x[5], y[5];
    if (!MarkerPoints(x, y)) return;
    for (int i = 0; i < 4; ++i) ColorPrimitive::DrawLine(x[i], y[i], x[i + 1], y[i + 1], 0x408000FFu);
}
