// The hall view controller's rules: the calendar panel's date steps within
// the calendar, and the info panel's one-in-N ratios.
#pragma once
#include <cstdint>

enum HdDateStep { kHdStepMonth, kHdStepDays };

// Steps a packed date by months (across years; the day cut to the new
// month's length) or by days; false, with the date kept, when the result
// would leave 2006-01-01 .. 2009-12-31 (the caller plays cue 3).
bool hdCtrlDateStep(uint32_t* packedDate, int kind, int step);
// N x 10 (one decimal place) of games per count, when 0 < count <= games; else 0.
int32_t hdCtrlRatio(uint32_t games, uint32_t count);
