// The merge pop-up: merges the current hall (one received or otherwise
// foreign) into one of the player's own halls, or into a new one.
#pragma once
#include <cstdint>

#include "mdlutl/src/utlhdata.h"

enum HdMergeState {
    kMergeList = 0,
    kMergeChoose = 1,
    kMergeAsk = 2,
    kMergeDone = 3,
    kMergeCancel = 4,
    kMergeFailed = 5
};

// Pop-up 15: 1 while it runs.
int popHallMerge(uint32_t, uint32_t);
// The running merge's state and selection (-1 when none runs), for tests.
int popHallMergeState();
int popHallMergeSelection();
// The running merge's date text ("" for a hall not received as a day).
const char* popHallMergeDate();
