#include "host/Stream.h"

#include <cstring>

#include "common/bytes/Bytes.h"

QwByteArrayOutputStream::QwByteArrayOutputStream(void* buffer, uint32_t capacity)
    : buffer_(static_cast<uint8_t*>(buffer)), capacity_(buffer ? capacity : 0) {}

bool QwByteArrayOutputStream::Write(const void* data, uint32_t size) {
    if (size > capacity_ - size_) return false;
    if (size) std::memcpy(buffer_ + size_, data, size);
    size_ += size;
    return true;
}

StreamWriter::StreamWriter(const OutputStreamRef& stream) : stream_(stream), ok_(stream != nullptr) {}
StreamWriter::~StreamWriter() = default;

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
