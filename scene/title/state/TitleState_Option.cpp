/*
 * Hosts the options menu over an animated background, forwarding each update and draw to it and
 * requesting the main menu once the menu reports that it has finished.
 */
#include "scene/title/state/TitleState_Option.h"

#include "host/FrameClock.h"
#include "host/GuideOverlay.h"
#include "host/ScreenFader.h"
#include "scene/common/StaticInit.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/TitleResource.h"
#include "scene/common/title/TitleStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

void TitleState_Option::Enter(int, int) {
    background = TitleResource::Get()->Layout(kTitleLayoutEventMovie);
    background->PlayAnimation(0, TitleAnimKey("DefaultAnim"));
    options.Open(1);
    options.SetPage(0);
}

void TitleState_Option::Update(float dt) {
    GetGuideOverlay()->Update(dt);
    options.Update(dt);
    // Step 0 waits for the screen fade, step 1 for the menu to finish, and step 2 does nothing, so
    // the main menu is requested only once.
    if (step == 0) {
        if (!GetScreenFader()->IsFading()) step = 1;
    } else if (step == 1 && options.IsFinished()) {
        step = 2;
        TitleStateManager::Get()->RequestState(kTitleStateMainMenu, kTitleFadeOut | kTitleFadeIn, 4, 0);
    }
    background->GetNodeAt(0)->Update(FrameClockPtr->frameSeconds);
}

void TitleState_Option::Draw() {
    background->GetNodeAt(0)->Draw();
    options.Draw();
    GetGuideOverlay()->Draw();
}

void TitleState_Option::Leave() { options.Close(); }
