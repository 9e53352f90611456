// Street crimes: the countdown window, the information screen, the choice of
// a crime point, the running crime's countdown, results and the record that
// keeps a crime while the player is elsewhere.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "host/CityState.h"
#include "host/GameFlags.h"
#include "host/MapPointList.h"
#include "host/MissionPanel.h"
#include "host/NameHash.h"
#include "host/SkillNotice.h"
#include "host/Pad.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/RandomControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/ui/CrimeWindows.h"
#include "scene/common/SceneMemory.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::CrimeEventManager;
using city::InformationFilter;
using city::TimerWindow;
using city_test::Record;

TEST(CityTimerWindow, TimeTextHoldsMinutesAndSecondsAt59) {
    TimerWindow w;
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{3599.5f, "59:59:50"}, {7200.0f, "59:00:00"}, {61.25f, "01:01:25"}, {0.0f, "00:00:00"}};
    for (const Case& c : cases) {
        w.SetTime(c.seconds);
        EXPECT_STREQ(w.Text(), c.text) << c.seconds;
    }
}

TEST(CityTimerWindow, RequestsFollowTheWindowsState) {
    TimerWindow w;
    EXPECT_FALSE(w.Request(2, false));  // closed: nothing to close
    EXPECT_TRUE(w.Request(1, false));
    EXPECT_EQ(w.State(), TimerWindow::kOpeningState);
    EXPECT_FALSE(w.Request(1, false));  // already opening
    EXPECT_FALSE(w.Request(2, false));  // still opening: refused unless forced
    EXPECT_TRUE(w.Request(2, true));
    EXPECT_EQ(w.State(), TimerWindow::kClosingState);
    w.Update(0.1f);  // no layout: the closing animation is over at once
    EXPECT_EQ(w.State(), TimerWindow::kClosed);
    EXPECT_FALSE(w.Request(3, true));
}

TEST(CityInformationFilter, SelectWhileOpeningIsIgnored) {
    StandIn::Reset();
    InformationFilter f;
    f.Open();
    EXPECT_FALSE(f.IsOpen());  // the request takes effect in the next update
    PadControl::SetHeld(kPadSelect);
    f.Update(0.1f);  // opening (over at once without a layout) ignores SELECT
    EXPECT_TRUE(f.IsOpen());
    PadControl::SetHeld(kPadSelect);  // held on: no longer newly pressed
    f.Update(0.1f);
    EXPECT_EQ(f.state, InformationFilter::kShownState);
    f.Update(0.1f);  // SELECT is still held, not newly pressed
    EXPECT_EQ(f.state, InformationFilter::kShownState);
    PadControl::SetHeld(0);
    f.Update(0.1f);
    PadControl::SetHeld(kPadSelect);
    f.Update(0.1f);
    EXPECT_TRUE(f.IsOpen());
    f.Update(0.1f);  // closing
    EXPECT_EQ(f.state, InformationFilter::kClosingState);
    EXPECT_TRUE(f.IsOpen());
    f.Update(0.1f);
    EXPECT_FALSE(f.IsOpen());
    PadControl::SetHeld(0);
}

// The crime manager's close after its delay comes after the player may have
// closed the screen with SELECT: it must not start the closing over.
TEST(CityInformationFilter, CloseAfterSelectDoesNotReplayTheClosing) {
    StandIn::Reset();
    InformationFilter f;
    f.Open();
    f.Update(0.1f);  // opening, over at once without a layout
    f.Update(0.1f);  // shown
    PadControl::SetHeld(kPadSelect);
    f.Update(0.1f);
    PadControl::SetHeld(0);
    f.Update(0.1f);
    ASSERT_EQ(f.state, InformationFilter::kClosingState);
    f.Close();  // while closing: a replayed closing would keep it open
    f.Update(0.1f);
    EXPECT_FALSE(f.IsOpen());
    f.Close();  // once closed
    f.Update(0.1f);
    EXPECT_FALSE(f.IsOpen());
    // Still shown (or only asked to open): the close is taken.
    f.Open();
    f.Close();
    f.Update(0.1f);
    EXPECT_EQ(f.state, InformationFilter::kClosingState);
}

TEST(CityDialogCrime, RewardLinesGroupTheMoneyAndNameAnUnknownItem) {
    StandIn::Reset();
    city::CityDialogCrime d;
    const std::string cse = "CSE city_dialog_crime";
    d.Load(cse.data(), uint32_t(cse.size()), nullptr);
    d.ShowReward("Mugging", 50, 1234567, 2000, 20);
    EXPECT_TRUE(d.IsBusy());
    EXPECT_STREQ(d.title, "Mugging");
    EXPECT_STREQ(d.values[0], "50");
    EXPECT_STREQ(d.values[1], "1,234,567");
    EXPECT_STREQ(d.values[2], "invalid item id");
    // The texts are on the layout's nodes; the dialog opens centred with its
    // animation on its first node slot.
    EXPECT_EQ(d.Layout()->GetNodeById(city::CityDialogCrime::kTitleNode)->Text(), "Mugging");
    EXPECT_EQ(d.Layout()->GetNodeById(783)->Text(), "1,234,567");
    EXPECT_FLOAT_EQ(d.PlacedX(), 0.5f);
    EXPECT_FLOAT_EQ(d.PlacedY(), 0.5f);
    EXPECT_EQ(d.Priority(), 176);
    EXPECT_EQ(d.Layout()->GetNodeById(600)->Animation(), city::CityDialogCrime::kOpenAnimation);
    ASSERT_EQ(d.ButtonCount(), 3);
    EXPECT_EQ(d.ButtonAt(2).node, 791);
    PadControl::SetHeld(kPadCircle);
    d.Update(0.1f);
    EXPECT_FALSE(d.IsBusy());
    ASSERT_FALSE(SoundControl::MenuCues().empty());
    EXPECT_EQ(SoundControl::MenuCues().back(), city::CityDialogCrime::kButtonSound);
    PadControl::SetHeld(0);
}

// Crime points and crimes: point id, place, crime keys.
struct PointSpec {
    uint32_t id;
    int place;
    float x, z;
    std::vector<uint32_t> crimes;
};
std::vector<uint8_t> CrimePoints(const std::vector<PointSpec>& points) {
    size_t keys = 0;
    for (const PointSpec& p : points) keys += p.crimes.size();
    Record r(16 + points.size() * 24 + keys * 4);
    r.U32(0, 0x50455645u).U32(8, uint32_t(points.size()));
    size_t at = 16, keyAt = 16 + points.size() * 24, first = 0;
    for (const PointSpec& p : points) {
        r.U32(at, p.id).S16(at + 4, p.place).S16(at + 6, int(p.crimes.size())).U32(at + 8, uint32_t(first));
        r.F32(at + 12, p.x).F32(at + 16, p.z).F32(at + 20, 30.0f);
        for (uint32_t k : p.crimes) r.U32(keyAt, k), keyAt += 4;
        first += p.crimes.size();
        at += 24;
    }
    return r.bytes;
}
struct CrimeSpec {
    uint32_t key;
    uint32_t npc;
    float limit;
    uint16_t chapters = 0xFFFF;
};
std::vector<uint8_t> CrimeData(std::vector<CrimeSpec> crimes) {
    Record r(16 + crimes.size() * 68);
    r.U32(0, city::CrimeEventDataBase::kMagic).U32(8, uint32_t(crimes.size()));
    for (size_t i = 0; i < crimes.size(); ++i) {
        const size_t at = 16 + i * 68;
        r.U32(at, crimes[i].key).U32(at + 4, crimes[i].npc).S16(at + 8, crimes[i].chapters).S16(at + 10, 50);
        r.S16(at + 12, 1000).F32(at + 16, crimes[i].limit).U32(at + 20, 1);
        r.U32(at + 36, 0x7171u).U32(at + 40, 0x7272u).U32(at + 48, 0x4848u).U32(at + 52, 0x5252u);
        r.U32(at + 56, 0x5656u).U32(at + 64, 0x6464u);
    }
    return r.bytes;
}
std::vector<uint8_t> EventPack(const std::vector<PointSpec>& points, const std::vector<CrimeSpec>& crimes) {
    return PackWriter::Build(
        {{CrimeEventManager::kPointsKey, CrimePoints(points)}, {CrimeEventManager::kDataKey, CrimeData(crimes)}});
}

class CityCrimes : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        pack = EventPack({{1, 5, 0, 0, {0x100}}, {2, 5, 10, 10, {0x100, 0x200}}, {3, 6, 0, 0, {0x300}}},
                         {{0x100, 7, 60.0f}, {0x200, 8, 0.0f}, {0x300, 9, 20.0f}});
        crimes.Enter(pack.data());
        crimes.banner = &panel;  // no town here to take it from
    }
    void TearDown() override { StandIn::Reset(); }
    std::vector<uint8_t> pack;
    MissionPanel panel;
    CrimeEventManager crimes;
};

TEST_F(CityCrimes, APointNeverComesTwiceRunningAlsoAcrossAReturn) {
    uint32_t points[8], keys[8];
    ASSERT_EQ(crimes.CollectCandidates(5, points, keys, 8), 3);
    crimes.StartCrime(5, 2, 0x200);
    ASSERT_EQ(crimes.CollectCandidates(5, points, keys, 8), 1);
    EXPECT_EQ(points[0], 1u);
    // Leaving keeps the last point in the record; the next visit starts with it.
    crimes.block.state = CrimeEventManager::kRunning;
    crimes.SaveCrime();
    CrimeEventManager next;
    next.Enter(pack.data());
    next.RestoreCrime();
    EXPECT_EQ(next.lastPoint, 2);
    ASSERT_EQ(next.CollectCandidates(5, points, keys, 8), 1);
    EXPECT_EQ(points[0], 1u);
    // A crime outside the story chapter is no candidate.
    StoryProgressPtr->SetS32(0, 3);
    CrimeEventManager chapters;
    std::vector<uint8_t> p = EventPack({{1, 5, 0, 0, {0x100}}}, {{0x100, 7, 60.0f, 0x0002}});
    chapters.Enter(p.data());
    EXPECT_EQ(chapters.CollectCandidates(5, points, keys, 8), 0);
}

// L forces a crime only when it is both held and let through by the pad
// record's enable word; the counter (reset to 30) cannot roll a crime on the
// first place change by itself.
TEST_F(CityCrimes, OnlyAnLHeldAndEnabledForcesACrime) {
    struct Case {
        uint32_t held, enabled;
        bool forced;
    } cases[] = {
        {kPadL, 0xFFFFFFFFu, true},    {kPadL, kPadL, true},    {kPadL, ~uint32_t(kPadL), false},
        {kPadL | kPadR, kPadR, false}, {0, 0xFFFFFFFFu, false}, {kPadR, kPadL | kPadR, false},
    };
    for (const Case& c : cases) {
        StandIn::Reset();
        CrimeEventManager m;
        m.Enter(pack.data());
        PadControl::SetEnabled(c.enabled);
        PadControl::SetHeld(c.held);
        EXPECT_TRUE(m.OnPlaceEntered(6));
        EXPECT_EQ(m.block.state, c.forced ? CrimeEventManager::kStarted : CrimeEventManager::kIdle)
            << std::hex << c.held << " " << c.enabled;
    }
}

TEST_F(CityCrimes, HoldingLForcesACrimeOnAPlaceChange) {
    PadControl::SetHeld(kPadL);
    EXPECT_TRUE(crimes.OnPlaceEntered(6));
    PadControl::SetHeld(0);
    EXPECT_EQ(crimes.block.state, CrimeEventManager::kStarted);
    EXPECT_EQ(crimes.block.crimeKey, 0x300u);
    EXPECT_FLOAT_EQ(crimes.block.timeLeft, 20.0f);
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.text, 0x7272u);
    // A crime that starts is saved at once.
    EXPECT_EQ(CityStatePtr->U8(CrimeEventState::kSavedCrimeValid), 0);  // state 1 is not kept
    crimes.Update(0.1f);
    EXPECT_EQ(crimes.block.state, CrimeEventManager::kRunning);
    EXPECT_TRUE(crimes.AllowsInterruption());
}

TEST_F(CityCrimes, UntimedCrimeFailsOnEnteringAnotherPlace) {
    crimes.SetLastPlace(5);
    crimes.StartCrime(5, 2, 0x200);
    crimes.block.state = CrimeEventManager::kRunning;
    crimes.Update(5.0f);
    EXPECT_EQ(crimes.block.state, CrimeEventManager::kRunning);
    crimes.OnPlaceEntered(6);
    crimes.Update(0.1f);
    EXPECT_EQ(crimes.block.state, CrimeEventManager::kIdle);
    // A plain failure leaves the last result alone (only the scripts' wait records one).
    EXPECT_EQ(CityStatePtr->U32(CrimeEventState::kCrimeResultKey), 0u);
    EXPECT_EQ(panel.text, 0x5656u);
    // With the scripts' flag the crime waits for their result instead.
    crimes.StartCrime(5, 2, 0x200);
    crimes.block.state = CrimeEventManager::kRunning;
    GameFlagSet(CrimeEventManager::kWaitScriptsFlag);
    crimes.Update(0.1f);
    EXPECT_EQ(crimes.block.state, CrimeEventManager::kWaitResult);
}

TEST_F(CityCrimes, SecondStageTextOnceAtHalfTimeNotDuringAScript) {
    crimes.StartCrime(5, 1, 0x100);
    crimes.block.state = CrimeEventManager::kRunning;
    crimes.OnScriptStart(false);
    crimes.Update(40.0f);  // paused: no time passes
    EXPECT_FLOAT_EQ(crimes.block.timeLeft, 60.0f);
    crimes.OnScriptEnd(false);
    crimes.Update(29.0f);
    EXPECT_EQ(crimes.block.stage, 0);
    EXPECT_EQ(GetMapPointList()->blink, 0);
    panel.Setup();
    crimes.Update(1.5f);
    EXPECT_EQ(crimes.block.stage, 1);
    EXPECT_EQ(panel.text, 0x4848u);
    EXPECT_EQ(GetMapPointList()->blink, 1) << "the map's points blink from the second stage";
    panel.Setup();
    crimes.Update(1.0f);
    EXPECT_EQ(panel.text, 0u);
    // With the window hidden the second-stage text still comes, once.
    crimes.StartCrime(5, 1, 0x100);
    crimes.block.state = CrimeEventManager::kRunningHidden;
    GetMapPointList()->blink = 0;
    panel.Setup();
    crimes.Update(30.5f);
    EXPECT_EQ(crimes.block.stage, 1);
    EXPECT_EQ(panel.text, 0x4848u);
    EXPECT_EQ(GetMapPointList()->blink, 0) << "the hidden window leaves the map alone";
    // A script that leaves a scene change pending keeps the crime paused.
    crimes.OnScriptStart(true);
    crimes.OnScriptEnd(true);
    EXPECT_TRUE(crimes.paused);
}

TEST_F(CityCrimes, TimedCrimeRunsOutAndBothFlagsFail) {
    crimes.StartCrime(5, 1, 0x100);
    crimes.block.state = CrimeEventManager::kRunning;
    crimes.Update(61.0f);
    EXPECT_EQ(crimes.block.state, CrimeEventManager::kFailed);  // the failure is told next frame
    EXPECT_FLOAT_EQ(crimes.block.timeLeft, 0.0f);
    crimes.Update(0.1f);
    EXPECT_EQ(crimes.block.state, CrimeEventManager::kIdle);
    EXPECT_EQ(CityStatePtr->S32(CrimeEventState::kCrimeResult), 0);
    EXPECT_EQ(CityStatePtr->U8(CrimeEventState::kSavedCrimeValid), 0);
    // Success and failure in one frame: the failure wins.
    crimes.StartCrime(5, 2, 0x200);
    crimes.block.state = CrimeEventManager::kRunning;
    GameFlagSet(CrimeEventManager::kSuccessFlag);
    GameFlagSet(CrimeEventManager::kFailureFlag);
    crimes.Update(0.1f);
    EXPECT_EQ(crimes.block.state, CrimeEventManager::kIdle);
    EXPECT_EQ(CityStatePtr->S32(CrimeEventState::kSolvedCount), 0);
    EXPECT_FALSE(GameFlagTest(CrimeEventManager::kSuccessFlag));
}

TEST_F(CityCrimes, SolvedCrimeRecordsItsResult) {
    crimes.StartCrime(5, 1, 0x100);
    crimes.block.state = CrimeEventManager::kRunning;
    GameFlagSet(CrimeEventManager::kSuccessFlag);
    crimes.Update(0.1f);
    EXPECT_EQ(crimes.block.state, CrimeEventManager::kReward);
    EXPECT_TRUE(crimes.IsHoldingPlayer());
    EXPECT_FALSE(crimes.AllowsInterruption());
    EXPECT_EQ(CityStatePtr->S32(CrimeEventState::kSolvedCount), 1);
    EXPECT_EQ(CityStatePtr->S32(CrimeEventState::kCrimeResult), 1);
    crimes.Update(0.1f);  // no dialog open: the reward comes at once
    EXPECT_EQ(crimes.block.state, CrimeEventManager::kIdle);
    EXPECT_EQ(HostTrace::EventCount("CityEventHub::GrantReward"), 0u);  // no town: no hub
}

TEST_F(CityCrimes, StatesFourFiveAndElevenAreKept) {
    struct Case {
        int state;
        bool kept;
    } cases[] = {{4, true}, {5, true}, {11, true}, {1, false}, {6, false}, {9, false}};
    for (const Case& c : cases) {
        CrimeEventState::ClearSavedCrime(CityStatePtr);
        crimes.StartCrime(5, 1, 0x100);
        crimes.block.state = c.state;
        crimes.block.timeLeft = 12.5f;
        crimes.SaveCrime();
        CrimeEventManager back;
        back.Enter(pack.data());
        back.RestoreCrime();
        EXPECT_EQ(back.block.state, c.kept ? c.state : 0) << c.state;
        if (c.kept) {
            EXPECT_FLOAT_EQ(back.block.timeLeft, 12.5f);
        }
    }
}

TEST_F(CityCrimes, CountsThatRunPastTheEntryLeaveTheTableEmpty) {
    std::vector<uint8_t> bad = CrimeData({{0x100, 7, 60.0f}});
    WriteU32LE(&bad[8], 50);
    city::CrimeEventDataBase table;
    EXPECT_FALSE(table.Attach(bad.data(), uint32_t(bad.size())));
    EXPECT_EQ(table.Find(0x100), nullptr);
}

// A crime at a point of the street: its characters come from the crime's
// placement file and stand at the point; the countdown window opens and runs.
class CityCrimeTown : public city_test::CityFixture {};

TEST_F(CityCrimeTown, CrimeCharactersStandAtThePointAndTheWindowCounts) {
    Record people(12 + 2 * 68);
    people.U32(0, city::CitizenInfo::kMagic).U32(4, 2);
    people.S16(12, 855).U32(16, 901).S16(12 + 10, 5).S16(12 + 12, -5).S16(12 + 18, 6);
    people.S16(80, 855).U32(84, 902).S16(80 + 18, 6).U32(80 + 44, HashName("never_set"));
    files.areaEntries.push_back({HashName("NPC_DATA_vesmor_CRIME_000007.cif"), people.bytes});
    files.areaEntries.push_back({HashName("NPC_DATA_vesmor_CRIME_-00001.cif"), people.bytes});
    files.files["CITY_EVENT_DATA"] =
        EventPack({{1, 10, 100, 50, {0x100}}}, {{0x100, 7, 60.0f}, {0x200, 0xFFFFFFFFu, 60.0f}});
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    CrimeEventManager* crimes = c->eventHub->crimes;
    crimes->StartCrime(10, 1, 0x100);
    crimes->ShowCrimeBanner(0x100);
    crimes->block.state = CrimeEventManager::kStarted;
    auto* list = &c->citizens->lists[city::CitizenManager::kCrimes];
    ASSERT_EQ(list->Count(), 1);  // the second needs a flag that is not set
    const Vector3 at = list->First()->Character()->Position();
    EXPECT_FLOAT_EQ(at.x, 105.0f);
    EXPECT_FLOAT_EQ(at.z, 45.0f);
    EXPECT_EQ(c->timerWindow->State(), TimerWindow::kOpeningState);
    for (int i = 0; i < 30; ++i) Frame(c);
    EXPECT_EQ(crimes->block.state, CrimeEventManager::kRunning);
    EXPECT_NE(std::string(c->timerWindow->Text()), "");
    crimes->Abort();
    EXPECT_EQ(list->Count(), 0);
    // The placement number is formatted signed: the top bit gives a minus sign.
    crimes->StartCrime(10, 1, 0x200);
    EXPECT_EQ(list->Count(), 1);
    crimes->Abort();
}

// An event character with a marked script holds a place: no crime starts
// there, the hub's events are off, and a running crime whose people it
// comes near fails with the "crime_060" texts.
class CityEventWatchTown : public city_test::CityFixture {
protected:
    // A 68-byte citizen record of place `place` whose event is "guard"; kept
    // by the fixture, as the characters read it until the town is left.
    Record& EventRecord(int place, uint32_t mustSet = 0) {
        Record r(68);
        r.S16(0, 855).U32(4, 950).S16(8, place).U32(36, HashName("guard")).U32(40, HashName("ask"));
        r.U32(44, mustSet);
        kept.push_back(r);
        return kept.back();
    }
    std::list<Record> kept;
    city::CharacterBase* AddEventCharacter(city::CityState* c, const Record& r, float x, float z) {
        auto* ch = SceneNew<city::CitizenTypeC>();
        ch->Initialize(r.bytes.data());
        ch->Position() = Vector3{x, 0.0f, z};
        c->citizens->AddEventCharacter(ch);
        return ch;
    }
};

TEST_F(CityEventWatchTown, AnEventCharacterHoldsItsPlaceAndDisturbsACrimeNearIt) {
    files.AddCityScript("guard", "label ask\n0x806C54F8 0 0 0 go 0 0 1\nend\nlabel go\nwait 5\nend\n");
    Record people(12 + 68);
    people.U32(0, city::CitizenInfo::kMagic).U32(4, 1);
    people.S16(12, 855).U32(16, 901).S16(12 + 18, 6);
    files.areaEntries.push_back({HashName("NPC_DATA_vesmor_CRIME_000007.cif"), people.bytes});
    files.files["CITY_EVENT_DATA"] = EventPack({{1, 10, 100, 50, {0x100}}, {2, 11, 100, 50, {0x100}}},
                                               {{0x100, 7, 60.0f}});
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    CityEventHub* hub = c->eventHub;
    const Record& held = EventRecord(10);
    const Record& flagged = EventRecord(11, HashName("never_set"));
    AddEventCharacter(c, held, 5000.0f, 5000.0f);
    AddEventCharacter(c, flagged, 5000.0f, 5000.0f);  // its flag is clear: never a candidate

    hub->OnPlaceEntered(10);
    EXPECT_EQ(hub->watch->state, 1);
    EXPECT_FALSE(hub->IsEnabled());
    uint32_t point = 0, key = 0;
    EXPECT_FALSE(hub->crimes->ChooseCrime(10, &point, &key));
    hub->OnPlaceEntered(11);
    EXPECT_EQ(hub->watch->state, 0);
    EXPECT_TRUE(hub->IsEnabled());
    EXPECT_TRUE(hub->crimes->ChooseCrime(11, &point, &key));

    // A crime in place 11 runs until the event character stands by its people.
    CrimeEventManager* crimes = hub->crimes;
    crimes->StartCrime(11, 2, 0x100);
    crimes->block.state = CrimeEventManager::kRunning;
    auto* list = &c->citizens->lists[city::CitizenManager::kCrimes];
    ASSERT_EQ(list->Count(), 1);
    Frame(c);
    EXPECT_EQ(crimes->block.state, CrimeEventManager::kRunning);
    const Vector3 at = list->First()->Character()->Position();
    const Record& near = EventRecord(12);
    AddEventCharacter(c, near, at.x + 30.0f, at.z);
    Frame(c);
    EXPECT_EQ(crimes->block.state, 0);  // failed and aborted
    EXPECT_EQ(c->missionPanel->text, 0x6464u) << "the failure's \"crime_060\" variant";
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(CityEventWatchTown, PlaceFlagsNameMarkedPointsAndTheCrimesPeople) {
    files.AddCityScript("guard", "label ask\n0x806C54F8 0 0 0 go 0 0 1\nend\nlabel go\nwait 5\nend\n");
    files.AddCityScript("boss", "label ask\n0x806C54F8 0 0 0 go 0 0 3\nend\nlabel go\nwait 5\nend\n");
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    CityEventHub* hub = c->eventHub;
    const Record& guard = EventRecord(10);
    Record& boss = EventRecord(11);
    Record& thug = EventRecord(20);
    boss.U32(36, HashName("boss"));
    thug.S16(18, 6);  // a crime character: it counts for the crime's place
    auto add = [&](int list, const Record& r) {
        auto* ch = SceneNew<city::CitizenTypeC>();
        ch->Initialize(r.bytes.data());
        c->citizens->lists[list].Add(ch);
    };
    add(city::CitizenManager::kPointMarkers, guard);
    add(city::CitizenManager::kDormantPoints, boss);
    add(city::CitizenManager::kCrimes, thug);
    hub->crimes->block.crimePlace = 12;
    EXPECT_EQ(hub->PlaceEventFlags(10), 2);
    EXPECT_EQ(hub->PlaceEventFlags(11), 4);
    EXPECT_EQ(hub->PlaceEventFlags(12), 8);
    EXPECT_EQ(hub->PlaceEventFlags(20), 0) << "a crime character counts for the crime's place, not its record's";
}

// Flagged skills the player lacks are announced together, the player held;
// the next pass gives control back.
TEST_F(CityEventWatchTown, FlaggedSkillsAreAnnouncedTogetherAndControlReturnsNextPass) {
    city::CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed());
    Frame(c);
    GameFlagSet(0xCC7B24FFu);
    GameFlagSet(0xCC7B24FBu);
    HostTrace::Reset();
    c->eventHub->watch->Update(0.0f);
    int shown = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "SkillNotice::Show") ++shown;
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(c->player->GetControllerState(), 3);
    EXPECT_EQ(c->eventHub->watch->noticeShown, 1);
    while (GetSkillNotice()->IsBusy(1)) GetSkillNotice()->Update(0.5f);
    c->eventHub->watch->Update(0.0f);
    EXPECT_EQ(c->eventHub->watch->noticeShown, 0);
    EXPECT_EQ(c->player->GetControllerState(), 0);
}
}  // namespace
