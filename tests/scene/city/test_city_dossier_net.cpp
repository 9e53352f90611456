// The network enemy-information page: its slots from the session, the
// battle set-up and the participant mask, the host's countdown on a client,
// the digits it shows and the way from opening to the hand-over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/GameMenu.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/Trace.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ScreenControl.h"
#include "scene/city/character/CDossierNet.h"
#include "tests/scene/city/city_test_env.h"

namespace {
constexpr float kDt = 1.0f / 30.0f;

class CityDossierNet : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        NetGameState* game = GetNetGameState();
        game->SetU8(NetGameState::kNetworkModeByte, 1);
        SetPlayers(2);
        SetOwn(0);
        static const char layout[] = "CSE_";
        page.LoadNetwork(layout, sizeof layout, LayoutTexturesPtr());
    }
    void TearDown() override {
        page.Release();
        StandIn::Reset();
    }
    // Players the game holds and the session has.
    static void SetPlayers(int n) {
        GetNetGameState()->SetS32(NetGameState::kCapacityWord, n);
        GetNetGameState()->SetS32(NetGameState::kPeerCountWord, n);
    }
    static void SetOwn(int player) { GetNetGameState()->SetS32(NetGameState::kOwnPlayerWord, player); }
    // Player `player`'s session entry and network-state record.
    static uint8_t* Player(int player, const char* name, int level, int health) {
        uint8_t* e = AdhocControl::PeerEntry(player);
        WriteU32LE(e + NetSession::kEntryHealth, uint32_t(health));
        WriteU32LE(e + NetSession::kEntryLevel, uint32_t(level));
        const size_t r = NetState::PlayerRecord(player);
        for (size_t i = 0; i < NetState::kRecordNameUnits; ++i)
            NetStatePtr->SetU16(r + NetState::kRecordName + 2 * i, i < std::strlen(name) ? uint16_t(name[i]) : 0);
        NetStatePtr->SetS32(r + NetState::kRecordStyle, 2);
        NetStatePtr->SetU32(r + NetState::kRecordMaxHealth, 300);
        return e;
    }
    // Enemy record `index` of the set-up (valid, alive, level).
    static void Enemy(int index, int fighter, int level) {
        const size_t at = BattleSetup::RecordOffset(index);
        BattleSetupPtr->SetS32(at + BattleSetup::kRecordValid, 1);
        BattleSetupPtr->SetS32(at + BattleSetup::kRecordFighter, fighter);
        BattleSetupPtr->SetU8(at + BattleSetup::kRecordAlive, 1);
        BattleSetupPtr->SetF32(at + BattleSetup::kRecordHealth, 250.0f);
        BattleSetupPtr->SetS32(at + BattleSetup::kRecordLevel, level);
    }
    static void Published(int player, int state, float countdown, uint8_t mask = 0) {
        uint8_t* e = AdhocControl::PeerEntry(player);
        WriteS32LE(e + NetSession::kEntryPageState, state);
        WriteF32LE(e + NetSession::kEntryCountdown, countdown);
        e[NetSession::kEntryMask] = mask;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) page.Update(kDt);
    }
    // Runs until the page reaches `state` (or `limit` frames).
    bool RunTo(int state, int limit = 200) {
        for (int i = 0; i < limit && page.pageState != state; ++i) page.Update(kDt);
        return page.pageState == state;
    }
    // Player 1's page in a game of three, with the host (player 0) gathering.
    void OpenAsClientInThree() {
        SetPlayers(3);
        SetOwn(1);
        Player(0, "HOST", 5, 200);
        Player(1, "KAZ", 5, 200);
        page.SetParticipantMask(0x03);
        Published(0, 2, 60.0f);
        page.StartEncounter(nullptr, true);
    }
    CSENode* Part(int id) { return page.Layout()->GetNodeById(id); }
    void Press(uint32_t button) {
        PadControl::SetHeld(button);
        page.Update(kDt);
        PadControl::SetHeld(0);
    }

    CDossierNet page;
};

TEST_F(CityDossierNet, TheBlocksSitByTheEnemyCountAndTheWindowSkipsLeadingGaps) {
    struct Case {
        int enemies;
        bool partner;
        float offset;
    };
    for (const Case& c : {Case{3, false, 0.0f}, Case{1, false, 20.0f}, Case{1, true, 0.0f}}) {
        SCOPED_TRACE(c.enemies);
        BattleSetupPtr->Clear();
        Player(0, "KAZ", 5, 200);
        // Record 1 is a gap: the first enemy is still found past the count.
        BattleSetupPtr->SetS32(BattleSetup::kEnemyCount, c.enemies);
        for (int i = 0; i < c.enemies; ++i) Enemy(2 + i, 3000 + i, 10 + i);
        if (c.partner) BattleSetupPtr->SetU8(BattleSetup::kRequestValid, 1);
        page.StartEncounter(nullptr, true);
        EXPECT_FLOAT_EQ(Part(588)->Y(), c.offset);
        EXPECT_FLOAT_EQ(Part(481)->Y(), c.offset);
        EXPECT_FLOAT_EQ(Part(842)->Y(), -c.offset);
        EXPECT_TRUE(page.Enemy(0).present);
        EXPECT_EQ(page.Enemy(0).level, 10);
        EXPECT_EQ(Part(886)->Text(), "10");
        EXPECT_EQ(page.Enemy(c.enemies - 1).present, 1);
        EXPECT_EQ(bool(page.Player(1).partner), c.partner);
        page.Release();
        page.LoadNetwork("CSE_", 5, LayoutTexturesPtr());
    }
}

// The own player's four slot values: part 795 shows their average (rounded
// toward zero) and each icon slot its value's icon; the page draws over a
// veil.
TEST_F(CityDossierNet, TheOpeningPageShowsTheSlotValuesAverageOverAVeil) {
    SetOwn(1);
    Player(1, "KAZ", 5, 200);
    const int values[] = {10, 35, 99, -3};
    for (int j = 0; j < 4; ++j)
        NetStatePtr->SetS16(NetState::PlayerRecord(1) + NetState::kRecordSlotValues + 2 * size_t(j), int16_t(values[j]));
    page.StartEncounter(nullptr, true);
    EXPECT_EQ(Part(795)->Text(), "35") << "141 / 4";
    for (int j = 0; j < 4; ++j) EXPECT_EQ(page.Icons()->SlotValue(j), SlotIcons::ValueOf(values[j])) << j;
    HostTrace::Reset();
    page.Draw2D();
    EXPECT_EQ(HostTrace::Count("DrawScreenVeil"), 1u);
}

// Past three enemies the page says how many more there are: the message is
// the format, the surplus its number.
TEST_F(CityDossierNet, FurtherEnemiesAreCountedInTheMessagesFormat) {
    MessageWindowControl::SetKeyText(0xDA5E6D5Au, "and %d more");
    BattleSetupPtr->SetS32(BattleSetup::kEnemyCount, 5);
    for (int i = 0; i < 5; ++i) Enemy(1 + i, 3000 + i, 10);
    page.StartEncounter(nullptr, true);
    EXPECT_EQ(Part(843)->Text(), "and 2 more");
    EXPECT_EQ(Part(842)->IsVisible(), true);
}

TEST_F(CityDossierNet, AnEnemyWindowNeverReadsPastTheLastRecord) {
    BattleSetupPtr->SetS32(BattleSetup::kEnemyCount, 1000);
    Enemy(31, 3100, 9);
    page.StartEncounter(nullptr, true);
    EXPECT_EQ(page.Enemy(0).level, 9);
    EXPECT_FALSE(page.Enemy(1).present);
}

TEST_F(CityDossierNet, AFullGameSkipsTheJoiningCountdownAndTheHostPublishesTheMask) {
    Player(0, "KAZ", 5, 200);
    Player(1, "RYU", 6, 180);
    Published(1, 2, 60.0f);
    page.SetParticipantMask(0xF3);  // bits past the fourth player are dropped
    EXPECT_EQ(page.participantMask, 0x03);
    page.StartEncounter(nullptr, true);
    EXPECT_EQ(page.pageState, 1);
    EXPECT_TRUE(page.Player(1).present) << "the other participant fills slot 1";
    EXPECT_EQ(page.Player(1).player, 1);
    EXPECT_EQ(Part(847)->Text(), "RYU");
    ASSERT_TRUE(RunTo(2));
    page.Update(kDt);
    EXPECT_EQ(page.pageState, 4) << "every player is present: no joining countdown";
    EXPECT_EQ(AdhocControl::AgreedMask(), -1) << "the mask is agreed in the countdown's check only";
    const uint8_t* own = NetSession::GetPeerEntry(GetNetSession(), 0);
    EXPECT_EQ(ReadS32LE(own + NetSession::kEntryPageState), 4);
    EXPECT_EQ(own[NetSession::kEntryMask], 0x03);
}

TEST_F(CityDossierNet, TheHostAgreesOnTheLargestPublishedMaskBeforeItsCountdown) {
    SetPlayers(3);
    Player(0, "KAZ", 5, 200);
    Player(1, "RYU", 6, 180);
    Player(2, "SHI", 7, 150);
    Published(1, 2, 60.0f, 0x07);  // the peer saw player 2 join
    page.SetParticipantMask(0x03);
    page.StartEncounter(nullptr, true);
    ASSERT_TRUE(RunTo(2));
    page.Update(kDt);
    EXPECT_EQ(page.participantMask, 0x07);
    EXPECT_EQ(page.Player(2).player, 2) << "the merged mask refills the slots";
    EXPECT_EQ(AdhocControl::AgreedMask(), 0x07);
    page.Update(kDt);
    EXPECT_EQ(page.pageState, 4) << "all three present now";
}

TEST_F(CityDossierNet, AClientShowsTheHostsCountdownAndFollowsItsState) {
    OpenAsClientInThree();
    ASSERT_TRUE(RunTo(3));
    EXPECT_TRUE(Part(856)->IsVisible()) << "a third player may still join";
    struct Case {
        float published, shown;
    };
    for (const Case& c : {Case{42.5f, 42.5f}, Case{1e9f, 99.0f}, Case{33.0f, 33.0f}}) {
        Published(0, 3, c.published);
        Press(0x2000);  // a client's circle does not cut the countdown short
        EXPECT_FLOAT_EQ(page.CountdownLeft(), c.shown) << c.published;
        EXPECT_EQ(page.pageState, 3);
    }
    EXPECT_EQ(Part(867)->Frame(), 3.0f);
    EXPECT_EQ(Part(869)->Frame(), 3.0f);
    // A countdown that is no number reads as run out.
    Published(0, 3, std::numeric_limits<float>::quiet_NaN());
    page.Update(kDt);
    EXPECT_EQ(page.CountdownLeft(), 0.0f);
    EXPECT_EQ(page.pageState, 4);
}

TEST_F(CityDossierNet, AClientBehindTheHostFollowsIt) {
    OpenAsClientInThree();
    ASSERT_TRUE(RunTo(3));
    Published(0, 5, 50.0f);  // the host went on
    page.Update(kDt);
    EXPECT_EQ(page.pageState, 4);
}

TEST_F(CityDossierNet, LevelsAndTimeShowTheirDigitsUpToNinetyNine) {
    struct Case {
        int level;
        bool single, pair;
        float singleFrame, units, tens;
    };
    // A level of 100 keeps the digits the level before left (42's).
    for (const Case& c : {Case{7, true, false, 7, 0, 0}, Case{42, false, true, 7, 2, 4}, Case{100, false, true, 7, 2, 4}}) {
        Player(0, "KAZ", c.level, 200);
        page.StartEncounter(nullptr, true);
        page.Update(kDt);
        EXPECT_EQ(Part(780)->IsVisible(), c.single) << c.level;
        EXPECT_EQ(Part(782)->IsVisible(), c.pair) << c.level;
        EXPECT_EQ(Part(780)->Frame(), c.singleFrame) << c.level;
        if (c.pair) {
            EXPECT_EQ(Part(782)->Frame(), c.units) << c.level;
            EXPECT_EQ(Part(781)->Frame(), c.tens) << c.level;
        }
    }
    page.SetCountdown(9.6f);
    page.Update(kDt);
    EXPECT_FALSE(Part(867)->IsVisible());
    EXPECT_EQ(Part(869)->Frame(), 9.0f);
}

TEST_F(CityDossierNet, AFixedNetworkBattleShowsItsCode) {
    struct Case {
        int battle;
        const char* text;
    };
    for (const Case& c : {Case{40151, "CODE 4"}, Case{40154, "CODE 4"}, Case{40152, "CODE 3"}, Case{2017, ""}}) {
        BattleSetupPtr->SetS32(BattleSetup::kBattleId, c.battle);
        page.StartEncounter(nullptr, true);
        EXPECT_EQ(Part(837)->Text(), c.text) << c.battle;
        page.Release();
        page.LoadNetwork("CSE_", 5, LayoutTexturesPtr());
    }
}

TEST_F(CityDossierNet, ANameFillingItsFieldEndsAtTheFieldsEnd) {
    Player(0, "KAZ", 5, 200);
    Player(1, "ABCDEFGHIJKLMNOP", 5, 200);  // 12 units, no terminator
    page.SetParticipantMask(0x03);
    page.StartEncounter(nullptr, true);
    EXPECT_STREQ(page.Player(1).name, "ABCDEFGHIJKL");
    EXPECT_EQ(page.Player(1).maxHealth, 300) << "the stored maximum over the entry's health";
}

// Time running out under the in-game menu tells the menu once (state 10),
// keeps the page's countdown shown each frame, and the page goes on only
// after the menu has closed.
TEST_F(CityDossierNet, TimeRunningOutUnderTheMenuTellsTheMenuOnce) {
    Player(0, "KAZ", 5, 200);
    Player(1, "RYU", 6, 180);
    Published(1, 5, 60.0f);
    page.SetParticipantMask(0x03);
    page.StartEncounter(nullptr, true);
    ASSERT_TRUE(RunTo(5));
    page.Update(kDt);
    Press(0x1000);
    ASSERT_TRUE(GetGameMenu()->IsOpen());
    const size_t refreshed = HostTrace::Count("MenuPage::RefreshTimer");
    const size_t told = HostTrace::Count("GameMenu::SetState");
    Run(3);
    EXPECT_EQ(HostTrace::Count("MenuPage::RefreshTimer"), refreshed + 3);
    EXPECT_EQ(HostTrace::Count("GameMenu::SetState"), told) << "time is left";
    page.SetCountdown(0.0f);
    Run(4);
    EXPECT_EQ(HostTrace::Count("GameMenu::SetState"), told + 1) << "once, not every frame";
    EXPECT_EQ(GetGameMenu()->GetState(), 10);
    EXPECT_EQ(page.pageState, 5) << "held while the menu is open";
    GetGameMenu()->flags = 0;
    page.Update(kDt);
    EXPECT_EQ(page.pageState, 6);
}

// Preparation to hand-over: circle readies the own player, a peer's
// published state above 5 readies its slot, the page closes, the owner's
// Finish lets it end; a peer falling to 0 ends the waiting at once.
TEST_F(CityDossierNet, ReadyPlayersCloseThePageAndTheOwnerHandsItOver) {
    for (bool peerLeaves : {false, true}) {
        SCOPED_TRACE(peerLeaves);
        Player(0, "KAZ", 5, 200);
        Player(1, "RYU", 6, 180);
        Published(1, 5, 60.0f);
        page.SetParticipantMask(0x03);
        page.StartEncounter(nullptr, true);
        ASSERT_TRUE(RunTo(5));
        page.Update(kDt);
        Press(0x1000);
        EXPECT_TRUE(GetGameMenu()->IsOpen()) << "triangle opens the style page";
        GetGameMenu()->flags = 0;
        Press(0x2000);
        EXPECT_EQ(page.pageState, 6);
        EXPECT_TRUE(page.Player(0).ready);
        Run(90);
        EXPECT_EQ(page.pageState, 6) << "the peer is not ready yet";
        Published(1, peerLeaves ? 0 : 6, 0.0f);
        page.Update(kDt);
        if (!peerLeaves) {
            EXPECT_TRUE(page.Player(1).ready);
            EXPECT_TRUE(Part(863)->IsVisible());
            Run(57);
            EXPECT_EQ(page.pageState, 6) << "two seconds once all are ready";
            Run(3);
        }
        EXPECT_EQ(page.pageState, 7);
        EXPECT_TRUE(page.IsFinished());
        Run(60);
        EXPECT_EQ(page.pageState, 7) << "held until the owner set the battle up";
        page.Finish();
        EXPECT_EQ(ScreenControl::PostCount(), peerLeaves ? 2 : 1);
        EXPECT_EQ(ScreenControl::LastPostedValue(), 1) << "the commit value goes to the screen";
        Run(2);
        EXPECT_FALSE(page.IsBusy());
    }
}

// A guest's page lists the host whether or not the host joined the fight.
// A host outside the players the page gathered (its participant mask),
// whose own page is closed, is not coming: the guest readies and goes on
// alone. A host that joined is waited for, whatever its page shows yet.
struct AbsentHostCase {
    const char* name;
    uint8_t mask;    // the guest's participant mask (the guest is player 1)
    int hostState;   // the host's published page state
    bool goesOn;
};
void PrintTo(const AbsentHostCase& c, std::ostream* os) { *os << c.name; }
class CityDossierNetAbsentHost : public CityDossierNet, public ::testing::WithParamInterface<AbsentHostCase> {};

TEST_P(CityDossierNetAbsentHost, AGuestWaitsOnlyForAHostThatJoined) {
    const AbsentHostCase& c = GetParam();
    SetOwn(1);
    Player(0, "HOST", 5, 200);
    Player(1, "KAZ", 5, 200);
    Published(0, c.hostState, 0.0f);
    page.SetParticipantMask(c.mask);
    page.StartEncounter(nullptr, true);
    ASSERT_TRUE(RunTo(5));
    page.Update(kDt);
    Press(0x2000);
    Run(90);
    if (c.goesOn) {
        EXPECT_EQ(page.pageState, 7);
        EXPECT_FALSE(page.Player(1).present) << "the host's slot is cleared";
    } else {
        EXPECT_EQ(page.pageState, 5);
        EXPECT_TRUE(page.Player(1).present);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CityDossierNetAbsentHost,
    ::testing::Values(AbsentHostCase{"HostNotGathered", 0x02, 0, true},
                      AbsentHostCase{"HostGatheredItsPageNotYetOpen", 0x03, 0, false},
                      AbsentHostCase{"HostOnAPageOfItsOwn", 0x02, 3, false}),
    [](const ::testing::TestParamInfo<AbsentHostCase>& i) { return std::string(i.param.name); });

TEST_F(CityDossierNet, APlayerWhoLeftIsNoLongerWaitedFor) {
    SetPlayers(3);
    Player(0, "KAZ", 5, 200);
    Player(1, "RYU", 6, 180);
    Player(2, "SHI", 7, 150);
    Published(1, 5, 60.0f);
    Published(2, 5, 60.0f);
    page.SetParticipantMask(0x07);
    page.StartEncounter(nullptr, true);
    ASSERT_TRUE(RunTo(5));
    page.Update(kDt);
    Press(0x2000);
    Published(1, 6, 0.0f);
    AdhocControl::SetConnection(2, 4);  // player 2 is leaving
    Run(62);
    EXPECT_FALSE(page.Player(2).present);
    EXPECT_FALSE(Part(845)->IsVisible());
    EXPECT_EQ(page.pageState, 7);
}
}  // namespace
