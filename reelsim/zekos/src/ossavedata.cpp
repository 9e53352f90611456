/*
 * Keeps the program's save identity, seals and checks save blocks with a checksum, and drives the
 * console's save-data dialog. A caller fills a SavedataRequest and passes it to osSavedataStart,
 * which translates it into the utility's parameters in one static work record. osSavedataUpdate
 * must then be called repeatedly until it sees the utility finished; there it writes the results
 * back into the request and raises the done flag. The request, its buffers and the flag therefore
 * have to stay alive until that point. The block check is separate: the writer runs osSaveSetCheck
 * before saving, and the reader runs osSaveVerify after loading.
 */
#include "zekos/src/ossavedata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "zekos/src/osmem.h"
#include "zekos/src/osutility.h"

namespace {

char g_gameName[10] = {};
// Indexed by kind (0 to 2), as are the arrays below, so their order must stay the same.
// osSaveSetGameName overwrites the front of each name: a nine-character code ABCD12345 makes the
// first one ABCD12345-SIM.
char g_names[3][24] = {"xxxxxxxxx-SIM", "xxxxxxxxx-EXTRA", "xxxxxxxxx-UTL"};
const char* const kBases[3] = {"d1", "d2", "du"};
const char* const kTitles[3] = {"シミュレーション", "ホールコンサルティング", "KESTREL UTILITY"};
const char* const kNewTitles[3] = {"シミュレーション新規作成", "ホールコンサルティング新規作成",
                                   "KESTREL UTILITY 新規作成"};
// How many numbered saves the list operations offer for each kind. It must stay below the ten rows
// of nameList so that an empty name follows the last one.
const int kSavedataSlots[3] = {9, 1, 1};
// The key the utility enciphers saves with: fixed for good once data was saved.
const uint8_t kSaveKey[16] = {0x51, 0x54, 0x56, 0x52, 0x34, 0x30, 0x38, 0x31,
                              0x37, 0x2D, 0x72, 0x65, 0x65, 0x6C, 0x73, 0x21};
const char kMemoryStick[] = "メモリースティック";
const char kTm[] = "™";

// Holds what the utility is given pointers to while it runs, which is why it is static and not on
// the stack of osSavedataStart.
struct SavedataWork {
    console::SavedataParams params;
    // Owned by the caller; osSavedataUpdate writes the results through it.
    SavedataRequest* request;
    // May be null, in which case completion shows only in the request and in the active utility
    // being cleared.
    int* doneFlag;
    int done;
    char nameList[10][20];
    char usedName[20];
    uint32_t freeSpace[5];
    char dataInfo[64];
    uint32_t usedSpace[7];
};
SavedataWork g_savedata_work;

// Cuts src to fit and always ends it with a zero: a 12-character text in a 10-byte field keeps 9.
// dstSize must be at least 1, because dstSize - 1 is unsigned.
void Copy(char* dst, size_t dstSize, const char* src) {
    size_t n = strnlen(src, dstSize - 1);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

}  // namespace

void osSaveSetGameName(const char* code) {
    std::memset(g_gameName, 0, sizeof g_gameName);
    // Takes at most nine characters, leaving the tenth byte of g_gameName as its terminator.
    size_t n = code ? strnlen(code, 9) : 0;
    std::memcpy(g_gameName, code, n);
    for (auto& name : g_names) std::memcpy(name, g_gameName, n);
}

const char* osSaveGetGameName() { return g_gameName; }
const char* osSaveGetName(int kind) { return kind >= 0 && kind < 3 ? g_names[kind] : nullptr; }
uint32_t osSaveGetHeaderSize() { return kSaveHeaderSize; }
const char* osSaveGetFileName() { return "DATA.BIN"; }
const char* osSaveGetNameBase(int kind) { return kind >= 0 && kind < 3 ? kBases[kind] : nullptr; }
const char* osSavedataProductTitle() { return "KESTREL SLOT SIMULATOR\nREELS OF THE NIGHT"; }

uint32_t osSaveChecksum(const uint8_t* data, uint32_t size, uint32_t seed) {
    // The low half of the seed starts the byte sum and the high half starts the sum of sums. With
    // seed 0x5020, no data gives 0x5020 back, and a single byte 1 gives 0x50215021.
    uint32_t a = seed & 0xFFFF, b = seed >> 16;
    while (size > 0) {
        // 5552 is Adler-32's usual run length: the longest for which b cannot overflow 32 bits
        // before the reductions below, given sums that start reduced.
        uint32_t n = size < 5552 ? size : 5552;
        size -= n;
        while (n--) {
            a += *data++;
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

uint32_t osSaveSetCheck(uint8_t* block, uint32_t totalSize) {
    if (!block || totalSize < kSaveHeaderSize) return 0;
    // The header is not counted: a 100-byte block stores a data size of 76. The sum covers only
    // the bytes after the header, so changing the header's first 16 bytes does not invalidate it,
    // while changing the data calls for a new call here.
    uint32_t dataSize = totalSize - kSaveHeaderSize;
    uint32_t sum = osSaveChecksum(block + kSaveHeaderSize, dataSize, kSaveChecksumSeed);
    WriteU32LE(block + 16, dataSize);
    WriteU32LE(block + 20, sum);
    return sum;
}

uint8_t* osSaveVerify(uint8_t* block, uint32_t size) {
    if (!block || size < kSaveHeaderSize) return nullptr;
    uint32_t dataSize = ReadU32LE(block + 16);
    // The subtraction cannot wrap because size was checked against the header just above. A stored
    // size smaller than what was read is accepted, so trailing padding does no harm.
    if (dataSize > size - kSaveHeaderSize) return nullptr;
    uint32_t sum = osSaveChecksum(block + kSaveHeaderSize, dataSize, kSaveChecksumSeed);
    return sum == ReadU32LE(block + 20) ? block + kSaveHeaderSize : nullptr;
}

char* osSavedataMsgSleep(char* buffer) {
    std::sprintf(buffer,
                 "%s%sのチェック中、\n又はセーブ・ロード・データ削除の処理中に\nスリープモードに入りました。\n"
                 "中断された処理をリトライします。",
                 kMemoryStick, kTm);
    return buffer;
}

char* osSavedataMsgBroken(char* buffer) {
    std::strcpy(buffer, "ロードに失敗しました。\nセーブデータが壊れています。\n破損したセーブデータを削除しますか？");
    return buffer;
}

char* osSavedataMsgNoSpace(char* buffer, int kind, uint32_t kilobytes) {
    // An unknown kind leaves the title blank and the rest of the message intact.
    const char* title = kind >= 0 && kind < 3 ? kTitles[kind] : "";
    std::sprintf(buffer,
                 "%s%sの空き容量が不足しています。\n%sの作成には%uKB以上の空き容量が必要です。\n"
                 "データ削除機能を起動してよろしいですか？",
                 kMemoryStick, kTm, title, unsigned(kilobytes));
    return buffer;
}

// Builds the text in heap 0, so it must go back through osSavedataFreeDetail. Returns null when
// there is no memory. The utility receives this text by pointer, so it may be freed only once the
// request is done.
char* osSavedataMakeDetail(int parlours, int diaryEntries, int64_t balance) {
    auto* text = static_cast<char*>(osMemAlloc(0, 1024, "savedata detail", __LINE__));
    if (!text) return nullptr;
    const char* sign = balance < 0 ? "-" : "";
    int64_t v = balance < 0 ? -balance : balance;
    // Capping at 99,999,999 keeps the int casts in range and means two commas are enough.
    if (v > 99999999) v = 99999999;
    char amount[32];
    // Groups the digits by threes: -1234567 gives 1, 234 and 567, printed as -1,234,567. The later
    // groups are zero-padded, so 1000005 prints as 1,000,005.
    if (v >= 1000000)
        std::snprintf(amount, sizeof amount, "%s%d,%03d,%03d", sign, int(v / 1000000), int(v / 1000 % 1000),
                      int(v % 1000));
    else if (v >= 1000)
        std::snprintf(amount, sizeof amount, "%s%d,%03d", sign, int(v / 1000), int(v % 1000));
    else
        std::snprintf(amount, sizeof amount, "%s%d", sign, int(v));
    std::snprintf(text, 1024, "登録店舗数:%d件\nダイアリー記録件数:%d件\n総収支:%s円", parlours, diaryEntries, amount);
    return text;
}

void osSavedataFreeDetail(char* text) { osMemFree(0, text); }

void osSavedataInit() { std::memset(static_cast<void*>(&g_savedata_work), 0, sizeof g_savedata_work); }
void osSavedataTerm() {}

// Returns 1 when the utility was started and 0 when the request is refused, another utility is
// active or the start fails. Success here says nothing of the save itself, which is reported later
// by osSavedataUpdate.
int osSavedataStart(SavedataRequest* r, int* doneFlag) {
    if (!r || r->operation > 8) return 0;
    if (osUtilityGetActive() != kUtilityNone) return 0;
    osUtilitySetActive(kUtilitySavedata);
    g_savedata_work.request = r;
    g_savedata_work.doneFlag = doneFlag;
    if (doneFlag) *doneFlag = 0;
    g_savedata_work.done = 0;
    console::SavedataParams& p = g_savedata_work.params;
    // Clears what the previous request left, so a field that this operation does not set stays
    // zero or null.
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    std::memset(g_savedata_work.nameList, 0, sizeof g_savedata_work.nameList);
    osUtilityFillCommon(&p.base, 1536);
    p.mode = int(r->operation);
    p.overwrite = r->overwrite != 0;
    std::memcpy(p.key, kSaveKey, sizeof kSaveKey);
    p.secureVersion = 0;
    int kind = int(r->kind);
    bool validKind = kind >= 0 && kind < 3;
    uint32_t op = r->operation;
    // These flags pick the fields each operation needs. Operations 0 to 3 name one save, 4 to 6
    // offer a list, 7 gets no names or data, and 8 names one save and also asks for space figures.
    // Operations 1, 3, 5 and 8 pass a data size in, while 0, 2 and 4 get one back in
    // osSavedataUpdate.
    bool gameName = op != 7, saveName = op == 0 || op == 1 || op == 2 || op == 3 || op == 8;
    bool list = op >= 4 && op <= 6, file = op <= 5 || op == 8, data = op <= 5 || op == 8;
    bool dataSize = op == 1 || op == 3 || op == 5 || op == 8;
    bool set = dataSize;
    if (gameName) Copy(p.gameName, sizeof p.gameName, g_gameName);
    if (saveName && validKind) {
        // A number outside 0 to 99 becomes 0 to keep two digits: kind 0 with number 7 gives d107,
        // with number 123 d100.
        int n = r->saveNumber >= 0 && r->saveNumber < 100 ? r->saveNumber : 0;
        std::snprintf(p.saveName, sizeof p.saveName, "%s%02d", kBases[kind], n);
    }
    if (list) {
        // Kind 0 lists d100 to d108. The rows after the last name are empty from the memset above,
        // and an invalid kind leaves the whole list empty.
        for (int i = 0; validKind && i < kSavedataSlots[kind]; ++i)
            std::snprintf(g_savedata_work.nameList[i], sizeof g_savedata_work.nameList[i], "%s%02d", kBases[kind], i);
        p.saveNameList = g_savedata_work.nameList;
    }
    if (file) Copy(p.fileName, sizeof p.fileName, "DATA.BIN");
    if (data) {
        p.dataBuf = r->dataBuffer;
        p.dataBufSize = r->dataBufferSize;
    }
    if (dataSize) p.dataSize = r->dataSize;
    if (set && validKind) {
        p.title = osSavedataProductTitle();
        p.saveTitle = kTitles[kind];
        p.detail = r->detail;
        p.parentalLevel = 1;
        auto copy = [](console::SavedataFile& to, const SavedataFileRecord& from) {
            to = console::SavedataFile{from.buffer, from.bufferSize, from.size, from.reserved};
        };
        copy(p.icon0, r->icon0), copy(p.icon1, r->icon1), copy(p.pic1, r->pic1), copy(p.snd0, r->snd0);
        if (op != 8) {
            copy(p.newDataIcon, r->newDataIcon);
            p.newDataTitle = kNewTitles[kind];
        }
    }
    // The answers land in the static arrays, cleared first so figures from an earlier query cannot
    // be mistaken for new ones. dataInfo holds the game name in its first 16 bytes and the save
    // name in the 20 after them.
    if (op == 8) {
        std::memset(g_savedata_work.freeSpace, 0, sizeof g_savedata_work.freeSpace);
        std::memset(g_savedata_work.usedSpace, 0, sizeof g_savedata_work.usedSpace);
        std::memset(g_savedata_work.dataInfo, 0, sizeof g_savedata_work.dataInfo);
        Copy(g_savedata_work.dataInfo, 16, g_gameName);
        Copy(g_savedata_work.dataInfo + 16, 20, p.saveName);
        p.freeSpace = g_savedata_work.freeSpace;
        p.dataInfo = g_savedata_work.dataInfo;
        p.usedSpace = g_savedata_work.usedSpace;
    }
    // Gives up the claim made above, or no later utility could start.
    if (console::SavedataInitStart(&p) < 0) {
        osUtilitySetActive(kUtilityNone);
        return 0;
    }
    return 1;
}

// One step of the dialog, meant to be called regularly while a request runs. It acts on three
// states: 2 keeps the utility drawing, 3 begins its shutdown, and 0 collects the result. In the
// others it just waits.
void osSavedataUpdate(int speed) {
    if (osUtilityGetActive() != kUtilitySavedata || !g_savedata_work.request) return;
    switch (console::SavedataGetStatus()) {
        case 0: {
            SavedataRequest* r = g_savedata_work.request;
            g_savedata_work.done = 1;
            if (g_savedata_work.doneFlag) *g_savedata_work.doneFlag = 1;
            int raw = g_savedata_work.params.base.result;
            r->rawResult = raw;
            // A raw 0 stays 0, 1 and 2 become 1, and the rest, negative errors included, become 2.
            r->result = raw == 0 ? 0 : (raw == 1 || raw == 2) ? 1 : 2;
            if (r->operation == 0 || r->operation == 2 || r->operation == 4) {
                if (r->result == 0) {
                    // The user may have picked a save from the list, so the number is read back
                    // from the name: d107 with base d1 leaves 07, which atoi reads as 7. A name
                    // with another base gives -1.
                    const char* base = kBases[r->kind < 3 ? r->kind : 0];
                    size_t n = std::strlen(base);
                    r->saveNumber =
                        std::strncmp(g_savedata_work.params.saveName, base, n) == 0 ? std::atoi(g_savedata_work.params.saveName + n) : -1;
                    r->dataSize = g_savedata_work.params.dataSize;
                } else {
                    r->saveNumber = -1;
                }
            }
            // Ends the request: the guard at the top now ignores further calls, so the results are
            // written once.
            osUtilitySetActive(kUtilityNone);
            break;
        }
        case 2: {
            int e = console::SavedataUpdate(speed);
            if (e < 0) std::printf("sceUtilitySavedataUpdate failed - %d\n", e);
            break;
        }
        case 3: {
            int e = console::SavedataShutdownStart();
            if (e < 0) std::printf("sceUtilitySavedataShutdownStart failed - %d\n", e);
            break;
        }
        default:
            break;
    }
}

// Turns false as soon as the status is 0, which can be before osSavedataUpdate has stored the
// results; wait on the done flag to read those.
bool osSavedataIsBusy() {
    if (osUtilityGetActive() != kUtilitySavedata) return false;
    int s = console::SavedataGetStatus();
    return s >= 1 && s <= 4;
}
// Filled by operation 8 only; 0 after osSavedataInit until such a query has been answered.
uint32_t osSavedataGetUsedKB() { return g_savedata_work.usedSpace[1]; }
