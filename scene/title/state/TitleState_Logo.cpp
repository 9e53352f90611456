/*
 * Steps through the opening screens one frame at a time: each step waits for the fader, message
 * window or dialog started before it to finish. From step 5 the logo is driven by position alone,
 * which time and button presses push forward until it passes kEnd and the screen fades to black.
 * The layout's own clock is not used: Update sets the frame from position and advances the layout
 * by zero.
 */
#include "scene/title/state/TitleState_Logo.h"

#include "host/SystemData.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/SaveDataDialog.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "scene/common/StaticInit.h"
#include "scene/title/SceneTitle.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/TitleResource.h"
#include "scene/common/title/TitleStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

const LogoSkip LogoSkipTable[4] = {{70, 160}, {220, 260}, {320, 330}, {390, 390}};

void TitleState_Logo::Enter(int p1, int) {
    layout = TitleResource::Get()->Layout(kTitleLayoutLogo);
    layout->PlayAnimation(0, TitleAnimKey("DefaultAnim"));
    layout->GetNodeAt(0)->SetFrame(0.0f);
    step = 0;
    // A nonzero p1 starts the timeline at 160, the end of the first section.
    position = p1 != 0 ? LogoSkipTable[0].to : 0.0f;
    GetStreamPlayer()->Stop(60);
}

void TitleState_Logo::Update(float dt) {
    MessageWindow* window = GetMessageWindow();
    SaveDataDialog* dialog = GetSaveDataDialog();
    switch (step) {
        case 0:
            if (!GetScreenFader()->IsFading()) step = 1;
            break;
        case 1:
            window->OpenMessage(0, 0, 0, MessageTable::GetTextByLabel("ZS3_0029"), 1);
            step = 2;
            break;
        case 2:
            if (window->IsBusy()) break;
            window->Close();
            window->OpenMessage(0, 0, 0, MessageTable::GetTextByLabel("ZS3_0063"), 1);
            step = 3;
            break;
        case 3:
            if (window->IsBusy()) break;
            window->Close();
            if (!SystemData::IsStartupTaskDone(SystemDataPtr)) dialog->StartStartupTask();
            step = 4;
            break;
        case 4:
            if (dialog->IsBusy()) break;
            // Reached whether or not the task was started, so the flag is set either way and later
            // runs go straight past it.
            SystemData::SetStartupTaskDone(SystemDataPtr, 1);
            step = 5;
            break;
        case 5: {
            const float old = position;
            position += dt * 30.0f;
            // A press inside a section jumps to its end: at 100 it goes to 160. Between sections,
            // for example at 200, it does nothing.
            if (GetPad()->pressed != 0) {
                for (const LogoSkip& s : LogoSkipTable)
                    if (s.from <= position && position < s.to) {
                        position = s.to;
                        break;
                    }
            }
            // Tests for crossing the point, not for being on it, so a jump from 100 to 160 still
            // starts the music, and it starts only once.
            if (old < kMusicAt && position >= kMusicAt) GetStreamPlayer()->Play(TitleMusicPath(), 60, 0);
            if (position >= kEnd) {
                step = 6;
                GetScreenFader()->FadeTo(ColorFromArgb(0xFF000000), 0.5f);
            }
            break;
        }
        case 6:
            if (!GetScreenFader()->IsFading())
                TitleStateManager::Get()->RequestState(kTitleStateTitle, kTitleFadeIn, 0, 0);
            break;
        default:
            break;
    }
    layout->GetNodeAt(0)->SetFrame(position);
    layout->Update(0.0f);
}

void TitleState_Logo::Draw() { layout->Draw(); }
