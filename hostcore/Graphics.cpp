/*
 * Stands in for the console's graphics library: most calls only go to the trace, and those whose
 * effect is read back later also change one shared GraphicsState. That state owns a block of
 * memory that plays video memory. Allocate hands it out from the bottom up, and space comes back
 * only all at once, through ResetMemory or the two module callbacks. ClearRaw is the one drawing
 * call that writes pixels there, after SetDrawBuffer has chosen a target. GraphicsControl reads
 * the state back and sets the few values that no drawing call can.
 */
#include "host/Graphics.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/KernelControl.h"

namespace {
struct GraphicsState {
    uint32_t clearColor = 0;
    uint32_t enabled = 0;  // bit per render state 0..31
    // Video memory starts at an aligned address, as on the console, so that
    // an aligned offset is an aligned address.
    std::unique_ptr<uint8_t, void (*)(void*)> vram{nullptr, &std::free};
    // The budget asked for, which can be less than the block really holds, as the block is rounded
    // up; 0 when the allocation failed.
    uint32_t size = 0;
    // Offset just past the last block handed out, alignment padding included.
    uint32_t used = 0;
    Matrix4 view = Identity4();
    Matrix4 projection = Identity4();
    // Centre x, centre y, width and height. ResetViewport and ResetGraphics repeat these numbers,
    // so the three places must agree.
    int viewport[4] = {2048, 2048, 480, 272};
    uint32_t fogColor = 0;
    int skipDrawing = 0;
    float fogNear = 0.0f, fogFar = 0.0f;
    float drawOpacity = 1.0f;
    // The draw target set around the renderer (none: the display's).
    bool drawBufferSet = false;
    int drawFormat = 0, drawRowPixels = 0;
    uint32_t drawOffset = 0, rawClearColor = 0;
    static Matrix4 Identity4() {
        Matrix4 m{};
        m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
        return m;
    }
};

constexpr uint32_t kVramAlignment = 1u << 20;
constexpr uint32_t kDefaultVramSize = 0x200000;

// Gives the state a cleared block of the wanted size with nothing allocated from it. A different
// size frees the old block, so pointers that Allocate returned earlier must not be used
// afterwards.
void Reserve(GraphicsState& s, uint32_t bytes) {
    // The same budget again (every reset): the block is kept and cleared,
    // not given back and mapped afresh.
    if (s.vram && s.size == bytes) {
        std::memset(s.vram.get(), 0, s.size);
        s.used = 0;
        return;
    }
    void* block = nullptr;
    // Rounds up to whole units of the alignment: 0x200001 bytes take three units of 0x100000,
    // while 0x200000 bytes take exactly two.
    size_t rounded = (size_t(bytes) + kVramAlignment - 1) / kVramAlignment * kVramAlignment;
    // A budget of 0 still gets one unit. With a null block GraphicsData would take the state for a
    // fresh one and reserve the default size.
    if (posix_memalign(&block, kVramAlignment, rounded ? rounded : kVramAlignment) != 0) block = nullptr;
    s.vram.reset(static_cast<uint8_t*>(block));
    s.size = block ? bytes : 0;
    if (block) std::memset(block, 0, s.size);
    s.used = 0;
}

// The state is built on the first call, so it can be used during static initialisation. As long as
// there is no block, each call tries again to reserve the default size.
GraphicsState& GraphicsData() {
    static GraphicsState state;
    if (!state.vram) Reserve(state, kDefaultVramSize);
    return state;
}

// The first offset at or after `used` whose address (not offset) is aligned.
uint64_t AlignedStart(const GraphicsState& s, uint32_t alignment) {
    uint64_t base = reinterpret_cast<uintptr_t>(s.vram.get());
    uint64_t at = base + s.used;
    // With a base on a 1 MiB boundary, used 100 and alignment 16 give 112. Alignments 0 and 1 both
    // mean none, which also keeps the division from meeting a zero.
    if (alignment > 1) at = (at + alignment - 1) / alignment * alignment;
    return at - base;
}
}  // namespace

namespace Graphics {
void SetClearColor(ColorArgb colour) {
    GraphicsData().clearColor = colour.argb;
    HOST_CALL(colour.argb);
}
void SetClearStencil(int value) { HOST_CALL(value); }
void SetStencilFunc(int function, int reference, int mask) { HOST_CALL(function, reference, mask); }
void SetStencilOp(int fail, int depthFail, int pass) { HOST_CALL(fail, depthFail, pass); }
void SetScissor(int x, int y, int width, int height) { HOST_CALL(x, y, width, height); }
void SetTextureImage(int format, const void* pixels, int width, int height, int rowPixels) {
    uint32_t first = 0;
    // The first four bytes stand for the whole image in the trace, so a non-null pointer must have
    // at least four readable bytes. Copying them puts no alignment demand on the pointer.
    if (pixels) std::memcpy(&first, pixels, sizeof first);
    HOST_CALL(format, width, height, rowPixels, first);
}
// Samples the last entry, so the caller's array must really hold count entries: a count of 16
// reads entries[15].
void SetPalette(const uint32_t* entries, int count) { HOST_CALL(count, entries && count > 0 ? entries[count - 1] : 0u); }
void DrawSprite(const SpriteRect* rect) {
    // A null rectangle means the whole 480 by 272 screen.
    const SpriteRect r = rect ? *rect : SpriteRect{0, 0, 480, 272, 0, 0};
    HOST_CALL(r.u, r.v, r.width, r.height, r.x, r.y);
}
void ClearScreen(int flags) { HOST_CALL(flags, GraphicsData().clearColor); }
void SetBlendFunc(int operation, int source, int destination) { HOST_CALL(operation, source, destination); }
void SetBlendFuncFixed(int operation, int source, int destination, uint32_t fixedSource, uint32_t fixedDestination) {
    HOST_CALL(operation, source, destination, fixedSource, fixedDestination);
}
void SetModelVariant(int variant) { HOST_CALL(variant); }
void SetDrawOpacity(float opacity) {
    GraphicsData().drawOpacity = opacity;
    HOST_CALL(opacity);
}
float GetDrawOpacity() { return GraphicsData().drawOpacity; }
void SetDecalMode(int mode) { HOST_CALL(mode); }
void EndDraw() { HOST_CALL(); }
void SetOption(int option) { HOST_CALL(option); }
void Commit() { HOST_CALL(); }

void EnableState(int state) {
    // Only states 0 to 31 have a bit, and a shift by any other number would be undefined. The
    // others are still traced.
    if (state >= 0 && state < 32) GraphicsData().enabled |= 1u << state;
    HOST_CALL(state);
}
void DisableState(int state) {
    if (state >= 0 && state < 32) GraphicsData().enabled &= ~(1u << state);
    HOST_CALL(state);
}
void SetTextureFunction(int function, int alpha) { HOST_CALL(function, alpha); }
void SetTextureWrap(int u, int v) { HOST_CALL(u, v); }
void SetTextureOffset(float u, float v) { HOST_CALL(u, v); }
void SetTextureScale(float u, float v) { HOST_CALL(u, v); }
void SetAlphaFunc(int function, int reference, int mask) { HOST_CALL(function, reference, mask); }
// SetAlphaFunc stores nothing, so this answer does not follow the reference passed there.
int GetAlphaReference() { return HOST_RETURN(0x20); }
void SetProjectionMatrix(const Matrix4* m) {
    // A null pointer leaves the earlier matrix in force; the call is traced either way.
    if (m) GraphicsData().projection = *m;
    HOST_CALL(m);
}
void SetViewMatrix(const Matrix4* m) {
    if (m) GraphicsData().view = *m;
    HOST_CALL(m);
}
// Multiplies view by projection in that order, for points written as row vectors. TransformPoint
// uses the same convention, so its result has gone through the view first and then the projection.
void GetViewProjection(Matrix4* out) {
    const GraphicsState& s = GraphicsData();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += s.view.m[r * 4 + k] * s.projection.m[k * 4 + c];
            out->m[r * 4 + c] = sum;
        }
}
// The point gets a fourth component of 1, so elements 12 to 14 act as a translation: an identity
// matrix with m[12] = 5 turns (1, 2, 3) into (6, 2, 3, 1). The fourth output is not divided out;
// that is left to the caller.
void TransformPoint(const Matrix4* m, const Vector3* v, float out[4]) {
    const float in[4] = {v->x, v->y, v->z, 1.0f};
    for (int c = 0; c < 4; ++c) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += in[k] * m->m[k * 4 + c];
        out[c] = sum;
    }
}
void SetViewport(int centreX, int centreY, int width, int height) {
    int* v = GraphicsData().viewport;
    v[0] = centreX, v[1] = centreY, v[2] = width, v[3] = height;
    HOST_CALL(centreX, centreY, width, height);
}
void ResetViewport() {
    int* v = GraphicsData().viewport;
    v[0] = 2048, v[1] = 2048, v[2] = 480, v[3] = 272;
    HOST_CALL();
}
void SetFog(ColorArgb colour, float nearZ, float farZ) {
    GraphicsState& s = GraphicsData();
    s.fogColor = colour.argb, s.fogNear = nearZ, s.fogFar = farZ;
    HOST_CALL(colour.argb, nearZ, farZ);
}
void EndFrame() { HOST_CALL(); }
void SwapBuffers() { HOST_CALL(); }
void BeginFrame() { HOST_CALL(); }
void SetDisplayMode(int mode) { HOST_CALL(mode); }
void ResetState() { HOST_CALL(); }
void SetAmbientColor(ColorArgb colour) { HOST_CALL(colour.argb); }
void SetLightingMode(int mode) { HOST_CALL(mode); }
void BeginPlanarShadow(const Vector3* up, const Vector3* offset, const Plane* plane, float strength) {
    // Null arguments are traced as 0, which looks the same as a real 0 in that field.
    HOST_CALL(up ? up->y : 0.0f, offset ? offset->y : 0.0f, plane ? plane->d : 0.0f, strength);
}
void EndPlanarShadow() { HOST_CALL(); }

// Moves one mark upwards and keeps no list of blocks, so a single block cannot be given back.
// After 100 bytes from an empty start, a request with alignment 16 begins at 112 and the 12 bytes
// between are lost until a reset.
void* Allocate(uint32_t bytes, uint32_t alignment) {
    GraphicsState& s = GraphicsData();
    uint64_t start = AlignedStart(s, alignment);
    // Padding can push start past the end, and size - start would then wrap round to a huge
    // number, so start is tested first. A request that fills the room exactly succeeds.
    if (start > s.size || bytes > s.size - start) {
        HOST_CALL(bytes, alignment, 0);
        return nullptr;
    }
    s.used = uint32_t(start + bytes);
    HOST_CALL(bytes, alignment, 1);
    return s.vram.get() + start;
}
uint32_t AvailableMemory(uint32_t alignment) {
    GraphicsState& s = GraphicsData();
    uint64_t start = AlignedStart(s, alignment);
    // Padding is already taken off, so a request for this many bytes with the same alignment fits.
    uint32_t free = start < s.size ? uint32_t(s.size - start) : 0;
    return HOST_RETURN(int(free), alignment);
}
uintptr_t GetVramAddress() { return reinterpret_cast<uintptr_t>(GraphicsData().vram.get()); }
int SkipDrawing() { return HOST_RETURN(GraphicsData().skipDrawing); }

}  // namespace Graphics

namespace GraphicsControl {
// Turns an address within video memory into its offset, so the traced value does not depend on
// where the block was placed. The address just past the end counts as inside; others are traced as
// pointers.
HostTrace::Value TraceAddress(uintptr_t address) {
    const GraphicsState& s = GraphicsData();
    const uintptr_t base = reinterpret_cast<uintptr_t>(s.vram.get());
    if (address >= base && address - base <= s.size) return HostTrace::Value(uint64_t(address - base));
    return HostTrace::Value(reinterpret_cast<const void*>(address));
}
void ResetMemory(uint32_t totalBytes) { Reserve(GraphicsData(), totalBytes); }
void SetSkipDrawing(int word) { GraphicsData().skipDrawing = word; }
uint32_t MemorySize() { return GraphicsData().size; }
uint32_t MemoryUsed() { return GraphicsData().used; }
uint32_t ClearColor() { return GraphicsData().clearColor; }
// The range test must come before the shift, which is undefined for numbers outside 0 to 31.
bool IsStateEnabled(int state) { return state >= 0 && state < 32 && (GraphicsData().enabled >> state) & 1u; }
void GetViewport(int out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = GraphicsData().viewport[i];
}
void GetFog(uint32_t* colour, float* nearZ, float* farZ) {
    *colour = GraphicsData().fogColor, *nearZ = GraphicsData().fogNear, *farZ = GraphicsData().fogFar;
}
}  // namespace GraphicsControl

namespace {
// Puts each field back to its starting value by hand, so a field added to GraphicsState needs a
// line here too. A budget changed through ResetMemory also returns to the default.
void ResetGraphics() {
    GraphicsState& s = GraphicsData();
    Reserve(s, kDefaultVramSize);
    s.clearColor = 0;
    s.enabled = 0;
    s.view = s.projection = GraphicsState::Identity4();
    const int screen[4] = {2048, 2048, 480, 272};
    for (int i = 0; i < 4; ++i) s.viewport[i] = screen[i];
    s.fogColor = 0, s.fogNear = s.fogFar = 0.0f;
    s.skipDrawing = 0;
    s.drawOpacity = 1.0f;
    s.drawBufferSet = false;
    s.drawFormat = s.drawRowPixels = 0;
    s.drawOffset = s.rawClearColor = 0;
}
// Every block belonged to the scene: the budget stays, the blocks go.
void ReleaseBlocks() {
    GraphicsState& s = GraphicsData();
    // The clearing uses the old mark as its length, so it has to happen before the mark drops to
    // 0. The next Allocate starts at the bottom again and reuses the memory of earlier blocks.
    if (s.vram) std::memset(s.vram.get(), 0, s.used);
    s.used = 0;
}
StandIn::Module g_graphicsModule("Graphics", &ResetGraphics, &ReleaseBlocks);
}  // namespace

void Graphics::SetDepthWrite(int on) { HOST_CALL(on); }
void Graphics::SetFlag(int flag) { HOST_CALL(flag); }
void GraphicsSync(int what, int arg) { HOST_CALL(what, arg); }

namespace {
// The display's frame buffer lies outside the stand-in's video memory; its
// offset is the start, which the stand-in never clears.
constexpr uint32_t kFrameBufferOffset = 0;
constexpr int kScreenRows = 272;
}  // namespace

uint32_t Graphics::GetFrameBufferOffset() { return HOST_RETURN(kFrameBufferOffset); }
void Graphics::SetDeviceWord(uint32_t offset, uint32_t value) { HOST_CALL(offset, value); }
void Graphics::SetPaletteMode(int entryFormat, int mask) { HOST_CALL(entryFormat, mask); }
void Graphics::TextureFlush() { HOST_CALL(); }
void Graphics::SetColor(ColorArgb colour) { HOST_CALL(colour.argb); }

void SetDrawBuffer(int format, uint32_t offset, int rowPixels) {
    GraphicsState& s = GraphicsData();
    // Offset 0 stands for the display's own buffer, so passing it ends the separate target and
    // ClearRaw stops writing pixels.
    s.drawBufferSet = offset != kFrameBufferOffset;
    s.drawFormat = format, s.drawOffset = offset, s.drawRowPixels = rowPixels;
    HOST_CALL(format, offset, rowPixels);
}
void ClearColorRaw(uint32_t colour) {
    // Kept apart from clearColor: ClearRaw uses this value, ClearScreen the other.
    GraphicsData().rawClearColor = colour;
    HOST_CALL(colour);
}
void ClearRaw(int flags) {
    GraphicsState& s = GraphicsData();
    HOST_CALL(flags, s.rawClearColor, s.drawOffset);
    // The call is traced even when nothing is written. Pixels change only if bit 0 of flags is set
    // and a target other than the display is in use.
    if (!(flags & 1) || !s.drawBufferSet || s.drawRowPixels <= 0 || !s.vram) return;
    // With 512 pixels to a row, 272 rows come to 557056 bytes at four bytes a pixel and 278528 at
    // two.
    const uint32_t pixelBytes = s.drawFormat == kDrawBuffer32 ? 4u : 2u;
    // The screen's rows of the target, cut at the end of video memory.
    const uint64_t bytes = uint64_t(s.drawRowPixels) * kScreenRows * pixelBytes;
    // Has to return before the subtraction below, which would wrap for an offset past the end.
    if (s.drawOffset >= s.size) return;
    const uint64_t room = s.size - s.drawOffset;
    // Whole pixels only: 10 bytes of room take two four-byte pixels and leave the last two bytes
    // alone.
    const uint64_t n = (bytes < room ? bytes : room) / pixelBytes;
    uint8_t* at = s.vram.get() + s.drawOffset;
    for (uint64_t i = 0; i < n; ++i) {
        // Lowest byte first: 0x11223344 is stored as 44 33 22 11. A two-byte pixel takes just the
        // low half, 44 33.
        for (uint32_t b = 0; b < pixelBytes; ++b) at[i * pixelBytes + b] = uint8_t(s.rawClearColor >> (8 * b));
    }
}
void TextureFunctionReset(int a, int b, int c, int d) { HOST_CALL(a, b, c, d); }
void DrawListSync(int what, int arg) { HOST_CALL(what, arg); }
void WaitVblank() {
    // Traced first, so this entry comes before anything recorded while the threads settle.
    HOST_CALL();
    KernelControl::SettleThreads();
}
void Graphics::SetTextureFilter(int min, int mag) { HOST_CALL(min, mag); }
