/*
 * Runs the karaoke result as a chain of steps. Enter records the score, finds its rank row and
 * works out the final health; UpdateMain then moves from fade-in through count-up and fanfare to
 * the experience display, and from fade-out to the ranking. IsInputEnabled moves the chain too:
 * CIRCLE cuts the count-up or fanfare short and confirms the end, and a closed health message
 * leads on to the experience. Both paths meet in FinishCount and ShowHealthMessage, which set the
 * new step first so that the step they end is not handled again.
 */
#include "scene/arbeit/karaoke/KaraokeResultState.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstring>
#include <string>

#include "host/ExpSystem.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/HonourRecord.h"
#include "host/JobRecords.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "scene/arbeit/karaoke/KaraokeNote.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kKaraokeResultStateCircle = 0x2000;
constexpr int kTopRankCounter = 13;

// The text's first "%d" becomes the number; the rest is shown as it stands
// (the text is data, never a format).
// The first "%d" takes the number; then each "%%" reads as one "%" (the
// number has none, so the pairs either side of it are the text's own).
std::string WithNumber(const char* text, int v) {
    if (!text) text = "";
    char number[16];
    const char* end = std::to_chars(number, number + sizeof number, v).ptr;
    const char* at = std::strstr(text, "%d");
    // The text's length plus the number's is enough room: the number replaces two characters and
    // each "%%" pair shrinks to one. The spare tail is cut off by the resize at the end.
    std::string s(std::strlen(text) + size_t(end - number), '\0');
    char* out = &s[0];
    auto put = [&out](const char* from, const char* to) {
        for (const char* c = from; c < to; ++c) {
            *out++ = *c;
            if (*c == '%' && c + 1 < to && c[1] == '%') ++c;
        }
    };
    if (at) {
        put(text, at);
        for (const char* d = number; d < end; ++d) *out++ = *d;
        put(at + 2, at + 2 + std::strlen(at + 2));
    } else {
        put(text, text + std::strlen(text));
    }
    s.resize(size_t(out - s.data()));
    return s;
}
ArbeitSprite* KaraokeResultStateNewSprite(KaraokeResource* res, int row) {
    ArbeitSprite* s = new ArbeitSprite(res);
    if (s) s->SetAnimation(row);
    return s;
}
}  // namespace

KaraokeResultState::KaraokeResultState(KaraokeResource* res)
    : KaraokeState(res),
      step(kFadeIn),
      timer(0.0f),
      targetHealth(0),
      startHealth(0),
      resultPanel(nullptr),
      scorePanel(nullptr),
      gauge(nullptr),
      lastGaugeStep(0),
      rank{} {
    GetSceneManager()->EndLoading();
}
KaraokeResultState::~KaraokeResultState() {}

// Each share is rounded up, so a grade reached even once shows at least 1. Counts of 1, 1, 1 and 0
// give 34, 34, 34 and 0, a sum of 102, and the first share drops to 32. On a tie the earliest
// share takes the correction, because the comparison is strict.
void KaraokeResultState::GradeShares(uint16_t g3, uint16_t g2, uint16_t g1, uint16_t misses, uint16_t out[4]) {
    const unsigned judged = unsigned(g3) + g2 + g1 + misses;
    const float n = float(judged ? judged : 1);
    const uint16_t counts[4] = {g3, g2, g1, misses};
    int sum = 0, largest = 0;
    for (int k = 0; k < 4; ++k) {
        out[k] = uint16_t(std::ceil(double(float(counts[k]) / n * 100.0f)));
        sum += out[k];
        if (out[k] > out[largest]) largest = k;
    }
    if (sum != 100 && sum != 0) out[largest] = uint16_t(out[largest] - sum + 100);
}

void KaraokeResultState::Enter() {
    KaraokeState::Enter();
    const uint16_t score = karaoke->GetScore();
    // The row is kept for the whole state: its grade picks the sounds and effect, its health share
    // the message, and its points the experience.
    rank = karaoke->GetParameters()->FindRank(score);
    JobRecords::SubmitKaraokeScore(JobRecordsPtr, score);
    HonourRecord::CheckKaraokeScore(HonourRecordPtr, score);
    karaoke->fader.speed = 1.0f;
    karaoke->fader.StartFadeIn();
    guide.SetFlag(0);
    ExpDisplay* display = GetExpDisplay();
    display->SetLayout(karaoke->cse[4].cse);
    GetExpSystem()->display = display;
    GetExpSystem()->SetOptions(0, 1, 1, 1, 1);

    resultPanel = KaraokeResultStateNewSprite(karaoke, 31);
    if (resultPanel) {
        resultPanel->SetPartText(275, karaoke->GetRankComment(score));
        uint16_t shares[4];
        GradeShares(karaoke->GetGrade3Count(), karaoke->GetGrade2Count(), karaoke->GetGrade1Count(),
                    karaoke->GetMissCount(), shares);
        const char* format = karaoke->GetMessage("MR0_0038");
        // The parts follow the order of GradeShares' output: grade 3, grade 2, grade 1, misses.
        const int parts[4] = {277, 279, 281, 283};
        for (int k = 0; k < 4; ++k) resultPanel->SetPartText(parts[k], WithNumber(format, shares[k]).c_str());
        // to_chars writes no terminator, so one byte is held back for the zero stored at the
        // returned end.
        char value[16];
        *std::to_chars(value, value + sizeof value - 1,
                       JobRecords::GetKaraokeSongValue(JobRecordsPtr, karaoke->GetSongId()))
             .ptr = '\0';
        resultPanel->SetPartText(285, value);
    }
    scorePanel = KaraokeResultStateNewSprite(karaoke, 32);
    if (scorePanel) {
        scorePanel->SetPartText(228, karaoke->GetSongTitle(uint8_t(karaoke->GetSongId())));
        scorePanel->SetPartText(230, karaoke->GetScoreScaleText(karaoke->IsFullScoreSong()));
    }
    gauge = KaraokeResultStateNewSprite(karaoke, 33);
    GuideOverlay* bar = GetGuideOverlay();
    bar->Clear();
    bar->SetLayoutMode(0);
    bar->SetPartVisible(11, 0);
    bar->AddButton(kKaraokeResultStateCircle, 20, 0);
    bar->SetButtonPressed(kKaraokeResultStateCircle, 0);
    startHealth = GetHealth(PlayerDataPtr);
    const int maxHealth = GetMaxHealth(PlayerDataPtr);
    // The rise is a share of maximum health, not of current health. From 150 of 200, a 30 percent
    // row adds 60, and the 210 is capped at 200.
    targetHealth = std::min(int(float(startHealth) + float(rank.healthPercent) / 100.0f * float(maxHealth)), maxHealth);
    if (rank.rankGrade >= 5) PlayRecords_AddValue(PlayRecordsPtr, kTopRankCounter, 1);
    ShowDigits(0);
    // Drops the effect left from an earlier state, as the fanfare step waits on this same object.
    karaoke->GetEffect()->Release();
    HostTrace::Event("Karaoke::Result", int(score), int(rank.rankGrade), targetHealth);
}

// Each place has ten parts, one per digit, from its base number up. For 805 the thousands stay
// blank and parts 331, 312 and 305 show; the zero in the tens shows because a digit was seen
// before it. The last place is always shown, so 0 reads as a single "0".
void KaraokeResultState::ShowDigits(int value) {
    if (!scorePanel) return;
    static const int kPlaceBase[4] = {334, 323, 312, 300};
    static const int kPlaceValue[4] = {1000, 100, 10, 1};
    bool seen = false;
    for (int p = 0; p < 4; ++p) {
        const int digit = value / kPlaceValue[p] % 10;
        seen = seen || digit != 0 || p == 3;
        for (int d = 0; d < 10; ++d) scorePanel->SetPartHidden(kPlaceBase[p] + d, !(seen && d == digit));
    }
}

// The gauge moves in twentieths, each five units of animation time. Steps 16 to 20 play sounds 202
// to 206 when they are reached; comparing with the last step keeps a sound from repeating on each
// frame the gauge stands still, or when FinishCount sets the same step again.
void KaraokeResultState::SetGauge(float fraction) {
    const int s = int(fraction * 20.0f);
    if (s != lastGaugeStep && s > 15) karaoke->audio.PlaySe(186 + s, -1, 0.0f);
    lastGaugeStep = s;
    if (gauge) gauge->SetAnimTime(float(s * 5));
}

// While the experience is shown the fade is reported as unfinished, whatever the base class
// answers.
bool KaraokeResultState::IsFadeFinished() { return ArbeitState::IsFadeFinished() && step != kExpShown; }

void KaraokeResultState::UpdateMain(float dt) {
    karaoke->GetEffect()->Update(dt);
    const float d = GetDeltaTime(dt);
    timer += d;
    karaoke->GetCamera()->Update(d);
    GetGuideOverlay()->Tick();
    GetGuideOverlay()->Update(d);
    for (ArbeitSprite* s : {karaoke->GetSprite(1), resultPanel, scorePanel, gauge})
        if (s) s->Update(d);
    const uint16_t score = karaoke->GetScore();
    switch (step) {
        case kFadeIn:
            if (karaoke->fader.state == 3) {
                step = kCountUp;
                // The timer has been running since the state began, so it restarts here for the
                // count-up to begin at zero.
                timer = 0.0f;
                if (resultPanel) resultPanel->Play();
                if (score > 0) karaoke->audio.PlaySe(186, 3, 0.0f);
            }
            break;
        case kCountUp: {
            // Health rises evenly with time, while the score follows KaraokeEase. Halfway, at 1.5
            // seconds, a rise from 100 to 160 stands at 130.
            const float done = std::min(timer / 3.0f, 1.0f);
            const int health = int(float(startHealth) + float(targetHealth - startHealth) * done);
            SetHealth(PlayerDataPtr, health);
            const float shown = float(score) * KaraokeEase(done);
            SetGauge(shown / float(karaoke->GetMaxScore(false)));
            ShowDigits(int(shown));
            // The count may end before three seconds once the eased score and the health have both
            // arrived and the panel's animation is over.
            if (done >= 1.0f ||
                (shown >= float(score) && health == targetHealth && !(resultPanel && resultPanel->IsPlaying())))
                FinishCount();
            break;
        }
        case kFanfare:
            if (!karaoke->GetEffect()->IsPlaying()) ShowHealthMessage();
            break;
        case kExpShown:
            if (!GetExpSystem()->IsBusy()) StartWaitConfirm();
            break;
        case kFadeOut:
            if (karaoke->fader.state == 1) karaoke->SetNextState(KaraokeResource::kRanking);
            break;
        default:
            break;
    }
}

// Reached when the count-up ends by itself or is cut short, so it sets the final health, digits
// and gauge outright instead of relying on the last frame drawn.
void KaraokeResultState::FinishCount() {
    step = kFanfare;
    const uint16_t score = karaoke->GetScore();
    SetHealth(PlayerDataPtr, targetHealth);
    ShowDigits(score);
    SetGauge(float(score) / float(karaoke->GetMaxScore(false)));
    if (score > 0) karaoke->audio.PlaySe(187, 3, 0.0f);
    // Grades 5 down to 2 take sounds 188 to 191 and 209 to 212, so grade 4 plays 189 and 210.
    // Other grades keep the pair set here.
    int first = 192, second = 213;
    if (rank.rankGrade >= 2 && rank.rankGrade <= 5) {
        first = 188 + (5 - rank.rankGrade);
        second = 209 + (5 - rank.rankGrade);
    }
    if (rank.rankGrade >= 3 && rank.rankGrade <= 5)
        karaoke->GetEffectFactory()->Create(HashName("ear005_12_a"), true, karaoke->GetEffect());
    karaoke->audio.PlaySe(first, 2, 0.0f);
    karaoke->audio.PlaySe(second, 0, 0.0f);
}

void KaraokeResultState::ShowHealthMessage() {
    step = kHealthMessage;
    const int p = rank.healthPercent;
    if (p == 0) {
        StartExp();
        return;
    }
    // The limits belong to the higher message: 29 percent gives id 1 and 30 gives id 2. The text
    // number is 13 more than the id, so id 2 shows "MR0_0015".
    const int id = p < 30 ? 1 : p < 50 ? 2 : p < 100 ? 3 : 4;
    ShowMessage(id, false, karaoke->GetMessage("MR0_%04d", 13 + id));
}

// Ids 1 to 4 are the health messages opened by ShowHealthMessage; others go to the base class. The
// experience is not started here but in IsInputEnabled, once the message window is no longer busy.
void KaraokeResultState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id < 1 || id > 4) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    if (!answer || *answer == 0) step = kMessageClosed;
}

void KaraokeResultState::StartExp() {
    step = kExpShown;
    HostTrace::Event("Karaoke::Exp", int(rank.expPoints));
    GetExpSystem()->AddExp(rank.expPoints);
}

// Entered when the experience system is no longer busy. The button with label 20, which stood for
// skipping ahead, gives way to one with label 12 for the final confirmation.
void KaraokeResultState::StartWaitConfirm() {
    step = kWaitConfirm;
    GuideOverlay* bar = GetGuideOverlay();
    bar->Clear();
    bar->SetLayoutMode(0);
    bar->SetPartVisible(11, 0);
    bar->ConfirmButtons();
    bar->RemoveButtonByLabel(20);
    bar->AddButton(kKaraokeResultStateCircle, 12, 0);
    bar->SetButtonPressed(kKaraokeResultStateCircle, 0);
}

// Advances at most one step per call, because the tests form one else-if chain: a press that ends
// the count-up cannot also skip the fanfare. When the base class refuses input, the wait for the
// message window pauses as well.
bool KaraokeResultState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    const bool circle = (input->pressed & kKaraokeResultStateCircle) != 0;
    if (step == kCountUp && circle) {
        karaoke->audio.PlaySe(6, -1, 0.0f);
        FinishCount();
    } else if (step == kFanfare && circle) {
        karaoke->audio.PlaySe(6, -1, 0.0f);
        ShowHealthMessage();
    } else if (step == kMessageClosed && !GetMessageWindow()->IsBusy()) {
        StartExp();
    } else if (step == kWaitConfirm && circle) {
        karaoke->audio.PlaySe(6, -1, 0.0f);
        GetGuideOverlay()->ConfirmButtons();
        step = kFadeOut;
        karaoke->fader.StartFadeOut();
    }
    return true;
}

void KaraokeResultState::Draw() {
    Graphics::ClearScreen(7);
    KaraokeCamera* camera = karaoke->GetCamera();
    camera->ApplyProjection();
    camera->ApplyView();
    for (ArbeitSprite* s : {gauge, scorePanel, resultPanel})
        if (s) s->Draw();
    GetGuideOverlay()->Draw();
    // The camera is applied again so that the effect uses its matrices whatever the guide bar's
    // drawing left set. The fader comes last and covers everything drawn before it.
    camera->ApplyProjection();
    camera->ApplyView();
    karaoke->GetEffect()->Draw();
    guide.Draw();
    karaoke->fader.Draw();
}

void KaraokeResultState::Leave() {
    // Grants the full health even if the state is left during the count-up.
    SetHealth(PlayerDataPtr, targetHealth);
    // The experience system lets go of the display before the display is reset and released, so it
    // holds no stale pointer.
    GetExpSystem()->display = nullptr;
    GetExpDisplay()->Reset();
    ReleaseExpDisplay();
    GetGuideOverlay()->Clear();
    for (ArbeitSprite** s : {&resultPanel, &scorePanel, &gauge}) {
        delete *s;
        *s = nullptr;
    }
    KaraokeState::Leave();
}
