// The town's script layer: the sequence manager's life cycle and listeners,
// the monologue skip, the place categories, the sequence data's event
// lookup, the talk task's sorting of the request a script leaves, the
// character registry and the BGM command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Adhoc.h"
#include "host/CatLounge.h"
#include "host/ClubState.h"
#include "host/ExecLink.h"
#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "hostcore/control/NetMissionControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/event/CityAmbiencePlayer.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_bgm.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/sequence/city_sequence_data.h"
#include "scene/city/sequence/city_sequence_talk.h"
#include "tests/scene/city/city_test_env.h"
#include "tests/support/ParamName.h"

namespace {
using city::CitySequenceManager;
using city::CityState;
using city_test::CityFixture;
using city_test::Compiled;

// The step handed to the manager's updates; the tests count updates, not seconds.
constexpr float kDt = 1.0f / 30.0f;

// What a listener saw: which list, the flag, the manager's state and how
// often the script's probe command had run by then.
struct Heard {
    // 's' for the list told at a start, 'e' for the one told at an end. Both kinds go into the
    // same vector, so their order can be checked as well.
    char list;
    bool flag;
    int state;
    int probes;
};
// Shared by both listeners and the probe command, which all get its address. Each notification
// copies the probe count of that moment, and this shows whether the engine had already stepped.
struct Ear {
    std::vector<Heard> heard;
    int probes = 0;
};
void OnStart(void* ear, CitySequenceManager* m, bool flag) {
    Ear* e = static_cast<Ear*>(ear);
    e->heard.push_back({'s', flag, m->state, e->probes});
}
void OnEnd(void* ear, CitySequenceManager* m, bool flag) {
    Ear* e = static_cast<Ear*>(ear);
    e->heard.push_back({'e', flag, m->state, e->probes});
}
// Counts its calls and leaves the wait reference untouched, so the script goes straight on to its
// next statement.
void Probe(SequenceWaitRef*, int, const SequenceArgument*, int*, void* ear) { ++static_cast<Ear*>(ear)->probes; }

class CitySequence : public CityFixture {
protected:
    // Scripts have to be added before this call, because entering the town fills the script table.
    // The listeners are added only after the first frame, so what entering the town does is not
    // heard. The load is checked with EXPECT because ASSERT needs a function that returns nothing.
    CitySequenceManager* EnterWithEar(int kind = 0) {
        city = Enter(kind);
        EXPECT_FALSE(city->LoadFailed()) << Console::Text();
        Frame(city);
        CitySequenceManager* m = city->sequenceManager;
        m->AddStartListener(&OnStart, &ear);
        m->AddEndListener(&OnEnd, &ear);
        // Makes the word "probe" a command of the main engine; scripts in the tests use it to show
        // how far they came.
        SequenceRegisterCommand(m->MainEngine()->GetCommandTable(), HashName("probe"), &Probe, &ear);
        return m;
    }
    CityState* city = nullptr;
    // The manager keeps this address in both listener lists and in the command table, so it has to
    // live as long as the town does.
    Ear ear;
};

TEST_F(CitySequence, ListenersHearTheStartBeforeTheScriptRunsAndTheEndOneUpdateAfterTheEngine) {
    files.AddCityScript("probed", "probe\nwait 2\nend\n");
    CitySequenceManager* m = EnterWithEar();
    // Starting only notes the script and sets state 1. Nothing is told and nothing runs before the
    // next update, so a caller may start a script from anywhere in the frame.
    ASSERT_EQ(m->StartScriptById(int(HashName("probed")), 0), 1);
    EXPECT_EQ(m->state, 1);
    EXPECT_TRUE(ear.heard.empty());
    m->Update(kDt);
    ASSERT_EQ(ear.heard.size(), 1u);
    EXPECT_EQ(ear.heard[0].list, 's');
    EXPECT_FALSE(ear.heard[0].flag);
    EXPECT_EQ(ear.heard[0].probes, 0);  // told before the engine stepped
    EXPECT_EQ(ear.probes, 1);
    // State 2: the script is running. The same update told the listeners and made the engine's
    // first step, in that order.
    EXPECT_EQ(m->state, 2);
    // The wait of 2 runs out in these two updates, and the second also sees that the engine has
    // finished.
    m->Update(kDt);
    m->Update(kDt);
    // The update that finds the engine done only moves to 3: still busy.
    ASSERT_TRUE(m->MainEngine()->IsFinished());
    EXPECT_EQ(m->state, 3);
    EXPECT_FALSE(m->IsIdle());
    EXPECT_EQ(ear.heard.size(), 1u);
    m->Update(kDt);
    ASSERT_EQ(ear.heard.size(), 2u);
    EXPECT_EQ(ear.heard[1].list, 'e');
    EXPECT_FALSE(ear.heard[1].flag);
    // The state is already back at 0 when the listeners are told, so the manager counts as idle
    // inside their call.
    EXPECT_EQ(ear.heard[1].state, 0);
    EXPECT_TRUE(m->IsIdle());
}

TEST_F(CitySequence, TheEndListenersAreToldOfAPendingSceneChangeAndTheRegistryIsKept) {
    files.AddCityScript("leaving", "scene 7 0 0 0\nend\n");
    CitySequenceManager* m = EnterWithEar();
    ASSERT_EQ(m->StartScriptById(int(HashName("leaving")), 0), 1);
    ASSERT_TRUE(m->TestVariable(1));  // the player, registered by the start
    // The first update runs the script to its end and the second tells the listeners. The third is
    // there to show that they are not told again.
    for (int i = 0; i < 3; ++i) m->Update(kDt);
    ASSERT_EQ(ear.heard.size(), 2u);
    // The flag passed at an end says whether the script left a scene request behind.
    EXPECT_TRUE(ear.heard[1].flag);
    EXPECT_TRUE(m->IsSceneChangePending(false));
    EXPECT_EQ(m->Talk()->leavePending, 1);
    // With the town about to leave, the registered player is still found under 1 after the
    // script's end.
    EXPECT_TRUE(m->TestVariable(1));
}

TEST_F(CitySequence, AnyButtonSkipsAMonologueOnceWithCueThirteen) {
    // The top section is a data line that points to label think, and the monologue runs from
    // there. The second probe stands behind a long wait, so it runs only if the press did not stop
    // the script.
    files.AddCityScript("thoughts", "0x067F1153 0 0 0 think 0 0 0\nend\nlabel think\nprobe\nwait 100\nprobe\nend\n");
    files.AddCityScript("talk", "wait 100\nend\n");
    CitySequenceManager* m = EnterWithEar();
    // An ordinary script does not end on a press.
    ASSERT_EQ(m->StartScriptById(int(HashName("talk")), 0), 1);
    m->Update(kDt);
    PadControl::SetHeld(kPadCircle);
    m->Update(kDt);
    EXPECT_FALSE(m->MainEngine()->IsFinished());
    // Stopped by hand, the script still needs two updates before the manager is idle: one finds
    // the engine done, the next tells the end.
    m->MainEngine()->Stop();
    for (int i = 0; i < 2; ++i) m->Update(kDt);
    // The button is released and one more update made so that the manager sees it up. The press
    // below then counts as a new one.
    PadControl::SetHeld(0);
    m->Update(kDt);
    ASSERT_TRUE(m->IsIdle());

    HostTrace::Reset();
    ASSERT_EQ(m->StartMonologue(int(HashName("thoughts"))), 1);
    EXPECT_TRUE(m->flags & CitySequenceManager::kFlagMonologue);
    // The start follows the data line in the top section and stores the label to run, not the
    // label 0 that it began with.
    EXPECT_EQ(uint32_t(m->currentLabel), HashName("think"));
    m->Update(kDt);
    EXPECT_EQ(ear.probes, 1);
    // A different button from the one above, since a skip is not bound to one of them.
    PadControl::SetHeld(kPadCross);
    m->Update(kDt);
    PadControl::SetHeld(kPadCross);  // held on: no second skip
    m->Update(kDt);
    EXPECT_TRUE(m->MainEngine()->IsFinished());
    // Still 1: the script was stopped inside its wait and never came to the second probe.
    EXPECT_EQ(ear.probes, 1);
    EXPECT_FALSE(m->flags & CitySequenceManager::kFlagMonologue);
    EXPECT_FALSE(m->IsSkipRequested(true));
    // Counts by bank and cue number, since other sounds may have been played in the same updates.
    int cues = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "SePlayer::PlayCue" && uint32_t(r.args[0].AsInt()) == HashName("sound/se_common.sgd") &&
            r.args[1].AsInt() == 13)
            ++cues;
    // One cue for the whole press, although the button was down for two updates.
    EXPECT_EQ(cues, 1);
    PadControl::SetHeld(0);
}

TEST_F(CitySequence, TheMonologueScriptStartsWithoutTheAmbienceFollowingThePlace) {
    files.AddCityScript("csv_monologue", "wait 5\nend\n");
    files.AddCityScript("other", "wait 5\nend\n");
    CitySequenceManager* m = EnterWithEar();
    // An underground place: a script start would switch to its ambience.
    CityStatePtr->SetS32(::CityState::kPlace, 501);
    // The script's name alone makes the difference: both have the same content and start in the
    // same place.
    for (const char* name : {"csv_monologue", "other"}) {
        HostTrace::Reset();
        ASSERT_EQ(m->StartScriptById(int(HashName(name)), 0), 1);
        m->Update(kDt);
        EXPECT_EQ(HostTrace::Count("StreamPlayer::PlaySlot"), std::string(name) == "other" ? 1u : 0u) << name;
        // Brings the manager back to idle before the next name, by the same two updates that any
        // stopped script needs.
        m->MainEngine()->Stop();
        m->Update(kDt);
        m->Update(kDt);
        ASSERT_TRUE(m->IsIdle());
    }
}

// Looks at two ways in: StartScript follows a label to its event and returns 0 when there is none,
// while StartScriptById takes the label to run directly.
TEST_F(CitySequence, StartsRefuseWhileAScriptRunsButStartScriptByIdRestartsIt) {
    files.AddCityScript("event", "label ask\n0x806C54F8 0 0 0 go 0 0 0 3\nend\nlabel go\nwait 50\nend\n");
    CitySequenceManager* m = EnterWithEar();
    const int id = int(HashName("event"));
    EXPECT_EQ(m->StartScript(id, int(HashName("nothing"))), 0);  // no event at that label
    ASSERT_EQ(m->StartScript(id, int(HashName("ask"))), 1);
    // The label asked for only holds the data line; what runs is the label named in it.
    EXPECT_EQ(uint32_t(m->currentLabel), HashName("go"));
    EXPECT_EQ(m->lastStartScriptId, id);
    EXPECT_TRUE(m->flags & CitySequenceManager::kFlagStartedByScript);
    // The eighth value of the data line is the event's kind, here 3, and it is turned into a flag
    // of the manager.
    EXPECT_TRUE(m->flags & CitySequenceManager::kFlagEventKind3);
    m->Update(kDt);
    EXPECT_EQ(m->StartEvent(id, int(HashName("ask")), false), 1);
    EXPECT_EQ(m->StartScriptById(id, int(HashName("go"))), 1);
    // Back from 2 to 1: the script begins anew at the next update, just as after a first start.
    EXPECT_EQ(m->state, 1);  // started again
    EXPECT_EQ(m->StartScriptById(int(HashName("unknown")), 0), 0);
    // The line at that label has 0 as its marker, which is a found value; -1 means that no event
    // was found. A caller must not treat the two alike.
    EXPECT_EQ(m->FindEventValue(id, int(HashName("ask"))), 0);
    EXPECT_EQ(m->FindEventValue(id, 0), -1);
}

TEST_F(CitySequence, AThirtyFirstListenerIsDropped) {
    city::SequenceListenerList list;
    // One more than the list can hold. The thirty-first is left out without an error, so only the
    // count or the missing call shows it.
    Ear ears[31];
    for (Ear& e : ears) list.Add(&OnStart, &e);
    // A manager that was never entered is enough, since the listener only reads its state.
    CitySequenceManager idle;
    list.Notify(&idle, true);
    EXPECT_EQ(list.count, 30);
    EXPECT_EQ(ears[29].heard.size(), 1u);
    EXPECT_TRUE(ears[30].heard.empty());
}

// --- place categories ---

TEST(CityPlaceCategory, GivesTheCategoryOfEachRange) {
    StandIn::Reset();
    // The pairs stand at the edges of the ranges: 300 is still category 0 and 301 is not, 504 is 1
    // and 505 is 2. Numbers that belong to no range, such as -1, get 5.
    const struct {
        int place, district, category;
    } cases[] = {{0, 0, 0},   {300, 0, 0}, {301, 0, 5}, {504, 0, 1}, {505, 0, 2}, {508, 0, 5},
                 {550, 0, 4}, {853, 0, 3}, {855, 0, 5}, {-1, 0, 5},  {832, 1, 6}, {832, 0, 5}};
    for (const auto& c : cases) {
        // Set for each row because place 832 has category 6 in district 1 only; in district 0 it
        // falls to 5.
        CityStatePtr->SetS32(::CityState::kDistrict, c.district);
        EXPECT_EQ(city::GetPlaceCategory(c.place), c.category) << c.place << " in district " << c.district;
    }
    // Judged with district 0, which the last row left behind.
    EXPECT_TRUE(city::IsSpecialPlace(853));
    EXPECT_FALSE(city::IsSpecialPlace(832));
    StandIn::Reset();
}

// --- sequence data ---

class CitySequenceData : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
        // The engine has to be ready before the data is registered with it, because registering
        // adds the data commands to the engine's command table.
        engine.Init();
        data.Regist(&engine, nullptr);
    }
    void TearDown() override { StandIn::Reset(); }
    // Compiles one section, makes it the only script, under id 7, and looks up the event at the
    // label. The result is set up here and filled by the lookup, so no event leaves label 0.
    city::SequenceEventInfo Find(const std::string& section, uint32_t label = HashName("ask"), bool force = false) {
        // The compiled bytes stay in scripts because the table is given a bare pointer to them.
        // When the outer vector grows, the inner ones are moved and their bytes stay where they
        // are.
        scripts.push_back(Compiled(section));
        data.Clear();
        data.AddScript(7, scripts.back().data());
        city::SequenceEventInfo r;
        data.FindEvent(&r, 7, label, force);
        return r;
    }
    SequenceEngine engine;
    city::CCitySequenceData data;
    std::vector<std::vector<uint8_t>> scripts;
};

TEST_F(CitySequenceData, TheLastCandidateWhoseFlagsHoldWins) {
    // The values of a line are three game flags, the label to run, two extra numbers, the marker
    // and the kind. Each line here needs one flag of its own.
    const std::string three =
        "label ask\n"
        "0x806C54F8 0x000000A1 0 0 one 0 0 1 1\n"
        "0x806C54F8 0x000000A2 0 0 two 0 0 2 2\n"
        "0x806C54F8 0x000000A3 0 0 three 0 0 3 3\n"
        "end\n";
    for (uint32_t f : {0xA1u, 0xA2u, 0xA3u}) GameFlagSet(f);
    // All three flags hold, so all three lines apply, and a later one overwrites an earlier one.
    city::SequenceEventInfo r = Find(three);
    EXPECT_EQ(r.label, HashName("three"));
    EXPECT_EQ(r.marker, 3);
    EXPECT_EQ(r.kind, 3);
    // With only 0xA1 left, the second and third lines no longer apply and must not spoil what the
    // first one stored.
    GameFlagClear(0xA2);
    GameFlagClear(0xA3);
    r = Find(three);
    EXPECT_EQ(r.label, HashName("one"));
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(data.FindMarker(7, HashName("ask")), 1);
}

TEST_F(CitySequenceData, AZeroFlagEndsTheListAndASevenArgumentCandidateKeepsTheKind) {
    GameFlagSet(0xB1);
    // (X, 0, Y): Y is not set and is never looked at.
    city::SequenceEventInfo r = Find("label ask\n0x806C54F8 0x000000B1 0 0x000000B9 go 5 6 4 2\nend\n");
    EXPECT_EQ(r.label, HashName("go"));
    EXPECT_EQ(r.extraA, 5);
    EXPECT_EQ(r.extraB, 6);
    EXPECT_EQ(r.requiredFlags[2], 0xB9u);
    // The second line has no eighth value. It replaces the label and the marker but leaves the
    // kind at 6, from the line before it.
    r = Find("label ask\n0x806C54F8 0 0 0 first 0 0 1 6\n0x067F1153 0 0 0 second 0 0 2\nend\n");
    EXPECT_EQ(r.label, HashName("second"));
    EXPECT_EQ(r.kind, 6);
    EXPECT_EQ(r.marker, 2);
}

TEST_F(CitySequenceData, LabelZeroRunsNothingUnlessForcedAndAnEndlessSectionIsNoEvent) {
    const std::string top = "0x067F1153 0 0 0 here 0 0 9\nend\n";
    // Label 0 is the top of the script. Without force the lookup does not run it, although a data
    // line stands there.
    city::SequenceEventInfo r = Find(top, 0, false);
    EXPECT_EQ(r.label, 0u);
    EXPECT_EQ(r.marker, 0);
    r = Find(top, 0, true);
    EXPECT_EQ(r.label, HashName("here"));
    EXPECT_EQ(r.marker, 9);
    // A section that jumps round for ever: capped, reported, no event.
    r = Find("label ask\n0x067F1153 0 0 0 here 0 0 9\ngoto ask\n");
    EXPECT_EQ(r.label, 0u);
    EXPECT_NE(Console::Text().find("never ends"), std::string::npos) << Console::Text();
    // The engine is stopped after the limit, so the next lookup can use it again.
    EXPECT_TRUE(engine.IsFinished());
    // Unknown ids and a table after Term give nothing.
    data.FindEvent(&r, 8, HashName("ask"), true);
    EXPECT_EQ(r.label, 0u);
    // After Term no script is found any more, but the count stays at 1. The count therefore does
    // not tell whether the table can be used.
    data.Term();
    EXPECT_EQ(data.FindScript(7), nullptr);
    EXPECT_EQ(data.Count(), 1);
}

TEST_F(CitySequenceData, MissingArgumentsOfADataCommandReadAsZero) {
    SequenceArgument args[2] = {{0, kSequenceInt, 0}, {0, kSequenceInt, 0}};
    // Set to a number no default would give, so finding 0 shows that the command wrote both fields
    // although only two of its values were given.
    data.current.label = 99;
    data.current.marker = 99;
    SequenceEngine::InvokeCommand(engine.GetCommandTable(), city::CCitySequenceData::kKeys[0], 2, args);
    EXPECT_EQ(data.current.label, 0u);
    EXPECT_EQ(data.current.marker, 0);
}

// The packs fill the table in the order SEQ_MAIN, SEQ_CITY, SEQ_COMMON; a
// damaged entry is refused there, never started.
TEST_F(CitySequence, TheEarlierPackWinsAndADamagedEntryIsRefusedWhenTheTableIsFilled) {
    const uint32_t key = HashName("shared");
    // The same key in all three packs, with a different label in each copy, so the label tells
    // which copy was kept.
    files.files["SEQ_MAIN"] = PackWriter::Build({{key, Compiled("label main\nend\n")}});
    files.files["SEQ_COMMON"] = PackWriter::Build(
        {{key, Compiled("label common\nend\n")}, {HashName("only_common"), Compiled("label common\nend\n")}});
    files.cityScripts.push_back({key, Compiled("label city\nend\n")});
    std::vector<uint8_t> damaged = Compiled("label start\nwait 5\nend\n");
    damaged[16] = 0x7F;  // a statement count past the data
    files.cityScripts.push_back({HashName("damaged"), damaged});
    // Plain text where compiled data is expected; it is refused as the damaged entry is.
    files.cityScripts.push_back({HashName("text"), city_test::Bytes("label start\nend\n")});
    CitySequenceManager* m = EnterWithEar();
    SequenceEngine probe;
    // The start succeeds only if the script has label main, which just the copy from SEQ_MAIN
    // does.
    EXPECT_TRUE(probe.Start(key, m->Data()->FindScript(int(key)), HashName("main")));
    EXPECT_NE(m->Data()->FindScript(int(HashName("only_common"))), nullptr);
    EXPECT_EQ(m->Data()->FindScript(int(HashName("damaged"))), nullptr);
    EXPECT_EQ(m->Data()->FindScript(int(HashName("text"))), nullptr);
    EXPECT_EQ(m->StartScriptById(int(HashName("damaged")), int(HashName("start"))), 0);
    // One error for each of the two refused entries. The repeated key is no error: the later
    // copies are passed over.
    EXPECT_EQ(Console::Errors().size(), 2u) << Console::Text();
}

// --- the talk task ---

struct RequestCase {
    // Also gives the test its name through test_names::By at the end of the table.
    const char* name;
    const char* script;
    int kind;  // town session kind (1: network)
    uint8_t scenePending, battle, leave;
    int sentKind;  // NetSession::SendValue kind, 0 none
};
// Runs one body for all the requests a script may leave when it ends, each with the flags it
// should give.
class CityTalkRequest : public CitySequence, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(CityTalkRequest, SortsTheRequestTheScriptLeft) {
    const RequestCase& c = GetParam();
    files.AddCityScript("case", c.script);
    // Set before entering, so the town is a network one from its first frame on.
    if (c.kind == 1) NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    CitySequenceManager* m = EnterWithEar(c.kind);
    HostTrace::Reset();
    ASSERT_EQ(m->StartScriptById(int(HashName("case")), 0), 1);
    // The first update runs the script to its end and leaves the manager in state 3; the request
    // is sorted only in the second, together with telling the end.
    m->Update(kDt);
    ASSERT_EQ(m->state, 3);
    m->Update(kDt);
    const city::CCitySequenceTalk* talk = m->Talk();
    EXPECT_EQ(talk->sceneRequestPending, c.scenePending);
    EXPECT_EQ(talk->battlePending, c.battle);
    EXPECT_EQ(talk->leavePending, c.leave);
    EXPECT_EQ(m->IsBattlePending(), c.battle != 0);
    // The number sent is the 44 from the script's scene line; the sorting chooses what kind of
    // message carries it.
    const TraceRecord* sent = HostTrace::Last("NetSession::SendValue");
    if (c.sentKind) {
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->args[0].AsInt(), c.sentKind);
        EXPECT_EQ(sent->args[1].AsInt(), 44);
    } else {
        EXPECT_EQ(sent, nullptr);
    }
    // The flags describe the last script only: the next start clears them.
    ASSERT_EQ(m->StartScriptById(int(HashName("case")), 0), 1);
    // The first run's scene request is dropped, so whatever is found afterwards comes from the
    // second run.
    SceneManagerControl::Reset();
    m->Update(kDt);
    // One update has run the script but not yet sorted its request. The sum is 0 only if all three
    // flags are, so the start itself must have cleared them.
    EXPECT_EQ(talk->sceneRequestPending + talk->battlePending + talk->leavePending, 0);
}

// After the script come the town's kind, then scene pending, battle, leave and the kind of message
// sent. Scene 7 shows the split: alone it makes the player leave, in a network town it sends kind
// 5 and nobody leaves.
const RequestCase kRequests[] = {
    {"a battle", "scene 2 100 0 0\nscene 1 0 0 0\n", 0, 1, 1, 0, 0},
    {"the hideout", "scene 7 0 44 0\n", 0, 1, 0, 1, 0},
    {"the hideout in a network town", "scene 7 0 44 0\n", 1, 1, 0, 0, 5},
    {"a network notice 2", "scene 1010 2 44 0\n", 1, 1, 0, 0, 6},
    {"a network notice 3", "scene 1010 3 44 0\n", 1, 1, 0, 0, 0},
    {"another scene", "scene 210 0 0 0\n", 0, 1, 0, 1, 0},
    {"nothing", "end\n", 0, 0, 0, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Requests, CityTalkRequest, ::testing::ValuesIn(kRequests),
                         test_names::By<RequestCase>([](const RequestCase& c) { return c.name; }));

// The slot corner: the script's request for the slot scene has the exec-link
// record prepared (the game's boot program, the purse brought in) before the
// town leaves; any other request leaves the record alone.
TEST_F(CitySequence, ASlotRequestPreparesTheHandOverBeforeTheTownLeaves) {
    using namespace ExecLinkFormat::Param;
    // The first script asks for scene 210 and the second for 150; only the second may touch the
    // record.
    files.AddCityScript("book", "scene 210 0 0 0\n");
    files.AddCityScript("slot", "scene 150 0 0 0\nscene 1 0 0 0\n");
    // Put in before the town is entered, so the amount is there when the record is prepared.
    SetMoney(PlayerDataPtr, 5000);
    // Points into the record itself, so the reads below show its present content without fetching
    // it again.
    const uint8_t* block = ExecLinkRecord::BootBlock(ExecLinkPtr);
    CitySequenceManager* m = EnterWithEar();
    ASSERT_EQ(m->StartScriptById(int(HashName("book")), 0), 1);
    m->Update(kDt);
    m->Update(kDt);
    // A zero first byte is an empty path: the request was sorted in full and left the record
    // alone.
    EXPECT_EQ(block[kBootBinFilePath], 0);
    EXPECT_EQ(ReadS32LE(block + kMoney1), 0);
    // Takes away the request for scene 210, so the second script's requests are the only ones to
    // be sorted.
    SceneManagerControl::Reset();
    ASSERT_EQ(m->StartScriptById(int(HashName("slot")), 0), 1);
    m->Update(kDt);
    ASSERT_EQ(m->state, 3);
    // The record is filled in this update, before the town leaves, so the path and the money can
    // be read straight after it.
    m->Update(kDt);
    EXPECT_EQ(m->Talk()->leavePending, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(block + kBootBinFilePath), ExecLinkRecord::kGameBootProgram);
    EXPECT_EQ(ReadS32LE(block + kMoney1), 5000);
}

TEST_F(CitySequence, ARequestForSceneThreeEndsTheTownInTheFrameTheScriptEnds) {
    files.AddCityScript("quit", "scene 3 0 0 0\n");
    CitySequenceManager* m = EnterWithEar();
    ASSERT_EQ(m->StartScriptById(int(HashName("quit")), 0), 1);
    m->Update(kDt);
    ASSERT_EQ(m->state, 3);
    // The script has finished, but its request only waits in the queue; the change starts in the
    // update that tells the end.
    EXPECT_FALSE(GetSceneManager()->IsChanging());
    m->Update(kDt);
    EXPECT_TRUE(GetSceneManager()->IsChanging());
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    ASSERT_EQ(ear.heard.size(), 2u);
    // The end listeners are still told, with the flag set, although the town is already ending.
    EXPECT_TRUE(ear.heard[1].flag);
}

TEST_F(CitySequence, TalkResultTwoClearsTheTalkByteAndOneDoesNot) {
    CitySequenceManager* m = EnterWithEar();
    SequenceCommandTable* table = m->MainEngine()->GetCommandTable();
    // 1 leaves both bytes alone, 2 clears only the talk byte, and 3 clears both.
    for (int value : {1, 2, 3}) {
        // Both bytes are set again for each value, since the previous one may have cleared them.
        CityStatePtr->SetU8(::CityState::kTalkByte, 1);
        CityStatePtr->SetU8(::CityState::kTalkFlag, 1);
        // The value is found by its record's name key, wherever it stands.
        const SequenceArgument args[2] = {{HashName("other"), kSequenceInt, 9},
                                          {city::CCitySequenceTalk::kTalkResultKey, kSequenceInt, uint32_t(value)}};
        SequenceEngine::InvokeCommand(table, city::CCitySequenceTalk::kTalkResultKey, 2, args);
        EXPECT_EQ(m->Talk()->talkResult, value);
        // The result is kept twice, in the talk task and in the town's saved state, and the two
        // must agree.
        EXPECT_EQ(CityStatePtr->S32(::CityState::kTalkResult), value);
        EXPECT_EQ(CityStatePtr->U8(::CityState::kTalkByte), value == 1 ? 1 : 0) << value;
        EXPECT_EQ(CityStatePtr->U8(::CityState::kTalkFlag), value == 3 ? 0 : 1) << value;
    }
}

TEST_F(CitySequence, ASpeakerWithoutItsArgumentIsReportedAndReadsNothingPastTheCount) {
    CitySequenceManager* m = EnterWithEar();
    SequenceCommandTable* table = m->MainEngine()->GetCommandTable();
    const SequenceArgument speaker[1] = {{0, kSequenceInt, 5}};
    SequenceEngine::InvokeCommand(table, city::CCitySequenceTalk::kSpeakerKey, 1, speaker);
    EXPECT_EQ(m->GetTalkValue(), 5);
    Console::Clear();
    // The array still holds the 5, but the count says that nothing was given. The value becomes 0,
    // and the 5 stored before does not stay either.
    SequenceEngine::InvokeCommand(table, city::CCitySequenceTalk::kSpeakerKey, 0, speaker);
    EXPECT_EQ(m->GetTalkValue(), 0);
    EXPECT_NE(Console::Text().find("scene/city/sequence/city_sequence_talk("), std::string::npos) << Console::Text();
    // A record of another type is printed and its value stored as it stands.
    Console::Clear();
    // The name's 32 bits are stored unchanged, so a wrong type still gives a value; only the
    // printed line tells of it.
    const SequenceArgument named[1] = {{0, kSequenceName, 0x12345678}};
    SequenceEngine::InvokeCommand(table, city::CCitySequenceTalk::kSpeakerKey, 1, named);
    EXPECT_EQ(m->GetTalkValue(), 0x12345678);
    EXPECT_NE(Console::Text().find("scene/city/sequence/city_sequence_talk("), std::string::npos);
}

// --- the text variables a script's messages quote ---

// What a start leaves in the text variables; "-" is a slot the start left
// alone (every slot holds "-" before it).
struct TextCase {
    const char* name;
    const char* script;
    int district;
    bool network;
    const char* playerName;  // the network mission's, null none
    // Values 0 and 1 are quoted by district in variable 6, value 2 in variable 5.
    int32_t lists[3];        // the play records' list values 0..2
    int32_t cats, rareCats;
    // The expected texts for variables 6, 5, 3, 4 and 1, in the order the body checks them.
    const char* v6;
    const char* v5;
    const char* v3;
    const char* v4;
    const char* v1;
};
// Starts one script per row and reads the variables straight away, without an update.
class CityTextVariables : public CitySequence, public ::testing::WithParamInterface<TextCase> {};

TEST_P(CityTextVariables, AStartFillsTheVariablesOfTheTown) {
    const TextCase& c = GetParam();
    // The script only ends. Its name is what counts, because one name has a variable of its own
    // filled.
    files.AddCityScript(c.script, "end\n");
    CitySequenceManager* m = EnterWithEar();
    // District and network mode are set after the town was entered, so the variables can only come
    // from what the start reads.
    CityStatePtr->SetS32(::CityState::kDistrict, c.district);
    if (c.network) NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    NetMissionControl::SetPlayerName(c.playerName);
    // Three 32-bit values in a row, hence the step of 4 bytes.
    for (int i = 0; i < 3; ++i) PlayRecordsPtr->SetS32(PlayRecordLists::kValues + 4 * size_t(i), c.lists[i]);
    CatLoungePtr->SetS32(CatLounge::kCount, c.cats);
    CatLoungePtr->SetS32(CatLounge::kRareCount, c.rareCats);
    PlayerDataPtr->SetS32(PlayerMoney::kMoney, 12345);
    TextVariables* table = GetTextVariables();
    // Filling all the slots beforehand tells a slot that was left alone from one that was given an
    // empty text or a 0.
    for (int slot = 0; slot < TextVariables::kSlotCount; ++slot) TextVariables::Get(table, slot)->SetText("-");
    HostTrace::Reset();

    ASSERT_EQ(m->StartScriptById(int(HashName(c.script)), 0), 1);
    // Copies the text into a string, so the comparison is by content and not by pointer.
    auto text = [&](int slot) { return std::string(TextVariables::Get(table, slot)->Text()); };
    EXPECT_EQ(text(7), "12,345") << "the money grouped in threes";
    EXPECT_EQ(text(6), c.v6);
    EXPECT_EQ(text(5), c.v5);
    EXPECT_EQ(text(3), c.v3);
    EXPECT_EQ(text(4), c.v4);
    EXPECT_EQ(text(1), c.v1);
    // Variables 0 and 2 belong to others; a start must not touch them in any of the rows.
    EXPECT_EQ(text(0), "-");
    EXPECT_EQ(text(2), "-");
    EXPECT_EQ(HostTrace::Count("CityState::PrepareCounters"), 1u);
}

// In the second district 70000 becomes 4464 in variable 6, since 70000 less 65536 is 4464, while
// variable 5 keeps 70000. In the same way -1 gives 65535 in one and -1 in the other.
const TextCase kTextCases[] = {
    {"the first district quotes list 0", "talk", 0, false, nullptr, {7, 9, 11}, 4, 2, "7", "11", "4", "-", "-"},
    // Only the district's value is cut to 16 bits.
    {"the second district quotes list 1", "talk", 1, false, nullptr, {7, 70000, 70000}, 0, 0, "4464", "70000", "0", "-", "-"},
    {"a negative value wraps to 16 bits", "talk", 1, false, nullptr, {0, -1, -1}, 0, 0, "65535", "-1", "0", "-", "-"},
    {"the rare cat script quotes the rare cats", "adv_VQ_rare_nyanko", 0, false, nullptr, {0, 0, 0}, 5, 2, "0", "0", "5", "-", "2"},
    {"a network town quotes the player's name", "talk", 0, true, "Tomo", {0, 0, 0}, 0, 0, "0", "0", "0", "Tomo", "-"},
    {"a network town without a name keeps the slot", "talk", 0, true, nullptr, {0, 0, 0}, 0, 0, "0", "0", "0", "-", "-"},
    {"an empty name keeps the slot", "talk", 0, true, "", {0, 0, 0}, 0, 0, "0", "0", "0", "-", "-"},
    {"outside the network no name is quoted", "talk", 0, false, "Tomo", {0, 0, 0}, 0, 0, "0", "0", "0", "-", "-"},
};
INSTANTIATE_TEST_SUITE_P(Starts, CityTextVariables, ::testing::ValuesIn(kTextCases),
                         test_names::By<TextCase>([](const TextCase& c) { return c.name; }));

// --- the character registry ---

TEST(CitySequenceRegistry, HoldsTwentyUniqueNonZeroKeys) {
    CCitySequenceCharManager r;
    // A registry without room is refused at Init, so one that has been initialised can hold at
    // least one character.
    EXPECT_FALSE(r.Init(nullptr, 0));
    ASSERT_TRUE(r.Init(nullptr, 20));
    // The registry only stores and compares the pointers here, so addresses of integers will do.
    // They must never be read as characters.
    std::vector<int> characters(22);
    auto at = [&](int i) { return reinterpret_cast<city::CharacterBase*>(&characters[size_t(i)]); };
    // Key 0 stands for no character and can never be found, so it is turned away at once.
    EXPECT_FALSE(r.Regist(0, at(0)));
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(r.Regist(100 + i, at(i))) << i;
    EXPECT_FALSE(r.Regist(200, at(21)));  // the 21st
    // Cut down by hand, the registry holds just keys 101 and 102. There is room again, so the
    // refusals below can only come from the key or the character being there already.
    r.count = 2;
    EXPECT_FALSE(r.Regist(101, at(21)));  // the key again
    EXPECT_FALSE(r.Regist(300, at(1)));   // the character again
    EXPECT_TRUE(r.Regist(300, at(21)));
    EXPECT_EQ(r.Find(300), at(21));
    EXPECT_TRUE(r.ContainsKey(102));
    // 103 was registered above, but it lies past the shortened count and so no longer belongs to
    // the registry.
    EXPECT_FALSE(r.ContainsKey(103));
}

// A script's end gives a registered citizen with a default pose its record's
// motion back, as played: a one-shot motion of the script does not come back.
TEST(CitySequenceRegistry, TheEndOfAScriptRestoresTheDefaultPose) {
    StandIn::Reset();
    std::vector<uint8_t> record(68, 0);
    // The motion key is read from offset 24 with its low byte first: 34 12 gives 0x1234.
    record[24] = 0x34, record[25] = 0x12;  // motion 0x1234
    city::CitizenTypeC c;
    // The character only borrows the record, so the vector has to outlive it.
    c.record = record.data();
    // Marks the character as one that a script's end gives its default pose back to.
    c.stateFlags |= city::CharacterBase::kScriptReturn;
    c.baseMotion = HashName("wave");
    // 0 means that the script's motion was set but not yet played. After the reset it has to be 1,
    // or the character would start the motion over.
    c.baseMotionApplied = 0;
    CCitySequenceCharManager r;
    ASSERT_TRUE(r.Init(nullptr, 20));
    ASSERT_TRUE(r.Regist(50, &c));
    r.ResetCharacters(true);
    EXPECT_EQ(c.baseMotion, 0x1234u);
    EXPECT_EQ(c.baseMotionApplied, 1);
}

// --- the BGM command and the ambience player ---

class CityAmbience : public ::testing::Test {
protected:
    // The player is used alone, without a town, so only the calls a test makes appear in the
    // trace.
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        player.Init();
    }
    void TearDown() override { StandIn::Reset(); }
    // The slots loaded, in order, since the last reset of the trace.
    std::vector<int> Loaded() {
        // Read from the trace, because a slot's number alone does not show whether a bank was
        // loaded into it or was there already.
        std::vector<int> slots;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "StreamPlayer::LoadSlot") slots.push_back(int(r.args[0].AsInt()));
        return slots;
    }
    CityAmbiencePlayer player;
};

TEST_F(CityAmbience, NewBanksNeverReplaceThePlayingOne) {
    player.SelectBank("sound/a.sgd");
    EXPECT_EQ(player.selectedSlot, 3);
    player.SelectBank("sound/b.sgd");
    // -1 plays the slot selected last, here 2 with bank b. From now on that slot may not be given
    // to a new bank.
    player.Play(-1);
    ASSERT_EQ(player.playingSlot, 2);
    HostTrace::Reset();
    for (const char* bank : {"sound/c.sgd", "sound/d.sgd", "sound/e.sgd"}) player.SelectBank(bank);
    // Three new banks, one after the other, all go to slot 3: bank loading uses only slots 2 and
    // 3, and slot 2 is playing.
    EXPECT_EQ(Loaded(), (std::vector<int>{3, 3, 3}));
    // A bank already loaded is only selected.
    HostTrace::Reset();
    player.SelectBank("sound/b.sgd");
    EXPECT_TRUE(Loaded().empty());
    EXPECT_EQ(player.selectedSlot, 2);
}

TEST_F(CityAmbience, RestoreBeforeAnyPlayDoesNothingAndAfterTwoGoesBack) {
    // Nothing was played yet, so there is no earlier slot to go back to and no play call is made.
    player.Restore();
    EXPECT_EQ(HostTrace::Count("StreamPlayer::PlaySlot"), 0u);
    player.Play(0);
    player.Play(1);
    // Goes back to the slot that played before the current one, from 1 to 0.
    player.Restore();
    EXPECT_EQ(player.playingSlot, 0);
}

TEST_F(CityAmbience, PlacesChooseTheirSound) {
    player.OnPlaceEntered(853);  // category 3: silence
    // Silence is reached by stopping all four slots, whether they were playing or not.
    for (int slot = 0; slot < 4; ++slot) {
        bool stopped = false;
        for (const TraceRecord& r : HostTrace::Calls())
            stopped = stopped || (r.op == "StreamPlayer::StopSlot" && r.args[0].AsInt() == slot);
        EXPECT_TRUE(stopped) << slot;
    }
    EXPECT_EQ(HostTrace::Count("StreamPlayer::PlaySlot"), 0u);
    player.OnPlaceEntered(0);  // the street: the night ambience
    EXPECT_EQ(player.playingSlot, 0);
    player.SetZoneAmbience(true);
    // Slot 1 takes over from the street's slot 0 while the zone ambience is on.
    EXPECT_EQ(player.playingSlot, 1);
    GameFlagSet(CityAmbiencePlayer::kEscapeFlag);
    // With the escape flag set, turning the zone ambience off gives the escape music.
    player.SetZoneAmbience(false);
    EXPECT_TRUE(player.IsPlaying(HashName("sound/advbgm_escape.sgd")));
}

TEST_F(CityAmbience, TheBgmCommandSelectsPlaysAndRestores) {
    city::CCitySequenceBgm bgm;
    // Wired by hand, since there is no town here to connect the command with the player.
    bgm.ambience = &player;
    // Something has to be playing before the bank is started, or "reset" would have nothing to go
    // back to.
    player.Play(0);
    bgm.Apply("Play");  // a bank of that name, not the word
    EXPECT_EQ(player.FindSlot(HashName("sound/Play.sgd")), player.selectedSlot);
    // Selecting a bank changes only the selection; slot 0 goes on playing until the play word
    // comes.
    EXPECT_EQ(player.playingSlot, 0);
    bgm.Apply("PLAY");
    EXPECT_EQ(player.playingSlot, player.FindSlot(HashName("sound/Play.sgd")));
    bgm.Apply("reset");
    EXPECT_EQ(player.playingSlot, 0);
    // 200 characters do not fit the path, so the command leaves the selection as it is.
    const std::string longName(200, 'x');
    const int selected = player.selectedSlot;
    bgm.Apply(longName.c_str());
    EXPECT_EQ(player.selectedSlot, selected);
}

TEST_F(CitySequence, EnteringAttachesTheDistrictsDoorSoundsAndPlaysThePlacesSound) {
    city_test::Record doors(8 + 12);
    // A count of 1 in an 8-byte header, then one row of 12 bytes: the place, its first cue and a
    // second cue left at 0.
    doors.U32(0, 1).U32(8, 501).U32(12, 0x501);
    files.areaEntries.push_back({HashName("vesmor_door_se.bin"), doors.bytes});
    // The place has to be set before entering, because entering is what chooses the sound. 550 is
    // of category 4.
    CityStatePtr->SetS32(::CityState::kPlace, 550);
    CityState* c = Enter();
    ASSERT_FALSE(c->LoadFailed()) << Console::Text();
    EXPECT_EQ(c->doorSounds->Count(), 1);
    EXPECT_TRUE(c->ambience->IsPlaying(HashName("sound/amb_billtop_LR.sgd")));
    c->Leave();
    // Leaving lets go of the table, so the town keeps no pointer into the file data it loaded.
    EXPECT_EQ(c->doorSounds->Count(), 0);
    EXPECT_GE(HostTrace::Count("StreamPlayer::CloseAll"), 1u);
}

TEST(CityDoorSounds, PlaysTheCueOfTheHigherPlace) {
    StandIn::Reset();
    HostTrace::Reset();
    city_test::Record file(8 + 2 * 12);
    // Two rows: place 10 has cue 0x1010 and no second one, place 12 has 0x1212 and 0x2212.
    file.U32(0, 2).U32(8, 10).U32(12, 0x1010).U32(16, 0).U32(20, 12).U32(24, 0x1212).U32(28, 0x2212);
    DoorSoundTable doors;
    doors.Attach(file.bytes.data(), uint32_t(file.bytes.size()));
    ASSERT_EQ(doors.Count(), 2);
    const struct {
        int from, to;
        uint32_t cue;
    } cases[] = {{10, 12, 0x1212}, {12, 10, 0x2212}, {5, 10, 0x1010}, {10, 5, 0x1010}};
    // The row is that of the higher place. Going up, 10 to 12 plays its first cue 0x1212; coming
    // back plays the second, 0x2212. Place 10 has 0 as its second cue, so going from 10 to 5 falls
    // back to 0x1010.
    for (const auto& c : cases) {
        HostTrace::Reset();
        doors.Play(c.from, c.to);
        const TraceRecord* r = HostTrace::Last("SePlayer::PlayByKey");
        ASSERT_NE(r, nullptr) << c.from << " to " << c.to;
        EXPECT_EQ(uint32_t(r->args[0].AsInt()), c.cue) << c.from << " to " << c.to;
    }
    HostTrace::Reset();
    // The higher place, 4, has no row, so the door stays silent.
    doors.Play(3, 4);
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayByKey"), 0u);
    // A missing file, or one shorter than its rows, leaves the table empty.
    doors.Attach(nullptr, 0);
    EXPECT_EQ(doors.Count(), 0);
    // 20 bytes would hold the header and one row, but the count says two, which takes 32. The file
    // is refused whole; the one complete row is not used.
    doors.Attach(file.bytes.data(), 20);
    EXPECT_EQ(doors.Count(), 0);
    StandIn::Reset();
}
}  // namespace
