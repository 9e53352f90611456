#include "scene/common/minigame/UtilDraw.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/Console.h"
#include "host/LayoutSprite.h"
#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/NameHash.h"

namespace {

constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 272;

TextureManagerRef s_textures;
int s_offsetX = 0;
int s_offsetY = 0;
const UtilTables* s_tables = nullptr;
// Each sheet's texture name key (its ".gim" name hashed), worked out once
// for the tables: a sprite draw finds its texture by it in the current set.
std::vector<uint32_t> s_sheetKeys;
const UtilTables* s_sheetKeysFor = nullptr;

// Moves on whenever the texture set or the tables change: a run kept before
// holds textures the kit may no longer hold.
uint32_t s_generation = 1;
UtilSpriteRun* s_keeping = nullptr;
// A run being kept is sent to the host as one list: its quads from here on
// are kept but not drawn yet. Every other host call the kit makes while
// keeping (but a sprite's texture look-up) sends them first, so the host
// sees the calls in the same order.
size_t s_unsentFrom = 0;

__attribute__((noinline)) void SendKeptQuads() {
    std::vector<TexturedQuad>& quads = s_keeping->quads;
    TexturedPrimitive::DrawList(quads.data() + s_unsentFrom, quads.size() - s_unsentFrom, 1);
    s_unsentFrom = quads.size();
}

inline void SendKept() {
    if (s_keeping && s_unsentFrom < s_keeping->quads.size()) SendKeptQuads();
}

void ForgetSheetTextures() {
    SendKept();  // the unsent quads name the textures about to be let go
    if (++s_generation == 0) s_generation = 1;
}

// Something drawn or refused that a kept run cannot hold: the run is made
// again next time.
__attribute__((noinline)) void SpoilKept() {
    SendKept();
    s_keeping->generation = 0;
}
inline void SpoilKeeping() {
    if (__builtin_expect(s_keeping != nullptr, 0)) SpoilKept();
}

__attribute__((noinline)) void MakeSheetKeys() {
    s_sheetKeys.resize(size_t(s_tables->sheetCount));
    for (int i = 0; i < s_tables->sheetCount; ++i) {
        char gim[64];
        Util_MakeGimName(gim, sizeof gim, s_tables->sheets[i].name);
        s_sheetKeys[size_t(i)] = HashName(gim);
    }
    s_sheetKeysFor = s_tables;
}

// Every sprite draw looks its sheet's texture up in the current set (the
// handle is the set's own, valid while the set holds it). A run being kept
// is not sent ahead of the look-up: the look-up reads the set, not the
// screen, and a run goes to the host as one list after its sprites were
// looked up, as sprites batched into one vertex array are.
inline const QwTexture* SheetTexture(int sheet) {
    if (__builtin_expect(s_sheetKeysFor != s_tables, 0)) MakeSheetKeys();
    return s_textures->FindByKey(s_sheetKeys[size_t(sheet)]).get();
}

__attribute__((noinline, cold)) void RefuseSprite(int sprite) {
    SpoilKeeping();
    HostError("sprite %d is not in the sprite table", sprite);
}

__attribute__((noinline, cold)) void RefusePiece(int sheet) {
    SpoilKeeping();
    if (sheet >= s_tables->sheetCount)
        HostError("sprite sheet %d is not in the sheet names", sheet);
    else
        HostError("a sprite is drawn with no texture set");
}

inline const UtilSpriteRecord* SpriteRecord(int sprite) {
    if (__builtin_expect(!s_tables || unsigned(sprite) >= unsigned(s_tables->spriteCount), 0)) {
        RefuseSprite(sprite);
        return nullptr;
    }
    return &s_tables->sprites[sprite];
}

__attribute__((noinline)) void KeepQuad(const QwTexture* texture, const TexturedVertex* q, bool takesOffset) {
    if (!takesOffset) s_keeping->fixedPlaces = true;
    UtilSpriteRun::Quad kept;
    kept.texture = texture;
    std::memcpy(kept.v, q, sizeof kept.v);
    s_keeping->quads.push_back(kept);
}

// One piece of a sprite's sheet in colour c; `takesOffset` whether (x, y)
// includes the draw offset (a kept run can then be moved with it).
inline void DrawPiece(const UtilSpriteRecord& s, int x, int y, int du, int dv, int w, int h, uint32_t c,
                      bool takesOffset = true) {
    if (__builtin_expect(s.sheet >= s_tables->sheetCount || !s_textures, 0)) {
        RefusePiece(s.sheet);
        return;
    }
    // Util_DrawTexturedRect's quad, its whole-number corners and texels
    // worked out without the round trip through float.
    const float x0 = float(x), y0 = float(y), x1 = float(x + w), y1 = float(y + h);
    const int u = s.u + du, v = s.v + dv;
    const uint16_t u0 = uint16_t(u), v0 = uint16_t(v), u1 = uint16_t(u + w), v1 = uint16_t(v + h);
    const TexturedVertex q[4] = {{x0, y0, u0, v0, c}, {x0, y1, u0, v1, c}, {x1, y1, u1, v1, c}, {x1, y0, u1, v0, c}};
    const QwTexture* texture = SheetTexture(s.sheet);
    if (__builtin_expect(s_keeping != nullptr, 0))
        KeepQuad(texture, q, takesOffset);  // sent with the run
    else
        TexturedPrimitive::Draw(texture, q, 1);
}

inline void DrawSpriteAt(int sprite, int x, int y, uint32_t c, bool takesOffset = true) {
    if (const UtilSpriteRecord* s = SpriteRecord(sprite)) DrawPiece(*s, x, y, 0, 0, s->w, s->h, c, takesOffset);
}

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

void Util_SetTables(const UtilTables* tables) {
    if (tables != s_tables) ForgetSheetTextures();
    s_tables = tables;
    // The names' keys while the scene loads (new tables may stand where the
    // old ones stood): the first frame that draws has no room for them.
    s_sheetKeysFor = nullptr;
    if (tables) MakeSheetKeys();
}

const UtilLayoutRow* Util_GetLayoutRow(int row) {
    if (!s_tables || row < 0 || row >= s_tables->layoutCount) {
        SpoilKeeping();
        HostError("layout row %d is not in the layout table", row);
        return nullptr;
    }
    return &s_tables->layout[row];
}

// --- texture set and offset ---

void Util_SetTextureManager(const TextureManagerRef& textures) {
    if (textures != s_textures) ForgetSheetTextures();
    s_textures = textures;
}
void Util_ReleaseTextureManager() {
    ForgetSheetTextures();
    s_textures.reset();
}
void Util_SetDrawOffsetX(int dx) { s_offsetX = dx; }
void Util_SetDrawOffsetY(int dy) { s_offsetY = dy; }
int Util_GetDrawOffsetX() { return s_offsetX; }
int Util_GetDrawOffsetY() { return s_offsetY; }
int Util_ScreenWidth() { return kScreenWidth; }
int Util_ScreenHeight() { return kScreenHeight; }

// --- sprites ---

void Util_DrawSprite(int sprite, int x, int y, int, int alpha, int r, int g, int b) {
    DrawSpriteAt(sprite, x + s_offsetX, y + s_offsetY, Util_MakeColor(alpha, r, g, b));
}
void Util_DrawSpriteNoOffset(int sprite, int x, int y, int, int alpha, int r, int g, int b) {
    DrawSpriteAt(sprite, x, y, Util_MakeColor(alpha, r, g, b), false);
}
void Util_DrawSpriteXY(int sprite, int x, int y) { Util_DrawSprite(sprite, x, y, 0, 255, 255, 255, 255); }
void Util_DrawSpriteXYNoOffset(int sprite, int x, int y) {
    Util_DrawSpriteNoOffset(sprite, x, y, 0, 255, 255, 255, 255);
}
void Util_DrawSpriteAlpha(int sprite, int x, int y, int, int alpha) {
    Util_DrawSprite(sprite, x, y, 0, alpha & 0xFF, 255, 255, 255);
}

void Util_DrawSpriteQuartered(int sprite, int x, int y) {
    const UtilSpriteRecord* s = SpriteRecord(sprite);
    if (!s) return;
    const int w = s->w / 2, h = s->h / 2;
    x += s_offsetX;
    y += s_offsetY;
    const uint32_t c = Util_MakeColor(255, 255, 255, 255);
    DrawPiece(*s, x, y, 0, 0, w, h, c);
    DrawPiece(*s, x + w, y, w, 0, w, h, c);
    DrawPiece(*s, x, y + h, 0, h, w, h, c);
    DrawPiece(*s, x + w, y + h, w, h, w, h, c);
}

void Util_DrawLayoutSprite(int row) { Util_DrawLayoutSpriteAt(row, 0, 0); }
void Util_DrawLayoutSpriteNoOffset(int row) {
    if (const UtilLayoutRow* l = Util_GetLayoutRow(row))
        Util_DrawSpriteNoOffset(l->sprite, l->x, l->y, 0, l->alpha, 255, 255, 255);
}
void Util_DrawLayoutSpriteAs(int row, int sprite) {
    if (const UtilLayoutRow* l = Util_GetLayoutRow(row))
        Util_DrawSprite(sprite, l->x, l->y, 0, l->alpha, 255, 255, 255);
}
void Util_DrawLayoutSpriteAt(int row, int dx, int dy) {
    if (const UtilLayoutRow* l = Util_GetLayoutRow(row))
        Util_DrawSprite(l->sprite, l->x + dx, l->y + dy, 0, l->alpha, 255, 255, 255);
}

void Util_MakeGimName(char* out, int size, const char* sheetName) {
    if (!out || size <= 0) return;
    std::memset(out, 0, static_cast<size_t>(size));
    const size_t len = sheetName ? strnlen(sheetName, sizeof(UtilSheetName::name)) : 0;
    const size_t stem = len > 3 ? len - 3 : 0;
    if (stem + 4 > static_cast<size_t>(size)) return;  // no room for the name: left empty
    std::memcpy(out, sheetName, stem);
    std::memcpy(out + stem, "gim", 3);
}

// --- kept runs ---

void Util_BeginSpriteRun(UtilSpriteRun* run) {
    SendKept();
    s_keeping = run;
    s_unsentFrom = 0;
    if (!run) return;
    run->quads.clear();
    run->generation = s_generation;
    run->offsetX = s_offsetX;
    run->offsetY = s_offsetY;
    run->fixedPlaces = false;
}
void Util_EndSpriteRun() {
    SendKept();
    s_keeping = nullptr;
}

bool Util_ContinueSpriteRun(UtilSpriteRun* run) {
    if (!run || run->generation != s_generation || run->offsetX != s_offsetX || run->offsetY != s_offsetY) return false;
    SendKept();
    s_keeping = run;
    s_unsentFrom = run->quads.size();
    return true;
}

bool Util_DrawSpriteRun(const UtilSpriteRun& run) {
    if (run.generation != s_generation) return false;
    SpoilKeeping();  // a run kept while another is drawn would miss its quads
    // One host call for the run: a table draws a few hundred kept quads a
    // frame.
    TexturedPrimitive::DrawList(run.quads.data(), run.quads.size(), 1);
    return true;
}

bool Util_SpriteRunDrawable(const UtilSpriteRun& run) {
    return run.generation == s_generation &&
           (!run.fixedPlaces || (run.offsetX == s_offsetX && run.offsetY == s_offsetY));
}

namespace {
__attribute__((noinline)) bool DrawRunMoved(UtilSpriteRun& run) {
    const int dx = s_offsetX - run.offsetX, dy = s_offsetY - run.offsetY;
    if (run.generation != s_generation || run.fixedPlaces) return false;
    SpoilKeeping();
    // The run is moved for good: an offset held over several frames (the
    // screen shake holds each) pays the move once. Whole pixels well inside
    // float's exact integers: a kept corner plus the move is the corner a
    // fresh drawing works out.
    run.offsetX = s_offsetX;
    run.offsetY = s_offsetY;
    const float fx = float(dx), fy = float(dy);
    for (UtilSpriteRun::Quad& q : run.quads)
        for (TexturedVertex& c : q.v) {
            c.x += fx;
            c.y += fy;
        }
    TexturedPrimitive::DrawList(run.quads.data(), run.quads.size(), 1);
    return true;
}
}  // namespace

bool Util_DrawSpriteRunMoved(UtilSpriteRun& run) {
    // Most runs are drawn where they were: the move stays out of the way.
    if (run.offsetX == s_offsetX && run.offsetY == s_offsetY) return Util_DrawSpriteRun(run);
    return DrawRunMoved(run);
}

namespace {
// Quads kept at offset (ox, oy) drawn afresh dx, dy away at the offset now,
// joining a run being kept.
void DrawQuadsAt(const TexturedQuad* quads, size_t count, int ox, int oy, int dx, int dy) {
    const float fx = float(dx + s_offsetX - ox), fy = float(dy + s_offsetY - oy);
    if (s_keeping) {
        // Moved where it is kept and drawn from there: a run made again from
        // pieces (a hand, a river) moves a few hundred quads.
        std::vector<TexturedQuad>& out = s_keeping->quads;
        for (size_t i = 0; i < count; ++i) {
            out.push_back(quads[i]);
            TexturedQuad& q = out.back();
            for (TexturedVertex& c : q.v) {
                c.x += fx;
                c.y += fy;
            }
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const TexturedQuad& q = quads[i];
        TexturedVertex v[4];
        std::memcpy(v, q.v, sizeof v);
        for (TexturedVertex& c : v) {
            c.x += fx;
            c.y += fy;
        }
        TexturedPrimitive::Draw(q.texture, v, 1);
    }
}
}  // namespace

bool Util_DrawSpriteRunAt(const UtilSpriteRun& run, int dx, int dy) {
    if (run.generation != s_generation || run.fixedPlaces) return false;
    DrawQuadsAt(run.quads.data(), run.quads.size(), run.offsetX, run.offsetY, dx, dy);
    return true;
}

bool Util_DrawSpritePieceAt(const UtilSpritePiece& piece, int dx, int dy) {
    if (piece.generation != s_generation || piece.fixedPlaces) return false;
    DrawQuadsAt(piece.quads, piece.count, piece.offsetX, piece.offsetY, dx, dy);
    return true;
}

bool Util_CopySpritePiece(const UtilSpriteRun& from, size_t first, UtilSpritePiece* to) {
    if (!to) return false;
    const size_t count = first < from.quads.size() ? from.quads.size() - first : 0;
    if (count > UtilSpritePiece::kMost) {
        to->generation = 0;
        return false;
    }
    if (count) std::memcpy(to->quads, from.quads.data() + first, count * sizeof(TexturedQuad));
    to->count = count;
    to->generation = from.generation;
    to->offsetX = from.offsetX;
    to->offsetY = from.offsetY;
    to->fixedPlaces = from.fixedPlaces;
    return true;
}

void Util_CopySpriteRunTail(const UtilSpriteRun& from, size_t first, UtilSpriteRun* to) {
    if (!to) return;
    to->quads.assign(from.quads.begin() + std::ptrdiff_t(first < from.quads.size() ? first : from.quads.size()),
                     from.quads.end());
    to->generation = from.generation;
    to->offsetX = from.offsetX;
    to->offsetY = from.offsetY;
    to->fixedPlaces = from.fixedPlaces;
}

// --- text ---

void Util_DrawTextEx(int x, int y, int angle, int alpha, int r, int g, int b, const char* text) {
    const float px = float(x + s_offsetX), py = float(y + s_offsetY);
    if (angle == 0)
        Util_DrawTextPlain(alpha, r, g, b, text, px, py);
    else
        Util_DrawTextRotated(alpha, r, g, b, text, px, py, float(angle));
}
void Util_DrawText(int x, int y, const char* text) { Util_DrawTextEx(x, y, 0, 255, 255, 255, 255, text); }
void Util_DrawTextAt(int x, int y, int, const char* text) { Util_DrawText(x, y, text); }
void Util_DrawTextCentered(int x, int y, const char* text) {
    if (text) Util_DrawText(x - Util_TextWidth(text) / 2, y, text);
}
void Util_DrawTextRight(int x, int y, const char* text) {
    if (text) Util_DrawText(x - Util_TextWidth(text), y, text);
}
int Util_TextWidth(const char* text) {
    SendKept();
    return GetTextRenderer()->TextWidth(text);
}

void Util_DrawTextPlain(int alpha, int r, int g, int b, const char* text, float x, float y) {
    SpoilKeeping();
    if (!text) return;
    TextRenderer* renderer = GetTextRenderer();
    renderer->Begin(kScreenWidth, kScreenHeight);
    renderer->SetColor(Util_MakeColor(alpha, r, g, b));
    renderer->SetMode(0);
    renderer->DrawTextPlain(text, x, y, 0.0f);
    renderer->End();
}

namespace {

// The matrix text is drawn under: translated, turned and scaled, its
// translation cut to whole pixels (towards zero).
void MakeTextMatrix(Matrix4* m, const Vector3* scale, const Matrix4* rotation, const Vector3* position) {
    Matrix::Identity(m);
    Matrix::Translate(m, position);
    Matrix::ApplyRotation(m, rotation);
    Matrix::Scale(m, scale);
    m->m[12] = float(static_cast<int>(m->m[12]));
    m->m[13] = float(static_cast<int>(m->m[13]));
}

void DrawTextUnder(const Matrix4& m, uint32_t colour, const char* text) {
    TextRenderer* renderer = GetTextRenderer();
    renderer->SetMode(0);
    renderer->Begin(kScreenWidth, kScreenHeight);
    MatrixStack::Load(&m);
    const uint32_t corners[4] = {colour, colour, colour, colour};
    renderer->DrawTextStyled(text, corners);
    MatrixStack::Pop();
    renderer->End();
}

}  // namespace

void Util_DrawTextRotated(int alpha, int r, int g, int b, const char* text, float x, float y, float angle) {
    if (!text) return;
    SpoilKeeping();
    // The text's box: 7 pixels high, 3.5 per byte wide.
    float w = float(static_cast<int>(std::strlen(text)) * 7 / 2), h = 7.0f;
    if (angle == 90.0f || angle == 270.0f) {
        const float t = w;
        w = h;
        h = t;
    }
    const Vector3 position = {x + w, y + h, 0.0f};
    // The turns a scene uses are few and drawn every frame, mostly at the
    // same places: each one's matrix is made once, and the whole matrix
    // again only when its text moves.
    struct Turn {
        float angle;
        bool made, placed;
        Matrix4 rotation;
        float px, py;
        Matrix4 matrix;
    };
    static Turn turns[4];
    static int nextTurn;
    Turn* turn = nullptr;
    for (Turn& t : turns)
        if (t.made && t.angle == angle) {
            turn = &t;  // a turn is made once
            break;
        }
    if (!turn) {
        Turn& t = turns[nextTurn++ & 3];
        t.angle = angle;
        t.made = true;
        t.placed = false;
        Matrix::SetRotation(&t.rotation, 0.0f, 0.0f, angle * 0.017453292f);
        turn = &t;
    }
    if (!turn->placed || turn->px != position.x || turn->py != position.y) {
        static const Vector3 kScale = {1.0f, 1.0f, 1.0f};
        MakeTextMatrix(&turn->matrix, &kScale, &turn->rotation, &position);
        turn->px = position.x;
        turn->py = position.y;
        turn->placed = true;
    }
    DrawTextUnder(turn->matrix, Util_MakeColor(alpha, r, g, b), text);
}

void Util_DrawTextTransformed(const Vector3* scale, const Matrix4* rotation, const Vector3* position,
                              const Color* colour, const char* text) {
    SpoilKeeping();
    if (!scale || !rotation || !position || !colour || !text) return;
    Matrix4 m;
    MakeTextMatrix(&m, scale, rotation, position);
    DrawTextUnder(m, colour->packed, text);
}

// --- numbers ---

int Util_CountDigits(int value) {
    const long long v = std::llabs(static_cast<long long>(value));
    if (v > 999999999) return 10;
    if (v > 99999999) return 9;
    if (v > 9999999) return 8;
    if (v > 999999) return 7;
    if (v > 99999) return 6;
    if (v > 9999) return 5;
    if (v >= 1000) return 4;
    if (v >= 100) return 3;
    if (v < 10) return 1;
    return 2;
}

void Util_SplitDigits(int* digits, int count, int value) {
    if (!digits || count <= 0) return;
    long long v = std::llabs(static_cast<long long>(value));
    if (count == 1) {
        // The one slot takes the whole value (callers pass a single digit).
        digits[0] = static_cast<int>(v > 0x7FFFFFFF ? 0x7FFFFFFF : v);
        return;
    }
    for (int i = 0; i < count; ++i, v /= 10) digits[i] = static_cast<int>(v % 10);
}

void Util_DrawDigit(const int* digitSprites, int digit, int x, int y) {
    if (digitSprites && digit >= 0 && digit <= 9) Util_DrawSpriteXY(digitSprites[digit], x, y);
}
void Util_DrawDigitNoOffset(const int* digitSprites, int digit, int x, int y) {
    if (digitSprites && digit >= 0 && digit <= 9) Util_DrawSpriteXYNoOffset(digitSprites[digit], x, y);
}

namespace {
void DrawNumberWith(void (*draw)(const int*, int, int, int), const int* digitSprites, int value, int x, int y,
                    int step) {
    int digits[10];
    const int count = Util_CountDigits(value);
    Util_SplitDigits(digits, count, value);
    for (int i = 0; i < count; ++i) draw(digitSprites, digits[i], x - i * step, y);
}
}  // namespace

void Util_DrawNumber(const int* digitSprites, int value, int x, int y, int, int step) {
    DrawNumberWith(&Util_DrawDigit, digitSprites, value, x, y, step);
}
void Util_DrawNumberNoOffset(const int* digitSprites, int value, int x, int y, int, int step) {
    DrawNumberWith(&Util_DrawDigitNoOffset, digitSprites, value, x, y, step);
}

// --- rectangles and colours ---

void Util_FillRect(int x, int y, int w, int h, int alpha, int r, int g, int b) {
    Util_DrawColoredQuad(alpha, r, g, b, 0, 0, 0, 0, float(x + s_offsetX), float(y + s_offsetY), float(w), float(h));
}

void Util_FillRectGradient(int x, int y, int w, int h, int r1, int g1, int b1, int a1, int r2, int g2, int b2, int a2) {
    // One column a pixel; the last stops a step short of the second colour.
    for (int i = 0; i < w; ++i)
        Util_FillRect(x + i, y, 1, h, a1 + i * (a2 - a1) / w, r1 + i * (r2 - r1) / w, g1 + i * (g2 - g1) / w,
                      b1 + i * (b2 - b1) / w);
}

void Util_DrawColoredQuad(int alpha, int r, int g, int b, int, int, int, int, float x, float y, float w, float h) {
    SpoilKeeping();
    alpha = Clamp255(alpha);
    const uint32_t c = Util_MakeColor(alpha, r, g, b);
    const ColoredVertex v[4] = {{x, y, c}, {x, y + h, c}, {x + w, y + h, c}, {x + w, y, c}};
    ColorPrimitive::Draw(v, alpha < 255 ? 1 : 0);
}

void Util_DrawTexturedRect(int alpha, int r, int g, int b, const QwTextureRef& texture, float x, float y, float u,
                           float v, float w, float h) {
    SpoilKeeping();
    const uint32_t c = Util_MakeColor(alpha, r, g, b);
    const uint16_t u0 = static_cast<uint16_t>(u), v0 = static_cast<uint16_t>(v);
    const uint16_t u1 = static_cast<uint16_t>(u + w), v1 = static_cast<uint16_t>(v + h);
    const TexturedVertex q[4] = {
        {x, y, u0, v0, c}, {x, y + h, u0, v1, c}, {x + w, y + h, u1, v1, c}, {x + w, y, u1, v0, c}};
    TexturedPrimitive::Draw(texture.get(), q, 1);
}

void Util_MakeColorObject(Color* out, int alpha, int r, int g, int b) {
    if (out) out->packed = Util_MakeColor(alpha, r, g, b);
}
void Util_SplitColor(uint32_t colour, int* alpha, int* r, int* g, int* b) {
    if (alpha) *alpha = int(colour >> 24 & 0xFF);
    if (b) *b = int(colour >> 16 & 0xFF);
    if (g) *g = int(colour >> 8 & 0xFF);
    if (r) *r = int(colour & 0xFF);
}
