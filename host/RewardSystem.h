// hostcore's reward system: items granted to the player.
#pragma once

// hostcore's reward system: a granted item goes into the item store and is
// shown to the player. The stand-in shows nothing: it is never busy.
class RewardSystem {
public:
    void Grant(int item, int count, int a, int b);
    bool IsBusy();
};
RewardSystem* GetRewardSystem();
