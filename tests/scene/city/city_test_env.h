// The town's files as hostcore's resource manager holds them, made in code,
// and a fixture that enters and leaves the town on them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/CityState.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/city/CityState.h"

namespace city_test {

inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A key in both data packs and one only in the common pack.
constexpr uint32_t kKeyInBoth = 0x00B07400u;
constexpr uint32_t kKeyCommonOnly = 0x00C0FFEEu;
inline uint32_t MainScriptKey() { return HashName("main_script"); }

struct CityFiles {
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<PackWriter::Entry> cityScripts;

    CityFiles() {
        files["CITY_DATA"] = PackWriter::Build({{0xE100C88Au, Bytes("DOSSIER")}, {kKeyInBoth, Bytes("AREA")}});
        files["CITY_DATA_COMMON"] = PackWriter::Build({{kKeyInBoth, Bytes("COMMON")}, {kKeyCommonOnly, Bytes("ONLY")}});
        files["SEQ_MAIN"] = PackWriter::Build({{MainScriptKey(), Bytes("label start\nwait 2\nend\n")}});
        files["SEQ_COMMON"] = PackWriter::Build({{HashName("common_script"), Bytes("end\n")}});
        files["CITY_COMMON_CSE"] = PackWriter::Build({{0x5CAE84DDu, Bytes("NETPAGE")}});
        files["CITY_COMMON_TEX"] = PackWriter::Build({{HashName("tex.gim"), Bytes("GIM")}});
        for (const char* name : {"stringtable.st", "city_minimap_mdl.pack", "MINIMAP_TEXTURE", "city_motion.pack",
                                 "city_effect_mdl.pack", "city_effect_tex.pack", "shadow_mdl.pack", "shadow_tex.pack",
                                 "NPC_MDL_W", "NPC_TEX_W", "NPC_MDL_S", "NPC_TEX_S", "NPC_MDL_E", "NPC_TEX_E"})
            files[name] = Bytes(std::string(name) + " placeholder");
        for (int costume : {0, 3, 7, 51, 52, 53, 54}) {
            char name[32];
            std::snprintf(name, sizeof name, "PLAYER_MDL%02d.bin", costume);
            files[name] = Bytes(name);
            std::snprintf(name, sizeof name, "PLAYER_TEX%02d.bin", costume);
            files[name] = Bytes(name);
        }
    }
    void AddCityScript(const char* name, const std::string& text) {
        cityScripts.push_back({HashName(name), Bytes(text)});
    }
    // The file will not be in the resource manager.
    void Drop(const char* name) {
        files.erase(name);
        dropped.push_back(name);
    }
    // Puts every file into the resource manager.
    void Install() {
        std::vector<PackWriter::Entry> scripts = cityScripts;
        scripts.push_back({HashName("city_idle"), Bytes("end\n")});
        files["SEQ_CITY"] = PackWriter::Build(scripts);
        for (const std::string& name : dropped) files.erase(name);
        for (const auto& f : files)
            ResourceControl::Add(HashName(f.first.c_str()), f.second.data(), uint32_t(f.second.size()));
    }
    std::vector<std::string> dropped;
};

class CityFixture : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        Console::Clear();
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
