// The kneel-and-beg sequence at the end of an ad hoc mode 2 match.
#pragma once

class ActionDogeza {
public:
    static void StartSequence();
    static bool IsSequenceDone();
};
