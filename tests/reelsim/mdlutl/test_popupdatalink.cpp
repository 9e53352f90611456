// The data link's offer as it crosses the link, and the receiver's checks
// before any hall data moves.
#include "HallFixture.h"
#include "common/bytes/Bytes.h"
#include "mdlutl/src/popupdatalink.h"
#include "mdlutl/src/utlsavepack.h"

namespace {

class OfferTest : public HallTest {
protected:
    // The offer of a hall "Station" in `list` with 40 day records, as bytes.
    std::vector<uint8_t> Bytes(uint32_t list, uint32_t size = 4000) {
        // The zeroed struct supplies the terminators: the name and the seven tag characters are
        // copied in without one.
        DataLinkOffer o{};
        o.list = list, o.imageSize = size, o.records = 40;
        const std::u16string n = W("Station");
        std::copy(n.begin(), n.end(), o.name);
        std::memcpy(o.tag, "1a2b3c4", 7);
        o.year = 3, o.month = 12, o.day = 31;
        std::vector<uint8_t> b(kDataLinkOfferSize);
        popDataLinkOfferWrite(&o, b.data());
        return b;
    }
};

TEST_F(OfferTest, AnOfferCrossesTheLinkByteForByte) {
    HallEntry* e = AddHall("Station", 2, 5);
    // The hall to send and its mode are chosen through the store, since the calls that pack the
    // image and fill the offer are given nothing else to pick it by.
    store.popupHall = e, store.popupMode = 2;
    store.currentDate = Date(2008, 2, 29);
    uint32_t size = 0;
    uint8_t* image = utlSavePackWriteOneHall(&store, &size);
    ASSERT_NE(image, nullptr);
    DataLinkOffer sent{}, got{};
    popDataLinkOfferFromStore(&store, "00c0ffe", &sent);
    uint8_t bytes[kDataLinkOfferSize];
    popDataLinkOfferWrite(&sent, bytes);
    EXPECT_EQ(ReadU32LE(bytes + 0), 2u);
    EXPECT_EQ(ReadU32LE(bytes + 4), size);
    // The year crosses as an offset from 2005 in one byte, so 2008 is 3; month and day follow as
    // they are.
    EXPECT_EQ(bytes[44], 3);
    EXPECT_EQ(bytes[45], 2);
    EXPECT_EQ(bytes[46], 29);
    EXPECT_EQ(bytes[47], 0);
    ASSERT_TRUE(popDataLinkOfferRead(bytes, sizeof bytes, &got));
    EXPECT_EQ(got.imageSize, size);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(got.name)), W("Station"));
    EXPECT_STREQ(got.tag, "00c0ffe");
    // The sender's own image has to fit the bound that the receiver applies, or a valid hall would
    // be refused.
    EXPECT_LE(size, utlSavePackMaxOneHallSize());
    utlSavePackFree(image);
}

TEST_F(OfferTest, ThePeersOfferIsRefusedOutsideItsBounds) {
    DataLinkOffer o{};
    // The pointer into the temporary vector stays valid until the whole statement ends, which
    // covers the read.
    EXPECT_TRUE(popDataLinkOfferRead(Bytes(0).data(), kDataLinkOfferSize, &o));
    EXPECT_EQ(popDataLinkTargetList(&o), 1) << "a list-0 hall arrives in list 1";
    EXPECT_TRUE(popDataLinkOfferRead(Bytes(2).data(), kDataLinkOfferSize, &o));
    EXPECT_EQ(popDataLinkTargetList(&o), 2);

    EXPECT_FALSE(popDataLinkOfferRead(Bytes(3).data(), kDataLinkOfferSize, &o)) << "list 3";
    // One byte over the largest one-hall image is already too much.
    EXPECT_FALSE(popDataLinkOfferRead(Bytes(1, utlSavePackMaxOneHallSize() + 1).data(), kDataLinkOfferSize, &o));
    EXPECT_FALSE(popDataLinkOfferRead(Bytes(1, 0).data(), kDataLinkOfferSize, &o)) << "an empty image";
    EXPECT_FALSE(popDataLinkOfferRead(Bytes(1).data(), kDataLinkOfferSize - 1, &o)) << "a short message";
    std::vector<uint8_t> unterminated = Bytes(1);
    // Fills all twelve UTF-16 units of the name, which starts at byte 12, so that no terminator
    // remains within the field.
    for (int i = 0; i < 12; ++i) WriteU16LE(unterminated.data() + 12 + 2 * i, 'x');
    EXPECT_FALSE(popDataLinkOfferRead(unterminated.data(), kDataLinkOfferSize, &o)) << "a name without end";
    // The same struct held an accepted offer with size 4,000, so a refusal has to clear it or the
    // old values could be taken for the new offer.
    EXPECT_EQ(o.imageSize, 0u) << "a refused offer leaves nothing behind";
}

TEST_F(OfferTest, AFullListOrBudgetIsRefusedBeforeAccepting) {
    DataLinkOffer o{};
    ASSERT_TRUE(popDataLinkOfferRead(Bytes(0).data(), kDataLinkOfferSize, &o));
    // Row 0 means the offer can be accepted; any other value here is the row giving the reason for
    // refusal.
    EXPECT_EQ(popDataLinkAcceptRow(&store, &o), 0);
    for (int i = 0; i < 7; ++i) ASSERT_NE(AddHall("L1 " + std::to_string(i), 1, 1, 1), nullptr);
    // The offer names list 0 but lands in list 1, so it is list 1's seven halls that refuse it.
    EXPECT_EQ(popDataLinkAcceptRow(&store, &o), 25);
    ASSERT_TRUE(popDataLinkOfferRead(Bytes(2).data(), kDataLinkOfferSize, &o));
    // Each list has its own limit: list 2 still takes a hall while list 1 is full.
    EXPECT_EQ(popDataLinkAcceptRow(&store, &o), 0);
    for (int i = 0; i < 7; ++i) ASSERT_NE(AddHall("L2 " + std::to_string(i), 1, 1, 2), nullptr);
    EXPECT_EQ(popDataLinkAcceptRow(&store, &o), 26);
    // With the lists emptied, the record budget is the one thing left that can refuse.
    utlHdataClearLists(&store);
    store.budgetLeft = 39;
    EXPECT_EQ(popDataLinkAcceptRow(&store, &o), 27) << "40 records offered, 39 left";
    store.budgetLeft = 40;
    // A budget exactly equal to the 40 offered records is enough.
    EXPECT_EQ(popDataLinkAcceptRow(&store, &o), 0);
}

TEST(DataLinkRegroup, TheReceiverWaitsShorterEachRetryThenGivesUp) {
    EXPECT_EQ(popDataLinkRegroupWait(false, 0), 66);
    EXPECT_EQ(popDataLinkRegroupWait(false, 1), 44);
    EXPECT_EQ(popDataLinkRegroupWait(false, 2), 55);
    // Tries 0 to 2 have a wait; from the fourth on, -1 tells the caller to stop.
    EXPECT_EQ(popDataLinkRegroupWait(false, 3), -1);
    // This wait is longer than the three above together, 66 + 44 + 55 = 165.
    EXPECT_EQ(popDataLinkRegroupWait(true, 0), 600);
}

}  // namespace
