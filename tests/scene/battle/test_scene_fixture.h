// A battle scene over the stand-in: a fresh game state with a valid town
// battle request (player against one enemy), resources given by each test,
// frames run one by one.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/Layout.h"
#include "host/Memory.h"
#include "host/Pad.h"
#include "hostcore/control/PadControl.h"
#include "scene/battle/BattleFlow.h"
#include "host/PlayerData.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/SceneBattle.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/common/StaticInit.h"
#include "tests/scene/battle/battle_test_env.h"
#include "tests/support/SoundBanks.h"

// The key of the fighters' archive, the pack the battle loads its fighter files from.
constexpr uint32_t kFighterArchive = 0xC8440F4C;

// A pack holding `entries` by key, written as packtool writes it.
inline std::vector<uint8_t> MakePack(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& entries) {
    std::vector<PackWriter::Entry> list;
    for (const auto& e : entries) list.push_back(PackWriter::Entry{e.first, e.second});
    return PackWriter::Build(std::move(list));
}

// Bytes whose first word is `tag`.
inline std::vector<uint8_t> Tagged(uint32_t tag, size_t size = 16) {
    std::vector<uint8_t> bytes(size < 4 ? 4 : size, 0);
    WriteU32LE(bytes.data(), tag);
    return bytes;
}

// The battle data pack, which holds the parameter table among other entries.
constexpr uint32_t kBattleDataPack = 0xF710B6F1;

// A parameter table that leaves the fight as it is: every difficulty factor
// 1 and stamina losses unscaled by the body's damage; all else 0.
inline std::vector<uint8_t> NeutralParameterTable() {
    std::vector<uint8_t> t(720, 0);
    WriteF32LE(t.data() + 116, 1.0f);
    WriteF32LE(t.data() + 120, 1.0f);
    for (size_t k = 0; k < 52; ++k) WriteF32LE(t.data() + 500 + 4 * k, 1.0f);
    return t;
}

// The battle data pack with `entries` and the neutral parameter table.
inline std::vector<uint8_t> BattleDataPack(std::vector<std::pair<uint32_t, std::vector<uint8_t>>> entries = {}) {
    entries.push_back({0x0EE4E624, NeutralParameterTable()});
    return MakePack(entries);
}

class BattleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        BattleRandomUnlock();
        disc_ = ::testing::TempDir() + "battle_scene_disc";
        std::error_code ec;
        std::filesystem::create_directories(disc_, ec);
        ASSERT_FALSE(ec) << disc_ << ": " << ec.message();
        DiskControl::SetRoot(disc_);
        ASSERT_EQ(test_files::MapSampleBanks(), "");
        liveObjects_ = MemoryControl::LiveObjects();

        TownRequest();
        AddResource(kBattleDataPack, BattleDataPack());
    }

    void TearDown() override {
        Leave();
        DiskControl::SetRoot("");
        ResourceControl::Clear();
    }

    // A street fight requested by the town: the player against record 0.
    void TownRequest(int fighterCount = 2) {
        using namespace BattleSetup;
        GameRecord* s = BattleSetupPtr;
        s->SetU8(kRequestValid, 1);
        s->SetS32(kRequestOrigin, 1);
        s->SetS32(kBattleId, 10101);
        s->SetS32(kStage, 7);
        s->SetS32(kFighterCount, fighterCount);
        for (int i = 0; i + 1 < fighterCount; ++i) PutEnemy(i, 2001 + i);
        SetHealth(PlayerDataPtr, 200);
        s = PlayerDataPtr;
        s->SetS32(PlayerData::kMaxHealth, 200);
    }

    void PutEnemy(int record, int fighterId) {
        StartFighter r;
        r.Clear();
        r.fighterId = fighterId;
        r.recordId = 100 + record;
        r.health = 100.0f;
        r.enemy = 1;
        r.ai = 1;
        r.aiFile = 5;
        r.scaleBody[0] = r.scaleBody[1] = r.scaleBody[2] = 1.0f;
        r.voice = -1;
        r.Write(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(record), BattleSetup::kRecordSize));
    }

    // Put a resource under a key; its first word is `tag`.
    void AddResource(uint32_t key, uint32_t tag, uint32_t size = 64) {
        std::vector<uint8_t> bytes(size, 0);
        if (size >= 4) WriteU32LE(bytes.data(), tag);
        ResourceControl::Add(key, bytes.data(), size);
    }
    void AddResource(uint32_t key, const std::vector<uint8_t>& bytes) {
        ResourceControl::Add(key, bytes.data(), uint32_t(bytes.size()));
    }

    void Enter() {
        scene_ = new SceneBattle();
        ASSERT_NE(scene_, nullptr);
        scene_->Initialize();
        manager_ = BattleManager::Current();
    }

    // The intro's loading has built every named fighter's model and brought
    // it into play, and the intro has placed them for the fight.
    bool FightersLoaded() const {
        if (!manager_ || !manager_->intro || manager_->intro->running) return false;
        if (!manager_->fighters || !manager_->fighters->fighters) return false;
        for (int i = 0; i < BattleFighterManager::kCount; ++i) {
            const Fighter& f = manager_->fighters->fighters[i];
            if (f.slot != -1 && (!f.IsAlive() || !f.model)) return false;
        }
        return true;
    }

    // Enters the battle and runs frames through the intro (skipped as a
    // player does) until the fight has started.
    void EnterLoaded() {
        Enter();
        ASSERT_NE(manager_, nullptr);
        ASSERT_TRUE(RunUntil([this] { return FightersLoaded() && manager_->flowState == BattleFlow::kStateFight; }, 200))
            << "the fighters were not loaded";
    }

    void Frame() {
        // The intro's staged openings take seconds: unless a test watches
        // them, a circle tap skips them as soon as the skip is open.
        if (introTapped_) {
            PadControl::SetHeld(0);
            introTapped_ = false;
        } else if (skipIntro_ && manager_ && manager_->intro && manager_->intro->running &&
                   manager_->flowState == BattleFlow::kStateIntro && manager_->intro->step != BattleIntro::kStepEnemySide &&
                   manager_->intro->step != BattleIntro::kStepVersus && manager_->intro->step < BattleIntro::kStepHappen) {
            PadControl::SetHeld(kPadCircle);
            introTapped_ = true;
        }
        FrameClockControl::Advance();
        HostTrace::BeginFrame(HostTrace::CurrentFrame() + 1);
        scene_->Update();
    }

    // Runs frames until `done` holds or `limit` frames have passed; true when it held.
    template <class Pred>
    bool RunUntil(Pred done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // As RunUntil, tapping CIRCLE every other frame once the fight is
    // decided: a won fight's result screen waits for it.
    template <typename Pred>
    bool RunUntilTappingCircle(Pred done, int limit = 3000) {
        for (int i = 0; i < limit && !done(); ++i) {
            const bool decided = manager_ && manager_->flowState >= BattleFlow::kStateResult;
            PadControl::SetHeld(decided && i % 2 == 0 ? uint32_t{kPadCircle} : 0u);
            Frame();
        }
        PadControl::SetHeld(0);
        return done();
    }

    void Leave() {
        if (!scene_) return;
        scene_->Finalize();
        DestroyScene(scene_, 1);
        scene_ = nullptr;
        manager_ = nullptr;
    }

    Fighter* FighterAt(int slot) { return manager_->fighters->FighterGet(slot); }

    // The calls of `op` recorded in the current frame.
    size_t CountThisFrame(const std::string& op) const {
        size_t n = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.frame == HostTrace::CurrentFrame() && r.op == op) ++n;
        return n;
    }

    // Index of the first recorded call of `op` after call index `from`, or -1.
    static long FirstCall(const std::string& op, long from = -1) {
        const std::vector<TraceRecord>& calls = HostTrace::Calls();
        for (size_t i = size_t(from + 1); i < calls.size(); ++i)
            if (calls[i].op == op) return long(i);
        return -1;
    }

    SceneBattle* scene_ = nullptr;
    BattleManager* manager_ = nullptr;
    bool skipIntro_ = true;
    bool introTapped_ = false;
    std::string disc_;
    size_t liveObjects_ = 0;
};
