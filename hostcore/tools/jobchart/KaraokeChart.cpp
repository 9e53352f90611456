/*
 * Turns karaoke chart text into a fixed-layout binary record, then reads that record back to make
 * a timed list of button masks. Parse resets the Chart, places each row at an offset worked out
 * from its numbers or a running count, and stops at the first bad line. Settings that matter only
 * to the pad script stay in the Chart's other fields. PadScript needs a Chart that Parse has
 * accepted, because it takes notes, styles and the song's end from the record bytes. The two
 * therefore have to agree on the offsets and row sizes.
 */
#include "hostcore/tools/jobchart/KaraokeChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "common/bytes/Bytes.h"

namespace KaraokeChart {
namespace {
// Byte offsets of the sections, each starting where the one before ends. Styles and paths take 2 x
// 256 x 20 = 10240 bytes each, notes 2 x 512 x 8 = 8192, songs 2 x 12 = 24 and ranks 5 x 16 = 80,
// which brings the end to 28780, the value of kSize.
constexpr size_t kStyles = 4, kPaths = 10244, kNotes = 20484, kSongs = 28676, kRanks = 28700;
// Indexed by style type. Types 4 and 5 need two buttons at once, and types 6 to 9, the long notes,
// repeat the buttons of types 0 to 3.
const uint32_t kTypeButtons[10] = {0x8000, 0x1000, 0x2000, 0x4000, 0x3000, 0xC000, 0x8000, 0x1000, 0x2000, 0x4000};

bool Fail(std::string* error, int line, const std::string& what) {
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return false;
}
// Accepts decimal or 0x hex up to 0xFFFF, with nothing after the number. On failure mask is left
// as it was.
bool ParseMask(const std::string& word, uint32_t* mask) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(word.c_str(), &end, 0);
    if (word.empty() || *end != '\0' || v > 0xFFFFul) return false;
    *mask = uint32_t(v);
    return true;
}
// Thirty frames a second, rounded to the nearest frame: with start 100, a time of 2.5 seconds
// gives 100 + 1 + 75 = 176.
int FrameOf(int start, float seconds) { return start + 1 + int(std::lround(double(seconds) * 30.0)); }
}  // namespace

// On failure out keeps the rows read before the bad line, so it must not be used as a finished
// chart. error may be null.
bool Parse(const std::string& text, Chart* out, std::string* error) {
    *out = Chart();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        uint8_t* r = out->record.data();
        std::string k1, k2, k3, k4;
        if (kind == "song") {
            int s, block, full, id;
            float end;
            // The fixed words are read into k1 to k4 and compared, so a missing or misplaced
            // keyword fails the line instead of shifting the numbers.
            if (!(words >> s >> k1 >> block >> k2 >> end >> k3 >> full >> k4 >> id) || k1 != "block" || k2 != "end" ||
                k3 != "full" || k4 != "id")
                return Fail(error, number, "song S block B end SECONDS full 0|1 id N");
            if (s < 1 || s > 2 || block < 0 || block > 1 || id < 0 || id > 255)
                return Fail(error, number, "song 1..2, block 0..1, id 0..255");
            // Songs count from 1, so song 2 starts at 28676 + 12 = 28688. A second line for the
            // same song overwrites these fields.
            uint8_t* p = r + kSongs + 12 * size_t(s - 1);
            p[2] = uint8_t(block);
            WriteF32LE(p + 4, end);
            p[8] = full ? 1 : 0;
            WriteU16LE(p + 10, uint16_t(id));
        } else if (kind == "style") {
            int b, i, type;
            float lead, hold;
            if (!(words >> b >> i >> k1 >> type >> k2 >> lead >> k3 >> hold) || k1 != "type" || k2 != "lead" ||
                k3 != "hold")
                return Fail(error, number, "style B I type T lead SECONDS hold SECONDS");
            // The type range also protects PadScript, which uses the stored type as an index into
            // the ten button masks. The lead test is negated so that a NaN would fail it too.
            if (b < 0 || b > 1 || i < 1 || i > 256 || type < 0 || type > 9 || !(lead > 0.0f))
                return Fail(error, number, "block 0..1, row 1..256, type 0..9, a positive lead");
            // Block 1, row 3 starts at 4 + 5120 + 40 = 5164. Bytes 0 to 3 and 12 to 15 of a row
            // are not written and stay 0.
            uint8_t* p = r + kStyles + 5120 * size_t(b) + 20 * size_t(i - 1);
            WriteS32LE(p + 4, type);
            WriteF32LE(p + 8, lead);
            WriteF32LE(p + 16, hold);
        } else if (kind == "path") {
            int b, i;
            float v[4];
            if (!(words >> b >> i >> v[0] >> v[1] >> v[2] >> v[3])) return Fail(error, number, "path B I SX SY TX TY");
            if (b < 0 || b > 1 || i < 1 || i > 256) return Fail(error, number, "block 0..1, row 1..256");
            // Paths use the same block and row sizes as styles, with the four floats filling bytes
            // 4 to 19.
            uint8_t* p = r + kPaths + 5120 * size_t(b) + 20 * size_t(i - 1);
            for (int k = 0; k < 4; ++k) WriteF32LE(p + 4 + 4 * k, v[k]);
        } else if (kind == "note") {
            int b, style, path;
            float time;
            if (!(words >> b >> time >> style >> path)) return Fail(error, number, "note B SECONDS STYLE PATH");
            if (b < 0 || b > 1 || !(time > 0.0f) || style < 1 || style > 256 || path < 1 || path > 256)
                return Fail(error, number, "block 0..1, a positive time, style and path 1..256");
            // Tested before the count goes up: a 513th note would be written over the section that
            // follows the block.
            if (out->noteCount[b] >= 512) return Fail(error, number, "a block holds 512 notes");
            // Notes are stored in source order, without sorting by time. Style and path numbers
            // stay 1-based in the record, so a reader has to subtract 1.
            uint8_t* p = r + kNotes + 4096 * size_t(b) + 8 * size_t(out->noteCount[b]++);
            WriteF32LE(p, time);
            WriteU16LE(p + 4, uint16_t(style));
            WriteU16LE(p + 6, uint16_t(path));
        } else if (kind == "rank") {
            int grade, lo, hi, exp, health;
            if (!(words >> grade >> lo >> hi >> exp >> health)) return Fail(error, number, "rank GRADE MIN MAX EXP HEALTH");
            if (out->rankCount >= 5) return Fail(error, number, "5 rank rows at most");
            if (grade < 0 || grade > 65535 || exp < 0 || exp > 65535 || health < 0 || health > 255)
                return Fail(error, number, "grade and exp 0..65535, health 0..255");
            // Rank rows fill in the order given. Bytes 2, 3 and 15 of a row stay 0.
            uint8_t* p = r + kRanks + 16 * size_t(out->rankCount++);
            WriteU16LE(p, uint16_t(grade));
            WriteS32LE(p + 4, lo);
            WriteS32LE(p + 8, hi);
            WriteU16LE(p + 12, uint16_t(exp));
            p[14] = uint8_t(health);
        } else if (kind == "press") {
            Press press;
            std::string mask;
            if (!(words >> press.frame >> mask) || press.frame < 0 || !ParseMask(mask, &press.mask))
                return Fail(error, number, "press FRAME MASK");
            out->presses.push_back(press);
        } else if (kind == "after") {
            std::string mask;
            // EVERY must be at least 2 because a press is released on the next frame; at 1 the
            // presses would run together into one long hold. A later after line replaces an
            // earlier one, whereas press lines add up.
            if (!(words >> out->afterEvery >> out->afterCount >> mask) || out->afterEvery < 2 || out->afterCount < 0 ||
                !ParseMask(mask, &out->afterMask))
                return Fail(error, number, "after EVERY COUNT MASK (EVERY at least 2)");
        } else if (kind == "start") {
            if (!(words >> out->startFrame) || out->startFrame < 0) return Fail(error, number, "start FRAME");
        } else {
            return Fail(error, number, "unknown line '" + kind + "'");
        }
        // Also catches text stuck to the last number: "id 3x" reads 3 and leaves "x" here.
        std::string rest;
        if (words >> rest) return Fail(error, number, "extra words after the line");
    }
    return true;
}

std::string PadScript(const Chart& chart, int song, std::string* error) {
    if (chart.startFrame < 0 || song < 1 || song > 2) {
        if (error) *error = "no start frame, or a song outside 1..2";
        return "";
    }
    const uint8_t* r = chart.record.data();
    const int block = r[kSongs + 12 * size_t(song - 1) + 2];
    // The map keeps the frames in ascending order, and masks that fall on one frame are combined:
    // 0x8000 and 0x1000 give 0x9000.
    std::map<int, uint32_t> frames;
    for (const Press& p : chart.presses) frames[p.frame] |= p.mask;
    for (int i = 0; i < chart.noteCount[block]; ++i) {
        const uint8_t* note = r + kNotes + 4096 * size_t(block) + 8 * size_t(i);
        const float time = ReadF32LE(note);
        // A style row that the source did not set reads as zeros, which means type 0 with no hold.
        const uint8_t* style = r + kStyles + 5120 * size_t(block) + 20 * size_t(ReadU16LE(note + 4) - 1);
        const int type = ReadS32LE(style + 4);
        const uint32_t buttons = kTypeButtons[type];
        frames[FrameOf(chart.startFrame, time)] |= buttons;
        // A long note pressed again while it is held scores its grade again.
        if (type >= 6) frames[FrameOf(chart.startFrame, time + ReadF32LE(style + 16) / 2.0f)] |= buttons;
    }
    const float end = ReadF32LE(r + kSongs + 12 * size_t(song - 1) + 4);
    // The first press comes 30 frames, one second, after the end frame. With start 100, an end of
    // 60 seconds and EVERY 10, the end frame is 1901 and the presses fall on 1931, 1941 and so on.
    for (int k = 0; k < chart.afterCount; ++k) frames[FrameOf(chart.startFrame, end) + 30 + k * chart.afterEvery] |= chart.afterMask;
    if (chart.noteCount[block] == 0) {
        if (error) *error = "the song has no notes";
        return "";
    }
    std::ostringstream out;
    out << "# Made by jobchart from the karaoke chart: song " << song << ", every note on its time.\n";
    char line[48];
    for (const auto& f : frames) {
        std::snprintf(line, sizeof line, "%d 0x%04X\n", f.first, unsigned(f.second));
        out << line;
        // The release is written only if the next frame has no mask of its own, since that line
        // already replaces this one. Presses on frames 10 and 11 give lines for 10, 11 and a
        // 0x0000 at 12.
        if (!frames.count(f.first + 1)) {
            std::snprintf(line, sizeof line, "%d 0x0000\n", f.first + 1);
            out << line;
        }
    }
    return out.str();
}
}  // namespace KaraokeChart
