/*
 * Hands out one shared MathBlock, built on first request, and records its resets and refreshes.
 */
#include "host/MathBlock.h"

#include "host/Trace.h"

void MathBlock::Reset() { HOST_CALL(); }
void MathBlock::Refresh() { HOST_CALL(); }
MathBlock* GetMathBlock() {
    static MathBlock block;
    return &block;
}
