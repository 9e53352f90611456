/*
 * Turns the storage request into one operation of the save-data dialog and ends the scene when the
 * dialog goes idle. Initialize sets the scene switch and either picks the operation through Choose
 * or parks in a waiting mode, which Update leaves for Choose once both pending switches are clear.
 * A mode is handed over through nextMode_, so Update starts it at the top of a frame with step_
 * back at 0. Finalize resets the switch.
 */
#include "scene/storage/SceneStorage.h"

#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/SaveDataDialog.h"
#include "host/SceneManager.h"
#include "host/SceneSwitch.h"
#include "host/StoryProgress.h"
#include "host/SystemData.h"
#include "host/Types.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// param1: 0 save, 1 load, 2 save in game phase 3; param2: quick save / flag.
void SceneStorage::Choose() {
    const SceneRequest* r = GetSceneManager()->GetSceneParameter();
    // Without a request the kind becomes -1, which ends in kRefused instead of a null access.
    const int32_t kind = r ? r->arg[0] : -1, flag = r ? r->arg[1] : 0;
    if (kind == 0)
        nextMode_ = flag ? kAutoSave : kSave;
    else if (kind == 1)
        nextMode_ = flag ? kLoadFlagged : kLoad;
    else if (kind == 2)
        nextMode_ = kSaveInPhase3;
    // No caller sends another kind; without a choice the scene would never end.
    else
        nextMode_ = kRefused;
}

void SceneStorage::Initialize() {
    GetSceneManager()->GetSceneParameter();
    GetSceneSwitch()->Set(1);
    StoryProgress::EnterStorage(StoryProgressPtr);
    if (GetSceneSwitch()->PendingB() != 0)
        nextMode_ = kWaitSwitch;
    else
        Choose();
}

void SceneStorage::Update() {
    SaveDataDialog* dialog = GetSaveDataDialog();
    if (nextMode_ != 0) {
        mode_ = nextMode_;
        nextMode_ = 0;
        step_ = 0;
    }
    Graphics::SetClearColor(ColorFromArgb(0));
    Graphics::SetClearStencil(0);
    Graphics::SetAmbientColor(ColorFromArgb(0));
    Graphics::ClearScreen(7);
    switch (mode_) {
        case kWaitSwitch:
            if (GetSceneSwitch()->PendingB() != 0 || GetSceneSwitch()->PendingA() != 0) return;
            Choose();
            return;
        case kSave:
        case kAutoSave:
        case kLoad:
        case kLoadFlagged:
        case kSaveInPhase3:
            if (step_ == 0) {
                if (mode_ == kSave)
                    dialog->StartSave(0);
                else if (mode_ == kAutoSave)
                    dialog->StartAutoSave();
                else if (mode_ == kSaveInPhase3) {
                    // The phase is read before it is overwritten, since the restore after the
                    // dialog has nothing else to go by.
                    savedPhase_ = SystemData::GetGamePhase(SystemDataPtr);
                    SystemData::SetGamePhase(SystemDataPtr, 3);
                    dialog->StartSave(0);
                } else
                    dialog->StartLoad();
                step_ = 1;
            } else if (step_ == 1 && !dialog->IsBusy()) {
                if (mode_ == kSaveInPhase3) SystemData::SetGamePhase(SystemDataPtr, savedPhase_);
                GetSceneManager()->EndScene(3);
                // Step 2 matches no branch above, so EndScene is requested once even if Update
                // keeps being called while the scene closes.
                step_ = 2;
            }
            return;
        case kRefused:
            if (step_ == 0) GetSceneManager()->EndScene(3);
            step_ = 1;
            return;
        default:
            return;
    }
}

void SceneStorage::Finalize() { GetSceneSwitch()->Set(0); }

OVERLAY_SCENE_CONSTRUCTOR(SceneStorage)
