// Every line of a trace file is a JSON object in UTF-8, whatever the scene
// draws: the floor-staff job and the shooting gallery draw built-in
// Shift-JIS captions, which reach the file converted. Each line is read by a
// strict reader (no raw control bytes, no byte outside a whole UTF-8 form).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/hostcore/overlay/overlay_test_util.h"

namespace {

std::string DiscDir() {
    const char* dir = std::getenv("HS_DISC_DIR");
    return dir && *dir ? dir : overlay_test::BuildDir() + "/disc";
}

// A strict reader of one JSON value; true when `s` is exactly one.
class JsonLine {
public:
    explicit JsonLine(const std::string& s) : s_(s) {}
    bool Whole() {
        Space();
        if (!Value()) return false;
        Space();
        return at_ == s_.size();
    }

private:
    const std::string& s_;
    size_t at_ = 0;
    int depth_ = 0;

    unsigned char Peek() const { return at_ < s_.size() ? static_cast<unsigned char>(s_[at_]) : 0; }
    void Space() {
        while (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n') ++at_;
    }
    bool Literal(const char* word) {
        const std::string w(word);
        if (s_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }
    bool Value() {
        if (++depth_ > 64) return false;
        bool ok = false;
        const unsigned char c = Peek();
        if (c == '{') ok = Object();
        else if (c == '[') ok = Array();
        else if (c == '"') ok = String();
        else if (c == 't') ok = Literal("true");
        else if (c == 'f') ok = Literal("false");
        else if (c == 'n') ok = Literal("null");
        else ok = Number();
        --depth_;
        return ok;
    }
    bool Object() {
        ++at_;
        Space();
        if (Peek() == '}') return ++at_, true;
        for (;;) {
            Space();
            if (!String()) return false;
            Space();
            if (Peek() != ':') return false;
            ++at_;
            Space();
            if (!Value()) return false;
            Space();
            if (Peek() == '}') return ++at_, true;
            if (Peek() != ',') return false;
            ++at_;
        }
    }
    bool Array() {
        ++at_;
        Space();
        if (Peek() == ']') return ++at_, true;
        for (;;) {
            Space();
            if (!Value()) return false;
            Space();
            if (Peek() == ']') return ++at_, true;
            if (Peek() != ',') return false;
            ++at_;
        }
    }
    bool Number() {
        const size_t start = at_;
        if (Peek() == '-') ++at_;
        if (!std::isdigit(Peek())) return false;
        while (std::isdigit(Peek()) || Peek() == '.' || Peek() == 'e' || Peek() == 'E' || Peek() == '+' ||
               Peek() == '-')
            ++at_;
        char* end = nullptr;
        const std::string text = s_.substr(start, at_ - start);
        std::strtod(text.c_str(), &end);
        return end == text.c_str() + text.size();
    }
    bool String() {
        if (Peek() != '"') return false;
        ++at_;
        for (;;) {
            const unsigned char c = Peek();
            if (at_ >= s_.size() || c < 0x20) return false;
            ++at_;
            if (c == '"') return true;
            if (c == '\\') {
                const unsigned char e = Peek();
                ++at_;
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k, ++at_)
                        if (!std::isxdigit(Peek())) return false;
                } else if (!std::strchr("\"\\/bfnrt", e) || e == 0) {
                    return false;
                }
            } else if (c >= 0x80 && !Utf8Rest(c)) {
                return false;
            }
        }
    }
    // The continuation of a UTF-8 form whose first byte was `c`.
    bool Utf8Rest(unsigned char c) {
        const int tail = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        if (tail == 0) return false;
        const unsigned char next = Peek();
        if ((c == 0xE0 && next < 0xA0) || (c == 0xED && next > 0x9F) || (c == 0xF0 && next < 0x90) ||
            (c == 0xF4 && next > 0x8F))
            return false;
        for (int k = 0; k < tail; ++k, ++at_)
            if ((Peek() & 0xC0) != 0x80) return false;
        return true;
    }
};

TEST(TraceJsonRoad, TheReaderRefusesWhatIsNotJsonInUtf8) {
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"{\"frame\":1,\"op\":\"A::B\",\"args\":[1,-2.5e3,\"\\u000a\",null,\"\xe6\x97\xa5\"]}", true},
        {"{\"op\":\"\x93\xfa\"}", false},  // Shift-JIS bytes
        {"{\"op\":\"a\tb\"}", false},      // a raw control byte
        {"{\"op\":\"\xe0\x80\x80\"}", false},
        {"{\"op\":1,}", false},
        {"{\"op\":1} x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonLine(c.line).Whole(), c.ok) << c.line;
}

// The scenes that draw built-in Shift-JIS texts, in the whole trace and the
// events-only one.
TEST(TraceJsonRoad, EveryLineOfTheJobsAndTheGallerysTracesIsJson) {
    const struct {
        const char* scene;
        const char* option;
    } runs[] = {{"141", "--trace"}, {"141", "--trace-events"}, {"140", "--trace"}, {"140", "--trace-events"}};
    overlay_test::TempDir tmp;
    // CIRCLE on the title's first item: the gallery's manual, whose caption is Shift-JIS.
    const std::string pad = tmp / "manual.pad";
    overlay_test::WriteText(pad, "0 0 0 0\n2 8192 0 0\n3 0 0 0\n");
    for (const auto& run : runs) {
        const std::string path = tmp / (std::string(run.scene) + (run.option + 2) + ".jsonl");
        const overlay_test::RunOutput r = overlay_test::RunHostcore({"--disc", DiscDir(), "--scene", run.scene,
                                                                     "--frames", "400", "--seed", "5", "--pad", pad,
                                                                     run.option, path});
        ASSERT_EQ(r.status, 0) << run.scene << " " << run.option << ": " << r.err;
        std::ifstream in(path, std::ios::binary);
        size_t lines = 0, wide = 0;
        for (std::string line; std::getline(in, line); ++lines) {
            ASSERT_TRUE(JsonLine(line).Whole()) << run.scene << " " << run.option << " line " << lines + 1 << ": "
                                                << line;
            for (unsigned char c : line) wide += c >= 0x80;
        }
        EXPECT_GT(lines, 0u) << run.scene << " " << run.option;
        // The whole trace holds the drawn captions, converted.
        if (std::string(run.option) == "--trace") {
            EXPECT_GT(wide, 0u) << run.scene << ": no text outside ASCII";
        }
    }
}

}  // namespace
