// The club's script command: events keep the script waiting until the frame
// after they stop; immediate names let it go on; bad arguments and unknown
// names are reported and change nothing.
#include <gtest/gtest.h>

#include "host/ClubState.h"
#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/ItemWindow.h"
#include "host/MenuPage.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/EffectsControl.h"
#include "scene/nightclub/state/event/NightclubEventPresent.h"
#include "tests/scene/nightclub/event/club_event_env.h"
#include "tests/support/ParamName.h"

// The frame time a script engine polls a wait with.
static constexpr float kPollFrame = 1.0f / 60.0f;

namespace {
using club_event_test::EventFixture;

// Starts each test inside a default visit with 10000 money and the event manager already
// registered on the engine, so a test only has to Play a script and count frames, or call the
// manager directly. The base SetUp runs before Begin, which builds the visit on top of it.
class EventManagerTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        Begin(club_test::Visit{}, 10000);
    }
};

// The present: the item window over the bag; item 300 is a present, 5 is not.
TEST_F(EventManagerTest, APresentHoldsTheScriptUntilTheFrameAfterTheEventStops) {
    ItemBag bag = GetItemBag(ItemStorePtr, 0);
    // Slot 0 holds the item that must be refused and slot 1 the present, so one test covers both:
    // circle on the first row leaves presentGiven at -1, then one step down and circle gives 300.
    bag.SetSlot(0, 5, 1);
    bag.SetSlot(1, 300, 1);
    Play("nightclubevent PRESENT\nafter\n");
    EXPECT_FALSE(Frame()) << "the event starts";
    // The downcast relies on PRESENT being the only event this script starts. The pointer is kept
    // because the loop below asks the event itself whether it runs, which can differ from what the
    // manager reports.
    NightclubEventPresent* present = static_cast<NightclubEventPresent*>(events->Running());
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(game.param->presentGiven, -1);
    Frame();  // the window opens
    EXPECT_FALSE(Press(kPadCircle));
    EXPECT_EQ(game.param->presentGiven, -1) << "an item that is no present cannot be chosen";
    Press(kPadDown);
    Press(kPadCircle);
    EXPECT_EQ(game.param->presentGiven, 300);
    // Close, then closed: the event's last update.
    int frames = 0;
    // The cap of 10 frames keeps an event that never stops from hanging the test; the assertion
    // after the loop then fails instead.
    while (present->IsRunning() && frames < 10) {
        EXPECT_FALSE(Frame());
        ++frames;
    }
    ASSERT_FALSE(present->IsRunning());
    EXPECT_TRUE(events->IsEventRunning()) << "ended on the next frame";
    // Frame updates the engine before the event manager. If the event stops in frame N, the
    // manager ends it in frame N+1, after the engine has already polled the wait, so "after" is
    // handed out only in frame N+2.
    EXPECT_FALSE(Frame()) << "the frame the event is ended: the script still waits";
    EXPECT_FALSE(events->IsEventRunning());
    EXPECT_TRUE(Frame()) << "the frame after: the script goes on";
    EXPECT_TRUE(GetItemWindow()->IsClosed());
}

struct GuideCase {
    const char* name;
    bool pending;
};

class HeatGuideTest : public EventManagerTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(HeatGuideTest, OpensTheGuideOnlyWhilePendingAndAlwaysSetsTheMode) {
    // A new visit starts with the guide pending, so only the other case needs setting up. It must
    // happen before Play and Frame, since the start command reads the flag and clears it.
    if (!GetParam().pending) ClubState::SetHeatGuideShown(ClubStatePtr);
    Play("nightclubevent GUIDE_HEAT_START\nafter\n");
    EXPECT_TRUE(Frame()) << "an immediate name does not wait";
    EXPECT_EQ(events->GetGuideMode(), NightclubEventManager::kGuideHeat);
    EXPECT_EQ(game.hud->operationGuide->IsKindOpen(2), GetParam().pending);
    EXPECT_EQ(ClubState::IsHeatGuidePending(ClubStatePtr), 0) << "shown from now on";
    // Once shown it stays closed on the next start.
    game.hud->operationGuide->Update(2, 0.0f);
    // Circle closes the guide that the pending case left open. Without this step the final IsOpen
    // check would find the first guide still showing and could not tell whether the second start
    // opened one.
    PadControl::SetHeld(kPadCircle);
    game.hud->operationGuide->Update(2, 0.0f);
    // Neither guide name waits, so END, START and "after" all go through in a single frame. START
    // comes last, so the mode must be heat again even though no guide opens.
    Play("nightclubevent GUIDE_HEAT_END\nnightclubevent GUIDE_HEAT_START\nafter\n");
    EXPECT_TRUE(Frame());
    EXPECT_EQ(events->GetGuideMode(), NightclubEventManager::kGuideHeat);
    EXPECT_FALSE(game.hud->operationGuide->IsOpen());
}

const GuideCase kGuides[] = {{"pending", true}, {"already shown", false}};
INSTANTIATE_TEST_SUITE_P(Guide, HeatGuideTest, ::testing::ValuesIn(kGuides),
                         test_names::By<GuideCase>([](const GuideCase& c) { return c.name; }));

TEST_F(EventManagerTest, AnUnknownNameGoesOnAtOnceSilentlyAndChangesNothing) {
    // Console text accumulates, so its length is noted here and only the part printed afterwards
    // is compared.
    const size_t printed = Console::Text().size();
    // PRESENTS is one letter longer than the real name PRESENT, so a loose match would start an
    // event. The normal guide mode set just before gives the unknown name something to disturb.
    Play("nightclubevent GUIDE_NORMAL_START\nnightclubevent PRESENTS\nafter\n");
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(events->IsEventRunning());
    EXPECT_EQ(events->GetGuideMode(), NightclubEventManager::kGuideNormal);
    EXPECT_EQ(Console::Text().substr(printed), "") << "a name that matches nothing prints nothing";
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(EventManagerTest, AWrongArgumentCountOrTypeIsReportedAndBounded) {
    SequenceWaitRef wait;
    // Calls the handler directly, because a compiled script declares the command with one name
    // argument and could not pass these argument lists. With no arguments there is no name to look
    // up, so the wait stays empty.
    NightclubEventManager::OnCommand(&wait, 0, nullptr, nullptr, events);
    EXPECT_FALSE(wait);
    EXPECT_NE(Console::Text().find("nightclub_eventmanager(104)"), std::string::npos);
    // Two things are off at once: there is a surplus second argument, and the first is typed as an
    // integer although its value is the hash of a real event name. The call is reported, yet the
    // event still starts and hands back a wait.
    const SequenceArgument args[2] = {{0, kSequenceInt, HashName("NAMECARD")}, {0, kSequenceInt, 5}};
    NightclubEventManager::OnCommand(&wait, 2, args, nullptr, events);
    EXPECT_NE(Console::Text().find("nightclub_eventmanager(105)"), std::string::npos);
    ASSERT_TRUE(wait) << "the first argument's value is still the name";
    // Polled straight after the start, before the manager has updated the event even once.
    EXPECT_TRUE(wait->Update(kPollFrame));
    EXPECT_STREQ(wait->GetName(), "QSEQSequenceWait_Event");
}

TEST_F(EventManagerTest, TheTwoHeatActionsAreSeparateObjectsOfOneClass) {
    NightclubEvent* first = events->Find(HashName("HEATACTION"));
    NightclubEvent* last = events->Find(HashName("HEATACTION_LAST"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_NE(first, last);
    // For a polymorphic class, typeid on a dereferenced pointer gives the dynamic type, so this
    // compares the real classes, while the pointer check above shows that the two names do not
    // share one object.
    EXPECT_EQ(typeid(*first), typeid(*last));
}

TEST_F(EventManagerTest, ImmediateNamesReachTheVisit) {
    EffectsControl::SetKeys({HashName("cce_301_a")});
    // AFTER_LIKABILITY has to move this amount into the hostess's field and leave 0 pending. The
    // check below only asks for a rise, so it does not fix how much of the 10 arrives.
    game.param->pendingLikability = 10;
    const int before = game.param->Field(ClubHostess::kLikability);
    Play(
        "nightclubevent CHANGE_CLOTHES\nnightclubevent AFTER_LIKABILITY\nnightclubevent SCROUNGE\n"
        "nightclubevent ITEM_NAMECARD\nnightclubevent FLUSH\nafter\n");
    // One frame is enough for all five commands and "after", which shows that none of them makes
    // the script wait.
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(game.param->changeClothes);
    EXPECT_EQ(game.param->pendingLikability, 0);
    EXPECT_GT(game.param->Field(ClubHostess::kLikability), before);
    EXPECT_TRUE(game.effects->nameCardEffectOn());
    EXPECT_EQ(EffectsControl::Playing(HashName("cce_301_a")), 1);
    EXPECT_STRNE(TextVariables::Get(GetTextVariables(), 0)->Text(), "");
}
}  // namespace
