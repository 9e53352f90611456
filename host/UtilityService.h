// hostcore's system-utility service (the console's dialogs and their
// resources): a movie takes over the memory and the display the dialogs
// keep while it plays.
#pragma once

namespace UtilityService {
void EnterMovie();
void LeaveMovie();
}  // namespace UtilityService
