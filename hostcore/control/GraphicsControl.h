// Graphics seen from tests and the runner: the memory budget and the state
// last set.
#pragma once
#include <cstdint>

#include "host/Graphics.h"
#include "host/Trace.h"

namespace GraphicsControl {
// Make the graphics memory `totalBytes` large and forget every block.
void ResetMemory(uint32_t totalBytes = 0x200000);
uint32_t MemorySize();
// The skip-drawing word the renderer leaves for the scenes.
void SetSkipDrawing(int word);
// Bytes handed out since the last reset (alignment gaps included).
uint32_t MemoryUsed();
// The clear colour last set and whether a render state is on.
uint32_t ClearColor();
bool IsStateEnabled(int state);
// The viewport last set (centre x, centre y, width, height) and the fog.
void GetViewport(int out[4]);
void GetFog(uint32_t* colour, float* nearZ, float* farZ);
// An address as the trace records it: an offset into graphics memory when it
// lies there (the same every run), else by the identity of what it points at.
HostTrace::Value TraceAddress(uintptr_t address);
}  // namespace GraphicsControl
