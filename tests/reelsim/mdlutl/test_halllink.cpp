// Road: two simulated consoles hand one hall over the ad hoc link; the
// receiver checks the image and stores the hall.
#include <atomic>

#include "AdhocFixture.h"
#include "HallFixture.h"
#include "common/bytes/Bytes.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/ossavedata.h"

namespace {

class HallLinkRoadTest : public HallTest {
protected:
    // The second console's store. Both stores live in one process and share the calendar and day
    // services, while each keeps its own halls and names.
    HallStore receiver{};
    void SetUp() override {
        HallTest::SetUp();
        osSaveSetGameName("QTVR40817");
        ASSERT_EQ(utlHdataInit(&receiver, kHallBudget), 1);
    }
    // The receiver's store ends first, while the services that the base class takes down are still
    // up.
    void TearDown() override {
        utlHdataTerm(&receiver);
        HallTest::TearDown();
    }
};

TEST_F(HallLinkRoadTest, AHallSentOverTheLinkArrivesVerifiedInTheReceiversStore) {
    HallEntry* sent = AddHall("Station", 2, 5);
    ASSERT_EQ(utlHdataOpen(&store, sent->block, sent->size), 1);
    // Put works on the open hall: here the last machine of the first island and the first of the
    // second. SaveOpen must copy the records into the entry's block before the hall is closed, as
    // the image is written from the entry.
    Put(0, 4, Date(2009, 12, 31), 777, 3, 2);
    Put(1, 0, Date(2006, 1, 1), 50, 0, 0);
    SaveOpen(sent);
    utlHdataClose(&store);
    store.popupHall = sent;
    store.popupMode = 0;
    uint32_t imageSize = 0;
    uint8_t* image = utlSavePackWriteOneHall(&store, &imageSize);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(store.imageSize, imageSize);
    EXPECT_EQ(store.imageWord, 2u);

    std::vector<uint8_t> inbox(64 * 1024, 0);
    // Starting at -99 makes a node that gives up early fail the checks for 0 below.
    int sendResult = -99, recvResult = -99, stored = 0;
    uint32_t received = 0;
    std::string requestTag;
    // Set by the receiver once its transfer has started. The sender waits for it, so it does not
    // send before the other side is listening.
    std::atomic<bool> receiverReady{false};
    AdhocNodes::RunNodes(
        [&] {
            AdhocNodes::Join("HALLDATA");
            ASSERT_TRUE(AdhocNodes::AwaitPeers(1));
            osAdhocMatchingStart(1);
            std::string tag = osAdhocGetLinkTag();
            // The selection is refused with a negative result until the peer can be chosen, so it
            // is retried each millisecond, up to 20000 times. The tag travels with it as 8 bytes.
            for (int f = 0; f < 20000 && osAdhocMatchingSelect(AdhocNodes::PeerMac(1).data(), tag.c_str(), 8) < 0; ++f)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(AdhocNodes::AwaitEvent(kAdhocEstablished));
            while (!receiverReady) std::this_thread::yield();
            osAdhocPtpStart(1, image, imageSize, osAdhocGetMyMac(), AdhocNodes::PeerMac(1).data());
            while (osAdhocPtpIsBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sendResult = osAdhocPtpWait();
            AdhocNodes::Leave();
        },
        [&] {
            AdhocNodes::Join("HALLDATA");
            ASSERT_TRUE(AdhocNodes::AwaitPeers(1));
            osAdhocMatchingStart(1);
            uint8_t data[64] = {};
            int length = 0;
            ASSERT_TRUE(AdhocNodes::AwaitEvent(kAdhocRequest, data, &length));
            // The tag could fill all 8 bytes without a terminator, hence the bounded length.
            requestTag.assign(reinterpret_cast<char*>(data), strnlen(reinterpret_cast<char*>(data), 8));
            osAdhocMatchingSelect(AdhocNodes::PeerMac(0).data(), nullptr, 0);
            ASSERT_TRUE(AdhocNodes::AwaitEvent(kAdhocEstablished));
            // The first argument is 0 to receive and 1 to send. Both sides name the sender's
            // address first and the receiver's second. The size given is the room in the inbox;
            // the true length is known only after the wait.
            osAdhocPtpStart(0, inbox.data(), uint32_t(inbox.size()), AdhocNodes::PeerMac(0).data(), osAdhocGetMyMac());
            receiverReady = true;
            recvResult = osAdhocPtpWait();
            received = osAdhocPtpReceived();
            stored = utlSavePackReadOneHall(&receiver, inbox.data(), received);
            AdhocNodes::Leave();
        });
    EXPECT_EQ(sendResult, 0);
    EXPECT_EQ(recvResult, 0);
    EXPECT_EQ(requestTag.size(), 7u);
    ASSERT_EQ(received, imageSize);
    EXPECT_EQ(std::vector<uint8_t>(inbox.begin(), inbox.begin() + received),
              std::vector<uint8_t>(image, image + imageSize));
    ASSERT_EQ(stored, 1);

    // The receiver holds the same hall in its list 1, under the same name.
    EXPECT_EQ(utlHdataCountHalls(&receiver, 0), 0);
    ASSERT_EQ(utlHdataCountHalls(&receiver, 1), 1);
    HallEntry* got = utlHdataEntryAt(&receiver, 1, 0);
    ASSERT_EQ(got->size, sent->size);
    std::vector<uint8_t> a(sent->block, sent->block + sent->size), b(got->block, got->block + got->size);
    // The name field refers to a place in each store's own name table, so it may differ between
    // the two. It is blanked in copies of both blocks, and the name itself is compared through the
    // tables.
    std::fill(a.begin() + kHbName, a.begin() + kHbName + 4, 0);
    std::fill(b.begin() + kHbName, b.begin() + kHbName + 4, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(osWstrCmp(utlNameTblName(utlHdataBlockName(&receiver, got->block)), P(W("Station"))), 0);
    EXPECT_EQ(receiver.budgetLeft, kHallBudget - 2);

    // A damaged image is refused and stores nothing more.
    inbox[kSaveHeaderSize + 40] ^= 1;
    // The flipped bit lies past the header, in the contents, so the header alone cannot give the
    // damage away.
    EXPECT_EQ(utlSavePackReadOneHall(&receiver, inbox.data(), received), 0);
    EXPECT_EQ(utlHdataCountHalls(&receiver, 1), 1);
    // The written image belongs to the caller and is needed until both nodes are done and the
    // bytes are compared.
    utlSavePackFree(image);
}

}  // namespace
