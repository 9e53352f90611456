// The console's lines as printed: short and long, and errors kept apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
};

// Lines on either side of the formatting buffer's size come out whole.
TEST_F(ConsoleTest, LinesOfAnyLengthArePrintedWhole) {
    for (const size_t length : {size_t(0), size_t(1), size_t(254), size_t(255), size_t(256), size_t(1000)}) {
        SCOPED_TRACE(length);
        Console::Clear();
        const std::string word(length, 'w');
        EXPECT_EQ(int(length + 4), HostPrintf("%s %d\n", word.c_str(), 42));
        EXPECT_EQ(word + " 42\n", Console::Text());
    }
    Console::Clear();
    const std::string longCause(400, 'c');
    HostError("failed: %s\n", longCause.c_str());
    ASSERT_EQ(1u, Console::Errors().size());
    EXPECT_EQ("failed: " + longCause, Console::Errors()[0]);
    EXPECT_EQ("error: failed: " + longCause + "\n", Console::Text());
}

// The common formats are written by hand; every line must read as the C
// library would print it, fallbacks (flags, widths, floats, a null text)
// included.
TEST_F(ConsoleTest, LinesReadAsTheCLibraryPrintsThem) {
    struct Case {
        const char* format;
        int i;
        unsigned u;
        const char* text;
    };
    const Case cases[] = {
        {"plain %d %u %x %s %%\n", 0, 0u, ""},
        {"%d|%u|%x|%s", -2147483647 - 1, 4294967295u, "abc"},
        {"%d|%u|%x|%s", 2147483647, 10u, "z"},
        {"%d/%u/%x/%s", -7, 255u, "x%dy"},
        {"%5d|%-3u|%02x|%.2s", 42, 7u, "abcdef"},
        {"%d %u %x %s!", 123456, 3000000000u, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        char want[64];
        // A null text is passed to the C library as glibc prints it.
        const int n = std::snprintf(want, sizeof want, c.format, c.i, c.u, c.u, c.text ? c.text : "(null)");
        Console::Clear();
        EXPECT_EQ(n, HostPrintf(c.format, c.i, c.u, c.u, c.text));
        EXPECT_EQ(std::string(want, size_t(n)), Console::Text());
    }
    // Fixed-point numbers: ties and carries at the sixth place, the sign of
    // zero, large and tiny values, and inf/nan (the C library's spelling).
    const double reals[] = {0.0, -0.0, 1.0, -2.5, 0.0078125, 0.0000005, 0.9999995, 9.9999999, 123456789.125,
                            1e-7, -1e-7, 1e20, 3.14159265358979, 1.0 / 3.0, HUGE_VAL, -HUGE_VAL, NAN};
    for (const double v : reals) {
        SCOPED_TRACE(v);
        char want[64];
        const int n = std::snprintf(want, sizeof want, "mul %f jun %d\n", v, 3);
        Console::Clear();
        EXPECT_EQ(n, HostPrintf("mul %f jun %d\n", v, 3));
        EXPECT_EQ(std::string(want, size_t(n)), Console::Text());
    }
    // Numbers whose binary value fits 64-bit arithmetic take a path of their
    // own, the rest the general one: both sides of that line, halves that tie
    // at the sixth place (k/128), subnormals, and a sweep of float values of
    // every size a scene prints.
    std::vector<double> more = {0.0234375,        0.9921875,  8796093022207.0, 8796093022207.5, 8796093022208.0,
                                17592186044416.0, 0.1,        5e-324,          -5e-324,         2.2250738585072014e-308,
                                0.00000049999999, 1.0f / 3.0f};
    for (int k = 0; k < 3000; ++k) {
        const float f = float(k) * 0.0123457f - 7.0f;
        more.push_back(f);
        more.push_back(double(f) * 1000.0f);
        more.push_back(double(f) / 65536.0);
    }
    for (const double v : more) {
        char want[64];
        const int n = std::snprintf(want, sizeof want, "%f", v);
        Console::Clear();
        ASSERT_EQ(n, HostPrintf("%f", v)) << v;
        ASSERT_EQ(std::string(want, size_t(n)), Console::Text()) << v;
    }
    // A number too long for the short line is still printed whole.
    char want[400];
    const int n = std::snprintf(want, sizeof want, "%f", 1e300);
    Console::Clear();
    EXPECT_EQ(n, HostPrintf("%f", 1e300));
    EXPECT_EQ(std::string(want, size_t(n)), Console::Text());
    // Plain text that just fits the short line, and one character more.
    for (const size_t length : {254u, 255u, 256u, 300u}) {
        const std::string text(length, 'p');
        const std::string format = text + "%d";
        Console::Clear();
        EXPECT_EQ(int(length) + 1, HostPrintf(format.c_str(), 7)) << length;
        EXPECT_EQ(text + "7", Console::Text()) << length;
        Console::Clear();
        EXPECT_EQ(int(length), HostPrintf(text.c_str(), 0)) << length;
        EXPECT_EQ(text, Console::Text()) << length;
    }
    Console::Clear();
    EXPECT_EQ(3, HostPrintf("%c%c%c", 'a', 0, 'b'));
    EXPECT_EQ(std::string("a\0b", 3), Console::Text());
}

// The console keeps what a long run prints in blocks: read at any point, it
// is every line in order, errors among them, and nothing once cleared.
TEST_F(ConsoleTest, ALongRunsTextReadsWholeAndInOrder) {
    std::string want;
    const std::string line(97, 'x');
    for (int i = 0; i < 3000; ++i) {
        HostPrintf("%d %s\n", i, line.c_str());
        want += std::to_string(i) + " " + line + "\n";
        if (i % 1000 == 999) {
            HostError("cut %d", i);
            want += "error: cut " + std::to_string(i) + "\n";
            EXPECT_EQ(want, Console::Text()) << "read after line " << i;
        }
    }
    const std::string longLine(70000, 'y');  // longer than a block
    HostPrintf("%s\n", longLine.c_str());
    want += longLine + "\n";
    HostPrintf("end\n");
    want += "end\n";
    EXPECT_EQ(want, Console::Text());
    EXPECT_EQ(3u, Console::Errors().size());
    Console::Clear();
    EXPECT_EQ("", Console::Text());
    HostPrintf("again\n");
    EXPECT_EQ("again\n", Console::Text());
}

// The runner keeps no text: a line neither kept nor echoed is not made (0
// characters), an echoed one reaches stderr only, errors are kept either way.
TEST_F(ConsoleTest, LinesNotKeptAreMadeOnlyWhenEchoed) {
    Console::SetKept(false);
    EXPECT_EQ(0, HostPrintf("chara collision %d OK\n", 3));
    HostError("lost %d", 1);
    EXPECT_EQ("error: lost 1\n", Console::Text());
    ASSERT_EQ(1u, Console::Errors().size());
    Console::SetEcho(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(22, HostPrintf("chara collision %d NG\n", 14));
    EXPECT_EQ("chara collision 14 NG\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ("error: lost 1\n", Console::Text());
    Console::SetEcho(false);
    Console::SetKept(true);
    HostPrintf("kept %d\n", 2);
    EXPECT_EQ("error: lost 1\nkept 2\n", Console::Text());
}

// The runner reports what the disc lacks from the console, so those lines
// are kept even when no other line is.
TEST_F(ConsoleTest, LinesOfWhatTheDiscLacksAreKeptAlways) {
    Console::SetKept(false);
    HostPrintf("MessageTable: no text for label \"%s\"\n", "EDIT_0001");
    HostPrintf("gs_Util_UpdateLoadCseEx \"%s\" incomplete\n", "DATA_BG004");
    HostPrintf("load %s complete\n", "DATA_BG000");
    HostPrintf("incomplete\n");
    EXPECT_EQ("MessageTable: no text for label \"EDIT_0001\"\ngs_Util_UpdateLoadCseEx \"DATA_BG004\" incomplete\n",
              Console::Text());
}

}  // namespace
