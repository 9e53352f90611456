#include "host/Graphics.h"

#include <vector>

#include "host/Trace.h"

namespace {
struct GraphicsState {
    uint32_t clearColor = 0;
    uint32_t enabled = 0;  // bit per render state 0..31
    std::vector<uint8_t> vram = std::vector<uint8_t>(0x200000);
    uint32_t used = 0;
};

GraphicsState& State() {
    static GraphicsState state;
    return state;
}

uint32_t AlignUp(uint32_t v, uint32_t a) { return a ? (v + a - 1) / a * a : v; }
}  // namespace

namespace Graphics {
void SetClearColor(ColorArgb colour) {
    State().clearColor = colour.argb;
    HostTrace::Call("Graphics::SetClearColor", {colour.argb});
}
void SetClearStencil(int value) { HostTrace::Call("Graphics::SetClearStencil", {value}); }
void ClearScreen(int flags) { HostTrace::Call("Graphics::ClearScreen", {flags, State().clearColor}); }
void EnableState(int state) {
    if (state >= 0 && state < 32) State().enabled |= 1u << state;
    HostTrace::Call("Graphics::EnableState", {state});
}
void DisableState(int state) {
    if (state >= 0 && state < 32) State().enabled &= ~(1u << state);
    HostTrace::Call("Graphics::DisableState", {state});
}
void SetTextureFunction(int function, int alpha) { HostTrace::Call("Graphics::SetTextureFunction", {function, alpha}); }
void SetTextureWrap(int u, int v) { HostTrace::Call("Graphics::SetTextureWrap", {u, v}); }
void SetAlphaFunc(int function, int reference, int mask) {
    HostTrace::Call("Graphics::SetAlphaFunc", {function, reference, mask});
}
int GetAlphaReference() { return HostTrace::Return("Graphics::GetAlphaReference", 0x20); }
void SetProjectionMatrix(const Matrix4* m) { HostTrace::Call("Graphics::SetProjectionMatrix", {m}); }
void SetViewMatrix(const Matrix4* m) { HostTrace::Call("Graphics::SetViewMatrix", {m}); }
void SetAmbientColor(ColorArgb colour) { HostTrace::Call("Graphics::SetAmbientColor", {colour.argb}); }
void SetLightingMode(int mode) { HostTrace::Call("Graphics::SetLightingMode", {mode}); }
void BeginPlanarShadow(const Vector3* up, const Vector3* offset, const Plane* plane, float strength) {
    HostTrace::Call("Graphics::BeginPlanarShadow",
                    {up ? up->y : 0.0f, offset ? offset->y : 0.0f, plane ? plane->d : 0.0f, strength});
}
void EndPlanarShadow() { HostTrace::Call("Graphics::EndPlanarShadow"); }

void* Allocate(uint32_t bytes, uint32_t alignment) {
    GraphicsState& s = State();
    uint32_t start = AlignUp(s.used, alignment);
    if (start > s.vram.size() || bytes > s.vram.size() - start) {
        HostTrace::Call("Graphics::Allocate", {bytes, alignment, 0});
        return nullptr;
    }
    s.used = start + bytes;
    HostTrace::Call("Graphics::Allocate", {bytes, alignment, 1});
    return s.vram.data() + start;
}
uint32_t AvailableMemory(uint32_t alignment) {
    GraphicsState& s = State();
    uint32_t start = AlignUp(s.used, alignment);
    uint32_t free = start < s.vram.size() ? uint32_t(s.vram.size()) - start : 0;
    return HostTrace::Return("Graphics::AvailableMemory", int(free), {alignment});
}
uintptr_t GetVramAddress() { return reinterpret_cast<uintptr_t>(State().vram.data()); }

void ResetMemory(uint32_t totalBytes) {
    GraphicsState& s = State();
    s.vram.assign(totalBytes, 0);
    s.used = 0;
}
uint32_t ClearColor() { return State().clearColor; }
bool IsStateEnabled(int state) { return state >= 0 && state < 32 && (State().enabled >> state) & 1u; }
void ResetState() {
    State().clearColor = 0;
    State().enabled = 0;
}
}  // namespace Graphics
