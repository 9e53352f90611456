// The card tables' CSV reader on arbitrary text, every cell read back.
#include <cstdint>
#include <cstring>
#include <memory>

#include "host/Csv.h"
#include "hostcore/control/ConsoleControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(csv) {
    Console::Clear();  // the console keeps what every input reported
    // A copy of exactly `size` bytes: Parse must keep to it.
    std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    CCsv csv;
    csv.Parse(copy.get(), uint32_t(size));
    volatile float sink = 0.0f;
    for (int r = -1; r <= csv.GetRowCount(); ++r)
        for (int c = -1; c <= csv.GetColumnCount(); ++c) sink = sink + CsvCell_ToFloat(csv.GetCell(c, r));
    return 0;
}
