#include "mdlutl/src/popupdatalink.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "mdlutl/src/utlsavepack.h"

namespace {
constexpr int kListRoom = 7;
constexpr int kReceiverWaits[3] = {66, 44, 55};
}  // namespace

void popDataLinkOfferFromStore(const HallStore* store, const char* tag, DataLinkOffer* o) {
    std::memset(o, 0, sizeof *o);
    o->list = store->popupMode >= 0 && store->popupMode < kHallLists ? uint32_t(store->popupMode) : 0;
    o->imageSize = store->imageSize;
    o->records = store->imageWord;
    std::memcpy(o->name, store->imageName, sizeof o->name);
    o->name[kNameMaxChars] = 0;
    if (tag) std::strncpy(o->tag, tag, sizeof o->tag - 1);
    const uint32_t d = store->currentDate;
    o->year = uint8_t(d & 15), o->month = uint8_t(d >> 4 & 15), o->day = uint8_t(d >> 8 & 31);
}

void popDataLinkOfferWrite(const DataLinkOffer* o, uint8_t* b) {
    std::memset(b, 0, kDataLinkOfferSize);
    WriteU32LE(b + 0, o->list);
    WriteU32LE(b + 4, o->imageSize);
    WriteU32LE(b + 8, o->records);
    for (int i = 0; i <= kNameMaxChars; ++i) WriteU16LE(b + 12 + 2 * i, o->name[i]);
    std::memcpy(b + 36, o->tag, 7);
    b[44] = o->year, b[45] = o->month, b[46] = o->day;
}

bool popDataLinkOfferRead(const uint8_t* b, uint32_t length, DataLinkOffer* o) {
    std::memset(o, 0, sizeof *o);
    if (!b || length < kDataLinkOfferSize) return false;
    const uint32_t list = ReadU32LE(b + 0), size = ReadU32LE(b + 4);
    if (list >= uint32_t(kHallLists) || size == 0 || size > utlSavePackMaxOneHallSize()) return false;
    int end = -1;
    for (int i = 0; i <= kNameMaxChars && end < 0; ++i)
        if (ReadU16LE(b + 12 + 2 * i) == 0) end = i;
    if (end < 0) return false;
    o->list = list, o->imageSize = size, o->records = ReadU32LE(b + 8);
    for (int i = 0; i < end; ++i) o->name[i] = ReadU16LE(b + 12 + 2 * i);
    std::memcpy(o->tag, b + 36, 7);
    o->year = b[44], o->month = b[45], o->day = b[46];
    return true;
}

int popDataLinkTargetList(const DataLinkOffer* o) { return o->list == 0 ? 1 : int(o->list); }

int popDataLinkAcceptRow(HallStore* store, const DataLinkOffer* o) {
    const int list = popDataLinkTargetList(o);
    if (utlHdataCountHalls(store, list) >= kListRoom) return list == 2 ? 26 : 25;
    if (store->budgetLeft < 0 || uint32_t(store->budgetLeft) < o->records) return 27;
    return 0;
}

int popDataLinkRegroupWait(bool sender, int retries) {
    if (sender) return 600;
    return retries >= 0 && retries < 3 ? kReceiverWaits[retries] : -1;
}
