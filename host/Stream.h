// hostcore's byte streams: an output stream over a caller's buffer of fixed
// capacity and the writer that serialisers write through. A write that does
// not fit writes nothing and marks the writer failed.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>

class QwByteArrayOutputStream {
public:
    QwByteArrayOutputStream(void* buffer, uint32_t capacity);
    // False (nothing written) when the bytes do not fit.
    bool Write(const void* data, uint32_t size);
    uint32_t Size() const { return size_; }
    uint32_t Capacity() const { return capacity_; }

private:
    uint8_t* buffer_;
    uint32_t capacity_;
    uint32_t size_ = 0;
};
typedef boost::shared_ptr<QwByteArrayOutputStream> OutputStreamRef;

class StreamWriter {
public:
    explicit StreamWriter(const OutputStreamRef& stream);
    ~StreamWriter();
    bool WriteBytes(const void* data, uint32_t size);
    bool WriteU8(uint8_t v);
    bool WriteU16(uint16_t v);
    bool WriteU32(uint32_t v);
    // No write has failed yet.
    bool Ok() const { return ok_; }
    uint32_t Written() const;

private:
    OutputStreamRef stream_;
    bool ok_ = true;
};
