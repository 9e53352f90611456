// The diary's start date, data clear and the outcome of loads and saves.
#include <vector>

#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdio.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/ossavedata.h"

namespace {

// Passes diary images through the end of a load and checks what becomes of the records and of
// view.modified. Image() packs the current store into bytes that a test can keep, damage or load
// again. The modified flag falls only when a load or save has succeeded; a failure leaves both
// flag and records alone. Retry limits, the start date and the data clear are checked directly.
class DiaryIoTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        osSaveSetGameName("QTVR40817");
    }
    std::vector<uint8_t> Image() {
        uint32_t size = 0;
        // The writer returns a buffer that the caller must free, so the bytes are copied out
        // first.
        uint8_t* image = utlSavePackWriteDiary(&store, &size);
        std::vector<uint8_t> out(image, image + size);
        utlSavePackFree(image);
        return out;
    }
};

TEST_F(DiaryIoTest, LoadReplacesTheRecordsAndClearsModified) {
    Add(2008, 2, 1, 1000, 3000, "North");
    // Taken before the second entry, so a count of 1 after the load proves that records are
    // replaced, not merged.
    std::vector<uint8_t> saved = Image();
    Add(2008, 2, 2, 500, 0);
    view.modified = 1;
    ASSERT_EQ(pdLoadFinish(&store, &view, 0, saved.data(), uint32_t(saved.size())), kPdLoadDone);
    EXPECT_EQ(view.modified, 0);
    EXPECT_EQ(utlPdataCountAll(&store), 1);
    EXPECT_NE(Name("North"), nullptr);
    EXPECT_NE(store.names.defaultEntry, nullptr);
}

TEST_F(DiaryIoTest, RefusedImageLeavesTheDiaryAsItWas) {
    Add(2008, 2, 1, 1000, 3000, "North");
    std::vector<uint8_t> image = Image();
    image[image.size() / 2] ^= 0x5A;
    view.modified = 1;
    EXPECT_EQ(pdLoadFinish(&store, &view, 0, image.data(), uint32_t(image.size())), kPdLoadFailed);
    EXPECT_EQ(view.modified, 1);
    EXPECT_EQ(utlPdataCountAll(&store), 1);
    EXPECT_NE(Name("North"), nullptr);
    // An image cut to 8 bytes is refused too, as is status 1 with no image at all.
    EXPECT_EQ(pdLoadFinish(&store, &view, 0, image.data(), 8), kPdLoadFailed);
    EXPECT_EQ(pdLoadFinish(&store, &view, 1, nullptr, 0), kPdLoadFailed);
}

TEST_F(DiaryIoTest, RetriesAreBoundedAndOnlyASavedSetClearsModified) {
    EXPECT_EQ(pdLoadFinish(&store, &view, 2, nullptr, 0), kPdLoadAgain);
    // The first load counts as an attempt, so the loop stops at exactly kPdLoadAttempts.
    int attempts = 1;
    while (pdLoadRetry(kPdLoadAgain, attempts)) ++attempts;
    EXPECT_EQ(attempts, kPdLoadAttempts);
    EXPECT_FALSE(pdLoadRetry(kPdLoadFailed, 1));

    view.modified = 1;
    pdSaveFinish(&view, 1);
    EXPECT_EQ(view.modified, 1);
    pdSaveFinish(&view, 0);
    EXPECT_EQ(view.modified, 0);
}

TEST_F(DiaryIoTest, StartDateAndDataClear) {
    // Dates from 2006 to 2009 are kept, leap day included; 2005 and 2010 both become 2006-01-01.
    struct {
        int y, m, d;
        PdDate want;
    } cases[] = {{2008, 2, 29, {2008, 2, 29}}, {2005, 6, 1, {2006, 1, 1}}, {2010, 1, 1, {2006, 1, 1}}, {2009, 12, 31, {2009, 12, 31}}};
    for (const auto& c : cases) {
        PdDate d = pdStartDate(c.y, c.m, c.d);
        EXPECT_EQ(d.year, c.want.year);
        EXPECT_EQ(d.month, c.want.month);
        EXPECT_EQ(d.day, c.want.day);
    }
    Add(2008, 2, 1, 1000, 3000, "North");
    ASSERT_EQ(pdDataClear(&store), 1);
    EXPECT_EQ(utlPdataCountAll(&store), 0);
    // North is gone, and the one name left is the default entry.
    EXPECT_EQ(utlNameTblCount(&store.names), 1);
    EXPECT_NE(store.names.defaultEntry, nullptr);
}

}  // namespace
