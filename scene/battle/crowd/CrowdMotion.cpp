/*
 * Finds a bystander's motion by key in the battle's motion library and starts it in the base
 * motion state and on the figure, while Restart forces a replay from frame 0.
 */
#include "scene/battle/crowd/CrowdMotion.h"

#include <boost/shared_ptr.hpp>

#include "host/Figure.h"
#include "host/Motion.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kRootNode = 0x4A6F7411;
}

bool CrowdMotion::Play(uint32_t key, uint32_t flags, CrowdMember* member) {
    BattleManager* m = BattleManager::Current();
    MotionLibrary* library = m ? m->motionLibrary : nullptr;
    MotionRef found;
    missing = !MotionLibrary::Find(library, &found, key);
    if (missing) return false;
    // The root node is read before SetMotion replaces the pose it comes from. A missing key has
    // already returned, leaving position and figure as they were.
    if ((flags & kMovesRoot) && member) member->position = member->NodePosition(kRootNode);
    BattleMotionBase::Play(key, flags & kBlend, library);
    if (member && member->figure) member->figure->SetMotion(found, (flags & kBlend) ? 1 : 0);
    return true;
}

bool CrowdMotion::Restart(uint32_t key, uint32_t flags, CrowdMember* member) {
    frame = 0.0f;
    motionKey = 0;  // the same key plays again from the start
    return Play(key, flags, member);
}
