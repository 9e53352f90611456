#include "console/Graphics.h"

#include <atomic>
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
SpinLock g_mutex;
using Hold = std::lock_guard<SpinLock>;
alignas(64) uint8_t g_vram[kVramSize];
std::vector<control::GuRecord> g_calls;
uint8_t* g_listStart = nullptr;
uint32_t g_listSize = 0;
uint32_t* g_cursor = nullptr;
uint32_t g_draw = 0, g_disp = 0, g_depth = 0;
GeRegisters g_regs{};
std::vector<GeDraw> g_draws;
uint32_t g_matrixIndex[3] = {};  // world, view, projection
// Off: draws are counted, calls answered, neither kept (a run measuring the
// program's own work; the console itself has no recorder).
bool g_recording = true;
uint32_t g_drawCount = 0;

// With the list held.
void RecordHeld(const char* name, std::vector<int64_t> args) {
    if (g_recording) g_calls.push_back({name, std::move(args)});
}

void Record(const char* name, std::vector<int64_t> args) {
    Hold hold(g_mutex);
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

uint32_t Reg(uint32_t cmd) { return g_regs.value[cmd]; }
uint32_t High(uint32_t arg) { return (arg >> 16 & 0xF) << 24; }

void Draw(uint32_t arg) {
    using namespace ge;
    ++g_drawCount;
    const uint32_t count = arg & 0xFFFF, type = Reg(kVertexType);
    const uint32_t address = High(Reg(kBase)) | Reg(kVertexAddress);
    if (g_recording) {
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
    // The next draw takes the vertices that follow.
    uint32_t next = (address + count * VertexSize(type)) & 0x0FFFFFFF;
    g_regs.value[kBase] = (next >> 24) << 16;
    g_regs.value[kVertexAddress] = next & 0xFFFFFF;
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

void RunSpecial(uint32_t cmd, uint32_t arg) {
    using namespace ge;
    switch (cmd) {
        case kWorldSelect:
        case kViewSelect:
        case kProjectionSelect:
            g_matrixIndex[(cmd - kWorldSelect) / 2] = arg;
            break;
        case kWorldData:
        case kViewData:
        case kProjectionData:
            MatrixWord((cmd - kWorldData) / 2, arg);
            break;
        case kPrim:
            Draw(arg);
            return;
        default:
            break;
    }
    g_regs.value[cmd] = arg;
    g_regs.written[cmd] = true;
}

// Most words only set a register: those take the short way.
void RunWords(const uint32_t* w, const uint32_t* end) {
    for (; w != end; ++w) {
        const uint32_t cmd = *w >> 24, arg = *w & 0xFFFFFF;
        if (kSpecial.is[cmd]) {
            RunSpecial(cmd, arg);
        } else {
            g_regs.value[cmd] = arg;
            g_regs.written[cmd] = true;
        }
    }
}
}  // namespace

void* GeEdramGetAddr() { return g_vram; }
uint32_t GeEdramGetSize() { return kVramSize; }

int GeDrawSync(int mode) {
    Record("GeDrawSync", {mode});
    return 0;
}

int GeListEnqueue(const void*, uint32_t size) {
    Record("GeListEnqueue", {size});
    return 0;
}

void GuInit() { Record("GuInit", {}); }
void GuTerm() { Record("GuTerm", {}); }

int GuStart(int type, void* list, uint32_t size) {
    Hold hold(g_mutex);
    g_listStart = static_cast<uint8_t*>(list);
    g_listSize = list ? size : 0;
    g_cursor = static_cast<uint32_t*>(list);
    RecordHeld("GuStart", {type, size});
    return 0;
}

int GuFinish() {
    Hold hold(g_mutex);
    int used = g_listStart ? int(UsedBytes()) : 0;
    RecordHeld("GuFinish", {used});
    return used;
}

int GuSync(int mode, int what) {
    Record("GuSync", {mode, what});
    return 0;
}

uint32_t* GuListCursor() {
    Hold hold(g_mutex);
    return g_cursor;
}

uint32_t GuListRoom() {
    Hold hold(g_mutex);
    return g_listStart ? g_listSize - UsedBytes() : 0;
}

void GuListSetCursor(uint32_t* cursor) {
    Hold hold(g_mutex);
    uint8_t* c = reinterpret_cast<uint8_t*>(cursor);
    if (!g_listStart || c < g_listStart || c > g_listStart + g_listSize) return;
    if (cursor > g_cursor) RunWords(g_cursor, cursor);
    g_cursor = cursor;
}

bool GuListPut(const uint32_t* words, uint32_t count) {
    Hold hold(g_mutex);
    if (!g_listStart || count > (g_listSize - UsedBytes()) / 4) return false;
    std::memcpy(g_cursor, words, count * 4);
    RunWords(words, words + count);
    g_cursor += count;
    return true;
}

void* GuGetMemory(uint32_t size) {
    Hold hold(g_mutex);
    size = (size + 3) & ~3u;
    if (!g_listStart || size > g_listSize - UsedBytes()) return nullptr;
    void* p = g_cursor;
    g_cursor += size / 4;
    return p;
}

int GuDrawBuffer(int pixelFormat, uint32_t offset, int stride) {
    g_draw = offset;
    Record("GuDrawBuffer", {pixelFormat, offset, stride});
    return 0;
}

int GuDispBuffer(int width, int height, uint32_t offset, int stride) {
    g_disp = offset;
    Record("GuDispBuffer", {width, height, offset, stride});
    return 0;
}

int GuDepthBuffer(uint32_t offset, int stride) {
    g_depth = offset;
    Record("GuDepthBuffer", {offset, stride});
    return 0;
}

uint32_t GuSwapBuffers() {
    Hold hold(g_mutex);
    std::swap(g_draw, g_disp);
    RecordHeld("GuSwapBuffers", {g_draw, g_disp});
    return g_draw;
}

int GuDisplay(int on) {
    Record("GuDisplay", {on});
    return 0;
}

void GuCall(const char* name, std::vector<int64_t> args) { Record(name, std::move(args)); }

const GeRegisters& GeRegisterState() { return g_regs; }

int GeRunWords(const uint32_t* words, uint32_t count) {
    Hold hold(g_mutex);
    RunWords(words, words + count);
    RecordHeld("GeRunWords", {count});
    return 0;
}

namespace control {
const std::vector<GuRecord>& GuCalls() { return g_calls; }

void ClearGuCalls() {
    Hold hold(g_mutex);
    g_calls.clear();
}

int GuCallCount(const std::string& name) {
    Hold hold(g_mutex);
    int n = 0;
    for (auto& c : g_calls) n += c.name == name;
    return n;
}

const std::vector<GeDraw>& GeDraws() { return g_draws; }
uint32_t GeDrawCount() { return g_drawCount; }

void SetGraphicsRecording(bool on) {
    Hold hold(g_mutex);
    g_recording = on;
}

void ClearGeDraws() {
    Hold hold(g_mutex);
    g_draws.clear();
}

uint32_t DrawBufferOffset() { return g_draw; }
uint32_t DisplayBufferOffset() { return g_disp; }
uint32_t DepthBufferOffset() { return g_depth; }

void ResetGraphics() {
    Hold hold(g_mutex);
    g_calls.clear();
    g_recording = true;
    g_drawCount = 0;
    g_listStart = nullptr;
    g_listSize = 0;
    g_cursor = nullptr;
    g_draw = g_disp = g_depth = 0;
    g_regs = GeRegisters{};
    g_draws.clear();
    for (auto& i : g_matrixIndex) i = 0;
    std::memset(g_vram, 0, sizeof g_vram);
}
}  // namespace control
}  // namespace console
