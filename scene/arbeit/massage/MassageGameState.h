// The massage play state (state 1): after the fade-in, the first game's
// how-to guide and the two-step start banner, L and R push the needle back
// against the hostess's drift; the needle's zone ticks the score up or
// down; the level's timeline drives the drift, voices, pose changes (white
// flash, lights, motion, camera) and expression cues. Time-out or the
// needle at an end of the track fades to white and hands over to the bonus
// stage or the outcome scene.
#pragma once
#include <cstdint>

#include "host/FadeQuad.h"
#include "scene/arbeit/massage/MassageResource.h"
#include "scene/arbeit/massage/MassageScore.h"

class ArbeitSprite;

class MassageGameState : public MassageState {
public:
    enum Step { kFadeIn, kGuide, kPause, kBanner, kPlaying, kFadeOut };
    enum Sprite { kMood, kZone4, kZone3, kZone2, kZone1, kZone0, kNeedle, kLeft, kRight, kBanner9, kSpriteCount };

    explicit MassageGameState(MassageResource* res);
    ~MassageGameState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    bool IsFadeFinished() override { return step != kFadeIn; }
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void OnMessage(int id, const int* answer, MessageWindow* window) override;

    void UpdatePlay(float dt);
    void StartBanner();
    float GetDrift(float time) const;
    float InterpolateDrift(int from, int to, float time) const;
    void ShowRemainingTime(float before, float after);
    // The zone (0..4) of a needle position: the first nested zone whose half
    // width holds it, a boundary belonging to the inner zone.
    static int ZoneOf(const MassageParameterFile* params, int level, float position);

    int step;
    int flashPhase;
    float elapsed;
    FadeQuad flash;
    float flashValue;
    float timer;
    bool firstPlay;
    ArbeitSprite* sprites[kSpriteCount];
    ArbeitEffectModel failure;
    float sweetSpot;
    uint8_t eventBlock, eventCount;
    uint8_t nextVoice, nextPose, nextExpression;
    uint8_t currentPose, pendingPose, nextPoseEffect;
    float drive, drift, push, position, tickTimer;
    MassageScoreDisplay display;
    MassageScorePopup popups[3];
    int currentPopup;

private:
    // The event after `from` (1-based) of `kind`, count + 1 when none.
    uint8_t NextEvent(int from, int kind) const;
    void EndPlay(bool failed);
};
