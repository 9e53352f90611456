// Nothing of an unloaded overlay stays in hostcore: test scene 9002 (overlay
// 92) lends the host what a scene can lend it; once the image is unloaded no
// module holds a pointer, least of all one into the image's address range.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hostcore/control/DiskControl.h"
#include "host/DiskFile.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "hostcore/control/OverlayControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/ScreenEffectControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "overlay_test_util.h"
#include "host/IScene.h"
#include "host/Layout.h"

namespace {

// The address range of the loaded module that holds `p`, from its program
// headers (every loadable segment, .bss included).
struct Range {
    uintptr_t begin = 0;
    uintptr_t end = 0;
    bool Contains(const void* p) const {
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        return a >= begin && a < end;
    }
};

Range ModuleRange(const void* p) {
    Dl_info info = {};
    Range range;
    if (!dladdr(p, &info) || !info.dli_fbase) return range;
    struct Search {
        uintptr_t base;
        Range* range;
    } search = {reinterpret_cast<uintptr_t>(info.dli_fbase), &range};
    dl_iterate_phdr(
        [](dl_phdr_info* module, size_t, void* data) -> int {
            Search* s = static_cast<Search*>(data);
            uintptr_t lowest = UINTPTR_MAX, highest = 0;
            for (int i = 0; i < module->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = module->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD) continue;
                lowest = std::min<uintptr_t>(lowest, module->dlpi_addr + ph.p_vaddr);
                highest = std::max<uintptr_t>(highest, module->dlpi_addr + ph.p_vaddr + ph.p_memsz);
            }
            if (lowest > s->base || s->base >= highest) return 0;
            *s->range = Range{lowest, highest};
            return 1;
        },
        &search);
    return range;
}

class OverlayUnloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        DiskControl::SetRoot(overlay_test::TestDisc());
        StandIn::Reset();
    }
    void TearDown() override {
        std::string error;
        EXPECT_TRUE(OverlayLoader::Unload(&error)) << error;
        StandIn::Reset();
        DiskControl::SetRoot("");
    }
};

TEST_F(OverlayUnloadTest, NothingTheSceneLentTheHostOutlivesItsImage) {
    const SceneRequest request = {9002, {1, 0, 0}};
    SceneManagerControl::OpenScene(&request);
    std::string error;
    IScene* scene = OverlayLoader::Load(9002, &error);
    ASSERT_NE(scene, nullptr) << error;
    scene->Initialize();
    scene->Update();

    // The scene's vtable is in the image: its module's range.
    const Range image = ModuleRange(*reinterpret_cast<void* const*>(scene));
    ASSERT_LT(image.begin, image.end);

    std::vector<StandIn::HeldPointer> held = StandIn::HeldPointers();
    std::vector<std::string> holders;
    for (const StandIn::HeldPointer& h : held) {
        EXPECT_TRUE(image.Contains(h.pointer)) << h.module << " holds a pointer outside the image";
        holders.push_back(h.module);
    }
    std::sort(holders.begin(), holders.end());
    EXPECT_EQ(holders, (std::vector<std::string>{"Layout", "ScreenEffect"}));
    EXPECT_EQ(GetLayoutManager()->WindowCount(), 1);
    EXPECT_EQ(ObjectManagerControl::LiveObjects(), 1u);
    EXPECT_EQ(SoundControl::LoadedBanks().size(), 1u);
    EXPECT_EQ(ObjectManagerControl::ModelBlocks(), 1);
    EXPECT_GT(GraphicsControl::MemoryUsed(), 0u);

    scene->Finalize();
    ASSERT_TRUE(OverlayLoader::Unload(&error)) << error;

    for (const StandIn::HeldPointer& h : StandIn::HeldPointers()) {
        ADD_FAILURE() << h.module << " still holds " << h.pointer;
        EXPECT_FALSE(image.Contains(h.pointer)) << h.module << " holds a pointer into the unloaded image";
    }
    EXPECT_EQ(ScreenEffectControl::FilterCount(), 0u);
    EXPECT_EQ(LayoutControl::TextureManagerCount(), 0u);
    EXPECT_EQ(LayoutControl::LiveCount(), 0u);
    EXPECT_EQ(ObjectManagerControl::LiveObjects(), 0u);
    EXPECT_TRUE(SoundControl::LoadedBanks().empty());
    EXPECT_EQ(ObjectManagerControl::ModelBlocks(), 0);
    EXPECT_EQ(GraphicsControl::MemoryUsed(), 0u);
    // The window the scene shared goes with the image (its release is the
    // image's code): none is left to be released at exit.
    EXPECT_EQ(GetLayoutManager()->WindowCount(), 0);
}

}  // namespace
