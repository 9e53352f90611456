// The start of every battle test: the image's static initialisers (once) and
// a fresh stand-in.
#pragma once
#include "hostcore/control/StandIn.h"
#include "scene/common/StaticInit.h"

inline void ResetBattleTestEnv() {
    static const bool initialised = (RunStaticInitialisers(), true);
    (void)initialised;
    StandIn::Reset();
}
