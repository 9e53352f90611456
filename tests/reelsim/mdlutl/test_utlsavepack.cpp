// The record save pack between the hall-data and the play-diary stores.
#include <cstring>

#include "HallFixture.h"
#include "common/bytes/Bytes.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/ossavedata.h"

namespace {

// Builds save images from a hall-data store and a play-diary store, reads them back into either
// one and inspects the chunks by tag. Both writers hand over an image that is copied into a vector
// and freed at once, so a test may alter bytes at will. An altered image needs Recheck before a
// reader gets past the checksum to the chunk rules. A store that reads the other side's image
// carries the foreign chunks along, and its next write gives them back; the round-trip tests
// compare those bytes.
class SavePackTest : public HallTest {
protected:
    PdataStore diary{};
    void SetUp() override {
        HallTest::SetUp();
        osSaveSetGameName("QTVR40817");
        ASSERT_EQ(utlPdataInit(&diary, osTag("PDBS"), kSavePackDiaryCapacity), 1);
        // This one name is why a diary without visits still writes a count of 1 in UCHN and UPIN.
        utlNameTblAdd(&diary.names, P(W("DIARY")), nullptr, kNameFlagDefault);
    }
    void TearDown() override {
        utlPdataTerm(&diary);
        HallTest::TearDown();
    }
    using Image = std::vector<uint8_t>;
    // Copies first and frees second; the raw image pointer must not be used after this call.
    static Image Take(uint8_t* image, uint32_t size) {
        Image out(image, image + size);
        utlSavePackFree(image);
        return out;
    }
    Image WriteHall() {
        uint32_t size = 0, halls = 0;
        uint8_t* image = utlSavePackWriteHall(&store, &size, &halls);
        return Take(image, size);
    }
    Image WriteDiary() {
        uint32_t size = 0;
        uint8_t* image = utlSavePackWriteDiary(&diary, &size);
        return Take(image, size);
    }
    // The chunk of a tag in an image, header included.
    static Image ChunkOf(const Image& image, const char* tag) {
        // A chunk starts with its whole size, header included, followed by the tag at +4, a count
        // at +8 and a parameter at +12. Adding the size therefore lands on the next chunk: HEAD is
        // 16 bytes, so the second chunk starts at kSaveHeaderSize + 16. The sizes must be intact
        // for the walk to advance.
        for (uint32_t at = kSaveHeaderSize; at + 16 <= image.size(); at += ReadU32LE(&image[at]))
            if (std::memcmp(&image[at + 4], tag, 4) == 0) return Image(&image[at], &image[at] + ReadU32LE(&image[at]));
        // An absent tag gives an empty image, which callers can tell from a chunk without content,
        // since that still has its 16 header bytes.
        return {};
    }
    // Adds a visit on day d of June 2007. The request points into the local string, which lives
    // until the add returns; the result is null when the diary takes no entry.
    PdataEntry* Visit(const std::string& name, int d, uint32_t in, uint32_t out) {
        std::u16string w = W(name);
        PdataRequest r{};
        r.name = P(w);
        r.record.date = utlPdataPackDate(2007, 6, d);
        r.record.investment = in;
        r.record.collected = out;
        return utlPdataAdd(&diary, &r);
    }
    static void Recheck(Image& image) { osSaveSetCheck(image.data(), uint32_t(image.size())); }
};

TEST_F(SavePackTest, AnEmptyDiaryWritesItsChunkSizes) {
    Image image = WriteDiary();
    struct Row {
        const char* tag;
        uint32_t size, count;
    };
    // Sizes count the 16-byte header, so 16 means no content at all, and UPIN's 32 is the header
    // plus a single 16-byte id.
    for (const Row& r : {Row{"HEAD", 16, 0}, Row{"UCDT", 28, 1}, Row{"UCDC", 384, 1}, Row{"UCJR", 16, 0},
                         Row{"UCHN", 16 + 32, 1} /* 30 bytes of "DIARY" rounded up */, Row{"UHIN", 16, 0},
                         Row{"UPIN", 32, 1}, Row{"UHCR", 16, 0}, Row{"UPCR", 16, 0}, Row{"TAIL", 16, 0}}) {
        Image c = ChunkOf(image, r.tag);
        ASSERT_FALSE(c.empty()) << r.tag;
        EXPECT_EQ(ReadU32LE(c.data()), r.size) << r.tag;
        EXPECT_EQ(ReadU32LE(c.data() + 8), r.count) << r.tag;
    }
    Image upin = ChunkOf(image, "UPIN");
    EXPECT_EQ(std::string(upin.begin() + 16, upin.end()), kNameNoId);
    // HEAD's parameter holds the length of everything after the save header, with HEAD itself
    // counted.
    EXPECT_EQ(ReadU32LE(ChunkOf(image, "HEAD").data() + 12), image.size() - kSaveHeaderSize);
    EXPECT_EQ(std::memcmp(image.data(), "QTVR40817", 9), 0);
    EXPECT_NE(osSaveVerify(image.data(), uint32_t(image.size())), nullptr);
}

TEST_F(SavePackTest, EachSideKeepsTheOthersChunksAndSharesNames) {
    HallEntry* h = AddHall("Shared", 2, 3);
    ASSERT_EQ(utlHdataOpen(&store, h->block, h->size), 1);
    Put(1, 2, Date(2007, 6, 3), 1234, 5, 6);
    SaveOpen(h);
    utlHdataClose(&store);
    AddHall("HallOnly", 1, 1, 2);
    utlJournalSetText(utlJournalGetDate(2007, 6, 3), std::vector<uint16_t>{'m', 'e', 'm', 'o', 0}.data());
    utlDayMarkStep(2007, 6, 4);
    Image fromHall = WriteHall();

    ASSERT_EQ(utlSavePackReadDiary(&diary, fromHall.data(), uint32_t(fromHall.size())), 1);
    Visit("Shared", 5, 3000, 5000);
    Visit("DiaryOnly", 6, 1000, 0);
    Image fromDiary = WriteDiary();
    // The diary must return the hall side's chunks byte for byte, even though it has added visits
    // and a new name in between.
    EXPECT_EQ(ChunkOf(fromDiary, "UHCR"), ChunkOf(fromHall, "UHCR"));
    EXPECT_EQ(ChunkOf(fromDiary, "UHIN"), ChunkOf(fromHall, "UHIN"));

    ASSERT_EQ(utlSavePackReadHall(&store, fromDiary.data(), uint32_t(fromDiary.size())), 1);
    Image again = WriteHall();
    EXPECT_EQ(ChunkOf(again, "UPCR"), ChunkOf(fromDiary, "UPCR"));
    // Compared with the first hall image, so these bytes have crossed into the diary and back
    // again.
    EXPECT_EQ(ChunkOf(again, "UCJR"), ChunkOf(fromHall, "UCJR"));
    EXPECT_EQ(ChunkOf(again, "UCDC"), ChunkOf(fromHall, "UCDC"));
    EXPECT_EQ(utlHdataCountHalls(&store, 0), 1);
    EXPECT_EQ(utlHdataCountHalls(&store, 2), 1);

    // "Shared" stands once in the name table, with one id in both id lists.
    Image uchn = ChunkOf(again, "UCHN"), uhin = ChunkOf(again, "UHIN"), upin = ChunkOf(again, "UPIN");
    NameIndexRow* index = utlNameTblIndex(uchn.data() + 16, uint32_t(uchn.size() - 16), ReadU32LE(uchn.data() + 8));
    ASSERT_NE(index, nullptr);
    // Each map turns a position in an id list into a row of the name table, so equal rows mean the
    // two sides refer to the same name.
    int* hallMap = utlNameTblMapIds(index, ReadU32LE(uchn.data() + 8), uhin.data() + 16, ReadU32LE(uhin.data() + 8));
    int* diaryMap = utlNameTblMapIds(index, ReadU32LE(uchn.data() + 8), upin.data() + 16, ReadU32LE(upin.data() + 8));
    int shared = -1, inHall = 0, inDiary = 0;
    for (uint32_t r = 0; r < ReadU32LE(uchn.data() + 8); ++r) {
        uint16_t name[12];
        utlNameTblRowName(&index[r], name);
        if (osWstrCmp(name, P(W("Shared"))) == 0) {
            // Still -1 at the first match; a second row with the same name would fail here.
            EXPECT_EQ(shared, -1);
            shared = int(r);
        }
    }
    for (uint32_t i = 0; i < ReadU32LE(uhin.data() + 8); ++i) inHall += hallMap[i] == shared;
    for (uint32_t i = 0; i < ReadU32LE(upin.data() + 8); ++i) inDiary += diaryMap[i] == shared;
    EXPECT_EQ(inHall, 1);
    EXPECT_EQ(inDiary, 1);
    utlNameTblMapFree(hallMap);
    utlNameTblMapFree(diaryMap);
    utlNameTblIndexFree(index);

    // The hall's record came back whole.
    HallEntry* back = utlHdataEntryAt(&store, 0, 0);
    // The hall has to be opened before its machines can be looked up and summed.
    ASSERT_EQ(utlHdataOpen(&store, back->block, back->size), 1);
    CellRecord c{};
    utlHdataSumMachine(utlHdataGetMachine(&store, 1, 2), &c, Date(2007, 6, 3), 1);
    // The low 14 bits of the word give back the 1234 put in before the round trip.
    EXPECT_EQ(c.word1 & 0x3FFF, 1234u);
    EXPECT_EQ(osWstrCmp(utlNameTblName(utlHdataBlockName(&store, back->block)), P(W("Shared"))), 0);
}

TEST_F(SavePackTest, DamagedImagesReadNothingAndLeaveTheStore) {
    AddHall("Kept", 1, 2);
    Visit("Kept", 1, 100, 0);
    Image image = WriteDiary();
    struct Damage {
        const char* what;
        uint32_t offset;  // from the first chunk
        uint32_t value;
        bool recheck;
    };
    // HEAD fills the first 16 bytes, so the next chunk's size word is at offset 16.
    const uint32_t ucdt = 16;
    // The bad sizes each break a different rule: 8 is less than a chunk header, 0x100000 runs
    // beyond the image, and 30 leaves a remainder of 2 when divided by 4.
    for (const Damage& d : {Damage{"checksum", 40, 0xFF, false}, Damage{"first chunk not HEAD", 4, 0x58, true},
                            Damage{"HEAD param 0", 12, 0, true}, Damage{"chunk size 8", ucdt, 8, true},
                            Damage{"chunk past the end", ucdt, 0x100000, true},
                            Damage{"chunk size not a multiple of 4", ucdt, 30, true}}) {
        Image bad = image;
        if (d.offset == 4) {
            bad[kSaveHeaderSize + 4] = uint8_t(d.value);
        } else if (d.recheck) {
            WriteU32LE(&bad[kSaveHeaderSize + d.offset], d.value);
        } else {
            // Flipping all bits changes the byte whatever it held, where storing a fixed value
            // might leave it as it was.
            bad[kSaveHeaderSize + d.offset] ^= uint8_t(d.value);
        }
        // With a fresh checksum the refusal must come from the chunk rules; the first case skips
        // this so that the checksum itself is what fails.
        if (d.recheck) Recheck(bad);
        EXPECT_EQ(utlSavePackReadHall(&store, bad.data(), uint32_t(bad.size())), 0) << d.what;
        EXPECT_EQ(utlSavePackReadDiary(&diary, bad.data(), uint32_t(bad.size())), 0) << d.what;
        // A refused image must not have emptied either store, so each still holds its one entry.
        EXPECT_EQ(utlHdataCountHalls(&store, 0), 1) << d.what;
        EXPECT_EQ(utlPdataCountAll(&diary), 1) << d.what;
    }
    // An image cut short fails its check.
    EXPECT_EQ(utlSavePackReadHall(&store, image.data(), uint32_t(image.size()) - 4), 0);
}

TEST_F(SavePackTest, CountsInsideChunksAreCheckedAgainstTheirBytes) {
    for (int d = 1; d <= 3; ++d) Visit("Counted", d, 100, uint32_t(d));
    Image image = WriteDiary();
    auto at = [&](const char* tag) {
        // Has no end test: the tag must be present in the image.
        for (uint32_t p = kSaveHeaderSize;; p += ReadU32LE(&image[p]))
            if (std::memcmp(&image[p + 4], tag, 4) == 0) return p;
    };
    struct Damage {
        const char* what;
        const char* tag;
        uint32_t offset, value;
    };
    // Three visits were written, so a count of 4 claims one entry more than the bytes hold. The
    // last case leaves the counts alone and points the first entry at id 77.
    for (const Damage& d :
         {Damage{"entries past the chunk", "UPCR", 8, 4}, Damage{"ids past the chunk", "UPIN", 8, 9},
          Damage{"names past the chunk", "UCHN", 8, 50}, Damage{"name position past the ids", "UPCR", 16, 77}}) {
        Image bad = image;
        WriteU32LE(&bad[at(d.tag) + d.offset], d.value);
        Recheck(bad);
        utlPdataReset(&diary);
        utlNameTblAdd(&diary.names, P(W("DIARY")), nullptr, kNameFlagDefault);
        // Unlike a broken chunk size, a wrong count does not refuse the image: the read succeeds
        // and may keep fewer entries, but no more than the three written.
        ASSERT_EQ(utlSavePackReadDiary(&diary, bad.data(), uint32_t(bad.size())), 1) << d.what;
        int kept = utlPdataCountAll(&diary);
        EXPECT_LE(kept, 3) << d.what;
        // Whatever was kept is named by the table or the default.
        for (ListNode* n = osListFirst(&diary.levels[0]); osListIsData(n); n = n->next)
            EXPECT_NE(reinterpret_cast<PdataEntry*>(n)->name, nullptr) << d.what;
    }
}

TEST_F(SavePackTest, OwnNamesComeFirstWhenBothSidesOverfillTheTable) {
    for (int i = 0; i < 7; ++i) AddHall("H" + std::to_string(i), 1, 1);
    Image fromHall = WriteHall();
    // An image from elsewhere names more parlours than one table holds: a
    // diary table of 64 names carries the 7 halls' names and 41 of its own.
    utlPdataTerm(&diary);
    utlPdataInit(&diary, osTag("PDBS"), kSavePackDiaryCapacity);
    // Replaces the name table the diary was just initialised with by a wider one, which needs its
    // default name added again.
    utlNameTblTerm(&diary.names);
    utlNameTblInit(&diary.names, osTag("PDSN"), 64);
    utlNameTblAdd(&diary.names, P(W("DIARY")), nullptr, kNameFlagDefault);
    ASSERT_EQ(utlSavePackReadDiary(&diary, fromHall.data(), uint32_t(fromHall.size())), 1);
    // The remainder keeps the day within 1 to 28; the 29th visit falls on day 1 again.
    for (int i = 0; i < 41; ++i) ASSERT_NE(Visit("D" + std::to_string(i), 1 + i % 28, 1, 0), nullptr);
    Image fromDiary = WriteDiary();
    // One default name, 7 from the halls and 41 from the visits.
    ASSERT_EQ(ReadU32LE(ChunkOf(fromDiary, "UCHN").data() + 8), 49u);

    ASSERT_EQ(utlSavePackReadHall(&store, fromDiary.data(), uint32_t(fromDiary.size())), 1);
    for (int i = 0; i < 7; ++i) {
        HallEntry* e = utlHdataEntryAt(&store, 0, i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(osWstrCmp(utlNameTblName(utlHdataBlockName(&store, e->block)), P(W("H" + std::to_string(i)))), 0);
    }
    EXPECT_EQ(utlNameTblCount(&store.names), 42);
    EXPECT_EQ(utlSavePackDropped(), 49 - 42);
}

// The largest hall-side save: every list full of the largest halls holding
// the whole day-record budget, 42 names at full length, a memo on every day
// at full length, and full copies of the diary's chunks.
TEST_F(SavePackTest, TheLargestSaveFitsTheLoadBuffer) {
    const int halls = kHallLists * 7;
    auto fullText = [](char c, int n) { return std::u16string(size_t(n), char16_t(c)); };
    int32_t left = kHallBudget;
    for (int h = 0; h < halls; ++h) {
        // Takes an even share of what is left, so the last hall, dividing by 1, uses up the
        // remainder. A budget of 10 over 3 halls would give 3, 3 and 4.
        int records = left / (halls - h);
        left -= records;
        const int machines = kHallMaxIslands * kHallMaxMachines;
        // Must match the writing loop below: 2 bytes an island, 4 a machine and 8 a record.
        uint32_t size = kHallHeaderSize + 2 * kHallMaxIslands + 4 * machines + 8 * uint32_t(records);
        auto* b = static_cast<uint8_t*>(osMemAlloc(0, size, "test block", __LINE__));
        std::memset(b, 0, size);
        std::memcpy(b, "HDSH", 4);
        std::u16string name = fullText(char('a' + h), kNameMaxChars);
        NameEntry* e = utlNameTblAdd(&store.names, P(name), nullptr, 0);
        utlNameTblSetDetail(e, P(fullText('d', kDetailMaxChars)));
        WriteU32LE(b + kHbName, utlHdataNameRef(&store, e));
        b[kHbIslands] = kHallMaxIslands;
        uint8_t* p = b + kHallHeaderSize;
        for (int i = 0, m = 0; i < kHallMaxIslands; ++i) {
            WriteU16LE(p, kHallMaxMachines);
            p += 2;
            for (int k = 0; k < kHallMaxMachines; ++k, ++m) {
                // The first machines take the remainder, one record each: 10 records on 4 machines
                // go 3, 3, 2, 2.
                int n = records / machines + (m < records % machines);
                WriteU16LE(p, uint16_t(m));
                WriteU16LE(p + 2, uint16_t(n));
                p += 4;
                // Only the first 4 bytes of each 8-byte record are written; the others stay zero
                // from the memset.
                for (int r = 0; r < n; ++r, p += 8) WriteU32LE(p, Record(Date(2006, 1, 1 + r), 1, 1));
            }
        }
        ASSERT_NE(utlHdataAddEntry(h / 7, &store, b, size, uint32_t(h % 7)), nullptr) << h;
    }
    EXPECT_EQ(store.budgetLeft, 0);
    // Capital letters keep these names distinct from the halls' lower-case ones: a count of 22
    // gives 'A' and 41 gives 'T'.
    for (int n = utlNameTblCount(&store.names); n < 42; ++n) {
        NameEntry* e = utlNameTblAdd(&store.names, P(fullText(char('A' + n - 22), kNameMaxChars)), nullptr, 0);
        ASSERT_NE(e, nullptr);
        utlNameTblSetDetail(e, P(fullText('d', kDetailMaxChars)));
    }
    utlNameTblRename(store.names.defaultEntry, P(fullText('z', kNameMaxChars)));
    utlNameTblSetDetail(store.names.defaultEntry, P(fullText('d', kDetailMaxChars)));
    Image memos;
    // Both ends are included: 1825 - 365 + 1 = 1461 days, each with a 2-byte day, a 2-byte length
    // and 2 bytes a character.
    for (uint16_t day = 365; day <= 1825; ++day) {
        size_t at = memos.size();
        memos.resize(at + 4 + 2 * kJournalMaxChars, 'm');
        WriteU16LE(&memos[at], day);
        WriteU16LE(&memos[at + 2], kJournalMaxChars);
    }
    ASSERT_EQ(utlJournalRead(memos.data(), uint32_t(memos.size()), 1461), 1461);
    Image upin(16 + 16 * 42, '1'), upcr(16 + 40 * kSavePackDiaryCapacity, 0);
    for (Image* c : {&upin, &upcr}) {
        WriteU32LE(c->data(), uint32_t(c->size()));
        WriteU32LE(c->data() + 8, c == &upin ? 42 : kSavePackDiaryCapacity);
        WriteU32LE(c->data() + 12, 0);
    }
    std::memcpy(upin.data() + 4, "UPIN", 4);
    std::memcpy(upcr.data() + 4, "UPCR", 4);
    // These slots hold the diary's chunks on the hall side, so the next hall write has to include
    // them.
    utlDataSet(&store.slots[kHdataSlotDiaryIds], upin.data(), uint32_t(upin.size()));
    utlDataSet(&store.slots[kHdataSlotDiaryRecords], upcr.data(), uint32_t(upcr.size()));

    Image image = WriteHall();
    EXPECT_GT(image.size(), 458638u + 32768u);  // past the buffer once reserved for loading
    ASSERT_LE(image.size(), utlSavePackMaxSize());

    Image loadBuffer(utlSavePackMaxSize(), 0);
    std::memcpy(loadBuffer.data(), image.data(), image.size());
    // Emptied so that the 1461 memos counted below can only come from the image.
    utlJournalClear();
    // Passes the whole buffer, so the reader must accept zero bytes after the end of the image.
    ASSERT_EQ(utlSavePackReadHall(&store, loadBuffer.data(), uint32_t(loadBuffer.size())), 1);
    EXPECT_EQ(utlSavePackDropped(), 0);
    for (int l = 0; l < kHallLists; ++l) EXPECT_EQ(utlHdataCountHalls(&store, l), 7);
    EXPECT_EQ(store.budgetLeft, 0);
    uint32_t memoCount = 0;
    utlJournalSize(&memoCount);
    EXPECT_EQ(memoCount, 1461u);
    EXPECT_EQ(ChunkOf(WriteHall(), "UPCR"), upcr);
}

}  // namespace
