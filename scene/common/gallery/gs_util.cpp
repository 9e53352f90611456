#include "scene/common/gallery/gs_util.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/Console.h"
#include "host/Draw2D.h"
#include "host/Graphics.h"
#include "host/MatrixStack.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilSound.h"

namespace {

const char* const kCueNames[GS_SE_COUNT] = {
    "gs_handgun",      "gs_shotgun",       "gs_rifle",       "gs_grenade",      "gs_weapon",      "gs_reload",
    "gs_hit",          "gs_bomb",          "gs_enemy_stand", "gs_enemy_broken", "gs_fusuma_open", "gs_itama_walk",
    "gs_tatami_walk",  "gs_select",        "gs_kettei",      "gs_itama_walk_m", "gs_tatami_walk_m",
    "gs_enemy_attack", "gs_dog",           "gs_enemy_vo1",   "gs_enemy_vo2",    "gs_enemy_vo3",   "gs_enemy_vo4",
    "gs_enemy_vo5",    "gs_reload_vo",     "SE_NG_01",       "gs_end_shot",     "gs_boss_shot",   "gs_explosion",
    "gs_walk",         "gs_gunshot_up"};

// hostcore's common cues by key; only the rows the game plays are filled.
const uint32_t kSystemKeys[24] = {0, 0xC5493A16u, 0x1BA05DC6u, 0, 0xBCC3DE48u, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0,           0,           0, 0,           0, 0, 0, 0, 0, 0, 0x96693F6Fu};
const UtilSoundTables kSoundTables = {nullptr, 0, nullptr, 0, nullptr, 0, kSystemKeys, 24};

struct Tables {
    GsPicture pictures[GS_PICTURE_COUNT];
    uint32_t textureKeys[GS_PICTURE_COUNT];  // HashName of each picture's ".gim" name
    GsSprite sprites[GS_SPRITE_COUNT];
    GsPlacement placements[GS_PLACEMENT_COUNT];
};

void SetPicture(Tables* t, int row, const char* name, int w, int h) {
    // A row's name is looked up whole: one that does not fit is left empty
    // (the picture is then missing) rather than cut to another name.
    const size_t length = std::strlen(name);
    if (length < sizeof t->pictures[row].name) std::memcpy(t->pictures[row].name, name, length + 1);
    t->pictures[row].width = uint16_t(w);
    t->pictures[row].height = uint16_t(h);
}

void SetSprite(Tables* t, int row, int u, int v, int w, int h, int picture) {
    t->sprites[row] = GsSprite{uint16_t(u), uint16_t(v), uint16_t(w), uint16_t(h), uint16_t(picture)};
}

void SetPlacement(Tables* t, int row, int x, int y, int w, int h, int sprite) {
    t->placements[row] = GsPlacement{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), 128, 255, 0, uint16_t(sprite)};
}

// The background pictures' piece size: pieces 0 and 1 are 256 x 256, pieces
// 2 and 3 256 x 32 in the first stage and 256 x 16 after it.
void SetBgPicture(Tables* t, int row, const char* name, int piece, bool firstStage) {
    SetPicture(t, row, name, 256, piece < 2 ? 256 : firstStage ? 32 : 16);
}

// Built once from the rows the game names; the rest of the sprite and
// placement rows (the stage pictures' cuts and places) are zero-sized until
// the enemies and the stage background use them.
Tables BuildTables() {
    Tables t;
    std::memset(&t, 0, sizeof t);
    char name[48];
    int row = 0;
    const char* const s1Frames[] = {"0000", "0021", "0031", "0041"};
    for (const char* f : s1Frames)
        for (int p = 0; p < 4; ++p, ++row) {
            std::snprintf(name, sizeof name, "gs_anibg_00_%s_%d.bmp", f, p);
            SetBgPicture(&t, row, name, p, true);
        }
    const char* const s2Frames[] = {"0010", "0031", "0054"};
    for (int p = 0; p < 4; ++p)
        for (const char* f : s2Frames) {
            std::snprintf(name, sizeof name, "gs_anibg_01_%d_%s.bmp", p, f);
            SetBgPicture(&t, row++, name, p, false);
        }
    struct Group {
        const char* prefix;
        const char* frames[4];
        int frameCount;
    };
    const Group s3[] = {{"gs_anibg_021", {"0000", "0005", "0010", "0015"}, 4},
                        {"gs_anibg_022", {"0050", "0060", "0070"}, 3},
                        {"gs_anibg_023", {"0070", "0080", "0101"}, 3}};
    for (const Group& g : s3)
        for (int p = 0; p < 4; ++p)
            for (int f = 0; f < g.frameCount; ++f) {
                std::snprintf(name, sizeof name, "%s_%d_%s.bmp", g.prefix, p, g.frames[f]);
                SetBgPicture(&t, row++, name, p, false);
            }
    for (int p = 0; p < 4; ++p) {
        std::snprintf(name, sizeof name, "gs_anibg_02_%d_0001.bmp", p);
        SetBgPicture(&t, row++, name, p, false);
    }
    SetPicture(&t, row++, "gs_btif.bmp", 64, 64);  // 72
    for (int i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "gs_efe_blk_0_%d.bmp", i);
        SetPicture(&t, row++, name, 64, 64);
    }
    for (int i = 0; i < 7; ++i) {
        std::snprintf(name, sizeof name, "gs_enemy_%02d.bmp", i);
        SetPicture(&t, row++, name, 256, 256);
    }
    SetPicture(&t, row++, "gs_enemy_side.bmp", 256, 256);
    SetPicture(&t, row++, "gs_enemy_std.bmp", 256, 256);
    SetPicture(&t, row++, "gs_font_l.bmp", 256, 64);  // 87
    SetPicture(&t, row++, "gs_item_00.bmp", 64, 64);
    SetPicture(&t, row++, "gs_num.bmp", 64, 32);  // 89
    SetPicture(&t, row++, "gs_reload.bmp", 64, 16);
    SetPicture(&t, row++, "gs_st3_0_obj.bmp", 256, 256);
    SetPicture(&t, row++, "gs_st3_3_obj.bmp", 256, 256);
    SetPicture(&t, row++, "gs_st3_6_obj.bmp", 256, 256);
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "gs_st3_7_obj%02d.bmp", i);
        SetPicture(&t, row++, name, 256, 256);
    }
    SetPicture(&t, row++, "gs_tama_num.bmp", 128, 16);  // 98
    // The texture name of a picture is fixed: it is made and hashed once
    // here, not for every sprite drawn.
    for (int i = 0; i < GS_PICTURE_COUNT; ++i) {
        char gim[64];
        Util_MakeGimName(gim, sizeof gim, t.pictures[i].name);
        t.textureKeys[i] = HashName(gim);
    }

    SetSprite(&t, 141, 0, 0, 9, 22, 72);  // cartridge icon
    for (int i = 0; i < 5; ++i) SetSprite(&t, 142 + i, 0, 0, 64, 64, 73 + i);  // death-fade frames
    // Enemy pictures 147..153 (gs_enemy_00..06): the three standard enemies
    // stand in 128 x 256, the bosses fill the picture, the thrown shot is 32.
    const int enemySize[7][2] = {{128, 256}, {128, 256}, {128, 256}, {256, 256}, {256, 256}, {256, 256}, {32, 32}};
    for (int i = 0; i < 7; ++i) SetSprite(&t, 147 + i, 0, 0, enemySize[i][0], enemySize[i][1], 78 + i);
    for (int i = 0; i < 3; ++i) SetSprite(&t, 154 + i, i * 4, 0, 4, 256, 85);  // side-on strips
    SetSprite(&t, 157, 0, 0, 128, 25, 86);                                     // the stand picture
    SetSprite(&t, 202, 0, 0, 24, 24, 88);                                      // recovery item
    for (int i = 0; i < 44; ++i)          // large characters 158..201: 16 x 16 cells
        SetSprite(&t, 158 + i, (i % 16) * 16, (i / 16) * 16, 16, 16, 87);
    for (int i = 0; i < 11; ++i)  // small digits and colon 203..213: 7 x 13 cells
        SetSprite(&t, 203 + i, (i % 9) * 7, (i / 9) * 13, 7, 13, 89);
    SetSprite(&t, 214, 0, 0, 54, 7, 90);  // reload gauge frame, bar, marker
    SetSprite(&t, 215, 0, 8, 50, 3, 90);
    SetSprite(&t, 216, 56, 8, 3, 3, 90);
    for (int i = 0; i < 11; ++i)  // ammunition digits 226..235 and the sign 236
        SetSprite(&t, 226 + i, i * 10, 0, 10, 16, 98);
    SetSprite(&t, 237, 110, 0, 18, 16, 98);  // infinite mark

    SetPlacement(&t, 0, 106, 7, 7, 13, 203);  // score
    SetPlacement(&t, 1, 187, 7, 7, 13, 203);  // time
    SetPlacement(&t, 2, 241, 113, 0, 0, 0);   // suspend question
    SetPlacement(&t, 3, 339, 154, 0, 0, 0);   // "no"
    SetPlacement(&t, 4, 140, 154, 0, 0, 0);   // "yes"
    // Attack-effect offsets of enemy types 0, 1, 2 and 4 (two parts each).
    SetPlacement(&t, 13, 30, 40, 0, 0, 0);
    SetPlacement(&t, 14, 50, 90, 0, 0, 0);
    SetPlacement(&t, 21, 60, 30, 0, 0, 0);
    SetPlacement(&t, 22, 55, 90, 0, 0, 0);
    SetPlacement(&t, 31, 75, 50, 0, 0, 0);
    SetPlacement(&t, 32, 60, 110, 0, 0, 0);
    SetPlacement(&t, 46, 125, 20, 0, 0, 0);
    SetPlacement(&t, 47, 120, 100, 0, 0, 0);
    SetPlacement(&t, 60, 11, 6, 0, 0, 0);     // information title
    SetPlacement(&t, 61, 217, 70, 16, 16, 158);  // the entered name
    SetPlacement(&t, 62, 47, 123, 26, 26, 0);    // keyboard rows (30 apart)
    SetPlacement(&t, 63, 47, 153, 26, 26, 0);
    SetPlacement(&t, 64, 47, 183, 26, 26, 0);
    SetPlacement(&t, 65, 122, 223, 76, 26, 0);   // back, next, end (80 apart)
    SetPlacement(&t, 66, 0, 0, 0, 25, 0);        // ranking row step
    SetPlacement(&t, 67, -390, 47, 480, 0, 0);   // ranking start x, first row, slide
    SetPlacement(&t, 68, 0, 0, 16, 16, 158);     // rank label
    SetPlacement(&t, 69, 88, 0, 16, 16, 158);    // name
    SetPlacement(&t, 70, 284, 0, 16, 16, 158);   // number
    SetPlacement(&t, 72, 0, 0, 54, 7, 214);   // reload gauge
    SetPlacement(&t, 73, 0, 0, 50, 3, 215);
    SetPlacement(&t, 74, 0, 0, 3, 3, 216);
    const int resultY[] = {47, 72, 97, 122, 147, 182, 207};
    for (int i = 0; i < 7; ++i) SetPlacement(&t, 75 + i, 375, resultY[i], 16, 16, 158);
    SetPlacement(&t, 149, 92, 228, 10, 16, 226);  // reserve count
    SetPlacement(&t, 150, 82, 228, 10, 16, 236);  // the sign before it
    SetPlacement(&t, 151, 82, 246, 9, 22, 141);   // cartridge icons
    SetPlacement(&t, 152, 82, 246, 13, 22, 141);
    return t;
}

const Tables& GetTables() {
    static const Tables tables = BuildTables();
    return tables;
}

struct Loader {
    int step;   // 0 idle, 1 armed, 2 loading, 3 unpacking
    int named;  // texture loader: names of the list registered so far
};

struct State {
    TextureManagerRef base;
    TextureManagerRef stage;
    Loader cse, texture, bin;
    int loadFailed;
    uint8_t* const* musicData;
    const uint32_t* musicSizes;
    int currentMusic;
    const int32_t* stageNumber;
    const int32_t* course;
    GsSpriteFn sprite;
    GsRectFn rect;
    GsTextFn text;
};
State s_state = {TextureManagerRef(), TextureManagerRef(), {0, 0}, {0, 0}, {0, 0}, 0, nullptr, nullptr, -1, nullptr, nullptr,
                 nullptr, nullptr, nullptr};

void Arm(Loader* l) {
    if (l->step != 0) return;
    l->step = 1;
    l->named = 0;
    s_state.loadFailed = 0;
}

// Steps 1 and 2 of every loader: select the archive, queue, start; then wait.
// Returns true when the caller should run step 3 this frame.
bool StepQueue(Loader* l, const char* archive, const char* const* entries, int count, const char* tag) {
    ResourceManager* rm = GetResourceManager();
    if (l->step == 1) {
        GetSceneManager()->BeginLoading();
        rm->SetArchive(archive);
        for (int i = 0; i < count; ++i) rm->QueueFile(entries[i]);
        rm->StartLoad();
        HostPrintf("%s 1\n", tag);
        l->step = 2;
        return false;
    }
    if (l->step == 2) {
        if (!rm->IsLoaded()) return false;
        HostPrintf("%s 2\n", tag);
        l->step = 3;
        return false;
    }
    return l->step == 3;
}

void FinishLoad(Loader* l, bool ok) {
    if (!ok) s_state.loadFailed = 1;
    GetSceneManager()->EndLoading();
    l->step = 0;
}

}  // namespace

const GsPicture* gs_Util_Picture(int row) {
    return row >= 0 && row < GS_PICTURE_COUNT ? &GetTables().pictures[row] : nullptr;
}
const GsSprite* gs_Util_Sprite(int sprite) {
    return sprite >= 0 && sprite < GS_SPRITE_COUNT ? &GetTables().sprites[sprite] : nullptr;
}
const GsPlacement* gs_Util_Placement(int row) {
    return row >= 0 && row < GS_PLACEMENT_COUNT ? &GetTables().placements[row] : nullptr;
}
const char* gs_Util_CueName(int row) { return row >= 0 && row < GS_SE_COUNT ? kCueNames[row] : nullptr; }

void gs_Util_SetSpriteCallback(GsSpriteFn fn) { s_state.sprite = fn; }
GsSpriteFn gs_Util_GetSpriteCallback() { return s_state.sprite; }
void gs_Util_SetRectCallback(GsRectFn fn) { s_state.rect = fn; }
void gs_Util_SetTextCallback(GsTextFn fn) { s_state.text = fn; }
void gs_Util_InstallDrawCallbacks() {
    s_state.sprite = gs_Util_DrawSpriteCallback;
    s_state.rect = gs_Util_DrawRectCallback;
    s_state.text = gs_Util_DrawTextCallback;
}

namespace {
// The corners of a quad placed at (fx, fy), fw x fh on screen, showing the
// w x h of its texture from (u, v).
inline void PlaceQuad(TexturedVertex* q, float fx, float fy, float fw, float fh, int u, int v, int w, int h,
                      uint32_t c) {
    q[0] = {fx, fy, uint16_t(u), uint16_t(v), c};
    q[1] = {fx, fy + fh, uint16_t(u), uint16_t(v + h), c};
    q[2] = {fx + fw, fy + fh, uint16_t(u + w), uint16_t(v + h), c};
    q[3] = {fx + fw, fy, uint16_t(u + w), uint16_t(v), c};
}

// An unturned quad: drawn as placed, no world matrix.
inline void DrawFlatQuad(const QwTexture* texture, int x, int y, int u, int v, int w, int h, float sx, float sy,
                         int alpha, int r, int g, int b) {
    TexturedVertex q[4];
    PlaceQuad(q, float(x), float(y), float(w) * sx, float(h) * sy, u, v, w, h, Util_MakeColor(alpha, r, g, b));
    TexturedPrimitive::Draw(texture, q, alpha < 255 ? 1 : 0);
}

const QwTexture* PictureTexture(const TextureManagerRef& set, const Tables& tables, int picture) {
    return set ? set->FindByKey(tables.textureKeys[picture]).get() : nullptr;
}

// The quad of a sprite row already looked up; the texture handle is the
// set's own, not a copy.
inline void DrawSpriteQuad(const TextureManagerRef& set, const GsSprite* s, int x, int y, int u, int v, int w, int h,
                           int angle, float sx, float sy, int alpha, int r, int g, int b) {
    if (s->picture >= GS_PICTURE_COUNT) return;
    static const QwTextureRef kNone;
    const QwTextureRef& texture = set ? set->FindByKey(GetTables().textureKeys[s->picture]) : kNone;
    gs_Util_DrawTextureQuad(texture, x, y, u, v, w, h, angle, sx, sy, alpha, r, g, b);
}
}  // namespace

void gs_Util_DrawTexturedQuad(const TextureManagerRef& set, int sprite, int x, int y, int u, int v, int w, int h,
                              int angle, float sx, float sy, int alpha, int r, int g, int b) {
    if (const GsSprite* s = gs_Util_Sprite(sprite))
        DrawSpriteQuad(set, s, x, y, u, v, w, h, angle, sx, sy, alpha, r, g, b);
}

void gs_Util_DrawTextureQuad(const QwTextureRef& texture, int x, int y, int u, int v, int w, int h, int angle,
                             float sx, float sy, int alpha, int r, int g, int b) {
    // Unturned (nearly every sprite) the world matrix would be the identity
    // the screen already draws with: no matrix is loaded for it.
    if (angle == 0) {
        DrawFlatQuad(texture.get(), x, y, u, v, w, h, sx, sy, alpha, r, g, b);
        return;
    }
    const float fx = float(x), fy = float(y);
    TexturedVertex q[4];
    PlaceQuad(q, fx, fy, float(w) * sx, float(h) * sy, u, v, w, h, Util_MakeColor(alpha, r, g, b));
    // Turned about the quad's top-left corner; the translation is cut to
    // whole pixels.
    const double a = angle * 0.017453292;
    const float cs = float(std::cos(a)), sn = float(std::sin(a));
    Matrix4 world;
    std::memset(&world, 0, sizeof world);
    world.m[0] = cs;
    world.m[1] = sn;
    world.m[4] = -sn;
    world.m[5] = cs;
    world.m[10] = 1.0f;
    world.m[12] = float(int(fx - (cs * fx - sn * fy)));
    world.m[13] = float(int(fy - (sn * fx + cs * fy)));
    world.m[15] = 1.0f;
    MatrixStack::Load(&world);
    TexturedPrimitive::Draw(texture.get(), q, alpha < 255 ? 1 : 0);
    MatrixStack::Pop();
}

void gs_Util_DrawSpriteCallback(int sprite, int x, int y, int u, int v, int w, int h, int angle, float sx, float sy,
                                int alpha, int r, int g, int b) {
    gs_Util_DrawTexturedQuad(s_state.base, sprite, x, y, u, v, w, h, angle, sx, sy, alpha, r, g, b);
}
void gs_Util_DrawRectCallback(int alpha, int r, int g, int b, float x, float y, float w, float h) {
    Util_DrawColoredQuad(alpha, r, g, b, 0, 0, 0, 0, x, y, w, h);
}
void gs_Util_DrawTextCallback(int x, int y, int alpha, int r, int g, int b, const char* text) {
    Util_DrawTextPlain(alpha, r, g, b, text, float(x), float(y));
}

void gs_Util_DrawSpriteRaw(int sprite, int x, int y, int u, int v, int w, int h, int angle, float sx, float sy,
                           int alpha, int r, int g, int b) {
    if (s_state.sprite) s_state.sprite(sprite, x, y, u, v, w, h, angle, sx, sy, alpha, r, g, b);
}
namespace {
__attribute__((noinline)) void DrawSpriteRow(int sprite, const GsSprite* s, int x, int y, int angle, int alpha, int r,
                                             int g, int b, float sx, float sy) {
    gs_Util_DrawSpriteRaw(sprite, x, y, s->u, s->v, s->width, s->height, angle, sx, sy, alpha, r, g, b);
}
}  // namespace

void gs_Util_DrawSpriteEx(int sprite, int x, int y, int angle, int alpha, int r, int g, int b, float sx, float sy) {
    if (sprite < 0 || sprite >= GS_SPRITE_COUNT) return;
    const Tables& tables = GetTables();  // once for the row and its texture
    const GsSprite* s = &tables.sprites[sprite];
    // An unturned sprite through the gallery's own drawer (most of a frame's
    // sprites) goes straight to its quad with the row in hand.
    if (angle == 0 && s_state.sprite == gs_Util_DrawSpriteCallback) {
        if (s->picture < GS_PICTURE_COUNT) {
            DrawFlatQuad(PictureTexture(s_state.base, tables, s->picture), x, y, s->u, s->v, s->width, s->height, sx,
                         sy, alpha, r, g, b);
        }
        return;
    }
    DrawSpriteRow(sprite, s, x, y, angle, alpha, r, g, b, sx, sy);
}

void gs_Util_DrawSpriteTinted(int sprite, int x, int y, uint32_t colour) {
    const int alpha = int(colour >> 24);
    if (s_state.sprite != gs_Util_DrawSpriteCallback) {
        gs_Util_DrawSpriteEx(sprite, x, y, 0, alpha, int(colour & 0xFF), int(colour >> 8 & 0xFF),
                             int(colour >> 16 & 0xFF), 1, 1);
        return;
    }
    if (sprite < 0 || sprite >= GS_SPRITE_COUNT) return;
    // The tables once for the row and its texture (the rankings draw a
    // hundred sprites a frame).
    const Tables& tables = GetTables();
    const GsSprite* s = &tables.sprites[sprite];
    if (s->picture >= GS_PICTURE_COUNT) return;
    const QwTexture* texture = PictureTexture(s_state.base, tables, s->picture);
    // DrawFlatQuad's at scale 1, with the colour made once by the caller.
    TexturedVertex q[4];
    PlaceQuad(q, float(x), float(y), float(s->width), float(s->height), s->u, s->v, s->width, s->height, colour);
    TexturedPrimitive::Draw(texture, q, alpha < 255 ? 1 : 0);
}

void gs_Util_DrawFlatQuad(const QwTexture* texture, int x, int y, int u, int v, int w, int h, int alpha, int r, int g,
                          int b) {
    DrawFlatQuad(texture, x, y, u, v, w, h, 1, 1, alpha, r, g, b);
}
void gs_Util_DrawSpriteXY(int sprite, int x, int y) { gs_Util_DrawSpriteEx(sprite, x, y, 0, 255, 255, 255, 255, 1, 1); }
void gs_Util_DrawSpriteAlpha(int sprite, int x, int y, int alpha) {
    gs_Util_DrawSpriteEx(sprite, x, y, 0, alpha, 255, 255, 255, 1, 1);
}
void gs_Util_DrawPlacement(int row) {
    if (const GsPlacement* p = gs_Util_Placement(row)) gs_Util_DrawSpriteXY(p->sprite, p->x, p->y);
}
void gs_Util_DrawStageSprite(int sprite, int x, int y, int u, int v, int w, int h, int angle, float sx, float sy,
                             int alpha, int r, int g, int b) {
    gs_Util_DrawTexturedQuad(s_state.stage, sprite, x, y, u, v, w, h, angle, sx, sy, alpha, r, g, b);
}
void gs_Util_DrawRect(int alpha, int r, int g, int b, float x, float y, float w, float h) {
    if (s_state.rect) s_state.rect(alpha, r, g, b, x, y, w, h);
}
void gs_Util_DrawTextEx(int x, int y, int, int alpha, int r, int g, int b, const char* text) {
    if (s_state.text && text) s_state.text(x, y, alpha, r, g, b, text);
}
void gs_Util_DrawText(int x, int y, const char* text) { gs_Util_DrawTextEx(x, y, 0, 255, 255, 255, 255, text); }
void gs_Util_DrawTextCentered(int x, int y, const char* text) {
    if (text) gs_Util_DrawText(x - Util_TextWidth(text) / 2, y, text);
}

void Util_CseSetPartHidden(const CseRef& layout, int part, int hide) {
    if (CSENode* node = layout ? layout->GetNodeById(part) : nullptr) node->SetVisible(hide);
}
void gs_Util_CseSetPartPosition(const CseRef& layout, int part, int x, int y) {
    if (CSENode* node = layout ? layout->GetNodeById(part) : nullptr) node->SetPosition(float(x), float(y));
}

void gs_Util_SetBaseTextures(const TextureManagerRef& set) { s_state.base = set; }
void gs_Util_ReleaseBaseTextures() { s_state.base.reset(); }
void gs_Util_SetStageTextures(const TextureManagerRef& set) { s_state.stage = set; }
void gs_Util_ReleaseStageTextures() { s_state.stage.reset(); }
const TextureManagerRef& gs_Util_GetStageTextures() { return s_state.stage; }

void gs_Util_StartTextureLoad() { Arm(&s_state.texture); }
int gs_Util_IsTextureLoadDone() { return s_state.texture.step == 0; }

namespace {
// Registers the list's names with the set (AddByName, name and key), up to
// `upTo` of them (all for -1), each once.
void AddTextureNames(const GsTextureName* names, const TextureManagerRef& set, int upTo) {
    Loader* l = &s_state.texture;
    if (!names || !set) return;
    for (const GsTextureName* n = names + l->named; n->name && (upTo < 0 || l->named < upTo); ++n, ++l->named)
        set->AddByName(n->name, n->key);
}
}  // namespace

void gs_Util_UpdateLoadTexture(const GsTextureName* names, const char* entry, const TextureManagerRef& set) {
    // Kept for the frame budget: the names go to the set in the two frames
    // the load waits in (steps 1 and 2, half in each), not with the pack in
    // step 3; ~50 names there put a stage's loading frame at about 34,500
    // instructions (budget 20,000). The names need nothing of the pack, and
    // every one is in the set before step 3 loads it.
    const int step = s_state.texture.step;
    if (step == 1) {
        int count = 0;
        for (const GsTextureName* n = names; n && n->name; ++n) ++count;
        AddTextureNames(names, set, count / 2);
    } else if (step == 2) {
        AddTextureNames(names, set, -1);
    }
    const char* const entries[] = {entry};
    if (!StepQueue(&s_state.texture, "targetrange.cpk", entries, 1, "gs_Util_UpdateLoadTexture")) return;
    ResourceManager* rm = GetResourceManager();
    TempHeap* temp = GetTempHeap();
    temp->SetActive(1);
    const void* pack = ResourceUnpackTemp(rm->GetDataByName(entry), rm->GetSizeByName(entry));
    if (!pack) HostPrintf("gs_Util_UpdateLoadTexture \"%s\" missing\n", entry);
    AddTextureNames(names, set, -1);
    if (pack && set) LoadCseTexturePack(pack, set, 4);
    ResourceFreeTemp();
    temp->SetActive(0);
    FinishLoad(&s_state.texture, pack != nullptr);
    HostPrintf("gs_Util_UpdateLoadTexture 3\n");
}

void gs_Util_StartBinLoad() { Arm(&s_state.bin); }
int gs_Util_IsBinLoadDone() { return s_state.bin.step == 0; }

void gs_Util_UpdateLoadBin(const char* name, const char* entry, void** packOut, uint8_t** dataOut,
                           uint32_t* sizeOut) {
    const char* const entries[] = {entry};
    if (!StepQueue(&s_state.bin, "targetrange.cpk", entries, 1, "gs_Util_UpdateLoadBin")) return;
    ResourceManager* rm = GetResourceManager();
    TempHeap* temp = GetTempHeap();
    temp->SetActive(1);
    void* pack = ResourceUnpackAlloc(rm->GetDataByName(entry), rm->GetSizeByName(entry));
    *packOut = pack;
    bool ok = false;
    PackReader reader;
    if (pack) reader.Attach(pack, ResourceUnpackedSize(rm->GetDataByName(entry), rm->GetSizeByName(entry)));
    const uint32_t key = HashName(name);
    const void* data = reader.IsAttached() ? reader.EntryData(key) : nullptr;
    const uint32_t size = data ? reader.EntrySize(key) : 0;
    HostPrintf("size = %d \n", int(size));
    if (data && size > 0) {
        uint8_t* buffer = static_cast<uint8_t*>(OperatorNewArray(size));
        if (buffer) {
            std::memset(buffer, 0, size);
            std::memcpy(buffer, data, size);
            *dataOut = buffer;
            *sizeOut = size;
            ok = true;
        } else {
            HostPrintf("mem failed\n");
        }
    } else {
        HostPrintf("gs_Util_UpdateLoadBin \"%s\" missing\n", name);
    }
    ResourceFreeTemp();
    temp->SetActive(0);
    FinishLoad(&s_state.bin, ok);
    HostPrintf("gs_Util_UpdateLoadBin 3\n");
}

void gs_Util_StartCseLoad() { Arm(&s_state.cse); }
int gs_Util_IsCseLoadDone() { return s_state.cse.step == 0; }

void gs_Util_UpdateLoadCseEx(GsCseSlot* slots, const char* archive, const char* packEntry, const char* textureEntry,
                             const char* const* names, int count, void** packOut) {
    const char* const entries[] = {textureEntry, packEntry};
    if (!StepQueue(&s_state.cse, archive, entries, 2, "gs_Util_UpdateLoadCseEx")) return;
    ResourceManager* rm = GetResourceManager();
    const void* textures = ResourceUnpackTemp(rm->GetDataByName(textureEntry), rm->GetSizeByName(textureEntry));
    void* pack = ResourceUnpackAlloc(rm->GetDataByName(packEntry), rm->GetSizeByName(packEntry));
    *packOut = pack;
    PackReader reader;
    if (pack) reader.Attach(pack, ResourceUnpackedSize(rm->GetDataByName(packEntry), rm->GetSizeByName(packEntry)));
    bool ok = reader.IsAttached() && textures;
    for (int i = 0; i < count; ++i) {
        slots[i].cse.reset(new CSE());
        slots[i].textures = Layout_CreateTextureManager(nullptr);
        const uint32_t key = HashName(names[i]);
        const void* data = reader.IsAttached() ? reader.EntryData(key) : nullptr;
        const uint32_t size = data ? reader.EntrySize(key) : 0;
        ok = ok && data;
        // The entry's address printed with %d is undefined (and differs run to
        // run): the line gives 1 for a found entry, 0 for a missing one.
        HostPrintf("GetData %d GetSize %d \n", data ? 1 : 0, int(size));
        slots[i].cse->Load(data, size, &slots[i].textures);
        if (textures) LoadCseTexturePack(textures, slots[i].textures, 4);
    }
    if (!ok) HostPrintf("gs_Util_UpdateLoadCseEx \"%s\" incomplete\n", count > 0 ? names[0] : "");
    ResourceFreeTemp();
    FinishLoad(&s_state.cse, ok);
    HostPrintf("gs_Util_UpdateLoadCseEx 3\n");
}

int gs_Util_LoadFailed() { return s_state.loadFailed; }

// A cue is played by its row's name; its handle tells whether it still plays.
// A stop by row stops the cue of that name in the game's bank, whichever
// handle started it.
int gs_Util_PlaySeByName(int row) {
    const char* name = gs_Util_CueName(row);
    return name ? GetSePlayer()->PlayByName(name) : -1;
}
void gs_Util_StopSeByName(int row) {
    if (const char* name = gs_Util_CueName(row)) GetSePlayer()->StopCue(HashName("sound/game12.sgd"), HashName(name));
}
int gs_Util_IsSePlaying(int handle) { return handle > 0 && GetSePlayer()->IsPlayingHandle(handle) ? 1 : 0; }
void gs_Util_StopAllSe() {
    for (int i = 0; i < GS_SE_COUNT; ++i) gs_Util_StopSeByName(i);
}
void gs_Util_InstallSoundTables() { Util_SetSoundTables(&kSoundTables); }

void gs_Util_SetMusicData(uint8_t* const* data, const uint32_t* sizes) {
    s_state.musicData = data;
    s_state.musicSizes = sizes;
}

void gs_Util_RestartMusic(int n, float seconds) {
    if (n < 0 || n > 2) return;
    s_state.currentMusic = n;
    StreamPlayer* player = GetStreamPlayer();
    player->Stop(1);
    player->CloseAll();
    player->PlayFrom(s_state.musicData ? s_state.musicData[n + 1] : nullptr, 1, 0, 0, seconds);
}
void gs_Util_PlayMusic(int n) {
    if (n < 0 || n > 2) return;
    s_state.currentMusic = n;
    StreamPlayer* player = GetStreamPlayer();
    player->Stop(1);
    player->CloseAll();
    player->PlayFrom(s_state.musicData ? s_state.musicData[n + 1] : nullptr, 60, 0, 0, 0.0f);
}
void gs_Util_StopMusic() {
    s_state.currentMusic = -1;
    GetStreamPlayer()->Stop(30);
}
int gs_Util_IsMusicPlaying() { return GetStreamPlayer()->IsPlaying() ? 1 : 0; }
float gs_Util_GetMusicPosition() { return GetStreamPlayer()->GetPosition(0); }
int gs_Util_GetCurrentMusic() { return s_state.currentMusic; }

void gs_Util_SetGameData(const int32_t* stageNumber, const int32_t* course) {
    s_state.stageNumber = stageNumber;
    s_state.course = course;
}
int gs_Util_GetStageNumber() { return s_state.stageNumber ? *s_state.stageNumber : 0; }
int gs_Util_GetCourse() { return s_state.course ? *s_state.course : 0; }

void gs_Fade_Init() {
    UtilFadeState* f = Util_GetFadeState();
    std::memset(f, 0, sizeof *f);
    f->duration = 45;
    f->black = 1;
    f->mode = 0;
    f->width = 640;
    f->height = 480;
}
// The kit's fader draw is this game's: black or white, by mode, nothing when clear.
void gs_Fade_Draw() { Util_DrawFade(); }

void gs_Util_Reset() {
    GetTables();  // built while the scene loads, not in its first frame that draws
    s_state = State{TextureManagerRef(), TextureManagerRef(), {0, 0}, {0, 0}, {0, 0}, 0, nullptr, nullptr, -1, nullptr, nullptr,
                    nullptr, nullptr, nullptr};
}
