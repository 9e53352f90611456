/*
 * Runs one karaoke song from fade-in to the fade that requests the result state. UpdateMain
 * advances the step machine, whose waits depend on the shared timer and on the states of two
 * faders: karaoke->fader for entering and leaving, and flash for changes of picture. While the
 * song plays, UpdatePlay drives the note sequencer and derives the level from the smoothed score.
 * Both the end of the chart and a confirmed quit go through StartFadeOut.
 */
#include "scene/arbeit/karaoke/KaraokeGameState.h"

#include <algorithm>
#include <cstdio>

#include "host/Graphics.h"
#include "host/JobRecords.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint8_t kKaraokeGameStateGuideShownBit = 1;
constexpr uint32_t kKaraokeGameStateStart = 0x8;
constexpr uint32_t kKaraokeGameStateWhite = 0xFFFFFFFFu;
// Notes whose kept hit effects the fade-out releases each frame. Left to
// the play's release, the whole ring's effects go on the frame the play
// hands over to the result: 23,806 instructions, over that frame's budget
// of 20,000.
constexpr int kKaraokeGameStateEffectNotesPerFrame = 2;
}  // namespace

KaraokeGameState::KaraokeGameState(KaraokeResource* res)
    : KaraokeState(res),
      step(kFadeIn),
      flashStep(0),
      firstPlay(false),
      timer(0.0f),
      shownScore(0.0f),
      hudVisible(false),
      levelUp(nullptr) {
    // The flag is read before it is set, so only the first game finds it clear. The OR keeps the
    // other bits of the byte: 4 becomes 5.
    const uint8_t flags = JobRecordsPtr->U8(JobRecords::kKaraokeFlags);
    firstPlay = !(flags & kKaraokeGameStateGuideShownBit);
    JobRecordsPtr->SetU8(JobRecords::kKaraokeFlags, uint8_t(flags | kKaraokeGameStateGuideShownBit));
}

KaraokeGameState::~KaraokeGameState() {}

void KaraokeGameState::Enter() {
    KaraokeState::Enter();
    if (firstPlay) guide.Open();
    karaoke->fader.StartFadeIn();
    flash.speed = 3.0f;
    flash.quad.colour = ColorFromArgb(kKaraokeGameStateWhite);
    if (ArbeitSprite* backdrop = karaoke->GetSprite(0)) backdrop->SetAnimation(27);
    // Owned by this state and deleted in Leave, unlike the sprites fetched with GetSprite.
    levelUp = new ArbeitSprite(karaoke);
    if (levelUp) levelUp->SetAnimation(42);
    karaoke->GetEffectFactory()->Create(HashName("ear005_01_a"), false, karaoke->GetEffect());
    sequencer.Setup(karaoke);
    karaoke->audio.StopStream(120);
}

void KaraokeGameState::UpdateMain(float dt) {
    const float d = GetDeltaTime(dt);
    karaoke->GetCamera()->Update(d);
    timer += d;
    karaoke->GetEffect()->Update(d);
    flash.Update(d);
    UpdateScoreDisplay(d);
    for (ArbeitSprite* s : {karaoke->GetSprite(0), karaoke->GetSprite(1), levelUp})
        if (s) s->Update(d);
    // The music follows the busy state, and the audio is called only when the two differ.
    const bool busy = IsBusy();
    if (busy != karaoke->audio.IsStreamPaused()) karaoke->audio.SetStreamPaused(busy);
    switch (step) {
        case kFadeIn:
            if (karaoke->fader.state == 3) {
                // Recoloured once the fade-in has ended, so the change is not seen and the closing
                // fade goes to white.
                karaoke->fader.quad.colour = ColorFromArgb(kKaraokeGameStateWhite);
                step = firstPlay ? kGuide : kWait;
                timer = 0.0f;
            }
            break;
        case kGuide:
            if (!guide.IsOpen()) {
                step = kWait;
                timer = 0.0f;
            }
            break;
        case kWait:
            if (timer >= 2.0f) {
                step = kFlashUp;
                flash.StartFadeOut();
            }
            break;
        case kFlashUp:
            // State 1 marks the end of a fade-out and 3 the end of a fade-in. The backdrop is
            // swapped and the gauge turned on here, while the flash covers them.
            if (flash.state == 1) {
                step = kFlashDown;
                flash.StartFadeIn();
                if (ArbeitSprite* backdrop = karaoke->GetSprite(0)) backdrop->SetAnimation(28);
                hudVisible = true;
            }
            break;
        case kFlashDown:
            if (flash.state == 3) {
                step = kCountIn;
                timer = 0.0f;
            }
            break;
        case kCountIn:
            if (timer >= 1.0f) {
                step = kPlaying;
                // Stream, backdrop animation and chart start in the same frame so that they run
                // together.
                karaoke->audio.PlayStream(6, 0);
                if (ArbeitSprite* backdrop = karaoke->GetSprite(0)) backdrop->Play();
                sequencer.Start(karaoke->GetSelectedSong());
                HostTrace::Event("Karaoke::Start", int(karaoke->GetSelectedSong()), int(karaoke->GetNoteCount()));
            }
            break;
        case kPlaying:
            UpdatePlay(d);
            break;
        case kFadeOut:
            sequencer.ReleaseUnseenEffects(kKaraokeGameStateEffectNotesPerFrame);
            if (karaoke->fader.state == 1) {
                karaoke->SetNextState(KaraokeResource::kResult);
                karaoke->audio.StopStream(120);
            }
            break;
    }
}

// Moves the shown score by a share of the gap, twice dt per frame: from 0 towards 100 with dt
// 0.05, the first step is 10.
void KaraokeGameState::UpdateScoreDisplay(float dt) {
    const float score = karaoke->GetScore();
    float stepBy = dt * 2.0f * (score - shownScore);
    // The minimum step lets the shown score arrive instead of creeping forever. If the score
    // drops, the negative step also becomes 0.001 and the min below snaps down: shown 50 with
    // score 40 gives 40.
    if (stepBy != 0.0f) stepBy = std::max(stepBy, 0.001f);
    shownScore = std::min(score, shownScore + stepBy);
    if (ArbeitSprite* gauge = karaoke->GetSprite(1))
        gauge->SetAnimTime(shownScore / float(karaoke->GetMaxScore(false)) * 100.0f);
}

void KaraokeGameState::UpdatePlay(float dt) {
    sequencer.Update(dt);
    // With a maximum of 1000 and a top level of 3, each level spans 250, so 600 gives level 2. A
    // full 1000 would give 4, which the min holds at 3.
    const int divisor = karaoke->GetMaxScore(false) / (KaraokeResource::GetMaxLevel() + 1);
    const int level = std::min(int(shownScore / float(divisor)), int(KaraokeResource::GetMaxLevel()));
    // Compared through the shown score, so the level changes when the gauge gets there, not when
    // the points are earned. The level is stored at once, but the picture waits for the flash.
    if (level != karaoke->GetLevel()) {
        flashStep = 1;
        flash.StartFadeOut();
        karaoke->SetLevel(uint16_t(level));
        HostTrace::Event("Karaoke::Level", level);
    }
    // flashStep goes from 1, rising to white, to 2, clearing, and back to 0. The backdrop moves on
    // under full white, and the level-up sprite plays after the screen has cleared.
    if (flashStep == 1 && flash.state == 1) {
        flashStep = 2;
        flash.StartFadeIn();
        if (ArbeitSprite* backdrop = karaoke->GetSprite(0)) {
            backdrop->SetAnimation(backdrop->GetAnimation() + 1);
            backdrop->Play();
        }
        char name[16];
        // Effect names count from 01 and levels from 0: level 1 creates ear005_02_a, following the
        // 01 effect made in Enter.
        std::snprintf(name, sizeof name, "ear005_%02d_a", int(karaoke->GetLevel()) + 1);
        karaoke->GetEffectFactory()->Create(HashName(name), false, karaoke->GetEffect());
        karaoke->audio.PlaySe(201, -1, 0.0f);
        karaoke->audio.PlaySe(GetRandom()->Raw() & 1 ? 207 : 208, 0, 0.0f);
    } else if (flashStep == 2 && flash.state == 3) {
        flashStep = 0;
        if (levelUp) {
            const Vector3 at = {karaoke->GetLevel() == 1 ? 167.0f : 315.0f, 250.0f, 1.0f};
            levelUp->SetPosition(&at);
            levelUp->SetAnimTime(0.0f);
            levelUp->Play();
        }
    }
    if (!sequencer.IsActive()) StartFadeOut();
}

void KaraokeGameState::StartFadeOut() {
    step = kFadeOut;
    karaoke->fader.StartFadeOut();
    HostTrace::Event("Karaoke::End", int(karaoke->GetScore()));
}

// A START press opens the quit question and is not passed on to the notes. Outside the playing
// step, no input is taken.
bool KaraokeGameState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    if (step != kPlaying) return false;
    if (input->pressed & input->enabled & kKaraokeGameStateStart) {
        ShowMessage(0, true, karaoke->GetMessage("MR0_0007"));
        return true;
    }
    sequencer.HandleInput(input, dt);
    return true;
}

// Id 0 is the quit question from IsInputEnabled. Answer 0 ends the song; another answer, or none,
// only closes the window.
void KaraokeGameState::OnMessage(int id, const int* answer, MessageWindow* window) {
    if (id != 0) {
        ArbeitState::OnMessage(id, answer, window);
        return;
    }
    CloseMessage();
    if (answer && *answer == 0) StartFadeOut();
}

// Order sets what covers what: the flash hides backdrop and gauge but not the notes, and the fader
// is drawn last to cover everything.
void KaraokeGameState::Draw() {
    Graphics::ClearScreen(7);
    karaoke->GetCamera()->ApplyProjection();
    karaoke->GetCamera()->ApplyView();
    if (ArbeitSprite* backdrop = karaoke->GetSprite(0)) backdrop->Draw();
    if (hudVisible) {
        if (ArbeitSprite* gauge = karaoke->GetSprite(1)) gauge->Draw();
        if (levelUp) levelUp->Draw();
        karaoke->GetEffect()->Draw();
    }
    flash.Draw();
    sequencer.Draw();
    guide.Draw();
    karaoke->fader.Draw();
}

void KaraokeGameState::Leave() {
    // The shown score may still trail the real one, so the gauge is set to the final score before
    // the state goes.
    if (ArbeitSprite* gauge = karaoke->GetSprite(1))
        gauge->SetAnimTime(float(karaoke->GetScore()) / float(karaoke->GetMaxScore(false)) * 100.0f);
    delete levelUp;
    levelUp = nullptr;
    sequencer.Release();
    KaraokeState::Leave();
}
