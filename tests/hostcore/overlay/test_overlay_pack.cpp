// ovlpack, the build step that packs a module into its image: the counts the
// build gives it must match the module's own lists.
#include <gtest/gtest.h>

#include "common/bytes/Bytes.h"
#include "overlay_test_util.h"

namespace {
using overlay_test::RunOutput;
using overlay_test::TempDir;

// The test module's initialiser count, as the build packed it.
uint32_t ModuleInits() {
    std::vector<uint8_t> image = overlay_test::TestImage("testalpha");
    return image.size() >= 16 ? ReadU16LE(image.data() + 4) : 0;
}

RunOutput RunOvlpack(const std::string& module, const std::string& inits, const std::string& destructors,
                     const std::string& out) {
    return overlay_test::RunProgram(
        HS_OVLPACK, {"--module", module, "--id", "90", "--inits", inits, "--destructors", destructors, "--out", out});
}

TEST(Ovlpack, PacksTheTestModuleIntoTheImageTheBuildMade) {
    TempDir tmp;
    RunOutput r = RunOvlpack(HS_TESTALPHA_MODULE, std::to_string(ModuleInits()), "2", tmp / "a.ovl");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(overlay_test::ReadBytes(tmp / "a.ovl"), overlay_test::TestImage("testalpha"));
}

struct PackCase {
    const char* name;
    const char* inits;  // "N", "N+1": the module's count and one more
    const char* destructors;
    bool moduleIsText;
    int status;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const PackCase& c) { return os << c.name; }

const PackCase kPackCases[] = {
    {"SourceFileWithoutInitialiser", "N+1", "2", false, 1,
     "static initialisers but its overlay has N+1 source files: every source file needs exactly one "
     "OVERLAY_STATIC_INIT_* line"},
    {"GlobalObjectNotCounted", "N", "1", false, 1,
     "has 2 global objects with destructors but its overlay declares DESTRUCTORS 1"},
    {"NotAModule", "N", "2", true, 1, "not a little-endian ELF module"},
    {"CountNotANumber", "six", "2", false, 2, "usage: ovlpack"},
    {"CountTooLarge", "65536", "2", false, 2, "usage: ovlpack"},
};

class OvlpackRefuses : public ::testing::TestWithParam<PackCase> {};

TEST_P(OvlpackRefuses, AndWritesNoImage) {
    TempDir tmp;
    const PackCase& c = GetParam();
    std::string module = HS_TESTALPHA_MODULE;
    if (c.moduleIsText) {
        module = tmp / "module.txt";
        ASSERT_TRUE(overlay_test::WriteText(module, "this is not a module, only text long enough to be read as one"));
    }
    auto counted = [](std::string text) {
        const std::string n = std::to_string(ModuleInits()), n1 = std::to_string(ModuleInits() + 1);
        for (size_t at; (at = text.find("N+1")) != std::string::npos;) text.replace(at, 3, n1);
        if (text == "N") text = n;
        return text;
    };
    RunOutput r = RunOvlpack(module, counted(c.inits), c.destructors, tmp / "a.ovl");
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(counted(c.message)), std::string::npos) << r.err;
    EXPECT_TRUE(overlay_test::ReadBytes(tmp / "a.ovl").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, OvlpackRefuses, ::testing::ValuesIn(kPackCases),
                         [](const ::testing::TestParamInfo<PackCase>& info) { return info.param.name; });
}  // namespace
