// ovlpack, the build step that packs a module into its image: the counts the
// build gives it must match the module's own lists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/bytes/Bytes.h"
#include "overlay_test_util.h"
#include "test_paths.h"

namespace {
using overlay_test::RunOutput;
using overlay_test::TempDir;

// The test module's initialiser count, as the build packed it.
uint32_t ModuleInits() {
    std::vector<uint8_t> image = overlay_test::TestImage("testalpha");
    // The count is a little-endian 16-bit number at byte 4. An image shorter than 16 bytes, an
    // empty one included, gives 0 and is never indexed.
    return image.size() >= 16 ? ReadU16LE(image.data() + 4) : 0;
}

// Both counts are passed as text so that a case can give something that is no count, such as
// "six". The overlay id is 90 in every run.
RunOutput RunOvlpack(const std::string& module, const std::string& inits, const std::string& destructors,
                     const std::string& out) {
    return overlay_test::RunProgram(
        HS_OVLPACK, {"--module", module, "--id", "90", "--inits", inits, "--destructors", destructors, "--out", out});
}

TEST(Ovlpack, PacksTheTestModuleIntoTheImageTheBuildMade) {
    TempDir tmp;
    // The initialiser count is read back from the built image, so it follows the build by itself.
    // The destructor count 2 is written by hand and must be changed here and in the cases below
    // when the module's global objects change.
    RunOutput r = RunOvlpack(HS_TESTALPHA_MODULE, std::to_string(ModuleInits()), "2", tmp / "a.ovl");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(overlay_test::ReadBytes(tmp / "a.ovl"), overlay_test::TestImage("testalpha"));
}

// One refused run. Status 1 goes with a module that is wrong or does not match its counts, status
// 2 with a count that cannot be parsed.
struct PackCase {
    const char* name;
    const char* inits;  // "N", "N+1": the module's count and one more
    const char* destructors;
    bool moduleIsText;
    int status;
    // Part of the expected stderr; an N+1 in it is filled in as in inits.
    const char* message;
};

// gtest prints a failing parameter through this, giving the case's name in place of the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& os, const PackCase& c) { return os << c.name; }

// 65536 is one more than the 16-bit count field can hold.
const PackCase kPackCases[] = {
    {"SourceFileWithoutInitialiser", "N+1", "2", false, 1,
     "static initialisers but its overlay has N+1 source files: every source file needs exactly one "
     "OVERLAY_STATIC_INIT_* line"},
    {"GlobalObjectNotCounted", "N", "1", false, 1,
     "has 2 global objects with destructors but its overlay declares DESTRUCTORS 1"},
    {"NotAModule", "N", "2", true, 1, "not a little-endian ELF module"},
    {"CountNotANumber", "six", "2", false, 2, "ovlpack: --inits: 'six' is not a count"},
    {"CountTooLarge", "65536", "2", false, 2, "ovlpack: --inits: '65536' is not a count"},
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
    // Puts the module's real numbers into a case's text: with 6 initialisers "N+1" becomes "7",
    // wherever it stands. A lone N is replaced only when it is the whole text, as the N in
    // OVERLAY_STATIC_INIT_* must stay.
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

// The image goes only to a new path or over a regular file that is not the
// module; a folder as the module is refused, not a crash.
TEST(Ovlpack, WritesOnlyOverARegularFileThatIsNotTheModule) {
    TempDir tmp;
    const std::string inits = std::to_string(ModuleInits());
    ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(tmp / "folder");
    // The runs work on a copy, since one of them names the module as its own output.
    std::filesystem::copy_file(HS_TESTALPHA_MODULE, tmp / "module.so");
    const std::vector<uint8_t> module = overlay_test::ReadBytes(tmp / "module.so");
    struct Case {
        const char* name;
        std::string module, out;
        const char* message;
    } cases[] = {
        {"the module as the output", tmp / "module.so", tmp / "module.so", "is one of the inputs"},
        {"a fifo as the output", tmp / "module.so", tmp / "fifo", "is not a regular file"},
        {"a folder as the output", tmp / "module.so", tmp / "folder", "is not a regular file"},
        {"a folder as the module", tmp / "folder", tmp / "a.ovl", "is not a file that can be read"},
        {"no module", tmp / "missing.so", tmp / "a.ovl", "is not a file that can be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOutput r = RunOvlpack(c.module, inits, "2", c.out);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // After all five refusals the module still has its first bytes, the fifo is still a fifo, and
    // the two runs aimed at a.ovl have created nothing there.
    EXPECT_EQ(overlay_test::ReadBytes(tmp / "module.so"), module);
    EXPECT_TRUE(std::filesystem::is_fifo(tmp / "fifo"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "a.ovl"));
    // An existing regular file may be replaced: the three old bytes must give way to the whole
    // image.
    overlay_test::WriteText(tmp / "a.ovl", "old");
    EXPECT_EQ(RunOvlpack(tmp / "module.so", inits, "2", tmp / "a.ovl").status, 0);
    EXPECT_EQ(overlay_test::ReadBytes(tmp / "a.ovl"), overlay_test::TestImage("testalpha"));
}

INSTANTIATE_TEST_SUITE_P(Cases, OvlpackRefuses, ::testing::ValuesIn(kPackCases),
                         [](const ::testing::TestParamInfo<PackCase>& info) { return info.param.name; });
}  // namespace
