// The club's files as hostcore's resource manager holds them, made in code,
// and a fixture with a club record, the player's money and the tables loaded.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/ClubState.h"
#include "host/GameData.h"
#include "host/NameHash.h"
#include "host/PlayerMoney.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubTables.h"
#include "tests/support/SoundBanks.h"

namespace club_test {

constexpr float kDt = 1.0f / 30;  // one frame, in seconds

// An "INFO" table: header (count, record size) and records.
struct TableSource {
    uint32_t recordSize = 0;
    std::vector<std::vector<uint8_t>> records;
    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> out(8);
        WriteU32LE(out.data(), uint32_t(records.size()));
        WriteU32LE(out.data() + 4, recordSize);
        for (const std::vector<uint8_t>& r : records) {
            std::vector<uint8_t> padded = r;
            padded.resize(recordSize);
            out.insert(out.end(), padded.begin(), padded.end());
        }
        return out;
    }
};

inline std::vector<uint8_t> Word(int32_t v) {
    std::vector<uint8_t> b(4);
    WriteS32LE(b.data(), v);
    return b;
}

// An item record: id and one preference byte per hostess.
inline std::vector<uint8_t> Item(int32_t id, std::vector<int8_t> preferences) {
    std::vector<uint8_t> r = Word(id);
    for (int8_t p : preferences) r.push_back(uint8_t(p));
    return r;
}

struct ClubFiles {
    std::map<int, int32_t> consts;
    TableSource foods{12, {}}, drink{12, {}}, present{12, {}}, story{8, {}}, praise{28, {}}, background{16, {}};

    ClubFiles() {
        consts = {{0, 2000}, {1, 3000},  {3, 2500}, {4, 3500}, {6, 0},    {7, 0},    {8, 0},
                  {11, 10},  {12, 5000}, {13, 300}, {14, 400}, {15, 700}, {16, 200}, {17, 600}};
        drink.records = {Item(100, {2, 0, 0, 0, 0, 0, 0}), Item(650, {0, 0, 0, 0, 0, 0, 0})};
        foods.records = {Item(200, {-1, 1, 0, 0, 0, 0, 0})};
        present.records = {Item(300, {3, 0, 0, 0, 0, 0, 0})};
        for (int i = 0; i < 5; ++i) story.records.push_back({0, 0, 0, 0, 0, 0, 0});
        background.records = {{0, 1, 2, 0}, {1, 3, 4, 0}};
    }
    std::vector<uint8_t> Info() const {
        TableSource c{4, {}};
        for (int i = 0; i < 18; ++i) {
            auto it = consts.find(i);
            c.records.push_back(Word(it == consts.end() ? 0 : it->second));
        }
        return PackWriter::Build({{HashName("CONST"), c.Build()},
                                  {HashName("FOODS"), foods.Build()},
                                  {HashName("DRINK"), drink.Build()},
                                  {HashName("PRESENT"), present.Build()},
                                  {HashName("STORY"), story.Build()},
                                  {HashName("PRAISE"), praise.Build()},
                                  {HashName("BACKGROUND"), background.Build()}});
    }
    void Install() const {
        const std::vector<uint8_t> info = Info();
        ResourceControl::Add(HashName("INFO"), info.data(), uint32_t(info.size()));
        const std::vector<uint8_t> order = PackWriter::Build({{HashName("item_data.bin"), {1, 2, 3, 4}}});
        ResourceControl::Add(HashName("ORDER"), order.data(), uint32_t(order.size()));
    }
};

// The visit block and a hostess record.
struct Visit {
    int hostess = 0;
    int mode = 0;
    uint32_t flags = 0;
    int venue = 0;
    int praiseKind = 0;
    void Write() const {
        uint8_t* v = ClubState::GetVisit(ClubStatePtr);
        WriteS32LE(v + ClubState::kVisitHostess, hostess);
        WriteS32LE(v + ClubState::kVisitMode, mode);
        WriteU32LE(v + ClubState::kVisitFlags, flags);
        WriteS32LE(v + ClubState::kVisitVenue, venue);
        WriteS32LE(v + ClubState::kVisitPraiseKind, praiseKind);
    }
};

inline uint8_t* Hostess(int index) { return ClubState::GetHostess(ClubStatePtr, index); }
inline void SetHostessField(int index, size_t offset, int32_t value) { WriteS32LE(Hostess(index) + offset, value); }
inline int32_t HostessField(int index, size_t offset) { return ReadS32LE(Hostess(index) + offset); }

// A game object with only its tables and visit parameters, on ClubFiles.
class ClubFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The overlay's file initialisers, as hostcore runs them before the scene.
        static const bool initialised = (RunStaticInitialisers(), true);
        (void)initialised;
        StandIn::Reset();
        GameDataControl::Reset();
        Console::Clear();
        // The club loads its banks and its music by name.
        ASSERT_EQ(test_files::MapSampleBanks(), "");
    }
    void TearDown() override {
        game.Terminate();
        StandIn::Reset();
    }
    // Loads the tables and starts the visit on the files, visit and money given.
    NightclubLocalParam* Start(const Visit& visit, int money, const ClubFiles& files = ClubFiles()) {
        files.Install();
        visit.Write();
        SetMoney(PlayerDataPtr, money);
        game.tables = SceneNew<NightclubTables>(&game);
        game.tables->Load();
        game.param = SceneNew<NightclubLocalParam>(&game);
        game.param->Initialize();
        return game.param;
    }
    NightclubGame game;
};

}  // namespace club_test
