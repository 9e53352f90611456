#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host/Console.h"
#include "host/XmlReader.h"
#include "hostcore/control/ConsoleControl.h"

namespace {

bool ParseText(XmlReader* x, const std::string& text) { return x->Parse(text.data(), text.size()); }

TEST(XmlReader, WalksTheStartInfoChildren) {
    const std::string doc =
        "<?xml version=\"1.0\"?>\n"
        "<start_info>\n"
        "  <!-- slots 0..3 -->\n"
        "  <fighter_id>1 2 0 0</fighter_id>\n"
        "  <scale_body>1.0 1.5, -2 3e-1</scale_body>\n"
        "  <battle_id> 3 </battle_id>\n"
        "  <style_parts_1P>1,2,3,4,5</style_parts_1P>\n"
        "</start_info>\n";
    XmlReader x;
    ASSERT_TRUE(ParseText(&x, doc));
    ASSERT_TRUE(x.Find("start_info/"));
    std::vector<std::string> names;
    int fighters[4] = {9, 9, 9, 9};
    float scale[4] = {};
    int battleId = -1;
    int parts[5] = {};
    do {
        std::string name = x.GetName();
        names.push_back(name);
        if (name == "fighter_id") {
            EXPECT_EQ(x.GetIntArray(fighters, 4), 4);
        } else if (name == "scale_body") {
            EXPECT_EQ(x.GetFloatArray(scale, 4), 4);
        } else if (name == "battle_id") {
            battleId = x.GetInt();
        } else if (name == "style_parts_1P") {
            EXPECT_EQ(x.GetIntArray(parts, 5), 5);
        }
    } while (x.Next());
    EXPECT_EQ(names, (std::vector<std::string>{"fighter_id", "scale_body", "battle_id", "style_parts_1P"}));
    EXPECT_EQ(fighters[0], 1);
    EXPECT_EQ(fighters[1], 2);
    EXPECT_EQ(fighters[3], 0);
    EXPECT_FLOAT_EQ(scale[1], 1.5f);
    EXPECT_FLOAT_EQ(scale[2], -2.0f);
    EXPECT_FLOAT_EQ(scale[3], 0.3f);
    EXPECT_EQ(battleId, 3);
    EXPECT_EQ(parts[4], 5);
    // At the end Next keeps the cursor on the last element.
    EXPECT_EQ(x.Next(), 0);
    EXPECT_STREQ(x.GetName(), "style_parts_1P");
}

struct IntCase {
    const char* name;
    const char* text;
    int count;      // values asked for
    int read;       // values read
    int values[4];  // array after the call (starts as 7 7 7 7)
    int asInt;      // GetInt of the text
    bool oneInt;    // GetInt(&v) takes it: exactly one int
    int given;      // GetValueCount: values in the text, numbers or not
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class XmlReaderNumbers : public ::testing::TestWithParam<IntCase> {};

TEST_P(XmlReaderNumbers, ReadsWhatIsThereAndLeavesTheRest) {
    const IntCase& c = GetParam();
    XmlReader x;
    ASSERT_TRUE(ParseText(&x, std::string("<r><v>") + c.text + "</v></r>"));
    ASSERT_TRUE(x.Find("r"));
    int values[4] = {7, 7, 7, 7};
    EXPECT_EQ(x.GetIntArray(values, c.count), c.read);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(values[i], c.values[i]) << "value " << i;
    EXPECT_EQ(x.GetInt(), c.asInt);
    int one = 55;
    EXPECT_EQ(x.GetInt(&one), c.oneInt);
    EXPECT_EQ(one, c.oneInt ? c.asInt : 55);  // a bad number leaves the value alone
    EXPECT_EQ(x.GetValueCount(), c.given);
    EXPECT_STREQ(x.GetText(), c.text);
}

const IntCase kIntCases[] = {
    {"One", "5", 4, 1, {5, 7, 7, 7}, 5, true, 1},
    {"LongerThanAsked", "1 2 3 4 5", 4, 4, {1, 2, 3, 4}, 0, false, 5},
    {"CountLimits", "1,2\n\t3", 2, 2, {1, 2, 7, 7}, 0, false, 3},
    {"SignsAndHex", "-8 +9 0x10 0xFFFFFFFF", 4, 4, {-8, 9, 16, -1}, 0, false, 4},
    {"StopsAtANonNumber", "1 x 3", 4, 1, {1, 7, 7, 7}, 0, false, 3},
    {"PastTheInt", "2147483648 1", 4, 0, {7, 7, 7, 7}, 0, false, 2},
    {"IntMin", "-2147483648", 4, 1, {INT32_MIN, 7, 7, 7}, INT32_MIN, true, 1},
    {"HexPastTheInt", "0x1FFFFFFFF", 4, 0, {7, 7, 7, 7}, 0, false, 1},
    {"Fraction", "1.5", 4, 0, {7, 7, 7, 7}, 0, false, 1},
    {"Empty", "", 4, 0, {7, 7, 7, 7}, 0, false, 0},
    {"DigitsThenLetters", "12abc", 4, 0, {7, 7, 7, 7}, 0, false, 1},
    {"LetterOForZero", "9O", 4, 0, {7, 7, 7, 7}, 0, false, 1},
    {"Zero", "0", 4, 1, {0, 7, 7, 7}, 0, true, 1},
    {"NoneAsked", "3", 0, 0, {7, 7, 7, 7}, 3, true, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, XmlReaderNumbers, ::testing::ValuesIn(kIntCases),
                         [](const ::testing::TestParamInfo<IntCase>& i) { return std::string(i.param.name); });

TEST(XmlReader, FloatArrayStopsAtANonNumber) {
    XmlReader x;
    ASSERT_TRUE(ParseText(&x, "<r><v>0.5 nope 2</v></r>"));
    ASSERT_TRUE(x.Find("r/"));
    float f[3] = {9, 9, 9};
    EXPECT_EQ(x.GetFloatArray(f, 3), 1);
    EXPECT_FLOAT_EQ(f[0], 0.5f);
    EXPECT_FLOAT_EQ(f[1], 9.0f);
}

TEST(XmlReader, ValueCountTellsABadFloatFromTheEndOfTheList) {
    XmlReader x;
    ASSERT_TRUE(ParseText(&x, "<r><a>1.0 2.5</a><b>1.0 2,5</b><c>nan</c><d/></r>"));
    ASSERT_TRUE(x.Find("r/"));
    float f[4] = {};
    EXPECT_EQ(x.GetFloatArray(f, 4), 2);
    EXPECT_EQ(x.GetValueCount(), 2);  // all read: a good list
    ASSERT_EQ(x.Next(), 1);
    EXPECT_EQ(x.GetFloatArray(f, 4), 3);
    EXPECT_EQ(x.GetValueCount(), 3);  // the comma separates: 1.0, 2 and 5
    ASSERT_EQ(x.Next(), 1);
    EXPECT_EQ(x.GetFloatArray(f, 4), 1);  // read as a float: its caller judges it
    ASSERT_EQ(x.Next(), 1);
    EXPECT_EQ(x.GetValueCount(), 0);
    EXPECT_STREQ(x.GetText(), "");
    int v = 9;
    EXPECT_FALSE(x.GetInt(&v));
    EXPECT_EQ(v, 9);
}

TEST(XmlReader, FindFollowsNestedPathsAndFailsCleanly) {
    XmlReader x;
    ASSERT_TRUE(ParseText(&x, "<a><b><c>1</c><d>2</d></b><e/></a>"));
    ASSERT_TRUE(x.Find("a/b/"));
    EXPECT_STREQ(x.GetName(), "c");
    EXPECT_EQ(x.Next(), 1);
    EXPECT_EQ(x.GetInt(), 2);
    EXPECT_TRUE(x.Find("a/b"));
    EXPECT_STREQ(x.GetName(), "c");
    for (const char* bad : {"a/e/", "a/x/", "b/", "", "/a/", "a//b/"}) {
        EXPECT_FALSE(x.Find(bad)) << bad;
        EXPECT_STREQ(x.GetName(), "") << bad;
        EXPECT_EQ(x.Next(), 0);
        EXPECT_EQ(x.GetInt(), 0);
        int v = 4;
        EXPECT_EQ(x.GetIntArray(&v, 1), 0);
        EXPECT_FALSE(x.GetInt(&v));
        EXPECT_EQ(x.GetValueCount(), 0);
        EXPECT_STREQ(x.GetText(), "");
    }
}

TEST(XmlReader, RejectsMalformedDocuments) {
    // Text beside the top element, as a declaration typed "}?xml" leaves, and
    // a second top element are no XML either.
    for (const char* bad : {"<a><b></a>", "<a>", "", "text only", "<a></a><", "<a x=1/>",
                            "}?xml version=\"1.0\"?>\n<a><b>1</b></a>", "<a><b>1</b></a>tail", "<a/><b/>"}) {
        Console::Clear();
        XmlReader x;
        EXPECT_FALSE(ParseText(&x, bad)) << bad;
        EXPECT_FALSE(x.Find("a/"));
        EXPECT_NE(Console::Text().find("XmlReader: malformed XML"), std::string::npos) << bad;
    }
    // Around the top element: a declaration, comments and blank space.
    XmlReader x;
    EXPECT_TRUE(ParseText(&x, "<?xml version=\"1.0\"?>\n<!-- c -->\n<a><b>1</b></a>\n<!-- d -->\n"));
    EXPECT_TRUE(x.Find("a/"));
    EXPECT_FALSE(x.Parse(nullptr, 4));
    // A failed parse forgets the document before it.
    ASSERT_TRUE(ParseText(&x, "<a><b/></a>"));
    EXPECT_FALSE(ParseText(&x, "<a>"));
    EXPECT_FALSE(x.Find("a/"));
}

TEST(XmlReader, ParsesOnlyTheGivenBytes) {
    // The document is not zero-terminated: the bytes after it must not count.
    const char text[] = "<a><b>12</b></a><c>";
    XmlReader x;
    ASSERT_TRUE(x.Parse(text, std::strlen("<a><b>12</b></a>")));
    ASSERT_TRUE(x.Find("a/"));
    EXPECT_EQ(x.GetInt(), 12);
}

}  // namespace

namespace {

// The document-order walk enters children before siblings, climbs out of
// finished elements, and reports the end once it passes the last element.
TEST(XmlReader, WalksEveryElementInDocumentOrder) {
    XmlReader x;
    ASSERT_TRUE(ParseText(&x, "<r><a><b>1</b><c><d>2</d></c></a><e>3</e><f/></r>"));
    x.Rewind();
    EXPECT_FALSE(x.IsEnd());
    std::string names = x.GetName();
    while (x.NextInDocument()) names += x.GetName();
    EXPECT_EQ(names, "rabcdef");
    EXPECT_TRUE(x.IsEnd());
    EXPECT_STREQ(x.GetName(), "");
    EXPECT_EQ(x.NextInDocument(), 0);
    // The walk also starts from where Find put the cursor; the sibling step still works.
    ASSERT_TRUE(x.Find("r/a"));
    EXPECT_STREQ(x.GetName(), "b");
    EXPECT_FALSE(x.IsEnd());
    ASSERT_EQ(x.Next(), 1);
    EXPECT_STREQ(x.GetName(), "c");
    ASSERT_EQ(x.NextInDocument(), 1);
    EXPECT_EQ(x.GetInt(), 2);
    ASSERT_EQ(x.NextInDocument(), 1);
    EXPECT_STREQ(x.GetName(), "e");
    // Without a document the walk is at its end at once.
    XmlReader empty;
    empty.Rewind();
    EXPECT_TRUE(empty.IsEnd());
}

}  // namespace
