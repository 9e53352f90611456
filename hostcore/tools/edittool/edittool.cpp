// edittool: builds the character editor's data files from readable sources.
//
//   edittool parts <source> <out.pack>   the parts catalogue (host/PartCatalog.h)
//   edittool ngword <source> <out.bin>   the NG-word list (one word a line, UTF-8)
//
// Parts source, one item a line ('#' starts a comment):
//   part TYPE ID FLAGS NAME KINDS MINS MAXS COLOUR_TYPES FIRST_COLOUR
//     TYPE 0..10, FLAGS a number (0x.. allowed), NAME one word (UTF-8, '_'
//     for a space), KINDS/MINS/MAXS four comma-separated numbers, FIRST_COLOUR
//     the index of the design's first colour entry or -1.
//   color H/M/V H/M/V H/M/V H/M/V
//     one colour entry: per channel the default hue, marker (-100 a
//     value-only channel) and value.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"
#include "host/NameHash.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "common/text/NgWordHash.h"

namespace {
// Record sizes by part type, and the catalogue's storage slot of each type.
const int kRecordSize[11] = {52, 52, 60, 52, 64, 56, 60, 56, 68, 52, 52};
// Types 0 to 7 keep their own number, while type 8 goes to slot 9, type 9 to slot 10 and type 10
// to slot 8. The mapping is one to one, so each table holds records of one size. kRecordSize is
// indexed by type, not by slot.
const int kSlot[11] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 8};

// Decodes sequences of one to three bytes, giving one UTF-16 unit for each character. A four-byte
// lead or a stray continuation byte in lead position clears ok. The text returned then stops at
// the bad spot, so callers must test ok before using it.
std::u16string Utf16(const std::string& s, bool* ok) {
    std::u16string out;
    *ok = true;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        uint32_t u;
        int len;
        if (c < 0x80) u = c, len = 1;
        else if ((c & 0xE0) == 0xC0) u = c & 0x1F, len = 2;
        else if ((c & 0xF0) == 0xE0) u = c & 0x0F, len = 3;
        else return *ok = false, out;
        // A sequence cut short by the end of the string is refused here, before the loop below
        // would read past it.
        if (i + size_t(len) > s.size()) return *ok = false, out;
        // Each continuation byte adds six bits: E3 81 82 starts as 0x3, becomes 0xC1 and ends as
        // 0x3042.
        for (int k = 1; k < len; ++k) u = u << 6 | (s[i + size_t(k)] & 0x3F);
        out.push_back(char16_t(u));
        i += size_t(len);
    }
    return out;
}

// Base 0 lets an item be decimal or 0x hex. An item beyond count is refused before it is stored,
// so out needs room for exactly count values. On false, out may be partly filled.
bool Numbers(const std::string& s, int count, long* out) {
    std::stringstream in(s);
    std::string item;
    int n = 0;
    while (std::getline(in, item, ',')) {
        if (n == count) return false;
        char* end;
        out[n++] = std::strtol(item.c_str(), &end, 0);
        // An empty item, as in "1,,2", leaves *end at the terminator and would pass as 0, so it
        // needs its own test.
        if (*end || item.empty()) return false;
    }
    return n == count;
}

// Returns 1 so that a caller can hand the result straight back as the exit status.
int Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    return 1;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data, const std::string& source) {
    return OutputFile::WriteForTool("edittool", path, data.data(), data.size(), {source});
}

int Parts(const std::string& source, const std::string& output) {
    std::ifstream in(source);
    if (!in) return Fail(source, "cannot read");
    std::vector<uint8_t> tables[11], colors;
    std::u16string names;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = source + ":" + std::to_string(number);
        // Without a '#', find gives npos and substr keeps the whole line. The cut comes before the
        // words are read, so a name cannot contain '#'.
        line = line.substr(0, line.find('#'));
        std::stringstream words(line);
        std::string what;
        if (!(words >> what)) continue;
        if (what == "part") {
            int type;
            std::string id, flags, name, kinds, mins, maxs;
            long types, first, k[4], lo[4], hi[4];
            // The range test on type must pass before type indexes kRecordSize and kSlot below. ID
            // and FLAGS are read as words so that strtol and strtoul can accept 0x forms later.
            if (!(words >> type >> id >> flags >> name >> kinds >> mins >> maxs >> types >> first) || type < 0 ||
                type > 10 || !Numbers(kinds, 4, k) || !Numbers(mins, 4, lo) || !Numbers(maxs, 4, hi))
                return Fail(where, "bad part line");
            std::replace(name.begin(), name.end(), '_', ' ');
            bool ok;
            const std::u16string wide = Utf16(name, &ok);
            if (!ok) return Fail(where, "name is not UTF-8");
            // Starts zeroed because bytes 4 to 7, 16 to 31 and everything from 52 on are not
            // written. The smallest record, 52 bytes, just holds the last field at 48.
            std::vector<uint8_t> r(size_t(kRecordSize[type]), 0);
            WriteS32LE(&r[0], int32_t(std::strtol(id.c_str(), nullptr, 0)));
            // The name's offset counts UTF-16 units, not bytes, and is taken before the name is
            // appended. If the first name is "Hat", it gets 0 and the next name gets 4: three
            // letters and the terminator.
            WriteU32LE(&r[8], uint32_t(names.size()));
            WriteU32LE(&r[12], uint32_t(std::strtoul(flags.c_str(), nullptr, 0)));
            for (int c = 0; c < 4; ++c) {
                // The limits and kinds are single signed bytes, so -1 is stored as 0xFF.
                r[32 + size_t(c)] = uint8_t(int8_t(k[c]));
                r[36 + size_t(c)] = uint8_t(int8_t(lo[c]));
                r[40 + size_t(c)] = uint8_t(int8_t(hi[c]));
            }
            WriteS32LE(&r[44], int32_t(types));
            WriteS32LE(&r[48], int32_t(first));
            names += wide;
            names.push_back(0);
            // Records are appended in source order, so the order of part lines of one type fixes
            // their positions in its table.
            std::vector<uint8_t>& t = tables[kSlot[type]];
            t.insert(t.end(), r.begin(), r.end());
        } else if (what == "color") {
            // Four channels of 4 bytes fill bytes 0 to 15: a signed 16-bit hue, then the marker
            // and value bytes. The last four bytes stay 0.
            uint8_t e[20] = {};
            for (int c = 0; c < 4; ++c) {
                std::string channel;
                long hmv[3];
                if (!(words >> channel)) return Fail(where, "a colour entry has four channels");
                // Turning the slashes into commas lets Numbers parse the channel: 30/-100/50
                // becomes 30, -100 and 50.
                std::replace(channel.begin(), channel.end(), '/', ',');
                if (!Numbers(channel, 3, hmv)) return Fail(where, "bad channel \"" + channel + "\"");
                WriteS16LE(e + 4 * c, int16_t(hmv[0]));
                e[4 * c + 2] = uint8_t(int8_t(hmv[1]));
                e[4 * c + 3] = uint8_t(int8_t(hmv[2]));
            }
            colors.insert(colors.end(), e, e + 20);
        } else {
            return Fail(where, "unknown item \"" + what + "\"");
        }
    }
    // All eleven tables get an entry, even an empty one, and COLORS and NAMES follow them.
    std::vector<PackWriter::Entry> entries;
    for (int k = 0; k < 11; ++k) {
        char name[24];
        std::snprintf(name, sizeof name, "PARTS_%02d", k);
        entries.push_back({HashName(name), tables[k], false, 0});
    }
    entries.push_back({HashName("COLORS"), colors, false, 0});
    std::vector<uint8_t> pool(names.size() * 2);
    // Each unit takes two bytes, so a record's name offset has to be doubled to reach its bytes in
    // this pool.
    for (size_t i = 0; i < names.size(); ++i) WriteU16LE(&pool[2 * i], uint16_t(names[i]));
    entries.push_back({HashName("NAMES"), pool, false, 0});
    if (!WriteFile(output, PackWriter::Build(entries), source)) return 1;
    return 0;
}

// The output is a count word, one 8-byte row (key, offset) for each word, then the texts. A line
// is taken whole, spaces included, and '#' starts a comment only in the first column.
int NgWords(const std::string& source, const std::string& output) {
    std::ifstream in(source);
    if (!in) return Fail(source, "cannot read");
    std::vector<std::u16string> words;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        bool ok;
        words.push_back(Utf16(line, &ok));
        if (!ok) return Fail(source + ":" + std::to_string(number), "not UTF-8");
    }
    // Sorted by key as signed numbers: the editor searches by halving.
    std::sort(words.begin(), words.end(), [](const std::u16string& a, const std::u16string& b) {
        // As signed numbers, key 0xFFFFFFFF is -1 and sorts before key 0.
        return int32_t(NgWordHash(a.c_str())) < int32_t(NgWordHash(b.c_str()));
    });
    // All rows are allocated first, so the texts start right after them and out.size() is the
    // offset of the next text. An empty list gives just the count word, -1.
    std::vector<uint8_t> out(4 + 8 * words.size());
    // The count word is the highest index searched.
    WriteS32LE(&out[0], int32_t(words.size()) - 1);
    for (size_t i = 0; i < words.size(); ++i) {
        WriteU32LE(&out[4 + 8 * i], NgWordHash(words[i].c_str()));
        // Offsets count from the start of the output. With two words the first text is at 20; if
        // it has three units it takes 8 bytes with its terminator, and the second is at 28.
        WriteU32LE(&out[8 + 8 * i], uint32_t(out.size()));
        for (char16_t c : words[i]) out.push_back(uint8_t(c)), out.push_back(uint8_t(c >> 8));
        out.push_back(0), out.push_back(0);
    }
    if (!WriteFile(output, out, source)) return 1;
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const cli::Program program = {"edittool",
                                  "edittool parts SOURCE OUTPUT\nedittool ngword SOURCE OUTPUT",
                                  "Builds the character editor's data files: the parts catalogue (a pack) and the\n"
                                  "NG-word list (one word a line, UTF-8), each from its readable source.",
                                  {}};
    std::vector<std::string> a;
    if (const int status = cli::Parse(program, argc, argv, &a); status != cli::kRun) return status;
    // The mode word and exactly two paths are required; anything else falls through to the usage
    // error.
    if (a.size() == 3 && a[0] == "parts") return Parts(a[1].c_str(), a[2].c_str());
    if (a.size() == 3 && a[0] == "ngword") return NgWords(a[1].c_str(), a[2].c_str());
    return cli::Fail(program, "expected parts or ngword, a source and an output");
}
