#include "scene/tilehall/parlour/mj_conv_sjis_utf.h"

#include <cstring>

#include "host/Console.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/TextCodes.h"
#include "scene/tilehall/engine/mj_random.h"

namespace {

uint8_t* s_table_jis2ucs = nullptr;
uint8_t* s_table_ucs2jis = nullptr;
uint8_t s_initialized = 0;

void FreeTables() {
    OperatorDeleteArray(s_table_jis2ucs);
    OperatorDeleteArray(s_table_ucs2jis);
    s_table_jis2ucs = nullptr;
    s_table_ucs2jis = nullptr;
}

// Copies one table entry; the entry must fill the table exactly, since a
// shorter one would leave codes unmapped and a longer one is not this table.
bool LoadTable(const PackReader* pack, const char* name, uint8_t* table) {
    const void* data = pack ? pack->EntryDataByName(name) : nullptr;
    const uint32_t size = pack ? pack->EntrySizeByName(name) : 0;
    if (!data) {
        HostError("mj_ConvSjisUtf: %s is missing from the pack", name);
        return false;
    }
    if (size != kSjisUcsTableBytes) {
        HostError("mj_ConvSjisUtf: %s has %u bytes, not %u", name, static_cast<unsigned>(size),
                  static_cast<unsigned>(kSjisUcsTableBytes));
        return false;
    }
    std::memcpy(table, data, kSjisUcsTableBytes);
    return true;
}

}  // namespace

void mj_ConvSjisUtf_Init(const PackReader* pack) {
    if (s_initialized) return;
    mahjong_log("mj_ConvSjisUtf_Init start\n");
    s_table_jis2ucs = static_cast<uint8_t*>(OperatorNewArray(kSjisUcsTableBytes));
    if (!s_table_jis2ucs) {
        mahjong_log("s_table_jis2ucs new failed\n");
        return;
    }
    s_table_ucs2jis = static_cast<uint8_t*>(OperatorNewArray(kSjisUcsTableBytes));
    if (!s_table_ucs2jis) {
        mahjong_log("s_table_ucs2jis new failed\n");
        FreeTables();
        return;
    }
    mahjong_log("1 bid = %d\n", static_cast<int>(HashName("jis2ucs.bin")));
    if (!LoadTable(pack, "jis2ucs.bin", s_table_jis2ucs)) {
        FreeTables();
        return;
    }
    mahjong_log("2\n");
    mahjong_log("3\n");
    if (!LoadTable(pack, "ucs2jis.bin", s_table_ucs2jis)) {
        FreeTables();
        return;
    }
    mahjong_log("4\n");
    SetSjisUcsTables(s_table_jis2ucs, s_table_ucs2jis);
    mahjong_log("5\n");
    s_initialized = 1;
    mahjong_log("mj_ConvSjisUtf_Init end\n");
}

void mj_ConvSjisUtf_Utf16ToSjis(char* out, int outSize, const uint16_t* in) {
    if (!s_initialized) {
        mahjong_log("ConvSjisUtf not Initialize\n");
        return;
    }
    Utf16ToSjis(out, outSize, in);
}

void mj_ConvSjisUtf_Term() {
    if (s_initialized) SetSjisUcsTables(nullptr, nullptr);
    FreeTables();
    s_initialized = 0;
}

int mj_ConvSjisUtf_IsInitialized() { return s_initialized; }
