// hostcore's graphics module: clear, render states, matrices, alpha test,
// planar shadows and the graphics memory the battle's loader reserves.
// The stand-in records every call; graphics memory is a real budget so that
// loaders can be tested against it. A scene's graphics memory goes with its
// overlay.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/Types.h"

struct Matrix4 {
    float m[16];
};

// A ground plane as hostcore's probe reports it (normal and distance).
struct Plane {
    float a, b, c, d;
};

namespace Graphics {
void SetClearColor(ColorArgb colour);
void SetClearStencil(int value);
void ClearScreen(int flags);
void EnableState(int state);
void DisableState(int state);
void SetTextureFunction(int function, int alpha);
void SetTextureWrap(int u, int v);
// The window of the texture the next draws sample: offset and scale in
// texture space (0, 0 and 1, 1 the whole texture).
void SetTextureOffset(float u, float v);
void SetTextureScale(float u, float v);
void SetAlphaFunc(int function, int reference, int mask);
int GetAlphaReference();
// The matrices are kept: GetViewProjection gives view x projection of the
// last ones set (identity before any), for callers that place 2D over 3D.
void SetProjectionMatrix(const Matrix4* m);
void SetViewMatrix(const Matrix4* m);
void GetViewProjection(Matrix4* out);
// (X, Y, Z, W) of the point (v, 1) through `m` (row vector from the left).
void TransformPoint(const Matrix4* m, const Vector3* v, float out[4]);
// The 3D viewport: centre (2048, 2048 is the screen's middle) and size.
void SetViewport(int centreX, int centreY, int width, int height);
// Back to the whole screen (centre 2048, 2048, 480 x 272).
void ResetViewport();
// Distance fog (render state 7 switches it): colour, near and far distance.
void SetFog(ColorArgb colour, float nearZ, float farZ);
// A frame drawn outside the scene's own (the loading screen's): end and show
// the current picture, then begin the next.
void EndFrame();
void SwapBuffers();
void BeginFrame();
// The display's output mode (the movie scene shows its frames in mode 3,
// everything else in mode 1).
void SetDisplayMode(int mode);
// Back to the renderer's default render states (blending, tests, texture
// and matrix modes) before and after a foreign drawer's pass.
void ResetState();
void SetAmbientColor(ColorArgb colour);
void SetLightingMode(int mode);
void BeginPlanarShadow(const Vector3* up, const Vector3* offset, const Plane* plane, float strength);
void EndPlanarShadow();
// Depth writes on (1) or off (0), and the texture filters (1 linear); the
// stand-in records the calls.
void SetDepthWrite(int on);
// The renderer's model-drawing flag: 0 before a model drawn among sprites, 1
// after it (recorded).
void SetFlag(int flag);
void SetTextureFilter(int min, int mag);
// Render states, numbered as the console's graphics library numbers them
// (EnableState and DisableState record the number): each number is one state.
constexpr int kAlphaTest = 0;
constexpr int kDepthTest = 1;
constexpr int kScissorTest = 2;
constexpr int kStencilTest = 3;
constexpr int kBlending = 4;
constexpr int kDither = 6;
constexpr int kFog = 7;
constexpr int kTexturing = 9;
constexpr int kLighting = 10;
constexpr int kLight0 = 11;  // the four lights are 11 to 14
// The stencil test (render state kStencilTest): its function (1 always, 3
// not equal) against `reference` under `mask`, and what a pixel does to the
// stencil value (0 keep, 1 zero) when the test fails, the depth test fails,
// or both pass. The stand-in records them.
void SetStencilFunc(int function, int reference, int mask);
void SetStencilOp(int fail, int depthFail, int pass);
// The scissor rectangle in screen pixels, cutting what is drawn while
// render state kScissorTest is on (recorded).
void SetScissor(int x, int y, int width, int height);

// A texture in memory the caller drew into (a decoded movie picture, an
// off-screen layer): its format, size and row length in pixels. The stand-in
// records the first word of the pixels (the stand-in decoder's picture
// number) with the rest.
constexpr int kTexture32 = 3;          // 32-bit colour
constexpr int kTexturePalette16 = 5;  // 16-bit, the palette entry in the low bits
void SetTextureImage(int format, const void* pixels, int width, int height, int rowPixels);
// The palette of a palette texture (recorded: its size and last entry).
void SetPalette(const uint32_t* entries, int count);
// The palette's entry format (kPalette32: 32-bit colours) and the mask
// applied to a pixel's index bits before the lookup (recorded).
constexpr int kPalette32 = 3;
void SetPaletteMode(int entryFormat, int mask);
// Makes the caller's texture memory visible to the renderer after the CPU or
// the decoder wrote it (recorded).
void TextureFlush();
// The colour the next textured draws are modulated with (recorded).
void SetColor(ColorArgb colour);
// A screen-aligned copy of the texture: `height` rows of `width` pixels from
// (u, v) in the texture to (x, y) on the screen.
struct SpriteRect {
    int u, v, width, height, x, y;
};
// Null: the whole screen, 480 by 272 from the texture's corner.
void DrawSprite(const SpriteRect* rect);

// Graphics (video) memory: blocks are never given back one by one; the
// battle takes what it needs once per visit. Null when the request does not fit.
void* Allocate(uint32_t bytes, uint32_t alignment);
uint32_t AvailableMemory(uint32_t alignment);
// Base address of video memory (render targets are offsets from it). The
// first 2 MB are what a program started by the game's loader finds again.
uintptr_t GetVramAddress();
// The renderer's skip-drawing word: non-zero while a frame must not be drawn.
int SkipDrawing();
// Model drawing: the blend function (operation, source and destination
// factors), the model variant, the opacity models are drawn with, the decal
// mode (0 around a decal) and the end of a model batch.
void SetBlendFunc(int operation, int source, int destination);
// The same with the two fixed colours that source and destination factors
// 10 and 11 take (recorded).
void SetBlendFuncFixed(int operation, int source, int destination, uint32_t fixedSource, uint32_t fixedDestination);
void SetModelVariant(int variant);
void SetDrawOpacity(float opacity);
float GetDrawOpacity();
void SetDecalMode(int mode);
void EndDraw();
// The renderer's draw option word (0 while the models drawn so far are
// handed over, 1 after) and the hand-over itself: a scene that draws
// skeleton-posed props commits them before the next pass (both recorded).
void SetOption(int option);
void Commit();
// Offset in video memory of the display's frame buffer (the draw target the
// renderer draws the frame into).
uint32_t GetFrameBufferOffset();
// The renderer's device record keeps a word at `offset` that a caller which
// drew around the renderer resets (recorded; the stand-in keeps no record).
void SetDeviceWord(uint32_t offset, uint32_t value);
}  // namespace Graphics

// Drawing straight to a draw target, around the renderer: the target (pixel
// format kDrawBuffer16 or kDrawBuffer32, offset in video memory, row length
// in pixels), its raw clear colour and the clear itself (flags as ClearScreen:
// 1 colour). The stand-in clears the pixels of a target set here, except the
// display's frame buffer, which it does not hold; every call is recorded.
constexpr int kDrawBuffer16 = 0;  // 5:6:5
constexpr int kDrawBuffer32 = 3;
void SetDrawBuffer(int format, uint32_t offset, int rowPixels);
void ClearColorRaw(uint32_t colour);
void ClearRaw(int flags);
// Back to the renderer's texture combination (recorded with its four words).
void TextureFunctionReset(int a, int b, int c, int d);
// Hands the draw list built so far to the renderer before the renderer's own
// drawing resumes (recorded).
void DrawListSync(int what, int arg);

// Waits until the renderer has finished what it was given (`what` 4: the
// frame's drawing) before the caller frees what it drew with (recorded).
void GraphicsSync(int what, int arg);
// Waits for the display's next vertical blank (recorded; the stand-in does
// not wait).
void WaitVblank();
