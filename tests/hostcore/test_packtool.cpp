/*
 * Runs the packtool program through the shell and calls the PackWriter and PackManifest libraries
 * directly. A command test writes its manifest and data into a temporary directory, runs the tool
 * with its output sent to files, and reads the results back: packs through PackReader, messages
 * and depfiles as text. The library tests work on bytes in memory. std::system returns a wait
 * status and not the exit code, so tests that need the code itself take it out with WIFEXITED and
 * WEXITSTATUS, and the others compare with 0 only.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "test_paths.h"
#include "tests/support/ParamName.h"
#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "hostcore/tools/packtool/PackManifest.h"
#include "hostcore/tools/packwriter/PackWriter.h"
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
    // The single quotes keep paths with spaces whole in the shell, so a path must not contain a
    // single quote itself.
    std::string cmd = std::string("'") + HS_PACKTOOL + "' '" + (dir / "m.txt") + "' '" + (dir / "out.pack") +
                      "' --depfile '" + (dir / "out.pack.d") + "' 2>'" + (dir / "err.txt") + "'";
    // This is the raw wait status: an exit code of 1 usually shows up as 256. Callers may test it
    // for 0 but must not compare it with an exit code.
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
    // The offsets follow from the field sizes: two u32 fill 0 to 7, the s16 is at 8 and the u8 at
    // 10, align:4 pads byte 11, the floats are at 12 and 16 and the keys at 20 and 24.
    WriteU32LE(&expect[0], 1);
    WriteU32LE(&expect[4], 0xFFFFFFFF);
    WriteS16LE(&expect[8], -2);
    expect[10] = 7;
    WriteF32LE(&expect[12], 1.5f);
    WriteF32LE(&expect[16], -0.25f);
    WriteU32LE(&expect[20], HashName("TEXTURE"));
    WriteU32LE(&expect[24], 0x12345678);
    const uint8_t tail[] = {'a', '"', 'b', '\n', 0x7F, 0x00, 0xFF, 0x10};
    // The text gives 5 bytes and the hex data 3, which fill 28 to 35. zero:3 then reaches 39 and
    // align:8 pads to 40; these last four bytes are the zeros the vector was made with.
    std::copy(tail, tail + sizeof tail, expect.begin() + 28);
    // The size is asserted first because the next line reads that many bytes from the entry.
    ASSERT_EQ(r.EntrySizeByName("record"), expect.size());
    EXPECT_EQ(std::vector<uint8_t>(d, d + expect.size()), expect);
}

TEST(Packtool, BuildsAPackAndItsDepfile) {
    TempDir dir;
    std::string errors;
    // The manifest covers both ways to name a file, with and without "file:", as well as blank
    // lines and comments, which must not count as entries.
    ASSERT_EQ(RunPacktool(dir, "G a data.bin\nG 0x1 file:data.bin packed  # comment\n\n# only a comment\n", &errors), 0)
        << errors;
    std::vector<uint8_t> pack = ReadBytes(dir / "out.pack");
    PackReader r;
    ASSERT_TRUE(r.Attach(pack.data(), uint32_t(pack.size())));
    EXPECT_EQ(std::string(static_cast<const char*>(r.EntryDataByName("a")), r.EntrySizeByName("a")), "DATA");
    // A name written as 0x1 is taken as the key itself and is not hashed, so key 1 finds the
    // entry. Its data starts with a magic because it was packed.
    EXPECT_EQ(ReadU32LE(static_cast<const uint8_t*>(r.EntryData(1))), 0x315A5348u);  // "HSZ1"
    std::vector<uint8_t> dep = ReadBytes(dir / "out.pack.d");
    std::string deps(dep.begin(), dep.end());
    // The output must be the rule's target: its path stands at the very start of the depfile,
    // followed at once by the colon.
    EXPECT_EQ(deps.find(dir / "out.pack:"), 0u) << deps;
    EXPECT_NE(deps.find(dir / "m.txt"), std::string::npos) << deps;
    EXPECT_NE(deps.find(dir / "data.bin"), std::string::npos) << deps;
}

// A pack's sub-packs and the pack that holds them in one run: the later
// manifest reads what the earlier one made, and the depfile (named for the
// last output) lists every input but the run's own outputs.
TEST(Packtool, BuildsManyPacksInOrderWithOneDepfile) {
    TempDir dir;
    WriteText(dir / "data.bin", "DATA");
    WriteText(dir / "sub.txt", "G a data.bin\n");
    // sub.pack does not exist yet when this is written. The run makes it first, so the order of
    // the manifest pairs on the command line matters.
    WriteText(dir / "main.txt", "G s sub.pack\nG b file:data.bin\n");
    std::string cmd = std::string("'") + HS_PACKTOOL + "' '" + (dir / "sub.txt") + "' '" + (dir / "sub.pack") +
                      "' '" + (dir / "main.txt") + "' '" + (dir / "main.pack") + "' --depfile '" +
                      (dir / "main.pack.d") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<uint8_t> sub = ReadBytes(dir / "sub.pack"), pack = ReadBytes(dir / "main.pack");
    PackReader r;
    ASSERT_TRUE(r.Attach(pack.data(), uint32_t(pack.size())));
    const uint8_t* s = static_cast<const uint8_t*>(r.EntryDataByName("s"));
    ASSERT_NE(s, nullptr);
    // A pack held as an entry is stored byte for byte as it is in its own file.
    EXPECT_EQ(std::vector<uint8_t>(s, s + r.EntrySizeByName("s")), sub);
    std::vector<uint8_t> dep = ReadBytes(dir / "main.pack.d");
    std::string deps(dep.begin(), dep.end());
    EXPECT_EQ(deps.find(dir / "main.pack:"), 0u) << deps;
    for (const char* input : {"sub.txt", "main.txt", "data.bin"})
        EXPECT_NE(deps.find(dir / input), std::string::npos) << input << " in " << deps;
    // sub.pack is both an output and an input of this run, so it is left out; data.bin, from which
    // it was made, is listed.
    EXPECT_EQ(deps.find(dir / "sub.pack"), std::string::npos) << deps;
    // The first and the last colon are the same one, so there is a single rule. This counts on a
    // directory path without a colon.
    EXPECT_EQ(deps.find(':'), deps.rfind(':')) << "one rule: " << deps;
}

// A manifest with one mistake and a part of the message it must give. The number cases sit just
// outside the range or well past it: 256 for u8, -129 for s8, 40000 for s16, whose largest value
// is 32767.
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
    // The directory is new for each case, so bytes found in out.pack could only come from the
    // failed run.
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
    ManifestError{"G a u8:1 \\\n", "continues past the end"}),
                         test_names::By<ManifestError>([](const ManifestError& p) { return std::string(p.error); }));
// clang-format on

// packtool --list PATH: its exit status, output and error output.
int RunList(const TempDir& dir, const std::string& path, std::string* out, std::string* errors) {
    // Output and errors go to separate files so that each can be checked alone. The shell empties
    // both files at every run, so a second call in the same directory does not see old text.
    std::string cmd = std::string("'") + HS_PACKTOOL + "' --list '" + path + "' >'" + (dir / "out.txt") + "' 2>'" +
                      (dir / "err.txt") + "'";
    int rc = std::system(cmd.c_str());
    std::vector<uint8_t> o = ReadBytes(dir / "out.txt"), e = ReadBytes(dir / "err.txt");
    *out = std::string(o.begin(), o.end());
    *errors = std::string(e.begin(), e.end());
    return rc;
}

TEST(Packtool, ListsTheEntriesOfAPack) {
    TempDir dir;
    ASSERT_TRUE(hostcore_test::WriteBytes(dir / "p.pack",
                                          PackWriter::Build({{0x20, {1, 2, 3}, true, 0x7}, {0x10, {4}, false, 0x7}})));
    std::string out, errors;
    ASSERT_EQ(RunList(dir, dir / "p.pack", &out, &errors), 0) << errors;
    // Key 0x20 was given first but is listed second, as entries are sorted by key. The number is
    // the stored size: the 3 bytes of the packed entry take 23, since very small data grows when
    // packed.
    EXPECT_EQ(out, "0x00000007 0x00000010          1\n0x00000007 0x00000020         23 packed\n");
}

TEST(Packtool, ListRefusesWhatIsNotAPackFile) {
    TempDir dir;
    // Writing a file inside it is what makes "folder" exist as a directory.
    ASSERT_TRUE(WriteText(dir / "folder/x", "x"));
    ASSERT_TRUE(WriteText(dir / "text.pack", "not a pack"));
    const std::pair<std::string, std::string> cases[] = {
        {dir / "folder", "is not a file"},
        {dir / "missing.pack", "is not a file"},
        {dir / "text.pack", "is not a valid pack"},
    };
    for (const auto& c : cases) {
        std::string out, errors;
        const int rc = RunList(dir, c.first, &out, &errors);
        // A refused file must end the tool with exit code 1, unlike the 2 of a usage error.
        // WIFEXITED also makes the test fail if the tool was ended by a signal.
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << c.first << ": " << rc;
        EXPECT_NE(errors.find("packtool: " + c.first + " " + c.second), std::string::npos) << errors;
    }
}

// Damage the list once took as a whole pack (exit 0, no word): a byte the
// checksum no longer matches, a pack nested in an entry with a count that
// takes its tables past its end (the outer checksum made for the damage).
TEST(Packtool, ListRefusesADamagedPackAndSaysADamagedNestedOne) {
    TempDir dir;
    std::vector<uint8_t> flipped = PackWriter::Build({{0x10, {1, 2, 3}}});
    // Flips a single bit of the last byte; the pack keeps its length, and the expected message
    // names the checksum as what finds the change.
    flipped.back() ^= 0x40;
    std::vector<uint8_t> nested = PackWriter::Build({{0x20, {4, 5}}});
    // An entry record has at least 16 bytes, so this count asks for 2^32 bytes or more. A product
    // kept in 32 bits would wrap, to 0 for records of exactly 16, and the table would seem to fit.
    WriteU32LE(&nested[PackFormat::kOffEntryCount], 0x10000000);
    ASSERT_TRUE(hostcore_test::WriteBytes(dir / "flipped.pack", flipped));
    // The second entry, 0x30, is there to show that the listing goes on after the damaged nested
    // pack has been reported.
    ASSERT_TRUE(hostcore_test::WriteBytes(dir / "nested.pack", PackWriter::Build({{0x10, nested}, {0x30, {6}}})));
    const struct {
        std::string path, said;
        bool listed;
    } cases[] = {
        {dir / "flipped.pack", "packtool: " + (dir / "flipped.pack") +
                                   " is not a valid pack (checksum mismatch: its bytes are damaged)\n",
         false},
        {dir / "nested.pack", "packtool: " + (dir / "nested.pack") +
                                  ": entry 0x00000010 is a damaged pack (entry table outside the pack)\n",
         true},
    };
    for (const auto& c : cases) {
        std::string out, errors;
        const int rc = RunList(dir, c.path, &out, &errors);
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << c.path << ": " << rc;
        // The whole error output is compared, so a further message would fail the test as well.
        EXPECT_EQ(errors, c.said);
        // The entries of a pack whose own tables are whole are still listed.
        EXPECT_EQ(out.find("0x00000030") != std::string::npos, c.listed) << out;
    }
}

TEST(PackWriter, WritesWhatThePackReaderReadsBackByGroupAndKey) {
    const std::vector<uint8_t> big(5000, 'z');
    // Fields left out mean an entry that is not packed and is in group 0. Key 0x10 is used twice,
    // which is allowed because the two entries are in different groups.
    const std::vector<uint8_t> pack = PackWriter::Build({
        {0x30, {'c'}},
        {0x10, {'a', 'b'}, false, 0x200},
        {0x10, big, true},
        {0x20, {}},
    });
    PackReader r;
    ASSERT_TRUE(r.Attach(pack.data(), uint32_t(pack.size())));
    ASSERT_EQ(r.GroupCount(), 2u);
    EXPECT_EQ(r.GroupKeyAt(0), 0u);
    EXPECT_EQ(r.GroupKeyAt(1), 0x200u);
    ASSERT_EQ(r.EntryCount(), 4u);
    // Sorted by group, then by key; each entry's data aligned.
    EXPECT_EQ(r.EntryKeyAt(0), 0x10u);
    // Group 0 comes first with 0x10, 0x20 and 0x30, though they were given in another order; the
    // entry of group 0x200 is last, at index 3.
    EXPECT_EQ(r.EntryKeyAt(1), 0x20u);
    EXPECT_EQ(r.EntryKeyAt(2), 0x30u);
    EXPECT_EQ(r.EntryGroupKeyAt(3), 0x200u);
    for (uint32_t i = 0; i < r.EntryCount(); ++i)
        EXPECT_EQ((static_cast<const uint8_t*>(r.EntryDataAt(i)) - pack.data()) % PackFormat::kDataAlignment, 0) << i;
    // The empty entry still takes up a record and an index, and its data pointer was held to the
    // same alignment in the loop above.
    EXPECT_EQ(r.EntrySize(0x20), 0u);
    EXPECT_EQ(std::string(static_cast<const char*>(r.GroupEntryData(0x200, 0x10)), 2), "ab");
    // The compressed entry is a packed resource that unpacks to its data.
    const void* packed = r.GroupEntryData(0, 0x10);
    // For a packed entry the reader gives the stored size, not the size after unpacking, and it
    // does not unpack the data itself.
    const uint32_t packedSize = r.GroupEntrySize(0, 0x10);
    EXPECT_EQ(ReadU32LE(static_cast<const uint8_t*>(packed)), PackedResource::kMagic);
    EXPECT_LT(packedSize, big.size());
    // The output buffer must be made to the unpacked size beforehand; ResourceUnpack is given both
    // sizes.
    std::vector<uint8_t> out(big.size());
    ASSERT_TRUE(ResourceUnpack(out.data(), uint32_t(out.size()), packed, packedSize));
    EXPECT_EQ(out, big);
    ResourceFreeTemp();
}

TEST(PackWriter, WritesAnEmptyPack) {
    const std::vector<uint8_t> pack = PackWriter::Build({});
    PackReader r;
    ASSERT_TRUE(r.Attach(pack.data(), uint32_t(pack.size())));
    // With no entries the pack is the header alone, with no tables or padding behind it.
    EXPECT_EQ(pack.size(), PackFormat::kHeaderSize);
    EXPECT_EQ(r.EntryCount(), 0u);
}

// The manifest parser as a library: files come through the caller's reader,
// and the data of all entries is bounded.
TEST(PackManifest, ReadsFilesThroughTheGivenReaderAndBoundsTheData) {
    PackManifest::Options options;
    std::vector<std::string> asked;
    // Gives the same 4 bytes for any path and notes the path, so the test needs no file on disk
    // and can see what the parser asked for.
    options.readFile = [&asked](const std::string& path, std::vector<uint8_t>* out) {
        asked.push_back(path);
        *out = {'F', 'I', 'L', 'E'};
        return true;
    };
    options.maxDataBytes = 200;
    PackManifest::Manifest m;
    std::string error;
    // The relative x.bin is joined to the given directory and asked for as /d/x.bin. Its 4 bytes
    // and the text "!" are then put together into one entry of 5 bytes.
    ASSERT_TRUE(PackManifest::Parse("G a x.bin text:! packed\n", "m", "/d", &m, &error, options)) << error;
    ASSERT_EQ(m.entries.size(), 1u);
    EXPECT_EQ(m.entries[0].data, (std::vector<uint8_t>{'F', 'I', 'L', 'E', '!'}));
    // Parsing only marks the entry as packed: the data compared above is still uncompressed.
    EXPECT_TRUE(m.entries[0].packed);
    EXPECT_EQ(asked, (std::vector<std::string>{"/d/x.bin"}));
    EXPECT_EQ(m.sources, asked);

    PackManifest::Manifest big;
    EXPECT_FALSE(PackManifest::Parse("G a zero:100\nG b zero:100\n", "m", "/d", &big, &error, options));
    EXPECT_EQ(error, "m:2: the entries' data would exceed 200 bytes");
}

TEST(Packtool, RejectsBadArguments) {
    std::string cmd = std::string("'") + HS_PACKTOOL + "' 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    // Here the arguments are complete and the manifest's directory is what is missing, so the test
    // asks only for a failure and not for the usage code.
    cmd = std::string("'") + HS_PACKTOOL + "' /nonexistent/m.txt /tmp/x.pack 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    // A manifest without its output, a depfile option without its file: usage errors.
    for (const char* args : {"m.txt a.pack m2.txt", "m.txt a.pack --depfile", "--depfile a.d", "m.txt --list"}) {
        // The arguments are left unquoted on purpose, so that the shell splits them into separate
        // words.
        cmd = std::string("'") + HS_PACKTOOL + "' " + args + " 2>/dev/null";
        int rc = std::system(cmd.c_str());
        // The exit code has a meaning only if the program ended normally, so this is asserted
        // before the code is read.
        ASSERT_TRUE(WIFEXITED(rc)) << args;
        EXPECT_EQ(WEXITSTATUS(rc), 2) << args;
    }
}

}  // namespace
