// The town's files as hostcore's resource manager holds them, made in code,
// and a fixture that enters and leaves the town on them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/SequenceScript.h"
#include "hostcore/tools/packtool/PackManifest.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/city/CityState.h"
#include "tests/support/SoundBanks.h"

namespace city_test {

inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// One script's statements compiled as seqc compiles them (any command, its
// arguments unnamed); the test stops when the text does not parse.
inline std::vector<uint8_t> Compiled(const std::string& text) {
    SequenceScript::Program p;
    SequenceScript::Error e{};
    EXPECT_TRUE(SequenceScript::Parse(text.data(), text.size(), 1, nullptr, &p, &e)) << e.line << ": " << e.what;
    return SequenceScript::Write(p);
}

// A key in both data packs and one only in the common pack.
constexpr uint32_t kKeyInBoth = 0x00B07400u;
constexpr uint32_t kKeyCommonOnly = 0x00C0FFEEu;
inline uint32_t MainScriptKey() { return HashName("main_script"); }

// A pack from manifest text (the sample disc's readable source form); the
// test stops when the text does not parse.
inline std::vector<uint8_t> PackFromManifest(const std::string& text) {
    PackManifest::Manifest m;
    std::string error;
    EXPECT_TRUE(PackManifest::Parse(text, "fixture.manifest", ".", &m, &error)) << error;
    std::vector<PackWriter::Entry> entries;
    for (const auto& e : m.entries) entries.push_back({e.key, e.data, false, e.groupKey});
    return PackWriter::Build(entries);
}
// The data of the first entry of manifest text.
inline std::vector<uint8_t> EntryFromManifest(const std::string& text) {
    PackManifest::Manifest m;
    std::string error;
    EXPECT_TRUE(PackManifest::Parse(text, "fixture.manifest", ".", &m, &error)) << error;
    return m.entries.empty() ? std::vector<uint8_t>() : m.entries[0].data;
}

// Little-endian record building for the fixtures.
struct Record {
    std::vector<uint8_t> bytes;
    explicit Record(size_t size) : bytes(size, 0) {}
    Record& U8(size_t at, uint8_t v) { return bytes[at] = v, *this; }
    Record& S16(size_t at, int v) { return WriteU16LE(&bytes[at], uint16_t(v)), *this; }
    Record& U32(size_t at, uint32_t v) { return WriteU32LE(&bytes[at], v), *this; }
    Record& F32(size_t at, float v) { return WriteF32LE(&bytes[at], v), *this; }
    Record& Vec(size_t at, float x, float y, float z) { return F32(at, x).F32(at + 4, y).F32(at + 8, z); }
};

// A camera area: kind, priority, map-angle id, outer rectangle, eye,
// look-at, zoom, field of view, facing direction, distance-zoom-off byte,
// flag key.
struct AreaSpec {
    int kind = 2, priority = 1, angle = 10;
    float xMin = -1000, zMin = -1000, xMax = 1000, zMax = 1000;
    Vector3 eye{0, 300, -400}, look{0, 0, 0};
    float zoom = 1.0f, fov = 40.0f;
    int facing = -1, zoomOff = 0;
    uint32_t flag = 0;
    int walkers = -1;
};
inline std::vector<uint8_t> AreaRecord(const AreaSpec& a) {
    Record r(184);
    r.S16(0, a.kind).S16(2, a.priority).S16(4, a.angle).S16(110, a.walkers);
    r.F32(112, a.xMin).F32(116, a.zMin).F32(120, a.xMax).F32(124, a.zMax);
    r.Vec(128, a.eye.x, a.eye.y, a.eye.z).Vec(140, a.look.x, a.look.y, a.look.z);
    r.F32(152, a.zoom).F32(156, a.fov).U8(176, uint8_t(int8_t(a.facing))).U8(177, uint8_t(a.zoomOff)).U32(180, a.flag);
    return r.bytes;
}

// A placement file: the sections in the reader's order and the string pool.
struct PlaceSpec {
    std::vector<std::vector<uint8_t>> scenes, starts, setups, areas, triggers;
    std::string pool;
    std::vector<uint8_t> Build() const {
        const std::vector<std::vector<uint8_t>>* sections[5] = {&scenes, &starts, &setups, &areas, &triggers};
        std::vector<uint8_t> out(32, 0);
        WriteU32LE(&out[0], 0x45434C50u);
        WriteU32LE(&out[4], uint32_t(pool.size()));
        for (int s = 0; s < 5; ++s) WriteU32LE(&out[8 + 4 * s], uint32_t(sections[s]->size()));
        for (const auto* section : sections)
            for (const auto& rec : *section) out.insert(out.end(), rec.begin(), rec.end());
        out.insert(out.end(), pool.begin(), pool.end());
        return out;
    }
};
inline std::vector<uint8_t> StartRecord(float x, float y, float z, float scale = 1.0f) {
    return Record(24).Vec(0, x, y, z).Vec(12, scale, scale, scale).bytes;
}

// The town's motions: the player's stand motions and both fallbacks, each
// an entry whose second word is its frame count.
inline std::vector<uint8_t> MotionEntry(uint32_t frames) {
    return {'M', 'O', 'T', 'N', uint8_t(frames), uint8_t(frames >> 8), 0, 0};
}
inline std::vector<uint8_t> MotionPack() {
    return PackWriter::Build({{0x3B736CA2u, MotionEntry(60)},
                              {0x3B736CA0u, MotionEntry(60)},
                              {0xD12C9A66u, MotionEntry(30)},
                              {0xCD2032C9u, MotionEntry(40)},
                              {0xA198C219u, MotionEntry(40)}});
}

struct CityFiles {
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<PackWriter::Entry> cityScripts;

    CityFiles() {
        // The street's placement: one area over the whole street, the player at the origin.
        place.areas.push_back(AreaRecord(AreaSpec()));
        place.starts.push_back(StartRecord(0, 0, 0));
        // The citizens' scales as the sample street sets them.
        place.setups.push_back(Record(36).Vec(0, 1, 1, 1).Vec(12, 0.95f, 0.95f, 0.95f).bytes);
        areaEntries = {{0xE100C88Au, Bytes("DOSSIER")}, {kKeyInBoth, Bytes("AREA")}};
        files["CITY_DATA_COMMON"] = PackWriter::Build({{kKeyInBoth, Bytes("COMMON")}, {kKeyCommonOnly, Bytes("ONLY")}});
        // No event tables: no encounters unless a test adds them.
        files["CITY_EVENT_DATA"] = PackWriter::Build({{HashName("no_events"), Bytes("-")}});
        files["SEQ_MAIN"] = PackWriter::Build({{MainScriptKey(), Compiled("label start\nwait 2\nend\n")}});
        files["SEQ_COMMON"] = PackWriter::Build({{HashName("common_script"), Compiled("end\n")}});
        files["CITY_COMMON_CSE"] = PackWriter::Build({{0x5CAE84DDu, Bytes("NETPAGE")}});
        files["CITY_COMMON_TEX"] = PackWriter::Build({{HashName("tex.gim"), Bytes("GIM")}});
        files["city_motion.pack"] = MotionPack();
        for (const char* name : {"stringtable.st", "CHAR_EFFECT_MDL.bin",
                                 "CHAR_EFFECT_TEX.bin",
                                 "NPC_MDL_W", "NPC_TEX_W", "NPC_MDL_S", "NPC_TEX_S", "NPC_MDL_E", "NPC_TEX_E"})
            files[name] = Bytes(std::string(name) + " placeholder");
        // The arrow, the lamp and the hunger gauge's first level as the sample
        // disc holds them (the other icon files are missing).
        files["city_effect_mdl.pack"] = PackFromManifest(
            "EFFECT talkicon01.mdj text:QMDL u32:1 u32:0x446B73E8 f32:1.0 u32:1,1 u32:0x19A3C0DD text:city_icons zero:6\n"
            "EFFECT patolamp1.mdj text:QMDL u32:1 u32:0x4924D2EF f32:0.5 u32:0,1 text:patolamp zero:8\n"
            "EFFECT hungryicon01.mdj text:QMDL u32:1 u32:0x947FECC5 f32:1.0 u32:0,1 text:hungry zero:10\n");
        files["city_effect_tex.pack"] = PackFromManifest(
            "TEXTURE city_icons text:TEX0 zero:60\nTEXTURE patolamp text:TEX0 zero:60\nTEXTURE hungry text:TEX0 zero:60\n");
        // The minimap's map square and base texture in the sample disc's forms (a
        // 16-bit palette of four entries).
        files["city_minimap_mdl.pack"] = PackFromManifest(
            "MINIMAP minimap_base.mdj text:QMDL u32:1 u32:0x0C2C62E1 f32:0 u32:1,1 u32:0xF8F3B6C4 text:minimap_base "
            "zero:4\n");
        files["MINIMAP_TEXTURE"] = PackFromManifest(
            "MINIMAP minimap_base.tm2 text:TIM2 u32:2 u32:8 zero:4 u16:0xF234,0x8FFF,0x0ABC,0xFFFF zero:8\n");
        // The drop shadow as the sample disc holds it.
        files["shadow_mdl.pack"] = PackFromManifest(
            "SHADOW 0x43790F9F text:QMDL u32:1 u32:0xA9604428 f32:0 u32:0,1 text:shadow zero:10\n");
        files["shadow_tex.pack"] = PackFromManifest("TEXTURE shadow text:TEX0 zero:60\n");
        for (int costume : {0, 3, 7, 51, 52, 53, 54}) {
            char name[32];
            std::snprintf(name, sizeof name, "PLAYER_MDL%02d.bin", costume);
            files[name] = Bytes(name);
            std::snprintf(name, sizeof name, "PLAYER_TEX%02d.bin", costume);
            files[name] = Bytes(name);
        }
    }
    void AddCityScript(const char* name, const std::string& text) {
        cityScripts.push_back({HashName(name), Compiled(text)});
    }
    // The file will not be in the resource manager.
    void Drop(const char* name) {
        files.erase(name);
        dropped.push_back(name);
    }
    // Puts every file into the resource manager.
    void Install() {
        // A test that set its own area data keeps it.
        if (!files.count("CITY_DATA")) {
            std::vector<PackWriter::Entry> area = areaEntries;
            area.push_back({HashName("Place_vesmor_000.plce"), place.Build()});
            files["CITY_DATA"] = PackWriter::Build(area);
        }
        std::vector<PackWriter::Entry> scripts = cityScripts;
        scripts.push_back({HashName("city_idle"), Compiled("end\n")});
        files["SEQ_CITY"] = PackWriter::Build(scripts);
        for (const std::string& name : dropped) files.erase(name);
        for (const auto& f : files)
            ResourceControl::Add(HashName(f.first.c_str()), f.second.data(), uint32_t(f.second.size()));
    }
    std::vector<std::string> dropped;
    PlaceSpec place;
    std::vector<PackWriter::Entry> areaEntries;
};

class CityFixture : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        Console::Clear();
        ASSERT_EQ(test_files::MapSampleBanks(), "");
    }
    void TearDown() override {
        if (city::CityState* c = city::CityState::Current()) c->Leave();
        city::CityState::Destroy();
        StandIn::Reset();
    }
    city::CityState* Enter(int kind = 0) {
        files.Install();
        city::CityState* c = city::CityState::Instance();
        c->Enter(kind);
        return c;
    }
    // One frame as SceneCity runs it.
    void Frame(city::CityState* c, float dt = 1.0f / 30.0f) {
        c->ApplyRequestedMode();
        c->Update(dt);
        c->Draw();
    }

    CityFiles files;
};
}  // namespace city_test
