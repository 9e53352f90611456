// The motions' attack records, appended to the battle's motions: a record
// list whose rows are {motion key, offset of its packed record}, sorted by
// key as signed numbers, with the packed records after the rows.
#pragma once
#include <cstdint>

#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/BattleList.h"

class BattleMotionAppend : public BattleList {
public:
    static constexpr uint32_t kMinStride = 8;  // key and offset are read

    BattleMotionAppend();
    ~BattleMotionAppend() override;
    // As the list; then a row whose record starts or ends past the block is
    // reported (once) and its record read as absent from the cut on.
    void Load(const void* block, uint32_t size) override;
    // A retry keeps the table as it is.
    void Reset() {}
    void Release() { BattleList::Release(); }

    // The row of motion `key`, or -1.
    int FindIndex(uint32_t key) const;
    // Unpacks the record of `key` (the first row's for a key without a row)
    // into `out`; `endFrame` is the frame the end-of-motion code stands for.
    // Without rows the record is all absent.
    void DecodeAttackData(uint32_t key, AttackData* out, float endFrame) const;

private:
    // Start of the packed records, and the bytes the record at `offset` of
    // them may read.
    uint32_t PackedStart() const { return RowsEnd(); }
    uint32_t Readable(uint32_t offset) const;
};
