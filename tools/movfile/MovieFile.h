// The project's movie container (see README.md): the header, the units in
// decoding order, and a writer that lays units into 2048-byte packets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace movfile {

constexpr uint32_t kPacket = 2048;
constexpr uint32_t kHeaderSize = 36;
constexpr uint32_t kUnitHeader = 16;
constexpr uint32_t kNoStamp = 0xFFFFFFFF;

enum UnitKind : uint8_t { kEnd = 0, kVideo = 1, kAudio = 2 };

struct Header {
    uint32_t streamOffset = kPacket;
    uint32_t dataSize = 0;
    uint32_t startStamp = 0;
    uint32_t endStamp = 0;
    uint32_t entryPoint = 0;
    uint16_t videoStreams = 1;
    uint16_t audioStreams = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

struct Unit {
    uint8_t kind = kVideo;
    uint8_t stream = 0;
    uint32_t stamp = kNoStamp;
    uint32_t number = 0;       // picture number or sample frames
    uint32_t payloadSize = 0;  // bytes after the unit header
};

// False when the bytes are shorter than the header, not "RMOV", of another
// version, or the stream offset is not a whole packet.
bool ReadHeader(const uint8_t* bytes, uint32_t size, Header* out);

// Reads the unit at `offset` of data that holds `size` bytes. Answers the
// offset of the next unit, 0 when no unit starts there (end of packet: the
// caller moves to the next packet), or -1 when the unit runs past `size`.
int64_t ReadUnit(const uint8_t* data, uint32_t size, uint32_t offset, Unit* out);
// The offset where units continue after an end-of-packet mark at `offset`.
uint32_t NextPacket(uint32_t offset);

// Whole file: header packet, then the units laid into packets.
std::vector<uint8_t> Write(const Header& header, const std::vector<Unit>& units);

// The text description of README.md -> header and units; false with a
// message on a bad line.
bool Describe(const std::string& text, Header* header, std::vector<Unit>* units, std::string* error);

}  // namespace movfile
