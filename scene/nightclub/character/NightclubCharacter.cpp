/*
 * Plays the motions of the club's figures: a looping base motion, and one-shots that take its
 * place for a while and then hand back to it. Starting a motion sets the current motion, the clock
 * and the track together; Update then moves the clock, blends, poses the figure and marks it as
 * posed, which drawing and node queries wait for. The main, hero and rival characters differ in
 * the model they create, and the first two also pass talking state to the figure before the shared
 * Update. A figure must be loaded and a base motion set before anything moves.
 */
#include "scene/nightclub/character/NightclubCharacter.h"

#include <cmath>

#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"

OVERLAY_STATIC_INIT_PLAIN()

NightclubCharacter::NightclubCharacter(NightclubGame* owner, int slot) : owner_(owner), slot_(slot), track_(owner) {}

NightclubCharacter::~NightclubCharacter() { ReleaseModel(); }

// The pointer is cleared, so the destructor may call this again after an earlier release.
void NightclubCharacter::ReleaseModel() {
    if (figure_) GetObjectManager()->Release(figure_);
    figure_ = nullptr;
}

void NightclubCharacter::Load(const void* model, const void* texture, void* buffer, uint32_t size) {
    figure_ = GetObjectManager()->CreateModel(model, texture);
    if (figure_) figure_->SetWorkBuffer(buffer, size);
    Reset();
}

void NightclubCharacter::Reset() {
    base_ = oneShot_ = current_ = Held();
    hasOneShot_ = false;
    motionTime_ = 0.0f;
    blending_ = false;
    blendLeft_ = 0.0f;
    // With posed_ cleared, a newly loaded figure is not drawn until its first Update has posed it.
    skipNextBlend_ = oneShotEnded_ = posed_ = speaking_ = oneShotReported_ = false;
    visible_ = true;
    track_.Reset();
}

void NightclubCharacter::PlayMotion(uint32_t key, const MotionRef& motion, const FaceExpression* face, bool loop) {
    if (figure_) figure_->SetMotion(motion, loop ? 1 : 0);
    current_.key = key;
    current_.motion = motion;
    current_.face = face;
    motionTime_ = 0.0f;
    track_.Start(key, 0.0f);
}

void NightclubCharacter::SetBaseMotion(uint32_t key, const MotionRef& motion, const FaceExpression* face) {
    // Stored even while a one-shot plays, so the latest base is the one returned to.
    base_.key = key;
    base_.motion = motion;
    base_.face = face;
    if (hasOneShot_) return;  // the base takes over when the one-shot ends
    // The same handle and face as the current motion (two empty handles
    // alike): nothing restarts.
    if (base_.motion == current_.motion && face == current_.face) return;
    PlayMotion(key, motion, face, true);
    // The skip is good for one change of motion; later changes blend again.
    if (skipNextBlend_) {
        skipNextBlend_ = false;
    } else {
        blending_ = true;
        blendLeft_ = kBlendSeconds;
    }
}

void NightclubCharacter::PlayOneShot(uint32_t key, const MotionRef& motion, const FaceExpression* face) {
    oneShot_ = Held{key, motion, face};
    hasOneShot_ = true;
    // The figure is told to loop, but Update stops the clock at the motion's length and so ends
    // the one-shot there.
    PlayMotion(key, motion, face, true);
    blending_ = true;
    blendLeft_ = kBlendSeconds;
    skipNextBlend_ = oneShotEnded_ = oneShotReported_ = false;
}

void NightclubCharacter::PlayOneShotCut(uint32_t key, const MotionRef& motion, const FaceExpression* face) {
    oneShot_ = Held{key, motion, face};
    hasOneShot_ = true;
    PlayMotion(key, motion, face, false);
    blending_ = false;
    blendLeft_ = 0.0f;
    // A one-shot that cuts in also cuts out: the return to the base skips its blend.
    skipNextBlend_ = true;
    oneShotEnded_ = oneShotReported_ = false;
}

void NightclubCharacter::RequestReturnToBase() {
    // Only marks the end; the next Update makes the switch. The blend is skipped even when no
    // one-shot is playing, so the next new base motion cuts in.
    if (hasOneShot_) oneShotEnded_ = true;
    skipNextBlend_ = true;
}

// A one-shot marked as reported no longer counts as running, although its motion plays on to the
// end.
bool NightclubCharacter::IsOneShotRunning() const { return hasOneShot_ && !oneShotEnded_ && !oneShotReported_; }

float NightclubCharacter::GetOneShotRemaining() const {
    // In the units of the motion clock: a length of 90 at time 60 leaves 30.
    return IsOneShotRunning() ? Length(oneShot_.motion) - motionTime_ : 0.0f;
}

// True only once per one-shot, since the mark itself makes IsOneShotRunning false. Starting
// another one-shot clears it.
bool NightclubCharacter::MarkOneShotReported() {
    if (!IsOneShotRunning()) return false;
    oneShotReported_ = true;
    return true;
}

void NightclubCharacter::Restart() {
    blending_ = false;
    // Only the clock and the blend are reset; the figure and the track keep their state until the
    // next Update.
    motionTime_ = 0.0f;
    blendLeft_ = 0.0f;
}

bool NightclubCharacter::IsActive() const { return figure_ && base_.key != 0 && posed_ && visible_; }

void NightclubCharacter::SetPosition(const Vector3& position) {
    position_ = position;
    if (figure_) figure_->SetPosition(&position);
}

void NightclubCharacter::SetRotation(const Vector3& radians) {
    // The figure gets all three angles, but FindNodeInWorld turns nodes by the yaw alone.
    yaw_ = radians.y;
    if (figure_) figure_->SetRotation(&radians);
}

bool NightclubCharacter::GetNodeWorldPosition(Vector3* out, uint32_t nodeKey) {
    // Before the first Update the nodes have no pose to report. FindNodeInWorld itself does not
    // check this.
    return posed_ && FindNodeInWorld(out, nodeKey);
}

bool NightclubCharacter::FindNodeInWorld(Vector3* out, uint32_t nodeKey) {
    Vector3 local;
    if (!figure_ || !figure_->FindNode(nodeKey, &local)) return false;
    // The figure stands at its position turned by its yaw (rows: x' = x·m0 + z·m8).
    Matrix4 world;
    Matrix::SetYawTranslation(&world, yaw_, &position_);
    // With no yaw and the figure at (10, 0, 5), a node at (1, 2, 3) comes out at (11, 2, 8).
    out->x = local.x * world.m[0] + local.y * world.m[4] + local.z * world.m[8] + world.m[12];
    out->y = local.x * world.m[1] + local.y * world.m[5] + local.z * world.m[9] + world.m[13];
    out->z = local.x * world.m[2] + local.y * world.m[6] + local.z * world.m[10] + world.m[14];
    return true;
}

bool NightclubCharacter::GetNodeMatrix(Matrix4* out, uint32_t nodeKey) {
    return posed_ && figure_ && figure_->GetNodeMatrix(nodeKey, out);
}

// For characters whose time is not given from outside: a dt of 0.03 moves the motion clock on by
// 1.
void NightclubCharacter::AdvanceOwnClock(float dt) { Update(motionTime_ + dt * 1000.0f / 30.0f, dt); }

void NightclubCharacter::Update(float time, float dt) {
    // A hidden character stands still in time, so its one-shot does not run out until it is shown
    // again.
    if (!figure_ || base_.key == 0 || !visible_) return;
    if (oneShotEnded_) {
        oneShot_ = Held();
        // Must be cleared before SetBaseMotion, which otherwise only stores the base and returns.
        // The time passed in belongs to the ended motion, so the base starts from 0.
        hasOneShot_ = false;
        SetBaseMotion(base_.key, base_.motion, base_.face);
        oneShotEnded_ = oneShotReported_ = false;
        time = 0.0f;
    }
    motionTime_ = time;
    if (hasOneShot_) {
        const float length = Length(oneShot_.motion);
        if (motionTime_ > length) {
            // The last frame is held for this update: a length of 60 at time 63 shows 60, and the
            // next update starts the base.
            motionTime_ = length;
            oneShotEnded_ = true;  // handed back on the next update
        }
    } else {
        const float length = Length(base_.motion);
        // A base of no length cannot loop: it is held as a still pose.
        if (length <= 0.0f) {
            motionTime_ = 0.0f;
        } else if (motionTime_ > length) {
            // Wraps in one step however far the time has run: a length of 40 at time 100 gives 20.
            // At time 80 the remainder is 0, and the line below turns it into 40.
            motionTime_ -= length * std::floor(motionTime_ / length);
            if (motionTime_ == 0.0f) motionTime_ = length;  // a whole number of lengths ends on the last frame
        }
    }
    float weight = 0.0f;
    if (blending_) {
        blendLeft_ -= dt;
        if (blendLeft_ <= 0.0f) {
            blending_ = false;
            figure_->EndBlend();
        } else {
            // The weight falls with the time left: 0.25 left gives 0.5.
            weight = blendLeft_ * 2.0f;
        }
    }
    figure_->SetFrame(0, motionTime_);
    figure_->SetBlendWeight(weight);
    figure_->AdvanceTime(dt);
    figure_->Update();
    // The track gets the clamped or wrapped time, the same one the figure is posed with.
    track_.Update(motionTime_);
    posed_ = true;
}

void NightclubCharacter::Draw() {
    if (IsActive()) figure_->Draw();
}

void NightclubCharacterMain::LoadMain(const void* model, const void* texture, const void* extraModel,
                                      const void* extraTexture, void* buffer, uint32_t size) {
    figure_ = GetObjectManager()->CreateModel(model, texture);
    if (figure_) {
        if (extraModel) {
            figure_->AttachExtraModel(extraModel, extraTexture);
            // The extra model starts hidden and appears only through SetExtraModelVisible.
            figure_->SetExtraModelVisible(0);
        }
        figure_->SetOption(0);
        figure_->SetWorkBuffer(buffer, size);
    }
    Reset();
    easeTarget_ = 0.0f;
    FaceLibrary* faces = owner_ ? owner_->faces : nullptr;
    // A face that is not found stays null, and Update then passes 0 as its key.
    natural_ = FaceLibrary::FindByName(faces, "Talk_FA_Natural");
    happy_ = FaceLibrary::FindByName(faces, "Talk_FA_Happy");
    unhappy_ = FaceLibrary::FindByName(faces, "Talk_FA_UnHappy");
}

void NightclubCharacterMain::Reload(const void* model, const void* texture, void* buffer, uint32_t size) {
    ObjectManager* om = GetObjectManager();
    if (figure_) om->Release(figure_);
    // The old figure's memory is given back before the new one takes its place.
    om->FlushReleased();
    figure_ = nullptr;
    figure_ = om->CreateModel(model, texture);
    if (figure_) {
        figure_->SetWorkBuffer(buffer, size);
        // The new figure carries the skeleton on. Only a figure poses it:
        // left with the released one, its nodes would stay where that figure
        // last put them, and after a change of clothes the praise targets
        // would no longer follow the hostess.
        if (skeleton_) figure_->SetSkeleton(skeleton_);
    }
    Reset();
    easeTarget_ = 0.0f;
}

void NightclubCharacterMain::LoadSkeleton(const void* data, uint32_t size) {
    // The old skeleton goes first, so after empty or unreadable data there is none, rather than an
    // outdated one.
    skeleton_.reset();
    skeletonMotion_.reset();
    if (!data || size == 0) return;
    ModelData model;
    if (!model.Load(data, size, nullptr) || !model.CreateSkeleton(&skeleton_, 0)) return;
    skeletonMotion_.reset(new QwMotionData);
    skeletonMotion_->BindModel(skeleton_->GetModel(), skeleton_->GetModel()->key);
    skeleton_->AttachMotion(skeletonMotion_);
    // A figure already loaded takes the skeleton at once; Reload passes it on to a later one.
    if (figure_) figure_->SetSkeleton(skeleton_);
}

bool NightclubCharacterMain::GetSkeletonNodePosition(Vector3* out, uint32_t key) {
    const SkeletonNode* node = skeleton_ ? skeleton_->FindNode(key) : nullptr;
    if (!node) return false;
    const Matrix4* m = node->GetMatrix();
    *out = Vector3{m->m[12], m->m[13], m->m[14]};
    return true;
}

void NightclubCharacterMain::SetExtraModelVisible(bool visible) {
    if (figure_) figure_->SetExtraModelVisible(visible ? 1 : 0);
}

void NightclubCharacterMain::PlayMotion(uint32_t key, const MotionRef& motion, const FaceExpression* face,
                                        bool loop) {
    NightclubCharacter::PlayMotion(key, motion, face, loop);
    // The shared method only remembers the face; here it is also shown on the figure.
    if (figure_) figure_->SetFace(face);
}

void NightclubCharacterMain::Update(float time, float dt) {
    if (figure_) {
        ExpressionBlock::SetTalking(figure_, speaking_ ? 1 : 0);
        ExpressionBlock::SetFaces(figure_, natural_ ? natural_->GetKey() : 0, happy_ ? happy_->GetKey() : 0,
                                  unhappy_ ? unhappy_->GetKey() : 0);
        const float v = figure_->GetEasedValue();
        // Covers a tenth of the remaining gap per call, whatever dt is: from 0 toward 1 it goes
        // 0.1, then 0.19.
        figure_->SetEasedValue(v + (easeTarget_ - v) * 0.1f);
    }
    NightclubCharacter::Update(time, dt);
}

void NightclubCharacterHero::Load(const void* model, const void* texture, void* buffer, uint32_t size) {
    figure_ = GetObjectManager()->CreateHeroModel(model, texture);
    if (figure_) figure_->SetWorkBuffer(buffer, size);
    MotionLibrary::Find(owner_ ? owner_->motions : nullptr, &talk_, HashName("MA_Z9000"));
    Reset();
}

void NightclubCharacterHero::Update(float time, float dt) {
    if (figure_) {
        // Talking state is set before the shared Update, because that call poses the figure.
        figure_->SetTalkMotion(talk_);
        figure_->SetTalking(speaking_ ? 1 : 0);
    }
    NightclubCharacter::Update(time, dt);
}

void NightclubCharacterRival::Load(const void* model, const void* texture, void* buffer, uint32_t size) {
    figure_ = GetObjectManager()->CreateRivalModel(model, texture);
    if (figure_) figure_->SetWorkBuffer(buffer, size);
    Reset();
}

bool QSEQSequenceWait_OneShotMotion::Update(float) {
    if (!character_ || !character_->IsOneShotRunning()) return false;
    // With a length of 60 and a threshold of 10 this turns false once the clock reaches 50. A
    // one-shot that has ended or been reported gives false above, whatever time is left.
    return character_->GetOneShotRemaining() > threshold_;
}
