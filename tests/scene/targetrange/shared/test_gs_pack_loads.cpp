// The gallery's stage and layout loads: a stage's textures load over the
// loader's frames; a pack whose header claims more than was unpacked is
// refused by name, never read past, and the load fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/Layout.h"
#include "host/NameHash.h"
#include "host/ResourceManager.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/gallery/gs_util.h"
#include "tests/support/OversizedPack.h"

namespace {

// Three polls with their three lines in order; the names are registered by
// name (AddByName, each once, in the list's order) while the load waits (half,
// then the rest) and get the pack's textures in the last poll alone.
TEST(GsPackLoads, AStageTextureLoadAddsItsNamesWhileItWaitsAndLoadsThePackLast) {
    StandIn::Reset();
    gs_Util_Reset();
    Console::Clear();
    const std::vector<uint8_t> image(8, 1);
    // Only two of the four names are in the pack, which separates being registered from having a
    // texture.
    const std::vector<uint8_t> pack = PackWriter::Build({{HashName("b.gim"), image}, {HashName("d.gim"), image}});
    ResourceControl::Add(HashName("DATA_ST1"), pack.data(), uint32_t(pack.size()));
    // The entry with a null name ends the table; the counting loop below stops there.
    static constexpr GsTextureName kNames[] = {gs_TextureName("a.gim"), gs_TextureName("b.gim"),
                                               gs_TextureName("c.gim"), gs_TextureName("d.gim"), {nullptr, 0, 0}};
    TextureManagerRef set = Layout_CreateTextureManager(nullptr);
    // Counts names that have an entry in the set, whether or not a texture has arrived for them.
    auto registered = [&] {
        int n = 0;
        for (const GsTextureName* t = kNames; t->name; ++t) n += set->FindEntry(t->key) != nullptr;
        return n;
    };
    std::vector<int> seen;
    // Cleared after the set is created, so the recorded calls are those of the load alone.
    HostTrace::Reset();
    gs_Util_StartTextureLoad();
    // The limit of five turns a load that never finishes into a failed check, not a hang. Each
    // round polls first and then lets the host's resource loading advance by a frame.
    for (int i = 0; i < 5 && !gs_Util_IsTextureLoadDone(); ++i) {
        gs_Util_UpdateLoadTexture(kNames, "DATA_ST1", set);
        seen.push_back(registered());
        ResourceControl::FrameUpdate();
        // Until the load is done, \"b.gim\" may have an entry but not yet a texture.
        if (!gs_Util_IsTextureLoadDone()) {
            EXPECT_FALSE(set->FindByKey(HashName("b.gim"))) << "poll " << i + 1;
        }
    }
    // Two of four names after the first poll, all four after the second; the third registers
    // nothing more and finishes.
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 4}));
    std::vector<std::string> added;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "LayoutTextureManager::AddByName") continue;
        // The key passed along must be the hash of the name, because the later lookups go by that
        // hash.
        EXPECT_EQ(uint32_t(r.args[2].AsInt()), HashName(std::string(r.args[1].Text()).c_str()));
        added.push_back(std::string(r.args[1].Text()));
    }
    EXPECT_EQ(added, (std::vector<std::string>{"a.gim", "b.gim", "c.gim", "d.gim"}));
    EXPECT_FALSE(gs_Util_LoadFailed());
    EXPECT_TRUE(set->FindByKey(HashName("b.gim")));
    EXPECT_TRUE(set->FindByKey(HashName("d.gim")));
    EXPECT_FALSE(set->FindByKey(HashName("a.gim"))) << "not in the pack";
    const std::string& text = Console::Text();
    const size_t one = text.find("gs_Util_UpdateLoadTexture 1\n"), two = text.find("gs_Util_UpdateLoadTexture 2\n"),
                 three = text.find("gs_Util_UpdateLoadTexture 3\n");
    // Only the last line needs a check for presence: a missing search result is the largest
    // size_t, so a missing first or second line fails its comparison below, but a missing third
    // would pass.
    ASSERT_NE(three, std::string::npos);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    set.reset();
    gs_Util_Reset();
    StandIn::Reset();
}

TEST(GsPackLoads, APackClaimingMoreThanWasLoadedFailsTheLoadByName) {
    const std::vector<uint8_t> pack = oversized_pack::Make(HashName("DATA"), HashName("stage1.bin"));
    StandIn::Reset();
    gs_Util_Reset();
    Console::Clear();
    ResourceControl::Add(HashName("DATA_BIN"), pack.data(), uint32_t(pack.size()));
    // The loader hands back the buffer it holds separately from the data pointer into it. The
    // caller frees the buffer, even after a failed load.
    void* held = nullptr;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    gs_Util_StartBinLoad();
    // A refused pack must still bring the load to its done state, or a caller polling like this
    // would wait forever; failure is reported separately.
    for (int i = 0; i < 4 && !gs_Util_IsBinLoadDone(); ++i) {
        gs_Util_UpdateLoadBin("stage1.bin", "DATA_BIN", &held, &data, &size);
        ResourceControl::FrameUpdate();
    }
    EXPECT_TRUE(gs_Util_IsBinLoadDone());
    // No pointer into the refused pack may reach the caller.
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(gs_Util_LoadFailed());
    EXPECT_TRUE(oversized_pack::Refused());
    ResourceFree(held);

    // The same bytes now go through the layout loader. Everything is reset first, so that the
    // failure flag, the refusal and the console text can come only from this second load.
    StandIn::Reset();
    gs_Util_Reset();
    Console::Clear();
    ResourceControl::Add(HashName("DATA_CSE"), pack.data(), uint32_t(pack.size()));
    GsCseSlot slots[1];
    const char* const names[] = {"gs_title.cse"};
    held = nullptr;
    gs_Util_StartCseLoad();
    for (int i = 0; i < 4 && !gs_Util_IsCseLoadDone(); ++i) {
        gs_Util_UpdateLoadCseEx(slots, "targetrange.cpk", "DATA_CSE", "DATA_TEXTURE", names, 1, &held);
        ResourceControl::FrameUpdate();
    }
    EXPECT_TRUE(gs_Util_IsCseLoadDone());
    EXPECT_TRUE(gs_Util_LoadFailed());
    EXPECT_TRUE(oversized_pack::Refused());
    // Each slot says what it got before its layout is built.
    const size_t got = Console::Text().find("GetData 0 GetSize 0 \n");
    ASSERT_NE(got, std::string::npos);
    EXPECT_LT(got, Console::Text().find("gs_Util_UpdateLoadCseEx 3\n"));
    ResourceFree(held);
    slots[0] = GsCseSlot();
    gs_Util_Reset();
    StandIn::Reset();
}

}  // namespace
