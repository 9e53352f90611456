/*
 * Packs the units of a movie into fixed-size packets behind a header packet, and reads them back.
 * Describe turns a text script into a header and a unit list, Write lays these out as file bytes,
 * and ReadHeader and ReadUnit check and decode such bytes. The functions share no state, so a
 * reader carries its own offset: a positive result of ReadUnit is the next offset to try, and
 * after 0 NextPacket gives the start of the following packet. No unit crosses a packet boundary;
 * Write keeps to that and ReadUnit refuses a unit that breaks it.
 */
#include "MovieFile.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "common/bytes/Bytes.h"

namespace movfile {

bool ReadHeader(const uint8_t* bytes, uint32_t size, Header* out) {
    if (!bytes || size < kHeaderSize || std::memcmp(bytes, "RMOV", 4) != 0 || ReadU32LE(bytes + 4) != 1) return false;
    Header h;
    h.streamOffset = ReadU32LE(bytes + 8);
    h.dataSize = ReadU32LE(bytes + 12);
    h.startStamp = ReadU32LE(bytes + 16);
    h.endStamp = ReadU32LE(bytes + 20);
    h.entryPoint = ReadU32LE(bytes + 24);
    h.videoStreams = ReadU16LE(bytes + 28);
    h.audioStreams = ReadU16LE(bytes + 30);
    h.width = ReadU16LE(bytes + 32);
    h.height = ReadU16LE(bytes + 34);
    // Write puts the stream one packet in and pads the data to whole packets. Anything not aligned
    // this way is refused before out is touched.
    if (h.streamOffset == 0 || h.streamOffset % kPacket || h.dataSize % kPacket) return false;
    *out = h;
    return true;
}

// Returns the offset just past the unit, 0 when the packet or the data has no further unit, and -1
// when the unit does not fit. Only a positive result fills out.
int64_t ReadUnit(const uint8_t* data, uint32_t size, uint32_t offset, Unit* out) {
    uint32_t room = kPacket - offset % kPacket;
    if (offset >= size || room < kUnitHeader || data[offset] == kEnd) return 0;
    if (size - offset < kUnitHeader) return -1;
    const uint8_t* p = data + offset;
    Unit u;
    u.kind = p[0];
    u.stream = p[1];
    u.stamp = ReadU32LE(p + 4);
    u.payloadSize = ReadU32LE(p + 8);
    u.number = ReadU32LE(p + 12);
    // Subtracting from the space left avoids a sum that a huge payloadSize could wrap; the checks
    // above keep both differences from going below zero.
    if (u.payloadSize > room - kUnitHeader || u.payloadSize > size - offset - kUnitHeader) return -1;
    *out = u;
    return int64_t(offset) + kUnitHeader + u.payloadSize;
}

uint32_t NextPacket(uint32_t offset) { return (offset / kPacket + 1) * kPacket; }

std::vector<uint8_t> Write(const Header& header, const std::vector<Unit>& units) {
    std::vector<uint8_t> data;
    uint32_t at = 0;
    for (const Unit& u : units) {
        uint32_t need = kUnitHeader + std::min<uint32_t>(u.payloadSize, kPacket - kUnitHeader);
        if (kPacket - at % kPacket < need) at = NextPacket(at);
        // NextPacket moves on even from a boundary, so the -1 keeps a unit that ends exactly on
        // one from adding an empty packet.
        data.resize(NextPacket(at + need - 1), 0);
        uint8_t* p = data.data() + at;
        p[0] = u.kind;
        p[1] = u.stream;
        WriteU32LE(p + 4, u.stamp);
        WriteU32LE(p + 8, need - kUnitHeader);
        WriteU32LE(p + 12, u.number);
        // Only whole words are filled: a payload of 10 bytes holds the number at 0 and 4, and
        // bytes 8 and 9 stay zero.
        for (uint32_t i = 0; i + 4 <= need - kUnitHeader; i += 4) WriteU32LE(p + kUnitHeader + i, u.number);
        at += need;
    }
    // The header packet, then the units: one allocation, filled in place.
    std::vector<uint8_t> file(kPacket + data.size(), 0);
    if (!data.empty()) std::memcpy(file.data() + kPacket, data.data(), data.size());
    uint8_t* h = file.data();
    std::memcpy(h, "RMOV", 4);
    WriteU32LE(h + 4, 1);
    WriteU32LE(h + 8, kPacket);
    WriteU32LE(h + 12, uint32_t(data.size()));
    WriteU32LE(h + 16, header.startStamp);
    WriteU32LE(h + 20, header.endStamp);
    WriteU32LE(h + 24, 0);
    WriteU16LE(h + 28, header.videoStreams);
    WriteU16LE(h + 30, header.audioStreams);
    WriteU16LE(h + 32, header.width);
    WriteU16LE(h + 34, header.height);
    return file;
}

bool Describe(const std::string& text, Header* header, std::vector<Unit>* units, std::string* error) {
    Header h;
    h.width = 480, h.height = 272;
    uint32_t pictures = 0, period = 3003, start = 90000, sound = 0, vbytes = 1024, abytes = 256;
    std::vector<uint32_t> unstamped, swapped;
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        uint32_t a = 0, b = 0;
        bool ok = true;
        if (word == "size")
            ok = bool(in >> a >> b), h.width = uint16_t(a), h.height = uint16_t(b);
        else if (word == "pictures")
            ok = bool(in >> pictures) && pictures <= 100000;
        else if (word == "period")
            ok = bool(in >> period);
        else if (word == "start")
            ok = bool(in >> start);
        else if (word == "sound")
            ok = bool(in >> sound) && sound <= 1;
        else if (word == "payload")
            ok = bool(in >> vbytes >> abytes) && vbytes <= kPacket - kUnitHeader && abytes <= kPacket - kUnitHeader;
        else if (word == "unstamped")
            while (in >> a) unstamped.push_back(a);
        else if (word == "swap")
            while (in >> a) swapped.push_back(a);
        else
            ok = false;
        if (!ok) {
            if (error) *error = "line " + std::to_string(n) + ": " + line;
            return false;
        }
    }
    std::vector<uint32_t> order(pictures);
    for (uint32_t i = 0; i < pictures; ++i) order[i] = i;
    // Swaps apply in the order given: with four pictures, "swap 1" gives 0, 2, 1, 3. The last
    // picture has no successor, so naming it changes nothing.
    for (uint32_t s : swapped)
        if (s + 1 < pictures) std::swap(order[s], order[s + 1]);
    // Cleared only once the whole text has parsed, so a bad line leaves the caller's header and
    // units as they were.
    units->clear();
    for (uint32_t i = 0; i < pictures; ++i) {
        uint32_t pic = order[i];
        Unit v;
        v.kind = kVideo;
        v.number = pic;
        v.payloadSize = vbytes;
        bool none = std::find(unstamped.begin(), unstamped.end(), pic) != unstamped.end();
        // The stamp follows the picture's number, not its place. With the default start and
        // period, the order 0, 2, 1, 3 gives 90000, 96006, 93003, 99009, while the sound stamps
        // below keep rising with i.
        v.stamp = none ? kNoStamp : start + pic * period;
        units->push_back(v);
        if (sound) {
            Unit a;
            a.kind = kAudio;
            a.number = 1024;
            a.payloadSize = abytes;
            a.stamp = start + i * period;
            units->push_back(a);
        }
    }
    h.audioStreams = uint16_t(sound);
    h.startStamp = start;
    h.endStamp = start + pictures * period;
    *header = h;
    return true;
}

}  // namespace movfile
