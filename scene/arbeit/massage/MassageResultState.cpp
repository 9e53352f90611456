/*
 * Settles the job's outcome and plays it back. Enter works out the grade, the health target and
 * the experience in one go and stores the records; UpdateMain then walks through the steps that
 * show them. The count-up does not end by itself: Circle in IsInputEnabled opens the health
 * message, OnMessage moves the step on, and UpdateMain grants the experience and leaves the scene.
 * The health written on the way is an interpolation, so Leave writes targetHealth itself, whatever
 * point the count had reached.
 */
#include "scene/arbeit/massage/MassageResultState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/Console.h"
#include "host/Draw2D.h"
#include "host/ExpSystem.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/JobRecords.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/Random.h"
#include "host/SceneManager.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "scene/common/arbeit/SceneArbeit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kMassageResultStateCircle = 0x2000;
constexpr int kAllThresholdsTotal = 12;

void SetNumber(ArbeitSprite* s, int part, uint32_t value) {
    char text[64] = {};
    WideSnprintf(text, 63, "%d", {int(value)});
    s->SetPartText(part, text);
}
}  // namespace

MassageResultState::MassageResultState(MassageResource* res)
    : MassageState(res),
      step(kFadeIn),
      elapsed(0.0f),
      board(nullptr),
      healthRatio(0.0f),
      experience(0),
      newBest(0),
      targetHealth(0),
      startHealth(0),
      grade(0) {
    GetSceneManager()->EndLoading();
}
MassageResultState::~MassageResultState() {}

// A total equal to a threshold counts as reached. With thresholds 100, 200, 300 and 400, a total
// of 250 passes two and gives grade 2. The test g < 4 comes first, so threshold index 4 is not
// asked for.
int MassageResultState::GradeOf(const MassageParameterFile* p, int level, uint32_t total) {
    int g = 0;
    while (g < 4 && total >= p->GetGradeThreshold(level, g)) ++g;
    return g;
}

// Tested from the highest bound down, each bound belonging to the better label: 0.5 gives
// MR0_0016, 0.49 gives MR0_0015. The ratio is the grade's share, not how full the player's health
// is.
const char* MassageResultState::HealthLabel(float ratio) {
    return ratio >= 1.0f ? "MR0_0017" : ratio >= 0.5f ? "MR0_0016" : ratio >= 0.3f ? "MR0_0015" : "MR0_0014";
}

void MassageResultState::Enter() {
    MassageState::Enter();
    // The job records keep the play score in the karaoke's score entry.
    JobRecords::SubmitKaraokeScore(JobRecordsPtr, int(massage->GetScore()));
    massage->fader.speed = 1.0f;
    massage->fader.StartFadeIn();
    guide.SetFlag(0);
    ExpDisplay* expDisplay = GetExpDisplay();
    expDisplay->SetLayout(massage->cse[4].cse);
    GetExpSystem()->display = expDisplay;
    GetExpSystem()->SetOptions(0, 1, 1, 1, 1);
    board = new ArbeitSprite(massage);
    if (board) {
        board->SetAnimation(91);
        board->Play();
    }
    const MassageParameterFile* p = massage->GetParameters();
    const int level = massage->GetLevel();
    const uint32_t total = massage->GetTotalScore();
    // Read before the record is replaced below, so the board shows the best total from before this
    // game even when it has just been beaten.
    const uint32_t best = JobRecords::GetMassageBest(JobRecordsPtr);
    if (board) {
        board->SetPartText(37, massage->GetMessage("MR6_%04d", level));
        SetNumber(board, 38, massage->GetScore());
        SetNumber(board, 39, massage->GetBonusScore());
        SetNumber(board, 40, total);
        SetNumber(board, 41, best);
    }
    // Only a strictly higher total is a new best; an equal one leaves the record and the mark
    // alone.
    if (best < total) {
        JobRecords::SetMassageBest(JobRecordsPtr, total);
        newBest = 1;
    }
    GuideOverlay* bar = GetGuideOverlay();
    bar->Clear();
    bar->SetLayoutMode(0);
    bar->SetPartVisible(11, 1);
    bar->SetPartVisible(0, 1);
    bar->AddButton(kMassageResultStateCircle, 12, 0);
    bar->SetButtonPressed(kMassageResultStateCircle, 0);
    grade = GradeOf(p, level, total);
    healthRatio = p->GetGradeHealthRatio(level, grade);
    experience = p->GetGradeExp(level, grade);
    startHealth = GetHealth(PlayerDataPtr);
    const int maxHealth = GetMaxHealth(PlayerDataPtr);
    // The share is taken of the maximum, not of the missing health, and the sum is capped. With a
    // maximum of 200 and a ratio of 0.5, a start of 50 gives 150, and a start of 120 gives 220,
    // cut to 200.
    targetHealth = std::min(int(float(startHealth) + healthRatio * float(maxHealth)), maxHealth);
    HostPrintf("curr: %d max: %d ratio: %f target: %d\n", startHealth, maxHealth, double(healthRatio), targetHealth);
    // Grades 0..4 map to messages MR6_0011..MR6_0015.
    if (board) board->SetPartText(42, massage->GetMessage("MR6_%04d", grade + 11));
    if (grade == 4) PlayRecords_AddValue(PlayRecordsPtr, kAllThresholdsTotal, 1);
    massage->audio.PlaySe(226, -1, 0.0f);
    HostTrace::Event("Massage::Result", int(total), grade, targetHealth, int(newBest));
}

// Reports false in the last three steps, from the granting of the experience on, even when the
// base class says the fade is finished.
bool MassageResultState::IsFadeFinished() {
    return ArbeitState::IsFadeFinished() && step != kExpShown && step != kDone && step != kLeaving;
}

void MassageResultState::UpdateMain(float dt) {
    const float d = GetDeltaTime(dt);
    massage->GetCamera()->Update(d);
    elapsed += d;
    for (ArbeitSprite* s : {massage->GetSprite(0), board})
        if (s) s->Update(d);
    GetGuideOverlay()->Tick();
    GetGuideOverlay()->Update(d);
    massage->GetEffect()->Update(d);
    switch (step) {
        case kFadeIn:
            if (massage->fader.state == 3) {
                step = kStart;
                elapsed = 0.0f;
                massage->PlayVoice(Random::Next(2) != 0 ? 4 : 3);
            }
            break;
        // Lasts a single update and zeroes the clock, so the count-up starts from startHealth.
        case kStart:
            step = kCountUp;
            elapsed = 0.0f;
            break;
        // Linear over one second, then held at the target until the message is answered: from 50
        // to 150, 0.25 seconds in, the health is 75.
        case kCountUp:
            SetHealth(PlayerDataPtr,
                      int(float(startHealth) + float(targetHealth - startHealth) * std::min(elapsed, 1.0f)));
            break;
        // Waits for the message window to finish before the experience display starts. The step
        // changes in the same pass, so AddExp runs once.
        case kMessageClosed:
            if (!GetMessageWindow()->IsBusy()) {
                step = kExpShown;
                HostTrace::Event("Massage::Exp", int(experience));
                GetExpSystem()->AddExp(experience);
            }
            break;
        case kExpShown:
            if (!GetExpSystem()->IsBusy()) {
                step = kLeaving;
                massage->audio.StopAll();
            }
            break;
        // Despite the enum's order, kLeaving comes before kDone; moving on to kDone keeps
        // scene->Leave() from being called again on the next update.
        case kLeaving:
            if (!IsBusy()) {
                step = kDone;
                massage->scene->Leave();
            }
            break;
        default:
            break;
    }
}

bool MassageResultState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    // Circle is taken even before the second of counting is over. The step stays kCountUp while
    // the message is open; OnMessage ends it.
    if (step == kCountUp && (input->pressed & kMassageResultStateCircle)) {
        massage->audio.PlaySe(6, -1, 0.0f);
        GetGuideOverlay()->ConfirmButtons();
        const char* label = HealthLabel(healthRatio);
        ShowMessage(1, false, massage->GetMessage(label));
    }
    return true;
}

void MassageResultState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != 1) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    step = kMessageClosed;
}

void MassageResultState::Draw() {
    ApplyFixedView();
    Graphics::ClearScreen(7);
    MassageCamera* camera = massage->GetCamera();
    camera->ApplyProjection();
    camera->ApplyView();
    if (ArbeitSprite* backdrop = massage->GetSprite(0)) backdrop->Draw();
    // Switched off for the board alone and back on right after, since the renderer is shared with
    // whatever draws text later.
    GetTextRenderer()->SetEnabled(0);
    if (board) board->Draw();
    GetTextRenderer()->SetEnabled(1);
    // The new best's mark at node 45 of the result layout, in its colour.
    if (newBest && massage->cse[24].cse)
        if (CSENode* node = massage->cse[24].cse->GetNodeById(45))
            GetMarkIcon()->Draw(ColorFromArgb(node->Color()), int(node->X()), int(node->Y()));
    Graphics::ClearScreen(4);
    // The camera's matrices were set for the backdrop, so the fixed view has to be put back before
    // the effect is drawn.
    ApplyFixedView();
    massage->GetEffect()->Draw();
    GetGuideOverlay()->Draw();
    guide.Draw();
    camera->ApplyProjection();
    camera->ApplyView();
    massage->fader.Draw();
}

// The exp system's pointer to the display is cleared before the display is reset and released, so
// it is not left pointing at a released object.
void MassageResultState::Leave() {
    SetHealth(PlayerDataPtr, targetHealth);
    delete board;
    board = nullptr;
    GetExpSystem()->display = nullptr;
    GetExpDisplay()->Reset();
    ReleaseExpDisplay();
    GetGuideOverlay()->Clear();
    MassageState::Leave();
}
