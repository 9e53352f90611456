// The lessons: a step script over the fight, from the lesson battles or the dojo.
#pragma once
#include <cstdint>

class BattleLessonPanel;
class BattleResource2D;

class BattleLessons {
public:
    static constexpr uint32_t kStepTableKey = 377574129;
    static constexpr uint32_t kRowSize = 32;
    static constexpr int kKindCount = 17;
    // Where the lesson screen's timing record keeps the lessons' delays.
    enum { kFirstStepDelay = 5, kRestTime, kSuccessPause, kStepDelay, kFailurePause };
    static constexpr uint8_t kCountingCue = 34;

    // A row of the step table, read by offset.
    struct Row {
        uint32_t titleKey, textKey, instructionKey, hintKey;
        uint16_t reward, timeLimit;
        uint8_t lessonNo, stepNo, kind, count;
    };

    BattleLessons();
    // Lesson, active and from-dojo from the battle id.
    void Select(int battleId);
    // The lesson's rows from the step table entry; from the dojo the step
    // whose kind is `practiceWord` (the first row when none matches).
    bool LoadSteps(const uint8_t* data, uint32_t size, int practiceWord);
    void Init(BattleResource2D* resources);
    void Release();
    void Reset();
    void Update(float seconds);
    void Draw();
    bool IsActive() const { return active != 0; }
    int GetRewardExperience() const;

    BattleLessonPanel* panel;
    uint8_t active;
    uint8_t fromDojo;
    int32_t lesson;  // -1 none
    Row* rows;
    int32_t* rewards;
    uint8_t rowCount;
    uint8_t current;
    uint8_t firstStep;  // the step the lesson starts at (the dojo's practice)
    int32_t state;
    float timer;
    int32_t successes;
    float timeLeft;
    float holdTime;
    int32_t retries;
    uint8_t timing;
    float lastSuccess;  // seconds since the last success of a spaced step
    int32_t stepsDone;  // steps completed in this battle
    // The screen's delays, in seconds (the rest time in battle seconds),
    // copied at Init; 0 without a timing record.
    float firstStepDelay;
    float restTime;
    float successPause;
    float stepDelay;
    float failurePause;

private:
    bool IsBusy() const;
    const Row* CurrentRow() const { return current < rowCount ? &rows[current] : nullptr; }
    bool OnLastRow() const { return rowCount != 0 && current + 1 >= rowCount; }
    void Freeze();
    void Release2();
    void SetOpponentModes(int argument);
    void UnlockForStep(const Row& row);
    void Advance(bool retry);
    void Succeed(bool last);
    void Complete();
    void Fail();
    void RunStep(const Row& row, float seconds);
    void RunScript(float seconds);
    void ShowTalk(uint32_t key);
};
