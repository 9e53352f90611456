// The finishing move offered after a won fight.
#pragma once

class ActionFatality {
public:
    // Whether a finishing move can be offered (a fighter able to perform it
    // stands next to a beaten opponent).
    static bool IsAvailable();
    static void Prepare();
    static void OpenChoice();
    // 0 while the choice runs, else its result.
    static int GetResult();
};
