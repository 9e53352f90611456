// The record save pack through the save-data sequencer into the stand-in's
// save directory and back.
#include <fstream>
#include <iterator>
#include <string>

#include "HallFixture.h"
#include "common/bytes/Bytes.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/ossavedata.h"
#include "zekos/src/osutility.h"
#include "zekutl/src/utlsavedata.h"
#include "zekutl/src/utlssw.h"

namespace {

class RecordSaveRoadTest : public HallTest {
protected:
    // The base fixture goes first because the save directory lies under its `dir`. The directory
    // and the system services are set before utlSavedataInit, and TearDown ends the utility layers
    // in reverse before the base cleans up.
    void SetUp() override {
        HallTest::SetUp();
        console::control::SetSaveDirectory((dir / "save").string());
        osUtilityInit(nullptr);
        osDialogInit(nullptr);
        osSavedataInit();
        osSaveSetGameName("QTVR40817");
        utlSswInit(nullptr);
        utlSavedataInit();
    }
    void TearDown() override {
        utlSavedataTerm();
        utlSswTerm();
        HallTest::TearDown();
    }
    // One sequence of the given kind over `data`; the utility's result.
    int32_t RunSequence(int kind, void* data, uint32_t size) {
        UtlSavedataRequest r{};
        r.data = data;
        r.dataSize = size;
        // The tests use kind 3 to save and kind 2 to load, with the same saveKind for both so that
        // a load addresses what a save wrote.
        r.kind = kind;
        r.saveKind = 2;
        return utlSavedataRun(&r, 2000);
    }
    // Packs the store as it stands and copies the result into a vector, so that the pack's own
    // buffer is freed here and two states of the store can be compared byte for byte.
    std::vector<uint8_t> Image() {
        uint32_t size = 0, halls = 0;
        uint8_t* image = utlSavePackWriteHall(&store, &size, &halls);
        std::vector<uint8_t> out(image, image + size);
        utlSavePackFree(image);
        return out;
    }
};

TEST_F(RecordSaveRoadTest, AHallSaveGoesToTheSaveDirectoryAndReadsBackEqual) {
    HallEntry* e = AddHall("Riverside", 3, 4);
    // Records are put while the hall is open, and SaveOpen runs before the close; the image is
    // packed from the store afterwards.
    ASSERT_EQ(utlHdataOpen(&store, e->block, e->size), 1);
    Put(2, 3, Date(2008, 2, 29), 4321, 12, 7);
    Put(0, 0, Date(2008, 3, 1), 100, 0, 1);
    SaveOpen(e);
    utlHdataClose(&store);
    utlJournalSetText(utlJournalGetDate(2008, 2, 29), std::vector<uint16_t>{'l', 'e', 'a', 'p', 0}.data());
    utlDayMarkStep(2008, 2, 29);
    std::vector<uint8_t> saved = Image();
    ASSERT_EQ(RunSequence(3, saved.data(), uint32_t(saved.size())), 0);

    // The file behind the utility: the image byte for byte, its header checks,
    // then the save's trailer (its size, checksum and tag).
    std::filesystem::path file;
    // The utility picks the folder below the save directory, so the file is found by name at any
    // depth.
    for (auto& f : std::filesystem::recursive_directory_iterator(dir / "save"))
        if (f.path().filename() == osSaveGetFileName()) file = f.path();
    ASSERT_FALSE(file.empty());
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 12 bytes are three four-byte fields. The size field counts the image without them.
    ASSERT_EQ(onDisk.size(), saved.size() + 12);
    EXPECT_EQ(ReadU32LE(onDisk.data() + saved.size()), saved.size());
    EXPECT_EQ(std::string(onDisk.end() - 4, onDisk.end()), "SUM1");
    // The trailer is cut off so that the comparison and osSaveVerify see the image alone.
    onDisk.resize(saved.size());
    ASSERT_EQ(onDisk, saved);
    EXPECT_EQ(osSaveVerify(onDisk.data(), uint32_t(onDisk.size())), onDisk.data() + kSaveHeaderSize);
    // The header's length at byte 16 leaves out the header itself.
    EXPECT_EQ(ReadU32LE(onDisk.data() + 16), onDisk.size() - kSaveHeaderSize);

    // A fresh start: the records come back through the load into a buffer of the largest save.
    utlHdataTerm(&store);
    utlHdataInit(&store, kHallBudget);
    // The journal and the day marks live outside the store; without these resets the last two
    // checks could pass on leftovers.
    utlJournalClear();
    utlDayMarkInit(utlDateEnd());
    std::vector<uint8_t> buffer(utlSavePackMaxSize());
    ASSERT_EQ(RunSequence(2, buffer.data(), uint32_t(buffer.size())), 0);
    ASSERT_EQ(utlSavePackReadHall(&store, buffer.data(), uint32_t(buffer.size())), 1);
    // Packing the loaded state again covers halls, journal and marks in one comparison.
    EXPECT_EQ(Image(), saved);
    EXPECT_EQ(utlDayMarkGet(2008, 2, 29), 1);  // a Friday marked once
    EXPECT_NE(utlJournalFindDate(2008, 2, 29), nullptr);
}

TEST_F(RecordSaveRoadTest, AFailedSaveLeavesTheLastSaveOnDisk) {
    AddHall("First", 1, 1);
    std::vector<uint8_t> first = Image();
    ASSERT_EQ(RunSequence(3, first.data(), uint32_t(first.size())), 0);
    AddHall("Second", 1, 1);
    std::vector<uint8_t> second = Image();
    // The forced result and the dialog's answer are set beforehand, because RunSequence returns
    // only once the sequence has ended.
    console::control::SaveForceResult(kSavedataNoSpace);
    console::control::DialogAnswer(2);
    EXPECT_EQ(RunSequence(3, second.data(), uint32_t(second.size())), kSavedataNoSpace);
    std::vector<uint8_t> buffer(utlSavePackMaxSize());
    ASSERT_EQ(RunSequence(2, buffer.data(), uint32_t(buffer.size())), 0);
    ASSERT_EQ(utlSavePackReadHall(&store, buffer.data(), uint32_t(buffer.size())), 1);
    // The store still held both halls before this read, so a count of 1 shows that the load
    // replaces them and that the second image never reached the disk.
    EXPECT_EQ(utlHdataCountHalls(&store, 0), 1);
}

}  // namespace
