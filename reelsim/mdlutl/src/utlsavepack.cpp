/*
 * Turns hall and diary records into a chunked save image and back. A writer first sums the chunk
 * sizes, takes a zeroed image from Allocate, fills it front to back with the Put helpers and sets
 * the check last. A reader tests the chunk framing before it touches the store, then walks the
 * chunks in file order, gathering names and ids in a ReadState; UCHN and the id lists must
 * therefore stand before the records that refer to them. In a full image the other application's
 * ids and records are kept as raw chunks and written back unchanged.
 */
#include "mdlutl/src/utlsavepack.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utljournal.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/oswstr.h"

namespace {
constexpr uint32_t kHeader = kSavePackChunkHeader;
constexpr uint32_t kUhhlHead = 20;  // sub-chunk header and list number
// Bytes of one diary entry: a 16-bit name position, two bytes left zero, and the record from
// offset 4.
constexpr uint32_t kDiaryElement = 40;
constexpr int kMaxHallsPerList = 7;
// Serves the size bound in utlSavePackMaxSize; the readers leave it to the name table to say when
// it is full.
constexpr int kMaxNames = 42;

// Names and records the current read had to leave out. BeginRead resets it, so it describes the
// last read, whichever store that was for.
int g_dropped = 0;

uint32_t Round4(uint32_t n) { return (n + 3) & ~3u; }
// Size of a chunk with its header and padding: a body of 13 bytes is padded to 16 and gives 32.
uint32_t Chunk(uint32_t body) { return kHeader + Round4(body); }
bool TagIs(const uint8_t* chunk, const char* tag) { return std::memcmp(chunk + 4, tag, 4) == 0; }

// Size, tag, count and param fill the 16 bytes. The size includes the header and the padding, so a
// reader can step from chunk to chunk by it alone. Returns where the body goes.
uint8_t* PutHeader(uint8_t* at, uint32_t size, const char* tag, uint32_t count, uint32_t param) {
    WriteU32LE(at, size);
    std::memcpy(at + 4, tag, 4);
    WriteU32LE(at + 8, count);
    WriteU32LE(at + 12, param);
    return at + kHeader;
}

// A kept copy of the other side's whole chunk, or an empty chunk of the tag.
uint32_t CopySize(const DataSlot& slot) { return slot.data ? slot.size : kHeader; }
// The kept data already begins with its own chunk header, so it is copied whole. It must advance
// by exactly what CopySize reported, or the chunks after it would miss their places in the total.
uint8_t* PutCopy(uint8_t* at, const DataSlot& slot, const char* tag) {
    if (!slot.data) return PutHeader(at, kHeader, tag, 0, 0);
    std::memcpy(at, slot.data, slot.size);
    return at + slot.size;
}

// Body sizes and counts measured once, before the allocation, and used again while writing. The
// store, journal and day marks must not change in between.
struct Shared {
    uint32_t marks, journal, journalCount, names, nameCount;
};

Shared SharedSizes(NameTable* names) {
    Shared s{};
    s.marks = utlDayMarkPackSize();
    s.journal = utlJournalSize(&s.journalCount);
    s.nameCount = uint32_t(utlNameTblPackSize(names, &s.names));
    return s;
}

// HEAD, UCDT, UCDC, UCJR and UCHN; returns where the next chunk goes.
uint8_t* PutShared(uint8_t* at, uint32_t total, const uint8_t* detail, NameTable* names, const Shared& s) {
    // The param of HEAD is the size of the chunks together, without the save-block header;
    // CheckFraming refuses an image where it is zero.
    at = PutHeader(at, kHeader, "HEAD", 0, total);
    at = PutHeader(at, Chunk(12), "UCDT", 1, 0);
    std::memcpy(at, detail, 12);
    at += 12;
    at = PutHeader(at, Chunk(s.marks), "UCDC", 1, 0);
    utlDayMarkPack(at);
    at += Round4(s.marks);
    at = PutHeader(at, Chunk(s.journal), "UCJR", s.journalCount, 0);
    utlJournalWrite(at);
    at += Round4(s.journal);
    at = PutHeader(at, Chunk(s.names), "UCHN", s.nameCount, 0);
    utlNameTblPack(names, at, s.names);
    return at + Round4(s.names);
}

// Ids are 16 bytes long, so the body needs no padding and the returned position is already a
// multiple of four.
uint8_t* PutIds(uint8_t* at, NameTable* names, uint32_t count, const char* tag) {
    at = PutHeader(at, Chunk(16 * count), tag, count, 0);
    utlNameTblPackIds(names, at, 16 * count);
    return at + 16 * count;
}

// The total covers the chunks; the save-block header is added here. On failure the size is left
// unset. Zeroing matters because the Put helpers skip over padding without writing it.
uint8_t* Allocate(uint32_t total, uint32_t* size) {
    uint32_t bytes = kSaveHeaderSize + total;
    auto* image = static_cast<uint8_t*>(osMemAlloc(0, bytes, "utlsavepack", __LINE__));
    if (!image) return nullptr;
    std::memset(image, 0, bytes);
    const char* name = osSaveGetName(2);
    // The field holds 16 bytes, so a name of that length is stored without a terminating zero.
    if (name) std::memcpy(image, name, strnlen(name, 16));
    *size = bytes;
    return image;
}

// The body is the list number followed by the hall block. The param keeps the block's true length,
// since the chunk size is rounded: a block of 70 bytes gives 16 + Round4(74) = 92.
uint8_t* PutHall(uint8_t* at, HallStore* store, const HallEntry* e, uint32_t list, uint32_t namePosition) {
    at = PutHeader(at, kHeader + Round4(4 + e->size), "UHHL", 1, e->size);
    WriteU32LE(at, list);
    std::memcpy(at + 4, e->block, e->size);
    // The name word is replaced in the copy only. In memory it is a reference into the store,
    // which would mean nothing to a later read; in the image it is a position in the UHIN list.
    WriteU32LE(at + 4 + kHbName, namePosition);
    (void)store;
    return at + Round4(4 + e->size);
}

// The chunk framing of an image: every chunk at least a header, a multiple of
// four, inside the data, the first one HEAD with a param, and a TAIL.
const uint8_t* CheckFraming(uint8_t* image, uint32_t size, uint32_t* dataSize) {
    const uint8_t* data = osSaveVerify(image, size);
    if (!data) return nullptr;
    // The length of the chunk data comes from the save-block header, and the walk below is bounded
    // by it.
    uint32_t n = ReadU32LE(image + 16);
    if (n < kHeader || !TagIs(data, "HEAD") || ReadU32LE(data + 12) < 1) return nullptr;
    // The position never passes n, because a chunk longer than the rest is refused; the unsigned
    // difference therefore cannot wrap.
    for (uint32_t at = 0; n - at >= kHeader;) {
        uint32_t c = ReadU32LE(data + at);
        // Refusing sizes below a header also keeps a zero size from holding the walk in one place
        // for ever.
        if (c < kHeader || c % 4 || c > n - at) return nullptr;
        if (TagIs(data + at, "TAIL")) {
            *dataSize = n;
            return data;
        }
        at += c;
    }
    // The data ran out before a TAIL. WalkChunks has no other stop, so such an image cannot be
    // read.
    return nullptr;
}

// Starts a read: the image's data when its framing holds, else null.
const uint8_t* BeginRead(uint8_t* image, uint32_t size) {
    // Reset before the check, so that a refused image reports no drops left over from an earlier
    // read.
    g_dropped = 0;
    uint32_t n = 0;
    return CheckFraming(image, size, &n);
}

// Visits the chunks up to TAIL (the framing check found it).
template <typename Fn>
void WalkChunks(const uint8_t* data, Fn visit) {
    // There is no bounds check here: call it only on data that CheckFraming accepted, and leave
    // the chunk sizes unchanged during the visit.
    for (uint32_t at = 0; !TagIs(data + at, "TAIL"); at += ReadU32LE(data + at)) visit(data + at);
}

// What a reader learns on its way through the chunks.
struct ReadState {
    // The index and the two maps are owned and freed at the end of the read. The id pointers lead
    // into the image, which must outlive this object.
    NameIndexRow* index = nullptr;
    uint32_t indexCount = 0;
    const uint8_t* hallIds = nullptr;
    uint32_t hallIdCount = 0;
    int* hallMap = nullptr;
    const uint8_t* diaryIds = nullptr;
    uint32_t diaryIdCount = 0;
    int* diaryMap = nullptr;
    ~ReadState() {
        utlNameTblIndexFree(index);
        utlNameTblMapFree(hallMap);
        utlNameTblMapFree(diaryMap);
    }
    // Row in the name index for a position in the UHIN list, or -1. The map is built at the first
    // lookup, when the index and the ids have been met. A hall written without a name carries
    // 0xFFFFFFFF, which lies beyond the list and so gives -1.
    int HallRow(uint32_t position) {
        if (!hallMap && hallIds) hallMap = utlNameTblMapIds(index, indexCount, hallIds, hallIdCount);
        return hallMap && position < hallIdCount ? hallMap[position] : -1;
    }
    // The same for the UPIN list; here the mark of a nameless entry is 0xFFFF.
    int DiaryRow(uint32_t position) {
        if (!diaryMap && diaryIds) diaryMap = utlNameTblMapIds(index, indexCount, diaryIds, diaryIdCount);
        return diaryMap && position < diaryIdCount ? diaryMap[position] : -1;
    }
};

// Ids of a UHIN/UPIN chunk, when its count fits its body.
bool Ids(const uint8_t* chunk, const uint8_t** ids, uint32_t* count) {
    uint32_t n = ReadU32LE(chunk + 8);
    // Dividing the body keeps a huge count from overflowing a product: a body of 64 bytes admits
    // up to 4 ids. On failure the outputs stay as they were, so after a first bad list the lookups
    // give -1 and the records take the default name.
    if (n > (ReadU32LE(chunk) - kHeader) / 16) return false;
    *ids = chunk + kHeader;
    *count = n;
    return true;
}

// Adds the name of an index row. Records (flags 0) without a name take the
// default entry; names of the other side's records (flag bit 1) are skipped.
NameEntry* AddName(NameTable* table, ReadState& st, int row, uint16_t flags) {
    NameEntry* def = table->defaultEntry;
    // A record needs an entry to point at, so it shares the default one and takes a reference to
    // it. A caller can then release whatever entry it received in the same way.
    if (row < 0 || !st.index) {
        if (flags & kNameFlagOther) return nullptr;
        utlNameTblAddRef(table, def);
        return def;
    }
    const NameIndexRow& r = st.index[row];
    // The default entry is already in the table and must not be added a second time under its own
    // id.
    if (std::memcmp(r.id, kNameDefaultId, 16) == 0) {
        if (!(flags & kNameFlagOther)) utlNameTblAddRef(table, def);
        return def;
    }
    uint16_t name[kNameMaxChars + 1];
    utlNameTblRowName(&r, name);
    char id[16];
    std::memcpy(id, r.id, 16);
    // When the name cannot be added the record is still kept, under the default entry; only the
    // name is counted as dropped.
    NameEntry* e = utlNameTblAdd(table, name, id, flags);
    if (!e) {
        ++g_dropped;
        if (flags & kNameFlagOther) return nullptr;
        utlNameTblAddRef(table, def);
        return def;
    }
    // Detail and rate are filled in only while the detail is empty, so values an entry already has
    // are not overwritten by those of the image.
    if (e->detail[0] == 0) {
        uint16_t detail[kDetailMaxChars + 1];
        utlNameTblRowDetail(&r, detail);
        utlNameTblSetDetail(e, detail);
        e->rate = utlNameTblRowRate(&r);
    }
    return e;
}

// Adds the names used by the side this store does not own, so hallSide chooses the diary ids.
// Positions without a row are passed over, as no record here depends on them.
void AddOtherNames(NameTable* table, ReadState& st, bool hallSide) {
    uint32_t count = hallSide ? st.diaryIdCount : st.hallIdCount;
    for (uint32_t i = 0; i < count; ++i) {
        int row = hallSide ? st.DiaryRow(i) : st.HallRow(i);
        if (row >= 0) AddName(table, st, row, kNameFlagOther);
    }
}

// Handles the chunks both applications share and ignores other tags. A damaged chunk is skipped or
// reported, and the walk goes on to the next one.
void ReadShared(const uint8_t* chunk, uint8_t* detail, ReadState& st) {
    uint32_t size = ReadU32LE(chunk), count = ReadU32LE(chunk + 8);
    const uint8_t* body = chunk + kHeader;
    uint32_t bodySize = size - kHeader;
    if (TagIs(chunk, "UCHN")) {
        // A second UCHN replaces the first, whose index has to be freed here.
        utlNameTblIndexFree(st.index);
        st.index = utlNameTblIndex(body, bodySize, count);
        st.indexCount = st.index ? count : 0;
        if (!st.index && count) std::printf("utlsavepack: name table damaged\n");
    } else if (TagIs(chunk, "UCDT")) {
        // The body is measured before the copy; one that is too short leaves the detail as it was.
        if (bodySize >= 12) std::memcpy(detail, body, 12);
    } else if (TagIs(chunk, "UCDC")) {
        if (bodySize >= utlDayMarkPackSize()) utlDayMarkUnpack(body);
    } else if (TagIs(chunk, "UCJR")) {
        if (utlJournalRead(body, bodySize, count) < 0) std::printf("utlsavepack: day memos damaged\n");
    }
}

// The UHHL sub-chunks of a UHCR body: one hall each.
void LoadHalls(HallStore* store, const uint8_t* chunk, ReadState& st, bool oneHall) {
    uint32_t end = ReadU32LE(chunk), count = ReadU32LE(chunk + 8);
    uint32_t at = kHeader;
    for (uint32_t turn = 0; turn < count; ++turn) {
        // Fewer bytes are left than the sub-chunk header and list number take, so the fields read
        // below would lie beyond the chunk.
        if (end - at < kUhhlHead) break;
        const uint8_t* sub = chunk + at;
        uint32_t size = ReadU32LE(sub), bytes = ReadU32LE(sub + 12), list = ReadU32LE(sub + 16);
        // With a bad size or tag the start of the next hall is unknown, so loading ends here. The
        // halls already added stay.
        if (size < kUhhlHead || size % 4 || size > end - at || !TagIs(sub, "UHHL")) break;
        at += size;
        // The framing was good and the position has moved on, so a bad length or list number costs
        // this one hall and the next is still tried.
        if (bytes > size - kUhhlHead || list >= uint32_t(kHallLists)) {
            ++g_dropped;
            continue;
        }
        // A hall from the data link is never put in list 0; one sent with that number goes to list
        // 1.
        if (oneHall && list == 0) list = 1;
        // The block is checked while it still lies in the image, before its name word is read or
        // memory is taken for it.
        if (utlHdataCountHalls(store, int(list)) >= kMaxHallsPerList || !utlHdataCheckBlock(sub + 20, bytes, nullptr)) {
            ++g_dropped;
            continue;
        }
        auto* block = static_cast<uint8_t*>(osMemAlloc(0, bytes, "utlhdata block", __LINE__));
        if (!block) return;
        std::memcpy(block, sub + kUhhlHead, bytes);
        // Turns the position in the image into a reference of this store, the reverse of what
        // PutHall does.
        NameEntry* name = AddName(&store->names, st, st.HallRow(ReadU32LE(block + kHbName)), 0);
        WriteU32LE(block + kHbName, utlHdataNameRef(store, name));
        // A full read numbers the halls by their turn in the chunk, which keeps their order; a
        // skipped hall leaves a gap. A single hall joins a list already in use and asks for its
        // next free number.
        uint32_t ordinal = oneHall ? utlHdataNextOrdinal(store, int(list)) : turn;
        // On success the store has taken the block and the name reference. On failure both are
        // still held here and must be given back.
        if (!utlHdataAddEntry(int(list), store, block, bytes, ordinal)) {
            utlNameTblRelease(&store->names, name);
            osMemFree(0, block);
            ++g_dropped;
        }
    }
}

void LoadDiary(PdataStore* store, const uint8_t* chunk, ReadState& st) {
    uint32_t count = ReadU32LE(chunk + 8);
    // A body of 100 bytes has room for 2 entries of 40, so a count of 3 is refused and no entry of
    // the chunk is read.
    if (count > (ReadU32LE(chunk) - kHeader) / kDiaryElement) {
        std::printf("utlsavepack: diary entries damaged\n");
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* el = chunk + kHeader + kDiaryElement * i;
        int row = st.DiaryRow(ReadU16LE(el));
        PdataRequest request{};
        uint16_t name[kNameMaxChars + 1];
        char id[16];
        // Without a row, or with the default id, the request keeps its null name and goes to the
        // default entry.
        if (row >= 0 && std::memcmp(st.index[row].id, kNameDefaultId, 16) != 0) {
            utlNameTblRowName(&st.index[row], name);
            std::memcpy(id, st.index[row].id, 16);
            request.name = name;
            request.id = id;
        }
        utlPdataRecordRead(&request.record, el + 4);
        PdataEntry* e = utlPdataAdd(store, &request);
        if (!e && store->lastError == 2) {
            // The name did not fit: the entry is kept under the default parlour.
            ++g_dropped;
            request.name = nullptr;
            e = utlPdataAdd(store, &request);
        }
        // Another failure, or a second one without the name, loses the record. The rest are still
        // tried, and an entry that failed both ways counts twice, once for its name and once for
        // itself.
        if (!e) {
            ++g_dropped;
            continue;
        }
        // The same rule as in AddName: an entry that already has a detail keeps it and its rate.
        if (row >= 0 && e->name && e->name->detail[0] == 0) {
            uint16_t detail[kDetailMaxChars + 1];
            utlNameTblRowDetail(&st.index[row], detail);
            utlNameTblSetDetail(e->name, detail);
            e->name->rate = utlNameTblRowRate(&st.index[row]);
        }
    }
}

void ReportDropped() {
    if (g_dropped) std::printf("utlsavepack: %d names or records did not fit\n", g_dropped);
}

uint32_t HallCount(HallStore* store) {
    uint32_t n = 0;
    for (int l = 0; l < kHallLists; ++l) n += uint32_t(utlHdataCountHalls(store, l));
    return n;
}
}  // namespace

// Reckoned from the stores' own limits, not a fixed 458,638 bytes: a fixed
// figure below what full stores write made such a save fail to load.
uint32_t utlSavePackMaxSize() {
    const uint32_t head = kHeader, tail = kHeader;
    const uint32_t detail = Chunk(12);
    // 1826 - 365 is 1461, the figure the journal line uses too. At four to a byte, rounded up,
    // that makes 366 bytes, and the chunk comes to 16 + 368 = 384.
    const uint32_t marks = Chunk((1826 - 365 + 3) / 4);
    const uint32_t journal = Chunk(1461 * (4 + 2 * kJournalMaxChars));
    const uint32_t nameTable = Chunk(kMaxNames * (16 + 2 + 2 * kNameMaxChars + 2 + 2 * kDetailMaxChars));
    // An image carries the id lists of both sides, and either may name the whole table.
    const uint32_t idIndexHd = Chunk(16 * kMaxNames), idIndexPd = Chunk(16 * kMaxNames);
    // Every list full of the largest halls, and the whole day-record budget.
    const uint32_t largestHall =
        kUhhlHead + kHallHeaderSize + 2 * kHallMaxIslands + 4 * kHallMaxIslands * kHallMaxMachines;
    const uint32_t hallRecords = kHeader + kHallLists * kMaxHallsPerList * largestHall + 8 * uint32_t(kHallBudget);
    const uint32_t pdataCore = Chunk(kDiaryElement * kSavePackDiaryCapacity);
    return kSaveHeaderSize + head + detail + marks + journal + nameTable + idIndexHd + idIndexPd + hallRecords +
           pdataCore + tail;
}

// The hall figure already includes its sub-chunk header, so the framing counted here is one
// header, 16 bytes, more than utlSavePackWriteOneHall writes.
uint32_t utlSavePackMaxOneHallSize() {
    // One name, its id, and the largest hall holding the whole day-record budget.
    const uint32_t name = Chunk(16 + 2 + 2 * kNameMaxChars + 2 + 2 * kDetailMaxChars);
    const uint32_t hall = kUhhlHead + kHallHeaderSize + 2 * kHallMaxIslands + 4 * kHallMaxIslands * kHallMaxMachines +
                          8 * uint32_t(kHallBudget);
    return kSaveHeaderSize + kHeader + name + Chunk(16) + kHeader + kHeader + Round4(hall) + kHeader;
}

// Null when the image cannot be allocated; otherwise the caller frees it with utlSavePackFree. The
// hall count may be null if it is not wanted.
uint8_t* utlSavePackWriteHall(HallStore* store, uint32_t* size, uint32_t* hallCount) {
    uint32_t halls = HallCount(store);
    if (hallCount) *hallCount = halls;
    // The count goes into the first word of the detail before PutShared copies that to UCDT.
    WriteU32LE(store->detail, halls);
    Shared s = SharedSizes(&store->names);
    uint32_t records = kHeader;
    for (int l = 0; l < kHallLists; ++l)
        for (int i = 0; HallEntry* e = utlHdataEntryAt(store, l, i); ++i) records += kHeader + Round4(4 + e->size);
    // This sum must match the Put calls below term by term, since it decides both the allocation
    // and the total in HEAD.
    uint32_t total = kHeader + Chunk(12) + Chunk(s.marks) + Chunk(s.journal) + Chunk(s.names) +
                     Chunk(16 * s.nameCount) + CopySize(store->slots[kHdataSlotDiaryIds]) + records +
                     CopySize(store->slots[kHdataSlotDiaryRecords]) + kHeader;
    uint8_t* image = Allocate(total, size);
    if (!image) return nullptr;
    uint8_t* at = PutShared(image + kSaveHeaderSize, total, store->detail, &store->names, s);
    at = PutIds(at, &store->names, s.nameCount, "UHIN");
    at = PutCopy(at, store->slots[kHdataSlotDiaryIds], "UPIN");
    at = PutHeader(at, records, "UHCR", halls, 0);
    for (int l = 0; l < kHallLists; ++l)
        for (int i = 0; HallEntry* e = utlHdataEntryAt(store, l, i); ++i) {
            // The sort index is the name's position in the UHIN list written above.
            const NameEntry* name = utlHdataBlockName(store, e->block);
            at = PutHall(at, store, e, uint32_t(l), name ? name->sortIndex : 0xFFFFFFFFu);
        }
    at = PutCopy(at, store->slots[kHdataSlotDiaryRecords], "UPCR");
    PutHeader(at, kHeader, "TAIL", 0, 0);
    // The check has to come after the last change to the image.
    osSaveSetCheck(image, *size);
    return image;
}

uint8_t* utlSavePackWriteDiary(PdataStore* store, uint32_t* size) {
    // Only levels[0] is counted and written, so the other levels are popped before anything is
    // measured.
    utlPdataPopAll(store);
    Shared s = SharedSizes(&store->names);
    uint32_t entries = uint32_t(utlPdataCountList(&store->levels[0]));
    uint32_t total = kHeader + Chunk(12) + Chunk(s.marks) + Chunk(s.journal) + Chunk(s.names) +
                     CopySize(store->slots[kPdataSlotHallIds]) + Chunk(16 * s.nameCount) +
                     CopySize(store->slots[kPdataSlotHallRecords]) + Chunk(kDiaryElement * entries) + kHeader;
    uint8_t* image = Allocate(total, size);
    if (!image) return nullptr;
    uint8_t* at = PutShared(image + kSaveHeaderSize, total, store->detail, &store->names, s);
    at = PutCopy(at, store->slots[kPdataSlotHallIds], "UHIN");
    at = PutIds(at, &store->names, s.nameCount, "UPIN");
    at = PutCopy(at, store->slots[kPdataSlotHallRecords], "UHCR");
    at = PutHeader(at, Chunk(kDiaryElement * entries), "UPCR", entries, 0);
    // The elements follow each other without gaps: 3 entries make a chunk of 16 + 120 = 136 bytes.
    for (ListNode* n = osListFirst(&store->levels[0]); osListIsData(n); n = n->next, at += kDiaryElement) {
        const PdataEntry* e = reinterpret_cast<const PdataEntry*>(n);
        WriteU16LE(at, e->name ? e->name->sortIndex : 0xFFFF);
        utlPdataRecordWrite(&e->record, at + 4);
    }
    PutHeader(at, kHeader, "TAIL", 0, 0);
    osSaveSetCheck(image, *size);
    return image;
}

int utlSavePackReadHall(HallStore* store, uint8_t* image, uint32_t size) {
    const uint8_t* data = BeginRead(image, size);
    if (!data) return 0;
    // The budget is read before the store is torn down, because the new one is set up with it.
    int32_t budget = store->budgetLimit;
    utlHdataTerm(store);
    utlHdataInit(store, budget);
    ReadState st;
    WalkChunks(data, [&](const uint8_t* c) {
        ReadShared(c, store->detail, st);
        if (TagIs(c, "UHIN")) {
            Ids(c, &st.hallIds, &st.hallIdCount);
        } else if (TagIs(c, "UPIN")) {
            // The whole chunk is kept, header included, in the form PutCopy needs at the next
            // save. Its ids are also read now, for the names added at the end.
            utlDataSet(&store->slots[kHdataSlotDiaryIds], c, ReadU32LE(c));
            Ids(c, &st.diaryIds, &st.diaryIdCount);
        } else if (TagIs(c, "UHCR")) {
            LoadHalls(store, c, st, false);
        } else if (TagIs(c, "UPCR")) {
            utlDataSet(&store->slots[kHdataSlotDiaryRecords], c, ReadU32LE(c));
        }
    });
    // The diary's names last, so that the own names always find room.
    AddOtherNames(&store->names, st, true);
    ReportDropped();
    return 1;
}

int utlSavePackReadDiary(PdataStore* store, uint8_t* image, uint32_t size) {
    const uint8_t* data = BeginRead(image, size);
    if (!data) return 0;
    // Freed first, so that an image lacking one of these chunks leaves the slot empty and not
    // filled from an earlier read. The entries already in the store are not cleared here.
    for (auto& slot : store->slots) utlDataFree(&slot);
    ReadState st;
    WalkChunks(data, [&](const uint8_t* c) {
        ReadShared(c, store->detail, st);
        if (TagIs(c, "UHIN")) {
            utlDataSet(&store->slots[kPdataSlotHallIds], c, ReadU32LE(c));
            Ids(c, &st.hallIds, &st.hallIdCount);
        } else if (TagIs(c, "UPIN")) {
            Ids(c, &st.diaryIds, &st.diaryIdCount);
        } else if (TagIs(c, "UHCR")) {
            utlDataSet(&store->slots[kPdataSlotHallRecords], c, ReadU32LE(c));
        } else if (TagIs(c, "UPCR")) {
            LoadDiary(store, c, st);
        }
    });
    AddOtherNames(&store->names, st, false);
    ReportDropped();
    return 1;
}

// Sends the hall through a table of its own, so that its one name is at position 0 and no other
// name of the store goes along. Null when no hall was handed over or memory runs out.
uint8_t* utlSavePackWriteOneHall(HallStore* store, uint32_t* size) {
    HallEntry* e = store->popupHall;
    if (!e) return nullptr;
    NameTable temp;
    if (!utlNameTblInit(&temp, osTag("TEMP"), 1)) return nullptr;
    const NameEntry* own = utlHdataBlockName(store, e->block);
    uint16_t name[kNameMaxChars + 1];
    osWstrCpy(name, utlNameTblName(own));
    // A hall with an empty name is sent as "?", so the receiver has a text to add.
    if (!name[0]) osUtf8ToWstr(name, "?", kNameMaxChars);
    utlNameTblAdd(&temp, name, nullptr, 0);
    Shared s{};
    s.nameCount = uint32_t(utlNameTblPackSize(&temp, &s.names));
    uint32_t hall = kHeader + Round4(4 + e->size);
    uint32_t total = kHeader + Chunk(s.names) + Chunk(16) + kHeader + hall + kHeader;
    uint8_t* image = Allocate(total, size);
    if (image) {
        uint8_t* at = PutHeader(image + kSaveHeaderSize, kHeader, "HEAD", 0, total);
        at = PutHeader(at, Chunk(s.names), "UCHN", 1, 0);
        utlNameTblPack(&temp, at, s.names);
        at = PutIds(at + Round4(s.names), &temp, 1, "UHIN");
        at = PutHeader(at, kHeader + hall, "UHCR", 1, 0);
        // A mode that is no list number is written as list 0, which the receiving side changes to
        // 1.
        uint32_t list = store->popupMode >= 0 && store->popupMode < kHallLists ? uint32_t(store->popupMode) : 0;
        at = PutHall(at, store, e, list, 0);
        PutHeader(at, kHeader, "TAIL", 0, 0);
        osSaveSetCheck(image, *size);
        // Size, record word and name of the image are noted in the store only once it is complete.
        store->imageSize = *size;
        store->imageWord = ReadU32LE(e->block + kHbRecords);
        osWstrCpy(store->imageName, name);
    }
    utlNameTblTerm(&temp);
    return image;
}

// Adds to the store without emptying it, unlike the full read. The result 1 says that the framing
// held; a hall refused by a full list or a failed block check shows in utlSavePackDropped.
int utlSavePackReadOneHall(HallStore* store, uint8_t* image, uint32_t size) {
    const uint8_t* data = BeginRead(image, size);
    if (!data) return 0;
    ReadState st;
    WalkChunks(data, [&](const uint8_t* c) {
        if (TagIs(c, "UCHN")) {
            // ReadShared wants somewhere to put the detail, though it does not write there for a
            // UCHN chunk.
            uint8_t ignored[12];
            ReadShared(c, ignored, st);
        } else if (TagIs(c, "UHIN")) {
            Ids(c, &st.hallIds, &st.hallIdCount);
        } else if (TagIs(c, "UHCR")) {
            LoadHalls(store, c, st, true);
        }
    });
    ReportDropped();
    return 1;
}

void utlSavePackFree(uint8_t* image) {
    if (image) osMemFree(0, image);
}

int utlSavePackDropped() { return g_dropped; }
