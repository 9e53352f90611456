/*
 * Writes and reads little-endian integers and raw bytes over memory buffers that the caller
 * provides. StreamWriter and StreamReader turn values into bytes and pass them to a stream, whose
 * Write or Read moves the whole block or nothing. The first failure clears ok_, and every later
 * call then fails without touching the stream.
 */
#include "host/Stream.h"

#include <boost/shared_ptr.hpp>
#include <cstring>

#include "common/bytes/Bytes.h"

QwByteArrayOutputStream::QwByteArrayOutputStream(void* buffer, uint32_t capacity)
    : buffer_(static_cast<uint8_t*>(buffer)), capacity_(buffer ? capacity : 0) {}

bool QwByteArrayOutputStream::Write(const void* data, uint32_t size) {
    // Subtracting avoids the overflow that size_ + size could have. With capacity 10 and 8 bytes
    // used, 3 more are refused and size_ stays 8.
    if (size > capacity_ - size_) return false;
    if (size) std::memcpy(buffer_ + size_, data, size);
    size_ += size;
    return true;
}

// Keeps a shared reference for the writer's lifetime, so the plain pointer stream_ stays valid.
struct StreamWriter::Hold {
    OutputStreamRef stream;
};
StreamWriter::StreamWriter(const OutputStreamRef& stream)
    : hold_(new Hold{stream}), stream_(stream.get()), ok_(stream != nullptr) {}
StreamWriter::~StreamWriter() { delete hold_; }

bool StreamWriter::WriteBytes(const void* data, uint32_t size) {
    if (ok_) ok_ = stream_->Write(data, size);
    return ok_;
}
bool StreamWriter::WriteU8(uint8_t v) { return WriteBytes(&v, 1); }
bool StreamWriter::WriteU16(uint16_t v) {
    uint8_t b[2];
    WriteU16LE(b, v);
    return WriteBytes(b, 2);
}
bool StreamWriter::WriteU32(uint32_t v) {
    uint8_t b[4];
    WriteU32LE(b, v);
    return WriteBytes(b, 4);
}
uint32_t StreamWriter::Written() const { return stream_ ? stream_->Size() : 0; }

QwByteArrayInputStream::QwByteArrayInputStream(const void* buffer, uint32_t size)
    : buffer_(static_cast<const uint8_t*>(buffer)), size_(buffer ? size : 0) {}

bool QwByteArrayInputStream::Read(void* out, uint32_t size) {
    // A refused read leaves position_ where it was.
    if (size > size_ - position_) return false;
    if (size) std::memcpy(out, buffer_ + position_, size);
    position_ += size;
    return true;
}

struct StreamReader::Hold {
    InputStreamRef stream;
};
StreamReader::StreamReader(const InputStreamRef& stream)
    : hold_(new Hold{stream}), stream_(stream.get()), ok_(stream != nullptr) {}
StreamReader::~StreamReader() { delete hold_; }

bool StreamReader::ReadBytes(void* out, uint32_t size) {
    if (ok_) ok_ = stream_->Read(out, size);
    return ok_;
}
uint8_t StreamReader::ReadU8() {
    // A failed read also gives 0, so the value alone cannot tell failure from a stored zero.
    uint8_t b = 0;
    return ReadBytes(&b, 1) ? b : 0;
}
uint16_t StreamReader::ReadU16() {
    uint8_t b[2];
    return ReadBytes(b, 2) ? ReadU16LE(b) : 0;
}
uint32_t StreamReader::ReadU32() {
    uint8_t b[4];
    return ReadBytes(b, 4) ? ReadU32LE(b) : 0;
}
