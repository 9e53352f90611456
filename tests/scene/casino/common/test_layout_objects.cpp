/*
 * Checks the objects bound to layout nodes and what is built on them: the digit frames, the
 * effects and their sounds, the sets of copied nodes and the simple menus. An object plays
 * animations by index into its key list, and time moves only when a test advances the frame and
 * then calls Update on the object, set or menu. Many results are read from HostTrace, a log shared
 * by the whole host, so tests reset it just before the calls they want to count. Loops that wait
 * for an end carry a frame limit, so that a stuck animation fails instead of hanging.
 */
#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include "casino_test_env.h"
#include "host/Pad.h"
#include "host/Sound.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/casino/common/AbstractCloneCseSet.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCommonCse.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/ContinueMenu.h"
#include "scene/casino/common/DialogMenu.h"
#include "scene/casino/common/MessageMenu.h"
#include "scene/casino/common/TrumpPlayer.h"
#include "scene/casino/common/ValueFrameDigits.h"
#include "scene/common/layout/InOutCse.h"

namespace {
using casino_test::BareResource;
using casino_test::CleanHost;
using casino_test::Frame;
using casino_test::IdScene;

constexpr uint32_t kAnimA = 0xA1, kAnimB = 0xB2;

class LayoutObjectTest : public CleanHost {
protected:
    // The order of the two AddAnimation calls fixes the indexes: 0 plays kAnimA and 1 plays
    // kAnimB.
    void SetUp() override {
        CleanHost::SetUp();
        layout.reset(new CSE);
        obj.Bind(layout, layout->GetNodeById(7));
        obj.AddAnimation(kAnimA);
        obj.AddAnimation(kAnimB);
    }
    // Frames of 1/30 s until `obj` stops playing (at most `limit`).
    int RunOut(int limit = 200) {
        // Returns the number of frames used; a return equal to `limit` means the object may still
        // be playing.
        int n = 0;
        for (; n < limit && obj.IsPlaying(); ++n) {
            Frame();
            obj.Update();
        }
        return n;
    }
    CseRef layout;
    CasinoCSEObj obj;
};

// With two keys the valid indexes are 0 and 1. Index 2 must leave the node's frame at 12 as well
// as the flag, so a bad index cannot disturb the picture on show. The -1 asks for no following
// animation.
TEST_F(LayoutObjectTest, PlayPastTheKeysDoesNothing) {
    obj.part->SetFrame(12.0f);
    obj.Play(2, -1);
    EXPECT_FALSE(obj.playing);
    EXPECT_EQ(12.0f, obj.part->Frame());
    obj.Play(0, -1);
    EXPECT_TRUE(obj.IsPlaying());
    EXPECT_EQ(kAnimA, obj.part->Animation());
}

TEST_F(LayoutObjectTest, AnAnimationChainsIntoItsNextOnceOnly) {
    obj.Play(0, 1);
    int frames = 0;
    for (; frames < 100 && obj.part->Animation() == kAnimA; ++frames) {
        ASSERT_TRUE(obj.IsPlaying());
        Frame();
        obj.Update();  // the update that ends animation 0 starts animation 1 at once
    }
    // More than one frame shows that animation 0 really ran before the change and was not skipped
    // by the first update.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(kAnimB, obj.part->Animation());
    EXPECT_TRUE(obj.IsPlaying());
    // The follower is used up when it starts; if it stayed 1, the second animation would chain
    // into itself without end.
    EXPECT_EQ(-1, obj.nextAnimation);
    RunOut();
    // IsPlaying tells whether the animation still runs, while the `playing` field stays true after
    // the end until Stop clears it. Stop also puts the node back to frame 0.
    EXPECT_FALSE(obj.IsPlaying());
    EXPECT_TRUE(obj.playing);  // until Stop
    obj.Stop();
    EXPECT_FALSE(obj.playing);
    EXPECT_EQ(0.0f, obj.part->Frame());
}

TEST_F(LayoutObjectTest, ShowFramePicksAPictureWithoutPlaying) {
    obj.ShowFrame(1, 7.0f);
    EXPECT_EQ(kAnimB, obj.part->Animation());
    EXPECT_EQ(7.0f, obj.part->Frame());
    EXPECT_FALSE(obj.playing);
    // Positions are cut toward zero, not rounded down: 10.9 becomes 10 and -3.7 becomes -3, where
    // a floor would give -4.
    obj.SetPosition(10.9f, -3.7f);
    EXPECT_EQ(10.0f, obj.part->X());
    EXPECT_EQ(-3.0f, obj.part->Y());
    // The flag here means hidden, the opposite sense of the one SetPartVisible takes.
    obj.SetChildHidden(30, true);
    EXPECT_FALSE(layout->GetNodeById(30)->IsVisible());
    obj.SetPartVisible(30, true);
    EXPECT_TRUE(layout->GetNodeById(30)->IsVisible());
    const uint16_t wide[] = {'W', 'I', 'N', 0};
    obj.SetPartText(31, wide);
    EXPECT_EQ("WIN", layout->GetNodeById(31)->Text());
}

// An object's parts are the children of its node: a copy of the node carries
// what the object wrote, and the layout finds them by id. 16-bit texts keep
// every character and are written only when they change.
TEST_F(LayoutObjectTest, PartsAreTheNodesChildrenAndTakeSixteenBitTextsWhole) {
    // 0xD1 does not fit in one UTF-8 byte, so the check fails if the text is narrowed byte by
    // byte. The closing 0 ends the text.
    const uint16_t name[] = {0xD1, 'O', 0};
    obj.SetPartText(31, name);
    obj.SetChildHidden(30, true);
    obj.SetChildPosition(32, 5.5f, 6.5f);
    EXPECT_EQ(u8"\u00D1O", layout->GetNodeById(31)->Text());
    // The copy is made after the writes, so it finds them only if they went into the node's own
    // children.
    const boost::shared_ptr<CSENode> copy = obj.part->Clone();
    EXPECT_EQ(u8"\u00D1O", copy->FindChild(31)->Text());
    EXPECT_FALSE(copy->FindChild(30)->IsVisible());
    EXPECT_EQ(5.0f, copy->FindChild(32)->X());
    // The count is taken here, after the first write, so that only a repeated write could raise
    // it.
    const size_t writes = HostTrace::Count("CSENode::SetText");
    obj.SetPartText(31, name);
    EXPECT_EQ(writes, HostTrace::Count("CSENode::SetText")) << "the same text again";
    const uint16_t other[] = {0xD1, 0};
    obj.SetPartText(31, other);
    EXPECT_EQ(u8"\u00D1", layout->GetNodeById(31)->Text());
}

// A hand of a fixed value, for the digit frames.
class ValueHand : public TrumpPlayer {
public:
    // The argument is ignored; the value is whatever the test stored.
    int GetValue(int) override { return value; }
    int value = 0;
};
// A factory of three digit objects 0, 1, 2 over one layout.
class DigitFactory : public AbstractCasinoCseObjFactory {
public:
    // Each object gets one animation, because a digit is shown as a frame of an animation and
    // needs a key to select.
    DigitFactory() : layout(new CSE) {
        for (int i = 0; i < 3; ++i) {
            objects[i].Bind(layout, layout->GetNodeById(100 + i));
            objects[i].AddAnimation(0xD161);
        }
    }
    void Init(CasinoResource*) override {}
    void Release() override {}
    void GetLayout(CseRef* out) override { *out = layout; }
    // Indexes outside 0 to 2 give null.
    CasinoCSEObj* GetObject(int i) override { return i >= 0 && i < 3 ? &objects[i] : nullptr; }
    CseRef layout;
    CasinoCSEObj objects[3];
};

// `units` is compared only when twoDigits is true, so its value in a one-digit case has no effect.
struct DigitCase {
    int value;
    bool twoDigits;
    float first;  // tens (two digits) or the single digit
    float units;
};
// CleanHost is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ValueFrameDigitsTest : public CleanHost, public ::testing::WithParamInterface<DigitCase> {};
TEST_P(ValueFrameDigitsTest, ShowsOneOrTwoDigits) {
    DigitFactory factory;
    ValueHand hand;
    hand.value = GetParam().value;
    ValueFrameDigits digits;
    digits.hand = &hand;
    digits.factory = &factory;
    digits.tensObject = 0;
    digits.singleObject = 1;
    digits.unitsObject = 2;
    digits.Refresh();
    // The single-digit object and the tens and units pair exclude each other, so a refresh must
    // hide one side as well as show the other.
    EXPECT_EQ(GetParam().twoDigits, factory.objects[0].visible);
    EXPECT_EQ(!GetParam().twoDigits, factory.objects[1].visible);
    EXPECT_EQ(GetParam().twoDigits, factory.objects[2].visible);
    if (GetParam().twoDigits) {
        EXPECT_EQ(GetParam().first, factory.objects[0].part->Frame());
        EXPECT_EQ(GetParam().units, factory.objects[2].part->Frame());
    } else {
        EXPECT_EQ(GetParam().first, factory.objects[1].part->Frame());
    }
}
// 9 and 10 stand on both sides of the change to two digits. 123 is split as 123 / 10 = 12 and 123
// % 10 = 3, so the tens object gets frame 12 and no third digit appears.
INSTANTIATE_TEST_SUITE_P(Values, ValueFrameDigitsTest,
                         ::testing::Values(DigitCase{9, false, 9, 0}, DigitCase{10, true, 1, 0},
                                           DigitCase{21, true, 2, 1}, DigitCase{123, true, 12, 3}),
                         [](const ::testing::TestParamInfo<DigitCase>& i) {
                             return "value" + std::to_string(i.param.value);
                         });

class EffectTest : public CleanHost {
protected:
    // The resource takes the scene's address, so the scene has to be declared first. Build waits
    // for SetUp, when the host has been reset.
    IdScene scene{110};
    BareResource resource{&scene};
    void SetUp() override {
        CleanHost::SetUp();
        resource.Build();
    }
};

TEST_F(EffectTest, AnEffectShowsOnceAndHidesWhenItEnds) {
    CasinoCommonCse& effects = resource.commonCse;
    effects.Play(CasinoCommonCse::kWon);
    CasinoCSEObj* won = effects.GetObject(CasinoCommonCse::kWon);
    EXPECT_TRUE(won->visible);
    EXPECT_TRUE(effects.IsAnyPlaying());
    // Forty frames of 1/30 s, about 1.3 s, are enough for the effect to end.
    for (int i = 0; i < 40; ++i) {
        Frame();
        effects.Update();
    }
    EXPECT_FALSE(effects.IsAnyPlaying());
    // Visibility is checked after one Draw has followed the end of the effect. The trace is then
    // reset, so that the next Draw can be shown to draw no node at all.
    effects.Draw();
    EXPECT_FALSE(won->visible);
    HostTrace::Reset();
    effects.Draw();
    EXPECT_EQ(0u, HostTrace::Count("CSENode::Draw"));
}

struct EffectCueCase {
    int effect;
    int cueRow;  // -1: none
};
class EffectCues : public EffectTest, public ::testing::WithParamInterface<EffectCueCase> {};
// The trace is cleared first because Last would otherwise find a cue played during set-up. A
// silent effect must leave no such call, which Last reports as null.
TEST_P(EffectCues, WonAndLostBringTheirCues) {
    HostTrace::Reset();
    resource.commonCse.Play(GetParam().effect);
    const auto* played = HostTrace::Last("SePlayer::PlayCueFade");
    if (GetParam().cueRow < 0) {
        EXPECT_EQ(nullptr, played);
        return;
    }
    ASSERT_NE(nullptr, played);
    uint32_t bank = 0, cue = 0;
    // The expected cue is looked up in the sound table, so the case names only a row and the test
    // holds if the table's cue numbers change.
    CasinoSound::GetRow(GetParam().cueRow, &bank, &cue);
    EXPECT_EQ(int64_t(cue), played->args[1].AsInt());
}
INSTANTIATE_TEST_SUITE_P(Effects, EffectCues,
                         ::testing::Values(EffectCueCase{0, -1}, EffectCueCase{1, 9}, EffectCueCase{2, 10},
                                           EffectCueCase{3, -1}),
                         [](const ::testing::TestParamInfo<EffectCueCase>& i) {
                             return "effect" + std::to_string(i.param.effect);
                         });

// A fade of 0 must not touch the handle, while 0.5 makes exactly one fade call on the handle that
// PlaySe returned. Row 16 plays nothing that can be held and returns 0.
TEST_F(EffectTest, SoundFadesOnlyWithAFadeAndStopsTheStreamBeforeTheBanks) {
    HostTrace::Reset();
    CasinoSound::PlaySe(4, 0.0f);
    EXPECT_EQ(0u, HostTrace::Count("SePlayer::FadeHandle"));
    const int handle = CasinoSound::PlaySe(4, 0.5f);
    ASSERT_EQ(1u, HostTrace::Count("SePlayer::FadeHandle"));
    EXPECT_EQ(handle, HostTrace::Last("SePlayer::FadeHandle")->args[0].AsInt());
    EXPECT_EQ(128, HostTrace::Last("SePlayer::FadeHandle")->args[1].AsInt());
    EXPECT_EQ(0, CasinoSound::PlaySe(16, 0.0f));
    CasinoSound::LoadBanks();
    CasinoSound::PlayBgm();
    EXPECT_EQ("sound/amb_casino_LR.sgd", SoundControl::StreamsStarted().back());
    // Cleared so that the search below sees only the calls made by Release.
    HostTrace::Reset();
    CasinoSound::Release();
    // Positions count from 1, so 0 means the call was not found. That is why `stop` is checked
    // against 0 before the two are compared.
    size_t stop = 0, unload = 0, at = 0;
    for (const auto& call : HostTrace::Calls()) {
        ++at;
        if (call.op == "StreamPlayer::Stop") stop = at;
        if (call.op == "SoundSystem::UnloadBanks") unload = at;
    }
    EXPECT_GT(stop, 0u);
    EXPECT_GT(unload, stop);
}

// A factory that only lends its layout, as the poker effect layout's does.
class LayoutLender : public AbstractCasinoCseObjFactory {
public:
    LayoutLender() : layout(new CSE) {}
    void Init(CasinoResource*) override {}
    void Release() override {}
    void GetLayout(CseRef* out) override { *out = layout; }
    // Has no objects of its own, so a set built from it has to work from the layout alone.
    CasinoCSEObj* GetObject(int) override { return nullptr; }
    CseRef layout;
};
// Two copies of node 7, each with two animations.
class PairSet : public AbstractCloneCseSet {
public:
    // Both copies come from the same node and get the same key order, so animation 0 is kAnimA in
    // either element.
    void Init(AbstractCasinoCseObjFactory* factory) override {
        CseRef layout;
        factory->GetLayout(&layout);
        for (int i = 0; i < 2; ++i) AddCopy(layout, 7, {kAnimA, kAnimB});
    }
};

class CloneSetTest : public CleanHost {
protected:
    void SetUp() override {
        CleanHost::SetUp();
        // The node as the layout has it: placed, a text part, a hidden part.
        original = lender.layout->GetNodeById(7);
        // The node is filled in before Init because the copies take its state at the moment they
        // are made.
        original->SetPosition(12.0f, 34.0f);
        original->FindChild(3)->SetText("ORIG");
        // The 1 hides the part: the tests below expect IsVisible to be false for it.
        original->FindChild(4)->SetVisible(1);
        // Drops the calls made while preparing the node, so the clone count covers only what Init
        // does.
        HostTrace::Reset();
        set.Init(&lender);
    }
    // The set is released while the lender and its layout still exist. One test has already
    // released it by then, so Release must also work on an empty set.
    void TearDown() override {
        set.Release();
        CleanHost::TearDown();
    }
    // Valid only for elements within the count, since GetElement gives null outside it.
    CasinoCSEObj* Object(int e) { return set.GetElement(e)->object; }
    LayoutLender lender;
    CSENode* original = nullptr;
    PairSet set;
};

TEST_F(CloneSetTest, CopiesCarryTheNodesPartsAndStayBoundToTheSharedLayout) {
    ASSERT_EQ(2, set.GetCount());
    // Two copies of node 7 asked for (its two parts come along).
    const int64_t seven = HostTrace::Value(static_cast<const void*>(original)).i;
    int copiesOfSeven = 0;
    for (const auto& call : HostTrace::Calls())
        if (call.op == "CSENode::Clone" && call.args[0].i == seven) ++copiesOfSeven;
    EXPECT_EQ(2, copiesOfSeven);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        CasinoCSEObj* o = Object(e);
        // The layout reference is shared, but `part` must be the element's own copy. If it pointed
        // at the original, every copy would move and animate together.
        EXPECT_EQ(lender.layout, o->layout);
        EXPECT_EQ(set.GetElement(e)->copy.get(), o->part);
        EXPECT_NE(original, o->part);
        EXPECT_FALSE(o->visible);
        EXPECT_EQ(12.0f, o->part->X());
        EXPECT_EQ(34.0f, o->part->Y());
        ASSERT_NE(nullptr, o->FindChild(3));
        EXPECT_EQ("ORIG", o->FindChild(3)->Text());
        EXPECT_NE(original->FindChild(3), o->FindChild(3));
        EXPECT_FALSE(o->FindChild(4)->IsVisible());
    }
    EXPECT_NE(Object(0)->part, Object(1)->part);
}

TEST_F(CloneSetTest, EachCopyAnimatesAndShowsItsTextsApart) {
    // Only element 1 is played, shown and given a text, and only element 0 has its hidden part
    // shown, so a leak in either direction would be seen.
    set.Play(1, 0, -1);
    set.SetVisible(1, true);
    Object(1)->SetPartText(3, "SEAT2");
    Object(0)->SetPartVisible(4, true);
    EXPECT_TRUE(Object(1)->IsPlaying());
    EXPECT_EQ(kAnimA, Object(1)->part->Animation());
    EXPECT_FALSE(Object(0)->IsPlaying());
    EXPECT_FALSE(Object(0)->visible);
    EXPECT_EQ(0u, Object(0)->part->Animation());
    EXPECT_EQ("ORIG", Object(0)->FindChild(3)->Text());
    EXPECT_EQ("SEAT2", Object(1)->FindChild(3)->Text());
    EXPECT_TRUE(Object(0)->FindChild(4)->IsVisible());
    EXPECT_FALSE(Object(1)->FindChild(4)->IsVisible());
    // The layout's own node and its parts (the layout's nodes of the part
    // ids) are left as they were.
    EXPECT_EQ(0u, original->Animation());
    EXPECT_EQ("ORIG", original->FindChild(3)->Text());
    EXPECT_FALSE(original->FindChild(4)->IsVisible());
    // Looking up id 3 through the layout must still find the original's part, not one that belongs
    // to a copy.
    EXPECT_EQ("ORIG", lender.layout->GetNodeById(3)->Text());
    // The set steps its copies: the playing one runs to its end alone.
    float before = Object(1)->part->Frame();
    Frame();
    set.Update();
    EXPECT_GT(Object(1)->part->Frame(), before);
    EXPECT_EQ(0.0f, Object(0)->part->Frame());
    // Advances the host frame and the set together until nothing plays, at most 200 times.
    for (int i = 0; i < 200 && set.IsAnyPlaying(); ++i) {
        Frame();
        set.Update();
    }
    EXPECT_FALSE(set.IsAnyPlaying());
    HostTrace::Reset();
    set.Draw();
    EXPECT_EQ(1u, HostTrace::Count("CSENode::Draw"));  // the hidden copy is not drawn
}

// PlayAll and SetAllVisible return how many elements they acted on, here 2. An index past the end
// or below 0 is ignored by SetVisible or answered with null by GetElement.
TEST_F(CloneSetTest, ActsOnEveryElementWithinItsCountAndReleasesTheCopies) {
    EXPECT_EQ(2, set.PlayAll(0, -1));
    EXPECT_TRUE(set.IsAnyPlaying());
    EXPECT_EQ(2, set.SetAllVisible(true));
    set.SetVisible(5, false);  // past the count: nothing
    EXPECT_TRUE(Object(1)->visible);
    // The copies land on 3, the cut value of 3.5, while the layout's node keeps its own 12.
    set.SetAllPosition(3.5f, 4.5f);
    EXPECT_EQ(3.0f, Object(1)->part->X());
    EXPECT_EQ(12.0f, original->X());
    EXPECT_EQ(nullptr, set.GetElement(2));
    EXPECT_EQ(nullptr, set.GetElement(-1));
    // A weak pointer does not keep the copy alive, so `expired` after Release shows that the set
    // held the last reference.
    boost::weak_ptr<CSENode> copy = set.GetElement(0)->copy;
    set.Release();
    EXPECT_EQ(0, set.GetCount());
    EXPECT_TRUE(copy.expired());
    EXPECT_EQ(original, lender.layout->GetNodeById(7));
}

TEST_F(EffectTest, InOutPlaysOnceAndStops) {
    InOutCse io;
    io.SetLayout(CseRef(new CSE));
    io.Play();
    EXPECT_TRUE(io.IsPlaying());
    // Steps the time by hand, since Update takes the seconds directly; 40 steps are about 1.3 s.
    for (int i = 0; i < 40 && io.IsPlaying(); ++i) io.Update(1.0f / 30.0f);
    EXPECT_FALSE(io.IsPlaying());
}

// --- the simple menus

class SimpleMenuTest : public EffectTest {
protected:
    // The pad frame comes before the menus, so that Update reads the buttons given here.
    void Run(uint32_t held = 0) {
        Frame(held);
        resource.menus.Update();
    }
};

// The box shows and animates from Open on, before any Update. The result is 1 while the menu is
// open and 0 once it has closed.
TEST_F(SimpleMenuTest, MessageOpensAtOnceAndClosesOnCircle) {
    MessageMenu* m = resource.menus.GetMessageMenu();
    m->SetText("T", "L", "X");
    m->Open();
    CasinoCSEObj* box = resource.commonFactory.GetObject(1);
    EXPECT_TRUE(box->visible);
    EXPECT_TRUE(box->IsPlaying());
    EXPECT_EQ(1, m->GetResult());
    EXPECT_EQ("L", box->FindChild(3441)->Text());
    // Step 2 is the one that waits for a button. Circle is pressed only there, after a released
    // frame, and moves the menu to step 3, which closes it.
    for (int i = 0; i < 100 && m->step != 2; ++i) Run();
    Run(0);
    Run(kPadCircle);
    EXPECT_EQ(3, m->step);
    for (int i = 0; i < 100 && m->IsOpen(); ++i) Run();
    EXPECT_FALSE(m->IsOpen());
    EXPECT_EQ(0, m->GetResult());
    EXPECT_FALSE(box->visible);
}

TEST_F(SimpleMenuTest, MessageWithoutCircleWaitsForFinish) {
    MessageMenu* m = resource.menus.GetMessageMenu();
    // Circle then leaves the menu waiting on step 2, so the caller has to end it with Finish.
    m->closesOnCircle = false;
    m->Open();
    for (int i = 0; i < 100 && m->step != 2; ++i) Run();
    Run(0);
    Run(kPadCircle);
    EXPECT_EQ(2, m->step);
    m->Finish();
    for (int i = 0; i < 100 && m->IsOpen(); ++i) Run();
    EXPECT_FALSE(m->IsOpen());
}

// Answer 1 is the second choice. The update after it turns the result from 1 to 3, and one more
// closes the menu; the result has to stay readable after that.
TEST_F(SimpleMenuTest, ContinueReportsTheSecondChoiceAfterClosing) {
    ContinueMenu* m = resource.menus.GetContinueMenu();
    m->Open();
    EXPECT_EQ(1, m->GetResult());
    EXPECT_TRUE(MessageWindowControl::IsOpen());
    ASSERT_TRUE(MessageWindowControl::Answer(1));
    Run();
    EXPECT_EQ(3, m->GetResult());
    Run();
    EXPECT_FALSE(m->IsOpen());
    EXPECT_EQ(3, m->GetResult());
}

TEST_F(SimpleMenuTest, AWindowEventWithAStatusOnlyUnhooksTheWindow) {
    DialogMenu* d = resource.menus.GetDialogMenu();
    d->OpenQuestion("Q", "A", "B", true);
    // Puts the menu on a known step, so that an unwanted step change by the event would show. The
    // event carries status 1 and may only remove the listener, leaving the result 0.
    d->step = 2;
    d->OnWindowEvent(GetMessageWindow(), 1, nullptr);
    EXPECT_EQ(2, d->step);
    EXPECT_EQ(0, d->GetResult());
    EXPECT_FALSE(MessageWindowControl::HasListener());
}

// Building the resource may already have left calls in the trace, so it is cleared first. No menu
// has been opened, so one update and one draw must leave no node drawn and the bet menu on step 0.
TEST_F(SimpleMenuTest, ClosedMenusNeitherUpdateNorDraw) {
    HostTrace::Reset();
    resource.menus.Update();
    resource.menus.Draw();
    EXPECT_EQ(0u, HostTrace::Count("CSENode::Draw"));
    EXPECT_EQ(0, resource.menus.GetBetMenu()->step);
}
}  // namespace
