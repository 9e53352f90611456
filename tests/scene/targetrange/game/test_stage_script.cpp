// The stage script: reading commands from the big-endian stream, waits,
// the end mark, unreadable commands, view moves and the commands that only
// read their fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/tools/stagetool/StageWriter.h"
#include "scene/targetrange/game/gs_script.h"
#include "tests/scene/targetrange/game/GalleryFixture.h"

namespace {

// Callers use the returned bytes, so the check is an EXPECT: an ASSERT can't be used in a function
// that returns a value. On a parse failure the writer's error text goes into the failure message
// and the test carries on with whatever bytes were produced.
std::vector<uint8_t> StageFromText(const char* text) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(StageWriter::FromText(text, &out, &error)) << error;
    return out;
}

class StageScriptTest : public ::testing::Test, public GalleryGameFixture {
protected:
    // Copies the bytes into the fixture before handing over their address, because callers pass
    // temporaries such as StageFromText's result, which die at the end of the calling statement.
    // Another Start replaces the buffer and sets up the same manager again.
    GsScriptManager* Start(const std::vector<uint8_t>& bytes) {
        bytes_ = bytes;
        gs_Script_Init(&Game()->script, bytes_.data(), uint32_t(bytes_.size()));
        return &Game()->script;
    }
    // One play frame of the script as the manager runs it.
    void ScriptFrame() {
        // Resume comes before Update and is skipped while a wave runs. With no wave, a WaveWait
        // met in frame 1 is therefore released at the start of frame 2, which the wait table below
        // relies on.
        GsScriptManager* m = &Game()->script;
        if (!m->wave) gs_Script_Resume(m);
        gs_Script_Update(m, Game());
    }
    std::vector<uint8_t> bytes_;
};

TEST(StageScriptReader, FieldsAreBigEndianWithTheCommaSearchedFromTheFifthByte) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
        int32_t value;
        uint32_t length;
    };
    // A field is four value bytes and a comma, so length 5 includes the comma. In the first row
    // the value bytes are themselves commas and must not end the field. In the third row the comma
    // is the eleventh byte, beyond the reach of the search. 0xFFFFFFCE read as signed is -50.
    const Case cases[] = {
        {"commas among the value's bytes", {0x2C, 0x2C, 0x2C, 0x2C, ','}, true, 0x2C2C2C2C, 5},
        {"negative", {0xFF, 0xFF, 0xFF, 0xCE, ','}, true, -50, 5},
        {"no comma in ten bytes", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, ','}, false, 0, 0},
        {"cut short", {0, 0, 0, 1}, false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t v = 0;
        uint32_t len = 0;
        EXPECT_EQ(c.ok, gs_Script_ReadField(c.bytes.data(), uint32_t(c.bytes.size()), 0, &v, &len)) << c.name;
        // Value and length are compared on success alone; the zeros in the failing rows are not
        // checked.
        if (c.ok) {
            EXPECT_EQ(c.value, v) << c.name;
            EXPECT_EQ(c.length, len) << c.name;
        }
    }
}

TEST_F(StageScriptTest, WaitsCountFramesAndTheEndMarkWinsOverAWait) {
    struct Case {
        const char* text;
        int frameRegistered;  // frame the display sprite appears (0 never)
        int frameFinished;    // frame the script reports its end
    };
    // A wait of N puts the next command in frame N + 2: WaitFrame 0 gives frame 2 and WaitFrame 3
    // gives frame 5. When the end mark directly follows the wait, the script ends in frame 2
    // without sitting out the count, so WaitFrame 5 finishes there and not in frame 7.
    const Case cases[] = {
        {"RegistDispBg 1 5 10 20 30\n", 1, 1},
        {"WaitFrame 0\nRegistDispBg 1 5 10 20 30\n", 2, 2},
        {"WaitFrame 3\nRegistDispBg 1 5 10 20 30\n", 5, 5},
        {"WaitFrame 5\n", 0, 2},
        {"WaveWait\nRegistDispBg 1 5 10 20 30\n", 2, 2},  // no wave running: one frame
    };
    for (const Case& c : cases) {
        // Initialising has to clear the display sprites of the previous row; a sprite 1 still
        // active would be recorded as registered in frame 1 where the table expects 2 or 5.
        GsScriptManager* m = Start(StageFromText(c.text));
        int registered = 0, finished = 0;
        for (int f = 1; f <= 8; ++f) {
            ScriptFrame();
            if (!registered && m->dispBg[1].active) registered = f;
            if (!finished && gs_Script_IsFinished(m)) finished = f;
        }
        EXPECT_EQ(c.frameRegistered, registered) << c.text;
        EXPECT_EQ(c.frameFinished, finished) << c.text;
    }
}

TEST_F(StageScriptTest, CommandsReadTheirFieldsInFileOrder) {
    std::vector<uint8_t> bytes;
    // The command is built by hand so that the test doesn't depend on the writer's encoding:
    // opcode 12, a space, then five big-endian fields. The third value, 0x2C2C, holds two comma
    // bytes, so a reader that split at the first comma would shift the fields after it.
    bytes.insert(bytes.end(), {12, ' '});
    for (uint32_t v : {7u, 201u, 0x2C2Cu, 0xFFFFFFCEu, 3u})
        bytes.insert(bytes.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), ','});
    StageWriter::AppendEnd(&bytes);
    GsScriptManager* m = Start(bytes);
    ScriptFrame();
    const GsDispBg& d = m->dispBg[7];
    EXPECT_EQ(1, d.active);
    EXPECT_EQ(201, d.sprite);
    EXPECT_EQ(0x2C2C, d.x);
    EXPECT_EQ(-50, d.y);
    EXPECT_EQ(3, d.depth);
    EXPECT_TRUE(gs_Script_IsFinished(m));
}

TEST_F(StageScriptTest, ACommandThatCannotBeReadEndsTheScriptWithItsOpcode) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int opcode;
    };
    std::vector<uint8_t> truncated;
    StageWriter::AppendCommand(&truncated, 5, {30});
    // Two bytes less leave the command's single field incomplete.
    truncated.resize(truncated.size() - 2);
    std::vector<uint8_t> badArea, badKind, badSprite;
    StageWriter::AppendCommand(&badArea, 8, {25});
    StageWriter::AppendCommand(&badKind, 4, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    StageWriter::AppendCommand(&badSprite, 12, {0, 238, 0, 0, 0});
    // Positions near the integer range's ends overflowed placing hit shapes.
    std::vector<uint8_t> farEnemy, deepShelter, wideShelter, farItem, farTarget;
    StageWriter::AppendCommand(&farEnemy, 4, {1, 0x7FFFFFCE, 20, 110, 9, 0, 0, 0, 0, 0});
    StageWriter::AppendCommand(&deepShelter, 10, {0, 0, 0, -65536, 10, 10});
    StageWriter::AppendCommand(&wideShelter, 10, {0, 0, 0, 0, 65536, 10});
    StageWriter::AppendCommand(&farItem, 19, {0, 0, INT32_MIN, 0});
    StageWriter::AppendCommand(&farTarget, 4, {1, 0, 0, 110, 10, 0, 0, 70000, 0, 30});
    // In the three opcode rows an end mark follows the bad byte. A reader that skipped the byte
    // would also report a finished script, so the position staying at 0 and the console line are
    // what prove that the command was refused.
    const Case cases[] = {{"opcode 11", {11, ' ', '#', '/', '#'}, 11},
                          {"opcode 0", {0, ' ', '#', '/', '#'}, 0},
                          {"opcode 20", {20, ' ', '#', '/', '#'}, 20},
                          {"truncated", truncated, 5},
                          {"area 25", badArea, 8},
                          {"enemy kind 10", badKind, 4},
                          {"sprite 238", badSprite, 12},
                          {"enemy x near the largest int", farEnemy, 4},
                          {"shelter depth -65536", deepShelter, 10},
                          {"shelter width 65536", wideShelter, 10},
                          {"item y the smallest int", farItem, 19},
                          {"enemy target y 70000", farTarget, 4}};
    for (const Case& c : cases) {
        // Several rows share an opcode (4 and 10 come up more than once), so a message left from
        // an earlier row could satisfy the search. The newline in the searched text keeps an
        // opcode from matching the start of a longer number.
        Console::Clear();
        GsScriptManager* m = Start(c.bytes);
        ScriptFrame();
        EXPECT_TRUE(gs_Script_IsFinished(m)) << c.name;
        EXPECT_EQ(0u, m->position) << c.name;
        EXPECT_NE(std::string::npos, Console::Text().find("func failed = " + std::to_string(c.opcode) + "\n"))
            << c.name << ": " << Console::Text();
    }
    // The limits themselves are positions a stage may give.
    std::vector<uint8_t> edge;
    // One step inside the refused -65536 and 65536. The command is read directly, without a frame
    // or an end mark, and the position must land exactly on the end of the bytes.
    StageWriter::AppendCommand(&edge, 10, {0, -65535, 65535, -65535, 65535, 1});
    uint32_t pos = 0;
    GsCommand cmd;
    EXPECT_TRUE(gs_Script_ReadCommand(edge.data(), uint32_t(edge.size()), &pos, &cmd));
    EXPECT_EQ(edge.size(), pos);
}

TEST_F(StageScriptTest, OpcodesThatOnlyReadTheirFieldsChangeNothing) {
    const char* text =
        "EspawnEasy 1 2 3\nEspawn 1 2 3 4 5\nEspawnFull 1 2 3 4 5 6 7 8\nNop\nWaitFrame 9\n";
    GsScriptManager* m = Start(StageFromText(text));
    // The snapshot is taken after initialising, so the comparison covers just what the frame's
    // commands changed.
    GsScriptManager before = *m;
    ScriptFrame();
    // A count of 9 proves that the reader got through the four commands before the wait; a wrong
    // field count in one of them would have lost its place.
    EXPECT_EQ(9, m->waitCount);
    EXPECT_EQ(bytes_.size() - 3, m->position);  // stopped in front of the end mark
    // These three fields may differ after reading and waiting, so they are copied over. Any other
    // byte written by the commands makes the comparison fail.
    before.position = m->position;
    before.waitCount = m->waitCount;
    before.running = m->running;
    EXPECT_EQ(0, std::memcmp(&before, m, sizeof before));
}

TEST_F(StageScriptTest, AViewMoveLocksThePlayerThenEndsItsReloadsWithTheWaitLayoutByArea) {
    struct Case {
        int area;
        bool waitShown;
        bool reloadCue;
    };
    // Each of the three areas must end with a full magazine. Area 2 alone shows the wait layout,
    // and area 0 refills the handgun without playing the reload cue.
    const Case cases[] = {{2, true, true}, {4, false, true}, {0, false, false}};
    for (const Case& c : cases) {
        GalleryGameFixture fresh;  // a clean game for each area
        GS_TARGETRANGE_DATA* g = fresh.Game();
        std::vector<uint8_t> bytes;
        StageWriter::AppendCommand(&bytes, 8, {c.area});
        StageWriter::AppendEnd(&bytes);
        // The local byte vector has to live until the move ends, since the later updates continue
        // from this one initialisation.
        gs_Script_Init(&g->script, bytes.data(), uint32_t(bytes.size()));
        GsWeapon& handgun = g->player.weapons.weapons[GS_WEAPON_HANDGUN];
        // Starts a reload from 2 cartridges, so that the move has one in progress to finish:
        // afterwards the magazine holds 8 and the reloading flag is clear.
        handgun.magazine = 2;
        gs_WeaponSet_Reload(&g->player.weapons);

        gs_Script_Resume(&g->script);
        gs_Script_Update(&g->script, g);
        EXPECT_EQ(c.waitShown, fresh.PartShown(GS_CSE_WAIT, 0)) << "area " << c.area;
        EXPECT_EQ(1, g->player.locked);
        EXPECT_EQ(c.area, g->script.area);
        int frames = 1;
        // The limit of 200 frames turns a move that doesn't end into failed checks below instead
        // of a hang.
        while (g->script.areaMoving && frames < 200) {
            ResourceControl::FrameUpdate();  // the stage's files load between frames
            gs_Script_Update(&g->script, g);
            ++frames;
        }
        EXPECT_EQ(0, g->player.locked) << "area " << c.area;
        EXPECT_EQ(0, handgun.reloading);
        EXPECT_EQ(8, handgun.magazine);
        EXPECT_FALSE(fresh.PartShown(GS_CSE_WAIT, 0));
        EXPECT_TRUE(gs_Script_IsFinished(&g->script)) << "the move ends and the mark follows in its frame";
        const auto& cues = SoundControl::NamedCues();
        // Exactly one cue is required, not at least one, so cues must not carry over from the
        // previous area's game.
        EXPECT_EQ(c.reloadCue, std::count(cues.begin(), cues.end(), std::string("gs_reload")) == 1) << c.area;
        EXPECT_NE(nullptr, g->bgLayouts[0].cse.get());
    }
}

}  // namespace
