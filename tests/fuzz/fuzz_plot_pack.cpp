// The prologue's plot pack on arbitrary bytes, as the disc's loader hands it
// over (a pack whose tables and checksum hold; the checksum is made good so
// that the fuzzer reaches the entries): the plot list names pages, texts and
// pictures, and playing it through never reads past the pack or an entry.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/bytes/Crc32.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/prologue/PlotPlayer.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(plot_pack) {
    if (size < PackFormat::kHeaderSize || size > (1u << 16)) return 0;
    std::vector<uint8_t> pack(data, data + size);
    const uint32_t total = ReadU32LE(pack.data() + PackFormat::kOffTotalSize);
    if (total >= PackFormat::kHeaderSize && total <= size)
        WriteU32LE(pack.data() + PackFormat::kOffChecksum,
                   Crc32(pack.data() + PackFormat::kHeaderSize, total - PackFormat::kHeaderSize,
                         Crc32(pack.data(), PackFormat::kOffChecksum)));
    if (!ResourceControl::CheckPack(pack.data(), uint32_t(pack.size())).empty()) return 0;
    StandIn::Reset();
    Console::Clear();
    PlotPlayer* player = PlotPlayer::Create();
    player->Load(pack.data(), uint32_t(pack.size()), HashName("plot_list.bin"));
    player->Start();
    for (int frame = 0; frame < 40 && player->IsBusy(); ++frame) {
        player->Update(frame % 3 == 0 ? 5.0f : 0.5f);
        player->Draw();
        if (frame == 30) player->Abort();
    }
    player->Release();
    PlotPlayer::Destroy(player);
    return 0;
}
