// The common result window after a round: shows the amount won (or lost)
// and the chips, counts the winnings over into the chips, credits them and
// adds them to the table's winnings total. Results: 1 while it runs, 0 once
// closed.
#pragma once
#include <boost/shared_ptr.hpp>

#include "host/CountUp.h"
#include "host/SharedObject.h"
#include "scene/casino/common/CasinoMenu.h"

class ResultMenu : public CasinoMenu {
public:
    static constexpr float kSkipSeconds = 1.0f;
    // The effect behind the result box goes.
    void Release() override { effect.reset(); }
    // Makes the effect behind the result box.
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;
    // Credits the winnings (capped at 99,999,999) and adds the amount to the
    // table's winnings total (none for poker).
    void Pay();
    void ResetCounters();
    // The winnings total of a table scene: 17 blackjack, 18 baccarat, 19
    // Speed, 20 FreeCell; -1 for the others.
    static int WinningsRecord(int sceneId);

    CountUp chipCounter;
    CountUp amountCounter;
    SharedObjectRef effect;
    int amount = 0;
    bool won = false;
    float timer = 0.0f;

private:
    void StepOpen();
    void StepShow();
    void Settle();
};
