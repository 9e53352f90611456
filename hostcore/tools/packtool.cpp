// packtool: builds a pack (the format is described in hostcore/PackReader.cpp)
// from a manifest; see README.md beside this file for the manifest syntax.
//
//   packtool MANIFEST OUTPUT [--depfile FILE]   build OUTPUT
//   packtool --list PACK                        print a pack's entries
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/Bytes.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"

namespace fs = std::filesystem;

namespace {
// Turns a text manifest into one binary pack, or prints the entries of an existing pack. In a
// build, ParseManifest joins continued lines, splits them into words, and lets AppendItem grow
// each Entry's data item by item; PackData may then compress it. BuildPack sorts the finished
// entries by group and key and lays out header, tables and data. Parse errors travel as a bool,
// with their text left in g_error for Build to print. Build writes the pack first and the optional
// depfile after it, from the paths gathered in the Manifest.
struct Entry {
    uint32_t groupKey;
    std::string group;
    uint32_t key;
    std::string name;
    int line;
    std::vector<uint8_t> data;
};

// The result of parsing, in manifest order. dir is the manifest's own folder, against which
// relative data paths are resolved, so the working directory does not affect which files are
// packed.
struct Manifest {
    std::string path;
    fs::path dir;
    std::vector<Entry> entries;
    std::vector<std::string> sources;  // files read, as absolute paths (for the depfile)
};

// Text of the latest manifest failure, set by Fail and printed by Build.
std::string g_error;

// Returns false so that a caller can record the message and leave in one statement. A line of 0
// leaves the number out, for errors about the file as a whole.
bool Fail(const std::string& where, int line, const std::string& message) {
    std::ostringstream s;
    s << where;
    if (line > 0) s << ":" << line;
    s << ": " << message;
    g_error = s.str();
    return false;
}

bool ReadFile(const fs::path& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Splits a logical line into words. White space separates words; "..." quotes
// (with \n \t \r \0 \\ \" \xNN escapes) may hold anything; '#' at the start of
// a word begins a comment.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // The comment test runs only where a word would start, so a '#' inside a word, as in a#b,
        // is kept.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            char c = line[i++];
            // A quote may open in the middle of a word and does not end it: text:"two words"
            // becomes the single word text:two words. A bare "" gives an empty word.
            if (c != '"') {
                word += c;
                continue;
            }
            for (;;) {
                if (i >= line.size()) {
                    *error = "unterminated quote";
                    return false;
                }
                c = line[i++];
                if (c == '"') break;
                if (c != '\\') {
                    word += c;
                    continue;
                }
                if (i >= line.size()) {
                    *error = "unterminated quote";
                    return false;
                }
                char e = line[i++];
                static const char kFrom[] = "ntr0\\\"";
                static const char kTo[] = {'\n', '\t', '\r', '\0', '\\', '"'};
                // kFrom and kTo are paired by position, so they must be changed together. The test
                // on e is needed because strchr also finds the terminating zero, whose index 6 is
                // one past the end of kTo.
                const char* simple = e ? std::strchr(kFrom, e) : nullptr;
                if (simple) {
                    word += kTo[simple - kFrom];
                    continue;
                }
                if (e != 'x') {
                    *error = std::string("unknown escape \\") + e;
                    return false;
                }
                unsigned v = 0;
                // i already stands after the x. Comparing the end pointer demands that both digits
                // were used: \x41 gives 'A', while \x4g stops after one digit and is an error.
                if (i + 2 > line.size() || std::from_chars(&line[i], &line[i] + 2, v, 16).ptr != &line[i] + 2) {
                    *error = "\\x needs two hex digits";
                    return false;
                }
                word += char(v);
                i += 2;
            }
        }
        words->push_back(word);
    }
    return true;
}

// Empty items are kept, so "1,,2" gives three items and an empty text gives one empty item. The
// numeric and key types then reject them instead of silently dropping a value.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// A decimal or 0x hexadecimal integer in [min, max].
bool ParseInteger(const std::string& s, long long min, long long max, long long* out) {
    const char* p = s.c_str();
    const char* end = p + s.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    int base = 10;
    // Needs at least one character after the prefix. A bare "0x" stays decimal, stops at the x and
    // fails the end test below.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        base = 16;
    }
    unsigned long long v = 0;
    if (p == end) return false;
    auto r = std::from_chars(p, end, v, base);
    // The 2^32 limit keeps v well inside long long, so the cast and the negation below cannot
    // overflow. The caller's min and max then narrow the range.
    if (r.ec != std::errc() || r.ptr != end || v > (1ull << 32)) return false;
    long long value = negative ? -(long long)v : (long long)v;
    if (value < min || value > max) return false;
    *out = value;
    return true;
}

bool ParseFloat(const std::string& s, float* out) {
    const char* p = s.c_str();
    const char* end = p + s.size();
    // from_chars does not take a leading plus, so it is skipped here. It does read "inf" and
    // "nan", which isfinite turns away below.
    if (p < end && *p == '+') ++p;
    if (p == end) return false;
    auto r = std::from_chars(p, end, *out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(*out);
}

bool IsKeyLiteral(const std::string& s) {
    // Ten characters are 0x and eight digits, the most that fit a 32-bit key. Anything longer,
    // such as 0x123456789, is treated as a name and hashed.
    if (s.size() < 3 || s.size() > 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
    return std::all_of(s.begin() + 2, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Literal keys and hashed names share one number space, so two different spellings can give the
// same key. ParseManifest therefore looks for duplicates by key, not by name.
uint32_t KeyOf(const std::string& nameOrKey) {
    if (IsKeyLiteral(nameOrKey)) return uint32_t(std::stoul(nameOrKey.substr(2), nullptr, 16));
    return HashName(nameOrKey.c_str());
}

// Writes the low bytes of v, lowest first. Negative values arrive as their 32-bit two's
// complement: -2 as an s16 is 0xFFFFFFFE and gives FE FF.
void PutLE(std::vector<uint8_t>* out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

// Appends one data item ("type:value" or a file path) to `out`.
bool AppendItem(Manifest* m, const std::string& item, std::vector<uint8_t>* out, std::string* error) {
    // Only the first colon separates the type, so text:a:b holds "a:b".
    size_t colon = item.find(':');
    std::string type = colon == std::string::npos ? std::string() : item.substr(0, colon);
    std::string value = colon == std::string::npos ? item : item.substr(colon + 1);
    struct IntType {
        const char* name;
        int bytes;
        long long min, max;
    };
    // A negative min is what marks a type as signed. max is the full unsigned width even for
    // those, so that hexadecimal bit patterns fit.
    static const IntType kIntTypes[] = {
        {"u8", 1, 0, 0xFF},          {"s8", 1, -0x80, 0xFF},      {"u16", 2, 0, 0xFFFF},
        {"s16", 2, -0x8000, 0xFFFF}, {"u32", 4, 0, 0xFFFFFFFFll}, {"s32", 4, -0x80000000ll, 0xFFFFFFFFll},
    };
    for (const IntType& t : kIntTypes) {
        if (type != t.name) continue;
        for (const std::string& v : SplitList(value)) {
            long long n;
            // Signed types take negative decimals; any type takes hex up to its width.
            bool hex = v.find("0x") != std::string::npos || v.find("0X") != std::string::npos;
            // For s8 the decimal limit is 255 / 2 = 127, so 200 is refused while 0xC8 is taken and
            // stored as the byte C8.
            long long max = t.min < 0 && !hex ? t.max / 2 : t.max;
            if (!ParseInteger(v, t.min, max, &n)) {
                *error = "bad " + type + " value \"" + v + "\"";
                return false;
            }
            PutLE(out, uint32_t(n), t.bytes);
        }
        return true;
    }
    if (type == "f32") {
        for (const std::string& v : SplitList(value)) {
            float f;
            if (!ParseFloat(v, &f)) {
                *error = "bad f32 value \"" + v + "\"";
                return false;
            }
            PutLE(out, BitsFromFloat(f), 4);
        }
        return true;
    }
    if (type == "key") {
        for (const std::string& v : SplitList(value)) {
            if (v.empty()) {
                *error = "empty key name";
                return false;
            }
            PutLE(out, KeyOf(v), 4);
        }
        return true;
    }
    if (type == "text") {
        // The characters go in as they are, commas included. No terminator is added; a manifest
        // that needs one adds \0 or zero:1.
        out->insert(out->end(), value.begin(), value.end());
        return true;
    }
    if (type == "hex") {
        std::string digits;
        // Commas and underscores are just visual separators here. They are removed before pairing,
        // so they may stand anywhere, even between the two digits of a byte.
        for (char c : value)
            if (c != ',' && c != '_') digits += c;
        if (digits.size() % 2 != 0) {
            *error = "hex data needs an even number of digits";
            return false;
        }
        for (size_t i = 0; i < digits.size(); i += 2) {
            unsigned v;
            auto r = std::from_chars(digits.data() + i, digits.data() + i + 2, v, 16);
            if (r.ec != std::errc() || r.ptr != digits.data() + i + 2) {
                *error = "bad hex data \"" + value + "\"";
                return false;
            }
            out->push_back(uint8_t(v));
        }
        return true;
    }
    if (type == "zero" || type == "align") {
        long long n;
        if (!ParseInteger(value, type == "zero" ? 0 : 1, 1 << 20, &n)) {
            *error = "bad " + type + " count \"" + value + "\"";
            return false;
        }
        // Alignment counts from the start of this entry's data, not of the pack. With 10 bytes so
        // far, align:4 adds (4 - 2) % 4 = 2; with 8 bytes the outer % turns 4 into 0. The minimum
        // of 1 above rules out a division by zero.
        size_t count = type == "zero" ? size_t(n) : (size_t(n) - out->size() % size_t(n)) % size_t(n);
        out->insert(out->end(), count, 0);
        return true;
    }
    if (type.empty() || type == "file") {
        if (value.empty()) {
            *error = "empty file name";
            return false;
        }
        fs::path path = m->dir / value;
        std::error_code ec;
        fs::path abs = fs::absolute(path, ec).lexically_normal();
        // Paths are stored absolute, so the depfile holds the same text whatever folder the build
        // tool later reads it from.
        m->sources.push_back(abs.string());
        std::vector<uint8_t> bytes;
        if (!fs::is_regular_file(abs, ec) || !ReadFile(abs, &bytes)) {
            *error = "cannot read \"" + path.string() + "\"";
            return false;
        }
        out->insert(out->end(), bytes.begin(), bytes.end());
        return true;
    }
    *error = "unknown data type \"" + type + ":\" (a file name with ':' needs file:)";
    return false;
}

// Replaces data with a header followed by its zlib stream. The buffer starts at the worst-case
// size, compress2 puts the stream behind the space kept for the header, and the resize drops the
// unused tail.
bool PackData(std::vector<uint8_t>* data, std::string* error) {
    uLongf bound = compressBound(uLong(data->size()));
    std::vector<uint8_t> packed(PackedResource::kHeaderSize + bound);
    uLongf len = bound;
    if (compress2(packed.data() + PackedResource::kHeaderSize, &len, data->data(), uLong(data->size()), 9) != Z_OK) {
        *error = "zlib failed";
        return false;
    }
    packed.resize(PackedResource::kHeaderSize + len);
    WriteU32LE(&packed[0], PackedResource::kMagic);
    // The unpacked size must be taken before the swap, while data still holds the original bytes.
    WriteU32LE(&packed[4], uint32_t(data->size()));
    WriteU32LE(&packed[8], uint32_t(len));
    data->swap(packed);
    return true;
}

bool ParseManifest(const std::string& path, Manifest* m) {
    m->path = path;
    m->dir = fs::path(path).parent_path();
    std::ifstream in(path);
    if (!in) return Fail(path, 0, "cannot read the manifest");
    std::string physical, logical;
    int number = 0, startLine = 0;
    std::map<std::pair<uint32_t, uint32_t>, size_t> seen;  // -> index in entries
    while (std::getline(in, physical)) {
        ++number;
        // A continued line leaves at least a space in logical, so an empty logical marks a fresh
        // start. Errors thus name the first physical line of a joined one.
        if (logical.empty()) startLine = number;
        if (!physical.empty() && physical.back() == '\r') physical.pop_back();
        size_t last = physical.find_last_not_of(" \t");
        // The backslash may be followed by blanks. This test runs before words are split, so it
        // also applies inside comments: a comment line ending in a backslash takes the next line
        // with it.
        if (last != std::string::npos && physical[last] == '\\') {
            logical += physical.substr(0, last) + " ";
            continue;
        }
        logical += physical;
        std::string line;
        // The swap also empties logical, ready for the next line.
        line.swap(logical);
        std::vector<std::string> words;
        std::string error;
        if (!SplitWords(line, &words, &error)) return Fail(path, startLine, error);
        if (words.empty()) continue;
        if (words.size() < 3) return Fail(path, startLine, "expected GROUP NAME DATA... [packed]");
        Entry e;
        e.group = words[0];
        e.groupKey = KeyOf(words[0]);
        e.name = words[1];
        e.key = KeyOf(words[1]);
        e.line = startLine;
        bool packed = false;
        size_t dataEnd = words.size();
        // The last word is always read as the flag, even when quoted, since SplitWords has removed
        // the quotes. A last data file with that name has to be written file:packed.
        if (words.back() == "packed") {
            packed = true;
            --dataEnd;
        }
        // "GROUP NAME packed" passes the three-word test above but leaves dataEnd at 2.
        if (dataEnd < 3) return Fail(path, startLine, "no data");
        for (size_t w = 2; w < dataEnd; ++w)
            if (!AppendItem(m, words[w], &e.data, &error)) return Fail(path, startLine, error);
        if (packed && (e.data.empty() || e.data.size() > PackedResource::kMaxUnpackedSize))
            return Fail(path, startLine, "a packed entry needs 1 byte to 64 MB of data");
        if (packed && !PackData(&e.data, &error)) return Fail(path, startLine, error);
        // The stored index is the place this entry is about to take, so nothing may be added to
        // m->entries between here and the push_back below.
        auto dup = seen.emplace(std::make_pair(e.groupKey, e.key), m->entries.size());
        if (!dup.second) {
            const Entry& first = m->entries[dup.first->second];
            std::string what = first.name == e.name ? "is already" : "has the same key as \"" + first.name + "\"";
            return Fail(
                path, startLine,
                "\"" + e.name + "\" " + what + " in group " + e.group + " (line " + std::to_string(first.line) + ")");
        }
        m->entries.push_back(std::move(e));
    }
    // Text left over here means the last line ended in a backslash.
    if (!logical.empty()) return Fail(path, number, "line continues past the end of the file");
    return true;
}

// Takes the entries by value because it sorts them; the caller's list keeps its manifest order.
std::vector<uint8_t> BuildPack(std::vector<Entry> entries) {
    using namespace PackFormat;
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.groupKey != b.groupKey ? a.groupKey < b.groupKey : a.key < b.key;
    });
    struct Group {
        uint32_t key, first, count;
    };
    std::vector<Group> groups;
    for (uint32_t i = 0; i < entries.size(); ++i) {
        // Sorting has put each group in one run, so comparing with the last group is enough. Group
        // keys 5, 5, 9 give {5, first 0, count 2} and {9, first 2, count 1}.
        if (groups.empty() || groups.back().key != entries[i].groupKey) groups.push_back({entries[i].groupKey, i, 0});
        ++groups.back().count;
    }
    uint32_t groupTable = kHeaderSize;
    uint32_t entryTable = groupTable + uint32_t(groups.size()) * kGroupRecordSize;
    uint32_t offset = entryTable + uint32_t(entries.size()) * kEntryRecordSize;
    // Header and both tables are reserved as zeros first. Their sizes are known by now, and the
    // data can simply be appended behind them.
    std::vector<uint8_t> out(offset, 0);
    for (size_t g = 0; g < groups.size(); ++g) {
        uint8_t* r = &out[groupTable + g * kGroupRecordSize];
        WriteU32LE(r, groups[g].key);
        WriteU32LE(r + 4, groups[g].first);
        WriteU32LE(r + 8, groups[g].count);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        for (uint32_t i = groups[g].first; i < groups[g].first + groups[g].count; ++i) {
            // Rounds the size up to the next multiple of the alignment and fills with zeros. If
            // the alignment were 16, 50 bytes would give 65 / 16 = 4, so 64; a size of 64 would
            // stay as it is.
            out.resize((out.size() + kDataAlignment - 1) / kDataAlignment * kDataAlignment, 0);
            uint32_t dataOffset = uint32_t(out.size());
            out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
            // This pointer must be taken after the insert, because growing the vector can move its
            // storage.
            uint8_t* r = &out[entryTable + size_t(i) * kEntryRecordSize];
            WriteU32LE(r, entries[i].key);
            WriteU32LE(r + 4, uint32_t(g));
            WriteU32LE(r + 8, dataOffset);
            WriteU32LE(r + 12, uint32_t(entries[i].data.size()));
        }
    }
    // The header is filled last, since the total size is not known until all data has been
    // appended.
    WriteU32LE(&out[kOffMagic], kMagic);
    WriteU32LE(&out[kOffVersion], kVersion);
    WriteU32LE(&out[kOffTotalSize], uint32_t(out.size()));
    WriteU32LE(&out[kOffGroupCount], uint32_t(groups.size()));
    WriteU32LE(&out[kOffGroupTable], groupTable);
    WriteU32LE(&out[kOffEntryCount], uint32_t(entries.size()));
    WriteU32LE(&out[kOffEntryTable], entryTable);
    return out;
}

std::string DepfileEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    // A failure here is not checked by itself; it shows when the temporary file below cannot be
    // opened.
    if (!parent.empty()) fs::create_directories(parent, ec);
    // The temporary file sits beside the target, so the rename stays within one folder and
    // replaces the old file in one step. The inner block closes the stream before that.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}

int Build(const std::string& manifestPath, const std::string& outputPath, const std::string& depfile) {
    Manifest m;
    if (!ParseManifest(manifestPath, &m)) {
        std::fprintf(stderr, "packtool: %s\n", g_error.c_str());
        return 1;
    }
    // Large sizes would not fit the pack's 32-bit offsets.
    uint64_t total = 0;
    // Counts a full alignment step for each entry, which is more than its padding can be, so the
    // sum errs on the high side.
    for (const Entry& e : m.entries) total += e.data.size() + PackFormat::kDataAlignment + PackFormat::kEntryRecordSize;
    // The limit is 256 MB below 4 GB, which leaves room for the header and the group table that
    // the sum does not count.
    if (total > 0xF0000000ull) {
        std::fprintf(stderr, "packtool: %s: the pack would exceed 4 GB\n", manifestPath.c_str());
        return 1;
    }
    std::vector<uint8_t> pack = BuildPack(m.entries);
    if (!WriteFileAtomically(outputPath, std::string(pack.begin(), pack.end()))) {
        std::fprintf(stderr, "packtool: cannot write %s\n", outputPath.c_str());
        return 1;
    }
    if (!depfile.empty()) {
        std::string deps = DepfileEscape(fs::absolute(outputPath).lexically_normal().string()) + ":";
        deps += " " + DepfileEscape(fs::absolute(manifestPath).lexically_normal().string());
        // Each data file becomes a prerequisite on its own continued line. A file used by several
        // entries is listed each time.
        for (const std::string& s : m.sources) deps += " \\\n  " + DepfileEscape(s);
        deps += "\n";
        if (!WriteFileAtomically(depfile, deps)) {
            std::fprintf(stderr, "packtool: cannot write %s\n", depfile.c_str());
            return 1;
        }
    }
    return 0;
}

int List(const std::string& packPath) {
    std::vector<uint8_t> bytes;
    // The size test makes the cast to 32 bits in the Attach call exact.
    if (!ReadFile(packPath, &bytes) || bytes.size() > 0xFFFFFFFFu) {
        std::fprintf(stderr, "packtool: cannot read %s\n", packPath.c_str());
        return 1;
    }
    PackReader pack;
    if (!pack.Attach(bytes.data(), uint32_t(bytes.size()))) {
        std::fprintf(stderr, "packtool: %s is not a valid pack\n", packPath.c_str());
        return 1;
    }
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
        const uint8_t* d = static_cast<const uint8_t*>(pack.EntryDataAt(i));
        uint32_t size = pack.EntrySizeAt(i);
        // An entry's table record has no packed flag, so the magic number at the start of its data
        // is what tells. Entries under 4 bytes are too short to hold it.
        bool packed = size >= 4 && ReadU32LE(d) == PackedResource::kMagic;
        // Groups and entries are shown by key because BuildPack stores no names. For a packed
        // entry the size is the stored one, header included.
        std::printf("0x%08X 0x%08X %10u%s\n", pack.EntryGroupKeyAt(i), pack.EntryKeyAt(i), size,
                    packed ? " packed" : "");
    }
    return 0;
}

// Wrong arguments give status 2, apart from the 1 that Build and List return on failure.
int Usage() {
    std::fprintf(stderr,
                 "usage: packtool MANIFEST OUTPUT [--depfile FILE]\n"
                 "       packtool --list PACK\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // --list must be tested before the plain two-argument form, which would otherwise take it as a
    // manifest path.
    if (args.size() == 2 && args[0] == "--list") return List(args[1]);
    if (args.size() == 2) return Build(args[0], args[1], "");
    if (args.size() == 4 && args[2] == "--depfile") return Build(args[0], args[1], args[3]);
    return Usage();
}
