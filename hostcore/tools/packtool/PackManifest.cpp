/*
 * Turns the text of a manifest into a list of entries, each with a group key, a key and its
 * finished bytes. Parse joins continued lines, SplitWords cuts each logical line into words, and
 * AppendItem adds the bytes of each data word to the end of the entry's data, so items land in the
 * order written. One Context travels through the whole call and carries the running byte count,
 * which Reserve checks before data is added. Parsing stops at the first error: the helpers give a
 * bare message, and Parse adds the path and the line where the entry began.
 */
#include "hostcore/tools/packtool/PackManifest.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "host/ResourceManager.h"
#include "hostcore/IntegerText.h"

namespace fs = std::filesystem;

namespace PackManifest {
namespace {

// Lives for one Parse call. Both pointers are borrowed from that call's arguments, so a Context
// must not outlast them.
struct Context {
    std::string dir;
    const Options* options;
    Manifest* out;
    uint64_t bytes;  // data of all entries so far
};

// Counts `n` more bytes of data against the limit.
bool Reserve(Context* c, uint64_t n, std::string* error) {
    // The count never passes the limit, so this subtraction cannot wrap, while bytes + n could for
    // a huge n. With a limit of 100 and 90 counted, n = 10 passes and n = 11 fails.
    if (n > c->options->maxDataBytes - c->bytes) {
        *error = "the entries' data would exceed " + std::to_string(c->options->maxDataBytes) + " bytes";
        return false;
    }
    c->bytes += n;
    return true;
}

// Reserves first, so data that is refused leaves `out` as it was.
bool Append(Context* c, std::vector<uint8_t>* out, const void* data, size_t size, std::string* error) {
    if (!Reserve(c, size, error)) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
    return true;
}

// Splits a logical line into words. White space separates words; "..." quotes
// (with \n \t \r \0 \\ \" \xNN escapes) may hold anything; '#' at the start of
// a word begins a comment.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        // A quote may open and close inside a word without ending it: a"b c"d is the one word "ab
        // cd", and "" alone is an empty word. The quote marks are dropped, so callers cannot tell
        // a quoted word from a plain one.
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            char c = line[i++];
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
                // strchr also finds the terminating zero of kFrom, so a raw zero byte after the
                // backslash is kept out; its index would lie past the end of kTo.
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
                // The length test comes first so that from_chars stays inside the line. The end
                // pointer must have moved by exactly two, which turns down "\x4g", where only one
                // digit is read.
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

// Splits at each comma and keeps empty items: "1,,2" gives "1", "" and "2", and an empty text
// gives one empty item. Rejecting an empty item is left to the code that reads the value.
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
    return ParseIntegerIn(s.data(), s.data() + s.size(), min, max, out);
}

bool ParseFloat(const std::string& s, float* out) {
    const char* p = s.c_str();
    const char* end = p + s.size();
    // std::from_chars takes no leading plus sign, so it is skipped here.
    if (p < end && *p == '+') ++p;
    if (p == end) return false;
    auto r = std::from_chars(p, end, *out);
    // The whole text must be used up, so "1.5x" fails. from_chars also reads "inf" and "nan",
    // which isfinite turns down.
    return r.ec == std::errc() && r.ptr == end && std::isfinite(*out);
}

// True for 0x and one to eight hex digits, which is what fits in 32 bits. Anything longer, such as
// 0x123456789, is not a literal, and KeyOf hashes it as a name.
bool IsKeyLiteral(const std::string& s) {
    if (s.size() < 3 || s.size() > 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
    return std::all_of(s.begin() + 2, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// A literal stands for itself and other text is hashed, so a literal and a name can give the same
// key; Parse catches that within a group. The literal test also guarantees that stoul gets digits
// and a value in range.
uint32_t KeyOf(const std::string& nameOrKey) {
    if (IsKeyLiteral(nameOrKey)) return uint32_t(std::stoul(nameOrKey.substr(2), nullptr, 16));
    return HashName(nameOrKey.c_str());
}

// Writes the low `bytes` bytes of v, lowest first: 0x1234 with two bytes gives 34 12. Higher bits
// are dropped, which is how negative values get their narrow form.
void PutLE(std::vector<uint8_t>* out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

// Appends one data item ("type:value" or a file path) to `out`.
bool AppendItem(Context* c, const std::string& item, std::vector<uint8_t>* out, std::string* error) {
    // Only the first colon splits the item, so "text:a:b" is the text "a:b". Without a colon the
    // type stays empty and the item is taken as a file name.
    size_t colon = item.find(':');
    std::string type = colon == std::string::npos ? std::string() : item.substr(0, colon);
    std::string value = colon == std::string::npos ? item : item.substr(colon + 1);
    struct IntType {
        const char* name;
        int bytes;
        long long min, max;
    };
    // For the signed types, max is the largest hex pattern of that width, not the largest signed
    // number; the decimal limit is worked out from it below.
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
            // Halving gives the signed decimal limit: for s8, 0xFF / 2 is 127. So s8:200 is
            // refused, while s8:0xFF is accepted and stored as the byte FF.
            long long max = t.min < 0 && !hex ? t.max / 2 : t.max;
            if (!ParseInteger(v, t.min, max, &n)) {
                *error = "bad " + type + " value \"" + v + "\"";
                return false;
            }
            if (!Reserve(c, t.bytes, error)) return false;
            // The cast wraps modulo 2^32, giving two's complement: s16:-2 becomes 0xFFFFFFFE and
            // is stored as FE FF.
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
            if (!Reserve(c, 4, error)) return false;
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
            if (!Reserve(c, 4, error)) return false;
            PutLE(out, KeyOf(v), 4);
        }
        return true;
    }
    if (type == "text") {
        return Append(c, out, value.data(), value.size(), error);
    }
    if (type == "hex") {
        // Separators go before the digits are paired, so they may stand anywhere: "a_b,cd" gives
        // the bytes AB CD.
        std::string digits;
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
            if (!Reserve(c, 1, error)) return false;
            out->push_back(uint8_t(v));
        }
        return true;
    }
    if (type == "zero" || type == "align") {
        long long n;
        // The minimum of 1 for align keeps the remainder below from dividing by zero. Both counts
        // stop at 1 << 20, that is 1048576.
        if (!ParseInteger(value, type == "zero" ? 0 : 1, 1 << 20, &n)) {
            *error = "bad " + type + " count \"" + value + "\"";
            return false;
        }
        // Alignment is measured from the start of this entry's data, not of the pack. With 5 bytes
        // so far, align:4 adds (4 - 1) % 4 = 3; with 8 bytes the outer remainder turns 4 into 0.
        size_t count = type == "zero" ? size_t(n) : (size_t(n) - out->size() % size_t(n)) % size_t(n);
        if (!Reserve(c, count, error)) return false;
        out->insert(out->end(), count, 0);
        return true;
    }
    if (type.empty() || type == "file") {
        if (value.empty()) {
            *error = "empty file name";
            return false;
        }
        // A manifest names files of its own folder: "../x" or "/x" would let
        // a manifest pull any file of the machine into a pack.
        const fs::path rel = fs::path(value).lexically_normal();
        // Normalizing first folds inner steps, so in a relative path ".." can remain only at the
        // front: "a/../b" becomes "b" and passes, while "a/../../x" becomes "../x" and is refused.
        if (rel.is_absolute() || rel.has_root_name() || rel.begin() == rel.end() || *rel.begin() == "..") {
            *error = "file \"" + value + "\" is outside the manifest's folder";
            return false;
        }
        fs::path path = fs::path(c->dir) / value;
        std::error_code ec;
        fs::path abs = fs::absolute(path, ec).lexically_normal();
        // Nor may a link inside the folder lead out of it.
        std::error_code linkEc, homeEc;
        // weakly_canonical resolves links in the part of the path that exists and accepts a
        // missing tail, so a missing file gets past here and is reported by the read below.
        const fs::path real = fs::weakly_canonical(abs, linkEc);
        const fs::path home = fs::weakly_canonical(fs::absolute(c->dir.empty() ? "." : c->dir, homeEc), homeEc);
        if (!linkEc && !homeEc) {
            const fs::path inside = real.lexically_relative(home);
            if (inside.empty() || *inside.begin() == "..") {
                *error = "file \"" + value + "\" is outside the manifest's folder (through a link)";
                return false;
            }
        }
        // Records the normalized path with links unresolved, because packtool compares it as text
        // with its own normalized output paths. A file named twice is listed twice.
        c->out->sources.push_back(abs.string());
        std::vector<uint8_t> bytes;
        if (!c->options->readFile(abs.string(), &bytes)) {
            *error = "cannot read \"" + path.string() + "\"";
            return false;
        }
        return Append(c, out, bytes.data(), bytes.size(), error);
    }
    *error = "unknown data type \"" + type + ":\" (a file name with ':' needs file:)";
    return false;
}

std::string Where(const std::string& path, int line, const std::string& message) {
    return line > 0 ? path + ":" + std::to_string(line) + ": " + message : path + ": " + message;
}
}  // namespace

// Replaces what `out` held. The error_code overload makes a missing or unreachable path a plain
// false instead of an exception.
bool ReadDiskFile(const std::string& path, std::vector<uint8_t>* out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Appends to `m` without clearing it. On failure, the entries and sources gathered so far stay
// there, so the result counts only when this returns true.
bool Parse(const std::string& text, const std::string& path, const std::string& dir, Manifest* m, std::string* error,
           const Options& options) {
    Context c{dir, &options, m, 0};
    std::istringstream in(text);
    std::string physical, logical;
    int number = 0, startLine = 0;
    // Holds indexes, not pointers, because `entries` may move its elements as it grows.
    std::map<std::pair<uint32_t, uint32_t>, size_t> seen;  // -> index in entries
    auto fail = [&](int line, const std::string& message) {
        *error = Where(path, line, message);
        return false;
    };
    while (std::getline(in, physical)) {
        ++number;
        // A continued line leaves at least one space in `logical`, so empty means that a new
        // logical line starts here, even after a line holding nothing but a backslash.
        if (logical.empty()) startLine = number;
        // Must come before the backslash test: in a file with CRLF line ends, the '\r' would
        // otherwise be the last character and hide the backslash.
        if (!physical.empty() && physical.back() == '\r') physical.pop_back();
        size_t last = physical.find_last_not_of(" \t");
        if (last != std::string::npos && physical[last] == '\\') {
            // The backslash and any blanks after it become one space, so words on either side do
            // not join. This happens before quotes and comments are looked at, so a comment ending
            // in a backslash takes the next line with it.
            logical += physical.substr(0, last) + " ";
            continue;
        }
        logical += physical;
        std::string line;
        line.swap(logical);
        std::vector<std::string> words;
        std::string why;
        if (!SplitWords(line, &words, &why)) return fail(startLine, why);
        if (words.empty()) continue;
        if (words.size() < 3) return fail(startLine, "expected GROUP NAME DATA... [packed]");
        Entry e;
        e.group = words[0];
        e.groupKey = KeyOf(words[0]);
        e.name = words[1];
        e.key = KeyOf(words[1]);
        e.line = startLine;
        e.packed = false;
        size_t dataEnd = words.size();
        // Only the last word counts as the flag, quoted or not. A data file of that name in last
        // place has to be written as file:packed.
        if (words.back() == "packed") {
            e.packed = true;
            --dataEnd;
        }
        // Catches "GROUP NAME packed", which has three words but leaves dataEnd at 2.
        if (dataEnd < 3) return fail(startLine, "no data");
        // The entry's records and alignment count against the limit too.
        if (!Reserve(&c, 64, &why)) return fail(startLine, why);
        for (size_t w = 2; w < dataEnd; ++w)
            if (!AppendItem(&c, words[w], &e.data, &why)) return fail(startLine, why);
        if (e.packed && (e.data.empty() || e.data.size() > PackedResource::kMaxUnpackedSize))
            return fail(startLine, "a packed entry needs 1 byte to 64 MB of data");
        // zlib may grow data that does not compress (see compressBound).
        if (e.packed && !Reserve(&c, e.data.size() / 1000 + 64, &why)) return fail(startLine, why);
        // The index is the place this entry is about to take. emplace leaves an existing pair
        // alone, so on a clash it yields the earlier entry. The same key in two groups is no
        // clash.
        auto dup = seen.emplace(std::make_pair(e.groupKey, e.key), m->entries.size());
        if (!dup.second) {
            const Entry& first = m->entries[dup.first->second];
            std::string what = first.name == e.name ? "is already" : "has the same key as \"" + first.name + "\"";
            return fail(startLine, "\"" + e.name + "\" " + what + " in group " + e.group + " (line " +
                                       std::to_string(first.line) + ")");
        }
        m->entries.push_back(std::move(e));
    }
    // Each finished line empties `logical`, so text left here means that the last line ended in a
    // backslash.
    if (!logical.empty()) return fail(number, "line continues past the end of the file");
    return true;
}

bool ParseFile(const std::string& path, Manifest* out, std::string* error, const Options& options) {
    std::vector<uint8_t> bytes;
    if (!ReadDiskFile(path, &bytes)) {
        *error = Where(path, 0, "cannot read the manifest");
        return false;
    }
    // A bare file name has an empty parent path; AppendItem treats that as the current folder.
    return Parse(std::string(bytes.begin(), bytes.end()), path, fs::path(path).parent_path().string(), out, error,
                 options);
}
}  // namespace PackManifest
