// The town's pack copies: a pack whose header claims more than its file holds
// is refused where it is copied, by name, so that the readers it would reach
// by pointer alone (the minimap, the event managers, the shadow and the icons)
// never read past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Console.h"
#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/city/CityArenas.h"
#include "scene/city/CityResourceNames.h"
#include "tests/scene/city/city_test_env.h"
#include "tests/support/OversizedPack.h"

namespace {
using CityPackCopies = city_test::CityFixture;

TEST_F(CityPackCopies, APackClaimingMoreThanItsFileIsRefusedWhereItIsCopied) {
    typedef const void* (CityResourceNames::*Copy)(uint32_t*);
    const struct {
        const char* file;
        Copy copy;
    } cases[] = {{"shadow_mdl.pack", &CityResourceNames::ShadowModels},
                 {"shadow_tex.pack", &CityResourceNames::ShadowTextures},
                 {"city_effect_mdl.pack", &CityResourceNames::EffectModels},
                 {"city_effect_tex.pack", &CityResourceNames::EffectTextures},
                 {"city_minimap_mdl.pack", &CityResourceNames::MinimapModels},
                 {"CITY_EVENT_DATA", &CityResourceNames::EventData},
                 {"CITY_COMMON_TEX", &CityResourceNames::CommonTextures},
                 {"CRIME_INFO", &CityResourceNames::CrimeInfo}};
    const std::vector<uint8_t> pack = oversized_pack::Make(HashName("GROUP"), HashName("ENTRY"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!files.files.count(c.file)) files.files[c.file] = PackWriter::Build({{HashName("ENTRY"), {1, 2, 3, 4}}});
        files.Install();
        CityArenas arenas;
        ASSERT_TRUE(arenas.Carve(4));
        CityResourceNames names;
        names.SetArenas(&arenas);
        // Whole, the file is copied.
        uint32_t size = 0;
        ASSERT_NE((names.*c.copy)(&size), nullptr);
        EXPECT_GT(size, 0u);

        CityResourceNames damagedNames;
        damagedNames.SetArenas(&arenas);
        ResourceControl::Add(HashName(c.file), pack.data(), uint32_t(pack.size()));
        Console::Clear();
        size = 1;
        EXPECT_EQ((damagedNames.*c.copy)(&size), nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_TRUE(oversized_pack::Refused());
        const std::string named = "city: \"" + std::string(c.file) + "\" is not a pack that opens within its 68 bytes";
        bool found = false;
        for (const std::string& e : Console::Errors()) found = found || e.find(named) != std::string::npos;
        EXPECT_TRUE(found) << "the refusal names the file";
        arenas.Release();
    }
}
}  // namespace
