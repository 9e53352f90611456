// hostcore's system-utility service (the console's dialogs and their
// resources): a movie takes over the memory and the display the dialogs
// keep while it plays; the screen capture runs on it for a while after it
// is started, and the service is busy meanwhile.
#pragma once
#include <cstddef>

namespace UtilityService {
void EnterMovie();
void LeaveMovie();

// The capture's parameter block (filled by PrepareCapture).
constexpr size_t kCaptureBlockSize = 932;
bool IsBusy();
void PrepareCapture(void* block, size_t size);
// 0 when the capture started; another value when the service refused it
// (busy, or the platform said no).
int StartCapture(const void* block);
}  // namespace UtilityService
