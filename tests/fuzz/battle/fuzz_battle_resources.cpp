// The resources the battle's members are made from are outside input: each
// reader takes any bytes with their size, keeps within them and answers its
// queries without reading outside. Byte 0 chooses the reader, the rest is
// the entry (a copy of exactly its size, so a read past it is caught).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Motion.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/HeatSetupTable.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
// The music choice reads the table against a battle's start information.
void ChooseTrack(const uint8_t* p, uint32_t n) {
    StandIn::Reset();  // the stream player's slots
    BattleManager* manager = BattleManager::Instance();
    BattleStartInfo* info = SceneNew<BattleStartInfo>();
    if (!manager || !info) std::abort();
    manager->startInfo = info;
    info->battleId = n >= 2 ? ReadU16LE(p) : 0;
    BattleSound sound;
    sound.Load(p, n, p, n);
    FuzzTargets::Require(sound.musicRows <= n / BattleSound::kMusicRecordSize);
    FuzzTargets::Require(sound.voiceRows <= n / BattleSound::kVoiceRecordSize);
    const int track = sound.ChooseTrack();
    FuzzTargets::Require(track >= 0 && track < 256);
    manager->startInfo = nullptr;
    SceneDelete(info);
    BattleManager::DestroyInstance();
}
}  // namespace

HS_FUZZ_TARGET(battle_resources) {
    static const bool initialised = (RunStaticInitialisers(), true);
    (void)initialised;
    if (size < 1) return 0;
    Console::Clear();  // the reports of damaged entries pile up otherwise
    std::vector<uint8_t> entry(data + 1, data + size);
    const uint8_t* p = entry.empty() ? nullptr : entry.data();
    const uint32_t n = uint32_t(entry.size());
    switch (data[0] % 8) {
        case 0: {
            HeatSetupTable table;
            table.Load(p, n);
            FuzzTargets::Require(table.Count() <= n / HeatSetupTable::kRecordSize);
            Vector3 at;
            float yaw;
            for (int mode = -1; mode <= HeatSetupTable::kPlacements; ++mode)
                table.Find(n >= 8 ? ReadU32LE(p + 4) : 0, mode, &at, &yaw);
            break;
        }
        case 1: {
            BattleMotionAppend list;
            list.Load(p, n);
            for (int i = -1; i <= list.count; ++i) {
                const uint8_t* row = list.GetRecord(i);
                if (row) list.FindIndex(ReadU32LE(row));
            }
            break;
        }
        case 2: {
            FighterAi ai;
            ai.Load(p, n);
            FuzzTargets::Require(ai.file.IsEmpty() || uint64_t(ai.totalRows) * FighterAi::kRowSize + FighterAi::kHeaderSize <= n);
            break;
        }
        case 3:
            ChooseTrack(p, n);
            break;
        case 4: {
            BattleIntro intro;
            intro.LoadNames(p, n);
            FuzzTargets::Require(intro.nameCount >= 0 && intro.nameCount <= BattleIntro::kNameCount);
            break;
        }
        case 5: {
            Fighter::LoadStartPoints(p, n);
            uint32_t sum = 0;
            for (uint32_t i = 0; i < Fighter::kStartPointBytes; ++i) sum += Fighter::StartPoints()[i];
            (void)sum;
            break;
        }
        case 6: {
            BattleStage stage;
            stage.Load(p, n, p, n);
            FuzzTargets::Require(stage.groupCount <= n / BattleStage::kGroupRowSize);
            stage.Unload();
            break;
        }
        case 7: {
            MotionLibrary library;
            library.LoadPack(p, n, 0, -1);
            library.AddEntry(n >= 4 ? ReadU32LE(p) : 0, p, n);
            break;
        }
    }
    BattleRandomUnlock();
    return 0;
}
