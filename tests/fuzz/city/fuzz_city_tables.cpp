// The town's data tables on arbitrary entries: citizen ids, motion frame
// events, motion speeds and the type-C motion table each keep only the
// records that fit their entry, and every look-up stays inside it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bytes/Bytes.h"
#include "hostcore/control/ConsoleControl.h"
#include "scene/city/character/CharacterTypeC.h"
#include "scene/city/world/CityTables.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(city_tables) {
    Console::Clear();
    // Each table reads its own copy, which ends where the input ends.
    const std::vector<uint8_t> entry(data, data + size);
    const void* p = entry.empty() ? nullptr : entry.data();
    const uint32_t n = uint32_t(entry.size());
    const uint32_t key = n >= 12 ? ReadU32LE(entry.data() + 8) : 0;

    city::CitizenIdList ids;
    ids.Set(p, n);
    if (ids.count && (8 + uint64_t(ids.count) * 2 > n)) __builtin_trap();
    ids.Contains(int(key & 0xFFFF));

    city::MotionFrameEventTable events;
    events.Set(p, n);
    if (events.count && (8 + uint64_t(events.count) * city::MotionFrameEventTable::kRecordSize > n)) __builtin_trap();
    city::MotionFrameEventTable::CrossedEvents(events.Find(key), int(key >> 24), int(key >> 16 & 0xFF));

    city::MotionSpeed speeds;
    speeds.Set(p, n);
    if (speeds.count && (8 + uint64_t(speeds.count) * 8 > n)) __builtin_trap();
    speeds.Get(key);

    city::CharacterTypeC::SetMotionTable(p, n);
    city::CharacterTypeC::ClearMotionTable();
    return 0;
}
