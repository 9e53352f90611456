#include "SceneFuzz.h"

#include <algorithm>
#include <string>

#include "common/bytes/Bytes.h"
#include "common/bytes/Crc32.h"
#include "host/Pad.h"
#include "host/PackReader.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "scene/common/StaticInit.h"

namespace SceneFuzz {
namespace {
using namespace PackFormat;

// The checksum of the pack at `p` (of at most `size` bytes) made good, after
// those of the packs its entries hold; nested packs a few levels deep.
void FixChecksums(uint8_t* p, size_t size, int depth) {
    if (depth > 3 || size < kHeaderSize || ReadU32LE(p + kOffMagic) != kMagic) return;
    const uint32_t total = ReadU32LE(p + kOffTotalSize);
    if (total < kHeaderSize || total > size) return;
    const uint32_t count = ReadU32LE(p + kOffEntryCount);
    const uint32_t table = ReadU32LE(p + kOffEntryTable);
    for (uint64_t i = 0; i < count && table + (i + 1) * kEntryRecordSize <= total; ++i) {
        const uint8_t* e = p + table + i * kEntryRecordSize;
        const uint64_t at = ReadU32LE(e + 8), n = ReadU32LE(e + 12);
        if (at + n <= total) FixChecksums(p + at, size_t(n), depth + 1);
    }
    WriteU32LE(p + kOffChecksum, Crc32(p + kHeaderSize, total - kHeaderSize, Crc32(p, kOffChecksum)));
}
}  // namespace

bool Split(const uint8_t* data, size_t size, Input* out) {
    if (size < kControlSize + kHeaderSize || size > (1u << 20)) return false;
    out->param[0] = ReadS16LE(data);
    out->param[1] = ReadS16LE(data + 2);
    out->padSeed = ReadU32LE(data + 4);
    const uint8_t* pack = data + kControlSize;
    const size_t bytes = size - kControlSize;
    const size_t total = std::min<size_t>(ReadU32LE(pack + kOffTotalSize), bytes);
    out->pack.assign(pack, pack + total);
    out->tail.assign(pack + total, pack + bytes);
    FixChecksums(out->pack.data(), out->pack.size(), 0);
    FixChecksums(out->tail.data(), out->tail.size(), 0);
    return IsPack(out->pack);
}

bool IsPack(const std::vector<uint8_t>& bytes) {
    return !bytes.empty() && ResourceControl::CheckPack(bytes.data(), uint32_t(bytes.size())).empty();
}

void Start(const Input& input, int frames) {
    // Each run ends with a reset (Run), so only the first starts with one.
    static const bool initialised =
        (RunStaticInitialisers(), MemoryControl::KeepLargeBlocks(true), StandIn::Reset(), true);
    (void)initialised;
    Console::Clear();
    // Nothing asks for the calls; recording them is most of a frame's cost.
    HostTrace::SetRecording(false);
    const PackReader pack(input.pack.data(), uint32_t(input.pack.size()));
    for (uint32_t i = 0; i < pack.EntryCount(); ++i)
        ResourceControl::Add(pack.EntryKeyAt(i), pack.EntryDataAt(i), pack.EntrySizeAt(i));
    // Presses that walk the menus: a button on one frame, none on the next.
    static const uint32_t kButtons[] = {kPadCircle, kPadCross, kPadUp, kPadDown, kPadLeft, kPadRight,
                                        kPadTriangle, kPadSquare, kPadL, kPadR, kPadStart, kPadCircle};
    std::string script;
    uint32_t x = input.padSeed | 1;
    for (int f = 1; f < frames; f += 2) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        script += std::to_string(f) + " " + std::to_string(kButtons[x % 12]) + "\n" + std::to_string(f + 1) + " 0\n";
    }
    std::string error;
    PadControl::LoadScript(script, &error);
}

void BeginFrame(uint32_t frame) { StandIn::BeginFrame(frame); }

void Run(IScene* scene, const SceneRequest& request, int frames) {
    SceneManagerControl::OpenScene(&request);
    scene->Initialize();
    const int ends = SceneManagerControl::EndRequests();
    for (int f = 1; f <= frames && SceneManagerControl::EndRequests() == ends; ++f) {
        BeginFrame(uint32_t(f));
        scene->Update();
    }
    scene->Finalize();
    delete scene;
    // What the run loaded goes now, so that a run frees what it took.
    StandIn::Reset();
}
}  // namespace SceneFuzz

