/*
 * Holds one shared pace value: zero or less is stored as 0, anything else is clamped to kLeast
 * through kMost.
 */
#include "host/ThinkPace.h"

#include "hostcore/control/ThinkPaceControl.h"

namespace {
int32_t s_share = 0;
}

int32_t ThinkPaceShare() { return s_share; }

namespace ThinkPaceControl {
void Set(int32_t share) {
    if (share <= 0)
        s_share = 0;
    else
        s_share = share < kLeast ? kLeast : (share > kMost ? kMost : share);
}
}  // namespace ThinkPaceControl
