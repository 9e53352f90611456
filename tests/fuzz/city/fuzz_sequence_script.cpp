// The sequence engine on arbitrary script text: a script is started whole or
// refused with one error, and a started one runs to its end or its waits
// without reading past its text or handing out more arguments than a command holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/NameHash.h"
#include "host/SequenceEngine.h"
#include "hostcore/control/ConsoleControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(sequence_script) {
    Console::Clear();
    // The copy ends where the input ends: a read past it is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const uint32_t labels[] = {0, HashName("start")};
    for (uint32_t label : labels) {
        SequenceEngine engine;
        const size_t errors = Console::Errors().size();
        if (!engine.Start(7, text.data(), uint32_t(text.size()), label)) {
            if (!engine.IsFinished() || Console::Errors().size() > errors + 1) __builtin_trap();
            continue;
        }
        if (Console::Errors().size() != errors) __builtin_trap();
        for (int frame = 0; frame < 64 && !engine.IsFinished(); ++frame) {
            engine.Update();
            SequenceCommand c;
            while (engine.TakeCommand(&c)) {
                if (c.argCount < 0 || c.argCount > SequenceCommand::kMaxArgs) __builtin_trap();
                engine.Update();
            }
        }
    }
    return 0;
}
