// The lesson screen: title, instruction, result, failure, summary, talk and
// reward panels, the remaining-step digits and a hint line.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleResource2D;

class BattleLessonPanel {
public:
    static constexpr uint32_t kLayoutKey = 0x2C61F0A8;
    static constexpr uint32_t kTimingKey = 0xF8B20C24;  // lesson pack: count word, a skipped word, the timings
    static constexpr uint32_t kTimingSize = 48;
    // Parts.
    enum Part {
        kTitlePart = 0,
        kTextPart = 1,
        kButtonPart = 2,
        kResultPart = 3,
        kFailurePart = 4,
        kSummaryPart = 5,  // kSummaryPart + i: line i, up to 8
        kTotalPart = 14,
        kRewardPart = 15,
        kLastSuccessPart = 16,
        kStepPart = 17,
        kHintPart = 18,
        kTalkPart = 19,
    };
    static constexpr int kFailureLayout = 3;

    BattleLessonPanel();
    ~BattleLessonPanel();
    void Init(const BattleResource2D* resources);
    void Destroy(unsigned flags);
    void Draw();
    void Update(float seconds);

    void ShowTitle(const char* title, const char* text, int button);
    void ShowInstruction(const char* text, int button);
    void ShowResult(const char* text, int reward, int button);
    void ShowFailure(int reward, int button);
    void ShowSummary(const int* rewards, int count, int button);
    void ShowTalk(const char* title, const char* text, int button);
    void ShowReward(int reward, bool last);
    void ShowStep(int index, bool show);
    void SetHint(const char* text);
    void ShowHint(bool show);
    void ClearParts(bool all, int value);
    void SetLayout(int layout);

    // Timing record (seconds).
    float FirstStepDelay() const { return timing[0]; }
    float RestTime() const { return timing[1]; }
    float SuccessPause() const { return timing[2]; }
    float StepDelay() const { return timing[3]; }
    float FailurePause() const { return timing[4]; }

    LayoutPtr layout;
    float timing[kTimingSize / 4];
    uint8_t busy;
    uint8_t fromDojo;
    uint8_t specialPicture;
    int32_t busyWord;
    int32_t panelState;  // 3: failure panel ready
    int32_t layoutIndex;
    int32_t shownReward;
    int32_t shownStep;
};
