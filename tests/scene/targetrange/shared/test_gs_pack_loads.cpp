// The gallery's stage and layout loads: a pack whose header claims more than
// was unpacked is refused by name, never read past, and the load fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/NameHash.h"
#include "host/ResourceManager.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/common/gallery/gs_util.h"
#include "tests/support/OversizedPack.h"

namespace {

TEST(GsPackLoads, APackClaimingMoreThanWasLoadedFailsTheLoadByName) {
    const std::vector<uint8_t> pack = oversized_pack::Make(HashName("DATA"), HashName("stage1.bin"));
    StandIn::Reset();
    gs_Util_Reset();
    Console::Clear();
    ResourceControl::Add(HashName("DATA_BIN"), pack.data(), uint32_t(pack.size()));
    void* held = nullptr;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    gs_Util_StartBinLoad();
    for (int i = 0; i < 4 && !gs_Util_IsBinLoadDone(); ++i)
        gs_Util_UpdateLoadBin("stage1.bin", "DATA_BIN", &held, &data, &size);
    EXPECT_TRUE(gs_Util_IsBinLoadDone());
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(gs_Util_LoadFailed());
    EXPECT_TRUE(oversized_pack::Refused());
    ResourceFree(held);

    StandIn::Reset();
    gs_Util_Reset();
    Console::Clear();
    ResourceControl::Add(HashName("DATA_CSE"), pack.data(), uint32_t(pack.size()));
    GsCseSlot slots[1];
    const char* const names[] = {"gs_title.cse"};
    held = nullptr;
    gs_Util_StartCseLoad();
    for (int i = 0; i < 4 && !gs_Util_IsCseLoadDone(); ++i)
        gs_Util_UpdateLoadCseEx(slots, "targetrange.cpk", "DATA_CSE", "DATA_TEXTURE", names, 1, &held);
    EXPECT_TRUE(gs_Util_IsCseLoadDone());
    EXPECT_TRUE(gs_Util_LoadFailed());
    EXPECT_TRUE(oversized_pack::Refused());
    ResourceFree(held);
    slots[0] = GsCseSlot();
    gs_Util_Reset();
    StandIn::Reset();
}

}  // namespace
