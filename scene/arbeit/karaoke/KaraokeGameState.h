// The karaoke play state (state 1): fade-in, the how-to guide on the first
// karaoke game ever, a white flash, then the song and its chart; the score
// gauge and the note speed follow the shown score; START asks whether to
// quit; a fade to white hands over to the result.
#pragma once
#include "scene/arbeit/karaoke/KaraokeNote.h"
#include "scene/arbeit/karaoke/KaraokeResource.h"
#include "scene/common/arbeit/ArbeitScreenFader.h"

class ArbeitSprite;

class KaraokeGameState : public KaraokeState {
public:
    enum Step { kFadeIn, kGuide, kWait, kFlashUp, kFlashDown, kCountIn, kPlaying, kFadeOut };

    explicit KaraokeGameState(KaraokeResource* res);
    ~KaraokeGameState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    int step;
    int flashStep;
    bool firstPlay;
    ArbeitScreenFader flash;
    float timer;
    float shownScore;
    KaraokeNoteSequencer sequencer;
    bool hudVisible;
    ArbeitSprite* levelUp;

private:
    void UpdateScoreDisplay(float dt);
    void UpdatePlay(float dt);
    void StartFadeOut();
};
