// The continue screen after a lost fight: retry, change the set-up in the game
// menu, or give up; before a retry after repeated defeats at the middle
// levels it offers to lower the difficulty. A death match offers its own
// choices. It keeps the carried bag as it was when the battle began and puts
// it back on a retry.
// Results: 0 none, 1 retry, 2 retry with a changed loadout, 4 leave for a
// queued scene, 5 death match ended through the pending scene.
#pragma once
#include <cstdint>

#include "host/ListBox.h"
#include "host/ScreenFader.h"

class BattleResource2D;

class BattleCseContinue {
public:
    enum State {
        kIdle = 0,
        kList = 1,
        kGameMenu = 2,
        kLowerQuestion = 5,
        kConfirm = 6,
        kGiveUpQuestion = 7,
        kDeathMatchEnd = 8,
        kDeathMatchTitle = 9,
        kFinishing = 10
    };
    static constexpr int kQuestionId = 1;
    static constexpr int kClosingFrames = 10;

    BattleCseContinue();
    virtual ~BattleCseContinue();
    void Create(BattleResource2D* resources);
    void Destroy();
    void ResetForRetry();

    void Start(int level, int defeats);
    // True on the one frame the screen finishes; its result is final then.
    bool Update();
    void Draw();

    int GetResult() const { return result; }
    int GetLevel() const { return level; }
    int GetSavedStyle() const { return savedStyle; }
    int GetSavedVanish(int i) const { return i == 0 || i == 1 ? savedVanish[i] : 0; }
    const int32_t* GetSavedStyleParts() const { return savedStyleParts; }
    // Finished with a result, until the next Start.
    bool IsFinished() const { return result != 0 && state == kIdle && requestedState == kIdle; }
    bool IsChanging() const { return state != requestedState || fadeInPending; }

    ScreenFader* fader;
    int32_t result;
    int32_t level;
    int32_t defeats;
    int32_t savedStyle;
    int32_t savedVanish[2];
    int32_t savedStyleParts[5];
    int32_t state;
    int32_t requestedState;
    int32_t delay;
    bool fade;
    bool fadeInPending;
    bool answerYes;
    int32_t closingFrames;
    // The bag's slot states at creation, written back on a retry.
    int32_t* savedBagSlots;
    int32_t savedBagSlotCount;
    ListBox* list;
    bool decided;
    bool deathMatch;

private:
    static void OnDecide(void* context, ListBox* list, ListBoxItem* item);
    void ClearStates();
    void StoreLoadout();
    void SetResult(int value);
    void RequestState(int next, bool withFade, int frames);
    void AdvanceState();
    void EnterState();
    bool PollQuestion();
    void OpenQuestion(uint32_t formatKey, int defaultChoice);
};
