// The message table: texts by label and by key from the disc's message file
// (built by msgc from a readable source), a missing label said once by its
// name, and a damaged file or source refused whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/ItemStore.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "hostcore/MessageFile.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/StandIn.h"
#include "test_paths.h"
#include "tests/support/TestFiles.h"

using namespace test_files;

namespace {
const char* const kSource =
    "# the club's first words\n"
    "CE0_0001 Good evening.\n"
    "\n"
    "CX0_0004\tLet's stay.\r\n"
    "TWO_LINES First line\\nsecond \\\\ line\n";

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class MessageTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = DiskControl::Root();
        DiskControl::SetRoot(disc_.Path());
        StandIn::Reset();
        Console::Clear();
    }
    void TearDown() override {
        DiskControl::SetRoot(savedRoot_);
        StandIn::Reset();
    }
    TempDir disc_;
    std::string savedRoot_;
};

TEST_F(MessageTableTest, TextsComeByLabelAndByKeyFromTheFileMsgcBuilt) {
    ASSERT_TRUE(WriteText(disc_ / "src/club.txt", kSource));
    const std::string cmd =
        std::string(HS_MSGC) + " " + (disc_ / "src/club.txt") + " -o " + (disc_ / "message/common.msg");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const struct {
        const char* label;
        const char* text;
    } rows[] = {
        {"CE0_0001", "Good evening."}, {"CX0_0004", "Let's stay."}, {"TWO_LINES", "First line\nsecond \\ line"}};
    for (const auto& r : rows) {
        EXPECT_STREQ(MessageTable::GetTextByLabel(r.label), r.text);
        EXPECT_STREQ(MessageTable::GetText(HashName(r.label)), r.text);
    }
    EXPECT_EQ(Console::Text(), "");
}

TEST_F(MessageTableTest, AMissingLabelIsSaidOnceByNameAndShowsAsItself) {
    std::vector<MessageFile::Text> texts;
    std::vector<std::string> errors;
    ASSERT_TRUE(MessageFile::Parse(kSource, &texts, &errors));
    ASSERT_TRUE(WriteBytes(disc_ / "message/common.msg", MessageFile::Write(texts)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(MessageTable::GetTextByLabel("CZ9_0001"), "CZ9_0001");
        EXPECT_STREQ(MessageTable::GetText(0x12345678), "#12345678");
    }
    EXPECT_EQ(Occurrences(Console::Text(), "no text for label \"CZ9_0001\""), 1u) << Console::Text();
    EXPECT_EQ(Occurrences(Console::Text(), "no text for key 0x12345678"), 1u) << Console::Text();
    EXPECT_STREQ(MessageTable::GetTextByLabel(nullptr), "");
    // The label shown outlives the caller's buffer it was built in (an item
    // name made from its id, a row's label numbered on the stack).
    const char* first = ItemTable::GetName(1234);
    const char* second = ItemTable::GetName(1235);
    EXPECT_STREQ(first, "ITM_01234");
    EXPECT_STREQ(second, "ITM_01235");
    char buffer[16] = "CZ9_0002";
    const char* shown = MessageTable::GetTextByLabel(buffer);
    std::strcpy(buffer, "overwritten");
    EXPECT_STREQ(shown, "CZ9_0002");
    // A reset (a new run) says it again.
    StandIn::Reset();
    Console::Clear();
    MessageTable::GetTextByLabel("CZ9_0001");
    EXPECT_EQ(Occurrences(Console::Text(), "no text for label \"CZ9_0001\""), 1u);
}

TEST_F(MessageTableTest, ADamagedFileLeavesNoTextsAndIsSaidOnce) {
    std::vector<MessageFile::Text> texts;
    std::vector<std::string> errors;
    ASSERT_TRUE(MessageFile::Parse(kSource, &texts, &errors));
    const std::vector<uint8_t> good = MessageFile::Write(texts);
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> cases;
    cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.end() - 3)});
    cases.push_back({"empty", {}});
    std::vector<uint8_t> b = good;
    WriteU32LE(b.data() + 8, 0xFFFFFFFFu);  // a count far past the file
    cases.push_back({"count", b});
    b = good;
    WriteU32LE(b.data() + 16 + 4, 0x7FFFFFFFu);  // a text offset outside
    cases.push_back({"offset", b});
    b = good;
    WriteU32LE(b.data() + 16, 0xFFFFFFFFu);  // keys no longer rising
    cases.push_back({"order", b});
    b = good;
    b.back() = 'x';  // the last text not ended
    cases.push_back({"unended", b});
    b = good;
    b[0] = 'X';
    cases.push_back({"magic", b});
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        std::vector<MessageFile::Text> read;
        std::string why;
        EXPECT_FALSE(MessageFile::Read(d.bytes.data(), d.bytes.size(), &read, &why));
        EXPECT_FALSE(why.empty());
        ASSERT_TRUE(WriteBytes(disc_ / "message/common.msg", d.bytes));
        StandIn::Reset();
        Console::Clear();
        EXPECT_STREQ(MessageTable::GetTextByLabel("CE0_0001"), "CE0_0001");
        MessageTable::GetTextByLabel("CX0_0004");
        // An error of the run, said once whatever the console's echo.
        ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
        EXPECT_EQ(Console::Errors()[0].rfind("MessageTable: message/common.msg is damaged: ", 0), 0u)
            << Console::Errors()[0];
    }
    // Not a file at all: the same error, no hang.
    std::filesystem::remove(disc_ / "message/common.msg");
    std::filesystem::create_directory(disc_ / "message/common.msg");
    StandIn::Reset();
    Console::Clear();
    EXPECT_STREQ(MessageTable::GetTextByLabel("CE0_0001"), "CE0_0001");
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("cannot be read as a file"), std::string::npos);
    // Missing is no error: a disc may carry no texts.
    std::filesystem::remove(disc_ / "message/common.msg");
    StandIn::Reset();
    Console::Clear();
    EXPECT_STREQ(MessageTable::GetTextByLabel("CE0_0001"), "CE0_0001");
    EXPECT_TRUE(Console::Errors().empty());
    EXPECT_EQ(Occurrences(Console::Text(), "message/common.msg is missing"), 1u);
}

// A scene's own file in slot 1: its texts by key and by numbered key come
// before the disc's, and go with the detach or the overlay's unload.
TEST(MessageSource, AttachedSlotFileAnswersNumberedKeysUntilDetached) {
    StandIn::Reset();
    std::vector<MessageFile::Text> texts;
    std::vector<std::string> errors;
    ASSERT_TRUE(MessageFile::Parse("@D9879827+0003 Change clothes\nHOLD_LABEL-1 Held\n", &texts, &errors));
    const std::vector<uint8_t> file = MessageFile::Write(texts);
    MessageTable::AttachFile(1, file.data(), uint32_t(file.size()));
    EXPECT_STREQ(GetMessageTextNumbered(0xD9879827u, 3, 4), "Change clothes");
    EXPECT_STREQ(MessageTable::GetTextByLabel("HOLD_LABEL-1"), "Held");
    MessageTable::DetachFile(1);
    EXPECT_STREQ(GetMessageTextNumbered(0xD9879827u, 3, 4), "#8A48810A");
    MessageTable::AttachFile(1, file.data(), uint32_t(file.size()));
    StandIn::OverlayUnloaded();
    EXPECT_STREQ(MessageTable::GetTextByLabel("HOLD_LABEL-1"), "HOLD_LABEL-1");
    // A damaged file (cut short) adds nothing and is said.
    MessageTable::AttachFile(1, file.data(), uint32_t(file.size() - 3));
    EXPECT_STREQ(GetMessageTextNumbered(0xD9879827u, 3, 4), "#8A48810A");
}

TEST(MessageSource, MalformedLinesAreNamedByLine) {
    const struct {
        const char* source;
        const char* error;
    } rows[] = {
        {"A_1 one\nA_1 again\n", "2: label A_1 is given twice"},
        {"ONLY_LABEL\n", "1: label ONLY_LABEL has no text"},
        {"BAD_ESC text\\t\n", "1: label BAD_ESC has no text, a zero byte or an unknown escape"},
        {"\nbad.label text\n", "2: \"bad.label\" is not a label"},
        {"TOO_LONG_A_LABEL_FOR_THE_TABLE_XYZ text\n", "1: \"TOO_LONG_A_LABEL_FOR_THE_TABLE_XYZ\" is not a label"},
        {"@1234567 short key\n", "1: \"@1234567\" is not a key"},
        {"@1234567G not hex\n", "1: \"@1234567G\" is not a key"},
        {"@12345678+ no number\n", "1: \"@12345678+\" is not a key"},
        {"@12345678+12345678901 too long\n", "1: \"@12345678+12345678901\" is not a key"},
        {"@12345678+4294967296 too big\n", "1: \"@12345678+4294967296\" is not a key"},
        {"@12345678+-1 negative\n", "1: \"@12345678+-1\" is not a key"},
        // HashName("A") continued with "0002" is HashName("A0002").
        {"@C40BF6CC+0002 a\n@511877F2 b\n", "2: label @511877F2 has the key of @C40BF6CC+0002"},
    };
    for (const auto& r : rows) {
        std::vector<MessageFile::Text> texts;
        std::vector<std::string> errors;
        EXPECT_FALSE(MessageFile::Parse(r.source, &texts, &errors)) << r.source;
        ASSERT_FALSE(errors.empty()) << r.source;
        EXPECT_EQ(errors[0].rfind(r.error, 0), 0u) << errors[0];
    }
}
// A numbered text is the prefix's key continued with the number's digits:
// what the compiler writes for "@KEY+DIGITS", what GetMessageTextNumbered
// asks for and what NameHashAppendNumber gives agree, and match the hash of
// the whole label.
TEST(MessageSource, NumberedKeysContinueTheHashWithTheDigits) {
    const struct {
        const char* base;
        int number, digits;
        const char* written;
    } rows[] = {
        {"CRIME_NAME", 105, 4, "0105"}, {"CRIME_NAME", 0, 4, "0000"}, {"HONOUR_INFO", 9, 4, "0009"},
        {"DQ_", 12345, 4, "12345"},     {"AI_", 7, 2, "07"},          {"AI_", 3, 1, "3"},
    };
    for (const auto& r : rows) {
        const uint32_t prefix = HashName(r.base);
        const uint32_t key = NameHashAppendNumber(prefix, uint32_t(r.number), r.digits);
        EXPECT_EQ(key, HashName((std::string(r.base) + r.written).c_str())) << r.base << r.written;
        char label[32];
        std::snprintf(label, sizeof label, "@%08X+%s", prefix, r.written);
        std::vector<MessageFile::Text> texts;
        std::vector<std::string> errors;
        ASSERT_TRUE(MessageFile::Parse(std::string(label) + " text of " + label + "\n", &texts, &errors)) << label;
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].key, key) << label;
        StandIn::Reset();
        const std::vector<uint8_t> file = MessageFile::Write(texts);
        MessageTable::AttachFile(1, file.data(), uint32_t(file.size()));
        EXPECT_EQ(GetMessageTextNumbered(prefix, r.number, r.digits), "text of " + std::string(label));
        // The sum the numbered lookup once used is no key of it.
        if (r.number != 0) {
            char miss[16];
            std::snprintf(miss, sizeof miss, "#%08X", prefix + uint32_t(r.number));
            EXPECT_STREQ(MessageTable::GetText(prefix + uint32_t(r.number)), miss) << label;
        }
    }
}
}  // namespace
