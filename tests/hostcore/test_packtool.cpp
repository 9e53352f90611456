#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "host/Bytes.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "hostcore_test_util.h"

using hostcore_test::ReadBytes;
using hostcore_test::TempDir;
using hostcore_test::WriteText;

namespace {

// Runs packtool on `manifest` (written into a fresh directory beside a file
// "data.bin"); returns its exit status, with its error output in `errors`.
int RunPacktool(const TempDir& dir, const std::string& manifest, std::string* errors) {
    WriteText(dir / "data.bin", "DATA");
    WriteText(dir / "m.txt", manifest);
    std::string cmd = std::string("'") + HS_PACKTOOL + "' '" + (dir / "m.txt") + "' '" + (dir / "out.pack") +
                      "' --depfile '" + (dir / "out.pack.d") + "' 2>'" + (dir / "err.txt") + "'";
    int rc = std::system(cmd.c_str());
    std::vector<uint8_t> err = ReadBytes(dir / "err.txt");
    *errors = std::string(err.begin(), err.end());
    return rc;
}

TEST(Packtool, WritesRecordsAsLittleEndianFields) {
    std::vector<uint8_t> pack = hostcore_test::FixturePack();
    PackReader r;
    ASSERT_TRUE(r.Attach(pack.data(), uint32_t(pack.size())));
    const uint8_t* d = static_cast<const uint8_t*>(r.EntryDataByName("record"));
    ASSERT_NE(d, nullptr);
    // u32:1,0xFFFFFFFF s16:-2 u8:7 align:4 f32:1.5,-0.25 key:TEXTURE,0x12345678
    // text:"a\"b\n\x7f" hex:00ff,10 zero:3 align:8
    std::vector<uint8_t> expect(40, 0);
    WriteU32LE(&expect[0], 1);
    WriteU32LE(&expect[4], 0xFFFFFFFF);
    WriteS16LE(&expect[8], -2);
    expect[10] = 7;
    WriteF32LE(&expect[12], 1.5f);
    WriteF32LE(&expect[16], -0.25f);
    WriteU32LE(&expect[20], HashName("TEXTURE"));
    WriteU32LE(&expect[24], 0x12345678);
    const uint8_t tail[] = {'a', '"', 'b', '\n', 0x7F, 0x00, 0xFF, 0x10};
    std::copy(tail, tail + sizeof tail, expect.begin() + 28);
    ASSERT_EQ(r.EntrySizeByName("record"), expect.size());
    EXPECT_EQ(std::vector<uint8_t>(d, d + expect.size()), expect);
}

TEST(Packtool, BuildsAPackAndItsDepfile) {
    TempDir dir;
    std::string errors;
    ASSERT_EQ(RunPacktool(dir, "G a data.bin\nG 0x1 file:data.bin packed  # comment\n\n# only a comment\n", &errors), 0)
        << errors;
    std::vector<uint8_t> pack = ReadBytes(dir / "out.pack");
    PackReader r;
    ASSERT_TRUE(r.Attach(pack.data(), uint32_t(pack.size())));
    EXPECT_EQ(std::string(static_cast<const char*>(r.EntryDataByName("a")), r.EntrySizeByName("a")), "DATA");
    EXPECT_EQ(ReadU32LE(static_cast<const uint8_t*>(r.EntryData(1))), 0x315A5348u);  // "HSZ1"
    std::vector<uint8_t> dep = ReadBytes(dir / "out.pack.d");
    std::string deps(dep.begin(), dep.end());
    EXPECT_EQ(deps.find(dir / "out.pack:"), 0u) << deps;
    EXPECT_NE(deps.find(dir / "m.txt"), std::string::npos) << deps;
    EXPECT_NE(deps.find(dir / "data.bin"), std::string::npos) << deps;
}

struct ManifestError {
    const char* manifest;
    const char* error;  // expected in packtool's output, with the line
};

void PrintTo(const ManifestError& c, std::ostream* os) { *os << c.error; }

class PacktoolError : public ::testing::TestWithParam<ManifestError> {};

TEST_P(PacktoolError, FailsWithTheLineAndWritesNoPack) {
    TempDir dir;
    std::string errors;
    EXPECT_NE(RunPacktool(dir, GetParam().manifest, &errors), 0);
    EXPECT_NE(errors.find(GetParam().error), std::string::npos) << errors;
    EXPECT_TRUE(ReadBytes(dir / "out.pack").empty());
}

// 0xE40C292C is HashName("a").
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PacktoolError, ::testing::Values(
    ManifestError{"G a missing.bin\n", "m.txt:1: cannot read"},
    ManifestError{"G a data.bin\nG a text:x\n", "m.txt:2: \"a\" is already in group G (line 1)"},
    ManifestError{"G a data.bin\nG 0xE40C292C text:x\n", "\"0xE40C292C\" has the same key as \"a\" in group G (line 1)"},
    ManifestError{"G a\n", "m.txt:1: expected GROUP NAME DATA"},
    ManifestError{"G a packed\n", "m.txt:1: no data"},
    ManifestError{"G a text:\"\" packed\n", "a packed entry needs 1 byte"},
    ManifestError{"G a file:.\n", "cannot read"},
    ManifestError{"G a u8:256\n", "bad u8 value \"256\""},
    ManifestError{"G a s8:-129\n", "bad s8 value"},
    ManifestError{"G a s16:40000\n", "bad s16 value"},
    ManifestError{"G a u32:-1\n", "bad u32 value"},
    ManifestError{"G a u32:1,,2\n", "bad u32 value \"\""},
    ManifestError{"G a f32:1.0x\n", "bad f32 value"},
    ManifestError{"G a hex:abc\n", "even number of digits"},
    ManifestError{"G a hex:zz\n", "bad hex data"},
    ManifestError{"G a text:\"open\n", "m.txt:1: unterminated quote"},
    ManifestError{"G a text:\"\\q\"\n", "unknown escape"},
    ManifestError{"G a align:0\n", "bad align count"},
    ManifestError{"G a word:1\n", "unknown data type \"word:\""},
    ManifestError{"\n\nG a \\\n  u8:1 \\\n  u8:x\n", "m.txt:3: bad u8 value"},
    ManifestError{"G a u8:1 \\\n", "continues past the end"}));
// clang-format on

TEST(Packtool, RejectsBadArguments) {
    std::string cmd = std::string("'") + HS_PACKTOOL + "' 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    cmd = std::string("'") + HS_PACKTOOL + "' /nonexistent/m.txt /tmp/x.pack 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

}  // namespace
