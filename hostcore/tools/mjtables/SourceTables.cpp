/*
 * Translates a readable table into C++ source that defines a constant array of brace-initialised
 * records. Translate reads the header lines, then splits each record into columns and passes them
 * with their Field to Value, which checks the fit and returns a literal. Finished records wait in
 * a map by index, so they may come in any order and leave gaps. TABLE and FIELDS must come before
 * the first record, while INCLUDE is checked only at the end. The first bad line stops the work
 * and leaves the output string untouched.
 */
#include "hostcore/tools/mjtables/SourceTables.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace SourceTables {
namespace {

struct Field {
    std::string kind;  // i16 u16 i32 u32 f64 str
    int width = 0;     // str: bytes with the terminator
    int count = 0;     // 0: a single value, else an array of count
};

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Returns at least one item, and empty ones are kept: "a||b" gives three. The separator cannot be
// escaped, so a text value cannot contain '|', nor ',' inside an array.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(Trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(Trim(cur));
    return out;
}

// "i16[4]" gives kind i16 with count 4, and "str16" gives kind str with width 16. A width of 1 is
// refused because it would hold only the terminator.
bool ParseField(const std::string& word, Field* f) {
    std::string w = word;
    size_t br = w.find('[');
    if (br != std::string::npos) {
        if (w.back() != ']') return false;
        f->count = std::atoi(w.substr(br + 1, w.size() - br - 2).c_str());
        if (f->count <= 0) return false;
        w = w.substr(0, br);
    }
    if (w == "i16" || w == "u16" || w == "i32" || w == "u32" || w == "f64") {
        f->kind = w;
        return true;
    }
    if (w.compare(0, 3, "str") == 0) {
        f->kind = "str";
        f->width = std::atoi(w.c_str() + 3);
        return f->width > 1;
    }
    return false;
}

// Integers may be written in decimal or 0x hex and come out in decimal. The lowest i32 is spelled
// as a subtraction because 2147483648 alone does not fit an int.
bool Number(const std::string& text, const std::string& kind, std::string* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // The conversions set errno on overflow but do not clear it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    if (kind == "f64") {
        // Only checks the number: the source text itself is emitted, so no digits are lost by
        // printing it again.
        std::strtod(text.c_str(), &end);
        if (*end || errno) return false;
        *out = text;
        return true;
    }
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (*end || errno) return false;
    long long lo = kind == "i16" ? -32768 : kind == "i32" ? -2147483648LL : 0;
    long long hi = kind == "i16" ? 32767 : kind == "u16" ? 65535 : kind == "i32" ? 2147483647LL : 4294967295LL;
    if (v < lo || v > hi) return false;
    *out = kind == "u32" ? std::to_string(v) + "u" : (v == -2147483648LL ? "(-2147483647 - 1)" : std::to_string(v));
    return true;
}

// The limit is in bytes, not characters: width 8 takes at most 7 bytes of UTF-8.
bool Text(const std::string& text, int width, std::string* out) {
    if (int(text.size()) > width - 1) return false;
    std::string lit = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            lit += '\\';
            lit += char(c);
        } else if (c < 0x20 || c >= 0x80) {
            char buf[8];
            // Three digits are written because an octal escape ends after three, so a digit that
            // follows in the text is not absorbed. Byte 0xE3 becomes \343.
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            lit += buf;
        } else {
            lit += char(c);
        }
    }
    *out = lit + "\"";
    return true;
}

bool Value(const std::string& text, const Field& f, std::string* out) {
    return f.kind == "str" ? Text(text, f.width, out) : Number(text, f.kind, out);
}

}  // namespace

bool Translate(const std::string& source, std::string* out, std::string* error) {
    std::string type, symbol, include;
    int count = -1;
    std::vector<Field> fields;
    std::map<int, std::string> records;
    int next = 0;
    std::istringstream in(source);
    std::string line;
    auto fail = [error](int n, const std::string& why) {
        if (error) *error = "line " + std::to_string(n) + ": " + why;
        return false;
    };
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string t = Trim(line);
        // Only a leading '#' marks a comment; later in a line it is part of the data.
        if (t.empty() || t[0] == '#') continue;
        std::istringstream words(t);
        std::string head;
        words >> head;
        if (head == "TABLE") {
            if (!(words >> type >> symbol >> count) || count <= 0) return fail(n, "expected TABLE type symbol count");
            continue;
        }
        if (head == "INCLUDE") {
            words >> include;
            continue;
        }
        // Several FIELDS lines add up, in order, to one record layout.
        if (head == "FIELDS") {
            std::string w;
            while (words >> w) {
                Field f;
                if (!ParseField(w, &f)) return fail(n, "bad field kind " + w);
                fields.push_back(f);
            }
            continue;
        }
        if (count < 0 || fields.empty()) return fail(n, "a record before TABLE and FIELDS");
        std::string body = t;
        int index = next;
        // "@5 ..." places the record at index 5 and the next one without an index at 6. A first
        // column that itself starts with '@' is therefore read as an index.
        if (body[0] == '@') {
            size_t sp = body.find_first_of(" \t");
            char* end = nullptr;
            index = int(std::strtol(body.c_str() + 1, &end, 10));
            // The number must end exactly at the first blank, so "@5x ..." is refused.
            if (sp == std::string::npos || end != body.c_str() + sp) return fail(n, "bad record index");
            body = Trim(body.substr(sp));
        }
        if (index < 0 || index >= count) return fail(n, "record index outside the table");
        // Checked because the map assignment below would silently replace the earlier record.
        if (records.count(index)) return fail(n, "record " + std::to_string(index) + " given twice");
        std::vector<std::string> cols = Split(body, '|');
        if (cols.size() != fields.size())
            return fail(n, std::to_string(cols.size()) + " fields, expected " + std::to_string(fields.size()));
        std::string rec = "{";
        for (size_t i = 0; i < fields.size(); ++i) {
            const Field& f = fields[i];
            std::string v;
            if (f.count == 0) {
                if (!Value(cols[i], f, &v)) return fail(n, "field " + std::to_string(i + 1) + " does not fit: " + cols[i]);
                rec += v;
            } else {
                // Split would turn an empty column into one empty item, which Number refuses;
                // treating it as no items gives {} instead.
                std::vector<std::string> items = cols[i].empty() ? std::vector<std::string>() : Split(cols[i], ',');
                // Fewer items than the array holds is allowed, since C++ sets the remaining
                // elements to zero.
                if (int(items.size()) > f.count) return fail(n, "field " + std::to_string(i + 1) + " has too many items");
                rec += "{";
                for (size_t k = 0; k < items.size(); ++k) {
                    if (!Value(items[k], f, &v))
                        return fail(n, "field " + std::to_string(i + 1) + " item does not fit: " + items[k]);
                    rec += (k ? ", " : "") + v;
                }
                rec += "}";
            }
            rec += i + 1 < fields.size() ? ", " : "";
        }
        records[index] = rec + "}";
        next = index + 1;
    }
    if (count < 0 || fields.empty() || include.empty()) return fail(0, "TABLE, INCLUDE and FIELDS are required");
    // The extern declaration comes first because a const object at namespace scope is otherwise
    // local to its source file, and other files could not link to the table.
    std::string cpp = "// Made by mjtables from a readable table source; edit the source.\n#include \"" + include +
                      "\"\n\nextern const " + type + " " + symbol + "[" + std::to_string(count) + "];\nconst " +
                      type + " " + symbol + "[" + std::to_string(count) + "] = {\n";
    // Indexes without a record become {}, a zeroed element. With count 3 and only record 1 given,
    // the rows are {}, the record and {}.
    for (int i = 0; i < count; ++i) {
        auto it = records.find(i);
        cpp += "    " + (it == records.end() ? std::string("{}") : it->second) + ",\n";
    }
    *out = cpp + "};\n";
    return true;
}

}  // namespace SourceTables
