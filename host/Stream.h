// hostcore's byte streams: an output stream over a caller's buffer of fixed
// capacity and the writer that serialisers write through (a write that does
// not fit writes nothing and marks the writer failed); an input stream over
// a caller's bytes and the reader that deserialisers read through (a read
// past the end reads nothing and marks the reader failed).
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/SharedPtrFwd.h"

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
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;
    bool WriteBytes(const void* data, uint32_t size);
    bool WriteU8(uint8_t v);
    bool WriteU16(uint16_t v);
    bool WriteU32(uint32_t v);
    // No write has failed yet.
    bool Ok() const { return ok_; }
    uint32_t Written() const;

private:
    // The shared stream, held from construction to destruction.
    struct Hold;
    Hold* hold_;
    QwByteArrayOutputStream* stream_;
    bool ok_ = true;
};

class QwByteArrayInputStream {
public:
    QwByteArrayInputStream(const void* buffer, uint32_t size);
    // False (nothing read) when fewer than `size` bytes are left.
    bool Read(void* out, uint32_t size);
    uint32_t Position() const { return position_; }

private:
    const uint8_t* buffer_;
    uint32_t size_;
    uint32_t position_ = 0;
};
typedef boost::shared_ptr<QwByteArrayInputStream> InputStreamRef;

class StreamReader {
public:
    explicit StreamReader(const InputStreamRef& stream);
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;
    bool ReadBytes(void* out, uint32_t size);
    // 0 once a read has failed.
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    bool Ok() const { return ok_; }

private:
    // The shared stream, held from construction to destruction.
    struct Hold;
    Hold* hold_;
    QwByteArrayInputStream* stream_;
    bool ok_ = true;
};
