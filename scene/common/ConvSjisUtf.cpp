/*
 * Keeps one pair of zeroed code-table blocks for converting between Shift-JIS and UCS-2. The order
 * is allocate, copy the pack entries in, install, and free at the end; the host is given the bare
 * pointers, so the blocks have to outlive their installation.
 */
#include "scene/common/ConvSjisUtf.h"

#include <cstring>

#include "host/Memory.h"
#include "host/PackReader.h"
#include "host/TextCodes.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
uint8_t* s_jis2ucs = nullptr;
uint8_t* s_ucs2jis = nullptr;
bool s_installed = false;

uint8_t* AllocBlock() {
    auto* block = static_cast<uint8_t*>(OperatorNewArray(kSjisUcsTableBytes));
    if (block) std::memset(block, 0, kSjisUcsTableBytes);
    return block;
}
}  // namespace

int Util_AllocConvSjisUtf() {
    // A block that already exists is kept, so a call after a failure retries just the missing one.
    if (!s_jis2ucs) s_jis2ucs = AllocBlock();
    if (!s_jis2ucs) return 1;
    if (!s_ucs2jis) s_ucs2jis = AllocBlock();
    if (!s_ucs2jis) return 2;
    return 0;
}

uint8_t* Util_ConvSjisUtfJis2Ucs() { return s_jis2ucs; }
uint8_t* Util_ConvSjisUtfUcs2Jis() { return s_ucs2jis; }

int64_t Util_CopyConvSjisUtfEntry(const PackReader* pack, const char* name, uint8_t* block) {
    const void* data = pack ? pack->EntryDataByName(name) : nullptr;
    if (!data || !block) return -1;
    const uint32_t size = pack->EntrySizeByName(name);
    if (size > kSjisUcsTableBytes) return size;
    std::memcpy(block, data, size);
    return size;
}

void Util_InstallConvSjisUtf() {
    SetSjisUcsTables(s_jis2ucs, s_ucs2jis);
    s_installed = true;
}

void Util_FreeConvSjisUtf() {
    // The host gives up the pointers before the blocks behind them are freed; without an install
    // its tables are left alone.
    if (s_installed) SetSjisUcsTables(nullptr, nullptr);
    s_installed = false;
    OperatorDeleteArray(s_jis2ucs);
    OperatorDeleteArray(s_ucs2jis);
    s_jis2ucs = nullptr;
    s_ucs2jis = nullptr;
}
