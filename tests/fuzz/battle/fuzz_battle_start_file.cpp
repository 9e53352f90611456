// The layer above the XML reader: the debug start file and the set-up
// record's fighters are outside input. Byte 0 chooses:
//   even: the rest is the text of config/start_info.xml, and the battle's
//         start information is built from it (the file, the set-up record it
//         writes, the fighters copied back);
//   odd:  the rest is the battle request in the set-up record, marked valid,
//         and the start information is built from it, entrants included.
// Either way the start information must hold its own limits: at most four
// slots, names terminated, entrants only from the 32 records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>

#include "hostcore/control/DiskControl.h"
#include "host/BattleSetup.h"
#include "host/DiskFile.h"
#include "host/GameData.h"
#include "hostcore/control/StandIn.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
// A disc of this process's own for the start file.
const std::string& Disc() {
    static const std::string disc = [] {
        std::string d = (std::filesystem::temp_directory_path() / "fuzz_battle_start_XXXXXX").string();
        if (!mkdtemp(&d[0])) std::abort();
        std::error_code ec;
        std::filesystem::create_directories(d + "/config", ec);
        if (ec) std::abort();
        // The disc goes with the run (its name kept where the exit handler
        // can still read it after the string is destroyed).
        static char removeAtExit[512];
        std::snprintf(removeAtExit, sizeof removeAtExit, "%s", d.c_str());
        std::atexit([] { std::error_code ignored; std::filesystem::remove_all(removeAtExit, ignored); });
        return d;
    }();
    return disc;
}
}  // namespace

HS_FUZZ_TARGET(battle_start_file) {
    static const bool initialised = (RunStaticInitialisers(), true);
    (void)initialised;
    if (size < 1) return 0;
    StandIn::Reset();
    DiskControl::SetRoot(Disc());
    const std::string file = Disc() + "/" + BattleStartInfo::kDebugFile;
    std::remove(file.c_str());

    GameRecord* setup = BattleSetupPtr;
    if (data[0] % 2 == 0) {
        FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    } else {
        const size_t n = size - 1 < setup->Size() ? size - 1 : setup->Size();
        std::memcpy(setup->Bytes(0, n), data + 1, n);
        setup->SetU8(BattleSetup::kRequestValid, 1);
    }

    BattleManager* manager = BattleManager::Instance();
    BattleStartInfo* info = SceneNew<BattleStartInfo>();
    if (!manager || !info) std::abort();
    manager->startInfo = info;
    info->Build(false);

    FuzzTargets::Require(info->fighterCount >= 0 && info->fighterCount <= BattleStartInfo::kSlotCount);
    for (int k = 0; k < BattleStartInfo::kSlotCount; ++k)
        FuzzTargets::Require(std::memchr(info->adhocNames[k], 0, BattleStartInfo::kNameSize) != nullptr);
    FuzzTargets::Require(info->endlessRemaining >= 0 && info->endlessRemaining <= BattleSetup::kRecordCount);
    for (int n = -2; n < BattleSetup::kRecordCount + 2; ++n) {
        int wave = 0, delay = 0;
        info->GetEntrantValues(n, &wave, &delay);
        info->LoadEntrant(n & 3, n);
    }
    info->Build(true);

    manager->startInfo = nullptr;
    SceneDelete(info);
    BattleManager::DestroyInstance();
    BattleRandomUnlock();
    return 0;
}
