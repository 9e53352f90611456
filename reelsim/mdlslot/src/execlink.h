// The simulator's exec-link operations: the hand-over state, the two blocks
// in video memory and the boot of the other program (the game carries the
// same operations). The formats are common/execlink's.
#pragma once
#include <cstdint>

#include "common/execlink/ExecLinkFormat.h"

ExecLinkState* ExecLinkInstance();
void* ExecLinkGetBlockA(ExecLinkState* state);
void* ExecLinkGetBlockB(ExecLinkState* state);
void ExecLinkPutBlockA(ExecLinkState* state, const void* src, uint32_t size);
void ExecLinkPutBlockB(ExecLinkState* state, const void* src, uint32_t size);
void ExecLinkBeforeExec(ExecLinkState* state);
// Returns only when the loader refuses (its code).
int ExecLinkBoot(ExecLinkState* state, const char* path);
