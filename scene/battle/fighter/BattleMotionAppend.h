// The motions' attack records, appended to the battle's motions: a copy of
// the attack table entry. Header words 1 and 2 are the row stride and the
// row count; the rows (motion key, offset of its packed record) follow at
// byte 12, the packed records after them.
#pragma once
#include <cstdint>

#include "scene/common/EntryCopy.h"

class BattleMotionAppend {
public:
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kMinStride = 8;  // key and offset are read

    BattleMotionAppend() = default;
    virtual ~BattleMotionAppend() = default;
    // Copies the table. A missing entry leaves the list empty; a header cut
    // short, a stride too small for a row, or rows past the entry are
    // reported (rows cut to those the entry holds).
    virtual void Load(const void* data, uint32_t size);
    void Reset() {}
    void Unload();

    // Row `index`; the first row for an index outside the table, null
    // without rows.
    const uint8_t* GetRecord(int index) const;
    // The row of motion `key`, or -1.
    int FindIndex(uint32_t key) const;

    int32_t stride = 0;
    int32_t count = 0;

private:
    EntryCopy table_;
};
