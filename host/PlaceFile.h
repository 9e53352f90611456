// hostcore's placement files (".plce"): a header of eight 32-bit words and
// the place's record sections, read in place. Open checks every count
// against the file's size; a file that does not open gives no sections.
//
// Header (little-endian words): 0 magic "PLCE", 1 string pool size in bytes,
// 2 scene records, 3 start records, 4 set-up records, 5 camera areas,
// 6 trigger records, 7 not read. The sections follow in that order (scene
// 52 bytes, start 24, set-up 36, camera area 184, trigger 52 a record), then
// the string pool.
#pragma once
#include <cstdint>

class PlaceFile {
public:
    static constexpr uint32_t kMagic = 0x45434C50u;  // "PLCE" as stored
    static constexpr uint32_t kHeaderSize = 32;
    enum Section { kScene = 0, kStart, kSetup, kCameraArea, kTrigger, kSectionCount };
    static constexpr uint32_t kRecordSize[kSectionCount] = {52, 24, 36, 184, 52};

    PlaceFile() = default;
    // Reads the header of `size` bytes of `data` (kept, not copied); false
    // (and no sections) for null, short or damaged data.
    bool Open(const void* data, uint32_t size);
    void Close();
    bool IsOpen() const { return data_ != nullptr; }
    // Header word i (0..7; 0 when closed).
    uint32_t HeaderWord(int i) const;
    // A section's record count and its first record (null when empty or closed).
    uint32_t Count(Section section) const;
    const uint8_t* Records(Section section) const;
    const uint8_t* StringPool() const;
    uint32_t StringPoolSize() const;

private:
    const uint8_t* data_ = nullptr;
    uint32_t counts_[kSectionCount] = {};
    uint32_t offsets_[kSectionCount] = {};
    uint32_t poolOffset_ = 0;
    uint32_t poolSize_ = 0;
};
