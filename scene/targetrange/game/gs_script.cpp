/*
 * Runs a stage from a byte script: gs_Script_Update reads commands and applies them to the game
 * until one asks to stop, then goes on from there in a later call. A command is an opcode, a space
 * and a fixed number of big-endian fields, each ended by a comma; the mark #/# ends the text.
 * gs_Script_Check walks the text with the same command reader that play uses. An area move spans
 * many updates, from load through delay to view, with the player locked meanwhile. Init leaves the
 * script stopped, so Resume must come before Update reads anything.
 */
#include "scene/targetrange/game/gs_script.h"

#include <cstring>

#include "host/Console.h"
#include "host/ResourceManager.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/targetrange/game/gs_game.h"

namespace {

// Fields per opcode (-1: not a command).
const int8_t kFieldCounts[20] = {-1, 3, 5, 8, 10, 1, 0, 0, 1, 6, 6, -1, 5, 4, 1, 1, 4, 0, 1, 4};

// This counts the separator too, so at most nine bytes can stand before it.
constexpr uint32_t kSearch = 10;  // bytes a token or field separator is looked for in

struct AreaRow {
    const char* layout;
    const char* textures;
};
// Indexed by the area number from the script. AreaCue and AreaHidesWait use the same numbers as
// literals, so a row inserted in the middle would shift their meaning.
const AreaRow kAreas[GS_AREA_COUNT] = {
    {"gs_anibg_st1_start.cse", "DATA_BG000"},        {"gs_anibg_st1_move0.cse", "DATA_BG000"},
    {"gs_anibg_st1_move1.cse", "DATA_BG001"},        {"gs_anibg_st1_move2.cse", "DATA_BG001"},
    {"gs_anibg_st1_end.cse", "DATA_BG001"},          {"gs_anibg_st2_start.cse", "DATA_BG002"},
    {"gs_anibg_st2_rouka0.cse", "DATA_BG003"},       {"gs_anibg_st2_rouka1.cse", "DATA_BG004"},
    {"gs_anibg_st2_kado.cse", "DATA_BG002"},         {"gs_anibg_st2_end.cse", "DATA_BG005"},
    {"gs_anibg_st3_start.cse", "DATA_BG006"},        {"gs_anibg_st3_inroom.cse", "DATA_BG006"},
    {"gs_anibg_st3_rotroom0.cse", "DATA_BG007"},     {"gs_anibg_st3_rotroom1.cse", "DATA_BG007"},
    {"gs_anibg_st3_rotroom2.cse", "DATA_BG007"},     {"gs_anibg_st3_rotroom3.cse", "DATA_BG007"},
    {"gs_anibg_st3_open0.cse", "DATA_BG008"},        {"gs_anibg_st3_outroom.cse", "DATA_BG009"},
    {"gs_anibg_st3_loopopen.cse", "DATA_BG010"},     {"gs_anibg_st3_loopmove.cse", "DATA_BG010"},
    {"gs_anibg_st3_intonoma.cse", "DATA_BG011"},     {"gs_anibg_st3_tonomamove0.cse", "DATA_BG012"},
    {"gs_anibg_st3_tonomaout.cse", "DATA_BG013"},    {"gs_anibg_st3_soto0.cse", "DATA_BG013"},
    {"gs_anibg_st3_soto1.cse", "DATA_BG013"}};

// The cue of an area's first view frame (-1 none).
int AreaCue(int area) {
    if (area == 0) return GS_SE_DOG;
    if ((area >= 5 && area <= 9) || area == 23 || area == 24) return GS_SE_ITAMA_WALK_M;
    if ((area >= 11 && area <= 15) || area == 17 || area == 19 || area == 21 || area == 22) return GS_SE_TATAMI_WALK_M;
    if (area == 20) return GS_SE_FUSUMA_OPEN;
    // Reached by areas 1 to 4, 10, 16 and 18, which start without a cue.
    return -1;
}

// Areas whose move shows no wait layout.
bool AreaHidesWait(int area) { return area == 0 || area == 4 || area == 5 || area == 9 || area == 10; }

bool AtEndMark(const GsScriptManager* m) {
    // The subtraction is unsigned and relies on position not passing size. That holds because
    // position moves just by what gs_Script_ReadCommand found inside the text.
    return m->size - m->position >= 3 && std::memcmp(m->text + m->position, "#/#", 3) == 0;
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The commands whose fields place something on the screen or in depth.
bool PlacesSomething(int opcode) {
    // All fields of these commands, ids and types included, are held to the stage limit by
    // gs_Script_ReadCommand. A new command that carries coordinates belongs in this list.
    switch (opcode) {
    case GS_OP_ENEMY_SPAWN:
    case GS_OP_ITEM_SPAWN:
    case GS_OP_SHELTER_SPAWN:
    case GS_OP_REGIST_DISP_BG:
    case GS_OP_MOVE_DISP_BG:
    case GS_OP_MOVE_SHELTER:
    case GS_OP_MOVE_ITEM: return true;
    default: return false;
    }
}

// The bytes at `pos` up to the first `sep` found at offset `from` or later
// (within ten bytes and the text) as a big-endian number, and their count.
bool ReadUntil(const uint8_t* text, uint32_t size, uint32_t pos, uint32_t from, uint8_t sep, uint32_t* value,
               uint32_t* length) {
    // Ruling out pos >= size first keeps the unsigned size - pos below from wrapping.
    if (!text || pos >= size) return false;
    const uint32_t avail = size - pos < kSearch ? size - pos : kSearch;
    for (uint32_t i = from; i < avail; ++i) {
        if (text[pos + i] != sep) continue;
        uint32_t v = 0;
        // The bytes 01 02 give 0x0102, or 258. With more than four bytes the earliest are shifted
        // out and the last four count. Both outputs are written on success alone.
        for (uint32_t k = 0; k < i; ++k) v = (v << 8) | text[pos + k];
        *value = v;
        *length = i;
        return true;
    }
    return false;
}

void MoveArea(GsScriptManager* m, GS_TARGETRANGE_DATA* g, int area) {
    HostPrintf("MoveArea %d start 1\n", area);
    // The old area goes first because bgLayouts[0] and bgPack, which the new load fills, hold one
    // area at a time.
    gs_Script_ReleaseArea(g);
    HostPrintf(" 2\n");
    gs_Util_StartCseLoad();
    // gs_Script_Update works these off in a fixed order: the load, then ten updates of delay, then
    // the view.
    m->areaLoading = 1;
    m->area = area;
    m->areaMoving = 1;
    m->moveDelay = 10;
    HostPrintf("shot reload lock\n");
    // StepView takes the lock off when the view has ended, and no further command runs before
    // that.
    gs_TargetrangePlayer_Lock(&g->player);
    if (!AreaHidesWait(area)) Util_CsePlay(gs_TargetrangeGame_Layout(g, GS_CSE_WAIT), 0, "DefaultAnim");
}

void DispBgCommand(GsScriptManager* m, const GsCommand& c) {
    const int id = c.fields[0];
    const char* name = c.opcode == GS_OP_REGIST_DISP_BG ? "RegistDispBg"
                       : c.opcode == GS_OP_MOVE_DISP_BG ? "MoveDispBg"
                                                        : "DelDispBg";
    // The id indexes dispBg directly and the reader does not compare it with the table size, so a
    // bad one is logged and dropped here.
    if (!InRange(id, 0, GS_DISPBG_COUNT - 1)) {
        HostPrintf("%s() id %d failed\n", name, id);
        return;
    }
    GsDispBg* d = &m->dispBg[id];
    if (c.opcode == GS_OP_REGIST_DISP_BG) {
        *d = GsDispBg{id, c.fields[1], c.fields[2], c.fields[3], c.fields[4], 1};
    } else if (c.opcode == GS_OP_MOVE_DISP_BG) {
        if (d->active) {
            // A move carries no sprite, so its position starts one field earlier than in a
            // registration, and the sprite stays as it was.
            d->x = c.fields[1];
            d->y = c.fields[2];
            d->depth = c.fields[3];
        }
    } else if (d->active) {
        *d = GsDispBg{0, 0, 0, 0, 0, 0};
    }
}

// Shelters and items by id.
void TargetCommand(GS_TARGETRANGE_DATA* g, const GsCommand& c) {
    const int id = c.fields[0];
    const int* f = c.fields;
    switch (c.opcode) {
    case GS_OP_ITEM_SPAWN: {
        HostPrintf("type = %d x = %d y = %d z = %d spawntype = %d\n", f[1], f[2], f[3], f[4], f[5]);
        // The game picks the slot and the command's own id field plays no part; later delete and
        // move commands address recovery items by slot number.
        const int slot = gs_TargetrangeGame_FreeRecoveryItem(g);
        if (slot < 0) {
            HostPrintf("item spawn failed\n");
            break;
        }
        // Type 0 places a recovery item and 1 to 4 an ammo item, while any other type places
        // nothing. The last field, f[5], is just logged.
        if (f[1] == 0)
            gs_RecoveryItem_Place(&g->recovery[slot], f[2], f[3], f[4]);
        else if (f[1] >= 1 && f[1] <= 4)
            gs_AmmoItem_Place(&g->ammo[slot], f[1], f[2], f[3], f[4]);
        break;
    }
    case GS_OP_SHELTER_SPAWN:
        HostPrintf("FuncShelterSpawn() id %d x %d y %d z %d w %d h %d\n", id, f[1], f[2], f[3], f[4], f[5]);
        if (!InRange(id, 0, GS_SHELTER_COUNT - 1)) {
            HostPrintf("FuncShelterSpawn() id %d failed\n", id);
            break;
        }
        // Removing first lets a script reuse an id whose shelter is still active.
        gs_TargetrangeShelter_Remove(&g->shelters[id]);
        gs_TargetrangeShelter_Regist(&g->shelters[id], f[1], f[2], f[3], f[4], f[5]);
        break;
    // An id in range that is not active is passed over without a message, here and in the moves
    // below.
    case GS_OP_DEL_SHELTER:
        if (!InRange(id, 0, GS_SHELTER_COUNT - 1)) {
            HostPrintf("FuncDelShelter() id %d failed\n", id);
        } else if (g->shelters[id].active) {
            HostPrintf("FuncDelShelter() id %d\n", id);
            gs_TargetrangeShelter_Remove(&g->shelters[id]);
        }
        break;
    case GS_OP_MOVE_SHELTER:
        if (!InRange(id, 0, GS_SHELTER_COUNT - 1)) {
            HostPrintf("FuncMoveShelter() id %d failed\n", id);
        } else if (g->shelters[id].active) {
            HostPrintf("FuncMoveShelter() id %d x %d y %d z %d\n", id, f[1], f[2], f[3]);
            gs_TargetrangeShelter_Move(&g->shelters[id], f[1], f[2], f[3]);
        }
        break;
    case GS_OP_DEL_ITEM:
        if (!InRange(id, 0, GS_RECOVERY_COUNT - 1))
            HostPrintf("FuncDelItem() id %d failed\n", id);
        else if (g->recovery[id].active)
            gs_RecoveryItem_Clear(&g->recovery[id]);
        break;
    case GS_OP_MOVE_ITEM:
        if (!InRange(id, 0, GS_RECOVERY_COUNT - 1))
            HostPrintf("FuncMoveItem() id %d failed\n", id);
        else if (g->recovery[id].active)
            gs_RecoveryItem_Move(&g->recovery[id], f[1], f[2], f[3]);
        break;
    default: break;
    }
}

// Runs one command; true when it stops the command loop.
bool RunCommand(GsScriptManager* m, GS_TARGETRANGE_DATA* g, const GsCommand& c) {
    switch (c.opcode) {
    case GS_OP_ENEMY_SPAWN: {
        const int slot = gs_TargetrangeGame_FreeEnemySlot(g);
        const int* f = c.fields;
        if (slot < 0)
            HostPrintf("scriptManager FuncEnemySpawn() failed\n");
        else
            gs_TargetrangeEnemy_Spawn(&g->enemies[slot], f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]);
        return false;
    }
    // Stops this update, and the count then holds back the next ones: with 3, the following
    // command runs on the fourth update after this one. A count of 0 or less still waits for the
    // next update.
    case GS_OP_WAIT_FRAME: m->waitCount = c.fields[0]; return true;
    // With running at 0 no command is read until gs_Script_Resume sets it again.
    case GS_OP_WAVE_WAIT: m->running = 0; return true;
    // Has to stop the loop, or the commands that follow would run before the new area is loaded
    // and shown.
    case GS_OP_MOVE_AREA: MoveArea(m, g, c.fields[0]); return true;
    case GS_OP_REGIST_DISP_BG:
    case GS_OP_MOVE_DISP_BG:
    case GS_OP_DEL_DISP_BG: DispBgCommand(m, c); return false;
    case GS_OP_OPEN_HUSUMA:
        HostPrintf("open husuma call\n");
        gs_Util_PlaySeByName(GS_SE_FUSUMA_OPEN);
        return false;
    case GS_OP_ITEM_SPAWN:
    case GS_OP_SHELTER_SPAWN:
    case GS_OP_DEL_SHELTER:
    case GS_OP_MOVE_SHELTER:
    case GS_OP_DEL_ITEM:
    case GS_OP_MOVE_ITEM: TargetCommand(g, c); return false;
    default: return false;  // 1..3 and 7 are read and change nothing
    }
}

void StepView(GsScriptManager* m, GS_TARGETRANGE_DATA* g, bool* endFrame) {
    // Without background layouts the GS_CSE_SLOTS layout is used, so the move still has an
    // animation whose end it can wait for.
    const CseRef& area = g->bgLayouts ? g->bgLayouts[0].cse : gs_TargetrangeGame_Layout(g, GS_CSE_SLOTS);
    Util_CseUpdate(area);
    // Zero just on the first view update of a move: the cap at 999 keeps the counter from coming
    // round, so the cue sounds once.
    if (m->moveFrame == 0) {
        const int cue = AreaCue(m->area);
        if (cue >= 0) gs_Util_PlaySeByName(cue);
    }
    m->moveFrame = Util_IncCapped(m->moveFrame, 999);
    // While the animation runs, endFrame keeps the caller out of the command loop. Once it is
    // done, commands go on in the same update.
    if (!Util_CseIsDone(area, 0)) {
        *endFrame = true;
        return;
    }
    // Both walk cues are stopped whatever the area, which saves asking which one AreaCue had
    // chosen.
    gs_Util_StopSeByName(GS_SE_ITAMA_WALK_M);
    gs_Util_StopSeByName(GS_SE_TATAMI_WALK_M);
    HostPrintf("bgAnime finished\n");
    m->areaMoving = 0;
    HostPrintf("shot reload unlock\n");
    // Pairs with the lock in MoveArea; every move has to come through here to give the player
    // back.
    gs_TargetrangePlayer_Unlock(&g->player);
    gs_WeaponSet_CancelReloads(&g->player.weapons);
    if (m->area != 0) gs_Util_PlaySeByName(GS_SE_RELOAD);
    Util_CseSetPartHidden(gs_TargetrangeGame_Layout(g, GS_CSE_WAIT), 0, 1);
}

// Loads the area layout; true once it is loaded (or could not be).
bool StepAreaLoad(GsScriptManager* m, GS_TARGETRANGE_DATA* g) {
    // With no layouts there is nothing to load, and true lets the move go on instead of waiting
    // forever.
    if (!g->bgLayouts) return true;
    const char* const names[] = {kAreas[m->area].layout};
    // Called again on each update until the load reports done. The area is a valid row here
    // because gs_Script_ReadCommand refuses other numbers.
    gs_Util_UpdateLoadCseEx(g->bgLayouts, "targetrange.cpk", "DATA_CSE", kAreas[m->area].textures, names, 1,
                            &g->bgPack);
    return gs_Util_IsCseLoadDone() != 0;
}

}  // namespace

// The result -1 covers numbers outside the table as well as its two gaps, 0 and 11.
int gs_Script_FieldCount(int opcode) { return opcode >= 0 && opcode < 20 ? kFieldCounts[opcode] : -1; }

bool gs_Script_ReadOpcode(const uint8_t* text, uint32_t size, uint32_t pos, int* opcode, uint32_t* length) {
    uint32_t v = 0;
    // Searching from offset 1 demands at least one opcode byte: 05 20 gives opcode 5 and length 1,
    // the space not counted. A value too large for int becomes -1, which has no field count and is
    // refused later.
    if (!ReadUntil(text, size, pos, 1, ' ', &v, length)) return false;
    *opcode = v <= 0x7FFFFFFFu ? int(v) : -1;
    return true;
}

bool gs_Script_ReadField(const uint8_t* text, uint32_t size, uint32_t pos, int32_t* value, uint32_t* length) {
    // Commas among the first four bytes are the value's own bytes.
    uint32_t v = 0, before = 0;
    // In 00 00 00 2C 2C the first 2C belongs to the value, 44, and the second ends the field; the
    // length is then 5, comma included. FF FF FF 9C reads as -100.
    if (!ReadUntil(text, size, pos, 4, ',', &v, &before)) return false;
    *value = int32_t(v);
    *length = before + 1;
    return true;
}

bool gs_Script_ReadCommand(const uint8_t* text, uint32_t size, uint32_t* pos, GsCommand* cmd) {
    int opcode = -1;
    uint32_t length = 0;
    if (!gs_Script_ReadOpcode(text, size, *pos, &opcode, &length)) return false;
    const int count = gs_Script_FieldCount(opcode);
    if (count < 0) return false;
    // Steps over the opcode and its space. The caller's position stays put until the whole command
    // has passed, so a failed read leaves it at the command's start.
    uint32_t at = *pos + length + 1;
    std::memset(cmd, 0, sizeof *cmd);
    cmd->opcode = opcode;
    cmd->fieldCount = count;
    for (int i = 0; i < count; ++i) {
        uint32_t used = 0;
        if (!gs_Script_ReadField(text, size, at, &cmd->fields[i], &used)) return false;
        at += used;
    }
    // Values that index the game's tables.
    if (opcode == GS_OP_MOVE_AREA && !InRange(cmd->fields[0], 0, GS_AREA_COUNT - 1)) return false;
    // Shelter, item and background ids are compared with their tables when the command runs, where
    // a bad one is logged and skipped instead of ending the stage.
    if (opcode == GS_OP_ENEMY_SPAWN && !InRange(cmd->fields[0], 0, 9)) return false;
    if (opcode == GS_OP_REGIST_DISP_BG && !InRange(cmd->fields[1], 0, GS_SPRITE_COUNT - 1)) return false;
    // Positions, sizes and depths: a value near the integer range's ends
    // overflowed where the hit rectangles are placed (base plus offset), so
    // the stage file is refused as damaged instead.
    if (PlacesSomething(opcode))
        for (int i = 0; i < count; ++i)
            if (!InRange(cmd->fields[i], -GS_STAGE_VALUE_LIMIT, GS_STAGE_VALUE_LIMIT)) return false;
    *pos = at;
    return true;
}

bool gs_Script_Check(const uint8_t* text, uint32_t size, uint32_t* badAt) {
    uint32_t pos = 0;
    // Empty text passes, and so does text without the mark if its last command ends exactly at
    // size. In play the failed read at that point finishes the stage.
    while (pos < size && !(size - pos >= 3 && std::memcmp(text + pos, "#/#", 3) == 0)) {
        GsCommand cmd;
        // A failed read has not moved pos, so the caller is told where the bad command starts.
        if (!gs_Script_ReadCommand(text, size, &pos, &cmd)) {
            *badAt = pos;
            return false;
        }
    }
    return true;
}

void gs_Script_Init(GsScriptManager* m, const uint8_t* text, uint32_t size) {
    std::memset(static_cast<void*>(m), 0, sizeof *m);
    // The pointer is kept and the bytes are not copied, so the text must outlive the manager. Null
    // text gets size 0, and the first running update then finishes the stage.
    m->text = text;
    m->size = text ? size : 0;
    m->position = 0;
}

void gs_Script_Resume(GsScriptManager* m) { m->running = 1; }
int gs_Script_IsFinished(const GsScriptManager* m) { return m->finished; }

void gs_Script_Update(GsScriptManager* m, GS_TARGETRANGE_DATA* g) {
    // Comes before the running test so that the flag can still fall while the script is stopped at
    // a wave wait.
    if (m->wave && !gs_TargetrangeGame_AnyEnemyActive(g)) m->wave = 0;
    if (!m->running) return;
    if (m->areaLoading) {
        if (!StepAreaLoad(m, g)) return;
        HostPrintf("script csebg load finished\n");
        m->areaLoading = 0;
        if (g->bgLayouts) {
            Util_CsePlay(g->bgLayouts[0].cse, 0, "DefaultAnim");
            Util_CseUpdate(g->bgLayouts[0].cse);
        }
        // Makes the first view update play the area's cue. That update comes later, once moveDelay
        // has run out.
        m->moveFrame = 0;
        return;
    }
    // Begins to count when the load is over, because the block above returns until then.
    if (m->moveDelay > 0) {
        --m->moveDelay;
        return;
    }
    if (m->areaMoving) {
        bool endFrame = false;
        StepView(m, g, &endFrame);
        if (endFrame) return;
    }
    for (;;) {
        // Tested before the wait count, so a wait placed right before the mark does not delay the
        // finish.
        if (AtEndMark(m)) {
            m->finished = 1;
            return;
        }
        if (m->waitCount >= 1) {
            --m->waitCount;
            return;
        }
        GsCommand cmd;
        // A local copy, so that m->position still points at the command if the read fails.
        uint32_t pos = m->position;
        if (!gs_Script_ReadCommand(m->text, m->size, &pos, &cmd)) {
            int opcode = -1;
            uint32_t length = 0;
            // Reads the opcode again for the message alone; it stays -1 if not even that much can
            // be read.
            gs_Script_ReadOpcode(m->text, m->size, m->position, &opcode, &length);
            HostPrintf("func failed = %d\n", opcode);
            // The bytes cannot be read again with another result: the
            // stage ends here rather than re-reading them every frame.
            m->finished = 1;
            return;
        }
        // Moved on before the command runs, so that a command which stops the loop is not read a
        // second time.
        m->position = pos;
        const bool stop = RunCommand(m, g, cmd);
        // Raised even when no enemy slot was free; the test at the top of the function lowers it
        // again once no enemy is active.
        if (cmd.opcode == GS_OP_ENEMY_SPAWN && !m->wave) m->wave = 1;
        if (stop) return;
    }
}

void gs_Script_DrawDispBg(const GsScriptManager* m) {
    // The script's depth is shifted by 100 for the queue, so 5 is drawn at 105.
    for (const GsDispBg& d : m->dispBg)
        if (d.active) gs_SpriteQueue_AddSprite(d.sprite, 0, 255, 255, 255, 255, d.depth + 100, 0, d.x, d.y, 1, 1);
}

void gs_Script_ReleaseArea(GS_TARGETRANGE_DATA* g) {
    // Does nothing when no area layout is held, so MoveArea can call it on the first move too.
    if (!g->bgLayouts || !g->bgLayouts[0].cse) return;
    HostPrintf("release cse bg\n");
    // The layout and its textures are let go before the pack is freed, and bgPack is nulled so
    // that no stale pointer remains for the next load.
    g->bgLayouts[0].cse.reset();
    g->bgLayouts[0].textures.reset();
    ResourceFree(g->bgPack);
    g->bgPack = nullptr;
}

// Gives null for a number outside the table, so callers need no range check of their own but must
// expect null.
const char* gs_Script_AreaLayout(int area) { return InRange(area, 0, GS_AREA_COUNT - 1) ? kAreas[area].layout : nullptr; }
const char* gs_Script_AreaTextures(int area) {
    return InRange(area, 0, GS_AREA_COUNT - 1) ? kAreas[area].textures : nullptr;
}
