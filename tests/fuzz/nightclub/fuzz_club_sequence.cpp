// The club's compiled script ("SEQUENCE": a pack, possibly packed, of
// sequences by label) on arbitrary bytes, read the way the club's state
// manager reads and plays it: unpacked into a buffer of its own, opened as a
// pack, each label's entry started and run frame by frame. A damaged pack or
// sequence is refused; nothing reads past the buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SequenceEngine.h"
#include "hostcore/control/ConsoleControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(club_sequence) {
    Console::Clear();
    const std::vector<uint8_t> resource(data, data + size);
    const uint32_t n = ResourceUnpackedSize(resource.data(), uint32_t(resource.size()));
    if (n == 0) return 0;
    std::unique_ptr<uint8_t[]> script(new uint8_t[n]);
    if (!ResourceUnpack(script.get(), n, resource.data(), uint32_t(resource.size()))) return 0;
    PackReader pack;
    std::vector<uint32_t> labels = {HashName("enter1")};
    if (pack.Attach(script.get(), n))
        for (uint32_t i = 0; i < pack.EntryCount() && i < 8; ++i) labels.push_back(pack.EntryKeyAt(i));
    for (uint32_t label : labels) {
        SequenceEngine engine;
        engine.Init();
        engine.Start(label, pack.EntryData(label), pack.EntrySize(label), 0);
        for (int frame = 0; frame < 32 && !engine.IsFinished(); ++frame) {
            engine.Update(1.0f / 30.0f);
            SequenceCommand c;
            while (engine.TakeCommand(&c)) {
                if (c.argCount < 0 || c.argCount > SequenceCommand::kMaxArgs) __builtin_trap();
                engine.Update(0.0f);
            }
        }
        engine.Term();
    }
    return 0;
}
