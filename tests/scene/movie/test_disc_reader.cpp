#include <cstring>

#include "hostcore/control/FileIoControl.h"
#include "movie_test_env.h"
#include "scene/movie/DiscReader.h"

using movie::DiscReader;

class DiscReaderTest : public MovieDiscTest {
protected:
    void SetUp() override {
        // The base creates the temporary disc first, because WriteMovie writes below its root.
        MovieDiscTest::SetUp();
        path_ = WriteMovie("r.pmf", "size 480 272\npictures 2\nperiod 3003\nstart 90000\n");
        ASSERT_EQ(reader_.CreateLock(), 0);
    }
    void TearDown() override {
        reader_.Close();
        reader_.DeleteLock();
        MovieDiscTest::TearDown();
    }
    DiscReader reader_;
    std::string path_;
};

TEST_F(DiscReaderTest, TransientErrorsAreRetriedOthersReturnedAtOnce) {
    struct Case {
        int code;
        int failures;
        int expected;  // the read's result; 2048 = read after the retries
        int reads;     // FileRead calls it takes
    } cases[] = {
        {int(0x80010013), 3, 2048, 4},
        {int(0x8001B001), 1, 2048, 2},
        {int(0x80020001), 1, int(0x80020001), 1},
        {int(0x80010002), 5, int(0x80010002), 1},
        // A disc that keeps failing is given up after a bounded number of tries.
        {int(0x80010013), DiscReader::kMaxRetries + 5, int(0x80010013), DiscReader::kMaxRetries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Clears the read count and any unused failures; the case with 5 failures and one read
        // would otherwise leave 4 for the next.
        StandIn::Reset();
        DiscReader reader;
        ASSERT_EQ(reader.CreateLock(), 0);
        reader.Open(path_.c_str(), 1);
        ASSERT_TRUE(reader.IsOpen());
        FileIoControl::FailReads(c.code, c.failures);
        uint8_t buffer[2048];
        EXPECT_EQ(reader.Read(buffer, 2048), c.expected);
        // Three failures and the read that succeeds make 4. In the last case the count stops at
        // kMaxRetries, so that limit includes the first attempt.
        EXPECT_EQ(FileIoControl::ReadsStarted(), c.reads);
        reader.Close();
        reader.DeleteLock();
    }
}

TEST_F(DiscReaderTest, AbortStopsReadSeekAndOpen) {
    reader_.Open(path_.c_str(), 1);
    ASSERT_TRUE(reader_.IsOpen());
    reader_.SetAbort(true);
    uint8_t buffer[16];
    EXPECT_EQ(reader_.Read(buffer, 16), 0);
    EXPECT_EQ(reader_.Seek(0, 0), -1);
    EXPECT_EQ(FileIoControl::ReadsStarted(), 0);
    reader_.Close();
    // The abort outlives Close, so a new Open is refused as well.
    reader_.Open(path_.c_str(), 1);
    EXPECT_EQ(reader_.Fd(), -1);
}

TEST_F(DiscReaderTest, OpenRetriesOnlyTransientErrors) {
    FileIoControl::FailOpens(int(0x80010013), 2);
    reader_.Open(path_.c_str(), 1);
    EXPECT_TRUE(reader_.IsOpen());
    reader_.Close();
    // A missing file is not retried without end.
    reader_.Open("disc0:/PSP_GAME/USRDIR/psmf/missing.pmf", 1);
    EXPECT_EQ(reader_.Fd(), int(0x80010002));
}

TEST_F(DiscReaderTest, PathsOffTheDiscUseNoLockNorRetry) {
    DiscReader reader;  // no lock at all: a disc path would fail at the lock
    reader.Open("psmf/r.pmf", 1);
    ASSERT_TRUE(reader.IsOpen());
    FileIoControl::FailReads(int(0x80010013), 1);
    uint8_t buffer[4];
    EXPECT_EQ(reader.Read(buffer, 4), int(0x80010013));
    // Only one failure was injected, so this read succeeds and still starts at the first byte.
    EXPECT_EQ(reader.Read(buffer, 4), 4);
    EXPECT_EQ(std::memcmp(buffer, "RMOV", 4), 0);
    EXPECT_EQ(reader.Seek(8, 0), 8);
    reader.Close();
    EXPECT_EQ(reader.DeleteLock(), 0);
    EXPECT_EQ(FileIoControl::DriveReleases(), 0);
    // Once a disc path was opened, later paths go through the lock too.
    reader.Open(path_.c_str(), 1);
    // Open leaves the lock's error where the descriptor would be, since this reader never created
    // a lock.
    EXPECT_EQ(reader.Fd(), int(0x800201CB));
}

TEST_F(DiscReaderTest, UnreadableDriveReadsNothing) {
    reader_.Open(path_.c_str(), 1);
    // Set after Open, so that only the read meets the unreadable drive.
    FileIoControl::SetDriveStatus(0x02);
    uint8_t buffer[16];
    EXPECT_EQ(reader_.Read(buffer, 16), 0);
    EXPECT_EQ(FileIoControl::ReadsStarted(), 0);
}
