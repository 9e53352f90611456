// The readable table sources as mjtables compiles them: records in place,
// the rest zero, and every value that would not fit refused by its line.
#include <gtest/gtest.h>

#include <string>

#include "hostcore/tools/mjtables/SourceTables.h"

namespace {

const char* const kHead =
    "# a comment\n"
    "TABLE Rec table_sym 4\n"
    "INCLUDE some/header.h\n"
    "FIELDS str6 i16 u32[2]\n";

// A record with @2 goes to index 2 and the one after it, without a mark, to index 3. An empty last
// field still needs its bar and becomes {}, while 0x10 comes out as 16u.
TEST(TableSources, RecordsLandAtTheirIndexAndTheRestAreZero) {
    std::string out, error;
    ASSERT_TRUE(SourceTables::Translate(std::string(kHead) + "@2 ab\"c | -5 | 0x10, 7\nx | 1 |\n", &out, &error))
        << error;
    EXPECT_NE(std::string::npos, out.find("#include \"some/header.h\""));
    EXPECT_NE(std::string::npos, out.find("const Rec table_sym[4] = {\n    {},\n    {},\n"
                                          "    {\"ab\\\"c\", -5, {16u, 7u}},\n    {\"x\", 1, {}},\n};"))
        << out;
}

TEST(TableSources, WhatDoesNotFitIsRefusedWithItsLine) {
    struct Case {
        const char* name;
        const char* body;
        const char* line;
    };
    const Case cases[] = {
        {"TextTooLong", "abcdef | 1 | 1\n", "line 5"},
        {"MultiByteTooLong", "あい | 1 | 1\n", "line 5"},
        {"Int16TooBig", "a | 40000 | 1\n", "line 5"},
        {"Unsigned negative", "a | 1 | -1\n", "line 5"},
        {"TooManyItems", "a | 1 | 1,2,3\n", "line 5"},
        {"TooFewFields", "a | 1\n", "line 5"},
        {"NotANumber", "a | x1 | 1\n", "line 5"},
        {"IndexOutside", "@4 a | 1 | 1\n", "line 5"},
        {"IndexTwice", "@1 a | 1 | 1\n@1 b | 1 | 1\n", "line 6"},
    };
    for (const Case& c : cases) {
        std::string out, error;
        EXPECT_FALSE(SourceTables::Translate(std::string(kHead) + c.body, &out, &error)) << c.name;
        EXPECT_NE(std::string::npos, error.find(c.line)) << c.name << ": " << error;
    }
    std::string out, error;
    EXPECT_FALSE(SourceTables::Translate("a | 1\n", &out, &error));
    EXPECT_FALSE(SourceTables::Translate("TABLE Rec t 2\nFIELDS i16\n1\n", &out, &error));  // no INCLUDE
}

}  // namespace
