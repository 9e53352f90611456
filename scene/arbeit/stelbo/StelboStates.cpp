/*
 * Runs the booth visit as four state objects, each stepping its own phase in UpdateMain. A phase
 * ends when a sprite animation, the fader, a message, the script engine or the capture service is
 * done. The first three states fade out and then store the next state id in the shared
 * StelboResource, from which the scene reads it; the last state, or a request that cannot be
 * served, ends the visit through the scene's Leave. The resource also carries the chosen frame
 * from the choice to the reaction and the final sticker. Each state makes its sprites in Enter and
 * deletes them in Leave.
 */
#include "scene/arbeit/stelbo/StelboStates.h"

#include <algorithm>

#include "host/ClubState.h"
#include "host/Draw2D.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/Layout.h"
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "host/UtilityService.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// The same bit is tested in the pad's pressed mask and given to the guide overlay, so the prompt
// shown and the button accepted stay in step.
constexpr uint32_t kStelboStatesCircle = 0x2000;

// The row is selected at once, but without play the animation stays unstarted until PlayRow or the
// like starts it.
ArbeitSprite* StelboStatesNewSprite(StelboResource* res, int row, bool play = false) {
    ArbeitSprite* s = new ArbeitSprite(res);
    if (!s) return nullptr;
    s->SetAnimation(row);
    if (play) s->Play();
    return s;
}
// Takes the member by reference to null it after the delete, so the null checks in Update and Draw
// hold and a second Leave does no harm.
void StelboStatesDeleteSprite(ArbeitSprite*& s) {
    delete s;
    s = nullptr;
}
void PlayRow(ArbeitSprite* s, int row) {
    if (!s) return;
    s->SetAnimation(row);
    s->Play();
}
// A missing sprite counts as stopped, so a countdown phase that waits on it moves on instead of
// hanging.
bool Stopped(ArbeitSprite* s) { return !s || !s->IsPlaying(); }
void StelboStatesCue(StelboResource* res, int cue) {
    HostTrace::Event("Stelbo::Cue", cue);
    res->audio.PlaySe(cue, -1, 0.0f);
}
// Each state calls this before it draws the figures over a sprite background; they rely on the
// depth test and on texturing.
void DepthAndTextures() {
    Graphics::EnableState(Graphics::kDepthTest);
    Graphics::EnableState(Graphics::kTexturing);
    Graphics::SetTextureFilter(1, 1);
}
// One row per hostess, in the columns CommentPart picks from: favourite frame while alone,
// favourite frame while not alone, any other frame. The numbers are parts of the sprite on
// animation row 194.
const int kComment[StelboResource::kHostesses][3] = {
    {68, 69, 418}, {72, 73, 424}, {74, 75, 427}, {76, 77, 429}, {78, 79, 435}, {80, 81, 437}, {82, 83, 439}};
}  // namespace

// For frame 2 with {2, 3}, picture 2 is shown, the other six pictures are hidden, and overlays 2
// and 3 of frame 2 are hidden while its overlay 1 is left as it was. Callers use this to split one
// frame into layers behind and in front of the figures.
void StelboShowFrame(ArbeitSprite* sprite, int frame, std::initializer_list<int> hiddenOverlays) {
    if (!sprite) return;
    for (int f = 0; f < StelboResource::kFrames; ++f)
        sprite->SetPartHidden(StelboResource::GetFramePart(f, 0), f != frame);
    // Overlays are only hidden here, not shown again, so one hidden by an earlier call on the same
    // sprite stays hidden.
    for (int which : hiddenOverlays) sprite->SetPartHidden(StelboResource::GetFramePart(frame, which), true);
}

// The countdown and the shot.

void StelboCheeseState::Enter() {
    ArbeitState::Enter();
    // A request the booth cannot serve ends the visit before anything runs.
    if (!booth->IsValidRequest()) {
        // This path returns before any sprite is made or fade started. UpdateMain and Draw test
        // the same flag, and Leave then only deletes null pointers.
        GetSceneManager()->EndLoading();
        booth->scene->Leave();
        return;
    }
    guide.SetFlag(0);
    booth->camera.SetMode(0);
    // The camera stands still under the fade; kReady starts it together with the countdown.
    booth->camera.SetPlaying(false);
    booth->fader.StartFadeIn();
    booth->audio.PlayStream(8, 0);
    countdown = StelboStatesNewSprite(booth, 196);
    frame = StelboStatesNewSprite(booth, 191);
    hiddenA = StelboStatesNewSprite(booth, 191);
    hiddenB = StelboStatesNewSprite(booth, 194);
    for (ArbeitSprite* s : {hiddenA, hiddenB})
        if (s) s->SetHidden(true);
    StelboShowFrame(frame, booth->GetChosenFrame(), {2, 3});
}

void StelboCheeseState::Leave() {
    for (ArbeitSprite** s : {&countdown, &frame, &hiddenA, &hiddenB}) StelboStatesDeleteSprite(*s);
    ArbeitState::Leave();
}

// The figures, stage and sprites advance before the switch, so the phase tests see this frame's
// animation state. A phase hands over to the next and breaks, so at most one change happens per
// call.
void StelboCheeseState::UpdateMain(float dtIn) {
    if (!booth->IsValidRequest()) return;
    const float dt = GetDeltaTime(dtIn);
    booth->camera.Update(dt);
    booth->player.Update(dt);
    booth->hostessFigure.Update(dt);
    booth->UpdateStage(dt);
    GetScreenEffect()->Update(dt);
    for (ArbeitSprite* s : {countdown, frame, hiddenA, hiddenB})
        if (s) s->Update(dt);
    // The value before the step lets kCount catch each mark once: going from 0.98 to 1.01 passes
    // 1.0 and beeps, while the next step starts at 1.01 and does not. A step of 0 passes nothing.
    const float before = timer;
    timer += dt;
    switch (phase) {
        case kFadeIn:
            if (booth->fader.state != 3) break;
            phase = kReady;
            PlayRow(countdown, 196);
            booth->camera.SetPlaying(true);
            StelboStatesCue(booth, 256);
            break;
        case kReady:
            if (!Stopped(countdown)) break;
            phase = kCount;
            PlayRow(countdown, 199);
            // The timer has been running since the state began, so it must restart here for the 1
            // s and 2 s marks to be measured from the start of the count.
            timer = 0.0f;
            StelboStatesCue(booth, 257);
            break;
        case kCount:
            // A beep as the count passes 1 s and 2 s.
            for (float mark : {1.0f, 2.0f})
                if (before < mark && timer >= mark) StelboStatesCue(booth, 257);
            if (!Stopped(countdown)) break;
            phase = kLast;
            PlayRow(countdown, 197);
            StelboStatesCue(booth, 258);
            break;
        case kLast:
            if (!Stopped(countdown)) break;
            phase = kShot;
            // Restarted again so that kShot holds the picture for holdTime, 2 s by default,
            // counted from the shot.
            timer = 0.0f;
            // From now on Draw puts the frame sprite behind the figures in place of the stage.
            flash = true;
            PlayRow(countdown, 198);
            booth->player.SetPose(1);
            booth->hostessFigure.SetPose(1);
            // One large step of 10 s carries the hostess well into the new pose within this frame,
            // so the picture does not catch her at its start.
            booth->hostessFigure.Update(10.0f);
            booth->camera.SetMode(1);
            StelboStatesCue(booth, 259);
            // Goes to DrawLit for both figures: they change from the stage's lights to the booth
            // lights, as the stage is no longer drawn.
            lighting = 1;
            HostTrace::Event("Stelbo::Shot");
            break;
        case kShot:
            if (timer < holdTime) break;
            phase = kFadeOut;
            booth->fader.StartFadeOut();
            break;
        case kFadeOut:
            // State 1 means the fade-out is complete, as 3 means the fade-in is. Changing state
            // any earlier would show the swap on screen.
            if (booth->fader.state == 1) booth->SetNextState(StelboResource::kEdit);
            break;
        default:
            break;
    }
}

void StelboCheeseState::Draw() {
    if (!booth->IsValidRequest()) return;
    Graphics::ClearScreen(7);
    booth->camera.ApplyProjection();
    booth->camera.ApplyView();
    if (!flash) {
        booth->DrawStage();
    } else if (frame) {
        DepthAndTextures();
        frame->Draw();
    }
    booth->player.DrawLit(lighting);
    booth->hostessFigure.DrawLit(lighting);
    if (flash)
        for (ArbeitSprite* s : {hiddenA, hiddenB})
            if (s) s->Draw();
    GetScreenEffect()->cameraSide.Draw();
    if (countdown) countdown->Draw();
    booth->fader.Draw();
}

// The frame choice.

void StelboEditState::Enter() {
    ArbeitState::Enter();
    guide.SetFlag(0);
    booth->fader.StartFadeIn();
    // The same pose and camera mode as at the shot, so the preview shows the picture that was
    // taken.
    booth->player.SetPose(1);
    booth->hostessFigure.SetPose(1);
    booth->camera.SetMode(1);
    large = StelboStatesNewSprite(booth, 191);
    title = StelboStatesNewSprite(booth, 190);
    for (int r = 0; r < StelboResource::kFrames; ++r) {
        // Each thumbnail needs its own sprite, because the choice of visible parts is kept in the
        // sprite.
        thumbs[r] = StelboStatesNewSprite(booth, 193, true);
        StelboShowFrame(thumbs[r], r, {3});
    }
    cursorSprite = StelboStatesNewSprite(booth, 189, true);
    const Vector3 at{24.0f, 48.0f, 1.0f};
    // Two copies of the same frame at the same place: Draw puts back behind the figures and front
    // over them.
    front = StelboStatesNewSprite(booth, 192);
    back = StelboStatesNewSprite(booth, 192);
    for (ArbeitSprite* s : {front, back})
        if (s) s->SetPosition(&at);
    list = new ListBox();
    list->Init();
    // The list is drawn during the fade-in but takes no cursor moves until kChoosing makes it
    // active.
    list->SetActive(0);
    list->SetX(372);
    list->SetY(48);
    list->SetWidth(70);
    ListBoxLayout rows;
    rows.SetWords(0, {0, 4, 44, 3, 0, 0, 0, 1, 10});
    list->Setup(&rows);
    list->SetDrawCallback(
        [](void* self, const ListBoxRowDraw* row, int x, int y) {
            static_cast<StelboEditState*>(self)->OnRowDraw(row->item ? row->item->GetValue() : row->row, x, y);
        },
        this);
    list->SetCursorCallback(
        [](void* self, ListBox*, ListBoxItem* item) {
            if (item) static_cast<StelboEditState*>(self)->OnRowSelected(item->GetValue());
        },
        this);
    ListBoxColumn* column = list->GetColumns()->AddColumn(1, 0);
    column->SetAlign(0);
    column->SetOption(0);
    // Each item's value is its frame number, 0 to 6; both callbacks pass it on as the row.
    for (int r = 0; r < StelboResource::kFrames; ++r) list->GetItems()->AddEmptyItem()->SetValue(r);
    list->SetCursor(booth->GetChosenFrame());
    GetGuideOverlay()->Clear();
    // The preview is set directly, so it matches the stored frame before the player has moved the
    // cursor.
    ShowPreview(booth->GetChosenFrame());
}

void StelboEditState::Leave() {
    for (ArbeitSprite*& s : thumbs) StelboStatesDeleteSprite(s);
    for (ArbeitSprite** s : {&cursorSprite, &large, &title, &front, &back}) StelboStatesDeleteSprite(*s);
    if (list) list->Term();
    delete list;
    list = nullptr;
    GetGuideOverlay()->Clear();
    ArbeitState::Leave();
}

// Front keeps overlay 2, back and large keep overlay 1, and overlay 3 is hidden in all three; only
// the capture state leaves that one visible.
void StelboEditState::ShowPreview(int f) {
    StelboShowFrame(front, f, {1, 3});
    StelboShowFrame(back, f, {2, 3});
    StelboShowFrame(large, f, {2, 3});
}

// The choice is stored on every cursor move, not on confirmation, so the question later needs no
// frame number of its own.
void StelboEditState::OnRowSelected(int row) {
    booth->SetChosenFrame(uint8_t(row));
    ShowPreview(row);
    StelboStatesCue(booth, 262);
}

void StelboEditState::OnRowDraw(int row, int x, int y) {
    if (row < 0 || row >= StelboResource::kFrames || !thumbs[row]) return;
    const Vector3 at{float(x), float(y), 1.0f};
    thumbs[row]->SetPosition(&at);
    thumbs[row]->Draw();
    // One cursor sprite serves all rows: it is moved and drawn right after the thumbnail it marks,
    // one pixel up and left, so a row at 380, 60 puts it at 379, 59.
    if (row == list->cursorRow && cursorSprite) {
        const Vector3 c{float(x) - 1.0f, float(y) - 1.0f, 1.0f};
        cursorSprite->SetPosition(&c);
        cursorSprite->Draw();
    }
}

// Input counts only in kChoosing and when the base state allows it. Circle opens the question;
// moving through the list is left to UpdateMain.
bool StelboEditState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt) || !input || phase != kChoosing) return false;
    if (input->pressed & kStelboStatesCircle) {
        StelboStatesCue(booth, 263);
        ShowMessage(kQuestion, true, booth->GetMessage("MR7_0001"));
        return true;
    }
    return true;
}

void StelboEditState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != kQuestion && id != kHelp) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    // Only answer 0 to the question confirms. Another answer, or closing the help, leaves the
    // phase at kChoosing and the list goes on.
    if (id == kQuestion && answer && *answer == 0) {
        phase = kFadeOut;
        booth->fader.StartFadeOut();
        if (list) list->SetActive(0);
        HostTrace::Event("Stelbo::Frame", booth->GetChosenFrame());
    }
}

// The stage is not advanced here, since Draw shows only sprites and the two figures.
void StelboEditState::UpdateMain(float dtIn) {
    const float dt = GetDeltaTime(dtIn);
    GetGuideOverlay()->Update(dt);
    booth->camera.Update(dt);
    booth->player.Update(dt);
    booth->hostessFigure.Update(dt);
    GetScreenEffect()->Update(dt);
    for (ArbeitSprite* s : thumbs)
        if (s) s->Update(dt);
    for (ArbeitSprite* s : {cursorSprite, large, title, front, back})
        if (s) s->Update(dt);
    switch (phase) {
        case kFadeIn:
            if (booth->fader.state != 3) break;
            phase = kChoosing;
            if (list) list->SetActive(1);
            GetGuideOverlay()->Clear();
            GetGuideOverlay()->AddButton(kStelboStatesCircle, 0);
            GetGuideOverlay()->SetButtonPressed(kStelboStatesCircle, 0);
            if (booth->IsFirstVisit()) ShowMessage(kHelp, false, booth->GetMessage("MR7_0002"));
            break;
        case kChoosing:
            // An open message keeps the pad: a DOWN under the yes/no question
            // would change the frame after it was asked about, and "yes"
            // would confirm a frame the player did not choose.
            if (list && !IsBusy()) list->Update(dt);
            break;
        case kFadeOut:
            if (booth->fader.state == 1) booth->SetNextState(StelboResource::kPresent);
            break;
        default:
            break;
    }
}

void StelboEditState::Draw() {
    Graphics::ClearScreen(7);
    for (ArbeitSprite* s : {large, back})
        if (s) s->Draw();
    DepthAndTextures();
    Graphics::SetViewport(2000, 2052, 328, 184);
    booth->camera.ApplyProjection();
    booth->camera.ApplyView();
    booth->player.DrawLit(1);
    booth->hostessFigure.DrawLit(1);
    // The viewport set above is for the figures alone; without the reset the front layer, title
    // and list would be drawn through it too.
    Graphics::ResetViewport();
    if (front) front->Draw();
    GetScreenEffect()->cameraSide.Draw();
    if (title) title->Draw();
    if (list) list->Draw();
    GetGuideOverlay()->Draw();
    booth->fader.Draw();
}

// The present.

void StelboPresentState::Enter() {
    ArbeitState::Enter();
    guide.SetFlag(0);
    liked = booth->IsFavouriteFrame();
    // Adds 1 for the hostess's favourite frame and 0 for another. It belongs in Enter, which runs
    // once per visit to the state; in UpdateMain it would add up every frame.
    ClubState::AddValue(ClubStatePtr, liked ? 1 : 0);
    engine.Init();
    booth->camera.SetMode(2);
    booth->hostessFigure.SetPose(2);
    expression = 2;
    booth->hostessFigure.ShowReactionFace();
    background = StelboStatesNewSprite(booth, 195);
    booth->fader.StartFadeIn();
}

void StelboPresentState::Leave() {
    StelboStatesDeleteSprite(background);
    engine.Term();
    GetLayoutManager()->Clear();
    ArbeitState::Leave();
}

void StelboPresentState::UpdateMain(float dtIn) {
    const float dt = GetDeltaTime(dtIn);
    booth->camera.Update(dt);
    GetScreenEffect()->Update(dt);
    if (background) background->Update(dt);
    booth->presentEffect.Update(dt);
    switch (phase) {
        case kFadeIn: {
            if (booth->fader.state != 3) break;
            phase = kScript;
            // The favourite frame plays sequence s01 and any other s02, both from this hostess's
            // pack.
            const char* name = liked ? "s01" : "s02";
            uint32_t size = 0;
            const void* script = booth->FindSequence(name, &size);
            engine.Start(HashName(name), script, size, 0);
            HostTrace::Event("Stelbo::Script", liked ? 1 : 2);
            if (liked) {
                booth->effectFactory.Create(HashName("ear007_01_a"), true, &booth->presentEffect);
                // The camera's eye is read once, when the effect is made, so the effect does not
                // follow later camera movement. The turn of -0.94247764 is -0.3 pi, or -54 degrees
                // about y.
                const Vector3 eye = booth->camera.GetEye(), turn{0.0f, -0.94247764f, 0.0f};
                booth->presentEffect.SetPosition(&eye);
                booth->presentEffect.SetRotation(&turn);
                StelboStatesCue(booth, 260);
            }
            break;
        }
        case kScript:
            if (!engine.IsFinished()) break;
            phase = kFadeOut;
            booth->fader.StartFadeOut();
            break;
        case kFadeOut:
            if (booth->fader.state != 1) break;
            phase = kDone;
            booth->hostessFigure.ShowReactionFace();
            booth->hostessFigure.SetExpression(0);
            booth->SetNextState(StelboResource::kCapture);
            break;
        default:
            break;
    }
    // The engine runs before the hostess is updated, so a script started or advanced in this call
    // sets her expression in the same frame: 2 while it has a current value, 0 when it reports
    // kNoValue.
    engine.Update(dt);
    booth->hostessFigure.SetExpression(engine.GetCurrentValue() == SequenceEngine::kNoValue ? 0 : expression);
    booth->hostessFigure.Update(dt);
    GetLayoutManager()->Update(dt);
}

void StelboPresentState::Draw() {
    Graphics::ClearScreen(7);
    booth->camera.ApplyProjection();
    booth->camera.ApplyView();
    if (background) background->Draw();
    DepthAndTextures();
    booth->hostessFigure.DrawLit(2);
    booth->presentEffect.Draw();
    GetScreenEffect()->Apply();
    GetScreenEffect()->cameraSide.Draw();
    GetLayoutManager()->Draw();
    TextRenderer* text = GetTextRenderer();
    text->Begin(480, 272);
    // The engine draws between the text renderer's Begin and End, which must enclose it.
    engine.Draw();
    text->End();
    booth->fader.Draw();
}

// The capture.

StelboCaptureState::~StelboCaptureState() { GetSceneManager()->EndLoading(); }

// Hostess 3 gives 76 for her favourite frame when alone, 77 when not alone, and 429 for any other
// frame, whether alone or not. An index outside 0 to 6 gives -1.
int StelboCaptureState::CommentPart(int h, bool favourite, bool alone) {
    if (h < 0 || h >= StelboResource::kHostesses) return -1;
    return kComment[h][favourite ? (alone ? 0 : 1) : 2];
}

void StelboCaptureState::Enter() {
    ArbeitState::Enter();
    guide.SetFlag(0);
    // The reaction changed the camera mode and the hostess's pose, so the view of the shot is set
    // up again for the sticker.
    booth->camera.SetMode(1);
    booth->player.SetPose(1);
    booth->hostessFigure.SetPose(1);
    booth->fader.StartFadeIn();
    overlay = StelboStatesNewSprite(booth, 191);
    background = StelboStatesNewSprite(booth, 191);
    comment = StelboStatesNewSprite(booth, 194);
    const bool favourite = booth->IsFavouriteFrame();
    if (comment) {
        // All 21 comment parts are hidden first, so that just the one picked below appears.
        for (const auto& row : kComment)
            for (int part : row) comment->SetPartHidden(part, true);
        comment->ShowPart(CommentPart(booth->GetHostessIndex(), favourite, booth->IsHostessAlone()));
    }
    const int f = booth->GetChosenFrame();
    // Overlay 3 is left visible only on a favourite frame; overlay 2 stays in front of the figures
    // either way.
    if (favourite)
        StelboShowFrame(overlay, f, {1});
    else
        StelboShowFrame(overlay, f, {1, 3});
    StelboShowFrame(background, f, {2, 3});
    StelboStatesCue(booth, 261);
}

void StelboCaptureState::Leave() {
    for (ArbeitSprite** s : {&overlay, &background, &comment}) StelboStatesDeleteSprite(*s);
    ArbeitState::Leave();
}

// While the service is busy time stands still: camera, figures and sprites get a step of 0, so the
// picture does not move during the capture.
float StelboCaptureState::GetDeltaTime(float dt) {
    return UtilityService::IsBusy() ? 0.0f : ArbeitState::GetDeltaTime(dt);
}

// Stays false while the service works and while the state is in kLeaving, on top of the base
// state's own condition.
bool StelboCaptureState::IsFadeFinished() {
    return ArbeitState::IsFadeFinished() && !UtilityService::IsBusy() && phase != kLeaving;
}

void StelboCaptureState::StartCapture() {
    unsigned char block[UtilityService::kCaptureBlockSize];
    UtilityService::PrepareCapture(block, sizeof block);
    // A result other than 0 is a refusal. Going straight to kLeaving lets the visit end normally,
    // without waiting for a capture that did not begin.
    if (UtilityService::StartCapture(block) != 0) {
        HostPrintf("stelbo: the capture service refused the sticker; the booth closes without it\n");
        phase = kLeaving;
    }
}

void StelboCaptureState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != kHelpMessage) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    // The phase must be set before the call, because StartCapture may replace it with kLeaving;
    // the other order would undo that.
    phase = kCapturing;
    StartCapture();
}

void StelboCaptureState::UpdateMain(float dtIn) {
    const float dt = GetDeltaTime(dtIn);
    booth->camera.Update(dt);
    booth->player.Update(dt);
    booth->hostessFigure.Update(dt);
    GetScreenEffect()->Update(dt);
    for (ArbeitSprite* s : {overlay, background, comment})
        if (s) s->Update(dt);
    switch (phase) {
        case kFadeIn:
            if (booth->fader.state != 3) break;
            if (booth->IsFirstVisit()) {
                // The switch has no case for kHelp, so the state waits here until OnMessage closes
                // the help and starts the capture.
                phase = kHelp;
                ShowMessage(kHelpMessage, false, booth->GetMessage("MR7_0003"));
            } else {
                phase = kCapturing;
                StartCapture();
            }
            break;
        case kCapturing:
            // The service no longer being busy is the only sign that the capture has ended.
            if (UtilityService::IsBusy()) break;
            booth->audio.StopAll();
            phase = kLeaving;
            break;
        case kLeaving:
            if (IsBusy()) break;
            // No case matches -1, so the scene's Leave is called once even if further updates
            // follow.
            phase = -1;
            booth->scene->Leave();
            break;
        default:
            break;
    }
}

void StelboCaptureState::Draw() {
    Graphics::ClearScreen(7);
    booth->camera.ApplyProjection();
    booth->camera.ApplyView();
    if (background) background->Draw();
    DepthAndTextures();
    booth->player.DrawLit(1);
    booth->hostessFigure.DrawLit(1);
    for (ArbeitSprite* s : {overlay, comment})
        if (s) s->Draw();
    GetScreenEffect()->cameraSide.Draw();
    booth->fader.Draw();
}
