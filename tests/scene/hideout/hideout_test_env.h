// A hideout without the loader: the menu files made in code (packs by
// PackWriter, the message file by MessageFile) and put in the resource
// manager, the scene made and run frame by frame as the runner runs it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/NameHash.h"
#include "host/SceneManager.h"
#include "hostcore/MessageFile.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/hideout/HideoutManuBase.h"
#include "scene/hideout/HideoutMenuController.h"
#include "scene/hideout/SceneHideout.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/SoundBanks.h"
#include "tests/support/TableBytes.h"

namespace hideout_test {
using table_bytes::Bytes;
using table_bytes::PutU16;
using table_bytes::PutU32;
// A setting table: count, record size, records.
using table_bytes::Table;
// Copies the characters alone, with no terminating zero; a caller that needs one appends it to the
// string first, as the layout entries do.
inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// A heat-action record.
inline void HeatRecord(Bytes* b, const char* name, int tab, int style, int bound) {
    // The fields add up to 4 + 4 + 2 + 1 + 1 = 12 bytes, which has to stay equal to the record
    // size given to Table for this data.
    PutU32(b, HashName(name));
    PutU32(b, HashName((std::string(name) + "_INFO").c_str()));
    PutU16(b, uint16_t(tab));
    b->push_back(uint8_t(style));
    b->push_back(uint8_t(bound));
}
// Four 32-bit words, so 16 bytes a record, the size Table is given for the clothes. `name` is
// stored only as hashes, of itself and of itself with _INFO added.
inline void ClothesRecord(Bytes* b, int costume, const char* name, int item) {
    PutU32(b, uint32_t(costume));
    PutU32(b, HashName(name));
    PutU32(b, HashName((std::string(name) + "_INFO").c_str()));
    PutU32(b, uint32_t(item));
}

// The menus' files by key, as the sample disc has them in kind.
struct HideoutFiles {
    // Install builds the packs from these fields when it is called, so a test's changes count only
    // if made before Open.
    std::vector<PackWriter::Entry> settings;
    std::vector<PackWriter::Entry> layouts;
    std::vector<PackWriter::Entry> layoutTextures;
    std::vector<PackWriter::Entry> textures = {{0x1234u, Text("GIM")}};
    // Resources of hostcore's common library the menus read by key.
    std::vector<PackWriter::Entry> common;
    // One text a line, its name up to the first space. The suit names are the ones hashed into the
    // clothes records.
    std::string messages =
        "AZZ_0001 Leave?\nCMN_QUESTION ???\nCMN_QUESTION_LONG ??????\nSUIT_GREY Grey suit\n"
        "SUIT_WHITE White suit\nTRACKSUIT Tracksuit\nACL_16819 Wearing %s\n";
    bool withMotions = true;

    HideoutFiles() {
        Bytes heat;
        HeatRecord(&heat, "HEAT_A", 1, 0, 0);
        HeatRecord(&heat, "HEAT_B", 2, 0, 0);
        HeatRecord(&heat, "HEAT_BOUND", 1, 3, 1);
        HeatRecord(&heat, "HEAT_C", 5, 0, 0);
        // The count is kept by hand: 4 records of 12 bytes for the four HeatRecord calls above.
        // Adding a record means raising it.
        Set(0x85B208F2u, Table(4, 12, heat));
        Bytes clothes;
        // Items 900 and 901 are given a count of 1 in the fixture's SetUp; 904 gets none there.
        ClothesRecord(&clothes, 0, "SUIT_GREY", 900);
        ClothesRecord(&clothes, 1, "SUIT_WHITE", 901);
        ClothesRecord(&clothes, 4, "TRACKSUIT", 904);
        Set(0xD2AC57C9u, Table(3, 16, clothes));
        Bytes frame;
        // Signed values go in as their 16-bit patterns, so -20 is written as 0xFFEC. The eleven of
        // them form one table, shared by the seven keys below.
        for (int16_t m : {40, 60, 400, 160, 0, 0, 300, 2, 320, -20, 2}) PutU16(&frame, uint16_t(m));
        for (uint32_t key : {0x63279F7Cu, 0x5F91933Au, 0xEC4071F1u, 0xEC5D8500u, 0xB7E7B942u, 0x89ECFD4Cu, 0xCE990AC1u})
            Set(key, Table(11, 2, frame));
        Set(HashName("texture.bin"), Table(1, 8, Bytes{0x11, 0x22, 0x33, 0x44, 0, 0, 64, 32}));
        // The added zero survives because Text copies by the string's length. The name after the
        // semicolon is the one whose hash keys the layout texture below.
        layouts.push_back({HideoutMenuController::kLayoutKey, Text(std::string("CSE_hideout;bg_tex") + '\0')});
        layouts.push_back({0xA77E2D9Cu, Text(std::string("CSE_clothes") + '\0')});
        layoutTextures.push_back({HashName("bg_tex"), Text("GIM")});
    }
    // Replaces the data of a key already there, so a test can override a default table without
    // leaving two entries for one key.
    void Set(uint32_t key, const Bytes& data) {
        for (auto& e : settings)
            if (e.key == key) {
                e.data = data;
                return;
            }
        settings.push_back({key, data});
    }
    // Puts the six files (those not dropped) into the resource manager.
    void Install(uint32_t dropKey = 0) const {
        ResourceControl::Clear();
        auto put = [&](uint32_t key, const Bytes& data) {
            // The default dropKey of 0 matches none of the fixed keys, so nothing is dropped.
            if (key != dropKey) ResourceControl::Add(key, data.data(), uint32_t(data.size()));
        };
        put(0x327C6D2Au, PackWriter::Build(textures));
        put(0x388D4098u, PackWriter::Build(layoutTextures));
        put(0xF92B7B1Cu, PackWriter::Build(layouts));
        put(0x0A322FB1u, PackWriter::Build(settings));
        if (withMotions)
            put(0xE4AAA44Du, PackWriter::Build({{0x48EE5828u, Bytes{0x31, 0x4D, 0x4F, 0x54, 60, 0, 0, 0}}}));
        std::vector<MessageFile::Text> texts;
        std::vector<std::string> errors;
        MessageFile::Parse(messages, &texts, &errors);
        put(0x218F9CA6u, MessageFile::Write(texts));
        // These go in as they are under their own keys, not wrapped in a pack, and dropKey applies
        // to them too.
        for (const auto& e : common) put(e.key, e.data);
    }
};

class HideoutTest : public ::testing::Test, public FrameSteps<HideoutTest, 300> {
    // The base drives the test through Frame, which is protected here.
    friend class FrameSteps<HideoutTest, 300>;

protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        // The scene plays its music and ambience from the sample disc.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        // Owned: the grey and white suits; worn: the grey one.
        ItemStore::SetCount(ItemStorePtr, 900, 1);
        ItemStore::SetCount(ItemStorePtr, 901, 1);
    }
    void TearDown() override {
        // Still null if SetUp's assertion failed, as TearDown runs even then, or if the test never
        // called Open.
        if (scene) {
            scene->Finalize();
            delete scene;
        }
        StandIn::Reset();
    }

    // Set `files` and `drop` beforehand, and call it once a test: TearDown finishes the one scene
    // held in `scene`.
    void Open(int menu, int flag, int cursor) {
        files.Install(drop);
        const SceneRequest request = {7, {menu, flag, cursor}};
        SceneManagerControl::OpenScene(&request);
        scene = new SceneHideout;
        scene->Initialize();
    }
    void Frame(uint32_t held = 0, int stickX = 0, int stickY = 0) {
        // Input and clock are set before the updates, so the scene's Update comes last and sees
        // this frame's state. Frame() with no arguments releases whatever the previous call held.
        PadControl::SetHeld(held, stickX, stickY);
        FrameClockControl::Advance();
        MessageWindowControl::FrameUpdate();
        GameMenuControl::FrameUpdate();
        SaveDataDialogControl::FrameUpdate();
        scene->Update();
    }
    HideoutMenuController* Controller() { return scene->Controller(); }
    // Runs until the menu of `id` takes input (no switch running).
    bool WaitForMenu(int id) {
        // The id alone is not enough: the menu must also exist and not be closing. A false result
        // means it never got there, so check it.
        return RunUntil(
            [&] { return Controller()->currentId == id && !Controller()->closing && Controller()->current; });
    }
    template <class Menu>
    Menu* Current() {
        // Null when no menu is current or when it is of another type than `Menu`.
        return dynamic_cast<Menu*>(Controller()->current);
    }

    HideoutFiles files;
    uint32_t drop = 0;
    SceneHideout* scene = nullptr;
};
}  // namespace hideout_test
