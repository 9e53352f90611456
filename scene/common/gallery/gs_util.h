// The shooting gallery's 2D draw and utility layer: sprites by number from
// fixed tables drawn through callbacks the scene installs, rectangles and
// texts, layout-part wrappers, step-wise loaders polled once a frame, the
// game's sound cues, its three music tracks and the fader. Everything is in
// pixels of the 480 x 272 screen.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Draw2D.h"
#include "host/Layout.h"
#include "host/NameHash.h"

// The picture, sprite and placement tables.
enum { GS_PICTURE_COUNT = 99, GS_SPRITE_COUNT = 238, GS_PLACEMENT_COUNT = 154 };
struct GsPicture {
    char name[32];
    uint16_t width, height;
};
struct GsSprite {
    uint16_t u, v, width, height, picture;
};
struct GsPlacement {
    int16_t x, y;
    uint16_t width, height;
    uint16_t c4, c5, c6;  // 128, 255 and 0 in every row
    uint16_t sprite;
};
const GsPicture* gs_Util_Picture(int row);
const GsSprite* gs_Util_Sprite(int sprite);  // null outside the table
const GsPlacement* gs_Util_Placement(int row);

// Cue rows.
enum GsCue {
    GS_SE_HANDGUN, GS_SE_SHOTGUN, GS_SE_RIFLE, GS_SE_GRENADE, GS_SE_WEAPON, GS_SE_RELOAD, GS_SE_HIT, GS_SE_BOMB,
    GS_SE_ENEMY_STAND, GS_SE_ENEMY_BROKEN, GS_SE_FUSUMA_OPEN, GS_SE_ITAMA_WALK, GS_SE_TATAMI_WALK, GS_SE_SELECT,
    GS_SE_KETTEI, GS_SE_ITAMA_WALK_M, GS_SE_TATAMI_WALK_M, GS_SE_ENEMY_ATTACK, GS_SE_DOG, GS_SE_ENEMY_VO1,
    GS_SE_ENEMY_VO2, GS_SE_ENEMY_VO3, GS_SE_ENEMY_VO4, GS_SE_ENEMY_VO5, GS_SE_RELOAD_VO, GS_SE_NG_01,
    GS_SE_END_SHOT, GS_SE_BOSS_SHOT, GS_SE_EXPLOSION, GS_SE_WALK, GS_SE_GUNSHOT_UP, GS_SE_COUNT
};
const char* gs_Util_CueName(int row);

// Draw callbacks.
typedef void (*GsSpriteFn)(int sprite, int x, int y, int u, int v, int w, int h, int angle, float sx, float sy,
                           int alpha, int r, int g, int b);
typedef void (*GsRectFn)(int alpha, int r, int g, int b, float x, float y, float w, float h);
typedef void (*GsTextFn)(int x, int y, int alpha, int r, int g, int b, const char* text);
void gs_Util_SetSpriteCallback(GsSpriteFn fn);
GsSpriteFn gs_Util_GetSpriteCallback();
void gs_Util_SetRectCallback(GsRectFn fn);
void gs_Util_SetTextCallback(GsTextFn fn);
void gs_Util_InstallDrawCallbacks();
void gs_Util_DrawSpriteCallback(int sprite, int x, int y, int u, int v, int w, int h, int angle, float sx, float sy,
                                int alpha, int r, int g, int b);
void gs_Util_DrawRectCallback(int alpha, int r, int g, int b, float x, float y, float w, float h);
void gs_Util_DrawTextCallback(int x, int y, int alpha, int r, int g, int b, const char* text);

void gs_Util_DrawSpriteXY(int sprite, int x, int y);
void gs_Util_DrawSpriteAlpha(int sprite, int x, int y, int alpha);
void gs_Util_DrawSpriteEx(int sprite, int x, int y, int angle, int alpha, int r, int g, int b, float sx, float sy);
// The same unturned and unscaled in a colour made by Util_MakeColor (its
// alpha decides the blending): the path of screens that draw a hundred
// sprites a frame.
void gs_Util_DrawSpriteTinted(int sprite, int x, int y, uint32_t colour);
void gs_Util_DrawSpriteRaw(int sprite, int x, int y, int u, int v, int w, int h, int angle, float sx, float sy,
                           int alpha, int r, int g, int b);
void gs_Util_DrawPlacement(int row);
void gs_Util_DrawStageSprite(int sprite, int x, int y, int u, int v, int w, int h, int angle, float sx, float sy,
                             int alpha, int r, int g, int b);
void gs_Util_DrawTexturedQuad(const TextureManagerRef& set, int sprite, int x, int y, int u, int v, int w, int h,
                              int angle, float sx, float sy, int alpha, int r, int g, int b);
// The unturned, unscaled quad on a texture the caller found.
void gs_Util_DrawFlatQuad(const QwTexture* texture, int x, int y, int u, int v, int w, int h, int alpha, int r, int g,
                          int b);
// The textured quad itself, on a texture the caller found.
void gs_Util_DrawTextureQuad(const QwTextureRef& texture, int x, int y, int u, int v, int w, int h, int angle,
                             float sx, float sy, int alpha, int r, int g, int b);
void gs_Util_DrawRect(int alpha, int r, int g, int b, float x, float y, float w, float h);
void gs_Util_DrawText(int x, int y, const char* text);
void gs_Util_DrawTextEx(int x, int y, int ignored, int alpha, int r, int g, int b, const char* text);
void gs_Util_DrawTextCentered(int x, int y, const char* text);

// Layout parts (node ids).
void Util_CseSetPartHidden(const CseRef& layout, int part, int hide);
void gs_Util_CseSetPartPosition(const CseRef& layout, int part, int x, int y);

// The base and stage texture sets.
void gs_Util_SetBaseTextures(const TextureManagerRef& set);
void gs_Util_ReleaseBaseTextures();
void gs_Util_SetStageTextures(const TextureManagerRef& set);
void gs_Util_ReleaseStageTextures();
const TextureManagerRef& gs_Util_GetStageTextures();

// A layout slot: the layout and the texture set it draws from.
struct GsCseSlot {
    CseRef cse;
    TextureManagerRef textures;
};

// Loaders: arm, then step once a frame until done. Arming does nothing while
// a load of the kind runs. A step that finds its entry missing or cannot
// allocate reports it and finishes with the failure flag set.
//
// A stage asks for ~50 texture names over its load's frames: their lengths
// and keys come with them, worked out when the code is built.
struct GsTextureName {
    const char* name;  // null ends a list
    uint32_t length;
    uint32_t key;
};
constexpr GsTextureName gs_TextureName(const char* name) {
    uint32_t length = 0;
    while (name[length]) ++length;
    return GsTextureName{name, length, HashNameConst(name)};
}
void gs_Util_StartTextureLoad();
void gs_Util_UpdateLoadTexture(const GsTextureName* names, const char* entry, const TextureManagerRef& set);
int gs_Util_IsTextureLoadDone();
void gs_Util_StartBinLoad();
void gs_Util_UpdateLoadBin(const char* name, const char* entry, void** packOut, uint8_t** dataOut,
                           uint32_t* sizeOut);
int gs_Util_IsBinLoadDone();
void gs_Util_StartCseLoad();
void gs_Util_UpdateLoadCseEx(GsCseSlot* slots, const char* archive, const char* packEntry, const char* textureEntry,
                             const char* const* names, int count, void** packOut);
int gs_Util_IsCseLoadDone();
// The last finished load of any kind failed; cleared by the next arming.
int gs_Util_LoadFailed();

// Sound.
// A row's cue played by name: its handle (-1 for a row without a cue).
int gs_Util_PlaySeByName(int row);
void gs_Util_StopSeByName(int row);
int gs_Util_IsSePlaying(int handle);
void gs_Util_StopAllSe();
void gs_Util_InstallSoundTables();
void gs_Util_SetMusicData(uint8_t* const* data, const uint32_t* sizes);
void gs_Util_PlayMusic(int n);
void gs_Util_RestartMusic(int n, float seconds);
void gs_Util_StopMusic();
int gs_Util_IsMusicPlaying();
float gs_Util_GetMusicPosition();
int gs_Util_GetCurrentMusic();

// The game whose stage and course the layer answers for (0 without one).
void gs_Util_SetGameData(const int32_t* stageNumber, const int32_t* course);
int gs_Util_GetStageNumber();
int gs_Util_GetCourse();

void gs_Fade_Init();
void gs_Fade_Draw();

// Forgets every piece of module state (an overlay's load).
void gs_Util_Reset();
