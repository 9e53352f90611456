/*
 * Runs the button-pressing bonus stage and the short scene that announces the outcome. In the
 * bonus stage IsInputEnabled counts the presses, while UpdateMain lets the gauge creep towards the
 * share of presses made and ends the stage when it is full or time is up. The two states talk only
 * through MassageResource: the bonus state leaves the ending and the bonus score there and asks
 * for kPreresult, and the outcome state reads the ending to choose its figure, caption and voice,
 * then asks for kResult.
 */
#include "scene/arbeit/massage/MassageStageStates.h"

#include <algorithm>
#include <cmath>

#include "host/Draw2D.h"
#include "host/Console.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/Layout.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kMassageStageStatesStart = 0x8, kMassageStageStatesCircle = 0x2000;
constexpr uint32_t kMassageStageStatesWhite = 0xFFFFFFFFu;
constexpr float kPressSeconds = 10.0f;

ArbeitSprite* MassageStageStatesNewSprite(MassageResource* res, int row) {
    ArbeitSprite* s = new ArbeitSprite(res);
    if (s) s->SetAnimation(row);
    return s;
}
void PlayEffect(MassageResource* res, const char* name, bool once, ArbeitEffectModel* e, float x, float y, float z) {
    res->GetEffectFactory()->Create(HashName(name), once, e);
    const Vector3 at = {x, y, z};
    e->SetPosition(&at);
}
// A negative layout mode keeps the one already in force; the bonus stage passes -1 for that.
void CircleGuide(int layoutMode) {
    GuideOverlay* bar = GetGuideOverlay();
    bar->Clear();
    if (layoutMode >= 0) bar->SetLayoutMode(layoutMode);
    bar->AddButton(kMassageStageStatesCircle, 12, 0);
    bar->SetButtonPressed(kMassageStageStatesCircle, 0);
}
}  // namespace

MassageBonusState::MassageBonusState(MassageResource* res)
    : MassageState(res),
      step(kFadeIn),
      elapsed(0.0f),
      hintTimer(0.0f),
      pressesMade(0),
      pressesNeeded(1),
      timeLimit(kPressSeconds),
      banner(nullptr),
      frame(nullptr),
      caption(nullptr),
      hint(nullptr),
      progress(0.0f) {}
MassageBonusState::~MassageBonusState() {}

// Every unit scored above the target takes some presses off the base. With base 60, reduction 5,
// unit 1000, target 10000 and score 12500, that is 60 - 5 * 2.5 = 47.5, so 47. A unit of 0 means
// no reduction. The lower bound of 1 matters because the result is used as a divisor, the upper
// one because it has to fit in a byte.
uint8_t MassageBonusState::PressesNeeded(const MassageParameterFile* p, int level, uint32_t score) {
    const uint32_t target = p->GetTargetScore(level), unit = p->GetBonusReductionUnit(level);
    const uint32_t above = score > target ? score - target : 0;
    const double units = unit ? double(above) / double(unit) : 0.0;
    const double n = std::trunc(double(p->GetBonusPressBase(level)) - double(p->GetBonusPressReduction(level)) * units);
    return uint8_t(std::min(std::max(n, 1.0), 255.0));
}

// Closes a share of the gap in proportion to dt, but at least 0.01 per call. A gap of 0.8 at dt
// 0.05 moves by 0.04; a gap of 0.2 at dt 1/60 would move by 0.003 and moves by 0.01 instead. A gap
// under 0.01 is closed whole. Without that minimum the gauge would only draw nearer to 1 and the
// stage could hardly be cleared.
float MassageBonusState::StepGauge(float value, float target, float dt) {
    const float gap = target - value;
    float stepBy = gap * dt;
    if (stepBy < 0.01f) stepBy = gap < 0.01f ? gap : 0.01f;
    return std::min(value + stepBy, 1.0f);
}

void MassageBonusState::Enter() {
    MassageState::Enter();
    massage->fader.StartFadeIn();
    banner = MassageStageStatesNewSprite(massage, 92);
    frame = MassageStageStatesNewSprite(massage, 82);
    if (frame) {
        frame->Play();
        // The frame and the hint are hidden from the start: the frame appears when pressing
        // begins, the hint when the player has paused for a while.
        frame->SetHidden(true);
    }
    caption = MassageStageStatesNewSprite(massage, 84);
    if (caption) caption->Play();
    hint = MassageStageStatesNewSprite(massage, 96);
    if (hint) {
        hint->Play();
        hint->SetHidden(true);
    }
    PlayEffect(massage, "ear006_10_a", false, &gauge, 0.0f, 0.175f, -2.0f);
    pressesNeeded = PressesNeeded(massage->GetParameters(), massage->GetLevel(), massage->GetScore());
    timeLimit = kPressSeconds;
    massage->ApplyPoseLights(31);
    massage->SetHostessPose("FA_Y2931");
    ShowTime(kPressSeconds);
    massage->GetCamera()->Start(31);
    HostTrace::Event("Massage::Bonus", int(pressesNeeded));
}

void MassageBonusState::UpdateMain(float dt) {
    GetGuideOverlay()->Update(dt);
    const float d = GetDeltaTime(dt);
    MassageCamera* camera = massage->GetCamera();
    // The camera's second argument turns true at half the presses, rounded down, the same point at
    // which IsInputEnabled changes the face.
    camera->Select(31, pressesMade >= pressesNeeded / 2);
    camera->Update(d);
    massage->GetHostess()->Update(d);
    elapsed += d;
    for (ArbeitEffectModel* e : {massage->GetEffect(), &pressEffect, &endEffect}) e->Update(d);
    for (ArbeitSprite* s : {massage->GetSprite(0), banner, frame, caption, hint})
        if (s) s->Update(d);
    switch (step) {
        case kFadeIn:
            if (massage->fader.state == 3) {
                // Set once the fade-in is over, so that it colours the fade-out at the end of the
                // stage and not the fade-in.
                massage->fader.quad.colour = ColorFromArgb(kMassageStageStatesWhite);
                step = kCountdown;
                if (banner) banner->Play();
                massage->audio.PlaySe(217, -1, 0.0f);
            }
            break;
        // Each time the banner's animation ends the next row plays: 92, 93, 94, 95, then 98, which
        // has its own sound and leads to kGo. Without a banner the row counts as 95, so the stage
        // goes straight on instead of waiting for an animation that cannot end.
        case kCountdown:
            if (!banner || !banner->IsPlaying()) {
                const int row = banner ? banner->GetAnimation() : 95;
                const int next = row >= 92 && row < 95 ? row + 1 : 98;
                if (banner) {
                    banner->SetAnimation(next);
                    banner->Play();
                }
                massage->audio.PlaySe(next == 98 ? 218 : 10, -1, 0.0f);
                if (next == 98) step = kGo;
            }
            break;
        case kGo:
            if (!banner || !banner->IsPlaying()) {
                step = kPressing;
                camera->Play();
                massage->PlayVoice(18);
                if (caption) {
                    caption->SetAnimation(83);
                    caption->Play();
                }
                // The gauge frame shows while the presses count (the gauge
                // effect is drawn only then).
                if (frame) {
                    frame->Rewind();
                    frame->SetHidden(false);
                }
                // The clock has been running since Enter; it restarts here so that the countdown
                // does not use up the pressing time.
                elapsed = 0.0f;
                hintTimer = 0.0f;
            }
            break;
        case kPressing: {
            hintTimer += d;
            // Two seconds without a press bring up the hint. The hidden test keeps one already on
            // show from restarting every two seconds.
            if (hintTimer > 2.0f) {
                hintTimer = 0.0f;
                if (hint && hint->IsHidden()) {
                    hint->SetHidden(false);
                    hint->Rewind();
                    hint->SetAnimTime(0.0f);
                    hint->Play();
                }
            }
            // The gauge trails behind the presses, and it is the gauge that decides the clear: the
            // last press needed does not end the stage until the gauge has caught up.
            progress = StepGauge(progress, float(pressesMade) / float(pressesNeeded), d);
            // Falls from 1 to 0 as the gauge fills; the fade-out puts it back to 1.
            massage->GetHostess()->SetExpressionLevel(1.0f - progress);
            gauge.SetParam(progress * 100.0f);
            // The elapsed time is capped at the limit because ShowTime converts to an unsigned
            // number and could not show a negative rest.
            ShowTime(timeLimit - std::min(elapsed, timeLimit));
            // Checked before the time limit, so a gauge that fills on the very update in which
            // time runs out still counts as a clear.
            if (progress >= 1.0f) {
                massage->SetEnding(MassageResource::kBonusClear);
                massage->PlayVoice(30);
            }
            if (progress >= 1.0f || elapsed >= timeLimit) EndPressing();
            break;
        }
        // EndPressing zeroed the clock, so these are three seconds from the end of pressing;
        // Circle has no effect until they are over.
        case kPause:
            if (elapsed >= 3.0f) {
                step = kWaitConfirm;
                CircleGuide(-1);
            }
            break;
        case kFadeOut:
            if (massage->fader.state == 1) {
                massage->GetHostess()->SetExpressionLevel(1.0f);
                // Cut to a whole percent before the points are applied: 20 presses of 47 are
                // 42.55, so 42, and at 50 points per percent the bonus is 2100.
                const int percent = int(float(pressesMade) * 100.0f / float(pressesNeeded));
                massage->SetBonusScore(int(uint32_t(percent) *
                                           massage->GetParameters()->GetBonusPointsPerPercent(massage->GetLevel())));
                massage->SetStateId(MassageResource::kPreresult);
                massage->audio.PlaySe(219, -1, 0.0f);
                HostTrace::Event("Massage::BonusEnd", int(pressesMade), massage->GetBonusScore(), massage->GetEnding());
            }
            break;
        default:
            break;
    }
    GetScreenEffect()->Update(d);
}

// Shared by the full gauge, the time limit and the player's choice to stop. It leaves the ending
// alone, so without a full gauge the one set before the bonus stage stands.
void MassageBonusState::EndPressing() {
    step = kPause;
    elapsed = 0.0f;
    for (ArbeitSprite* s : {frame, hint, caption})
        if (s) s->SetHidden(true);
}

bool MassageBonusState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    if (step == kPressing) {
        if (input->pressed & kMassageStageStatesStart) {
            ShowMessage(0, true, massage->GetMessage("MR0_0007"));
            return false;
        }
        if (!(input->pressed & kMassageStageStatesCircle)) return true;
        // Capped at the number needed, so further presses can neither overflow the byte nor push
        // the gauge's target above 1.
        pressesMade = uint8_t(std::min(pressesMade + 1, int(pressesNeeded)));
        // The sound starts on every odd count, and the running one is stopped first so that quick
        // presses do not pile up copies of it.
        if (pressesMade & 1) {
            massage->audio.StopSe(220);
            massage->audio.PlaySe(220, -1, 0.0f);
        }
        // Because the count only rises, this point is met at most once: with 47 presses needed, on
        // the 23rd.
        if (pressesMade == pressesNeeded / 2) {
            HostPrintf("PLM Change\n");
            massage->GetHostess()->SetFace(massage->FindFace("FA_Y2932"));
            massage->PlayVoice(29);
        }
        PlayEffect(massage, "ear006_07_a", true, &pressEffect, 0.0f, -1.85f, -10.5f);
        // A press starts the two-second wait for the hint afresh and takes the hint away.
        hintTimer = 0.0f;
        if (hint) hint->SetHidden(true);
        return false;
    }
    if (step == kWaitConfirm && (input->pressed & kMassageStageStatesCircle)) {
        step = kFadeOut;
        massage->audio.PlaySe(6, -1, 0.0f);
        massage->fader.StartFadeOut();
        massage->GetEffectFactory()->Create(HashName("ear006_08_a"), true, &endEffect);
        return false;
    }
    return true;
}

// Message 0 is the question opened by Start. Answer 0 ends the pressing early, with the presses
// made so far still earning their bonus; another answer just closes the window and the stage goes
// on.
void MassageBonusState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != 0) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    if (answer && *answer == 0 && step == kPressing) EndPressing();
}

// Shows hundredths of a second in four places, lowest first: 7.25 seconds become 725, which leaves
// parts 858, 844, 838 and 820 visible, one digit of ten in each place.
void MassageBonusState::ShowTime(float seconds) {
    if (!frame) return;
    unsigned v = uint16_t(int(seconds * 100.0f));
    static const int kBases[4] = {853, 842, 831, 820};
    for (int place = 0; place < 4; ++place, v /= 10)
        for (int j = 0; j < 10; ++j) frame->SetPartHidden(kBases[place] + j, j != int(v % 10));
}

void MassageBonusState::Draw() {
    DrawHostessRoom();
    if (frame && !frame->IsHiddenNow()) {
        ApplyFixedView();
        // The gauge moves through SetParam, so it is updated with no time of its own.
        gauge.Update(0.0f);
        gauge.Draw();
    }
    for (ArbeitSprite* s : {frame, caption, hint, banner})
        if (s) s->Draw();
    // Set again after the sprites, so the press and end effects are drawn with the view their
    // positions are meant for.
    ApplyFixedView();
    pressEffect.Draw();
    endEffect.Draw();
    massage->fader.Draw();
    GetGuideOverlay()->Draw();
    guide.Draw();
}

void MassageBonusState::Leave() {
    GetGuideOverlay()->Clear();
    pressEffect.Release();
    endEffect.Release();
    // Goes through the addresses of the members, so that each member itself becomes null, not just
    // a copy of it.
    for (ArbeitSprite** s : {&banner, &frame, &caption, &hint}) {
        delete *s;
        *s = nullptr;
    }
    gauge.Release();
    MassageState::Leave();
}

MassagePreresultState::MassagePreresultState(MassageResource* res)
    : MassageState(res), step(kHold), ending(MassageResource::kGameOver), caption(nullptr) {}
MassagePreresultState::~MassagePreresultState() {}

void MassagePreresultState::Enter() {
    MassageState::Enter();
    massage->fader.speed = 1.0f;
    // Starts the fader at its maximum, so the scene stays covered through kHold until StartFadeIn
    // is called.
    massage->fader.value = massage->fader.max;
    guide.SetFlag(0);
    caption = MassageStageStatesNewSprite(massage, 99);
    if (caption)
        for (int part : {49, 50, 51}) caption->SetPartHidden(part, true);
    // A bonus clear is played by the hostess with pose 51, the other two endings by the player
    // with pose 61. Of the three caption parts hidden above, each branch shows one.
    MassageCamera* camera = massage->GetCamera();
    ending = massage->GetEnding();
    if (ending == MassageResource::kBonusClear) {
        HostPrintf("bonus clear\n");
        massage->ApplyPoseLights(51);
        camera->SetMotion("CA_Y2951");
        camera->Play();
        massage->SetHostessPose("FA_Y2951");
        massage->audio.PlaySe(223, -1, 0.0f);
        if (caption) caption->ShowPart(51);
        massage->GetEffectFactory()->Create(HashName("ear006_04_a"), false, massage->GetEffect());
    } else {
        massage->ApplyPoseLights(61);
        camera->SetMotion("CA_Y2961");
        camera->Play();
        massage->GetPlayer()->SetLoopMotion(massage->FindMotion("MB_Y2961"), 0.0f);
        if (ending == MassageResource::kGameClear) {
            HostPrintf("game clear\n");
            massage->audio.PlaySe(224, -1, 0.0f);
            if (caption) caption->ShowPart(50);
            massage->GetEffectFactory()->Create(HashName("ear006_04_a"), false, massage->GetEffect());
        } else {
            // Any value other than the two clears becomes a game over here, so the later tests on
            // the ending meet only the three known ones.
            ending = MassageResource::kGameOver;
            HostPrintf("game over\n");
            massage->audio.PlaySe(225, -1, 0.0f);
            if (caption) caption->ShowPart(49);
            // Drops an effect left over from the stage before, which would otherwise go on being
            // updated and drawn in this scene.
            massage->GetEffect()->Release();
        }
    }
    if (caption) caption->Play();
    CircleGuide(0);
    HostTrace::Event("Massage::Outcome", ending);
}

void MassagePreresultState::UpdateMain(float dt) {
    const float d = GetDeltaTime(dt);
    if (caption) caption->Update(d);
    massage->GetEffect()->Update(d);
    massage->GetCamera()->Update(d);
    // Only the figure that Draw shows is moved on.
    if (ending == MassageResource::kBonusClear)
        massage->GetHostess()->Update(d);
    else
        massage->GetPlayer()->Update(d);
    GetGuideOverlay()->Update(d);
    switch (step) {
        case kHold:
            // The bonus clear goes on at once, since the hostess's motion loops and has no end to
            // wait for; the other endings stay covered until the player reports done.
            if (ending == MassageResource::kBonusClear || massage->GetPlayer()->IsDone(1)) {
                step = kFadeIn;
                massage->fader.StartFadeIn();
            }
            break;
        case kFadeIn:
            if (massage->fader.state == 3) {
                int voice;
                if (ending == MassageResource::kGameClear) {
                    static const int kClear[3] = {7, 8, 28};
                    voice = kClear[Random::Next(3)];
                } else if (ending == MassageResource::kBonusClear) {
                    voice = Random::Next(2) == 0 ? 9 : 10;
                } else {
                    voice = Random::Next(2) == 0 ? 5 : 6;
                }
                // Spoken only after the fade-in is complete, and Circle is accepted from then on,
                // so the scene cannot be skipped before it has been seen.
                massage->PlayVoice(voice);
                step = kWaitConfirm;
            }
            break;
        case kFadeOut:
            if (massage->fader.state == 1) massage->SetStateId(MassageResource::kResult);
            break;
        default:
            break;
    }
    GetScreenEffect()->Update(d);
}

bool MassagePreresultState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    if (step == kWaitConfirm && (input->pressed & kMassageStageStatesCircle)) {
        massage->audio.PlaySe(6, -1, 0.0f);
        GetGuideOverlay()->ConfirmButtons();
        step = kFadeOut;
        massage->fader.StartFadeOut();
    }
    return true;
}

void MassagePreresultState::Draw() {
    DrawRoom();
    if (ending == MassageResource::kBonusClear)
        massage->GetHostess()->Draw();
    else
        massage->GetPlayer()->Draw();
    // The white wash over the whole screen, when the disc has its texture.
    if (boost::shared_ptr<QwTexture> white = GetTextureManager()->FindByKey(HashName("caba_filter_white"))) {
        // All four corners use the same texture point, so the wash is one flat colour over the 480
        // by 272 screen.
        const TexturedVertex quad[4] = {
            {0.0f, 0.0f, 0, 0, kMassageStageStatesWhite}, {0.0f, 272.0f, 0, 0, kMassageStageStatesWhite}, {480.0f, 272.0f, 0, 0, kMassageStageStatesWhite}, {480.0f, 0.0f, 0, 0, kMassageStageStatesWhite}};
        TexturedPrimitive::Draw(white.get(), quad, 1);
    }
    // Applied after the room, the figure and the wash, so it works on these; the effect, caption,
    // guide and fader come later and stay out of it.
    GetScreenEffect()->Apply();
    Graphics::ClearScreen(4);
    ApplyFixedView();
    massage->GetEffect()->Draw();
    if (caption) caption->Draw();
    GetGuideOverlay()->Draw();
    massage->fader.Draw();
}

// The pose effect is not released here, as the result state goes on updating and drawing it.
void MassagePreresultState::Leave() {
    delete caption;
    caption = nullptr;
    GetGuideOverlay()->Clear();
    MassageState::Leave();
}
