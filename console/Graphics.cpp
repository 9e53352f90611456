#include "console/Graphics.h"

#include <cstring>
#include <mutex>

#include "console/Control.h"
#include "console/Kernel.h"

namespace console {
namespace {
std::recursive_mutex g_mutex;
alignas(64) uint8_t g_vram[kVramSize];
std::vector<control::GuRecord> g_calls;
uint8_t* g_listStart = nullptr;
uint32_t g_listSize = 0;
uint32_t* g_cursor = nullptr;
uint32_t g_draw = 0, g_disp = 0, g_depth = 0;
GeRegisters g_regs{};

void Record(const char* name, std::vector<int64_t> args) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_calls.push_back({name, std::move(args)});
}

uint32_t UsedBytes() { return uint32_t(reinterpret_cast<uint8_t*>(g_cursor) - g_listStart); }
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
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_listStart = static_cast<uint8_t*>(list);
    g_listSize = list ? size : 0;
    g_cursor = static_cast<uint32_t*>(list);
    Record("GuStart", {type, size});
    return 0;
}

int GuFinish() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    int used = g_listStart ? int(UsedBytes()) : 0;
    Record("GuFinish", {used});
    return used;
}

int GuSync(int mode, int what) {
    Record("GuSync", {mode, what});
    return 0;
}

uint32_t* GuListCursor() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return g_cursor;
}

uint32_t GuListRoom() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return g_listStart ? g_listSize - UsedBytes() : 0;
}

void GuListSetCursor(uint32_t* cursor) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    uint8_t* c = reinterpret_cast<uint8_t*>(cursor);
    if (g_listStart && c >= g_listStart && c <= g_listStart + g_listSize) g_cursor = cursor;
}

void* GuGetMemory(uint32_t size) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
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
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    std::swap(g_draw, g_disp);
    Record("GuSwapBuffers", {g_draw, g_disp});
    return g_draw;
}

int GuDisplay(int on) {
    Record("GuDisplay", {on});
    return 0;
}

void GuCall(const char* name, std::vector<int64_t> args) { Record(name, std::move(args)); }

const GeRegisters& GeRegisterState() { return g_regs; }

int GeRunWords(const uint32_t* words, uint32_t count) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t cmd = words[i] >> 24;
        g_regs.value[cmd] = words[i] & 0xFFFFFF;
        g_regs.written[cmd] = true;
    }
    Record("GeRunWords", {count});
    return 0;
}

namespace control {
const std::vector<GuRecord>& GuCalls() { return g_calls; }

void ClearGuCalls() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_calls.clear();
}

int GuCallCount(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    int n = 0;
    for (auto& c : g_calls) n += c.name == name;
    return n;
}

uint32_t DrawBufferOffset() { return g_draw; }
uint32_t DisplayBufferOffset() { return g_disp; }
uint32_t DepthBufferOffset() { return g_depth; }

void ResetGraphics() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_calls.clear();
    g_listStart = nullptr;
    g_listSize = 0;
    g_cursor = nullptr;
    g_draw = g_disp = g_depth = 0;
    g_regs = GeRegisters{};
    std::memset(g_vram, 0, sizeof g_vram);
}
}  // namespace control
}  // namespace console
