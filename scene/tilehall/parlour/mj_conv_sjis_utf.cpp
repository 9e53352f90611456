#include "scene/tilehall/parlour/mj_conv_sjis_utf.h"

#include <cstring>

#include "host/Console.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/TextCodes.h"
#include "scene/common/ConvSjisUtf.h"
#include "scene/tilehall/engine/mj_random.h"

namespace {

uint8_t s_initialized = 0;

// The entry must fill the table exactly. A table of any other size is damaged
// disc data: copied as far as it goes, a shorter one would turn every code past
// its end into nothing (names and numbers shown wrong), and a longer one is not
// this table at all; both are refused, with an error, and conversion stays off.
bool LoadTable(const PackReader* pack, const char* name, uint8_t* table) {
    const int64_t size = Util_CopyConvSjisUtfEntry(pack, name, table);
    if (size < 0) {
        HostError("mj_ConvSjisUtf: %s is missing from the pack", name);
        return false;
    }
    if (size != static_cast<int64_t>(kSjisUcsTableBytes)) {
        HostError("mj_ConvSjisUtf: %s has %u bytes, not %u", name, static_cast<unsigned>(size),
                  static_cast<unsigned>(kSjisUcsTableBytes));
        return false;
    }
    return true;
}

}  // namespace

void mj_ConvSjisUtf_Init(const PackReader* pack) {
    if (s_initialized) return;
    mahjong_log("mj_ConvSjisUtf_Init start\n");
    const int failed = Util_AllocConvSjisUtf();
    if (failed) {
        mahjong_log(failed == 1 ? "s_table_jis2ucs new failed\n" : "s_table_ucs2jis new failed\n");
        Util_FreeConvSjisUtf();
        return;
    }
    mahjong_log("1 bid = %d\n", static_cast<int>(HashName("jis2ucs.bin")));
    if (!LoadTable(pack, "jis2ucs.bin", Util_ConvSjisUtfJis2Ucs())) {
        Util_FreeConvSjisUtf();
        return;
    }
    mahjong_log("2\n");
    mahjong_log("3\n");
    if (!LoadTable(pack, "ucs2jis.bin", Util_ConvSjisUtfUcs2Jis())) {
        Util_FreeConvSjisUtf();
        return;
    }
    mahjong_log("4\n");
    Util_InstallConvSjisUtf();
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
    Util_FreeConvSjisUtf();
    s_initialized = 0;
}

int mj_ConvSjisUtf_IsInitialized() { return s_initialized; }
