#include "host/HudState.h"

#include "host/GuideOverlay.h"
#include "host/Trace.h"

// The stand-in hides the 2D by one flag, the hide flag its guide overlay
// keeps; the HUD state reports it.
int HudState::IsHidden() const { return HOST_RETURN(GetGuideOverlay()->IsHidden() ? 1 : 0); }

HudState* GetHudState() {
    static HudState state;
    return &state;
}
