/*
 * Turns line-based text into binary: action code through SswAssemble and whole movies through
 * SswCompile; WriteScreenPack and WritePac bundle byte blocks into archives. Text is cut into
 * lines and then words, and a Compiler walks the lines with one cursor, handing action blocks to
 * AssembleLines, which is entered again for function bodies. Definitions and the main timeline
 * gather in separate buffers, and Finish patches a timeline's offsets once the sizes ahead of it
 * are known. A failure returns false with a message in *error and leaves *out as it was.
 */
#include "SswWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "PictureWriter.h"
#include "SswOps.h"

namespace reeltools {

namespace {

// Packs values most significant bit first. Put(5, 3) on a fresh writer gives 101 followed by
// zeros, the byte 0xA0. Unused bits of the last byte stay zero, so a structure built with its own
// writer ends on a whole byte.
struct BitWriter {
    std::vector<uint8_t> bytes;
    // Starting at 8 means "last byte full", so the first Put adds a byte before it touches
    // bytes.back().
    int used = 8;  // bits used of the last byte

    void Put(uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            if (used == 8) bytes.push_back(0), used = 0;
            if ((v >> i) & 1) bytes.back() |= uint8_t(0x80 >> used);
            ++used;
        }
    }
};

// Bits a signed value needs (sign included).
int SignedBits(int32_t v) {
    // n bits hold -2^(n-1) up to 2^(n-1) - 1, so the loop widens until v fits: 0 and -1 need 1
    // bit, 1 needs 2, 255 needs 9.
    int n = 1;
    while (n < 32 && (v < -(int64_t(1) << (n - 1)) || v >= (int64_t(1) << (n - 1)))) ++n;
    return n;
}
int MaxBits(std::initializer_list<int32_t> vs) {
    // Values written side by side share one width field, so the widest of them decides: {200, 100}
    // gives 9, because 200 needs 9 bits.
    int n = 0;
    for (int32_t v : vs) n = std::max(n, SignedBits(v));
    return n;
}

void PutStr(std::vector<uint8_t>& o, const std::string& s) {
    o.insert(o.end(), s.begin(), s.end());
    o.push_back(0);
}
void PutF32(std::vector<uint8_t>& o, float f) {
    uint32_t u;
    // Copies the bit pattern, since a cast to uint32_t would convert the value and lose the
    // fraction.
    std::memcpy(&u, &f, 4);
    Put32(o, u);
}
void Append(std::vector<uint8_t>& o, const std::vector<uint8_t>& b) { o.insert(o.end(), b.begin(), b.end()); }

// A tag: short header when the data is under 63 bytes, else the long one.
void PutTag(std::vector<uint8_t>& o, int code, const std::vector<uint8_t>& data) {
    // The header word is code * 64 + length. Code 26 with 10 bytes gives 0x068A. A low part of 63
    // marks the long form, so data of exactly 63 bytes must already use the 32-bit length.
    if (data.size() < 63) {
        Put16(o, uint32_t(code << 6 | int(data.size())));
    } else {
        Put16(o, uint32_t(code << 6 | 63));
        Put32(o, uint32_t(data.size()));
    }
    Append(o, data);
}

// Words of a line: quoted strings keep their blanks; '#' starts a comment.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // Commas count as blanks, so "push 1, 2" and "push 1 2" read the same. The carriage return
        // is skipped because Lines splits only at the newline.
        if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
            // A '#' is seen only where a word would start; inside a word, as in a#b, it is an
            // ordinary character.
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            size_t j = line.find('"', i + 1);
            if (j == std::string::npos) j = line.size();
            // The quotes stay on the word so that Quoted can later tell the string "5" from the
            // number 5. There are no escapes. Without a closing quote the rest of the line becomes
            // the word, which then fails Quoted.
            w.push_back(line.substr(i, j - i + 1 < line.size() - i ? j - i + 1 : line.size() - i));
            i = j + 1;
        } else {
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != ',') ++j;
            w.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return w;
}

bool Quoted(const std::string& w) { return w.size() >= 2 && w.front() == '"' && w.back() == '"'; }
std::string Unquote(const std::string& w) { return Quoted(w) ? w.substr(1, w.size() - 2) : w; }

bool Int(const std::string& w, long* v) {
    // strtol leaves end on the terminator for an empty word, which would pass as 0. Base 0 also
    // accepts hex, and reads a leading zero as octal: 0x10 is 16 and 010 is 8. The whole word must
    // be used up, so 12x fails.
    if (w.empty()) return false;
    char* end = nullptr;
    *v = std::strtol(w.c_str(), &end, 0);
    return *end == 0;
}
bool Num(const std::string& w, double* v) {
    if (w.empty()) return false;
    char* end = nullptr;
    *v = std::strtod(w.c_str(), &end);
    return *end == 0;
}

void Record(std::vector<uint8_t>& o, uint8_t code, const std::vector<uint8_t>& data) {
    o.push_back(code);
    // Codes below 0x80 stand alone, so any data passed with one is not written. From 0x80 up, a
    // 16-bit length comes before the data.
    if (code >= 0x80) {
        Put16(o, uint32_t(data.size()));
        Append(o, data);
    }
}

// A jump whose target label may not have been read yet. Offsets count from the end of the jump
// record, hence both positions are kept; line is there for the "unknown label" message.
struct Fixup {
    size_t at;     // where the 16-bit offset goes
    size_t after;  // end of the record
    std::string label;
    int line;
};

// Assembles lines [i, end) of `lines` (stopping at "end" words given in stop).
bool AssembleLines(const std::vector<std::string>& lines, size_t& i, const std::string& stop,
                   std::vector<uint8_t>* out, std::string* error, int lineBase);

bool Err(std::string* error, int line, const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

bool AssembleOne(const std::vector<std::string>& lines, size_t& i, std::vector<uint8_t>& o,
                 std::map<std::string, size_t>& labels, std::vector<Fixup>& fixups, std::string* error, int lineBase) {
    // i counts from 0 and lineBase is 1 for the callers here, so ln is the number an editor shows.
    // It is taken before i moves on, because a function body moves i much further.
    int ln = int(i) + lineBase;
    std::vector<std::string> w = Words(lines[i]);
    ++i;
    if (w.empty()) return true;
    std::string op = w[0];
    // A label must stand alone on its line. It emits nothing and records the current size of o,
    // which is where the next action will start. A repeated label replaces the earlier one.
    if (op.back() == ':' && w.size() == 1) {
        labels[op.substr(0, op.size() - 1)] = o.size();
        return true;
    }
    auto simple = SimpleOps().find(op);
    // With extra words the line is not taken here; a name that no later branch accepts ends as
    // "unknown instruction".
    if (simple != SimpleOps().end() && w.size() == 1) {
        o.push_back(simple->second);
        return true;
    }
    std::vector<uint8_t> d;
    // One record can hold several values, each a type byte followed by its data. push "a" 5 gives
    // 96 08 00, then 00 61 00 for the string and 07 05 00 00 00 for the integer. The order of
    // tests matters: quoted words come first, so "null" in quotes stays a string.
    if (op == "push") {
        for (size_t k = 1; k < w.size(); ++k) {
            const std::string& a = w[k];
            long n;
            double f;
            if (Quoted(a)) {
                d.push_back(0), PutStr(d, Unquote(a));
            } else if (a == "undefined") {
                d.push_back(3);
            } else if (a == "null") {
                d.push_back(2);
            } else if (a == "true" || a == "false") {
                d.push_back(5), d.push_back(a == "true");
            } else if (a.rfind("r:", 0) == 0 && Int(a.substr(2), &n)) {
                d.push_back(4), d.push_back(uint8_t(n));
            } else if (a.rfind("c:", 0) == 0 && Int(a.substr(2), &n)) {
                // The short form has a one-byte index, the long form two: c:7 becomes 08 07 and
                // c:300 becomes 09 2C 01.
                if (n < 256) d.push_back(8), d.push_back(uint8_t(n));
                else d.push_back(9), Put16(d, uint32_t(n));
            } else if (a.rfind("d:", 0) == 0 && Num(a.substr(2), &f)) {
                uint64_t bits;
                std::memcpy(&bits, &f, 8);
                // The high half of the double goes first, though each half is written low byte
                // first. d:1 is 0x3FF0000000000000, so after the type byte come 00 00 F0 3F and
                // then four zero bytes.
                d.push_back(6), Put32(d, uint32_t(bits >> 32)), Put32(d, uint32_t(bits));
            } else if (a.find('.') == std::string::npos && Int(a, &n)) {
                // Whole numbers such as 5 become 32-bit integers. 5.0 and 1e3 are not accepted by
                // Int, so they fall to the next test and are stored as 32-bit floats; the d:
                // prefix keeps full double precision.
                d.push_back(7), Put32(d, uint32_t(int32_t(n)));
            } else if (Num(a, &f)) {
                d.push_back(1), PutF32(d, float(f));
            } else {
                return Err(error, ln, "cannot push " + a);
            }
        }
        Record(o, 0x96, d);
        return true;
    }
    long n;
    if ((op == "gotoframe" || op == "storeregister" || op == "gotoframe2") && w.size() == 2 && Int(w[1], &n)) {
        // gotoframe has a 16-bit operand and the other two an 8-bit one. The number is written as
        // given, so any counting from 0 or 1 is up to the source.
        if (op == "gotoframe") Put16(d, uint32_t(n)), Record(o, 0x81, d);
        else d.push_back(uint8_t(n)), Record(o, op == "storeregister" ? 0x87 : 0x9F, d);
        return true;
    }
    if (op == "gotolabel" && w.size() == 2) {
        PutStr(d, Unquote(w[1]));
        Record(o, 0x8C, d);
        return true;
    }
    if ((op == "geturl" || op == "fscommand" || op == "command") && w.size() == 3) {
        // All three forms share record 0x83; fscommand and command differ from geturl only by the
        // prefix. fscommand "quit" "" stores FSCommand:quit and an empty second string. Both words
        // are required, so an empty one must be written as "".
        PutStr(d, (op == "geturl" ? "" : "FSCommand:") + Unquote(w[1]));
        PutStr(d, Unquote(w[2]));
        Record(o, 0x83, d);
        return true;
    }
    if (op == "constantpool") {
        // The count comes before the strings, which keep their order on the line.
        Put16(d, uint32_t(w.size() - 1));
        for (size_t k = 1; k < w.size(); ++k) PutStr(d, Unquote(w[k]));
        Record(o, 0x88, d);
        return true;
    }
    if ((op == "jump" || op == "if") && w.size() == 2) {
        // Written by hand instead of through Record because the position of the offset inside o is
        // needed for patching. The two zero bytes hold its place.
        o.push_back(op == "jump" ? 0x99 : 0x9D);
        Put16(o, 2);
        size_t at = o.size();
        Put16(o, 0);
        // A number is taken as the offset itself, so a label whose name reads as a number cannot
        // be a target.
        if (Int(w[1], &n)) {
            o[at] = uint8_t(n), o[at + 1] = uint8_t(uint32_t(n) >> 8);
        } else {
            fixups.push_back(Fixup{at, o.size(), w[1], ln});
        }
        return true;
    }
    if ((op == "function" || op == "function2") && w.size() >= 2) {
        // function NAME p1 p2 ...   /  function2 NAME FLAGS reg:name ...
        size_t first = op == "function" ? 2 : 3;
        PutStr(d, w[1]);
        // function2 without flags makes this subtraction wrap, but the check just below then fails
        // the line, so the value never leaves d.
        Put16(d, uint32_t(w.size() - first));
        if (op == "function2") {
            if (w.size() < 3 || !Int(w[2], &n)) return Err(error, ln, "function2 needs its flags");
            d.push_back(8);
            Put16(d, uint32_t(n));
        }
        for (size_t k = first; k < w.size(); ++k) {
            if (op == "function2") {
                // The first colon splits the word: 2:speed stores the byte 2 and then the name
                // speed.
                size_t colon = w[k].find(':');
                long reg;
                if (colon == std::string::npos || !Int(w[k].substr(0, colon), &reg))
                    return Err(error, ln, "parameter is reg:name");
                d.push_back(uint8_t(reg));
                PutStr(d, w[k].substr(colon + 1));
            } else {
                PutStr(d, w[k]);
            }
        }
        std::vector<uint8_t> body;
        // The body has its own labels and fixups, so a jump cannot cross into or out of a
        // function. The shared cursor i ends up past endfunction, and functions may nest because
        // the body goes through the same code.
        if (!AssembleLines(lines, i, "endfunction", &body, error, lineBase)) return false;
        // The record's length covers only the header in d. The body follows the record, and this
        // 16-bit size, the last field of the header, says how far it reaches.
        Put16(d, uint32_t(body.size()));
        Record(o, op == "function" ? 0x9B : 0x8E, d);
        Append(o, body);
        return true;
    }
    // Writes any code with raw bytes: op 0x96 7 1 0 0 0 gives 96 05 00 07 01 00 00 00, the same as
    // push 1.
    if (op == "op" && w.size() >= 2 && Int(w[1], &n)) {
        for (size_t k = 2; k < w.size(); ++k) {
            long b;
            if (!Int(w[k], &b)) return Err(error, ln, "op bytes are numbers");
            d.push_back(uint8_t(b));
        }
        Record(o, uint8_t(n), d);
        return true;
    }
    return Err(error, ln, "unknown instruction " + op);
}

bool AssembleLines(const std::vector<std::string>& lines, size_t& i, const std::string& stop,
                   std::vector<uint8_t>* out, std::string* error, int lineBase) {
    std::vector<uint8_t> o;
    std::map<std::string, size_t> labels;
    std::vector<Fixup> fixups;
    // An empty stop word means the block runs to the end of the lines, so it counts as closed from
    // the start.
    bool stopped = stop.empty();
    while (i < lines.size()) {
        std::vector<std::string> w = Words(lines[i]);
        // This test must come before AssembleOne, because "end" is also an action name. In a block
        // closed by "end" the word therefore emits no byte, and the callers add the closing zero
        // themselves.
        if (!stop.empty() && w.size() == 1 && w[0] == stop) {
            ++i;
            stopped = true;
            break;
        }
        if (!AssembleOne(lines, i, o, labels, fixups, error, lineBase)) return false;
    }
    if (!stopped) return Err(error, int(i) + lineBase, "missing " + stop);
    // Runs after all lines are read, so jumps forward and backward resolve alike.
    for (const Fixup& f : fixups) {
        auto l = labels.find(f.label);
        if (l == labels.end()) return Err(error, f.line, "unknown label " + f.label);
        // Example: "loop:", "play", "jump loop". The label is at 0, play takes byte 0 and the jump
        // bytes 1 to 5, so after is 6 and the offset is -6, stored as FA FF.
        int64_t off = int64_t(l->second) - int64_t(f.after);
        o[f.at] = uint8_t(off), o[f.at + 1] = uint8_t(uint64_t(off) >> 8);
    }
    *out = o;
    return true;
}

// Movie source ------------------------------------------------------------------------

struct Timeline {
    std::vector<uint8_t> body;            // tags after the tables
    std::vector<std::pair<int, std::string>> labels;
    // Offsets are relative to body because the size of the tables before it is not known until
    // Finish.
    std::vector<std::pair<int, size_t>> frameStarts;  // frame -> offset in body
    // Frames closed by a "frame" line; tags after the last such line are kept in body but not
    // counted.
    int frames = 0;
    bool index = false;
};

// Reads one source from top to bottom in a single pass. The member functions share the cursor i,
// and each leaves it after the lines it used. Shapes and sprites append to defines, pictures to
// textures, and Compile joins them at the end. The state is never reset, so one object serves one
// source.
struct Compiler {
    std::vector<std::string> lines;
    size_t i = 0;
    std::string baseDir;
    std::string* error;
    int version = 6;
    int width = 480, height = 272, rate = 30;
    // Zero in records or dictionary means the source gave no value, and Compile then derives one
    // from the shapes and IDs it met.
    long objects = 64, records = 0, prims = 64, verts = 512, dictionary = 0;
    int maxId = 0;
    std::vector<std::vector<uint8_t>> textures;
    std::vector<uint8_t> defines;
    uint32_t shapeRecords = 0;

    // Callers have already stepped past the line they reject, so i, counted from 0, equals that
    // line's number counted from 1.
    bool Fail(const std::string& what) { return Err(error, int(i), what); }

    bool Shape(const std::vector<std::string>& head) {
        long id;
        if (head.size() != 2 || !Int(head[1], &id) || id < 1 || id > 65535) return Fail("shape ID");
        maxId = std::max(maxId, int(id));
        std::vector<std::vector<uint8_t>> recs;
        // Every record is 16 bytes, zero except for what is set later. An index is returned
        // instead of a reference because adding another record may move the earlier ones in
        // memory.
        auto rec = [&](uint8_t kind) {
            std::vector<uint8_t> r(16, 0);
            r[0] = kind;
            recs.push_back(r);
            return recs.size() - 1;
        };
        // SIZE_MAX stands for "no prim yet"; close then does nothing, and a vertex is refused.
        size_t header = SIZE_MAX;
        int count = 0;
        auto close = [&]() {
            // The vertex count sits in the prim's own record, ahead of the vertices, so it can be
            // filled in only when the prim ends.
            if (header != SIZE_MAX) recs[header][14] = uint8_t(count), recs[header][15] = uint8_t(count >> 8);
        };
        while (i < lines.size()) {
            std::vector<std::string> w = Words(lines[i++]);
            if (w.empty()) continue;
            if (w[0] == "end") break;
            if (w[0] == "prim") {
                long type;
                if (w.size() < 2 || !Int(w[1], &type)) return Fail("prim TYPE");
                // Must run before header and count are replaced, or the previous prim would keep a
                // count of 0.
                close();
                header = rec(1);
                count = 0;
                recs[header][8] = uint8_t(type);
                for (size_t k = 2; k < w.size(); ++k) {
                    long v;
                    if (w[k] == "tex" && k + 1 < w.size() && Int(w[k + 1], &v)) {
                        // Texture and colour words become records of their own after the prim's
                        // record, while type and width are stored inside it.
                        size_t t = rec(2);
                        recs[t][10] = uint8_t(v), recs[t][11] = uint8_t(v >> 8);
                        ++k;
                    } else if (w[k] == "width" && k + 1 < w.size() && Int(w[k + 1], &v)) {
                        recs[header][10] = uint8_t(v), recs[header][11] = uint8_t(v >> 8);
                        ++k;
                    } else if (w[k] == "colour" && k + 4 < w.size()) {
                        size_t c = rec(5);
                        for (int j = 0; j < 4; ++j) {
                            if (!Int(w[k + 1 + j], &v)) return Fail("colour r g b a");
                            recs[c][8 + j] = uint8_t(v);
                        }
                        k += 4;
                    } else {
                        return Fail("unknown prim word " + w[k]);
                    }
                }
            } else if (w[0] == "vertex") {
                double x, y;
                if (header == SIZE_MAX || w.size() < 3 || !Num(w[1], &x) || !Num(w[2], &y))
                    return Fail("vertex X Y inside a prim");
                // Texture coordinates and colour are written before the position, so the kind 3
                // record comes last for each vertex. "vertex 10 5 uv 0 1" gives a kind 4 record
                // with 0 and 1, then a kind 3 record with 200 and 100.
                for (size_t k = 3; k < w.size(); ++k) {
                    double u, v;
                    long c;
                    if (w[k] == "uv" && k + 2 < w.size() && Num(w[k + 1], &u) && Num(w[k + 2], &v)) {
                        size_t t = rec(4);
                        std::vector<uint8_t> f;
                        PutF32(f, float(u)), PutF32(f, float(v));
                        // Two 4-byte floats fill bytes 8 to 15 exactly.
                        std::copy(f.begin(), f.end(), recs[t].begin() + 8);
                        k += 2;
                    } else if (w[k] == "colour" && k + 4 < w.size()) {
                        size_t t = rec(5);
                        for (int j = 0; j < 4; ++j) {
                            if (!Int(w[k + 1 + j], &c)) return Fail("colour r g b a");
                            recs[t][8 + j] = uint8_t(c);
                        }
                        k += 4;
                    } else {
                        return Fail("unknown vertex word " + w[k]);
                    }
                }
                size_t t = rec(3);
                std::vector<uint8_t> f;
                PutF32(f, float(x * 20)), PutF32(f, float(y * 20));  // pixels in the source, twips in the file
                std::copy(f.begin(), f.end(), recs[t].begin() + 8);
                ++count;
            } else {
                return Fail("unknown shape word " + w[0]);
            }
        }
        // The last prim has no successor to close it.
        close();
        // A record of kind 0 ends the list and is included in the count written below. One prim
        // with three plain vertices makes 1 + 3 + 1 = 5 records, so the tag data is 5 + 80 = 85
        // bytes and takes the long header.
        rec(0);
        std::vector<uint8_t> d;
        Put16(d, uint32_t(id));
        Put16(d, uint32_t(recs.size()));
        d.push_back(0);
        for (auto& r : recs) Append(d, r);
        shapeRecords += uint32_t(recs.size());
        PutTag(defines, 79, d);
        return true;
    }

    // A place line's tag data (tag 26 or 80); clip events follow in "on" blocks.
    bool Place(const std::vector<std::string>& w, bool modify, Timeline& t) {
        long depth, id = 0;
        size_t k = 1;
        bool at80 = w[0] == "placeat";
        long createdAt = 0;
        // k moves on as each leading number is read, so the option loop starts at the right word
        // for all three forms: place DEPTH ID, placeat FRAME DEPTH ID and modify DEPTH.
        if (at80 && (w.size() < 2 || !Int(w[k++], &createdAt))) return Fail("placeat FRAME DEPTH ID");
        if (w.size() <= k || !Int(w[k++], &depth)) return Fail("place DEPTH");
        if (!modify && (w.size() <= k || !Int(w[k++], &id))) return Fail("place DEPTH ID");
        // 0x02 says that an ID is present, which a modify line never has. modify does not set 0x01
        // by itself; the word "move" does.
        uint8_t flags = modify ? 0 : 0x02;
        std::string name;
        bool hasM = false, hasScale = false, hasRot = false, hasMult = false, hasAdd = false;
        double x = 0, y = 0, sx = 1, sy = 1, r0 = 0, r1 = 0;
        int32_t mult[4] = {255, 255, 255, 255}, add[4] = {0, 0, 0, 0};
        for (; k < w.size(); ++k) {
            auto nums = [&](int n, double* out) {
                // k moves only when all n numbers are present and valid. Otherwise the option does
                // not match, and the line ends in the "unknown place word" error.
                if (k + n >= w.size()) return false;
                for (int j = 0; j < n; ++j)
                    if (!Num(w[k + 1 + j], &out[j])) return false;
                k += n;
                return true;
            };
            double v[4];
            if (w[k] == "name" && k + 1 < w.size()) name = w[++k], flags |= 0x20;
            else if (w[k] == "at" && nums(2, v)) x = v[0], y = v[1], hasM = true;
            else if (w[k] == "scale" && nums(2, v)) sx = v[0], sy = v[1], hasM = hasScale = true;
            else if (w[k] == "rotate" && nums(2, v)) r0 = v[0], r1 = v[1], hasM = hasRot = true;
            else if (w[k] == "mult" && nums(4, v)) {
                for (int j = 0; j < 4; ++j) mult[j] = int32_t(std::lround(v[j]));
                hasMult = true;
            } else if (w[k] == "add" && nums(4, v)) {
                for (int j = 0; j < 4; ++j) add[j] = int32_t(std::lround(v[j]));
                hasAdd = true;
            } else if (w[k] == "move") flags |= 0x01;
            else if (w[k] == "clip") flags |= 0x40;
            else return Fail("unknown place word " + w[k]);
        }
        if (hasM) flags |= 0x04;
        if (hasMult || hasAdd) flags |= 0x08;
        // Clip events: "on EVENT..." blocks right after the line.
        std::vector<uint8_t> clip;
        // Event words take 4 bytes from version 6 on and 2 before that. Two bytes have room for
        // bits 0 to 15 only, which are keyup to data in the name table.
        bool wide = version >= 6;
        uint32_t all = 0;
        std::vector<uint8_t> recs;
        while (i < lines.size()) {
            std::vector<std::string> e = Words(lines[i]);
            // The cursor stays on the line that ends the blocks, so TimelineBody reads it next. A
            // blank or comment line ends them too, so "on" must follow directly.
            if (e.empty() || e[0] != "on") break;
            ++i;
            uint32_t ev = 0;
            static const char* const kNames[24] = {"keyup", "keydown", "mouseup", "mousedown", "mousemove", "unload",
                                                   "enterframe", "load", "dragover", "rollout", "rollover",
                                                   "releaseoutside", "release", "press", "initialize", "data",
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, "construct",
                                                   "keypress", "dragout"};
            for (size_t j = 1; j < e.size(); ++j) {
                int bit = -1;
                for (int b = 0; b < 24; ++b)
                    if (kNames[b] && e[j] == kNames[b]) bit = b;
                if (bit < 0) return Fail("unknown event " + e[j]);
                ev |= 1u << bit;
            }
            std::vector<uint8_t> body;
            if (!AssembleLines(lines, i, "end", &body, error, 1)) return false;
            // The block's "end" emitted no byte, so the closing zero is added here and is counted
            // in the length below.
            body.push_back(0);
            all |= ev;
            // The event word's bit b is the b-th flag read, most significant bit first.
            for (int byte = 0; byte < (wide ? 4 : 2); ++byte) {
                // "on load enterframe" sets bits 7 and 6. In the first byte these become 0x01 and
                // 0x02, so the word starts with 0x03 and the rest is zero.
                uint8_t v = 0;
                for (int b = 0; b < 8; ++b)
                    if (ev & (1u << (byte * 8 + b))) v |= uint8_t(0x80 >> b);
                recs.push_back(v);
            }
            Put32(recs, uint32_t(body.size()));
            Append(recs, body);
        }
        if (!recs.empty()) {
            flags |= 0x80;
            // The union of all events goes ahead of the blocks, which is why they were collected
            // in recs first. An all-zero event word ends the list.
            Put16(clip, 0);
            for (int byte = 0; byte < (wide ? 4 : 2); ++byte) {
                uint8_t v = 0;
                for (int b = 0; b < 8; ++b)
                    if (all & (1u << (byte * 8 + b))) v |= uint8_t(0x80 >> b);
                clip.push_back(v);
            }
            Append(clip, recs);
            for (int byte = 0; byte < (wide ? 4 : 2); ++byte) clip.push_back(0);
        }
        std::vector<uint8_t> d;
        // The fields must follow in exactly this order, each present only when its flag or the tag
        // kind calls for it, since nothing in the data marks where one begins.
        d.push_back(flags);
        Put16(d, uint32_t(depth));
        if (at80) Put16(d, uint32_t(createdAt));
        if (!modify) Put16(d, uint32_t(id));
        if (hasM)
            Append(d, SswMatrix(hasScale, int32_t(std::lround(sx * 65536)), int32_t(std::lround(sy * 65536)), hasRot,
                                int32_t(std::lround(r0 * 65536)), int32_t(std::lround(r1 * 65536)),
                                int32_t(std::lround(x * 20)), int32_t(std::lround(y * 20))));
        // at80 asks for three added values instead of four, so the fourth number of "add" is not
        // stored for placeat.
        if (hasMult || hasAdd) Append(d, SswCxform(hasMult, mult, hasAdd, add, at80));
        if (!name.empty()) PutStr(d, name);
        if (flags & 0x40) Put16(d, 0);
        if (at80 && !clip.empty()) {
            // The clip actions lie in a skipped tag (77) just before, found by their offset
            // from the timeline's first tag (patched once the tags ahead of the body are known).
            std::vector<uint8_t> holder;
            PutTag(holder, 77, clip);
            // Points past the holder's own tag header to the clip data. With 100 bytes in the body
            // and 40 bytes of clip data the header takes 2, so the offset is 100 + 42 - 40 = 102.
            uint32_t off = uint32_t(t.body.size() + holder.size() - clip.size());
            Append(t.body, holder);
            Put32(d, off);
            PutTag(t.body, 80, d);
            // The offset was put last in d, so it is the final four bytes of the tag just written.
            clipFixups.push_back(ClipFix{&t, t.body.size() - 4});
            return true;
        }
        if (!clip.empty()) Append(d, clip);
        PutTag(t.body, at80 ? 80 : 26, d);
        return true;
    }

    struct ClipFix {
        Timeline* t;
        size_t at;  // the 32-bit offset in the body
    };
    std::vector<ClipFix> clipFixups;

    bool TimelineBody(Timeline& t, const std::string& stop) {
        t.frames = 0;
        int frame = 1;
        // Frame 1 starts with the body itself. Later starts are noted when the frame before them
        // closes.
        t.frameStarts.push_back({1, 0});
        bool stopped = stop.empty();
        while (i < lines.size()) {
            std::vector<std::string> w = Words(lines[i]);
            if (w.empty()) {
                ++i;
                continue;
            }
            if (!stop.empty() && w.size() == 1 && w[0] == stop) {
                ++i;
                stopped = true;
                break;
            }
            // Moves on before the word is handled, so nested readers begin on the next line and
            // Fail reports the right one.
            ++i;
            const std::string& op = w[0];
            if (op == "frame") {
                PutTag(t.body, 1, {});
                t.frames = frame;
                ++frame;
                // Notes where the next frame would start, even if that frame never gets its own
                // "frame" line.
                t.frameStarts.push_back({frame, t.body.size()});
            } else if (op == "place" || op == "placeat") {
                if (!Place(w, false, t)) return false;
            } else if (op == "modify") {
                if (!Place(w, true, t)) return false;
            } else if (op == "remove") {
                long d;
                if (w.size() != 2 || !Int(w[1], &d)) return Fail("remove DEPTH");
                std::vector<uint8_t> data;
                Put16(data, uint32_t(d));
                PutTag(t.body, 28, data);
            } else if (op == "label") {
                if (w.size() != 2) return Fail("label NAME");
                std::vector<uint8_t> data;
                PutStr(data, Unquote(w[1]));
                PutTag(t.body, 43, data);
                // frame is the one being built, counted from 1, so a label belongs to the frame
                // that the next "frame" line closes.
                t.labels.push_back({frame, Unquote(w[1])});
            } else if (op == "actions") {
                std::vector<uint8_t> body;
                if (!AssembleLines(lines, i, "end", &body, error, 1)) return false;
                body.push_back(0);
                PutTag(t.body, 12, body);
            } else if (op == "seek") {
                // Reads ordinary timeline words up to "end" but keeps only the tags. Frame lines
                // inside do not advance the outer frame number, and labels inside do not join the
                // outer label table. The zero word ends the nested tag list.
                Timeline inner;
                inner.frameStarts.clear();
                if (!TimelineBody(inner, "end")) return false;
                std::vector<uint8_t> data = inner.body;
                Put16(data, 0);
                PutTag(t.body, 81, data);
            } else if (op == "index") {
                t.index = true;
            } else if (op == "tag") {  // tag CODE byte...: a raw tag (tests of the reader)
                long code, b;
                std::vector<uint8_t> data;
                if (w.size() < 2 || !Int(w[1], &code)) return Fail("tag CODE bytes");
                for (size_t k = 2; k < w.size(); ++k) {
                    if (!Int(w[k], &b)) return Fail("tag bytes are numbers");
                    data.push_back(uint8_t(b));
                }
                PutTag(t.body, int(code), data);
            } else {
                // The main timeline runs to the end of the source once its first word is met, so a
                // definition found here is too late.
                return Fail(op == "shape" || op == "sprite" || op == "texture"
                                ? "definitions come before the main timeline"
                                : "unknown timeline word " + op);
            }
        }
        if (!stopped) return Fail("missing " + stop);
        // Drops the start of a frame that was never closed. Two "frame" lines leave entries for 1,
        // 2 and 3, and only 1 and 2 are real.
        t.frameStarts.pop_back();
        return true;
    }

    // Tables ahead of the body; the body with offsets patched.
    std::vector<uint8_t> Finish(Timeline& t, size_t extraAhead) {
        // Finish returns the tables and changes t.body in place, so it must run when the body is
        // complete and before the body is copied. It may run only once per timeline, because it
        // adds to offsets already stored there. extraAhead is the number of bytes that will lie
        // between the tables and the body.
        std::vector<uint8_t> head;
        if (!t.labels.empty()) {
            std::vector<uint8_t> d;
            for (auto& l : t.labels) Put16(d, uint32_t(l.first)), PutStr(d, l.second);
            // Frames count from 1, so frame number 0 can mark the end of the table.
            Put16(d, 0);
            PutTag(head, 82, d);
        }
        size_t indexAt = 0, indexCount = 0;
        if (t.index) {
            std::vector<uint8_t> d;
            // Offsets depend on the size of this very table, so it is first written with zeros and
            // filled in below. Frame 1 needs no entry, since it starts the body.
            for (auto& f : t.frameStarts)
                if (f.first >= 2) Put16(d, uint32_t(f.first)), Put32(d, 0), ++indexCount;
            Put16(d, 0);
            PutTag(head, 83, d);
            // Counted back from the end because the tag header takes 2 or 6 bytes, depending on
            // the table's length.
            indexAt = head.size() - d.size();
        }
        size_t ahead = head.size() + extraAhead;
        if (t.index) {
            size_t k = 0;
            for (auto& f : t.frameStarts)
                if (f.first >= 2) {
                    uint32_t off = uint32_t(ahead + f.second);
                    // Each entry has 6 bytes, a 2-byte frame number and a 4-byte offset, so + 2
                    // skips the number. With 30 bytes of tables, nothing extra and frame 2 at 50
                    // in the body, the stored offset is 80.
                    for (int b = 0; b < 4; ++b) head[indexAt + k * 6 + 2 + b] = uint8_t(off >> (8 * b));
                    ++k;
                }
        }
        for (ClipFix& c : clipFixups)
            if (c.t == &t) {
                uint32_t off = uint32_t(t.body[c.at]) | uint32_t(t.body[c.at + 1]) << 8 |
                               uint32_t(t.body[c.at + 2]) << 16 | uint32_t(t.body[c.at + 3]) << 24;
                // Place could count only from the start of the body; adding ahead makes the offset
                // count from the timeline's first tag.
                off += uint32_t(ahead);
                for (int b = 0; b < 4; ++b) t.body[c.at + b] = uint8_t(off >> (8 * b));
            }
        return head;
    }

    bool Sprite(const std::vector<std::string>& head) {
        long id;
        if (head.size() < 2 || !Int(head[1], &id) || id < 1 || id > 65535) return Fail("sprite ID");
        maxId = std::max(maxId, int(id));
        Timeline t;
        for (size_t k = 2; k < head.size(); ++k) {
            if (head[k] == "index") t.index = true;
            else return Fail("unknown sprite word " + head[k]);
        }
        if (!TimelineBody(t, "end")) return false;
        // Nothing lies between a sprite's tables and its body, hence 0. This must come before
        // t.body is appended, or the copy would keep unpatched offsets.
        std::vector<uint8_t> tables = Finish(t, 0);
        std::vector<uint8_t> d;
        Put16(d, uint32_t(id));
        Put16(d, uint32_t(t.frames));
        Put16(d, 0);
        Append(d, tables);
        Append(d, t.body);
        // Ends the sprite's own tag list. "sprite 5" with a single "frame" line gives the data 05
        // 00 01 00 00 00 40 00 00 00, where 40 00 is the empty frame tag.
        Put16(d, 0);
        PutTag(defines, 39, d);
        return true;
    }

    bool Texture(const std::vector<std::string>& w) {
        long a, b, c;
        if (w.size() >= 5 && w[1] == "pattern" && Int(w[2], &a) && Int(w[3], &b) && Int(w[4], &c)) {
            bool trueColour = w.size() > 5 && w[5] == "truecolour";
            // The last argument is the texture's number counted from 1, so it differs for each
            // pattern in a movie.
            textures.push_back(WriteGim({Pattern(int(a), int(b), int(c), trueColour, uint32_t(textures.size() + 1))}));
            return true;
        }
        if (w.size() == 3 && w[1] == "file") {
            // A path is joined to baseDir unless baseDir is empty, in which case it is used as
            // written. The file's bytes are stored without a check of their format.
            std::ifstream in(baseDir.empty() ? w[2] : baseDir + "/" + w[2], std::ios::binary);
            if (!in) return Fail("cannot read " + w[2]);
            textures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return true;
        }
        if (w.size() >= 3 && w[1] == "bytes") {  // texture bytes B...: a block that is no picture
            std::vector<uint8_t> bytes;
            for (size_t k = 2; k < w.size(); ++k) {
                if (!Int(w[k], &a)) return Fail("texture bytes are numbers");
                bytes.push_back(uint8_t(a));
            }
            textures.push_back(bytes);
            return true;
        }
        return Fail("texture pattern W H COLOURS [truecolour] | texture file PATH");
    }

    bool Compile(std::vector<uint8_t>* out) {
        // Header line first.
        while (i < lines.size() && Words(lines[i]).empty()) ++i;
        if (i >= lines.size()) return Fail("empty source");
        std::vector<std::string> h = Words(lines[i++]);
        if (h[0] != "movie") return Fail("the source starts with a movie line");
        for (size_t k = 1; k + 1 < h.size(); k += 2) {
            long v;
            if (!Int(h[k + 1], &v)) return Fail("movie values are numbers");
            if (h[k] == "version") version = int(v);
            else if (h[k] == "rate") rate = int(v);
            else if (h[k] == "width") width = int(v);
            else if (h[k] == "height") height = int(v);
            else if (h[k] == "objects") objects = v;
            else if (h[k] == "records") records = v;
            else if (h[k] == "prims") prims = v;
            else if (h[k] == "verts") verts = v;
            else if (h[k] == "dictionary") dictionary = v;
            else return Fail("unknown movie word " + h[k]);
        }
        Timeline main;
        while (i < lines.size()) {
            std::vector<std::string> w = Words(lines[i]);
            if (w.empty()) {
                ++i;
                continue;
            }
            if (w[0] == "shape") {
                ++i;
                if (!Shape(w)) return false;
            } else if (w[0] == "sprite") {
                ++i;
                if (!Sprite(w)) return false;
            } else if (w[0] == "texture") {
                ++i;
                if (!Texture(w)) return false;
            } else {
                // The cursor is not moved first, so TimelineBody sees this same line. With an
                // empty stop word it reads to the end, so it runs at most once.
                if (!TimelineBody(main, "")) return false;
            }
        }
        // The main timeline's definitions lie between its tables and its body.
        std::vector<uint8_t> tables = Finish(main, defines.size());
        std::vector<uint8_t> o = {'W', 'S', 'S', uint8_t(version), 0, 0, 0, 0};
        Append(o, SswRect(0, width * 20, 0, height * 20));
        // Fixed point with 8 fraction bits: a rate of 30 becomes 0x1E00.
        Put16(o, uint32_t(rate << 8));
        Put16(o, uint32_t(main.frames));
        Put16(o, 275);
        Put16(o, uint32_t(textures.size()));
        Put32(o, 0);
        // One more than the highest ID, so a table of this size can be indexed by ID directly; a
        // highest ID of 12 gives 13.
        Put32(o, uint32_t(dictionary ? dictionary : maxId + 1));
        Put32(o, uint32_t(objects));
        // Without a value from the source this is four times the shape records, but at least 64: 5
        // records give 64 and 100 give 400.
        Put32(o, uint32_t(records ? records : std::max<uint32_t>(64, shapeRecords * 4)));
        Put32(o, uint32_t(prims));
        Put32(o, uint32_t(verts));
        Put32(o, 0);
        Put32(o, 4112);
        Append(o, tables);
        Append(o, defines);
        Append(o, main.body);
        Put16(o, 0);
        // Taken before the padding and textures are added, so the length covers the movie only up
        // to its closing zero word.
        uint32_t length = uint32_t(o.size());
        for (int b = 0; b < 4; ++b) o[4 + b] = uint8_t(length >> (8 * b));
        // The first texture block starts at a multiple of 4, and each block has a 16-byte header
        // ahead of its bytes.
        if (!textures.empty()) {
            while (o.size() % 4) o.push_back(0);
            for (auto& t : textures) {
                Put32(o, 0x00584554);
                Put32(o, uint32_t(t.size()));
                Put32(o, 0), Put32(o, 0);
                Append(o, t);
            }
        }
        *out = o;
        return true;
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    return lines;
}

}  // namespace

std::vector<uint8_t> SswRect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
    BitWriter b;
    // One width serves all four values. For 0, 9600, 0, 5440 it is 15 bits, so the result has 5 +
    // 60 = 65 bits and takes 9 bytes.
    int n = MaxBits({xmin, xmax, ymin, ymax});
    b.Put(uint32_t(n), 5);
    for (int32_t v : {xmin, xmax, ymin, ymax}) b.Put(uint32_t(v), n);
    return b.bytes;
}

std::vector<uint8_t> SswMatrix(bool hasScale, int32_t sx, int32_t sy, bool hasRotate, int32_t r0, int32_t r1,
                               int32_t tx, int32_t ty) {
    BitWriter b;
    b.Put(hasScale, 1);
    if (hasScale) {
        // Scale is fixed point with 16 fraction bits, so 1.0 arrives as 65536 and needs 18 bits.
        // The 5-bit width field can state at most 31.
        int n = MaxBits({sx, sy});
        b.Put(uint32_t(n), 5), b.Put(uint32_t(sx), n), b.Put(uint32_t(sy), n);
    }
    b.Put(hasRotate, 1);
    if (hasRotate) {
        int n = MaxBits({r0, r1});
        b.Put(uint32_t(n), 5), b.Put(uint32_t(r0), n), b.Put(uint32_t(r1), n);
    }
    // MaxBits would give 1 for two zeros. Width 0 saves both values, and the width field itself is
    // always written. A move of 200, 100 alone takes 1 + 1 + 5 + 18 = 25 bits, or 4 bytes.
    int n = (tx == 0 && ty == 0) ? 0 : MaxBits({tx, ty});
    b.Put(uint32_t(n), 5);
    if (n) b.Put(uint32_t(tx), n), b.Put(uint32_t(ty), n);
    return b.bytes;
}

std::vector<uint8_t> SswCxform(bool hasMult, const int32_t mult[4], bool hasAdd, const int32_t add[4], bool threeAdd) {
    BitWriter b;
    int n = 1;
    for (int i = 0; i < 4; ++i) {
        if (hasMult) n = std::max(n, SignedBits(mult[i]));
        // The fourth added value is left out of the width when it is not written.
        if (hasAdd && (i < 3 || !threeAdd)) n = std::max(n, SignedBits(add[i]));
    }
    // The flag for the added values comes first, yet the multipliers are written first. The width
    // field has 4 bits, so values must fit in 15 bits. Four multipliers of 255 need 9 bits each: 6
    // + 36 = 42 bits, or 6 bytes.
    b.Put(hasAdd, 1), b.Put(hasMult, 1), b.Put(uint32_t(n), 4);
    if (hasMult)
        for (int i = 0; i < 4; ++i) b.Put(uint32_t(mult[i]), n);
    if (hasAdd)
        for (int i = 0; i < (threeAdd ? 3 : 4); ++i) b.Put(uint32_t(add[i]), n);
    return b.bytes;
}

bool SswAssemble(const std::string& text, std::vector<uint8_t>* out, std::string* error) {
    std::vector<std::string> lines = Lines(text);
    size_t i = 0;
    // No closing zero is added here. With no stop word, an "end" line is an ordinary action and
    // writes it.
    return AssembleLines(lines, i, "", out, error, 1);
}

bool SswCompile(const std::string& source, const std::string& baseDir, std::vector<uint8_t>* out,
                std::string* error) {
    Compiler c;
    c.lines = Lines(source);
    c.baseDir = baseDir;
    c.error = error;
    return c.Compile(out);
}

bool WriteScreenPack(const std::vector<NamedBytes>& entries, std::vector<uint8_t>* out, std::string* error) {
    const char sig[12] = "utlpack0100";  // with its terminator
    std::vector<uint8_t> o(sig, sig + sizeof sig);
    Put32(o, uint32_t(entries.size()));
    // Offsets count from the first byte after the directory, not from the start of the archive.
    uint32_t offset = 0;
    for (auto& e : entries) {
        // Names fill a 24-byte field padded with zeros; the limit of 23 keeps at least one zero at
        // the end.
        if (e.name.size() >= 24) return *error = "entry name over 23 characters: " + e.name, false;
        std::vector<uint8_t> name(24, 0);
        std::copy(e.name.begin(), e.name.end(), name.begin());
        Append(o, name);
        Put32(o, offset);
        Put32(o, uint32_t(e.bytes.size()));
        // Rounds up to the next multiple of 4 while the stored size stays exact: entries of 5 and
        // 3 bytes get offsets 0 and 8. The directory is 16 + 32 * count bytes, itself a multiple
        // of 4, so the padding loop below lands on the same positions.
        offset += uint32_t((e.bytes.size() + 3) & ~size_t(3));
    }
    for (auto& e : entries) {
        Append(o, e.bytes);
        while (o.size() % 4) o.push_back(0);
    }
    *out = o;
    return true;
}

bool WritePac(const std::vector<std::vector<uint8_t>>& entries, const std::vector<uint32_t>& kinds, int alignExp,
              std::vector<uint8_t>* out, std::string* error) {
    // The count shares a word with the alignment exponent, which takes the top 8 bits, so it must
    // fit in 24.
    if (alignExp < 2 || alignExp > 31 || entries.size() > 0xFFFFFF) return *error = "bad alignment or count", false;
    uint64_t align = uint64_t(1) << alignExp;
    std::vector<uint8_t> o;
    Put32(o, uint32_t(entries.size()) | uint32_t(alignExp) << 24);
    for (size_t k = 0; k < entries.size(); ++k) Put32(o, 0);
    // The last byte of the table: one count word and one word per entry make 4 * (count + 1)
    // bytes.
    uint64_t last = 4 * entries.size() + 3;
    for (size_t k = 0; k < entries.size(); ++k) {
        // The first multiple of align after last. With align 16 and two entries last is 11, so the
        // first starts at 16; if it has 20 bytes it ends at 35 and the next starts at 48. Only end
        // positions are stored, so a reader must repeat this sum to find the starts.
        uint64_t start = (last + align) / align * align;
        // An entry is described by its last byte, which an empty one does not have.
        if (entries[k].empty()) return *error = "a pac entry cannot be empty", false;
        o.resize(size_t(start), 0);
        Append(o, entries[k]);
        last = start + entries[k].size() - 1;
        // The position must leave the top 3 bits of the word free, because they hold the kind.
        if (last >= (1u << 29)) return *error = "pac archive too large", false;
        // A list of kinds shorter than the entries is allowed; the rest get kind 0.
        uint32_t kind = k < kinds.size() ? kinds[k] & 7 : 0;
        uint32_t word = uint32_t(last) | kind << 29;
        for (int b = 0; b < 4; ++b) o[4 + 4 * k + b] = uint8_t(word >> (8 * b));
    }
    *out = o;
    return true;
}

}  // namespace reeltools
