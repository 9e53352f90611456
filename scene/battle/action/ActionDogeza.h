// The kneel-and-beg scene at the end of an ad hoc mode 2 match: the winner
// (85) and each defeated fighter (86). Under a black screen the beggar's
// model is rebuilt in its kneel-and-beg look; both machines meet on
// message 520 and move on only on a beat.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionDogeza : public FighterActionBase {
public:
    static constexpr uint32_t kOver = 0x1;        // winner: the scene is over
    static constexpr uint32_t kSpeedDrawn = 0x1;  // defeated: its play speed is drawn
    static constexpr int kMeetMessage = 520;
    static constexpr float kBeat = 135.0f;

    void Update(float step) override;
    const char* GetName() override;
    // Also clears the battle's sequence values.
    void Bind(Fighter* f);

    // The scene as the flow runs it.
    static void StartSequence();
    static bool IsSequenceDone();
    static void PlaceKneelScene();

    // Counts the beat; sounds cue 60 when it passes 135. True on the call
    // before the one that sounds the cue.
    bool CueBeat(float step);

    float timer = 0.0f;
    int32_t counter = 0;
    float playSpeed = 1.0f;
    float beat = 6000.0f;

    // Shared by every fighter's object for the battle.
    static Fighter* dogezaWinner;
    static Fighter* dogezaBeggar;
    static uint8_t dogezaGo;

private:
    void UpdateWinner(float step);
    void UpdateBeggar(float step);
};
