// Display buffers and the graphics-engine reset under the frame layer.
#pragma once
#include <cstdint>

constexpr uint32_t kGfxAlreadyReset = 0x80000020;

uint32_t gfxKernelInit();
void gfxBufferSetup(int mode);
uint32_t gfxDisplayBuffer();
uint32_t gfxSwapBuffers();
void gfxLock();
void gfxUnlock();
uint32_t gfxResetEngine();
// The draw and depth buffers last set up (0xDEADBEEF before the first set-up).
uint32_t gfxDrawBuffer();
uint32_t gfxDepthBuffer();
