/*
 * Walks the attack's signal events and, for those whose frame the motion has just passed, either
 * shakes the camera or stores a cue in signal. The cue stays there until a later event replaces it
 * or SetUp clears it.
 */
#include "scene/battle/fighter/MotionSignalEvents.h"

#include "scene/battle/camera/BattleCameraShake.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void MotionSignalEvents::Update() {
    FighterMotion* motion = fighter ? fighter->motion : nullptr;
    if (!motion || !attack || (motion->flags & kMotionPaused)) return;
    const int scale = motion->HasDoubledEventFrames() ? 2 : 1;
    for (const AttackEvent& event : attack->signals) {
        if (event.code == 0 || !motion->PassedFrame(event.frame * scale)) continue;
        // Codes 1 to 3 become shake levels 0 to 2; codes above 28 are ignored.
        if (event.code >= 1 && event.code <= 3)
            BattleCameraShake::StartLevel(fighter, event.code - 1);
        else if (event.code >= 4 && event.code <= 28)
            signal = event.code;  // the follow camera's cue for this motion
    }
}
