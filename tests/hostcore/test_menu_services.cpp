// The stand-in's services of the menu screens: the time-based fader, the
// message window, list widgets, menu-screen layouts and the lobby fake.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <string>
#include <utility>
#include <vector>

#include "host/AdhocLobby.h"
#include "host/FrameClock.h"
#include "host/Layout.h"
#include "host/ListBox.h"
#include "host/MenuPage.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/ScreenFader.h"
#include "host/UiWindow.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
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
    layout.SetWord(1, 2);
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
    ListBoxRowDraw first = {&list, list.GetItems()->At(0), 0, 0, 0, 255};
    EXPECT_EQ(list.DrawRowDefault(&first), 0);
    EXPECT_EQ(list.GetItems()->At(3), nullptr);
    EXPECT_EQ(list.GetItems()->At(-1), nullptr);
    // Scrolled away from its cursor while it took no input, the list shows
    // the cursor's row again once its layout is applied anew.
    list.SetCursor(0);
    list.SetTopRow(1);
    EXPECT_EQ(list.TopRow(), 1);
    list.Setup(&layout);
    EXPECT_EQ(list.TopRow(), 0);
}

// The set-up record is 13 words read by offset: words 0..10 little-endian,
// six flag bytes from byte 44. Byte 49 set, UP and DOWN pass over rows that
// are not enabled; a menu frame sets it on a list it holds when its second
// value is non-zero.
TEST_F(MenuServicesTest, TheListSetUpRecordIsReadByOffsetAndByte49PassesDisabledRows) {
    ListBoxLayout record;
    EXPECT_EQ(ReadS32LE(record.Bytes() + 4), 8) << "word 1, the visible rows";
    EXPECT_EQ(ReadS32LE(record.Bytes() + 8), 16) << "word 2, the row height";
    record.SetWords(9, {0x01020304, 7, 9});
    EXPECT_EQ(ReadU32LE(record.Bytes() + 36), 0x01020304u);
    EXPECT_EQ(record.Word(10), 7);
    EXPECT_EQ(record.Word(11), 0) << "word 11 is not there: it holds flag bytes";
    record.SetFlags({1, 2, 3, 4, 5, 6, 7});
    for (uint32_t at = 44; at < 50; ++at) EXPECT_EQ(record.Byte(at), at - 43) << at;
    EXPECT_EQ(record.Byte(50), 0) << "a seventh flag is dropped";
    EXPECT_EQ(record.Byte(52), 0);

    // Rows 0 and 3 enabled; each case moves once from a row.
    struct Case {
        uint8_t skip;
        int from, pad, to;
    } cases[] = {{0, 0, kPadDown, 1}, {0, 3, kPadUp, 2},   {1, 0, kPadDown, 3},
                 {1, 3, kPadUp, 0},   {1, 3, kPadDown, 3}, {1, 2, kPadDown, 3}};
    for (const Case& c : cases) {
        ListBox list;
        list.Init();
        for (int i = 0; i < 5; ++i) list.GetItems()->AddEmptyItem()->SetEnabled(i == 0 || i == 3);
        ListBoxLayout rows;
        rows.SetByte(ListBoxLayout::kSkipDisabled, c.skip);
        list.Setup(&rows);
        list.SetCursor(c.from);
        list.SetActive(1);
        Frame();
        Frame(uint32_t(c.pad));
        list.Update(0.0f);
        EXPECT_EQ(list.cursorRow, c.to) << "skip " << int(c.skip) << " from " << c.from;
    }

    for (int b : {0, 1}) {
        MenuFrame frame;
        ListBox list;
        frame.AttachList(&list, 1, b);
        EXPECT_EQ(int(list.GetLayout()->Byte(ListBoxLayout::kSkipDisabled)), b);
        EXPECT_EQ(list.GetLayout()->VisibleRows(), 8) << "the rest of the record kept";
    }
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

// A layout's node finds the layout's node of an id (whichever node asks, and
// whether asked for by id or under a node first); a copy carries the child
// made under its node, and a node of no layout makes its own.
TEST_F(MenuServicesTest, AChildOfALayoutsNodeIsTheLayoutsNodeOfThatId) {
    CSE layout;
    CSENode* root = layout.GetNodeAt(0);
    CSENode* asked = root->FindChild(442);
    asked->SetText("name");
    EXPECT_EQ(layout.GetNodeById(442), asked) << "asked under a node first";
    EXPECT_EQ(layout.GetNodeAt(1)->FindChild(442), asked) << "under another node";
    CSENode* known = layout.GetNodeById(17);
    EXPECT_EQ(layout.GetNodeById(3)->FindChild(17), known) << "asked by id first";
    EXPECT_EQ(root->FindChild(442), asked) << "found again, not made anew";
    const boost::shared_ptr<CSENode> copy = root->Clone();
    EXPECT_NE(copy->FindChild(442), asked);
    EXPECT_EQ(copy->FindChild(442)->Text(), "name") << "the copy carries its own";
    CSENode lone;
    CSENode* own = lone.FindChild(442);
    EXPECT_NE(own, asked);
    EXPECT_EQ(lone.FindChild(442), own);
    // A child its parent lets go is no longer the layout's (the address
    // sanitizer sees a stale one).
    *root = CSENode();
    CSENode* again = layout.GetNodeById(442);
    EXPECT_EQ(again->Text(), "");
    EXPECT_EQ(layout.GetNodeById(442), again);
}

// The look-ups a screen makes every frame answer as the first ones did: an
// own child before the layout's node of that id (also one the node was given
// with another's state), large ids as small ones, and nothing stale once a
// child has left the layout (the address sanitizer sees a stale one).
TEST_F(MenuServicesTest, ChildLookUpsStayAsTheFirstAnswersWere) {
    boost::shared_ptr<CSENode> kept;
    CSENode* shared = nullptr;
    {
        CSE layout;
        CSENode* a = layout.GetNodeById(5);
        CSENode* b = layout.GetNodeById(6);
        for (int id : {12, 4095, 4096, 70000, -3}) {
            CSENode* made = a->FindChild(id);
            EXPECT_EQ(a->FindChild(id), made) << id;
            EXPECT_EQ(b->FindChild(id), made) << id << " under another node";
            EXPECT_EQ(layout.GetNodeById(id), made) << id << " by id";
        }
        CSENode* known = layout.GetNodeById(17);
        CSENode lone;
        CSENode* own = lone.FindChild(17);
        *b = lone;
        EXPECT_EQ(b->FindChild(17), own) << "an own child given with another's state comes first";
        EXPECT_EQ(a->FindChild(17), known);
        // Let go with the node's old children, a child is no longer found.
        *a = CSENode();
        for (int id : {12, 4096}) {
            CSENode* again = layout.GetNodeById(id);
            again->SetText("new");
            EXPECT_EQ(b->FindChild(id), again) << id;
        }
        shared = layout.GetNodeById(9)->FindChild(70001);
        shared->SetText("kept");
        kept.reset(new CSENode(*layout.GetNodeById(9)));
    }
    // The layout is gone; the copy still finds the child it shares.
    EXPECT_EQ(kept->FindChild(70001), shared);
    EXPECT_EQ(shared->Text(), "kept");
}

// A 16-bit text reaches the node whole (kept as UTF-8) and is recorded.
TEST_F(MenuServicesTest, ANodeTakesASixteenBitTextWhole) {
    CSENode node;
    const struct {
        std::vector<uint16_t> units;
        const char* shown;
    } cases[] = {
        {{'S', 't', 0}, "St"},
        {{'N', 'i', 0xF1, 'o', 0}, u8"Ni\u00F1o"},
        {{0x4E2D, 0x9053, 0}, u8"\u4E2D\u9053"},
        {{0xD83D, 0xDE00, 0}, u8"\U0001F600"},
        {{'a', 0xDC00, 'b', 0}, u8"a\uFFFDb"},
        {{0}, ""},
    };
    for (const auto& c : cases) {
        HostTrace::Reset();
        node.SetText(c.units.data(), 0);
        EXPECT_EQ(node.Text(), c.shown);
        const TraceRecord* call = HostTrace::Last("CSENode::SetText");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->args[1].Text(), c.shown);
    }
    node.SetText(static_cast<const uint16_t*>(nullptr), 0);
    EXPECT_EQ(node.Text(), "");
}

// Nodes are kept in blocks and found through pages of numbers: each number's
// node is made once and stays where it is while many more are made.
TEST_F(MenuServicesTest, EachNodeNumberKeepsItsOwnNodeWhileManyMoreAreMade) {
    CSE layout;
    std::vector<std::pair<int, CSENode*>> made;
    for (int n : {0, 63, 64, 700, 4095, 4096, 70000, -3, -70000}) made.emplace_back(n, layout.GetNodeById(n));
    for (int n = 1; n < 200; ++n) made.emplace_back(n * 37 % 4200, nullptr);
    for (auto& [n, node] : made) {
        if (!node) node = layout.GetNodeById(n);
        node->SetText(std::to_string(n).c_str());
    }
    for (int n = 0; n < 30; ++n) layout.GetNodeAt(n * 100)->SetText("by index");
    for (const auto& [n, node] : made) {
        ASSERT_EQ(layout.GetNodeById(n), node) << n;
        EXPECT_EQ(node->Text(), std::to_string(n));
    }
    EXPECT_EQ(layout.GetNodeCount(), 30);
    EXPECT_NE(layout.GetNodeAt(100), layout.GetNodeById(100)) << "indices and ids are numbered apart";
    EXPECT_EQ(layout.GetNodeAt(100)->Text(), "by index");
}

// A node's text is kept in place up to a size and on the heap past it: every
// length across that edge, growing and shrinking on one node, reads back
// whole and zero-terminated; a node given its own text, and a copy of a node
// changed afterwards, keep their texts.
TEST_F(MenuServicesTest, NodeTextsOfEveryLengthReadBackWhole) {
    CSE layout;
    CSENode* node = layout.GetNodeById(7);
    EXPECT_EQ(node->Text(), "");
    EXPECT_EQ(node->Text().data()[0], '\0');
    const std::string source(200, 'x');
    for (size_t length : {0, 1, 22, 23, 24, 25, 60, 200, 23, 61, 5, 0, 150}) {
        std::string text = source.substr(0, length);
        if (length) text.front() = 'a', text.back() = 'z';
        node->SetText(text.c_str());
        ASSERT_EQ(node->Text(), text) << length;
        EXPECT_EQ(node->Text().data()[length], '\0') << length;
    }
    node->SetText(nullptr);
    EXPECT_EQ(node->Text(), "");
    for (const char* text : {"short", "a text too long to be kept inside the node itself"}) {
        node->SetText(text);
        node->SetText(node->Text().data());
        EXPECT_EQ(node->Text(), text);
        CSENode copy(*node);
        node->SetText("changed after the copy, and long enough to need the heap");
        EXPECT_EQ(copy.Text(), text);
        *node = copy;
        EXPECT_EQ(node->Text(), text);
        EXPECT_NE(node->Text().data(), copy.Text().data());
    }
}

// A layout steps only the nodes that may still move; whatever it does, every
// node must end where the same node stepped whole every frame ends. Mirror
// nodes (a layout's node copied belongs to no layout, and its Update steps it
// and its children) take the same changes as the layout's nodes.
TEST_F(MenuServicesTest, ALayoutStepsItsNodesAsEachNodeStepsItself) {
    const uint32_t keys[3] = {HashName("in"), HashName("out"), HashName("loop")};
    LayoutControl::SetCseAnimationLength(keys[0], 6.0f);
    CSE layout;
    std::vector<CSENode*> nodes;
    std::vector<CSENode> mirrors;
    mirrors.reserve(64);
    std::vector<std::pair<CSENode*, CSENode*>> children;
    // Indices, small and large ids (found two ways) and negative ids.
    auto make = [&](int which, int n) {
        CSENode* node = which == 0 ? layout.GetNodeAt(n) : layout.GetNodeById(n);
        mirrors.emplace_back();
        nodes.push_back(node);
    };
    const int ids[] = {0, 1, 52, 1264, 4095, 4096, 70000, -3};
    for (int n : ids) make(1, n);
    for (int n = 0; n < 4; ++n) make(0, n);
    uint32_t seed = 12345;
    auto next = [&](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int step = 0; step < 400; ++step) {
        const size_t count = nodes.size();
        const size_t k = next(uint32_t(count));
        switch (next(8)) {
            case 0: {
                const uint32_t key = keys[next(3)];
                const float from = float(next(4));
                nodes[k]->PlayAnimation(key, from);
                mirrors[k].PlayAnimation(key, from);
                break;
            }
            case 1: {
                const int paused = int(next(2));
                nodes[k]->SetPaused(paused);
                mirrors[k].SetPaused(paused);
                break;
            }
            case 2: {
                const float frame = float(next(20));
                nodes[k]->SetFrame(frame);
                mirrors[k].SetFrame(frame);
                break;
            }
            case 3:
                if (step % 5 == 0 && mirrors.size() < 60) {
                    const int id = int(next(3)) == 0 ? int(5000 + step) : int(100 + step);
                    make(1, id);
                } else if (children.size() < 8 && mirrors.size() < 60) {
                    // A child of a layout's node, and the mirror's own (an id
                    // no node of the layout has: that one would be found).
                    CSENode* parent = nodes[k];
                    const int id = 9000 + int(children.size());
                    nodes.push_back(parent->FindChild(id));
                    mirrors.emplace_back();
                    children.emplace_back(parent, nodes.back());
                }
                break;
            case 4:
                if (next(10) == 0) LayoutControl::SetCseAnimationLength(keys[next(3)], float(4 + next(20)));
                break;
            default:
                break;
        }
        // Mostly forward, now and then backwards.
        const float seconds = next(12) == 0 ? -0.1f : 0.05f * float(next(5));
        layout.Update(seconds);
        for (size_t i = 0; i < mirrors.size(); ++i) mirrors[i].Update(seconds);
        for (size_t i = 0; i < nodes.size(); ++i) {
            ASSERT_EQ(nodes[i]->Frame(), mirrors[i].Frame()) << "node " << i << " at step " << step;
            ASSERT_EQ(nodes[i]->IsAnimationAtEnd(), mirrors[i].IsAnimationAtEnd()) << "node " << i;
        }
    }
    EXPECT_GE(children.size(), 1u);
}

// A copy of a layout's node is its holder's to step (it may outlive the
// layout, with the children it shares); a layout's node given another's state
// is stepped by its layout again, and children it lets go are not.
TEST_F(MenuServicesTest, ACopiedNodeIsItsHoldersAndAnAssignedNodeStaysTheLayouts) {
    LayoutControl::SetCseAnimationLength(HashName("in"), 6.0f);
    boost::shared_ptr<CSENode> copy;
    CSENode* shared = nullptr;
    {
        CSE layout;
        CSENode* node = layout.GetNodeById(5);
        shared = node->FindChild(1);
        node->PlayAnimation(HashName("in"), 0.0f);
        copy.reset(new CSENode(*node));
        layout.Update(0.1f);
        EXPECT_EQ(node->Frame(), 3.0f);
        EXPECT_EQ(shared->Frame(), 3.0f) << "the layout steps its child";
        EXPECT_EQ(copy->Frame(), 0.0f) << "the layout does not step a copy";
        copy->Update(0.1f);
        EXPECT_EQ(copy->Frame(), 3.0f);
        layout.Update(1.0f);  // every node at its end
        // Given a fresh node's state, the node moves again; its child, now
        // only the copy's, stays where it is.
        *node = CSENode();
        shared->SetFrame(0.0f);
        layout.Update(0.1f);
        EXPECT_EQ(node->Frame(), 3.0f);
        EXPECT_EQ(shared->Frame(), 0.0f);
        // A moving child whose only holder lets it go is gone: the layout's
        // next step must not reach it (the address sanitizer sees it).
        CSENode* other = layout.GetNodeAt(0);
        other->FindChild(4)->PlayAnimation(HashName("in"), 0.0f);
        *other = CSENode();
        layout.Update(0.1f);
        EXPECT_EQ(other->Frame(), 3.0f);
        // A standing layout's node given a node with children takes them in.
        layout.Update(1.0f);
        CSENode lone;
        CSENode* taken = lone.FindChild(9);
        *other = lone;
        layout.Update(0.1f);
        EXPECT_EQ(taken->Frame(), 3.0f) << "a child given to a layout's node steps with it";
    }
    // The layout is gone; the child the copy shares is the copy's.
    copy->Update(0.1f);
    EXPECT_EQ(shared->Frame(), 3.0f);
}

// --- the lobby fake ---

TEST_F(MenuServicesTest, TheLobbyRefusesCommandsOutOfTurnAndBoundsItsRooms) {
    AdhocLobbyControl::SetRooms({"A", "B", "C", "D", "E"});
    NetLink* link = GetNetLink();
    link->Open(0, "N1abcdef", 4, 0, nullptr, nullptr, 0);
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

namespace {
// Little-endian words for the category menu's tables.
struct Words {
    std::vector<uint8_t> bytes;
    Words& Add(std::initializer_list<int32_t> values) {
        for (int32_t v : values)
            for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(uint32_t(v) >> (8 * k)));
        return *this;
    }
    uint32_t Size() const { return uint32_t(bytes.size()); }
};

// The category menu's groups, items and layout: read within the sizes
// given; a run of a group past its values, an item past its table's size
// and a table given no size read as absent (the menus that hand over
// tables without sizes keep their own names, prices and drawing).
TEST_F(MenuServicesTest, ACategoryMenuReadsItsGroupsItemsAndLayoutWithinTheirSizes) {
    Words lineup, groups, items, layout;
    lineup.Add({3, 5, 11, 5, 12, 6, 13});
    // Category 5: values 0..1; category 6: a run past the three values.
    groups.Add({2, 5, 0, 2, 6, 2, 9, 3, 12, 11, 13});
    items.Add({2, 11, 0x1111, 40, 12, 0x2222, -1});
    layout.Add({10, 20, 300, 5, 16, 4, 2, 0, 100, 1, -1});

    CategoryMenu menu;
    menu.SetTables(lineup.bytes.data(), groups.bytes.data(), items.bytes.data(), layout.bytes.data(), lineup.Size(),
                   groups.Size(), items.Size(), layout.Size());
    menu.SetCategory(5);
    ASSERT_EQ(menu.EntryCount(), 2);
    ASSERT_NE(menu.FindEntry(11), nullptr);
    EXPECT_EQ(menu.FindEntry(11)[1], 0x1111);
    EXPECT_EQ(menu.FindEntry(11)[2], 40);
    EXPECT_EQ(menu.FindEntry(12)[2], -1);
    EXPECT_EQ(menu.FindEntry(13), nullptr) << "another category's item";
    const uint8_t* values = nullptr;
    ASSERT_EQ(menu.GetGroup(5, &values), 2);
    EXPECT_EQ(values[0], 12) << "the group's order, not the line-up's";
    EXPECT_EQ(values[4], 11);
    EXPECT_EQ(menu.GetGroup(6, &values), 0);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(menu.GetGroup(7, &values), 0);

    ListBox* list = menu.GetList();
    menu.Open();
    EXPECT_EQ(list->X(), 10);
    EXPECT_EQ(list->Y(), 20);
    EXPECT_EQ(list->GetWidth(), 300);
    EXPECT_EQ(list->VisibleRows(), 5);
    EXPECT_EQ(list->GetColumns()->Count(), 2);
    menu.Update();  // opening
    HostTrace::Reset();
    menu.Update();
    EXPECT_EQ(HostTrace::Count("ListBox::Draw"), 1u) << "a menu with a layout draws its list";

    // One item record within the size given; no size for groups or layout.
    CategoryMenu cut;
    cut.SetTables(lineup.bytes.data(), groups.bytes.data(), items.bytes.data(), layout.bytes.data(), lineup.Size(), 0,
                  4 + 12, 27);
    cut.SetCategory(5);
    EXPECT_EQ(cut.FindEntry(11)[1], 0x1111);
    EXPECT_EQ(cut.FindEntry(12)[1], 0) << "past the items' size";
    EXPECT_EQ(cut.GetGroup(5, &values), 0);
    EXPECT_FALSE(cut.HasLayout()) << "a layout shorter than its head";
    cut.Open();
    cut.Update();
    HostTrace::Reset();
    cut.Update();
    EXPECT_EQ(HostTrace::Count("ListBox::Draw"), 0u) << "without a layout the caller draws";
}

// A group table's lists (a shop's tabs) are read within the table's size: a
// group one of whose lists runs past it is not there, nor are the groups
// after it. A category window reports the columns its body shows: a name and
// a price in hostcore's own window, the layout's count when one is given.
TEST_F(MenuServicesTest, AGroupTableGivesACategorysListsWithinItsSize) {
    Words table;
    // Group 100: lists {3, 1} and {}; group 101: list {7}; group 102: one
    // list claiming 5 ids with 1 left.
    table.Add({3, 100, 2, 2 << 16, 3, 1, 0, 101, 1, 1 << 16, 7, 102, 1, 5 << 16, 9});
    GroupRecord g = GroupTable::Find(table.bytes.data(), table.Size(), 100);
    ASSERT_TRUE(g.IsValid());
    ASSERT_EQ(g.ListCount(), 2);
    EXPECT_EQ(g.List(0).Count(), 2);
    EXPECT_EQ(g.List(0).At(0), 3);
    EXPECT_EQ(g.List(0).At(1), 1);
    EXPECT_EQ(g.List(0).At(2), -1);
    EXPECT_EQ(g.List(1).Count(), 0);
    EXPECT_EQ(g.List(2).Count(), 0) << "a list past the group";
    EXPECT_EQ(GroupTable::Find(table.bytes.data(), table.Size(), 101).List(0).At(0), 7);
    EXPECT_FALSE(GroupTable::Find(table.bytes.data(), table.Size(), 102).IsValid()) << "a list past the table";
    EXPECT_FALSE(GroupTable::Find(table.bytes.data(), table.Size(), 103).IsValid());
    EXPECT_FALSE(GroupTable::Find(table.bytes.data(), 40, 101).IsValid()) << "cut inside group 101";
    EXPECT_TRUE(GroupTable::Find(table.bytes.data(), 40, 100).IsValid());
    EXPECT_FALSE(GroupTable::Find(nullptr, 0, 100).IsValid());

    CategoryMenu own;
    EXPECT_EQ(own.GetFrame()->GetBody()->Query(), 2) << "hostcore's window: name and price";
    own.GetFrame()->Place(1, 2, 3, 4);
    EXPECT_EQ(own.GetFrame()->GetBody()->Query(), 2) << "placing keeps the columns";
    Words lineup, layout;
    lineup.Add({1, 5, 11});
    layout.Add({10, 20, 300, 5, 16, 4, 1, 0, -1});
    CategoryMenu laid;
    laid.SetTables(lineup.bytes.data(), nullptr, nullptr, layout.bytes.data(), lineup.Size(), 0, 0, layout.Size());
    laid.SetCategory(5);
    laid.Open();
    EXPECT_EQ(laid.GetFrame()->GetBody()->Query(), 1);
    HostTrace::Reset();
    laid.Term();
    EXPECT_EQ(HostTrace::Count("CategoryMenu::Term"), 1u);
    EXPECT_TRUE(laid.IsClosed());
    EXPECT_EQ(laid.GetList()->GetItems()->Count(), 0);
}

// The budget enables the category's rows by their prices when it is given;
// opening leaves the rows as they stand, so a caller's own enabling (a shop
// pricing against money and prerequisites) survives it.
TEST_F(MenuServicesTest, ACategoryMenusBudgetEnablesItsRowsAndOpeningKeepsTheCallers) {
    Words lineup, items;
    lineup.Add({2, 5, 11, 5, 12});
    items.Add({2, 11, 0x1111, 40, 12, 0x2222, 90});
    auto enabled = [](CategoryMenu* m) {
        ListBoxItems* rows = m->GetList()->GetItems();
        return std::vector<bool>{rows->At(0)->IsEnabled(), rows->At(1)->IsEnabled()};
    };

    CategoryMenu menu;
    menu.SetTables(lineup.bytes.data(), nullptr, items.bytes.data(), nullptr, lineup.Size(), 0, items.Size());
    menu.SetCategory(5);
    ASSERT_EQ(menu.GetList()->GetItems()->Count(), 2);
    menu.SetBudget(0, 50);
    EXPECT_EQ(enabled(&menu), (std::vector<bool>{true, false}));
    menu.GetList()->GetItems()->At(0)->SetEnabled(0);
    menu.GetList()->GetItems()->At(1)->SetEnabled(1);
    menu.Open();
    EXPECT_EQ(enabled(&menu), (std::vector<bool>{false, true})) << "opening keeps the caller's rows";
    menu.UpdateBudget(100, 0.0f);
    EXPECT_EQ(enabled(&menu), (std::vector<bool>{true, true}));

    // Never given a budget, a menu's rows are not priced against one.
    CategoryMenu unpriced;
    unpriced.SetTables(lineup.bytes.data(), nullptr, items.bytes.data(), nullptr, lineup.Size(), 0, items.Size());
    unpriced.SetCategory(5);
    unpriced.GetList()->GetItems()->At(1)->SetEnabled(0);
    unpriced.Open();
    EXPECT_EQ(enabled(&unpriced), (std::vector<bool>{true, false}));
}

// Windows registered with the layout manager are drawn by it while shown
// and while anyone else holds them; a copied layout node owns its children.
TEST_F(MenuServicesTest, TheLayoutManagerDrawsItsWindowsAndACloneSharesNoChild) {
    LayoutManager* manager = GetLayoutManager();
    manager->Clear();
    TexturePlane plane(7);
    boost::shared_ptr<NullWindow> shown(new NullWindow), hidden(new NullWindow), bare(new NullWindow);
    shown->SetChild(&plane);
    hidden->SetChild(&plane);
    hidden->Hide(false);
    for (const auto& w : {shown, hidden, bare}) manager->Register(w);
    HostTrace::Reset();
    manager->Draw();
    EXPECT_EQ(HostTrace::Count("NullWindow::Draw"), 1u) << "only a shown window with a plane";
    hidden.reset();
    bare.reset();
    manager->Update(0.0f);
    EXPECT_EQ(manager->WindowCount(), 1) << "windows nobody else holds are dropped";
    manager->Clear();
    EXPECT_EQ(manager->WindowCount(), 0);

    CSENode design;
    design.FindChild(3)->SetText("one");
    const boost::shared_ptr<CSENode> copy = design.Clone();
    copy->FindChild(3)->SetText("two");
    copy->SetPosition(5, 6);
    EXPECT_EQ(design.FindChild(3)->Text(), "one");
    EXPECT_EQ(copy->FindChild(3)->Text(), "two");
    EXPECT_EQ(design.X(), 0.0f);
}
}  // namespace
