// The stand-in's services of the menu screens: the time-based fader, the
// message window, list widgets, menu-screen layouts and the lobby fake.
#include <gtest/gtest.h>

#include <vector>

#include "host/AdhocLobby.h"
#include "host/FrameClock.h"
#include "host/Layout.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/ScreenFader.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "tests/support/ParamName.h"

namespace {

class MenuServicesTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
    static void Frame(uint32_t held = 0) {
        PadControl::SetHeld(held);
        FrameClockControl::Advance();
    }
};

// --- screen fader ---

struct FadeCase {
    const char* name;
    float seconds, delay;
    int framesFading;  // at 30 frames a second
};

class FaderTest : public MenuServicesTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FaderTest, FadesForItsLengthInFrameTime) {
    const FadeCase& c = GetParam();
    GetScreenFader()->FadeTo(ColorFromArgb(0xFF000000), c.seconds, c.delay);
    int frames = 0;
    while (GetScreenFader()->IsFading() && frames < 1000) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, c.framesFading);
    EXPECT_EQ(GetScreenFader()->CurrentColor(), 0xFF000000u);
}

const FadeCase kFades[] = {
    {"half a second", 0.5f, 0.0f, 15}, {"one second after a delay", 1.0f, 0.5f, 45}, {"no length", 0.0f, 0.0f, 0}};
INSTANTIATE_TEST_SUITE_P(Fades, FaderTest, ::testing::ValuesIn(kFades),
                         test_names::By<FadeCase>([](const FadeCase& c) { return std::string(c.name); }));

TEST_F(MenuServicesTest, AFadeMixesItsColoursOnTheWay) {
    GetScreenFader()->FadeFromTo(ColorFromArgb(0xFF000000), ColorFromArgb(0x00000000), 1.0f);
    EXPECT_EQ(GetScreenFader()->CurrentColor(), 0xFF000000u);
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_EQ(GetScreenFader()->CurrentColor() >> 24, 0x80u);
    EXPECT_TRUE(GetScreenFader()->IsFading());
}

// --- message window ---

struct Heard {
    int id;
    int answer;
};
std::vector<Heard> g_heard;
void Listen(void*, MessageWindow*, int id, const int* answer) { g_heard.push_back(Heard{id, answer ? *answer : -1}); }

struct AnswerCase {
    const char* name;
    bool question;
    int initialChoice;
    uint32_t keys[2];
    int answer;  // -1: not answered
};

class MessageAnswerTest : public MenuServicesTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageAnswerTest, ThePadAnswersAndTheListenerHears) {
    const AnswerCase& c = GetParam();
    g_heard.clear();
    MessageWindow* w = GetMessageWindow();
    w->SetListener(&Listen, this);
    if (c.question)
        w->OpenQuestion(7, 0, 0, c.initialChoice, "TA1_0043", 1);
    else
        w->OpenMessage(7, 0, 0, "TA1_0027", 1);
    for (uint32_t key : c.keys) {
        Frame(key);
        MessageWindowControl::FrameUpdate();
        Frame();
        MessageWindowControl::FrameUpdate();
    }
    if (c.answer < 0) {
        EXPECT_TRUE(w->IsBusy());
        EXPECT_TRUE(g_heard.empty());
        return;
    }
    EXPECT_FALSE(w->IsBusy());
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].id, 7);
    EXPECT_EQ(g_heard[0].answer, c.answer);
    EXPECT_EQ(w->GetChoice(), c.answer);
    EXPECT_TRUE(MessageWindowControl::IsOpen()) << "open until closed";
}

const AnswerCase kAnswers[] = {
    {"message circle", false, 0, {kPadCircle, 0}, 0},
    {"message cross does nothing", false, 0, {kPadCross, 0}, -1},
    {"question circle on the initial choice", true, 1, {kPadCircle, 0}, 1},
    {"question up then circle", true, 1, {kPadUp, kPadCircle}, 0},
    {"question cross takes the second", true, 0, {kPadCross, 0}, 1},
};
INSTANTIATE_TEST_SUITE_P(Answers, MessageAnswerTest, ::testing::ValuesIn(kAnswers),
                         test_names::By<AnswerCase>([](const AnswerCase& c) { return std::string(c.name); }));

TEST_F(MenuServicesTest, ThePressThatAnswersIsNotSeenByTheScene) {
    GetMessageWindow()->OpenMessage(1, 0, 0, "ZS3_0029", 1);
    Frame(kPadCircle);
    MessageWindowControl::FrameUpdate();
    EXPECT_EQ(GetPad()->pressed & kPadCircle, 0u);
    EXPECT_FALSE(GetMessageWindow()->IsBusy());
    Frame();
    Frame(kPadCircle);
    MessageWindowControl::FrameUpdate();
    EXPECT_NE(GetPad()->pressed & kPadCircle, 0u) << "no message: the scene gets the press";
}

// --- list widgets ---

struct Picked {
    std::vector<int> decided, moved;
};
void Decide(void* c, ListBox*, ListBoxItem* item) { static_cast<Picked*>(c)->decided.push_back(item->GetValue()); }
void Moved(void* c, ListBox*, ListBoxItem* item) { static_cast<Picked*>(c)->moved.push_back(item->GetValue()); }

TEST_F(MenuServicesTest, AListBoxMovesWithinItsRowsAndDecidesOnlyEnabledItems) {
    ListBox list;
    Picked picked;
    list.Init();
    ListBoxLayout layout;
    layout.words[1] = 2;
    list.Setup(&layout);
    list.SetDecideCallback(&Decide, &picked);
    list.SetCursorCallback(&Moved, &picked);
    for (int i = 0; i < 3; ++i) {
        ListBoxItem* item = list.GetItems()->AddEmptyItem();
        item->SetValue(10 + i);
        item->SetEnabled(i != 1);
    }
    list.SetCursor(99);
    EXPECT_EQ(list.cursorRow, 2) << "bounded to the rows";
    list.SetCursor(-4);
    EXPECT_EQ(list.cursorRow, 0);
    Frame(kPadCircle);
    list.SetActive(1);
    list.Update(0.0f);
    EXPECT_TRUE(picked.decided.empty()) << "the frame it became active";
    Frame();
    Frame(kPadUp);
    list.Update(0.0f);
    EXPECT_TRUE(picked.moved.empty()) << "no row above the first";
    Frame(kPadDown);
    list.Update(0.0f);
    Frame(kPadCircle);
    list.Update(0.0f);
    EXPECT_EQ(picked.moved, (std::vector<int>{11}));
    EXPECT_TRUE(picked.decided.empty()) << "a disabled item is not decided";
    Frame(kPadDown);
    list.Update(0.0f);
    Frame(kPadCircle);
    list.Update(0.0f);
    EXPECT_EQ(picked.decided, (std::vector<int>{12}));
    // Two rows on screen: the first row scrolled off.
    ListBoxRowDraw first = {&list, list.GetItems()->At(0), 0, 0, 0};
    EXPECT_EQ(list.DrawRowDefault(&first), 0);
    EXPECT_EQ(list.GetItems()->At(3), nullptr);
    EXPECT_EQ(list.GetItems()->At(-1), nullptr);
}

TEST_F(MenuServicesTest, AListCursorStaysInItsRange) {
    ListCursor cursor;
    cursor.SetRange(3, 3, 1, 1, 0);
    cursor.SetIndex(7, -1);
    EXPECT_EQ(cursor.index, 2);
    Frame(kPadDown);
    cursor.Update(0, 0.0f);
    EXPECT_EQ(cursor.index, 2);
    Frame(kPadUp);
    cursor.Update(0, 0.0f);
    EXPECT_EQ(cursor.index, 1);
    cursor.Clear();
    cursor.SetIndex(5, -1);
    EXPECT_EQ(cursor.index, 0);
}

// --- menu-screen layouts ---

TEST_F(MenuServicesTest, ANodesAnimationEndsAfterItsLengthAndHoldsWhilePaused) {
    const uint32_t in = HashName("in");
    LayoutControl::SetCseAnimationLength(in, 6.0f);
    CSE layout;
    layout.Load(nullptr, 0, nullptr);
    CSENode* node = layout.GetNodeAt(3);
    EXPECT_EQ(layout.GetNodeAt(3), node) << "a node is made once";
    EXPECT_NE(layout.GetNodeById(3), node) << "ids and indices are apart";
    // Nodes asked for out of order, before and after others, stay themselves.
    CSENode* byId[6] = {};
    const int ids[6] = {900, -4, 17, 0, 65535, 18};
    for (int k = 0; k < 6; ++k) byId[k] = layout.GetNodeById(ids[k]);
    for (int k = 5; k >= 0; --k) EXPECT_EQ(layout.GetNodeById(ids[k]), byId[k]) << "node id " << ids[k];
    EXPECT_EQ(layout.GetNodeAt(3), node);
    layout.PlayAnimation(3, in);
    layout.Update(0.1f);  // 3 frames
    EXPECT_FALSE(node->IsAnimationAtEnd());
    node->SetPaused(1);
    layout.Update(1.0f);
    EXPECT_FALSE(node->IsAnimationAtEnd());
    node->SetPaused(0);
    layout.Update(1.0f);
    EXPECT_TRUE(node->IsAnimationAtEnd());
    EXPECT_EQ(node->Frame(), 6.0f) << "holds its last frame";
    node->PlayAnimation(HashName("loop"), 0.0f);
    EXPECT_FALSE(node->IsAnimationAtEnd());
    layout.Update(0.5f);
    EXPECT_TRUE(node->IsAnimationAtEnd()) << "other animations have the default 15 frames";
    node->SetVisible(1);
    EXPECT_FALSE(node->IsVisible());
}

// A layout whose nodes all stand at their end (or paused) skips its update;
// whatever can set a node going again must be seen by the next update.
TEST_F(MenuServicesTest, ASettledLayoutStepsAgainAfterAnyChangeToItsNodes) {
    struct Case {
        const char* what;
        const char* anim;  // node 0 plays it to its end: "in" 6 frames, others 15
        void (*change)(CSENode*);
        float frameAfter;  // node 0's frame after one more update of 0.1 s (3 frames)
    };
    const Case cases[] = {
        {"started again", "in", [](CSENode* n) { n->PlayAnimation(HashName("in"), 0.0f); }, 3.0f},
        {"set back", "in", [](CSENode* n) { n->SetFrame(1.0f); }, 4.0f},
        {"its animation lengthened", "in",
         [](CSENode*) { LayoutControl::SetCseAnimationLength(HashName("in"), 8.0f); }, 8.0f},
        {"the default lengthened", "other", [](CSENode*) { LayoutControl::SetCseDefaultAnimationLength(22.0f); },
         18.0f},
        {"nothing", "in", [](CSENode*) {}, 6.0f},
    };
    for (const Case& c : cases) {
        StandIn::Reset();
        LayoutControl::SetCseAnimationLength(HashName("in"), 6.0f);
        CSE layout;
        CSENode* node = layout.GetNodeAt(0);
        node->PlayAnimation(HashName(c.anim), 0.0f);
        layout.Update(1.0f);
        layout.Update(1.0f);  // settled
        c.change(node);
        layout.Update(0.1f);
        EXPECT_EQ(node->Frame(), c.frameAfter) << c.what;
    }
    // Paused half-way, the layout settles; unpaused, it steps on.
    CSE layout;
    CSENode* node = layout.GetNodeAt(0);
    node->PlayAnimation(HashName("in"), 0.0f);
    layout.Update(0.1f);
    node->SetPaused(1);
    layout.Update(1.0f);
    layout.Update(1.0f);
    node->SetPaused(0);
    layout.Update(0.1f);
    EXPECT_EQ(node->Frame(), 6.0f) << "unpaused";
    // A node made after the layout settled, and then a child, start from frame 0.
    layout.Update(1.0f);
    CSENode* late = layout.GetNodeById(7);
    layout.Update(0.1f);
    EXPECT_EQ(late->Frame(), 3.0f) << "a new node";
    layout.Update(1.0f);
    CSENode* child = node->FindChild(2);
    layout.Update(0.1f);
    EXPECT_EQ(child->Frame(), 3.0f) << "a child steps with its parent";
    // A step back in time is taken even by a settled layout.
    layout.Update(1.0f);
    layout.Update(-0.1f);
    EXPECT_EQ(late->Frame(), 12.0f) << "stepped back";
}

// --- the lobby fake ---

TEST_F(MenuServicesTest, TheLobbyRefusesCommandsOutOfTurnAndBoundsItsRooms) {
    AdhocLobbyControl::SetRooms({"A", "B", "C", "D", "E"});
    NetLink* link = GetNetLink();
    link->Open(0, "N1abcdef", 4, 0, "PLAYER");
    AdhocLobby* lobby = GetAdhocLobby();
    EXPECT_EQ(lobby->entryCount, 4) << "four rooms at most";
    EXPECT_EQ(lobby->GetEntry(4), nullptr);
    EXPECT_EQ(lobby->GetEntry(-1), nullptr);
    EXPECT_FALSE(lobby->Command(2, 2)) << "a guest cannot start the hand-over";
    EXPECT_FALSE(lobby->Command(5, 4)) << "no fifth room";
    EXPECT_FALSE(lobby->Command(9, 0));
    EXPECT_TRUE(lobby->Command(5, 3));
    EXPECT_EQ(lobby->GetStatus(), AdhocLobby::kStatusJoinWaiting);
    EXPECT_FALSE(lobby->Command(7, 0)) << "not before the join finished";
    AdhocLobbyControl::SetMembers(9);
    for (int i = 0; i < 2 * AdhocLobbyControl::kStepFrames; ++i) {
        Frame();
        GetAdhocLobby();
    }
    EXPECT_TRUE(lobby->finished);
    EXPECT_EQ(lobby->entryCount, 4) << "members bounded to four";
    EXPECT_TRUE(lobby->Command(7, 0));
}

}  // namespace

namespace {
TEST(MessageTable, TextsOfTwoKeysStayApart) {
    const char* yes = MessageTable::GetText(0x106EC83F);
    const char* no = MessageTable::GetText(0x106EC83E);
    EXPECT_STREQ(yes, "#106EC83F");
    EXPECT_STREQ(no, "#106EC83E");
    EXPECT_STREQ(MessageTable::GetTextByLabel("TA1_0043"), "TA1_0043");
}
}  // namespace
