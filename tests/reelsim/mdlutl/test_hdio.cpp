// The hall application's loads and saves and its current date.
#include <vector>

#include "HallFixture.h"
#include "common/bytes/Bytes.h"
#include "mdlutl/src/mdlutlhdio.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/ossavedata.h"

namespace {

class HallIoTest : public HallTest {
protected:
    void SetUp() override {
        HallTest::SetUp();
        osSaveSetGameName("QTVR40817");
    }
    // Packs the store's present halls and returns a copy. The packer's buffer is freed here, so
    // the tests can damage or shorten their copy freely.
    std::vector<uint8_t> Image() {
        uint32_t size = 0, halls = 0;
        uint8_t* image = utlSavePackWriteHall(&store, &size, &halls);
        std::vector<uint8_t> out(image, image + size);
        utlSavePackFree(image);
        return out;
    }
    // Starts set, so that a load or save which clears it can be seen.
    uint8_t unsaved = 1;
};

TEST_F(HallIoTest, ALoadReplacesTheHallsAndARefusedImageKeepsThem) {
    AddHall("Saved", 2, 3);
    // Taken while the store has one hall. The second is added afterwards, so a count of 2 means
    // the store was kept and 1 means the image replaced it.
    std::vector<uint8_t> saved = Image();
    AddHall("Unsaved", 1, 1);
    std::vector<uint8_t> damaged = saved;
    damaged[damaged.size() / 2] ^= 0x5A;
    EXPECT_EQ(hdLoadFinish(&store, &unsaved, 0, damaged.data(), uint32_t(damaged.size())), kPdLoadFailed);
    EXPECT_EQ(utlHdataCountHalls(&store, 0), 2) << "the store as it was";
    EXPECT_EQ(unsaved, 1);
    // A good image cut to 8 bytes is refused, and so is a whole one that comes with result 1.
    // Result 2 asks for another load and needs no image.
    EXPECT_EQ(hdLoadFinish(&store, &unsaved, 0, saved.data(), 8), kPdLoadFailed);
    EXPECT_EQ(hdLoadFinish(&store, &unsaved, 1, saved.data(), uint32_t(saved.size())), kPdLoadFailed);
    EXPECT_EQ(hdLoadFinish(&store, &unsaved, 2, nullptr, 0), kPdLoadAgain);
    EXPECT_EQ(unsaved, 1);

    // Only this load, with result 0 and an intact image, clears the flag. The halls are replaced,
    // not added to, or the count would be 3.
    ASSERT_EQ(hdLoadFinish(&store, &unsaved, 0, saved.data(), uint32_t(saved.size())), kPdLoadDone);
    EXPECT_EQ(utlHdataCountHalls(&store, 0), 1);
    EXPECT_EQ(unsaved, 0);
}

TEST_F(HallIoTest, OnlyASavedSetClearsTheUnsavedFlag) {
    // The failing result comes first, while the flag is still set; after a result of 0 there would
    // be nothing left to keep.
    hdSaveFinish(&unsaved, 1);
    EXPECT_EQ(unsaved, 1);
    hdSaveFinish(&unsaved, 0);
    EXPECT_EQ(unsaved, 0);
}

TEST_F(HallIoTest, AViewedHallGivesItsLatestDayElseToday) {
    HallEntry* e = AddHall("Dated", 1, 1);
    // The block keeps its latest day as a 16-bit day number, which hdDateFromHall turns back into
    // a packed date; the leap day checks that conversion.
    WriteU16LE(e->block + kHbLatest, utlDateToDay(2008, 2, 29));
    EXPECT_EQ(hdDateFromHall(e), Date(2008, 2, 29));
    WriteU16LE(e->block + kHbLatest, utlDateToDay(2010, 3, 1));  // outside the calendar
    EXPECT_EQ(hdDateFromHall(e), Date(2007, 6, 15));
    // Without a hall the answer is today, the same as for a hall whose day lies outside the
    // calendar.
    EXPECT_EQ(hdDateFromHall(nullptr), Date(2007, 6, 15));
    // A console clock in 2010 makes today 2006-01-01.
    console::control::SetClock({2010, 5, 5, 12, 0, 0, 0});
    EXPECT_EQ(hdDateFromHall(nullptr), Date(2006, 1, 1));
}

}  // namespace
