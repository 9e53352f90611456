// The title overlay's states by id (the state manager's factory).
#include "scene/title/TitleStateFactory.h"

#include "scene/common/StaticInit.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/state/TitleState_DeathMatch.h"
#include "scene/title/state/TitleState_ExtraUnlock.h"
#include "scene/title/state/TitleState_Logo.h"
#include "scene/title/state/TitleState_MainMenu.h"
#include "scene/title/state/TitleState_Movie.h"
#include "scene/title/state/TitleState_Net.h"
#include "scene/title/state/TitleState_Option.h"
#include "scene/title/state/TitleState_PremiumMode.h"
#include "scene/title/state/TitleState_Title.h"

OVERLAY_STATIC_INIT_PLAIN()

ITitleState* CreateTitleState(int id) {
    // Each call allocates a new state and passes it to the caller, so two calls with one id give
    // two separate objects. SceneTitle hands this function to the state manager as its factory.
    switch (id) {
        case kTitleStateLogo:
            return new TitleState_Logo;
        case kTitleStateTitle:
            return new TitleState_Title;
        case kTitleStateMainMenu:
            return new TitleState_MainMenu;
        case kTitleStateDeathMatch:
            return new TitleState_DeathMatch;
        case kTitleStateMovie:
            return new TitleState_Movie;
        case kTitleStatePremiumMode:
            return new TitleState_PremiumMode;
        case kTitleStateOption:
            return new TitleState_Option;
        case kTitleStateExtraUnlock:
            return new TitleState_ExtraUnlock;
        case kTitleStateNetLobby:
            return new TitleState_NetLobby;
        case kTitleStateNetSetup:
            return new TitleState_NetSetup;
        // An id without a case gives null, for example 3 or 4, which the enum skips; callers must
        // be ready for it.
        default:
            return nullptr;
    }
}

bool IsTitleState(int id) {
    // Answers from the id alone, without building a state. The cases must match those of
    // CreateTitleState: an id added to only one of the two switches would be refused here though
    // it can be built, or accepted here and then come back null.
    switch (id) {
        case kTitleStateLogo:
        case kTitleStateTitle:
        case kTitleStateMainMenu:
        case kTitleStateDeathMatch:
        case kTitleStateMovie:
        case kTitleStatePremiumMode:
        case kTitleStateOption:
        case kTitleStateExtraUnlock:
        case kTitleStateNetLobby:
        case kTitleStateNetSetup:
            return true;
        default:
            return false;
    }
}
