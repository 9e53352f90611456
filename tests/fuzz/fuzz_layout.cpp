// The 2D layout and effect loaders on arbitrary bytes: a layout entry (CSE)
// built from them with a texture manager over the same bytes taken as a pack,
// and the texture pack registered with it. The stand-in's loaders keep the
// entry's size and the pack pointer only; a reader of their contents added
// later is fuzzed from here.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "host/Layout.h"
#include "host/PackReader.h"
#include "hostcore/control/ConsoleControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(layout) {
    Console::Clear();
    // Copies that end where the input ends: a read past them is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    PackReader pack;
    pack.Attach(bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()));
    LayoutTexturesPtr textures = Layout_CreateTextureManager(&pack);
    CSE layout;
    layout.Load(bytes.data(), uint32_t(bytes.size()), &textures);
    if (layout.DataSize() != (bytes.empty() ? 0 : bytes.size())) __builtin_trap();
    layout.PlayAnimation(0, 1);
    layout.Update(1.0f / 30.0f);
    layout.Draw();
    if (pack.IsAttached()) LoadCseTexturePack(bytes.data(), textures, 4);
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) textures->FindByKey(pack.EntryKeyAt(i));
    return 0;
}
