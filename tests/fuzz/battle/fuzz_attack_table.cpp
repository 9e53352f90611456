// The motion attack table is outside input: any bytes load into a table that
// keeps within its copy, finds keys in signed order and decodes every row's
// record (and a key without a row) without reading past the copy. Bytes 0-3
// are the end frame's stored value, the rest the table (a copy of exactly
// its size, so a read past it is caught).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/bytes/Bytes.h"
#include "hostcore/control/ConsoleControl.h"
#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/common/StaticInit.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
bool FrameOk(int32_t v, float endFrame) {
    return v == AttackData::kNever || v == PackedAttackRecord::ConvertFrame(1022, endFrame) || (v >= 0 && v <= 2040);
}
}  // namespace

HS_FUZZ_TARGET(attack_table) {
    static const bool initialised = (RunStaticInitialisers(), true);
    (void)initialised;
    if (size < 4) return 0;
    Console::Clear();  // the reports of damaged tables pile up otherwise
    float endFrame = ReadF32LE(data);
    std::vector<uint8_t> entry(data + 4, data + size);
    const uint32_t n = uint32_t(entry.size());
    BattleMotionAppend table;
    table.Load(entry.empty() ? nullptr : entry.data(), n);
    // At most a damaged header or rows, or records past the end and rows out of order.
    const size_t reports = Console::Errors().size();
    FuzzTargets::Require(reports <= 2);
    FuzzTargets::Require(table.count >= 0);
    FuzzTargets::Require(table.count == 0 || uint64_t(table.count) * uint32_t(table.stride) + 12 <= n);

    AttackData a;
    for (int i = -1; i <= table.count; ++i) {
        const uint8_t* row = table.GetRecord(i);
        const uint32_t key = row ? ReadU32LE(row) : uint32_t(i);
        const int found = table.FindIndex(key);
        FuzzTargets::Require(found == -1 || (found < table.count && ReadU32LE(table.GetRecord(found)) == key));
        table.DecodeAttackData(key, &a, endFrame);
        FuzzTargets::Require(FrameOk(a.windowA[0], endFrame) && FrameOk(a.frameF, endFrame) && FrameOk(a.hits[7].end, endFrame));
        FuzzTargets::Require(a.vanishIndex >= 0 && a.vanishIndex < 64);
        FuzzTargets::Require(a.blendTicks >= 0 && a.blendTicks <= 30);
    }
    // Decoding reports nothing: the load said it all.
    FuzzTargets::Require(Console::Errors().size() == reports);
    // The record decoder alone, on the bytes as a record.
    PackedAttackRecord::Decode(entry.empty() ? nullptr : entry.data(), n, endFrame, &a);
    return 0;
}
