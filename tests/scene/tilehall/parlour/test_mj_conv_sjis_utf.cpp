// The Shift-JIS / UCS-2 code tables as mjtables builds them, and the
// parlour's loader that lends them to the host.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/TextCodes.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/mjtables/CodeTables.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/parlour/mj_conv_sjis_utf.h"
#include "tests/support/ParamName.h"

namespace {

// Checks the two code tables against known codes and iconv, and runs them through the parlour's
// loader and the host's converter. The tables are built once and shared read-only. Tests of the
// loader pack copies of them, hand Init a reader over that pack and convert through the mj_ call,
// while the last test gives the tables to the host directly. Whether conversion is on is global
// state that outlives a test, so the fixture calls Term before and after each one. Outcomes are
// read from the converted text, the log lines and the console errors.
struct Tables {
    std::vector<uint8_t> jis2ucs, ucs2jis;
};

// The static is filled on the first call and shared by all later ones, so a build error is
// reported in whichever test asks first. Callers get a const reference and must copy a table
// before changing it.
const Tables& Built() {
    static const Tables t = [] {
        Tables out;
        std::string error;
        EXPECT_TRUE(CodeTables::Build(&out.jis2ucs, &out.ucs2jis, &error)) << error;
        return out;
    }();
    return t;
}

// Entries are 16 bits, low byte first: index 0x82A0 reads bytes 0x10540 and 0x10541. The index
// must stay below half the table's byte size.
unsigned At(const std::vector<uint8_t>& t, unsigned i) { return t[2 * i] | t[2 * i + 1] << 8; }

// iconv's own round trip of one Shift-JIS code: true when CP932 -> UCS-2 ->
// CP932 gives the same bytes back.
bool IconvRoundTrips(unsigned code) {
    iconv_t dec = iconv_open("UCS-2LE", "CP932");
    iconv_t enc = iconv_open("CP932", "UCS-2LE");
    std::string in = CodeTables::SjisBytes(code);
    char mid[8], back[8];
    // iconv takes a non-const char** and moves the pointers and counts as it works, so each call
    // gets its own set of variables.
    char* src = &in[0];
    size_t sl = in.size(), ml = sizeof mid, bl = sizeof back;
    char* m = mid;
    // Success needs the whole input consumed and exactly one UCS-2 unit written; a code that gives
    // two units counts as no round trip.
    bool ok = iconv(dec, &src, &sl, &m, &ml) != static_cast<size_t>(-1) && sl == 0 && m - mid == 2;
    char* ms = mid;
    size_t mlen = 2;
    char* b = back;
    // The && keeps the second conversion from reading mid when the first one failed. b has moved
    // past the last byte written, so back to b is the result, which needs no terminator.
    ok = ok && iconv(enc, &ms, &mlen, &b, &bl) != static_cast<size_t>(-1) && std::string(back, b) == in;
    iconv_close(dec);
    iconv_close(enc);
    return ok;
}

class CodeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
        mj_ConvSjisUtf_Term();
    }
    void TearDown() override {
        mj_ConvSjisUtf_Term();
        StandIn::Reset();
        Console::Clear();
    }

    // An empty vector leaves its entry out of the pack altogether, which is how the bad-pack cases
    // get a missing table.
    static std::vector<uint8_t> Pack(const std::vector<uint8_t>& jis2ucs, const std::vector<uint8_t>& ucs2jis) {
        std::vector<PackWriter::Entry> entries;
        if (!jis2ucs.empty()) entries.push_back(PackWriter::Entry{HashName("jis2ucs.bin"), jis2ucs});
        if (!ucs2jis.empty()) entries.push_back(PackWriter::Entry{HashName("ucs2jis.bin"), ucs2jis});
        return PackWriter::Build(entries);
    }

    // Converts one UCS-2 character through the loaded tables.
    static std::string ToSjis(uint16_t u) {
        const uint16_t text[2] = {u, 0};
        // Zeroed because a conversion that is off leaves the buffer untouched; the caller then
        // gets an empty string and the comparison fails cleanly.
        char out[8] = {};
        mj_ConvSjisUtf_Utf16ToSjis(out, sizeof out, text);
        return out;
    }
};

TEST_F(CodeTableTest, TablesHaveTheirBlockSize) {
    EXPECT_EQ(CodeTables::kTableBytes, Built().jis2ucs.size());
    EXPECT_EQ(CodeTables::kTableBytes, Built().ucs2jis.size());
    EXPECT_EQ(0x3042u, At(Built().jis2ucs, 0x82A0));  // hiragana a
    EXPECT_EQ(0x82A0u, At(Built().ucs2jis, 0x3042));
}

// Every CP932 character: through the host's conversion and back to text it is
// the same character. Where iconv round-trips the code itself, the bytes are
// the same too; where CP932 gives one character two codes (the NEC and IBM
// duplicates), only the decoded text is compared.
TEST_F(CodeTableTest, EveryCp932CharacterRoundTripsThroughTheHost) {
    const std::vector<uint8_t> pack = Pack(Built().jis2ucs, Built().ucs2jis);
    // The reader is given a pointer into the pack's bytes, so the pack is kept in a named local
    // that lives as long as the reader.
    PackReader reader(pack.data(), static_cast<uint32_t>(pack.size()));
    mj_ConvSjisUtf_Init(&reader);
    ASSERT_TRUE(mj_ConvSjisUtf_IsInitialized());
    int characters = 0, duplicates = 0;
    // Starts at 0x20 to leave out the control codes. The last code, 0xFFFF, reads bytes 131070 and
    // 131071 of the table.
    for (unsigned code = 0x20; code < 0x10000; ++code) {
        const unsigned u = At(Built().jis2ucs, code);
        // A zero entry means the code has no character.
        if (u == 0) continue;
        ++characters;
        const std::string bytes = ToSjis(static_cast<uint16_t>(u));
        uint16_t back[4] = {};
        SjisToUtf16(back, 4, bytes.c_str());
        ASSERT_EQ(u, back[0]) << std::hex << "code " << code;
        // The zero after the first unit shows that the bytes decoded to one character and not to
        // two single-byte ones. For code 0x82A0 the path is u 0x3042, bytes 82 A0, back[0] 0x3042,
        // back[1] 0.
        ASSERT_EQ(0, back[1]) << std::hex << "code " << code;
        if (IconvRoundTrips(code))
            ASSERT_EQ(CodeTables::SjisBytes(code), bytes) << std::hex << "code " << code;
        else
            ++duplicates;
    }
    // Without a lower bound, a table full of zero entries would skip every pass of the loop and
    // the test would still succeed.
    EXPECT_GT(characters, 7000);
    EXPECT_GT(duplicates, 0);  // the duplicates exist and were compared as text
}

// Calls Init twice but Term once: that single Term is enough to turn conversion off, so Inits are
// not counted. A later Init with the same reader turns it on again.
TEST_F(CodeTableTest, InitTwiceInstallsOnceAndTermTurnsConversionOff) {
    const std::vector<uint8_t> pack = Pack(Built().jis2ucs, Built().ucs2jis);
    PackReader reader(pack.data(), static_cast<uint32_t>(pack.size()));
    mj_ConvSjisUtf_Init(&reader);
    mj_ConvSjisUtf_Init(&reader);
    EXPECT_EQ(std::string("\x82\xa0"), ToSjis(0x3042));
    mj_ConvSjisUtf_Term();
    std::vector<std::string> log;
    // The log callback is a plain function pointer, so its lambda cannot capture the local log; a
    // static pointer can be used without a capture.
    static std::vector<std::string>* s_log;
    s_log = &log;
    mahjong_set_log_callback([](const char* line) { s_log->push_back(line); });
    char out[8] = "keep";
    const uint16_t text[2] = {0x3042, 0};
    mj_ConvSjisUtf_Utf16ToSjis(out, sizeof out, text);
    // The callback is taken away before log goes out of scope, as s_log would otherwise point at a
    // dead vector.
    mahjong_set_log_callback(nullptr);
    EXPECT_STREQ("keep", out);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("ConvSjisUtf not Initialize", log.back());  // the log hands over lines without their end
    mj_ConvSjisUtf_Init(&reader);
    EXPECT_EQ(std::string("\x82\xa0"), ToSjis(0x3042));
}

TEST_F(CodeTableTest, TheInitLogNamesTheFirstTablesKey) {
    const std::vector<uint8_t> pack = Pack(Built().jis2ucs, Built().ucs2jis);
    PackReader reader(pack.data(), static_cast<uint32_t>(pack.size()));
    std::vector<std::string> log;
    static std::vector<std::string>* s_log;
    s_log = &log;
    mahjong_set_log_callback([](const char* line) {
        if (*line) s_log->push_back(line);  // the line ends come on their own
    });
    mj_ConvSjisUtf_Init(&reader);
    mahjong_set_log_callback(nullptr);
    // The key passes through int before it is printed, so a hash too large for a signed int is
    // expected as a negative number.
    const std::string bid = "1 bid = " + std::to_string(static_cast<int>(HashName("jis2ucs.bin")));
    EXPECT_EQ((std::vector<std::string>{"mj_ConvSjisUtf_Init start", bid, "2", "3", "4", "5",
                                        "mj_ConvSjisUtf_Init end"}),
              log);
}

// Sizes are in bytes. Each case spoils one table and leaves the other at its full size, so the
// error can come from that one alone.
struct BadPackCase {
    const char* name;
    size_t jis2ucs_size;  // 0: entry missing
    size_t ucs2jis_size;
};

class CodeTableBadPack : public CodeTableTest, public ::testing::WithParamInterface<BadPackCase> {};

TEST_P(CodeTableBadPack, IsReportedAndLeavesConversionOff) {
    const BadPackCase& c = GetParam();
    std::vector<uint8_t> j(Built().jis2ucs), u(Built().ucs2jis);
    // Works on copies, as the built tables are shared. A smaller size cuts the tail, a larger one
    // appends zero bytes, and 0 empties the vector so that Pack omits the entry. 131070 bytes hold
    // 65535 entries, one too few for code 0xFFFF; 131074 hold 65537.
    j.resize(c.jis2ucs_size);
    u.resize(c.ucs2jis_size);
    const std::vector<uint8_t> pack = Pack(j, u);
    PackReader reader(pack.data(), static_cast<uint32_t>(pack.size()));
    mj_ConvSjisUtf_Init(&reader);
    EXPECT_FALSE(mj_ConvSjisUtf_IsInitialized());
    // Exactly one error: the loader does not go on to report the intact table as well.
    EXPECT_EQ(1u, Console::Errors().size());
    char out[8] = "keep";
    const uint16_t text[2] = {0x3042, 0};
    mj_ConvSjisUtf_Utf16ToSjis(out, sizeof out, text);
    EXPECT_STREQ("keep", out);
}

INSTANTIATE_TEST_SUITE_P(Parlour, CodeTableBadPack,
                         ::testing::Values(BadPackCase{"jis2ucs missing", 0, CodeTables::kTableBytes},
                                           BadPackCase{"ucs2jis missing", CodeTables::kTableBytes, 0},
                                           BadPackCase{"jis2ucs truncated", 131070, CodeTables::kTableBytes},
                                           BadPackCase{"ucs2jis oversized", CodeTables::kTableBytes, 131074}),
                         test_names::By<BadPackCase>([](const BadPackCase& c) { return std::string(c.name); }));

TEST_F(CodeTableTest, HostConversionStopsAtTheBufferAndMarksUnknownCharacters) {
    // Bypasses the loader and its pack. The tables come from the static in Built, so the pointers
    // stay valid after the test.
    SetSjisUcsTables(Built().jis2ucs.data(), Built().ucs2jis.data());
    const uint16_t text[3] = {0x3042, 'A', 0};
    // Three bytes are the two of the hiragana and the terminator. The returned length leaves the
    // terminator out, hence 2 here and 1 for the question mark below.
    char out[3];
    EXPECT_EQ(2, Utf16ToSjis(out, sizeof out, text));  // the 'A' does not fit after the two bytes
    EXPECT_EQ(0, out[2]);
    const uint16_t unknown[2] = {0x0E01, 0};  // Thai: no Shift-JIS code
    char q[4];
    EXPECT_EQ(1, Utf16ToSjis(q, sizeof q, unknown));
    EXPECT_STREQ("?", q);
}

}  // namespace
