// The common bet window: BET (a new amount) or REBET (the last one again),
// then the amount digit by digit within the table's limits; the chips are
// taken and count down on screen. OpenAmount goes straight to the amount
// for the bet already on the table; in poker it only shows the ante and
// raise. Results: 1 while it runs, 0 once closed (the outcome is in the bet
// record and the chips).
#pragma once
#include <string>

#include "host/CountUp.h"
#include "scene/casino/common/CasinoMenu.h"

class CasinoCursor;
class CasinoDigitCounter;

class BetMenu : public CasinoMenu {
public:
    BetMenu();
    ~BetMenu() override;
    void Release() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;
    void OpenAmount();
    void OpenAmountEntry() { OpenAmount(); }

    // What the amount display writes into object 8, for amount `a` with the
    // digit `d` selected: parts 3414, 3446 and 3448.
    struct AmountText {
        std::string lead, selected, rest;
    };
    static AmountText SplitAmount(int a, int d);

    CasinoCursor* choiceCursor = nullptr;
    CasinoDigitCounter* amountSelector = nullptr;
    CountUp chipCounter;
    int rebetChosen = 0;
    int savedStep = 0;
    bool itemButtonActive = false;
    bool rebetPossible = false;
    float timer = 0.0f;

private:
    int SceneId() const;
    void Show(int object, bool visible);
    void PlayObjects(std::initializer_list<int> objects, unsigned anim);
    bool Stopped(int object);
    void SetMessage(const char* text);
    void SetCaptions(bool poker);
    void StepOpen();
    void StepChoice();
    void StepAfterChoice();
    void StepAmount();
    void StepCommit();
    void StepCounting();
    void UpdateAmountDisplay();
};
