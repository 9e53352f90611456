/*
 * Starts a motion when its key changes and moves the play position forward on each Advance,
 * keeping the end, loop and blend state in step with it. Play fills position, length, speed and
 * blend from the found motion and its attack record. Advance works on those values, and the frame
 * queries compare against the frame and prevFrame it leaves behind.
 */
#include "scene/battle/fighter/BattleMotionBase.h"

#include <boost/shared_ptr.hpp>
#include <cmath>

#include "scene/battle/BattleManager.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BattleMotionBase::BattleMotionBase() { Clear(); }

BattleMotionBase::~BattleMotionBase() { motion.Get().reset(); }

void BattleMotionBase::Clear() {
    motionKey = 0;
    frame = prevFrame = remaining = length = 0.0f;
    speed = speedScale = 1.0f;
    flags = kMotionFresh;
    playFlags = 0;
    blendRemaining = blendDuration = blendWeight = 0.0f;
    attack.Clear();
    motion.Get().reset();
}

bool BattleMotionBase::Play(uint32_t key, uint32_t newPlayFlags, MotionLibrary* library) {
    if (key == motionKey) {
        flags &= ~uint32_t(kMotionNew);
        return true;
    }
    motionKey = key;
    MotionRef found;
    MotionLibrary::Find(library, &found, key);
    if (!found) {
        // The previous motion plays on under the new key.
        flags &= ~uint32_t(kMotionNew);
        return false;
    }
    motion.Get() = found;
    frame = 0.0f;
    // PassedFrame(0) holds until the first Advance copies frame into prevFrame.
    prevFrame = -1.0f;
    // Two ticks per motion frame: 30 frames give a length of 60.
    length = remaining = float(found->GetFrameCount()) * 2.0f;

    const BattleManager* manager = BattleManager::Current();
    if (manager && manager->motionAppend)
        manager->motionAppend->DecodeAttackData(key, &attack, length);
    else
        PackedAttackRecord::Decode(nullptr, 0, length, &attack);

    speedScale = 1.0f;
    speed = attack.rate;
    blendRemaining = blendDuration = blendWeight = 0.0f;
    playFlags = newPlayFlags;
    // The setup mask 0x7 includes the blend bit, so this request also suppresses the blend.
    if (flags & kMotionNoSetupOnce) playFlags &= ~kPlaySetupBits;
    if (flags & kMotionNoBlendOnce) playFlags &= ~kPlayBlend;
    if (playFlags & kPlayBlend) {
        if (attack.blendTicks < 1) {
            playFlags &= ~kPlayBlend;
        } else {
            blendWeight = 1.0f;
            blendRemaining = blendDuration = float(attack.blendTicks);
        }
    }
    // Assigned whole, so pause, loop and the one-shot requests end here; a caller that wants a
    // pause must set it after Play.
    flags = kMotionFresh | kMotionNew;
    if (attack.flags & 0x1) flags |= kMotionLoop;
    return true;
}

float BattleMotionBase::Step() const {
    const BattleManager* manager = BattleManager::Current();
    return speed * speedScale * (manager ? manager->frameTicks : 0.0f);
}

void BattleMotionBase::Advance() {
    prevFrame = frame;
    const float step = Step();
    // The first advance after a start leaves the position at 0, though the blend countdown below
    // already runs.
    if (!(flags & (kMotionFresh | kMotionPaused))) frame += step;
    flags &= ~uint32_t(kMotionFresh | kMotionEnded);
    if (frame > length) {
        flags |= kMotionEnded;
        if ((flags & kMotionLoop) && length > 0.0f) {
            // The remainder of subtracting `length` until below it, without
            // the steps: a huge step cannot stall the update.
            frame = std::fmod(frame, length);
            if (!std::isfinite(frame)) frame = 0.0f;
        } else {
            frame = length;
        }
    }
    remaining = length - frame;
    if (playFlags & kPlayBlend) {
        blendRemaining -= step;
        if (blendRemaining <= 0.0f) {
            blendWeight = 0.0f;
            playFlags = 0;
        } else {
            blendWeight = blendRemaining / blendDuration;
        }
    }
}

bool BattleMotionBase::IsInFrameWindow(int from, int to) const {
    // The step widens the upper bound so a window cannot be jumped over: from 10 to 10 with step 2
    // accepts 10 up to, but not including, 12.
    return frame >= float(from) && frame < float(to) + Step();
}

bool BattleMotionBase::PassedFrame(int n) const {
    int a = int(prevFrame);
    const int b = int(frame);
    // A smaller position means the motion wrapped: going from 58 to 3 counts 0 to 3 as passed.
    if (b < a) a = -1;
    return a < n && n <= b;
}
