// Stand-in for the console's command-list graphics library. Video memory is a
// real buffer. The display list is a real word buffer: callers that write raw
// engine words (texture state) write them at the list's cursor, and every
// library call is recorded by name with its arguments, so tests can ask what
// was drawn in which order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace console {

constexpr uint32_t kVramSize = 0x200000;

// Video memory: base address and size.
void* GeEdramGetAddr();
uint32_t GeEdramGetSize();
// Waits until the engine has run the given list (here at once); answers 0.
int GeDrawSync(int mode);
int GeListEnqueue(const void* list, uint32_t size);

// The list being built.
void GuInit();
void GuTerm();
int GuStart(int type, void* list, uint32_t size);
// Ends the list; answers its size in bytes.
int GuFinish();
int GuSync(int mode, int what);
// Raw words: where the next word goes and the bytes left.
uint32_t* GuListCursor();
uint32_t GuListRoom();
void GuListSetCursor(uint32_t* cursor);
// Memory inside the list (vertices); null when the list is full.
void* GuGetMemory(uint32_t size);

// The library's buffers; GuSwapBuffers answers the new draw buffer.
int GuDrawBuffer(int pixelFormat, uint32_t offset, int stride);
int GuDispBuffer(int width, int height, uint32_t offset, int stride);
int GuDepthBuffer(uint32_t offset, int stride);
uint32_t GuSwapBuffers();
int GuDisplay(int on);

// Every other call of the library: recorded by name.
void GuCall(const char* name, std::vector<int64_t> args = {});

// Commands of the stand-in engine that the 2D layer's state words use (a word
// is the command in its top byte and a 24-bit argument). The reset lists of
// the graphics kernel use the same registers for the states they share.
namespace ge {
enum : uint32_t {
    kAlphaTestEnable = 0x22,
    kDepthTestEnable = 0x23,
    kBlendEnable = 0x21,
    kDitherEnable = 0x20,
    kLightingEnable = 0x17,
    kCullEnable = 0x1D,
    kFogEnable = 0x1F,
    kScissorEnable = 0x1C,  // the stand-in's own switch for the scissor rectangle
    kAlphaFunc = 0xDB,      // function | reference << 8 | mask << 16
    kBlendFunc = 0xDF,      // source | destination << 4 | operation << 8
    kDepthFunc = 0xDE,
    kDepthMask = 0xE7,      // 1: writes off
    kScissorStart = 0xD4,   // x | y << 10
    kScissorEnd = 0xD5,     // (x + width - 1) | (y + height - 1) << 10
    kDepthNear = 0xD6,
    kDepthFar = 0xD7,
    kDither0 = 0xE2,        // four rows, 4 bits a value
    kTexFunc = 0xC9,        // function | alpha << 8
    kTexWrap = 0xC7,        // u | v << 8
};
inline uint32_t Word(uint32_t command, uint32_t argument) { return command << 24 | (argument & 0xFFFFFF); }
}  // namespace ge

// The words a state-list run left in the engine's registers (command byte -> argument).
struct GeRegisters {
    uint32_t value[256];
    bool written[256];
};
const GeRegisters& GeRegisterState();
// Runs raw words (the reset lists): every word sets its register.
int GeRunWords(const uint32_t* words, uint32_t count);

}  // namespace console
