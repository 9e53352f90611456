/*
 * Brings the graphics engine to a known drawing state once and keeps track of which video memory
 * offsets are drawn to, shown and used for depth. gfxKernelInit makes the semaphore and then runs
 * gfxResetEngine, which clears the state registers with one command list and sets working defaults
 * with a second. gfxBufferSetup programs the buffers while holding that semaphore and records
 * their offsets, and gfxSwapBuffers updates the record after each exchange. The file-level
 * variables hold this shared state until gfxResetForTests puts them back.
 */
#include "zekos/src/gfxkernel.h"

#include <cstring>

#include "console/Graphics.h"
#include "console/Kernel.h"

namespace {

// Negative until gfxKernelInit creates the semaphore; gfxLock and gfxUnlock do nothing while it
// is.
int g_sema = -1;
uint32_t g_draw = 0xDEADBEEF, g_display = 0xDEADBEEF, g_depth = 0xDEADBEEF;
bool g_resetDone = false;

// Engine words: the command in the top byte, the argument in the low 24 bits.
uint32_t Cmd(uint32_t code, uint32_t arg) { return code << 24 | (arg & 0xFFFFFF); }

// 24-bit float: the top 24 bits of an IEEE single.
uint32_t F24(float f) {
    // Copying the bytes reads the float's bit pattern without breaking aliasing rules. 1.0f is
    // 0x3F800000 and becomes 0x3F8000; the lowest eight mantissa bits are lost.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u >> 8;
}

// Registers the library's initialisation list clears: every drawing state
// register the reset list below sets, and the matrices' load registers.
constexpr uint8_t kInitRegisters[] = {
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23,
    0x24, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38,
    0x3A, 0x3C, 0x3E, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E,
    0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x62,
    0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74,
    0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86,
    0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98,
    0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA,
    0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC,
    0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE,
    0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0,
    0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF};

}  // namespace

// Later calls return kGfxAlreadyReset and send nothing, so state set up since the first reset
// survives them.
uint32_t gfxResetEngine() {
    if (g_resetDone) return kGfxAlreadyReset;
    uint32_t clear[sizeof kInitRegisters];
    for (size_t i = 0; i < sizeof kInitRegisters; ++i) clear[i] = Cmd(kInitRegisters[i], 0);
    console::GeRunWords(clear, sizeof kInitRegisters);
    // The clearing list must finish first: it zeroes registers that the second list then sets.
    console::GeDrawSync(0);

    const int dither[16] = {-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2};
    uint32_t list[64];
    int n = 0;
    for (int row = 0; row < 4; ++row) {
        uint32_t v = 0;
        // Each entry becomes a four-bit two's complement nibble, first column lowest: -4, 0, -3, 1
        // pack to 0x1D0C.
        for (int col = 0; col < 4; ++col) v |= uint32_t(dither[row * 4 + col] & 0xF) << (col * 4);
        list[n++] = Cmd(console::ge::kDither0 + uint32_t(row), v);  // dither matrix
    }
    list[n++] = Cmd(0x36, 16 << 8 | 16);  // patch division
    list[n++] = Cmd(0x53, 7);             // material colour components
    list[n++] = Cmd(0x5B, F24(1.0f));     // specular power
    list[n++] = Cmd(0x48, F24(1.0f));     // texture scale u
    list[n++] = Cmd(0x49, F24(1.0f));     // texture scale v
    list[n++] = Cmd(0x9C, 0);             // frame buffer
    list[n++] = Cmd(0x9D, 512);
    list[n++] = Cmd(0xD2, 1);        // pixel format
    // 0x88000 is 2 * 512 * 272 * 2 bytes, the first offset after two 16-bit frames of 512-pixel
    // rows.
    list[n++] = Cmd(0x9E, 0x88000);  // depth buffer
    list[n++] = Cmd(0x9F, 512);
    list[n++] = Cmd(0x15, 0);  // drawing region
    // The corner is inclusive, with y from bit 10 up: 479 and 271 are the last column and row of a
    // 480 by 272 screen.
    list[n++] = Cmd(0x16, 271 << 10 | 479);
    // Offsets carry four fraction bits. 1808 is 2048 - 240 and 1912 is 2048 - 136, so the viewport
    // centre of 2048 lands mid-screen.
    list[n++] = Cmd(0x4C, 1808 << 4);  // drawing offset
    list[n++] = Cmd(0x4D, 1912 << 4);
    list[n++] = Cmd(0x42, F24(240.0f));  // viewport scale
    // Negative, so that y grows upwards in the scene while rows count downwards on the screen.
    list[n++] = Cmd(0x43, F24(-136.0f));
    list[n++] = Cmd(0x44, F24(20000.0f));
    list[n++] = Cmd(0x45, F24(2048.0f));  // viewport centre
    list[n++] = Cmd(0x46, F24(2048.0f));
    // Centre 30000 with scale 20000 spans 10000 to 50000, the very depth range set next; change
    // them together.
    list[n++] = Cmd(0x47, F24(30000.0f));
    list[n++] = Cmd(console::ge::kDepthNear, 10000);  // depth range
    list[n++] = Cmd(console::ge::kDepthFar, 50000);
    list[n++] = Cmd(console::ge::kScissorStart, 0);  // scissor
    list[n++] = Cmd(console::ge::kScissorEnd, 271 << 10 | 479);
    list[n++] = Cmd(0x55, 0xFFFFFF);    // material ambient
    list[n++] = Cmd(0x56, 0xFFFFFF);    // material diffuse
    list[n++] = Cmd(0x57, 0xFFFFFF);    // material specular
    list[n++] = Cmd(0x58, 255);         // ambient alpha
    list[n++] = Cmd(console::ge::kTexFunc, 0 | 1 << 8);  // texture function: modulate, alpha
    list[n++] = Cmd(0xC6, 1 << 8 | 1);  // filter: linear, linear
    list[n++] = Cmd(console::ge::kTexWrap, 0);  // wrap: repeat, repeat
    list[n++] = Cmd(0x3E, 0);           // projection matrix: identity follows
    list[n++] = Cmd(0x3C, 0);           // view matrix
    list[n++] = Cmd(0x3A, 0);           // world matrix
    // The engine reads memory past the CPU cache, so the words must be written back before the
    // list runs.
    console::DcacheWritebackRange(list, uint32_t(n * 4));
    console::GeRunWords(list, uint32_t(n));
    console::GeDrawSync(0);
    g_resetDone = true;
    return 0;
}

// May be called again: the semaphore is kept, and the result is then kGfxAlreadyReset from the
// engine reset.
uint32_t gfxKernelInit() {
    if (g_sema < 0) g_sema = console::SemaCreate("KG sema", 1, 1);
    return gfxResetEngine();
}

// The count is at most one, so a thread that already holds the lock would block here.
// gfxBufferSetup takes it itself and must not be called with it held.
void gfxLock() {
    if (g_sema >= 0) console::SemaWait(g_sema);
}
void gfxUnlock() {
    if (g_sema >= 0) console::SemaSignal(g_sema, 1);
}

void gfxBufferSetup(int mode) {
    if (mode < 0 || mode > 3) return;
    gfxLock();
    bool wide = mode == 3;
    uint32_t display = wide ? 0x88000 : 0x44000;
    // Depth starts after two colour buffers: 0x44000 is 512 * 272 * 2 bytes for the 16-bit modes 0
    // to 2, and 0x88000 is the same at four bytes for mode 3.
    uint32_t depth = wide ? 0x110000 : 0x88000;
    console::GuDrawBuffer(mode, 0, 512);
    console::GuDispBuffer(480, 272, display, 512);
    console::GuDepthBuffer(depth, 512);
    g_draw = 0;
    g_display = display;
    g_depth = depth;
    gfxUnlock();
}

uint32_t gfxDisplayBuffer() { return g_display; }
uint32_t gfxDrawBuffer() { return g_draw; }
uint32_t gfxDepthBuffer() { return g_depth; }

uint32_t gfxSwapBuffers() {
    // The buffer just drawn becomes the shown one; this has to be saved before the next line
    // overwrites g_draw.
    g_display = g_draw;
    g_draw = console::GuSwapBuffers();
    return g_draw;
}

void gfxResetForTests() {
    if (g_sema >= 0) console::SemaDelete(g_sema);
    g_sema = -1;
    g_draw = g_display = g_depth = 0xDEADBEEF;
    g_resetDone = false;
}
