// Stand-in for the display: a vertical-blank counter that tests drive
// deterministically, and the frame buffer that is shown.
#pragma once
#include <cstdint>

namespace console {

// Waits for the start of the next vertical blank: the count goes up by one and
// the scripted vertical-blank hook runs. The blank comes once every other
// console thread waits in the kernel (what they do meanwhile takes no
// emulated time); never sleeps unless real time is on.
int DisplayWaitVblankStart();
uint32_t DisplayGetVcount();
// For threads other than the frame thread: waits until the frame thread's next
// vertical blank, or about a millisecond of real time when no frames run
// (none came in the last tenth of a second and no thread waits for one);
// returns at once when no thread can bring the blank before the caller ends
// (its end is waited for and every other thread waits in the kernel).
int DisplayWaitVblank();
// Whether vertical blanks keep real time (the runner's option); otherwise a
// frame takes no time at all.
bool DisplayIsRealTime();
// Accepted and not kept: the stand-in has one display mode.
int DisplaySetMode(int mode, int width, int height);
int DisplaySetFrameBuf(const void* top, int stride, int pixelFormat, int sync);

}  // namespace console
