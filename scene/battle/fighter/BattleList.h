// A table of fixed-stride rows copied from a pack entry: header word 1 is the
// row stride, word 2 the row count, the rows start at byte 12 and whatever
// follows them belongs to the table's owner.
#pragma once
#include <cstdint>

#include "scene/common/EntryCopy.h"

class BattleList {
public:
    static constexpr uint32_t kHeaderSize = 12;

    BattleList() : BattleList("record list", 1) {}
    virtual ~BattleList();

    // Copies the block. A missing block leaves the list empty. A header cut
    // short, a stride too small for what the owner reads of a row, or rows
    // past the block are reported, and the list then has no rows.
    virtual void Load(const void* block, uint32_t size);
    // Row `index`; the first row for an index outside the table, null
    // without rows.
    virtual const uint8_t* GetRecord(int index) const;
    // Row `index` as text; null outside the table, without rows, or for an
    // empty text. The text ends at the latest with the block.
    virtual const char* GetText(int index) const;
    void Release();

    EntryCopy data;
    int32_t stride;
    int32_t count;

protected:
    // `what` names the table in reports; a row needs `minStride` bytes.
    BattleList(const char* what, uint32_t minStride);
    // Offset of the bytes after the rows.
    uint32_t RowsEnd() const { return kHeaderSize + uint32_t(stride) * uint32_t(count); }

    const char* what_;
    uint32_t minStride_;
};
