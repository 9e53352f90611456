// XmlReader on arbitrary documents, walked as the debug start file is.
#include <cstdint>
#include <cstring>
#include <memory>

#include "host/XmlReader.h"
#include "hostcore/control/ConsoleControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(xml) {
    Console::Clear();  // the console keeps what every input reported
    // Not zero-terminated: Parse must keep to `size`.
    std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    XmlReader x;
    if (!x.Parse(copy.get(), size)) return 0;
    const char* paths[] = {"start_info/", "start_info", "a/b/", ""};
    // Unsigned: the values read are the input's, and their sum may wrap.
    volatile unsigned sink = 0;
    for (const char* path : paths) {
        if (!x.Find(path)) continue;
        int steps = 0;
        do {
            int ints[5] = {};
            float floats[4] = {};
            sink = sink + unsigned(std::strlen(x.GetName())) + unsigned(x.GetInt()) + unsigned(x.GetIntArray(ints, 5)) +
                   unsigned(x.GetFloatArray(floats, 4));
        } while (x.Next() && ++steps < 1000);
    }
    return 0;
}
