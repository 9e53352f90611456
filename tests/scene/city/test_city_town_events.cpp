// The hub's smaller managers and the event commands: repayments, mail
// triggers, the club's flags, job offers, the slot setting and the scripts'
// crime, event-mode, mahjong and network commands.
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/CityState.h"
#include "host/ClubState.h"
#include "host/ExecLink.h"
#include "host/GameFlags.h"
#include "host/GameMenu.h"
#include "host/MailData.h"
#include "host/NameHash.h"
#include "host/PlayRecords.h"
#include "host/SequenceEngine.h"
#include "hostcore/control/RandomControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/CityEventManagers.h"
#include "scene/city/event/MailTriggerManager.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/sequence/city_sequence_event.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/world/CityActions.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::MailTriggerData;
using city::MailTriggerManager;
using city::RepaymentDataBase;
using city_test::Record;

// One repayment (key 0x77) with steps at the thresholds given.
std::vector<uint8_t> Repayments(const std::vector<int>& thresholds, int w1 = 0, int w2 = 0) {
    // The layout is a 16-byte header, one 20-byte entry and then 28 bytes per step, so three
    // thresholds give 16 + 20 + 84 = 120 bytes. The size must match the counts written below,
    // because the table is refused when its entries run past the end.
    Record r(16 + 20 + thresholds.size() * 28);
    r.U32(0, RepaymentDataBase::kMagic).U32(8, 1);
    r.U32(16, 0x77).U32(20, 0).U32(24, uint32_t(thresholds.size())).U32(28, 0x5151).U32(32, 9);
    for (size_t i = 0; i < thresholds.size(); ++i) {
        // Steps start at 36, right behind the entry. Within a step the threshold is at +0, the
        // money at +8, the first id and its weight at +12 and +16, the second id and its weight at
        // +20 and +24. Money grows by 1000 per step, so the amount found tells which step was
        // chosen.
        const size_t at = 36 + i * 28;
        r.U32(at, uint32_t(thresholds[i])).U32(at + 4, 100 + int(i)).U32(at + 8, 1000 * int(i + 1));
        r.U32(at + 12, 11).U32(at + 16, uint32_t(w1)).U32(at + 20, 22).U32(at + 24, uint32_t(w2));
    }
    return r.bytes;
}

TEST(CityRepayments, StepDueForTheProgress) {
    StandIn::Reset();
    const std::vector<uint8_t> data = Repayments({5, 10, 20});
    RepaymentDataBase table;
    ASSERT_TRUE(table.Attach(data.data(), uint32_t(data.size())));
    RepaymentDataBase::Payment p{};
    int next = 0;
    bool last = true;
    // The second argument is the progress, and a threshold equal to it already counts: 10 picks
    // the step at 10, worth 2000, not the one at 5. One step remains after it, so last turns
    // false.
    ASSERT_TRUE(table.FindStep(0x77, 10, 10, &p, &next, &last));
    EXPECT_EQ(p.money, 2000);
    EXPECT_EQ(next, 20);
    EXPECT_FALSE(last);
    // Progress 25 is past all three thresholds, so the final step with 3000 stays due and last is
    // reported.
    ASSERT_TRUE(table.FindStep(0x77, 25, 20, &p, &next, &last));
    EXPECT_EQ(p.money, 3000);
    EXPECT_EQ(next, 20);
    EXPECT_TRUE(last);
    // Progress 4 lies below the first threshold of 5, so no step is due. The next call has
    // progress enough for each step but asks for a key the table lacks.
    EXPECT_FALSE(table.FindStep(0x77, 4, 0, &p, &next, &last));
    EXPECT_FALSE(table.FindStep(0x78, 40, 0, &p, &next, &last));
    // Steps that run past the entry are cut, records past it refuse the table.
    std::vector<uint8_t> bad = data;
    // Offset 8 holds the entry count. The 120 bytes have room for one entry with its steps, not
    // for the ten claimed here.
    WriteU32LE(&bad[8], 10);
    EXPECT_FALSE(table.Attach(bad.data(), uint32_t(bad.size())));
}

TEST(CityRepayments, RewardIdsByWeight) {
    StandIn::Reset();
    // A fixed seed makes the 3000 draws below repeatable from run to run.
    RandomControl::Seed(3);
    const std::vector<uint8_t> even = Repayments({0}, 1, 1);
    int first = 0;
    // Offset 36 is the start of the first step, from which PickValue reads both ids and weights.
    // Equal weights of 1 do not give an even split: the first id is expected two times in three,
    // as when two of three possible draws fall to it. The tolerance of 0.04 is narrow enough to
    // tell this from one half.
    for (int i = 0; i < 3000; ++i) first += RepaymentDataBase::PickValue(&even[36]) == 11;
    EXPECT_NEAR(first / 3000.0, 2.0 / 3.0, 0.04);
    const std::vector<uint8_t> none = Repayments({0}, 0, 0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RepaymentDataBase::PickValue(&none[36]), 11);
    // A bound below 1 takes the first id without drawing.
    const std::vector<uint8_t> negative = Repayments({0}, -5, 2);
    // The weights add up to -5 + 2 = -3, so the draw is skipped although the second weight is
    // positive. The zero weights above take the same way out with a sum of 0.
    EXPECT_EQ(RepaymentDataBase::PickValue(&negative[36]), 11);
}

// Mail triggers: key, bits, area rectangle around (0, 0), dwell seconds.
struct TriggerSpec {
    // The key is also the number of the game flag that arms the trigger. Sending the mail clears
    // that flag and sets the one numbered key + 1000, which MailTable writes at +8.
    uint32_t key;
    uint32_t bits;
    float dwell = 0.0f;
    uint32_t script = 0;
    // All bits are set so that the chapter does not hold a trigger back in tests about something
    // else.
    uint32_t chapterMask = 0xFFFFFFFFu;
};
std::vector<uint8_t> MailTable(const std::vector<TriggerSpec>& triggers) {
    // A 16-byte header is followed by 56 bytes per trigger. Table order matters, since the first
    // ready trigger wins.
    Record r(16 + triggers.size() * 56);
    r.U32(0, MailTriggerData::kMagic).U32(8, uint32_t(triggers.size()));
    for (size_t i = 0; i < triggers.size(); ++i) {
        const size_t at = 16 + i * 56;
        const TriggerSpec& t = triggers[i];
        r.U32(at, t.key).U32(at + 4, t.chapterMask).U32(at + 8, t.key + 1000).U32(at + 12, 5).U32(at + 24, t.bits);
        // The four values from +36 are the rectangle, -10 to 10 on both axes. It is written for
        // every trigger but matters just for those with the kRect bit.
        r.S16(at + 28, 3).S16(at + 30, 4).S16(at + 36, -10).S16(at + 38, -10).S16(at + 40, 10).S16(at + 42, 10);
        r.U32(at + 44, t.script).U32(at + 48, 0x99).F32(at + 52, t.dwell);
    }
    return r.bytes;
}

// Game flags, mail data and play records are shared by the whole test program, so they are reset
// on both sides of each test.
class CityMailTriggers : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
    void Load(const std::vector<TriggerSpec>& t) {
        table = MailTable(t);
        mail.Load(table.data(), uint32_t(table.size()));
    }
    // The bytes live in the fixture, not in Load, so they stay valid while the manager is used.
    // Declared before mail, they are also destroyed after it.
    std::vector<uint8_t> table;
    MailTriggerManager mail;
};

TEST_F(CityMailTriggers, RectangleAndDwellFireAfterTheTimeInside) {
    Load({{0x10, MailTriggerData::kRect | MailTriggerData::kDwell, 3.0f}});
    GameFlagSet(0x10);
    mail.Update(2.0f, 0, 0);
    mail.Update(5.0f, 50, 0);  // outside: the dwell time does not grow
    EXPECT_EQ(MailDataPtr->S32(MailData::kSentCount), 0);
    // Time inside is now 2.0 + 0.5 = 2.5 of the 3 seconds needed. The next update brings it to 3.1
    // and fires. Leaving the rectangle pauses the time without clearing it; counted from the
    // return alone it would be just 1.1.
    mail.Update(0.5f, 1, 1);
    EXPECT_EQ(MailDataPtr->S32(MailData::kSentCount), 0);
    mail.Update(0.6f, 1, 1);
    EXPECT_EQ(MailDataPtr->S32(MailData::kSentCount), 1);
    EXPECT_EQ(MailDataPtr->U32(MailData::kLastSent + 4), 0x10u);
    EXPECT_FALSE(GameFlagTest(0x10));
    EXPECT_TRUE(GameFlagTest(0x10 + 1000));
    // Sending drops checkTriggers to 0, which blocks further triggers until the notice has been
    // handled and something sets it back to 1.
    EXPECT_EQ(mail.checkTriggers, 0);
    EXPECT_EQ(PlayRecordsPtr->U8(kMailHold), 0);
}

TEST_F(CityMailTriggers, OnlyTheFirstReadyTriggerFires) {
    Load({{0x10, 0}, {0x20, 0}});
    GameFlagSet(0x10);
    GameFlagSet(0x20);
    mail.Update(0.1f, 0, 0);
    EXPECT_EQ(MailDataPtr->S32(MailData::kSentCount), 1);
    EXPECT_EQ(MailDataPtr->U32(MailData::kLastSent + 4), 0x10u);
    mail.Update(0.1f, 0, 0);  // the notice is not dealt with: nothing more
    EXPECT_EQ(MailDataPtr->S32(MailData::kSentCount), 1);
    // Stands in for the notice being handled. The flag of 0x10 was cleared when it fired, so 0x20
    // is now the first ready trigger.
    mail.checkTriggers = 1;
    mail.Update(0.1f, 0, 0);
    EXPECT_EQ(MailDataPtr->U32(MailData::kLastSent + 4), 0x20u);
}

TEST_F(CityMailTriggers, RandomArmingAtMostOncePer420SecondsInPlaceZero) {
    Load({{0x10, MailTriggerData::kRandom}});
    // With checks off, an armed trigger does not fire and clear its own flag, so the flag can be
    // read after each update.
    mail.checkTriggers = 0;
    ::CityState::SetPlace(CityStatePtr, 501);
    int armed = 0;
    for (int i = 0; i < 100; ++i) {
        mail.Update(100.0f, 0, 0);
        armed += GameFlagTest(0x10);
    }
    EXPECT_EQ(armed, 0);
    // The timer goes on outside place 0 but stops at 420, although 10000 seconds have passed. One
    // attempt is therefore due at once on returning, not a backlog of them.
    EXPECT_FLOAT_EQ(mail.randomTimer, 420.0f);
    ::CityState::SetPlace(CityStatePtr, 0);
    int attempts = 0;
    for (int i = 0; i < 400; ++i) {
        mail.Update(210.0f, 0, 0);
        // An attempt sets the timer back to 0 whether or not it arms anything, so a zero after an
        // update marks one.
        if (mail.randomTimer == 0.0f) ++attempts;
        // The flag is cleared by hand so that the next arming can be seen and counted.
        if (GameFlagTest(0x10)) ++armed, GameFlagClear(0x10);
    }
    // At 210 seconds an update, every second one can reach 420. That makes about 200 attempts in
    // 400 updates, with one spare for the attempt already due.
    EXPECT_LE(attempts, 201);
    // Arming is left to chance on each attempt, so its share is only held between one sixth and
    // one half.
    EXPECT_GT(armed, attempts / 6);
    EXPECT_LT(armed, attempts / 2);
}

TEST_F(CityMailTriggers, ArrivedMailIsTakenWhenKnownAndAnUnknownOneBlocksNoLaterMail) {
    Load({{0x10, 0}});
    // A mail the table does not know is left where it arrived...
    const uint8_t zeros[16] = {};
    MailRecord::Send(MailDataPtr, 0, 0x4444, 0, 0, zeros, true);
    mail.Update(2.0f, 0, 0);
    // The same pair of updates is enough to take a known mail further down, so the mail still
    // lying here is due to its unknown key and not to too short a wait.
    mail.Update(2.0f, 0, 0);
    EXPECT_EQ(MailDataPtr->U8(MailData::kArrived), 1);
    // ...and the next mail sent takes its place, arrives and is taken.
    GameFlagSet(0x10);
    mail.Update(0.1f, 0, 0);
    ASSERT_EQ(MailDataPtr->U32(MailData::kArrived + 4), 0x10u);
    mail.Update(2.0f, 0, 0);
    mail.Update(2.0f, 0, 0);
    EXPECT_EQ(MailDataPtr->U8(MailData::kArrived), 0);
    // Triggers must be allowed again first, or the unchanged count below would come from the
    // unhandled notice and not from the script.
    mail.checkTriggers = 1;
    // A running script holds everything but the mail hold.
    mail.OnSequenceEnd(false);
    GameFlagSet(0x10);
    mail.Update(1.0f, 0, 0);
    // The count stays at the two mails sent so far after OnSequenceEnd(false), though 0x10 is
    // armed again and ready. OnSequenceStart is the call that lets the trigger through, and the
    // flag has kept it waiting until then.
    EXPECT_EQ(MailDataPtr->S32(MailData::kSentCount), 2);
    EXPECT_EQ(PlayRecordsPtr->U8(kMailHold), 1);
    mail.OnSequenceStart();
    mail.Update(1.0f, 0, 0);
    EXPECT_EQ(MailDataPtr->S32(MailData::kSentCount), 3);
}

// Without a trigger table the queued mails still go out and the mail is not held.
TEST_F(CityMailTriggers, ATownWithoutTriggersStillSendsItsQueuedMail) {
    mail.Load(nullptr, 0);
    MailRecord::Queue(MailDataPtr, 0x5555, 3);
    mail.Update(0.1f, 0, 0);
    EXPECT_EQ(MailDataPtr->S32(MailData::kSentCount), 1);
    EXPECT_EQ(MailDataPtr->U32(MailData::kLastSent + 4), 0x5555u);
    EXPECT_EQ(PlayRecordsPtr->U8(kMailHold), 0);
}

// The town: a sent mail brings up the notice (mode 14), whose handler opens
// the phone page and lets mails through again.
class CityMailTown : public city_test::CityFixture {};

TEST_F(CityMailTown, SentMailLeadsToTheNoticeMode) {
    // The table has to be among the area files before Enter, which loads the town.
    files.areaEntries.push_back({MailTriggerManager::kTableKey, MailTable({{0x10, 0}})});
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    GameFlagSet(0x10);
    // The frame loops here are bounded, so a step that does not come about fails an expectation
    // and does not hang the run.
    for (int i = 0; i < 120 && c->mailTriggers->checkTriggers; ++i) Frame(c);
    ASSERT_EQ(c->mailTriggers->checkTriggers, 0) << "the trigger sent its mail";
    EXPECT_LT(c->readMail->chime, 0);
    // The next free-roam frame the read-mail action rings and shows the icon.
    Frame(c);
    EXPECT_GE(c->readMail->chime, 0);
    EXPECT_EQ(c->mailIcon->CurrentIndex(), 1);
    // The mode is sampled before the loop as well, because the frame just run may already have
    // switched it.
    bool notice = c->currentMode == city::CityState::kModeMailNotice;
    for (int i = 0; i < 120 && !notice; ++i) {
        Frame(c);
        notice = c->currentMode == city::CityState::kModeMailNotice;
    }
    ASSERT_TRUE(notice);
    // Entering the notice mode is not enough to let mails through again. That happens once the
    // phone page, page 5, is open.
    EXPECT_EQ(c->mailTriggers->checkTriggers, 0);
    for (int i = 0; i < 300 && GetGameMenu()->Page() != 5; ++i) Frame(c);
    EXPECT_EQ(GetGameMenu()->Page(), 5);
    EXPECT_EQ(c->mailTriggers->checkTriggers, 1);
}

TEST(CityClub, LateVisitVariantsAndClubTime) {
    StandIn::Reset();
    city::CityNightclubManager club;
    club.Enter(nullptr);
    // Hostess 1 (district 0) is known.
    WriteU32LE(ClubState::GetHostess(ClubStatePtr, 1), 1);
    GameFlagSet(HashName("caba_late_113_2"));
    // A zero time step still turns the plain late-visit flag into exactly one of its three
    // numbered variants, and adds nothing to the club time measured below.
    club.Update(0.0f);
    EXPECT_FALSE(GameFlagTest(HashName("caba_late_113_2")));
    int variants = 0;
    for (const char* n : {"caba_late_113_2_01", "caba_late_113_2_02", "caba_late_113_2_03"})
        variants += GameFlagTest(HashName(n));
    EXPECT_EQ(variants, 1);
    // Club time: ten minutes with the district's hostess flag set.
    GameFlagSet(0xFF7F5F93u);
    // 599 updates of one second stop just short of the limit, and the next one reaches 600. Whole
    // seconds add up exactly in a float, so the edge is sharp.
    for (int i = 0; i < 599; ++i) club.Update(1.0f);
    EXPECT_FALSE(GameFlagTest(city::CityNightclubManager::kClubTimeFlag));
    club.Update(1.0f);
    EXPECT_TRUE(GameFlagTest(city::CityNightclubManager::kClubTimeFlag));
    EXPECT_FLOAT_EQ(CrimeEventState::GetClubTime(CityStatePtr), 600.0f);
    GameFlagClear(0xFF7F5F93u);
    // One update without the hostess flag drops the time to 0, so the ten minutes have to be
    // unbroken.
    club.Update(1.0f);
    EXPECT_FLOAT_EQ(CrimeEventState::GetClubTime(CityStatePtr), 0.0f);
    // The seventh hostess invites with 117.
    EXPECT_EQ(city::CityNightclubManager::LateVisitId(6), 117);
    StandIn::Reset();
}

TEST(CityJobs, TheCurrentOfferIsNeverRedrawn) {
    StandIn::Reset();
    GameFlagSet(0xB903078Eu);
    CityStatePtr->SetS32(::CityState::kDistrict, 1);
    city::CityArbeitManager jobs;
    jobs.Enter(nullptr);
    GameFlagSet(0x79854CF8u);
    int rotations = 0, draws = 0;
    for (int i = 0; i < 200; ++i) {
        const bool first = GameFlagTest(0x79854CF8u);
        // The trace is emptied before each update so that a GameFlagSet found afterwards belongs
        // to this update.
        HostTrace::Reset();
        jobs.Update(180.0f);
        // A draw that sets an offer never sets the one already current.
        if (const TraceRecord* set = HostTrace::Last("GameFlagSet")) {
            ++draws;
            // Just two offers are in play, so a set flag has to be the other one of the pair:
            // 0xCC3C383D while 0x79854CF8 is current, and the reverse.
            EXPECT_EQ(uint32_t(set->args[0].AsInt()), first ? 0xCC3C383Du : 0x79854CF8u) << i;
        }
        const bool nowFirst = GameFlagTest(0x79854CF8u), nowSecond = GameFlagTest(0xCC3C383Du);
        if (first != nowFirst) {
            ++rotations;
            // After a switch exactly one offer is set, so the old flag was cleared along with
            // setting the new one.
            EXPECT_NE(nowFirst, nowSecond);
        }
    }
    EXPECT_GT(rotations, 20);
    // Each set flag must also have changed the offer. An update may draw nothing, but it may not
    // draw the current offer again.
    EXPECT_EQ(draws, rotations);
    // Indoors the timer stops.
    jobs.OnPlaceEntered(501);
    jobs.timer = 0.0f;
    jobs.Update(500.0f);
    EXPECT_FLOAT_EQ(jobs.timer, 0.0f);
    StandIn::Reset();
}

TEST(CitySlot, SettingDrawnOnTheStreetsOnly) {
    StandIn::Reset();
    city::CitySlotManager slot;
    // 9 lies outside the drawn range of 1 to 6, so it shows whether a draw took place: replaced
    // after Enter, untouched after the minute call indoors.
    ExecLinkRecord::SetSlotSetting(ExecLinkPtr, 9);
    slot.Enter(nullptr);
    const int s = ExecLinkRecord::GetSlotSetting(ExecLinkPtr);
    EXPECT_GE(s, 1);
    EXPECT_LE(s, 6);
    slot.OnPlaceEntered(501);
    ExecLinkRecord::SetSlotSetting(ExecLinkPtr, 9);
    // Called directly with the manager as its argument, so no game clock has to run for a minute
    // to pass.
    city::CitySlotManager::OnMinute(&slot);
    EXPECT_EQ(ExecLinkRecord::GetSlotSetting(ExecLinkPtr), 9);
    StandIn::Reset();
}

TEST(CityEventCommands, CrimeRequestMahjongAndNetworkTests) {
    StandIn::Reset();
    city::CitySequenceEvent::RequestCrime(12, 3, 0xABCD, 7);
    EXPECT_EQ(CityStatePtr->S32(CrimeEventState::kPendingPlace), 12);
    EXPECT_EQ(CityStatePtr->U32(CrimeEventState::kPendingKey), 0xABCDu);
    EXPECT_EQ(CityStatePtr->U8(CrimeEventState::kPendingStartNow), 1);
    // A test that passes returns its third argument, here 0x55, and one that fails returns 0.
    // These two tests set up no wait, so they are given none to fill.
    EXPECT_EQ(city::CitySequenceEvent::TestNetwork(city::CitySequenceEvent::kTestProceed, 0, 0x55, nullptr), 0x55);
    EXPECT_EQ(city::CitySequenceEvent::TestNetwork(city::CitySequenceEvent::kTestLinkHost, 0, 0x55, nullptr), 0);
    // The link's own host test decides, not the session record.
    HostTrace::SetResult("NetLink::IsHost", true);
    EXPECT_EQ(city::CitySequenceEvent::TestNetwork(city::CitySequenceEvent::kTestLinkHost, 0, 0x55, nullptr), 0x55);
    EXPECT_EQ(city::CitySequenceEvent::SyncFlagIndex(0x41D83828u), 7);
    EXPECT_EQ(city::CitySequenceEvent::SyncFlagIndex(0x12345678u), -1);
    // A name not in the table waits for nothing.
    SequenceWaitRef wait;
    city::CitySequenceEvent::TestNetwork(city::CitySequenceEvent::kTestSync, 0x12345678u, 0x55, &wait);
    EXPECT_FALSE(wait);
    city::CitySequenceEvent::TestNetwork(city::CitySequenceEvent::kTestSync, 0x3BB54551u, 0x55, &wait);
    ASSERT_TRUE(wait);
    // The cast is unchecked and relies on kTestSync creating this type of wait. The pointer is
    // borrowed from wait, which has to stay alive while it is used.
    auto* sync = static_cast<city::CitySequenceSyncNetFlagWait*>(wait.get());
    EXPECT_EQ(sync->flagIndex, 3);
    // Update returns true while the wait goes on. The elapsed time adds up over the calls, so 59 +
    // 1 reaches the limit of 60 seconds and ends it without the flag having arrived.
    EXPECT_TRUE(sync->Update(59.0f));
    EXPECT_FALSE(sync->Update(1.0f));
    const int32_t words[4] = {2, 3, 4, 5};
    MiniGameRecords::SetScriptedMahjong(MiniGameRecordsPtr, 1, words);
    EXPECT_TRUE(MiniGameRecords::IsScriptedMahjong(MiniGameRecordsPtr));
    // Index 3 is the last of the four words, so the whole set has been stored.
    EXPECT_EQ(MiniGameRecords::GetScriptedMahjongWord(MiniGameRecordsPtr, 3), 5);
    StandIn::Reset();
}

class CityEventModeCommand : public city_test::CityFixture {};

TEST_F(CityEventModeCommand, SwitchOnWithPeopleFile48KeepsThePeople) {
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    // A value left over from before shows that the command overwrites it: the 9 becomes 0, and the
    // 48 is not stored as the event value either.
    c->eventHub->SetEventValue(9);
    city::CitySequenceEvent::SetEventMode(0x75F25636u, city::CitySequenceEvent::kSwitchOn, 48);
    EXPECT_TRUE(c->eventHub->TestEventBit(3));
    EXPECT_EQ(c->eventHub->GetEventValue(), 0);
    EXPECT_EQ(c->placeLoader->specialPeople, 0);
    // With another mode and an ordinary value, the value is stored and the special people are
    // switched on. Switching the mode off below undoes both the bit and the people.
    city::CitySequenceEvent::SetEventMode(0x59D15ECEu, city::CitySequenceEvent::kSwitchOn, 0x1234);
    EXPECT_TRUE(c->eventHub->TestEventBit(5));
    EXPECT_EQ(c->eventHub->GetEventValue(), 0x1234);
    EXPECT_EQ(c->placeLoader->specialPeople, 1);
    city::CitySequenceEvent::SetEventMode(0x59D15ECEu, city::CitySequenceEvent::kSwitchOff, 0);
    EXPECT_FALSE(c->eventHub->TestEventBit(5));
    EXPECT_EQ(c->placeLoader->specialPeople, 0);
    // An unknown mode only clears the event value.
    c->eventHub->SetEventValue(9);
    city::CitySequenceEvent::SetEventMode(0x1u, city::CitySequenceEvent::kSwitchOn, 0x1234);
    EXPECT_EQ(c->eventHub->GetEventValue(), 0);
}
}  // namespace
