// The opening a banner job runs before its play, its phases 0 to 3: the
// screen fades in, the guide opens on a first shift, then the ready banner
// and the go banner play on the job's start banner.
#pragma once
#include "host/OperationGuide.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitSprite.h"

enum ArbeitOpeningPhase { kOpeningWaitFade, kOpeningGuide, kOpeningReady, kOpeningGo };

// One frame of the opening at `phase` (0..3). `startReady` starts the ready
// banner and sets the phase to kOpeningReady; `startGo` plays the go banner
// (its cue and animation) once the phase is kOpeningGo. True on the frame
// the go banner has ended and is hidden: the job's play begins.
template <class StartReady, class StartGo>
bool ArbeitStepOpening(int& phase, ArbeitResource* res, bool firstShift, OperationGuide& guide, ArbeitSprite* banner,
                       StartReady startReady, StartGo startGo) {
    switch (phase) {
        case kOpeningWaitFade:
            if (res->fader.state != 3) break;
            if (firstShift)
                phase = kOpeningGuide;
            else
                startReady();
            break;
        case kOpeningGuide:
            if (!guide.IsOpen()) startReady();
            break;
        case kOpeningReady:
            if (banner && banner->IsPlaying()) break;
            phase = kOpeningGo;
            startGo();
            break;
        case kOpeningGo:
            if (banner && banner->IsPlaying()) break;
            if (banner) banner->SetHidden(true);
            return true;
        default:
            break;
    }
    return false;
}
