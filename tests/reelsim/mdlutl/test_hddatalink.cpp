// The data link pop-ups between two simulated consoles: node 0 runs the
// pop-up (its dialogs answered here), node 1 plays the other console by the
// link's steps (node 2 a second sender). A list-0 hall arrives in list 1, a
// damaged one not at all; offers out of bounds, a full list and a short
// budget are refused before any data moves; a second request is cancelled
// while an offer is held; unsaved data asks first; a sender whose receiver
// is gone gives up.
#include <atomic>
#include <cstring>
#include <functional>
#include <map>

#include "AdhocFixture.h"
#include "HallFixture.h"
#include "common/bytes/Bytes.h"
#include "mdlutl/src/popupdatalink.h"
#include "mdlutl/src/utlpopup.h"
#include "mdlutl/src/utlsavepack.h"
#include "zekos/src/ossavedata.h"

namespace {

int g_saveQueued = 0;
int RecordSave(uint32_t, uint32_t) {
    ++g_saveQueued;
    return 0;
}
const PopupRow kLinkPopups[6] = {{0, nullptr}, {1, nullptr}, {2, nullptr}, {3, nullptr}, {4, nullptr}, {5, RecordSave}};

class HallDataLinkTest : public HallTest {
protected:
    HallStore receiver{};
    uint8_t unsaved = 0;
    std::atomic<int> linkState{-1};
    std::vector<int> messages;  // message rows the pop-up showed
    void SetUp() override {
        HallTest::SetUp();
        osSaveSetGameName("QTVR40817");
        ASSERT_EQ(utlHdataInit(&receiver, kHallBudget), 1);
        utlSswEventInit(nullptr);
        utlPopupInit(kLinkPopups, 6);
        g_saveQueued = 0;
    }
    void TearDown() override {
        popDataLinkSetHost(nullptr);
        utlPopupTerm();
        utlSswEventTerm();
        utlHdataTerm(&receiver);
        HallTest::TearDown();
    }
    // The sender's hall: list 0, two machine-days; its one-hall image.
    std::vector<uint8_t> SenderImage() {
        HallEntry* e = AddHall("Station", 2, 5);
        EXPECT_EQ(utlHdataOpen(&store, e->block, e->size), 1);
        Put(0, 4, Date(2009, 12, 31), 777, 3, 2);
        Put(1, 0, Date(2006, 1, 1), 50, 0, 0);
        SaveOpen(e);
        utlHdataClose(&store);
        sent = e;
        store.popupHall = e;
        store.popupMode = 0;
        uint32_t size = 0;
        uint8_t* image = utlSavePackWriteOneHall(&store, &size);
        std::vector<uint8_t> bytes(image, image + size);
        utlSavePackFree(image);
        return bytes;
    }
    static std::vector<uint8_t> Offer(uint32_t list, uint32_t size, uint32_t records, const char* name) {
        std::vector<uint8_t> b(kDataLinkOfferSize, 0);
        WriteU32LE(b.data(), list);
        WriteU32LE(b.data() + 4, size);
        WriteU32LE(b.data() + 8, records);
        for (int i = 0; name[i] && i < 12; ++i) WriteU16LE(b.data() + 12 + 2 * i, uint16_t(name[i]));
        std::strncpy(reinterpret_cast<char*>(b.data() + 36), osAdhocGetLinkTag(), 7);
        return b;
    }
    // Runs a pop-up on this thread until it ends: message rows are answered
    // 0 and noted, `each` sees the work every frame (to answer the dialogs).
    void Drive(int (*popup)(uint32_t, uint32_t), const std::function<void(DataLinkWork*)>& each) {
        osAdhocInit();  // the hall module's, on this node
        for (int f = 0; f < 30000; ++f) {
            const int running = popup(0, 0);
            if (DataLinkWork* w = popDataLinkWork()) {
                linkState = w->state;
                if (w->state == 5 && popDataLinkIsOpen(w->current)) {
                    messages.push_back(w->current);
                    popDataLinkAnswer(w->current, 0);
                }
                each(w);
            }
            if (!running) break;
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        osAdhocTerm();
        linkState = -1;
    }
    // Answers each of `rows` with its result whenever it is open.
    static std::function<void(DataLinkWork*)> Answer(std::map<int, int32_t> rows) {
        return [rows](DataLinkWork*) {
            for (auto& [row, result] : rows)
                if (popDataLinkIsOpen(row)) popDataLinkAnswer(row, result);
        };
    }
    void Host() {
        const DataLinkHost host{&receiver, &unsaved, nullptr, 0, nullptr, true};
        popDataLinkSetHost(&host);
    }
    // Node 1 as a sender: offers `offer` to node 0 and, when accepted and
    // `image` is given, sends it in the private group.
    void SendAs(std::vector<uint8_t> offer, const std::vector<uint8_t>* image, uint32_t* answer) {
        AdhocNodes::Join("UTILITY");
        std::strncpy(reinterpret_cast<char*>(offer.data() + 36), osAdhocGetLinkTag(), 7);
        ASSERT_TRUE(AdhocNodes::AwaitPeers(1));
        osAdhocMatchingStart(1);
        while (linkState < 9) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int f = 0; f < 20000 && osAdhocMatchingSelect(AdhocNodes::PeerMac(0).data(), offer.data(), 48) < 0; ++f)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The receiver's answer: established, or refused.
        *answer = kAdhocNoEvent;
        for (int f = 0; f < 20000 && *answer == kAdhocNoEvent; ++f) {
            osAdhocUpdatePeerList();
            osAdhocEventLock();
            for (AdhocEvent* e = osAdhocEventPeek(); e; e = osAdhocEventPeek()) {
                const uint32_t k = osAdhocEventGetKind(e);
                if (k == kAdhocEstablished || k == kAdhocRefused) *answer = k;
                osAdhocEventRelease(e);
            }
            osAdhocEventUnlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (*answer == kAdhocEstablished && image) {
            const std::string tag = osAdhocGetLinkTag();
            osAdhocMatchingStop();
            osAdhocDisconnect();
            osAdhocSetGroupName(tag.c_str());
            osAdhocConnect();
            ASSERT_TRUE(AdhocNodes::AwaitPeers(1));
            while (linkState != 15) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::vector<uint8_t> copy = *image;
            osAdhocPtpStart(1, copy.data(), uint32_t(copy.size()), osAdhocGetMyMac(), AdhocNodes::PeerMac(0).data());
            while (osAdhocPtpIsBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            osAdhocPtpWait();
        }
        while (linkState >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        AdhocNodes::Leave();
    }
    HallEntry* sent = nullptr;
};

// The accepted image: intact it lands in list 1 as sent; damaged on the way
// (its checksum fails) it is refused with row 28 and the store is untouched.
class HallDataLinkImageTest : public HallDataLinkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HallDataLinkImageTest, AListZeroHallArrivesInListOneOrADamagedOneIsRefused) {
    const bool damaged = GetParam();
    std::vector<uint8_t> image = SenderImage();
    const std::vector<uint8_t> offer = Offer(0, uint32_t(image.size()), 2, "Station");
    if (damaged) image[kSaveHeaderSize + 40] ^= 1;
    uint32_t answer = 0;
    Host();
    AdhocNodes::RunNodes(
        [&] {
            Drive(popDataLinkReceive, Answer({{15, 0}, {18, 0}}));
        },
        [&] { SendAs(offer, &image, &answer); });
    EXPECT_EQ(answer, uint32_t(kAdhocEstablished));
    if (damaged) {
        EXPECT_EQ(messages, std::vector<int>{28});
        EXPECT_EQ(utlHdataCountHalls(&receiver, 1), 0);
        EXPECT_EQ(receiver.budgetLeft, kHallBudget);
        return;
    }
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(utlHdataCountHalls(&receiver, 1), 1);
    const HallEntry* got = utlHdataEntryAt(&receiver, 1, 0);
    ASSERT_EQ(got->size, sent->size);
    std::vector<uint8_t> a(sent->block, sent->block + sent->size), b(got->block, got->block + got->size);
    std::fill(a.begin() + kHbName, a.begin() + kHbName + 4, 0);  // name references differ per store
    std::fill(b.begin() + kHbName, b.begin() + kHbName + 4, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(receiver.budgetLeft, kHallBudget - 2);
}

INSTANTIATE_TEST_SUITE_P(Images, HallDataLinkImageTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "damaged" : "intact"; });

struct RefusedOffer {
    const char* name;
    uint32_t list, size, records;
    const char* hall;  // 12 letters: no room for the terminator
    int fullList;      // a list filled with 7 halls first (-1 none)
    int message;       // 0: the offer is never shown
};

class HallDataLinkRefusalTest : public HallDataLinkTest, public ::testing::WithParamInterface<RefusedOffer> {};

TEST_P(HallDataLinkRefusalTest, TheRequestIsCancelledAndNothingMoves) {
    const RefusedOffer& c = GetParam();
    if (c.fullList >= 0)
        for (int i = 0; i < 7; ++i) {
            HallSettings st;
            utlHdataSetDefaults(&st);
            uint32_t size = 0;
            uint8_t* block = utlHdataMakeBlock(&st, &size);
            ASSERT_NE(utlHdataAddEntry(c.fullList, &receiver, block, size, uint32_t(i)), nullptr);
        }
    const int before1 = utlHdataCountHalls(&receiver, 1), before2 = utlHdataCountHalls(&receiver, 2);
    Host();
    std::atomic<bool> answered{false};
    bool shown = false;
    uint32_t answer = 0;
    AdhocNodes::RunNodes(
        [&] {
            Drive(popDataLinkReceive, [&](DataLinkWork* w) {
                shown = shown || w->state == 11;
                if (popDataLinkIsOpen(15)) popDataLinkAnswer(15, 0);  // accept
                // Once the sender had its answer, stop waiting and quit.
                if (answered && w->state == 9 && popDataLinkIsOpen(14)) popDataLinkAnswer(14, 0);
                if (popDataLinkIsOpen(19)) popDataLinkAnswer(19, 0);
            });
        },
        [&] {
            AdhocNodes::Join("UTILITY");
            std::vector<uint8_t> offer = Offer(c.list, c.size, c.records, c.hall);
            ASSERT_TRUE(AdhocNodes::AwaitPeers(1));
            osAdhocMatchingStart(1);
            while (linkState < 9) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (int f = 0; f < 20000 && osAdhocMatchingSelect(AdhocNodes::PeerMac(0).data(), offer.data(), 48) < 0;
                 ++f)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            answer = AdhocNodes::AwaitEvent(kAdhocCancelled, nullptr, nullptr, 5000) ? uint32_t(kAdhocCancelled) : 0u;
            answered = true;
            while (linkState >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            AdhocNodes::Leave();
        });
    EXPECT_EQ(answer, uint32_t(kAdhocCancelled));  // the receiver cancels the request
    EXPECT_EQ(shown, c.message != 0);
    EXPECT_EQ(messages, c.message ? std::vector<int>{c.message} : std::vector<int>{});
    EXPECT_EQ(utlHdataCountHalls(&receiver, 1), before1);
    EXPECT_EQ(utlHdataCountHalls(&receiver, 2), before2);
}

INSTANTIATE_TEST_SUITE_P(Offers, HallDataLinkRefusalTest,
                         ::testing::Values(RefusedOffer{"list 3", 3, 100, 1, "Far", -1, 0},
                                           RefusedOffer{"oversize image", 1, 0x7FFFFFFF, 1, "Big", -1, 0},
                                           RefusedOffer{"unterminated name", 1, 100, 1, "TwelveLetter", -1, 0},
                                           RefusedOffer{"list 1 full", 0, 100, 1, "Full", 1, 25},
                                           RefusedOffer{"list 2 full", 2, 100, 1, "Full", 2, 26},
                                           RefusedOffer{"budget short", 1, 100, kHallBudget + 1, "Huge", -1, 27}),
                         [](const ::testing::TestParamInfo<RefusedOffer>& i) {
                             std::string n = i.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// While the receiver holds one sender's offer on screen, a second sender's
// request is cancelled at once and the held offer stays; declining the first
// then cancels its matching too.
TEST_F(HallDataLinkTest, ASecondRequestIsCancelledWhileAnOfferIsHeld) {
    Host();
    std::atomic<bool> secondAnswered{false};
    uint32_t first = 0, second = 0;
    int heldState = -1, heldBit = -1;
    bool requesterListed = false;
    std::u16string heldName;
    // A sender on this thread's node: offers `name` to node 0 once the
    // receiver is at `state` or later, then waits for the cancellation.
    auto sender = [&](const char* name, int state, uint32_t* answer) {
        AdhocNodes::Join("UTILITY");
        ASSERT_TRUE(AdhocNodes::AwaitPeers(2));
        osAdhocMatchingStart(1);
        std::vector<uint8_t> offer = Offer(0, 4000, 2, name);
        while (linkState < state) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int f = 0; f < 20000 && osAdhocMatchingSelect(AdhocNodes::PeerMac(0).data(), offer.data(), 48) < 0; ++f)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *answer = AdhocNodes::AwaitEvent(kAdhocCancelled) ? uint32_t(kAdhocCancelled) : 0u;
    };
    std::thread third([&] {
        console::control::AdhocBindThread(2);
        sender("Second", 11, &second);
        secondAnswered = true;
        while (linkState >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        AdhocNodes::Leave();
    });
    AdhocNodes::RunNodes(
        [&] {
            Drive(popDataLinkReceive, [&](DataLinkWork* w) {
                if (secondAnswered && heldState < 0 && popDataLinkIsOpen(15)) {
                    heldState = w->state;
                    heldBit = int(w->eventBits >> kAdhocRequest & 1);
                    requesterListed = w->nodeCount == 1 && w->nodes[0].listed &&
                                      std::memcmp(w->nodes[0].mac, w->request.mac, 6) == 0;
                    heldName = reinterpret_cast<const char16_t*>(w->offer.name);
                    popDataLinkAnswer(15, 1);  // decline the first
                }
                if (popDataLinkIsOpen(20)) popDataLinkAnswer(20, 0);
                if (heldState >= 0 && w->state == 9 && popDataLinkIsOpen(14)) popDataLinkAnswer(14, 0);
                if (popDataLinkIsOpen(19)) popDataLinkAnswer(19, 0);
            });
        },
        [&] {
            sender("First", 9, &first);
            while (linkState >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            AdhocNodes::Leave();
        });
    third.join();
    EXPECT_EQ(second, uint32_t(kAdhocCancelled));
    EXPECT_EQ(heldState, 11);
    EXPECT_EQ(heldBit, 1) << "the cancelled second request still marks its event";
    EXPECT_TRUE(requesterListed) << "the held requester stands in the display list";
    EXPECT_EQ(heldName, u"First");
    EXPECT_EQ(first, uint32_t(kAdhocCancelled));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(utlHdataCountHalls(&receiver, 1), 0);
}

TEST_F(HallDataLinkTest, TheReceiverRetriesThePrivateGroupThreeTimesThenGivesUp) {
    const std::vector<uint8_t> image = SenderImage();
    Host();
    std::vector<int> waits;  // the wait for a peer in each round of the private group
    AdhocNodes::RunNodes(
        [&] {
            int lastStep = -1;
            Drive(popDataLinkReceive, [&](DataLinkWork* w) {
                if (w->regroup.step == 5 && lastStep != 5) waits.push_back(w->regroup.counter);
                lastStep = w->regroup.step;
                if (popDataLinkIsOpen(15)) popDataLinkAnswer(15, 0);
            });
        },
        [&] {
            // The sender is matched, then never comes to the private group.
            AdhocNodes::Join("UTILITY");
            std::vector<uint8_t> offer = Offer(0, uint32_t(image.size()), 2, "Station");
            ASSERT_TRUE(AdhocNodes::AwaitPeers(1));
            osAdhocMatchingStart(1);
            while (linkState < 9) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (int f = 0; f < 20000 && osAdhocMatchingSelect(AdhocNodes::PeerMac(0).data(), offer.data(), 48) < 0;
                 ++f)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(AdhocNodes::AwaitEvent(kAdhocEstablished));
            AdhocNodes::Leave();
            while (linkState >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    EXPECT_EQ(waits, (std::vector<int>{66, 44, 55}));
    EXPECT_EQ(messages, std::vector<int>{21});
    EXPECT_EQ(utlHdataCountHalls(&receiver, 1), 0);
}

TEST_F(HallDataLinkTest, UnsavedDataAsksFirstAndTheSaveEndsTheLink) {
    unsaved = 1;
    Host();
    ASSERT_EQ(popDataLinkReceive(0, 0), 1);
    EXPECT_EQ(popDataLinkWork()->state, 1);
    EXPECT_TRUE(popDataLinkIsOpen(12));
    popDataLinkAnswer(12, 0);
    EXPECT_EQ(popDataLinkReceive(0, 0), 0);
    utlPopupUpdate();
    EXPECT_EQ(g_saveQueued, 1);
}

TEST_F(HallDataLinkTest, ASenderWhoseReceiverLeftGivesUpWithTheMessage) {
    HallEntry* e = AddHall("Station", 1, 3);
    store.openEntry = e;
    store.popupMode = 0;
    const DataLinkHost host{&store, &unsaved, nullptr, 0, nullptr, true};
    popDataLinkSetHost(&host);
    // The list still shows a receiver that has left the group: selecting it
    // is refused by the library every frame.
    int tries = 0;
    std::vector<uint32_t> priorities;
    Drive(popDataLinkSend, [&](DataLinkWork* w) {
        if (priorities.empty())
            for (const Os2dGroup* g : w->groups) priorities.push_back(g ? g->priority : 0u);
        if (popDataLinkIsOpen(0)) popDataLinkAnswer(0, 0);
        if (w->state == 7 && w->nodeCount == 0) {
            DataLinkPeer gone{};
            gone.mac[0] = 0x02, gone.mac[5] = 9;
            gone.listed = 1, gone.param = 1;
            w->nodes[w->nodeCount++] = gone;
            utlSswEventPost(nullptr, "dlslist", "exec", "select");
        }
        if (w->state == 8) tries = w->selectTries;
    });
    EXPECT_EQ(tries, kDataLinkSelectTries - 1);
    // The pop-up's own two draw groups, priorities -2 and -1.
    EXPECT_EQ(priorities, (std::vector<uint32_t>{0xFFFFFFFEu, 0xFFFFFFFFu}));
    EXPECT_EQ(messages, std::vector<int>{11});
    EXPECT_EQ(store.popupHall, nullptr);
}

}  // namespace
