// packtool's manifest parser on arbitrary text, with data files read from
// memory and the data bounded; what it accepts must build into a pack that
// reads back entry by entry.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/tools/packtool/PackManifest.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(pack_manifest) {
    Console::Clear();  // the console keeps what every input reported
    PackManifest::Options options;
    // Files named "missing..." do not exist; any other holds its own name.
    options.readFile = [](const std::string& path, std::vector<uint8_t>* out) {
        const size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.rfind("missing", 0) == 0) return false;
        out->assign(name.begin(), name.end());
        return true;
    };
    options.maxDataBytes = 64 * 1024;
    PackManifest::Manifest m;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!PackManifest::Parse(text, "fuzz.manifest", "/fuzz", &m, &error, options)) {
        if (error.rfind("fuzz.manifest:", 0) != 0) __builtin_trap();
        return 0;
    }
    size_t total = 0;
    std::vector<PackWriter::Entry> entries;
    for (const PackManifest::Entry& e : m.entries) {
        total += e.data.size();
        if (e.packed && e.data.empty()) __builtin_trap();
        entries.push_back({e.key, e.data, e.packed, e.groupKey});
    }
    if (total > options.maxDataBytes) __builtin_trap();
    const std::vector<uint8_t> pack = PackWriter::Build(entries);
    PackReader r;
    if (!r.Attach(pack.data(), uint32_t(pack.size())) || r.EntryCount() != m.entries.size()) __builtin_trap();
    for (const PackManifest::Entry& e : m.entries) {
        const uint8_t* d = static_cast<const uint8_t*>(r.GroupEntryData(e.groupKey, e.key));
        const uint32_t n = r.GroupEntrySize(e.groupKey, e.key);
        if (!d) __builtin_trap();
        if (!e.packed) {
            if (n != e.data.size() || (n && std::memcmp(d, e.data.data(), n) != 0)) __builtin_trap();
            continue;
        }
        std::vector<uint8_t> out(e.data.size());
        if (!ResourceUnpack(out.data(), uint32_t(out.size()), d, n) || out != e.data) __builtin_trap();
    }
    return 0;
}
