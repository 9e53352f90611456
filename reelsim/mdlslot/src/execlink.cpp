/*
 * Keeps one hand-over state, copies payload and parameter data into two fixed places in video
 * memory, and starts another program with arguments built from that state. The put calls record
 * each block's size in the state, so they belong before ExecLinkBoot, which turns the state into
 * the argument block.
 */
#include "mdlslot/src/execlink.h"

#include <cstring>

#include "console/Graphics.h"
#include "console/Kernel.h"
#include "console/LoadExec.h"

ExecLinkState* ExecLinkInstance() {
    static ExecLinkState state;
    static bool made = false;
    // The state is initialised on the first call only; later calls return it with its recorded
    // sizes intact.
    if (!made) {
        ExecLinkInit(&state);
        made = true;
    }
    return &state;
}

void* ExecLinkGetBlockA(ExecLinkState*) {
    return static_cast<uint8_t*>(console::GeEdramGetAddr()) + ExecLinkFormat::kBlockAOffset;
}
void* ExecLinkGetBlockB(ExecLinkState*) {
    return static_cast<uint8_t*>(console::GeEdramGetAddr()) + ExecLinkFormat::kBlockBOffset;
}

// The blocks are as large as the formats: a larger copy would run into
// whatever lies behind them in video memory.
void ExecLinkPutBlockA(ExecLinkState* state, const void* src, uint32_t size) {
    if (size > ExecLinkFormat::kPayloadSize) size = ExecLinkFormat::kPayloadSize;
    console::KernelMemcpy(ExecLinkGetBlockA(state), src, size);
    // The size kept is the clamped one, so it matches the bytes really copied.
    state->sizeA = size;
}
void ExecLinkPutBlockB(ExecLinkState* state, const void* src, uint32_t size) {
    if (size > ExecLinkFormat::kParamSize) size = ExecLinkFormat::kParamSize;
    console::KernelMemcpy(ExecLinkGetBlockB(state), src, size);
    state->sizeB = size;
}

void ExecLinkBeforeExec(ExecLinkState*) {}

int ExecLinkBoot(ExecLinkState* state, const char* path) {
    char args[ExecLinkFormat::kArgsCapacity];
    const uint32_t length = ExecLinkBuildArgs(state, args);
    console::DisplaySetHoldMode(1);
    const console::LoadExecParam param{16, length, args, nullptr};
    const int r = console::KernelLoadExec(path, &param);
    // Reached only when the load was refused: hold mode is switched off again because this program
    // carries on.
    console::DisplaySetHoldMode(0);
    return r;
}
