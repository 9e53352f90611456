// Stand-in for the console's command-list graphics library. Video memory is a
// real buffer. The display list is a real word buffer: callers write engine
// words at the list's cursor and the stand-in engine runs them as the cursor
// moves past them, decoding render state and draws that tests read back. The
// library's other calls are recorded by name with their arguments.
#pragma once
#include <cstdint>
#include <cstring>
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
// Raw words: where the next word goes and the bytes left. Moving the cursor
// forward runs the words passed over (as GeRunWords does), as the
// engine follows a list up to its stall address.
uint32_t* GuListCursor();
uint32_t GuListRoom();
void GuListSetCursor(uint32_t* cursor);
// The three at once, under one hold of the list: writes the words at the
// cursor and runs them; false, with nothing written, when they do not fit.
bool GuListPut(const uint32_t* words, uint32_t count);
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

// Commands of the stand-in engine (a word is the command in its top byte and a
// 24-bit argument). Addresses are 28-bit: the low 24 bits in the address
// command, bits 24..27 in kBase or beside a buffer width.
namespace ge {
enum : uint32_t {
    kVertexAddress = 0x01,  // low 24 bits; the address advances past each draw's vertices
    kIndexAddress = 0x02,   // low 24 bits; with index bits in the vertex type it advances instead
    kPrim = 0x04,           // count | kind << 16: draws
    kBase = 0x10,           // address bits 24..27 << 16
    kVertexType = 0x12,     // kVtx* bits
    kRegionStart = 0x15,
    kRegionEnd = 0x16,
    kLightingEnable = 0x17,
    kScissorEnable = 0x1C,  // the stand-in's own switch for the scissor rectangle
    kCullEnable = 0x1D,
    kTextureEnable = 0x1E,
    kFogEnable = 0x1F,
    kDitherEnable = 0x20,
    kBlendEnable = 0x21,
    kAlphaTestEnable = 0x22,
    kDepthTestEnable = 0x23,
    kPatchDivision = 0x36,  // u | v << 8
    kWorldSelect = 0x3A,    // each select sets the index the data words that follow fill
    kWorldData = 0x3B,
    kViewSelect = 0x3C,
    kViewData = 0x3D,
    kProjectionSelect = 0x3E,
    kProjectionData = 0x3F,
    kViewportScaleX = 0x42,  // viewport scale x, y, z, then centre x, y, z (24-bit floats)
    kTexScaleU = 0x48,
    kTexScaleV = 0x49,
    kOffsetX = 0x4C,  // 12.4 fixed point
    kOffsetY = 0x4D,
    kMaterialComponents = 0x53,
    kAmbientColour = 0x55,  // the drawing colour of vertices without one: 0xBBGGRR
    kDiffuseColour = 0x56,
    kSpecularColour = 0x57,
    kAmbientAlpha = 0x58,
    kSpecularPower = 0x5B,
    kFrameBuffer = 0x9C,
    kFrameBufferWidth = 0x9D,
    kDepthBuffer = 0x9E,
    kDepthBufferWidth = 0x9F,
    kTexAddress0 = 0xA0,      // + level
    kTexBufferWidth0 = 0xA8,  // + level: width | address bits 24..27 << 16
    kClutAddress = 0xB0,
    kClutAddressHigh = 0xB1,  // address bits 24..27 << 16
    kTexSize0 = 0xB8,         // + level: log2 width | log2 height << 8
    kTexMode = 0xC2,          // swizzle | mode value << 8 | mipmaps << 16
    kTexFormat = 0xC3,
    kClutLoad = 0xC4,   // blocks of 32 bytes
    kClutMode = 0xC5,   // format | shift << 2 | mask << 8 | start << 16
    kTexFilter = 0xC6,  // minification | magnification << 8
    kTexWrap = 0xC7,    // u | v << 8
    kTexFunc = 0xC9,    // function | alpha << 8
    kTexFlush = 0xCB,
    kPixelFormat = 0xD2,
    kScissorStart = 0xD4,  // x | y << 10
    kScissorEnd = 0xD5,    // (x + width - 1) | (y + height - 1) << 10
    kDepthNear = 0xD6,
    kDepthFar = 0xD7,
    kAlphaFunc = 0xDB,  // function | reference << 8 | mask << 16
    kDepthFunc = 0xDE,
    kBlendFunc = 0xDF,  // source | destination << 4 | operation << 8
    kBlendFixSource = 0xE0,
    kBlendFixDest = 0xE1,
    kDither0 = 0xE2,    // four rows, 4 bits a value
    kDepthMask = 0xE7,  // 1: writes off
};
// Draw kinds (kPrim) and vertex type bits (kVertexType). Vertices are packed in
// the order u, v, colour, x, y, z.
enum : uint32_t {
    kPoints = 0,
    kLines = 1,
    kLineStrip = 2,
    kTriangles = 3,
    kTriangleStrip = 4,
    kTriangleFan = 5,
    kSprites = 6
};
enum : uint32_t { kVtxIndex16 = 2 << 11, kVtxTex16 = 2, kVtxColour8888 = 7 << 2, kVtxPos16 = 2 << 7, kVtxThrough = 1 << 23 };
enum : uint32_t { kFilterNearest = 0, kFilterLinear = 1, kFilterLinearMipNearest = 5, kFilterLinearMipLinear = 7 };
inline uint32_t Word(uint32_t command, uint32_t argument) { return command << 24 | (argument & 0xFFFFFF); }
// A float as the engine's 24-bit argument (the top 24 bits of its encoding).
inline uint32_t Float24Word(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u >> 8;
}
// The engine's 28-bit address of host memory.
inline uint32_t Address(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)) & 0x0FFFFFFF; }
}  // namespace ge

// The registers the words run so far left (command byte -> argument) and the
// matrices their data words filled, as they stand at the call.
struct GeRegisters {
    uint32_t value[256];
    bool written[256];
    float world[12], view[12], projection[16];
};
const GeRegisters& GeRegisterState();
// Runs raw words (the reset lists, words written outside a list).
int GeRunWords(const uint32_t* words, uint32_t count);

// One draw as the engine saw it: the kind, vertices and the state it drew with.
struct GeDraw {
    uint32_t kind, count, vertexType, vertexAddress;
    uint32_t colour;  // 0xAABBGGRR from the ambient colour and alpha
    bool texturing;
    uint32_t texMode, texFormat, texAddress, texBufferWidth, texSize, texFilter;
    uint32_t blend, blendFixDest;
};

}  // namespace console
