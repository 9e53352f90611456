#include "console/Graphics.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <thread>

#include "console/Control.h"
#include "console/Kernel.h"

namespace console {
namespace {
// The list is taken for a handful of words at a time, hundreds of times a
// frame, and hardly ever by two threads at once: a spin lock costs a few
// instructions where a mutex costs a call into the thread library.
class SpinLock {
public:
    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};
SpinLock g_graphics_mutex;
using Hold = std::lock_guard<SpinLock>;
alignas(64) uint8_t g_vram[kVramSize];
std::vector<control::GuRecord> g_calls;
uint8_t* g_listStart = nullptr;
uint32_t g_listSize = 0;
uint32_t* g_cursor = nullptr;
uint32_t g_draw = 0, g_disp = 0, g_depth = 0;
// The last word run of each command, whole: a register is written when its
// word's command byte is its own (Unwritten gives every one another), and
// holds the word's argument. The register view is made from these when asked
// for: the words are run hundreds of times a frame, the view seldom read.
struct LastWords {
    uint32_t of[256];
};
constexpr LastWords Unwritten() {
    LastWords w{};
    for (uint32_t c = 0; c < 256; ++c) w.of[c] = (c ^ 0xFFu) << 24;
    return w;
}
constexpr LastWords kUnwritten = Unwritten();
LastWords g_last = kUnwritten;
GeRegisters g_regs{};  // the matrices; the view of the registers when asked for
std::vector<GeDraw> g_draws;
uint32_t g_matrixIndex[3] = {};  // world, view, projection
// Off: draws are counted, calls answered, neither kept (a run measuring the
// program's own work; the console itself has no recorder).
bool g_recording = true;
uint32_t g_drawCount = 0;
// A display list lives for a frame: each swap drops what was recorded before
// the previous one, so the records hold the last frame shown and the one
// being built, and a long run of frames does not grow them without bound.
size_t g_callsShown = 0, g_drawsShown = 0;  // where the last frame shown begins
std::vector<int> g_displaySwitches;  // GuDisplay's arguments since Reset (not cut at swaps)

void DropFramesBeforeTheLast() {
    g_calls.erase(g_calls.begin(), g_calls.begin() + std::ptrdiff_t(g_callsShown));
    g_draws.erase(g_draws.begin(), g_draws.begin() + std::ptrdiff_t(g_drawsShown));
    g_callsShown = g_calls.size();
    g_drawsShown = g_draws.size();
}

// With the list held.
void RecordHeld(const char* name, std::vector<int64_t> args) {
    if (g_recording) g_calls.push_back({name, std::move(args)});
}

void GraphicsRecord(const char* name, std::vector<int64_t> args) {
    Hold hold(g_graphics_mutex);
    RecordHeld(name, std::move(args));
}

uint32_t UsedBytes() { return uint32_t(reinterpret_cast<uint8_t*>(g_cursor) - g_listStart); }

float Float24(uint32_t arg) {
    uint32_t u = arg << 8;
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

uint32_t VertexSize(uint32_t type) {
    using namespace ge;
    return ((type & 3) == kVtxTex16 ? 4 : 0) + ((type >> 2 & 7) == 7 ? 4 : 0) + ((type >> 7 & 3) == 2 ? 6 : 0);
}

// A register's value (0 while unwritten: Unwritten leaves the argument bits clear).
uint32_t Reg(uint32_t cmd) { return g_last.of[cmd] & 0xFFFFFF; }
uint32_t High(uint32_t arg) { return (arg >> 16 & 0xF) << 24; }

__attribute__((noinline)) void RecordDraw(uint32_t arg, uint32_t count, uint32_t type, uint32_t address) {
    using namespace ge;
    // Filled where it is kept: a draw record is taken for every primitive.
    GeDraw& d = g_draws.emplace_back();
    d.kind = arg >> 16 & 7;
    d.count = count;
    d.vertexType = type;
    d.vertexAddress = address;
    d.colour = (Reg(kAmbientAlpha) & 0xFF) << 24 | Reg(kAmbientColour);
    d.texturing = Reg(kTextureEnable) & 1;
    d.texMode = Reg(kTexMode);
    d.texFormat = Reg(kTexFormat);
    d.texAddress = High(Reg(kTexBufferWidth0)) | Reg(kTexAddress0);
    d.texBufferWidth = Reg(kTexBufferWidth0) & 0xFFFF;
    d.texSize = Reg(kTexSize0);
    d.texFilter = Reg(kTexFilter);
    d.blend = Reg(kBlendFunc);
    d.blendFixDest = Reg(kBlendFixDest);
}

// The vertex size of the last vertex type drawn (most draws repeat it).
uint32_t g_sizedType = 0, g_typeSize = 0;

void Draw(uint32_t arg) {
    using namespace ge;
    ++g_drawCount;
    const uint32_t count = arg & 0xFFFF, type = Reg(kVertexType);
    const uint32_t address = High(Reg(kBase)) | Reg(kVertexAddress);
    if (type != g_sizedType) g_sizedType = type, g_typeSize = VertexSize(type);
    if (const uint32_t indexKind = type >> 11 & 3) {
        // An indexed draw: the next one takes the indices that follow; the
        // vertices stay where they are.
        const uint32_t indexSize = indexKind == 3 ? 4 : indexKind;
        g_last.of[kIndexAddress] = kIndexAddress << 24 | ((Reg(kIndexAddress) + count * indexSize) & 0xFFFFFF);
        if (g_recording) RecordDraw(arg, count, type, address);
        return;
    }
    // The next draw takes the vertices that follow.
    const uint32_t next = (address + count * g_typeSize) & 0x0FFFFFFF;
    g_last.of[kBase] = kBase << 24 | (next >> 24) << 16;
    g_last.of[kVertexAddress] = kVertexAddress << 24 | (next & 0xFFFFFF);
    // The record reads no register the advance wrote.
    if (g_recording) RecordDraw(arg, count, type, address);
}

// One matrix data word: the next element of the selected matrix.
void MatrixWord(uint32_t m, uint32_t arg) {
    static constexpr uint32_t kSize[3] = {12, 12, 16};
    float* const matrix = m == 0 ? g_regs.world : m == 1 ? g_regs.view : g_regs.projection;
    uint32_t& i = g_matrixIndex[m];
    if (i < kSize[m]) matrix[i] = Float24(arg);
    ++i;
}

// The commands that do more than set their register.
struct SpecialCommands {
    bool is[256] = {};
    SpecialCommands() {
        using namespace ge;
        for (uint32_t c : {kPrim, kWorldSelect, kViewSelect, kProjectionSelect, kWorldData, kViewData, kProjectionData})
            is[c] = true;
    }
};
const SpecialCommands kSpecial;

// Draws first (most special words are), then the matrix words 0x3A..0x3F:
// even commands select an element, odd ones fill the next.
void RunSpecial(uint32_t word) {
    using namespace ge;
    const uint32_t cmd = word >> 24, arg = word & 0xFFFFFF;
    if (cmd == kPrim) return Draw(arg);
    static_assert(kWorldSelect == 0x3A && kWorldData == 0x3B && kViewSelect == 0x3C && kViewData == 0x3D &&
                      kProjectionSelect == 0x3E && kProjectionData == 0x3F,
                  "matrix commands in select/data pairs");
    if (cmd >= kWorldSelect && cmd <= kProjectionData) {
        const uint32_t m = (cmd - kWorldSelect) / 2;
        if (cmd & 1)
            MatrixWord(m, arg);
        else
            g_matrixIndex[m] = arg;
    }
    g_last.of[cmd] = word;
}

// Most words only set a register: those take the short way. With `to`,
// each word is also copied to the list as it runs.
template <bool kCopy>
void RunWordsInto(const uint32_t* w, const uint32_t* end, uint32_t* to) {
    for (; w != end; ++w) {
        const uint32_t word = *w, cmd = word >> 24;
        if (kCopy) *to++ = word;
        if (kSpecial.is[cmd])
            RunSpecial(word);
        else
            g_last.of[cmd] = word;
    }
}

void RunWords(const uint32_t* w, const uint32_t* end) { RunWordsInto<false>(w, end, nullptr); }
void CopyAndRunWords(const uint32_t* w, const uint32_t* end, uint32_t* to) { RunWordsInto<true>(w, end, to); }
}  // namespace

void* GeEdramGetAddr() { return g_vram; }
uint32_t GeEdramGetSize() { return kVramSize; }

int GeDrawSync(int mode) {
    GraphicsRecord("GeDrawSync", {mode});
    return 0;
}

int GeListEnqueue(const void*, uint32_t size) {
    GraphicsRecord("GeListEnqueue", {size});
    return 0;
}

void GuInit() { GraphicsRecord("GuInit", {}); }
void GuTerm() { GraphicsRecord("GuTerm", {}); }

int GuStart(int type, void* list, uint32_t size) {
    Hold hold(g_graphics_mutex);
    g_listStart = static_cast<uint8_t*>(list);
    g_listSize = list ? size : 0;
    g_cursor = static_cast<uint32_t*>(list);
    RecordHeld("GuStart", {type, size});
    return 0;
}

int GuFinish() {
    Hold hold(g_graphics_mutex);
    int used = g_listStart ? int(UsedBytes()) : 0;
    RecordHeld("GuFinish", {used});
    return used;
}

int GuSync(int mode, int what) {
    GraphicsRecord("GuSync", {mode, what});
    return 0;
}

uint32_t* GuListCursor() {
    Hold hold(g_graphics_mutex);
    return g_cursor;
}

uint32_t GuListRoom() {
    Hold hold(g_graphics_mutex);
    return g_listStart ? g_listSize - UsedBytes() : 0;
}

void GuListSetCursor(uint32_t* cursor) {
    Hold hold(g_graphics_mutex);
    uint8_t* c = reinterpret_cast<uint8_t*>(cursor);
    if (!g_listStart || c < g_listStart || c > g_listStart + g_listSize) return;
    if (cursor > g_cursor) RunWords(g_cursor, cursor);
    g_cursor = cursor;
}

bool GuListPut(const uint32_t* words, uint32_t count) {
    Hold hold(g_graphics_mutex);
    if (!g_listStart || count > (g_listSize - UsedBytes()) / 4) return false;
    CopyAndRunWords(words, words + count, g_cursor);
    g_cursor += count;
    return true;
}

void* GuGetMemory(uint32_t size) {
    Hold hold(g_graphics_mutex);
    size = (size + 3) & ~3u;
    if (!g_listStart || size > g_listSize - UsedBytes()) return nullptr;
    void* p = g_cursor;
    g_cursor += size / 4;
    return p;
}

int GuDrawBuffer(int pixelFormat, uint32_t offset, int stride) {
    g_draw = offset;
    GraphicsRecord("GuDrawBuffer", {pixelFormat, offset, stride});
    return 0;
}

int GuDispBuffer(int width, int height, uint32_t offset, int stride) {
    g_disp = offset;
    GraphicsRecord("GuDispBuffer", {width, height, offset, stride});
    return 0;
}

int GuDepthBuffer(uint32_t offset, int stride) {
    g_depth = offset;
    GraphicsRecord("GuDepthBuffer", {offset, stride});
    return 0;
}

uint32_t GuSwapBuffers() {
    Hold hold(g_graphics_mutex);
    std::swap(g_draw, g_disp);
    RecordHeld("GuSwapBuffers", {g_draw, g_disp});
    DropFramesBeforeTheLast();
    return g_draw;
}

int GuDisplay(int on) {
    GraphicsRecord("GuDisplay", {on});
    Hold hold(g_graphics_mutex);
    g_displaySwitches.push_back(on);
    return 0;
}

void GuCall(const char* name, std::vector<int64_t> args) { GraphicsRecord(name, std::move(args)); }

const GeRegisters& GeRegisterState() {
    Hold hold(g_graphics_mutex);
    for (uint32_t c = 0; c < 256; ++c) {
        g_regs.written[c] = g_last.of[c] >> 24 == c;
        g_regs.value[c] = g_last.of[c] & 0xFFFFFF;
    }
    return g_regs;
}

int GeRunWords(const uint32_t* words, uint32_t count) {
    Hold hold(g_graphics_mutex);
    RunWords(words, words + count);
    RecordHeld("GeRunWords", {count});
    return 0;
}

namespace control {
const std::vector<GuRecord>& GuCalls() { return g_calls; }

void ClearGuCalls() {
    Hold hold(g_graphics_mutex);
    g_calls.clear();
    g_callsShown = 0;
}

std::vector<int> DisplaySwitches() {
    Hold hold(g_graphics_mutex);
    return g_displaySwitches;
}

int GuCallCount(const std::string& name) {
    Hold hold(g_graphics_mutex);
    int n = 0;
    for (auto& c : g_calls) n += c.name == name;
    return n;
}

const std::vector<GeDraw>& GeDraws() { return g_draws; }
uint32_t GeDrawCount() { return g_drawCount; }

void SetGraphicsRecording(bool on) {
    Hold hold(g_graphics_mutex);
    g_recording = on;
}

void ClearGeDraws() {
    Hold hold(g_graphics_mutex);
    g_draws.clear();
    g_drawsShown = 0;
}

uint32_t DrawBufferOffset() { return g_draw; }
uint32_t DisplayBufferOffset() { return g_disp; }
uint32_t DepthBufferOffset() { return g_depth; }

void ResetGraphics() {
    Hold hold(g_graphics_mutex);
    g_calls.clear();
    g_displaySwitches.clear();
    g_recording = true;
    g_drawCount = 0;
    g_listStart = nullptr;
    g_listSize = 0;
    g_cursor = nullptr;
    g_draw = g_disp = g_depth = 0;
    g_regs = GeRegisters{};
    g_last = kUnwritten;
    g_sizedType = g_typeSize = 0;
    g_draws.clear();
    g_callsShown = g_drawsShown = 0;
    for (auto& i : g_matrixIndex) i = 0;
    std::memset(g_vram, 0, sizeof g_vram);
}
}  // namespace control
}  // namespace console
