// The network lobby and set-up against hostcore's lobby fake (2..4 members).
#include <gtest/gtest.h>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/Console.h"
#include "host/EditData.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/state/TitleState_Net.h"
#include "tests/scene/title/title_test_env.h"
#include "tests/support/ParamName.h"
#include "common/bytes/Bytes.h"

namespace {

// Takes the network lobby from searching to the hand-over, as host and as guest, and through its
// cancels and errors. Open fills the mode word and all three return requests before Start, because
// leaving the lobby goes by them. From pageState 7 a guest who picks a room goes to 8, and a host
// who opens one goes to 2, confirms into 4 and confirms again at 5; both then request the set-up
// state, which queues the scene and the way back. Rooms, member counts and errors are scripted
// through AdhocLobbyControl, and its command list shows which side was played.
class NetLobbyTest : public TitleTest {
protected:
    TitleState_NetLobby* Open(int mode = 257) {
        NetStatePtr->SetS32(NetState::kModeWord, mode);
        const SceneRequest back = {0, {kTitleStateMainMenu, 2, 1}};
        for (int slot = 0; slot < 3; ++slot) NetState::SetReturnRequest(NetStatePtr, slot, &back);
        manager->Start(kTitleStateNetLobby, 0, 0);
        Frames(20);
        return Current<TitleState_NetLobby>();
    }
};

TEST_F(NetLobbyTest, OpensSearchingWithTheRoomsListed) {
    AdhocLobbyControl::SetRooms({"ROOM_A", "ROOM_B"});
    TitleState_NetLobby* n = Open();
    EXPECT_EQ(n->pageState, 7);
    EXPECT_TRUE(GetNetLink()->inUse);
    EXPECT_EQ(n->lobby->GetNodeById(544)->Text(), "ROOM_A");
    EXPECT_EQ(n->lobby->GetNodeById(561)->Text(), "ROOM_B");
    // The room rows are 17 ids apart, and the third stays empty with two rooms.
    EXPECT_EQ(n->lobby->GetNodeById(578)->Text(), "");
    // The cursor begins on the first room; row 0 above it opens a room of one's own.
    EXPECT_EQ(n->cursorRow, 1);
}

struct JoinCase {
    const char* name;
    int members;
};

class NetJoinTest : public NetLobbyTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(NetJoinTest, AGuestJoinsARoomAndTheLobbyHandsOverToTheSetup) {
    AdhocLobbyControl::SetRooms({"ROOM_A"});
    AdhocLobbyControl::SetMembers(GetParam().members);
    TitleState_NetLobby* n = Open();
    Press(kPadCircle);  // row 1: the first room
    EXPECT_EQ(n->pageState, 8);
    ASSERT_TRUE(RunUntil([&] { return manager->IsRequestPending(); }));
    // The whole list is compared, so a command sent twice or out of order fails too; a host's list
    // is 2, 3, 4.
    EXPECT_EQ(AdhocLobbyControl::Commands(), (std::vector<int>{5, 7, 8}));
    EXPECT_TRUE(AdhocLobbyControl::Finished());
    EXPECT_EQ(manager->pendingId, kTitleStateNetSetup);
    EXPECT_EQ(manager->pendingFlags, kTitleFadeOut);
    EXPECT_EQ(GetAdhocLobby()->entryCount, GetParam().members);
    // The room view shows a slot per member.
    EXPECT_EQ(n->room->GetNodeById(342)->Text(), "PLAYER");
    EXPECT_EQ(n->room->GetNodeById(355)->Text(), "GUEST1");
    // The room view is read before this wait because the set-up state takes the lobby's place
    // during it.
    ASSERT_TRUE(RunUntil([&] { return GetSceneManager()->IsChanging(); }));
    const auto p = Pending();
    ASSERT_EQ(p.size(), 2u) << Describe(p);
    EXPECT_TRUE(SameRequest(p[0], 1010, 0, 0, 0));
    EXPECT_TRUE(SameRequest(p[1], 0, kTitleStateNetLobby, 0, 0));
}

const JoinCase kJoins[] = {{"two members", 2}, {"four members", 4}};
INSTANTIATE_TEST_SUITE_P(Rooms, NetJoinTest, ::testing::ValuesIn(kJoins),
                         test_names::By<JoinCase>([](const JoinCase& c) { return std::string(c.name); }));

TEST_F(NetLobbyTest, TheLinkAnnouncesThePlayerByTheProfilesNameAndLook) {
    uint8_t* profile = EditData::GetCharacter(EditDataPtr);
    const char name[] = "Ryo";
    // The name is stored as little-endian 16-bit units: R, y, o, and then zeros from i = 3 on to
    // end it.
    for (int i = 0; i < 7; ++i) WriteU16LE(profile + EditData::kProfileName + 2 * i, uint16_t(i < 3 ? name[i] : 0));
    WriteU16LE(profile + EditData::kProfileLook, 0x1234);
    AdhocLobbyControl::SetMembers(2);
    TitleState_NetLobby* n = Open();
    Press(kPadUp);  // row 0: open a room
    Press(kPadCircle);
    // Both conditions are awaited, since page 2 can be open before the second member has joined.
    ASSERT_TRUE(RunUntil([&] { return n->pageState == 2 && GetAdhocLobby()->entryCount == 2; }));
    EXPECT_STREQ(GetAdhocLobby()->GetEntry(0)->name, "Ryo") << "the host's own slot";
    const TraceRecord* open = HostTrace::Last("NetLink::Open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->args[4].Text(), "Ryo");
    EXPECT_EQ(open->args[6].AsInt(), 0x1234);
    for (int i = 0; i < 8; ++i) WriteU16LE(profile + 2 * i, 0);
    WriteU16LE(profile + EditData::kProfileLook, 0);
}

TEST_F(NetLobbyTest, AHostWaitsForMembersAndConfirmIsRefusedFor5FramesAfterAChange) {
    AdhocLobbyControl::SetMembers(3);
    TitleState_NetLobby* n = Open();
    Press(kPadUp);  // row 0: open a room
    EXPECT_EQ(n->cursorRow, 0);
    EXPECT_EQ(n->lobby->GetNodeById(370)->Y(), -48.0f);
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return n->pageState == 2; }));
    ASSERT_TRUE(RunUntil([&] { return GetAdhocLobby()->entryCount == 3; }));
    // One frame lets the lobby notice the changed member list and start its delay.
    Frame();
    EXPECT_GT(n->StartDelay, 0);
    Frame(kPadCircle);
    EXPECT_EQ(n->pageState, 2) << "confirm refused while the member list just changed";
    // Six frames outlast the delay of five, so the same press is accepted now.
    Frames(6);
    Press(kPadCircle);
    EXPECT_EQ(n->pageState, 4);
    ASSERT_TRUE(RunUntil([&] { return n->pageState == 5; }));
    Frames(4);
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return manager->IsRequestPending(); }));
    EXPECT_EQ(AdhocLobbyControl::Commands(), (std::vector<int>{2, 3, 4}));
}

TEST_F(NetLobbyTest, TheHostsCancelAsksFirstWithTwoOrMoreMembers) {
    TitleState_NetLobby* n = Open();
    Press(kPadUp);
    Press(kPadCircle);
    // No member count is set here, so the test relies on the lobby fake reaching two by itself,
    // the least at which the question is asked.
    ASSERT_TRUE(RunUntil([&] { return n->pageState == 2 && GetAdhocLobby()->entryCount == 2; }));
    Frames(2);
    Press(kPadCross);
    ASSERT_TRUE(GetMessageWindow()->IsBusy());
    EXPECT_EQ(MessageWindowControl::History().back().text, "YA0_0010");
    MessageWindowControl::Answer(0);
    // The answer takes effect on the lobby's next update, which moves it to 3 and from there back
    // to searching at 7.
    Frame();
    EXPECT_EQ(n->pageState, 3);
    ASSERT_TRUE(RunUntil([&] { return n->pageState == 7; }));
}

TEST_F(NetLobbyTest, CrossWhileSearchingReturnsByTheReturnRequest) {
    Open();
    Press(kPadCross);
    EXPECT_EQ(manager->pendingId, kTitleStateMainMenu);
    EXPECT_EQ(manager->pendingP1, 2);
    EXPECT_EQ(manager->pendingP2, 1);
    EXPECT_FALSE(GetNetLink()->inUse);
}

// The return request comes from the network state, which a save restores:
// one naming a state the title lacks is an error of the run, not a title
// left without a state.
TEST_F(NetLobbyTest, AReturnRequestNamingNoTitleStateIsAnError) {
    Open();
    // The count is taken first because earlier errors may already be in the list.
    const size_t errors = Console::Errors().size();
    const SceneRequest nowhere = {0, {3, 0, 0}};
    // Slot 1 is the one CROSS uses while searching; the other two keep the valid request from
    // Open.
    NetState::SetReturnRequest(NetStatePtr, 1, &nowhere);
    Press(kPadCross);
    EXPECT_FALSE(manager->IsRequestPending());
    ASSERT_EQ(Console::Errors().size(), errors + 1);
    EXPECT_NE(Console::Errors().back().find("return request 1 names title state 3"), std::string::npos)
        << Console::Errors().back();
}

TEST_F(NetLobbyTest, ALobbyErrorShowsItsMessageAndResetsTheLobby) {
    TitleState_NetLobby* n = Open();
    AdhocLobbyControl::SetError(3);
    Frames(2);
    ASSERT_TRUE(GetMessageWindow()->IsBusy());
    EXPECT_EQ(MessageWindowControl::History().back().text, "YA0_0012");
    MessageWindowControl::Answer(0);
    Frames(2);
    EXPECT_EQ(GetAdhocLobby()->errorCode, 0);
    EXPECT_EQ(n->pageState, 7);
    EXPECT_TRUE(GetNetLink()->inUse) << "searching again";
}

TEST_F(NetLobbyTest, ALinkErrorEndsTheNetworkModeAndReturnsByTheErrorRequest) {
    Open();
    AdhocLobbyControl::SetLinkError(true);
    Frame();
    EXPECT_EQ(manager->pendingId, kTitleStateMainMenu);
    // Open set this word to 257, so 0 has to come from the error path.
    EXPECT_EQ(NetStatePtr->S32(NetState::kModeWord), 0);
}

// The board between the background and the guide is drawn with the layout
// texts switched off; under an open message only the background shows.
TEST_F(NetLobbyTest, TheBoardIsDrawnWithTheTextRendererOffAndTheGuideAfterIt) {
    TitleState_NetLobby* n = Open();
    // Draws once outside the frame loop and reduces the trace to a list of names in call order.
    // The reset comes first so that draws of earlier frames do not count.
    const auto drawn = [&] {
        HostTrace::Reset();
        n->Draw();
        // Traced pointers are compared by the number the trace gives them, so a live object is
        // turned into that number first.
        const auto id = [](const void* p) { return HostTrace::Value(p).AsInt(); };
        std::vector<std::string> order;
        for (const TraceRecord& r : HostTrace::Calls()) {
            if (r.op == "CSE::Draw")
                order.push_back(r.args[0].AsInt() == id(n->lobby.get())           ? "lobby"
                                : r.args[0].AsInt() == id(n->netBackground.get()) ? "background"
                                                                                  : "other board");
            else if (r.op == "TextRenderer::SetEnabled")
                order.push_back("text " + std::to_string(r.args[0].AsInt()));
            else if (r.op == "GuideOverlay::Draw")
                order.push_back("guide");
        }
        return order;
    };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"background", "text 0", "lobby", "text 1", "guide"}));
    AdhocLobbyControl::SetError(3);
    Frames(2);
    ASSERT_TRUE(GetMessageWindow()->IsBusy());
    // No text entry appears either, so this shorter way through Draw cannot leave the text
    // renderer switched off.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"background"}));
}

TEST_F(NetLobbyTest, TheHelpTextIsNotSetTwiceInARow) {
    TitleState_NetLobby* n = Open();
    n->SetHelp(4);
    // The first call has made 4 current whatever the lobby showed before, so the count covers the
    // repeat alone.
    const size_t before = HostTrace::Count("GuideOverlay::SetPartText");
    n->SetHelp(4);
    EXPECT_EQ(HostTrace::Count("GuideOverlay::SetPartText"), before);
    EXPECT_EQ(GuideOverlayControl::PartText(0), "YB0_0004");
}

TEST_F(NetLobbyTest, TheSetupWithoutTheBattleBitHandsOverAtOnce) {
    NetStatePtr->SetS32(NetState::kModeWord, 257);
    manager->Start(kTitleStateNetSetup, 0, 0);
    // No button is pressed: within these 20 frames the set-up launches and queues both requests by
    // itself.
    Frames(20);
    const auto p = Pending();
    ASSERT_EQ(p.size(), 2u) << Describe(p);
    EXPECT_TRUE(AdhocLobbyControl::Launched());
    EXPECT_TRUE(GetSceneManager()->IsChanging());
}

}  // namespace
