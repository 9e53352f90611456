// A movie file printed back in the source form the compiler reads.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "SswOps.h"
#include "SswWriter.h"

namespace reeltools {

namespace {

// Indexed by the event's bit, counted from the top bit of the first flag byte, as Place does. Null
// entries are listed as "reserved".
const char* const kEventNames[24] = {"keyup",   "keydown", "mouseup", "mousedown", "mousemove", "unload",
                                     "enterframe", "load", "dragover", "rollout", "rollover", "releaseoutside",
                                     "release", "press",  "initialize", "data",  nullptr,   nullptr,
                                     nullptr,   nullptr,  nullptr,    "construct", "keypress", "dragout"};

// Reads fields packed from the top bit of each byte down. Past the end it supplies zero bits, so a
// cut field still gives a value.
struct BitReader {
    const std::vector<uint8_t>& d;
    size_t pos, end;
    int bit = 0;
    uint32_t Bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            uint8_t b = pos < end ? d[pos] : 0;
            v = v << 1 | ((b >> (7 - bit)) & 1);
            if (++bit == 8) bit = 0, ++pos;
        }
        return v;
    }
    int32_t SBits(int n) {
        uint32_t v = Bits(n);
        // Copies the sign bit upwards: five bits 11101 read as 29 and become -3. A width of 0
        // gives 0, and 32 needs no extension, while a shift by 32 would be undefined.
        if (n > 0 && n < 32 && (v & (1u << (n - 1)))) v |= ~0u << n;
        return int32_t(v);
    }
    // Byte-aligned data resumes after a bit field at the next whole byte, so a partly read byte is
    // dropped.
    size_t Next() const { return bit ? pos + 1 : pos; }
};

// Turns tags back into text. Timeline walks the tags and hands action blocks to Actions,
// placements to Place and shapes to Shape. Definitions collect in defs, apart from the timeline's
// own text, because they are listed ahead of it. Damage sets bad, and the listing goes on where
// the next position is still known.
struct Lister {
    const std::vector<uint8_t>& d;
    int version = 6;
    std::string defs;
    bool bad = false;

    // The wider reads all go through this check, so bytes beyond the file count as zero.
    uint32_t U8(size_t at) const { return at < d.size() ? d[at] : 0; }
    uint32_t U16(size_t at) const { return U8(at) | U8(at + 1) << 8; }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
    float F32(size_t at) const {
        uint32_t u = U32(at);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    std::string Str(size_t& at, size_t end) {
        std::string r;
        while (at < end && at < d.size() && d[at]) r += char(d[at++]);
        // No terminator before end marks the movie damaged. The position still moves on by one, so
        // it can land one past end, and callers compare with < for that reason.
        if (at >= end) bad = true;
        ++at;
        return r;
    }
    static std::string Q(const std::string& v) { return "\"" + v + "\""; }
    static std::string Fmt(double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }

    // The tag word holds the code in its upper ten bits and the length in the lower six; a length
    // of 63 means a 32-bit one follows. 0x0045 is code 1 with 5 bytes. start and end are set only
    // on success.
    bool Tag(size_t at, size_t limit, int* code, size_t* start, size_t* end) const {
        if (at + 2 > limit) return false;
        uint32_t w = U16(at);
        *code = int(w >> 6);
        size_t len = w & 63, p = at + 2;
        if (len == 63) {
            if (p + 4 > limit) return false;
            len = U32(p), p += 4;
        }
        // Compared with what remains, not by adding to p, so a huge length can't wrap round.
        if (len > limit - p) return false;
        *start = p, *end = p + len;
        return true;
    }

    // Where record p ends (0 when it runs past end).
    size_t Next(size_t p, size_t end) const {
        uint8_t code = uint8_t(U8(p));
        // Codes from 0x80 carry a 16-bit length after the code byte, and lower ones are a single
        // byte. A jump with 2 data bytes thus takes 5. The result is always above p, so 0 is free
        // to mean failure.
        size_t next = p + 1 + (code >= 0x80 ? 2 + U16(p + 1) : 0);
        return next > end ? 0 : next;
    }

    // Works in two passes: the first collects jump targets, so that a label can be printed ahead
    // of a jump that comes later and refers back to it. Labels are named by their distance from
    // start. A function's body follows its record inline and is listed by a nested call with
    // labels of its own.
    void Actions(size_t start, size_t end, const std::string& indent, std::string& o, int depth = 0) {
        std::map<size_t, std::string> targets;
        for (size_t p = start; p < end;) {
            size_t next = Next(p, end);
            if (!next) break;
            uint8_t code = uint8_t(U8(p));
            if (code == 0x99 || code == 0x9D) {
                // The signed distance counts from the record after the jump: a jump at 10 takes 5
                // bytes, so -15 leads to 0 and label L0.
                int64_t to = int64_t(next) + int16_t(U16(p + 3));
                if (to >= int64_t(start) && to < int64_t(end))
                    targets[size_t(to)] = "L" + std::to_string(to - int64_t(start));
            }
            p = next;
        }
        for (size_t p = start; p < end;) {
            if (targets.count(p)) o += indent + targets[p] + ":\n";
            size_t next = Next(p, end);
            if (!next) {
                o += indent + "# damaged record\n";
                bad = true;
                return;
            }
            uint8_t code = uint8_t(U8(p));
            // Only codes from 0x80 have data here. For shorter ones ds lies beyond next, so the
            // raw byte loop below prints nothing.
            size_t ds = p + 3;
            // Only a zero that closes the block is dropped, while one in the middle is listed like
            // other operations.
            if (code == 0 && next >= end) return;  // the block's own end
            std::string line;
            if (code < 0x80)
                for (auto& op : SimpleOps())
                    if (op.second == code) line = op.first;
            if (code == 0x96) {
                line = "push";
                // One record can push several values, each a type byte and then its data.
                for (size_t q = ds; q < next;) {
                    uint32_t t = U8(q++);
                    if (t == 0) {
                        line += " " + Q(Str(q, next));
                    } else if (t == 1) {
                        float f = F32(q);
                        std::string v = Fmt(f);
                        // A whole float gets ".0" to tell it from an integer: 2 is listed as 2.0,
                        // while 1e+06 already differs.
                        line += " " + v + (v.find_first_of(".e") == std::string::npos ? ".0" : "");
                        q += 4;
                    } else if (t == 2) {
                        line += " null";
                    } else if (t == 3) {
                        line += " undefined";
                    } else if (t == 4) {
                        line += " r:" + std::to_string(U8(q++));
                    } else if (t == 5) {
                        line += U8(q++) ? " true" : " false";
                    } else if (t == 6) {
                        // The high word of a double comes first, though each word is little-endian
                        // in itself.
                        uint64_t bits = uint64_t(U32(q)) << 32 | U32(q + 4);
                        double v;
                        std::memcpy(&v, &bits, 8);
                        line += " d:" + Fmt(v), q += 8;
                    } else if (t == 7) {
                        line += " " + std::to_string(int32_t(U32(q))), q += 4;
                    } else if (t == 8) {
                        line += " c:" + std::to_string(U8(q++));
                    } else if (t == 9) {
                        line += " c:" + std::to_string(U16(q)), q += 2;
                    } else {
                        // The size of an unknown type isn't known, so the rest of this record
                        // can't be split; listing resumes at the next record.
                        line += " # unknown push type";
                        break;
                    }
                }
            } else if (code == 0x81) {
                line = "gotoframe " + std::to_string(U16(ds));
            } else if (code == 0x87 || code == 0x9F) {
                line = std::string(code == 0x87 ? "storeregister " : "gotoframe2 ") + std::to_string(U8(ds));
            } else if (code == 0x8C) {
                size_t q = ds;
                line = "gotolabel " + Q(Str(q, next));
            } else if (code == 0x83) {
                size_t q = ds;
                std::string url = Str(q, next), target = Str(q, next);
                // The prefix is 10 characters long. "FSCommand:quit" becomes fscommand "quit", but
                // the bare prefix stays a geturl since no command name is left.
                line = url.rfind("FSCommand:", 0) == 0 && url.size() > 10
                           ? "fscommand " + Q(url.substr(10)) + " " + Q(target)
                           : "geturl " + Q(url) + " " + Q(target);
            } else if (code == 0x88) {
                line = "constantpool";
                size_t q = ds + 2;
                // The count is only an upper bound, as the list also stops at the record's end.
                for (uint32_t k = 0; k < U16(ds) && q < next; ++k) line += " " + Q(Str(q, next));
            } else if (code == 0x99 || code == 0x9D) {
                int64_t to = int64_t(next) + int16_t(U16(ds));
                // A target outside the block has no label, so the plain distance is printed
                // instead.
                line = std::string(code == 0x99 ? "jump " : "if ") +
                       (targets.count(size_t(to)) ? targets[size_t(to)] : std::to_string(int16_t(U16(ds))));
            } else if (code == 0x9B || code == 0x8E) {
                size_t q = ds;
                line = std::string(code == 0x9B ? "function " : "function2 ") + Str(q, next);
                uint32_t n = U16(q);
                q += 2;
                // Of these three bytes only the 16-bit value after the first is printed.
                if (code == 0x8E) line += " " + std::to_string(U16(q + 1)), q += 3;
                for (uint32_t k = 0; k < n && q < next; ++k) {
                    if (code == 0x8E) {
                        std::string reg = std::to_string(U8(q++));
                        line += " " + reg + ":" + Str(q, next);
                    } else {
                        line += " " + Str(q, next);
                    }
                }
                // The last two bytes of the record give the length of the body, which begins at
                // next.
                size_t body = U16(next - 2);
                o += indent + line + "\n";
                // The depth limit keeps nested functions from exhausting the stack; a body beyond
                // it is stepped over and only its heading and end are listed.
                if (body <= end - next && depth < 16) Actions(next, next + body, indent + "  ", o, depth + 1);
                o += indent + "endfunction\n";
                p = next + (body <= end - next ? body : end - next);
                continue;
            } else if (line.empty()) {
                char b[16];
                std::snprintf(b, sizeof b, "op 0x%02X", code);
                line = b;
                for (size_t q = ds; q < next; ++q) line += " " + std::to_string(U8(q));
            }
            o += indent + line + "\n";
            p = next;
        }
    }

    // The flag bits say which fields are present, and these follow in a fixed order. Every present
    // field must move p, printed or not, or the later ones are read from the wrong place. timeline
    // is the offset of the first tag of the timeline that holds this one.
    void Place(int code, size_t at, size_t end, size_t timeline, const std::string& indent, std::string& o) {
        uint32_t flags = U8(at);
        std::string line = indent + (flags & 0x02 ? (code == 80 ? "placeat" : "place") : "modify");
        size_t p = at + 1;
        uint32_t depth = U16(p);
        p += 2;
        // Stored after the depth but printed before it.
        if (code == 80) line += " " + std::to_string(U16(p)), p += 2;
        line += " " + std::to_string(depth);
        if (flags & 0x02) line += " " + std::to_string(U16(p)), p += 2;
        if (flags & 0x04) {
            BitReader r{d, p, end};
            double sx = 1, sy = 1, r0 = 0, r1 = 0;
            bool scale = r.Bits(1);
            if (scale) {
                // Each pair has its own bit width. Scale and rotation are 16.16 fixed point, so
                // 98304 is 1.5; positions are in twentieths, so 200 is 10.
                int n = int(r.Bits(5));
                sx = r.SBits(n) / 65536.0, sy = r.SBits(n) / 65536.0;
            }
            bool rot = r.Bits(1);
            if (rot) {
                int n = int(r.Bits(5));
                r0 = r.SBits(n) / 65536.0, r1 = r.SBits(n) / 65536.0;
            }
            int n = int(r.Bits(5));
            int32_t tx = r.SBits(n), ty = r.SBits(n);
            p = r.Next();
            line += " at " + Fmt(tx / 20.0) + " " + Fmt(ty / 20.0);
            if (scale) line += " scale " + Fmt(sx) + " " + Fmt(sy);
            if (rot) line += " rotate " + Fmt(r0) + " " + Fmt(r1);
        }
        if (flags & 0x08) {
            BitReader r{d, p, end};
            // The add flag comes first, yet the mult terms are stored ahead of the add terms.
            bool add = r.Bits(1), mult = r.Bits(1);
            int n = int(r.Bits(4));
            if (mult) {
                line += " mult";
                for (int i = 0; i < 4; ++i) line += " " + std::to_string(r.SBits(n));
            }
            if (add) {
                line += " add";
                for (int i = 0; i < (code == 80 ? 3 : 4); ++i) line += " " + std::to_string(r.SBits(n));
                // Code 80 stores three add terms; the zero fills the fourth, so both forms list
                // four.
                if (code == 80) line += " 0";
            }
            p = r.Next();
        }
        // Skipped without being listed, to reach the name.
        if (flags & 0x10) p += 2;
        if (flags & 0x20) line += " name " + Str(p, end);
        if (flags & 0x40) line += " clip", p += 2;
        if (flags & 0x01) line += " move";
        o += line + "\n";
        if (!(flags & 0x80) || version < 5) return;
        size_t c = p, cend = end;
        // Code 80 keeps its handlers elsewhere: the word here is an offset from the timeline's
        // first tag, so the end of this tag no longer bounds them and the file's end does.
        if (code == 80) c = timeline + U32(p), cend = d.size();
        const int width = version >= 6 ? 4 : 2;
        // Steps over two bytes and a mask as wide as one handler's, which lie before the first
        // handler.
        c += 2 + size_t(width);
        // The list ends at an empty mask, at the end of the data or after 64 handlers.
        for (int guard = 0; guard < 64 && c + size_t(width) <= cend; ++guard) {
            std::string on = indent + "on";
            bool any = false;
            for (int byte = 0; byte < width; ++byte)
                for (int b = 0; b < 8; ++b)
                    if (U8(c + size_t(byte)) & (0x80u >> b)) {
                        // The top bit of byte 0 is 0, "keyup"; 0x04 in byte 2 is 2 * 8 + 5 = 21,
                        // "construct".
                        int bit = byte * 8 + b;
                        any = true;
                        on += " " + std::string(bit < 24 && kEventNames[bit] ? kEventNames[bit] : "reserved");
                    }
            if (!any) break;
            c += size_t(width);
            size_t size = U32(c);
            c += 4;
            if (size > cend - c) {
                bad = true;
                break;
            }
            o += on + "\n";
            Actions(c, c + size, indent + "  ", o);
            o += indent + "end\n";
            c += size;
        }
    }

    // Reads 16-byte entries, a kind byte with its values 8 bytes in, and regroups them. What comes
    // before a primitive's first vertex data is gathered in primLine, and what comes later in
    // pending, until the position it belongs to arrives.
    void Shape(size_t at, size_t end) {
        uint32_t count = U16(at + 2);
        defs += "shape " + std::to_string(U16(at)) + "\n";
        std::string primLine, pending;
        bool inPrim = false, inVertices = false;
        size_t p = at + 5;
        for (uint32_t k = 0; k < count && p + 16 <= end; ++k, p += 16) {
            uint32_t kind = U8(p);
            const size_t f = p + 8;
            if (kind == 0) break;
            if (kind == 1) {
                // A primitive that got no vertices hasn't been written yet, so its line is written
                // before the next replaces it.
                if (inPrim && !inVertices) defs += primLine + "\n";
                char b[32];
                std::snprintf(b, sizeof b, "  prim 0x%02X", U8(f));
                primLine = b;
                if ((U8(f) & 0x70) == 0x20 && U16(f + 2)) primLine += " width " + std::to_string(U16(f + 2));
                inPrim = true, inVertices = false, pending.clear();
                continue;
            }
            if (!inPrim) continue;
            // The first uv or position closes the primitive's line. A uv must do so too, or it
            // would be taken for an attribute of the whole primitive.
            if (!inVertices && (kind == 3 || kind == 4)) defs += primLine + "\n", inVertices = true;
            std::string part;
            if (kind == 2) part = " tex " + std::to_string(U16(f + 2));
            if (kind == 4) part = " uv " + Fmt(F32(f)) + " " + Fmt(F32(f + 4));
            if (kind == 5)
                part = " colour " + std::to_string(U8(f)) + " " + std::to_string(U8(f + 1)) + " " +
                       std::to_string(U8(f + 2)) + " " + std::to_string(U8(f + 3));
            // The position comes last in a vertex, so it writes the line with the uv, colour and
            // texture gathered since the one before.
            if (kind == 3) {
                defs += "    vertex " + Fmt(F32(f) / 20.0) + " " + Fmt(F32(f + 4) / 20.0) + pending + "\n";
                pending.clear();
            } else {
                (inVertices ? pending : primLine) += part;
            }
        }
        if (inPrim && !inVertices) defs += primLine + "\n";
        defs += "end\n";
    }

    // A timeline's tags from `at` to its End; definitions go to defs.
    void Timeline(size_t at, size_t limit, const std::string& indent, std::string& o, bool* hasIndex, int depth) {
        // Kept because at moves on, while code 80 handler offsets count from here.
        const size_t first = at;
        for (;;) {
            int code;
            size_t start, end;
            // Without a valid length the next tag can't be found, so this timeline ends here. A
            // missing End tag shows up the same way.
            if (!Tag(at, limit, &code, &start, &end)) {
                o += indent + "# damaged tag\n";
                bad = true;
                return;
            }
            at = end;
            switch (code) {
            case 0: return;
            case 1: o += indent + "frame\n"; break;
            // Code 5 has another 16-bit value before the depth; code 28 has the depth alone.
            case 5: o += indent + "remove " + std::to_string(U16(start + 2)) + "\n"; break;
            case 28: o += indent + "remove " + std::to_string(U16(start)) + "\n"; break;
            case 12:
                o += indent + "actions\n";
                Actions(start, end, indent + "  ", o);
                o += indent + "end\n";
                break;
            case 26: case 80: Place(code, start, end, first, indent, o); break;
            case 43: {
                size_t q = start;
                o += indent + "label " + Str(q, end) + "\n";
                break;
            }
            case 81:
                o += indent + "seek\n";
                // The nested tags are listed in place. The null pointer means that an index tag
                // among them isn't reported to the timeline outside.
                if (depth < 16) Timeline(start, end, indent + "  ", o, nullptr, depth + 1);
                o += indent + "end\n";
                break;
            case 77: case 82: break;  // clip-action holders and label tables are made again from the source
            case 83:
                if (hasIndex) *hasIndex = true;
                break;
            case 79: Shape(start, end); break;
            case 39: {
                if (depth >= 16) break;
                // The body is built apart from defs, since definitions inside it are appended
                // there during the call. They thus come out ahead of this sprite, not in the
                // middle of its text.
                std::string body;
                bool idx = false;
                Timeline(start + 6, end, "  ", body, &idx, depth + 1);
                defs += "sprite " + std::to_string(U16(start)) + (idx ? " index" : "") + "\n" + body + "end\n";
                break;
            }
            default:
                // Other tags are kept as raw byte values, so their contents still appear in the
                // listing.
                o += indent + "tag " + std::to_string(code);
                for (size_t q = start; q < end; ++q) o += " " + std::to_string(U8(q));
                o += "\n";
            }
        }
    }
};

}  // namespace

// The early failures leave out as it was. Damage found during the walk also returns false, but by
// then out holds the listing with its marks.
bool SswList(const std::vector<uint8_t>& d, std::string* out, std::string* error) {
    if (d.size() < 12 || d[0] != 'W' || d[1] != 'S' || d[2] != 'S') return *error = "not a movie file", false;
    Lister l{d, 6, {}, false};
    l.version = d[3];
    BitReader r{d, 8, d.size()};
    // The frame rectangle: a 5-bit width, then both x and both y bounds in twentieths, so a span
    // of 9600 is listed as 480.
    int n = int(r.Bits(5));
    int32_t x0 = r.SBits(n), x1 = r.SBits(n), y0 = r.SBits(n), y1 = r.SBits(n);
    size_t p = r.Next();
    if (p + 4 + 36 > d.size()) return *error = "short header", false;
    const size_t info = p + 4;
    if (l.U16(info) != 275) return *error = "wrong marker", false;
    // The rate is 8.8 fixed point and only its whole part is printed: 0x1E00 gives 30.
    std::string head = "movie version " + std::to_string(d[3]) + " width " + std::to_string((x1 - x0) / 20) +
                       " height " + std::to_string((y1 - y0) / 20) + " rate " + std::to_string(l.U16(p) >> 8) +
                       " objects " + std::to_string(l.U32(info + 12)) + " records " + std::to_string(l.U32(info + 16)) +
                       " prims " + std::to_string(l.U32(info + 20)) + " verts " + std::to_string(l.U32(info + 24)) +
                       " dictionary " + std::to_string(l.U32(info + 8)) + "\n";
    const uint32_t fileLength = l.U32(4);
    // Textures follow the movie at the next multiple of four: a length of 101 puts the first at
    // 104.
    size_t t = (size_t(fileLength) + 3) & ~size_t(3);
    for (uint32_t k = 0; k < l.U16(info + 2); ++k) {
        if (t + 16 > d.size() || l.U32(t) != 0x00584554) {
            head += "# texture " + std::to_string(k) + ": missing\n";
            // Each texture's place depends on the size of the one before, so the search can't go
            // past a missing one.
            break;
        }
        head += "# texture " + std::to_string(k) + ": " + std::to_string(l.U32(t + 4)) + " bytes\n";
        t += 16 + size_t(l.U32(t + 4));
    }
    std::string body;
    bool idx = false;
    // Bounded by the stated length as well, so texture data after the movie is never read as tags.
    l.Timeline(info + 36, std::min<size_t>(d.size(), fileLength), "", body, &idx, 0);
    *out = head + l.defs + (idx ? "index\n" : "") + body;
    if (l.bad) return *error = "damaged movie", false;
    return true;
}

}  // namespace reeltools
