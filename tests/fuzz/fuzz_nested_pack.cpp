// A pack nested in a resource, opened by its pointer alone as the scenes open
// the packs inside their packs: whatever its header claims, the reader and the
// stand-in's readers that take only the pointer stay inside what holds it (the
// entry of the resource, a copy of exactly its size).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "host/Layout.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/Sound.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
constexpr uint32_t kOuter = 0x0000F00D, kNested = 9;

// Every entry the reader gives lies inside the `size` bytes at `base`.
void RequireInside(const PackReader& pack, const uint8_t* base, size_t size) {
    volatile uint32_t sink = 0;
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
        const auto* d = static_cast<const uint8_t*>(pack.EntryDataAt(i));
        const uint32_t n = pack.EntrySizeAt(i);
        FuzzTargets::Require(d >= base && size_t(d - base) <= size && n <= size - size_t(d - base));
        if (n) sink = sink + d[0] + d[n - 1];
        sink = sink + pack.EntrySize(pack.EntryKeyAt(i));
    }
}
}  // namespace

HS_FUZZ_TARGET(nested_pack) {
    if (size > (1u << 20)) return 0;
    StandIn::Reset();
    Console::Clear();
    const std::vector<uint8_t> nested(data, data + size);
    // The nested pack is the outer pack's last entry: nothing of the resource lies past it.
    ResourceControl::Clear();
    const std::vector<uint8_t> outer = PackWriter::Build({{1, {'x'}}, {kNested, nested}});
    ResourceControl::Add(kOuter, outer.data(), uint32_t(outer.size()));
    ResourceManager* rm = GetResourceManager();
    PackReader holder(rm->GetData(kOuter), rm->GetSize(kOuter));
    FuzzTargets::Require(holder.IsAttached());
    const auto* entry = static_cast<const uint8_t*>(holder.EntryData(kNested));
    if (!entry || size == 0) return 0;

    const PackReader inEntry(entry);
    if (inEntry.IsAttached()) RequireInside(inEntry, entry, size);

    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    FuzzTargets::Require(ResourceUnpack(copy.get(), uint32_t(size), entry, uint32_t(size)));
    const PackReader inCopy(copy.get());
    FuzzTargets::Require(inCopy.IsAttached() == inEntry.IsAttached());
    if (inCopy.IsAttached()) RequireInside(inCopy, copy.get(), size);

    // The stand-in's readers that are handed only the pointer.
    if (size >= 4) {
        LoadCseTexturePack(copy.get(), GetTextureManager(), 4);
        GetSoundSystem()->AddBankFromMemory(0x1234, copy.get(), 0);
    }
    return 0;
}
