// The stage script: a byte stream of commands (a big-endian opcode token, a
// space, then 5-byte fields of a big-endian value and a comma) read and run
// one by one as the frames go by, ended by "#/#". The executor also owns the
// area view layout (loaded and played while the view moves) and the display
// sprites.
#pragma once
#include <cstdint>

struct GS_TARGETRANGE_DATA;

enum {
    GS_OP_ESPAWN_EASY = 1, GS_OP_ESPAWN = 2, GS_OP_ESPAWN_FULL = 3, GS_OP_ENEMY_SPAWN = 4, GS_OP_WAIT_FRAME = 5,
    GS_OP_WAVE_WAIT = 6, GS_OP_NOP = 7, GS_OP_MOVE_AREA = 8, GS_OP_ITEM_SPAWN = 9, GS_OP_SHELTER_SPAWN = 10,
    GS_OP_REGIST_DISP_BG = 12, GS_OP_MOVE_DISP_BG = 13, GS_OP_DEL_DISP_BG = 14, GS_OP_DEL_SHELTER = 15,
    GS_OP_MOVE_SHELTER = 16, GS_OP_OPEN_HUSUMA = 17, GS_OP_DEL_ITEM = 18, GS_OP_MOVE_ITEM = 19
};
enum { GS_AREA_COUNT = 25, GS_DISPBG_COUNT = 100, GS_MAX_FIELDS = 10 };

struct GsDispBg {
    int32_t id, sprite, x, y, depth, active;
};

struct GsScriptManager {
    const uint8_t* text;
    uint32_t size;      // bytes of text: no read goes past it
    uint32_t position;  // read position
    int32_t running;
    int32_t waitCount;
    int32_t wave;
    int32_t areaLoading, area, areaMoving, moveDelay, moveFrame;
    int32_t finished;
    GsDispBg dispBg[GS_DISPBG_COUNT];
};

// The largest position, size or depth a stage command may give, either way.
constexpr int32_t GS_STAGE_VALUE_LIMIT = 65535;

// One command as read: its opcode and fields in file order.
struct GsCommand {
    int32_t opcode;
    int32_t fieldCount;
    int32_t fields[GS_MAX_FIELDS + 1];
};

// The number of fields of an opcode, -1 for a value that is no command.
int gs_Script_FieldCount(int opcode);
// Reads the opcode token at `pos`: its value and its length, or false.
bool gs_Script_ReadOpcode(const uint8_t* text, uint32_t size, uint32_t pos, int* opcode, uint32_t* length);
// Reads one field at `pos`: its value and the bytes it takes, or false.
bool gs_Script_ReadField(const uint8_t* text, uint32_t size, uint32_t pos, int32_t* value, uint32_t* length);
// Reads the command at *pos; on success fills `cmd`, moves *pos past it
// and answers true. Fields out of range (area, enemy kind, sprite, or a
// position, size or depth beyond GS_STAGE_VALUE_LIMIT either way) fail.
bool gs_Script_ReadCommand(const uint8_t* text, uint32_t size, uint32_t* pos, GsCommand* cmd);
// True when every command up to the end mark (or the text's end) reads;
// otherwise false with the byte offset of the first that does not.
bool gs_Script_Check(const uint8_t* text, uint32_t size, uint32_t* badAt);

void gs_Script_Init(GsScriptManager* m, const uint8_t* text, uint32_t size);
void gs_Script_Resume(GsScriptManager* m);
void gs_Script_Update(GsScriptManager* m, GS_TARGETRANGE_DATA* game);
int gs_Script_IsFinished(const GsScriptManager* m);
void gs_Script_DrawDispBg(const GsScriptManager* m);
void gs_Script_ReleaseArea(GS_TARGETRANGE_DATA* game);
// The area table.
const char* gs_Script_AreaLayout(int area);
const char* gs_Script_AreaTextures(int area);
