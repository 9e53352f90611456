#include "scene/arbeit/poledance/PoleDanceGameState.h"

#include <algorithm>

#include "host/Graphics.h"
#include "host/JobRecords.h"
#include "host/Matrix.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "host/ScreenEffect.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kPoleDanceGameStateStart = 0x8, kPoleDanceGameStateLeft = 0x80, kPoleDanceGameStateRight = 0x20, kPoleDanceGameStateCircle = 0x2000, kPoleDanceGameStateCross = 0x4000;
const int kComments[7] = {50, 51, 52, 53, 58, 59, 60};
}  // namespace

PoleDanceGameState::PoleDanceGameState(PoleDanceResource* res)
    : PoleDanceState(res), subState(kWaitFadeIn), nextState(0), hudShown(true), commentClock(0.0f), pendingTips(0) {}
PoleDanceGameState::~PoleDanceGameState() {}

void PoleDanceGameState::PlayAnim(int hud, int anim) {
    ArbeitSprite* s = pole->GetSprite(hud);
    if (!s) return;
    if (anim >= 0) s->SetAnimation(anim);
    s->SetAnimTime(0.0f);
    s->Play();
}

bool PoleDanceGameState::Stopped(int hud) {
    ArbeitSprite* s = pole->GetSprite(hud);
    return !s || !s->IsPlaying();
}

void PoleDanceGameState::Enter() {
    PoleDanceState::Enter();
    pole->fader.StartFadeIn();
    pole->camera.SetMode(0);
    for (int h : {PoleDanceResource::kStartBanner, PoleDanceResource::kEndBanner})
        if (ArbeitSprite* s = pole->GetSprite(h)) s->SetHidden(true);
    countMoney.Create(pole);
    const Vector3 moneyAt{441.0f, 12.0f, 1.0f}, comboAt{370.0f, 30.0f, 1.0f};
    countMoney.SetPosition(&moneyAt);
    countMoney.SetValue(pole->tips);
    comboSprite.Create(pole);
    comboSprite.SetPosition(&comboAt);
    preup.Create(pole);
    comment.Create(pole);
    if (pole->crowdStage > 0) {
        // The crowd's effect by stage (1..4: the setter stops at 4); no
        // formatting on the frame the game comes back from a dance.
        static const char* const kCrowdEffect[4] = {"ear001_05_a", "ear001_06_a", "ear001_07_a", "ear001_08_a"};
        pole->effectFactory.Create(HashName(kCrowdEffect[std::min(pole->crowdStage, 4) - 1]), false, &crowdEffect);
    }
    pole->SetPoleVisible(false);
    pole->customers.SetListener(&OnCustomerEvent, this);
    ShowTime(pole->time + 1.0f, pole->time);
    if (ArbeitSprite* t = pole->GetSprite(PoleDanceResource::kTimer)) t->Pause();
}

void PoleDanceGameState::Leave() {
    pole->customers.SetListener(nullptr, nullptr);
    preup.Destroy();
    countMoney.Destroy();
    comboSprite.Destroy();
    comment.Destroy();
    crowdEffect.Release();
    PoleDanceState::Leave();
}

void PoleDanceGameState::OnCustomerEvent(PoleDanceCustomerManager*, void* user, int kind, int value, int grade) {
    PoleDanceGameState* self = static_cast<PoleDanceGameState*>(user);
    if (kind == PoleDanceCustomerManager::kServedKind)
        self->OnServed(value, grade);
    else if (kind == PoleDanceCustomerManager::kLost)
        self->OnLost(value != 0);
}

void PoleDanceGameState::UpdateMain(float dtIn) {
    const float dt = GetDeltaTime(dtIn);
    pole->camera.Update(dt);
    pole->UpdateStage(dt);
    pole->UpdateAudience(dt);
    for (int h : {2, 0, 1, 5, 3, 4, 10, 6, 7, 8, 9})
        if (ArbeitSprite* s = pole->GetSprite(h)) s->Update(dt);
    comment.Update(dt);
    preup.Update(dt);
    countMoney.Update(dt);
    comboSprite.Update(dt);
    crowdEffect.Update(dt);
    pole->player.Update(dt);
    pole->customers.Update(dt);
    switch (subState) {
        case kWaitFadeIn:
            if (pole->fader.state != 3) break;
            if (pole->GetPreviousState() == PoleDanceResource::kOpening) {
                subState = kWaitCentre;
            } else {
                pole->audio.PlaySe(13, -1, 0.0f);
                pole->audio.PlaySe(31, 1, 0.0f);
                PlayAnim(PoleDanceResource::kReady, -1);
                subState = kWaitReady;
            }
            break;
        case kWaitCentre:
            if (!pole->player.IsAtCentre()) break;
            pole->audio.PlaySe(14, -1, 0.0f);
            if (ArbeitSprite* s = pole->GetSprite(PoleDanceResource::kStartBanner)) {
                s->SetHidden(false);
                s->Rewind();
                s->Play();
            }
            subState = kWaitStart;
            break;
        case kWaitReady:
            if (Stopped(PoleDanceResource::kReady)) subState = kGoal;
            break;
        case kGoal: {
            pole->audio.PlaySe(11, -1, 0.0f);
            const int count = pole->params.GetLevelUpCount(pole->level);
            SetDigits(PoleDanceResource::kGoalPanel, count, 294, 284, true);
            PlayAnim(PoleDanceResource::kGoalPanel, -1);
            SetDigits(PoleDanceResource::kLevelUpBanner, count, 372, 362, true);
            subState = kWaitGoal;
            break;
        }
        case kWaitGoal:
            if (Stopped(PoleDanceResource::kGoalPanel)) subState = kPlay;
            break;
        case kWaitLevelUp:
            if (!Stopped(PoleDanceResource::kLevelUpBanner)) break;
            nextState = PoleDanceResource::kLevelUp;
            subState = kWaitIdle;
            break;
        case kWaitStart:
            if (!Stopped(PoleDanceResource::kStartBanner)) break;
            pole->audio.PlaySe(15, -1, 0.0f);
            PlayAnim(PoleDanceResource::kStartBanner, 108);
            subState = kWaitStart2;
            break;
        case kWaitStart2:
            if (Stopped(PoleDanceResource::kStartBanner)) subState = kGoal;
            break;
        case kPlay:
            Play(dt);
            break;
        case kWaitEnd:
            if (!Stopped(PoleDanceResource::kEndBanner)) break;
            if (pole->cleared) {
                pole->audio.PlaySe(30, 0, 0.0f);
                pole->audio.PlaySe(17, -1, 0.0f);
                nextState = PoleDanceResource::kService;
            } else {
                pole->audio.PlaySe(29, 0, 0.0f);
                nextState = PoleDanceResource::kGameOver;
            }
            subState = kWaitIdle;
            break;
        case kWaitIdle:
            if (IsBusy()) break;
            pole->fader.StartFadeOut();
            subState = kFadeOut;
            break;
        case kFadeOut:
            if (pole->fader.state == 1) pole->SetState(nextState);
            break;
        default:
            break;
    }
    GetScreenEffect()->Update(dt);
}

void PoleDanceGameState::Play(float dt) {
    pole->customers.UpdateSpawning(dt);
    const float before = pole->time;
    pole->time = std::max(pole->time - dt, 0.0f);
    ShowTime(before, pole->time);
    commentClock += dt;
    if (commentClock >= 10.0f) {
        commentClock = 0.0f;
        pole->audio.PlaySe(kComments[GetRandom()->Raw() % 7u], 1, 0.0f);
    }
    // Life first: the last life lost on the time-up frame is a loss; then
    // time, so a level reached on that frame is not celebrated.
    if (pole->life <= 0) {
        EndPlay();
    } else if (pole->time <= 0.0f) {
        OnTimeUp();
    } else if (pole->customers.IsLevelUp()) {
        subState = kWaitLevelUp;
        pole->customers.ClearAll();
        pole->audio.PlaySe(19, -1, 0.0f);
        pole->audio.PlaySe(32, 1, 0.0f);
        PlayAnim(PoleDanceResource::kLevelUpBanner, -1);
        BankTips(pendingTips);
        pendingTips = 0;
    }
}

void PoleDanceGameState::SetDigits(int hud, int value, int onesBase, int tensBase, bool hideZeroTens) {
    ArbeitSprite* s = pole->GetSprite(hud);
    if (!s) return;
    const int ones = value % 10, tens = (value / 10) % 10;
    for (int d = 0; d < 10; ++d) {
        s->SetPartHidden(onesBase + d, d != ones);
        s->SetPartHidden(tensBase + d, d != tens || (hideZeroTens && tens == 0));
    }
}

void PoleDanceGameState::ShowTime(float oldTime, float newTime) {
    const uint8_t before = uint8_t(int(oldTime + 0.99f)), now = uint8_t(int(newTime + 0.99f));
    if (before == now) return;
    ArbeitSprite* s = pole->GetSprite(PoleDanceResource::kTimer);
    if (!s) return;
    if (now < 11) s->SetAnimation(150);
    const int ones = now % 10, tens = (now / 10) % 10;
    for (int d = 0; d < 10; ++d) {
        s->SetPartHidden(193 + d, d != ones);
        s->SetPartHidden(204 + d, d != ones);
        s->SetPartHidden(171 + d, d != tens);
        s->SetPartHidden(182 + d, d != tens);
    }
    s->SetAnimTime(0.0f);
    s->Play();
}

bool PoleDanceGameState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt) || !input) return false;
    const bool quitAllowed = subState == kWaitReady || subState == kGoal || subState == kWaitGoal ||
                             subState == kWaitLevelUp || subState == kPlay;
    if (quitAllowed && (input->held & kPoleDanceGameStateStart) && (input->pressed & kPoleDanceGameStateStart)) {
        ShowMessage(kQuitQuestion, true, pole->GetMessage("MR0_0007"));
        hudShown = false;
        return false;
    }
    if (subState != kPlay) return false;
    const int mode = CardInput::SwapMode(input, 1);
    PoleDancePlayerCharacter& player = pole->player;
    if (input->pressed & kPoleDanceGameStateLeft) {
        pole->audio.PlaySe(21, -1, 0.0f);
        player.SetTarget(player.GetTarget() - 1);
    } else if (input->pressed & kPoleDanceGameStateRight) {
        pole->audio.PlaySe(21, -1, 0.0f);
        player.SetTarget(player.GetTarget() + 1);
    }
    // CIRCLE wins over CROSS in one frame.
    if (input->pressed & kPoleDanceGameStateCircle)
        pole->customers.OnButton(player.GetSeat(), int(kPoleDanceGameStateCircle));
    else if (input->pressed & kPoleDanceGameStateCross)
        pole->customers.OnButton(player.GetSeat(), int(kPoleDanceGameStateCross));
    CardInput::SwapMode(input, mode);
    return true;
}

void PoleDanceGameState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != kQuitQuestion) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    if (answer && *answer == 0)
        EndPlay();
    else
        hudShown = true;
}

void PoleDanceGameState::OnServed(int tip, int grade) {
    pole->SetCombo(uint8_t(pole->combo + 1));
    JobRecords::AddPoleServed(JobRecordsPtr, 1);
    pole->SetLevelProgress(pole->levelProgress + 1);
    if (pole->levelProgress > 1 && pole->levelProgress < pole->params.GetLevelUpCount(pole->level))
        comboSprite.Show(unsigned(pole->levelProgress));
    PlayRecords_AddValue(PlayRecordsPtr, PoleDanceResource::kServedTotal, 1);
    if (tip != 0) pendingTips += tip;
    HostTrace::Event("PoleDance::Served", tip, grade);
    static const int kGradeCue[3] = {27, 26, 25};
    if (grade >= 0 && grade <= 2) pole->audio.PlaySe(kGradeCue[grade], 0, 0.0f);
}

void PoleDanceGameState::OnLost(bool wrongButton) {
    pole->SetLevelProgress(0);
    pole->SetCombo(0);
    pole->SetMisses(pole->misses + 1);
    pole->SetLife(pole->life - 1);
    HostTrace::Event("PoleDance::Lost", wrongButton ? 1 : 0, pole->life);
    PlayAnim(PoleDanceResource::kLife0 + pole->life, 139);
    pole->audio.PlaySe(22, -1, 0.0f);
    pole->audio.PlaySe(28, 0, 0.0f);
    pole->audio.PlaySe(40 - pole->life, 1, 0.0f);
    const int n = (wrongButton ? 21 : 26) + int(GetRandom()->Raw() % 5u);
    comment.Show(pole->GetMessage("MR1_%04d", n));
}

void PoleDanceGameState::BankTips(int amount) {
    if (amount < 1) return;
    pole->SetTips(pole->tips + amount);
    preup.Show(unsigned(amount));
    countMoney.SetTarget(pole->tips);
    countMoney.StartCount(0.2f);
    if (ArbeitSprite* s = pole->GetSprite(PoleDanceResource::kTipsFrame)) s->SetAnimation(pole->tips >= 10000 ? 106 : 105);
}

void PoleDanceGameState::EndPlay() {
    subState = kWaitEnd;
    hudShown = false;
    guide.SetFlag(0);
    BankTips(pendingTips);
    pendingTips = 0;
    HostTrace::Event("PoleDance::End", pole->cleared, pole->misses, pole->levelUps);
    if (ArbeitSprite* s = pole->GetSprite(PoleDanceResource::kEndBanner)) {
        s->SetHidden(false);
        s->SetAnimation(pole->cleared ? 110 : 109);
        s->Rewind();
        s->Play();
    }
    if (pole->cleared) {
        pole->audio.PlaySe(16, -1, 0.0f);
    } else {
        pole->audio.PlaySe(18, -1, 0.0f);
        pole->customers.FillSeats();
        pole->ResetAudience();
    }
}

void PoleDanceGameState::OnTimeUp() {
    pole->cleared = 1;
    pole->customers.ClearAll();
    EndPlay();
}

void PoleDanceGameState::Draw() {
    Graphics::ClearScreen(7);
    pole->camera.ApplyProjection();
    pole->camera.ApplyView();
    pole->DrawStage(true);
    pole->player.Draw();
    pole->DrawAudience();
    pole->customers.DrawCustomers();
    GetScreenEffect()->Apply();
    if (hudShown) pole->customers.DrawHud();
    for (int h : {6, 7, 8, 9, 2})
        if (ArbeitSprite* s = pole->GetSprite(h)) s->Draw();
    preup.Draw();
    countMoney.Draw();
    comboSprite.Draw();
    comment.Draw();
    for (int h : {5, 4, 3, 0, 1, 10})
        if (ArbeitSprite* s = pole->GetSprite(h)) s->Draw();
    pole->camera.ApplyProjection();
    Matrix4 identity;
    Matrix::SetIdentity(&identity);
    Graphics::SetViewMatrix(&identity);
    crowdEffect.Draw();
    guide.Draw();
    pole->fader.Draw();
}
