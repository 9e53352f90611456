// Street chatter and the icons over the town's people: the chat table's
// choice, balloons fading and drifting, the speaker search's reach, chatter
// paused by scripts; the player's icon near a crime and the talk bubbles.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "host/GameFlags.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/UiWindow.h"
#include "hostcore/control/RandomControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CityCharacterAiBase.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CharacterIconManager.h"
#include "scene/city/character/CitizenChatManager.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_talk.h"
#include "scene/city/world/ObjectCollisionRegistry.h"
#include "tests/scene/city/city_test_env.h"

namespace chat_test {
using city::CitizenChat;
using city::CitizenChatBase;
using city_test::Record;

constexpr float kDt = 1.0f / 30.0f;
constexpr uint32_t kFlagA = 0x0A0A0001u, kFlagB = 0x0A0A0002u, kFlagC = 0x0A0A0003u;

// A condition of 0 means that the line needs no flag, and a message of 0 that there is no line.
// The follow-up names the entry to open next and the delay in seconds before it does.
struct Alt {
    uint32_t message, condition;
    int32_t followKey = 0, followDelay = 0;
};
// Mirrors one 60-byte entry of the table: key at 0, kind at 4, three alternatives of 16 bytes from
// 8, and random at 56. In the tests below kind 0 shows in a layout balloon and kind 1 in a window
// balloon.
struct Entry {
    int32_t key, kind;
    Alt alts[3];
    int32_t random;
};
// `count`: the header's count (INT32_MIN: the number of entries).
std::vector<uint8_t> ChatTableBytes(const std::vector<Entry>& entries, int32_t count = INT32_MIN) {
    Record r(8 + 60 * entries.size());
    // The header's count can be made to differ from the number of entries written, which lets a
    // test claim more entries than the data holds, or none at all.
    r.U32(0, uint32_t(count == INT32_MIN ? int32_t(entries.size()) : count));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = 8 + 60 * i;
        r.U32(at, uint32_t(entries[i].key))
            .U32(at + 4, uint32_t(entries[i].kind))
            .U32(at + 56, uint32_t(entries[i].random));
        for (int a = 0; a < 3; ++a) {
            const Alt& alt = entries[i].alts[a];
            // Each alternative takes 16 bytes, so the third one has its message at 8 + 32 = 40 and
            // its follow-up delay at 52, ending where random begins at 56.
            r.U32(at + 8 + 16 * a, alt.message).U32(at + 12 + 16 * a, alt.condition);
            r.U32(at + 16 + 16 * a, uint32_t(alt.followKey)).U32(at + 20 + 16 * a, uint32_t(alt.followDelay));
        }
    }
    return r.bytes;
}

struct ChooseCase {
    const char* name;
    Entry entry;
    std::vector<uint32_t> flagsSet;
    int expected;  // message of the chosen alternative, 0: none
};

class ChatChoose : public ::testing::TestWithParam<ChooseCase> {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
};

// The last alternative whose flag is set and which has a message wins. With none, random 0 falls
// back to alternative 0 even if its own flag is clear, and random 1 picks among the alternatives
// without a condition, or finds nothing if there are none.
TEST_P(ChatChoose, PicksTheLastMetConditionElseTheFallback) {
    const ChooseCase& c = GetParam();
    for (uint32_t f : c.flagsSet) GameFlagSet(f);
    const std::vector<uint8_t> data = ChatTableBytes({c.entry});
    ChatTable table;
    table.Attach(data.data(), uint32_t(data.size()));
    // Several seeds are tried because every expected result has to hold whatever the generator
    // draws.
    for (uint32_t seed : {1u, 2u, 3u}) {
        RandomControl::Seed(seed);
        ChatTable::Alternative a{};
        const bool found = table.Choose(c.entry.key, &a);
        EXPECT_EQ(found ? int(a.message) : 0, c.expected) << c.name << " seed " << seed;
    }
}

// The generated names use the row index, as the descriptive names contain spaces, which gtest does
// not accept in a parameter name. The description appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChatChoose,
    ::testing::Values(
        ChooseCase{"alternatives 0 and 2 met give 2",
                   {7, 1, {{100, kFlagA}, {101, kFlagB}, {102, kFlagC}}, 0},
                   {kFlagA, kFlagC},
                   102},
        ChooseCase{
            "random 0 with none met gives alternative 0", {7, 1, {{100, kFlagA}, {101, kFlagB}, {0, 0}}, 0}, {}, 100},
        ChooseCase{"random 1 with all conditional and none met gives none",
                   {7, 1, {{100, kFlagA}, {101, kFlagB}, {102, kFlagC}}, 1},
                   {},
                   0},
        ChooseCase{
            "random 1 takes the only unconditional line", {7, 1, {{100, kFlagA}, {101, 0}, {102, kFlagC}}, 1}, {}, 101},
        ChooseCase{
            "a met condition with no message falls back", {7, 1, {{100, 0}, {0, kFlagB}, {0, 0}}, 0}, {kFlagB}, 100}),
    [](const ::testing::TestParamInfo<ChooseCase>& i) { return "row" + std::to_string(i.index); });

TEST(ChatTableData, ACountBeyondTheDataKeepsOnlyWholeEntriesAndAnEmptyTableFindsNothing) {
    StandIn::Reset();
    // The header claims 1000 entries over two real ones. Two entries make 8 + 120 = 128 bytes, and
    // cutting 10 leaves 118, of which 110 follow the header: room for one whole entry of 60.
    std::vector<uint8_t> data = ChatTableBytes({{5, 1, {{100, 0}, {}, {}}, 0}, {6, 1, {{200, 0}, {}, {}}, 0}}, 1000);
    data.resize(data.size() - 10);  // the second entry cut short
    ChatTable table;
    table.Attach(data.data(), uint32_t(data.size()));
    EXPECT_EQ(table.count, 1);
    ChatTable::Alternative a{};
    EXPECT_TRUE(table.Choose(5, &a));
    EXPECT_FALSE(table.Choose(6, &a));
    // The data still contains entry 5 in both cases, so a count of 0 or below must stop the search
    // before it reads any entry.
    for (int32_t count : {0, -3}) {
        const std::vector<uint8_t> empty = ChatTableBytes({{5, 1, {{100, 0}, {}, {}}, 0}}, count);
        table.Attach(empty.data(), uint32_t(empty.size()));
        EXPECT_FALSE(table.Choose(5, &a)) << count;
    }
    // Only the length is short here. The buffer behind it still holds entry 5, so a table that
    // read beyond its given length would find it.
    table.Attach(data.data(), 4);  // no room for the header
    EXPECT_FALSE(table.Choose(5, &a));
}

// A carriage return followed by a line feed is one break, and either of them alone is one as well.
// The number of lines is the breaks plus one, so a trailing break opens an empty last line, but
// null and empty text have no lines at all.
TEST(ChatLines, CrLfAndCrLfEachCountOneBreak) {
    const struct {
        const char* text;
        int lines;
    } rows[] = {{nullptr, 0},  {"", 0},     {"one", 1},        {"a\nb", 2},
                {"a\r\nb", 2}, {"a\rb", 2}, {"a\r\n\r\nb", 3}, {"a\n", 2}};
    for (const auto& r : rows)
        EXPECT_EQ(CitizenChatManager::ChatLineCount(r.text), r.lines) << (r.text ? r.text : "null");
}

class ChatBalloon : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        balloon.Create();
    }
    void TearDown() override { StandIn::Reset(); }
    // The speaker stands at the origin and the default range is 400, so the point near, 10 units
    // away, stays within reach unless a test passes a smaller range.
    bool Start(float anchorX, uint32_t range = 400) {
        city::BalloonParams p;
        p.key = 77, p.text = "hello", p.range = range, p.speaker = Vector3{0, 0, 0};
        p.anchor[0] = anchorX, p.anchor[1] = 40.0f;
        return balloon.Start(p);
    }
    CitizenChat balloon;
    Vector3 near{10, 0, 0};
};

TEST_F(ChatBalloon, FadesInBySixtyFourAndShowsOnTheFourthUpdate) {
    ASSERT_TRUE(Start(150));
    balloon.Update(near, 1, kDt);
    EXPECT_EQ(balloon.state, CitizenChatBase::kOpening);  // the first update only moves on
    std::vector<int> alphas;
    // The trace is cleared after the first update so that only the alphas set during the four
    // fading steps are collected below.
    HostTrace::Reset();
    for (int i = 0; i < 4; ++i) {
        balloon.Update(near, 1, kDt);
        alphas.push_back(balloon.Alpha());
    }
    // Four steps of 64 would make 256, so the last one is held at 255, and reaching it is what
    // turns the balloon from opening to showing.
    EXPECT_EQ(alphas, (std::vector<int>{64, 128, 192, 255}));
    EXPECT_EQ(balloon.state, CitizenChatBase::kShowing);
    EXPECT_EQ(balloon.Text()->Alpha(), 255);
    // The text takes each step's alpha once, marked as fading until it is full.
    std::vector<std::pair<int, int>> textAlphas;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "ChatText::SetAlpha") textAlphas.emplace_back(int(r.args[1].AsInt()), int(r.args[2].AsInt()));
    EXPECT_EQ(textAlphas, (std::vector<std::pair<int, int>>{{64, 1}, {128, 1}, {192, 1}, {255, 0}}));
}

TEST_F(ChatBalloon, DriftsAwayFromTheNearerEdgeAtMostPointTwoOne) {
    // The size of the drift depends on a random draw, so twelve seeds check its limits, while its
    // sign depends only on the anchor: left for 150 and right for 280.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        RandomControl::Seed(seed);
        ASSERT_TRUE(Start(150));
        EXPECT_LT(balloon.DriftX(), 0.0f);
        EXPECT_GE(-balloon.DriftX(), 0.15f - 1e-6f);
        EXPECT_LE(-balloon.DriftX(), 0.21f + 1e-6f);
        ASSERT_TRUE(Start(280));
        EXPECT_GT(balloon.DriftX(), 0.0f);
        EXPECT_LE(balloon.DriftX(), 0.21f + 1e-6f);
    }
    // The last start in the loop used anchor 280, so the drift is to the right here. The first
    // update only changes the state and the second one moves the window, by the frame count of 3
    // times the drift.
    const float x0 = balloon.Window()->X();
    balloon.Update(near, 3, kDt);
    balloon.Update(near, 3, kDt);
    EXPECT_NEAR(balloon.Window()->X() - x0, 3 * balloon.DriftX(), 1e-4f);
}

// The drift's factor is (r mod 5 + 10) / 10 of the generator's raw 32-bit
// value, one draw a start.
TEST_F(ChatBalloon, TheDriftTakesTheRawDrawModuloFive) {
    // The base drift is 0.15: a raw 4 gives 1.4 * 0.15 = 0.21, and 7 leaves 2 and gives 0.18. The
    // values with the top bit set check that the remainder is unsigned, as -1 in place of
    // 0xFFFFFFFF would give 0.9 * 0.15 = 0.135.
    struct Case {
        uint32_t raw;
        float anchor, drift;
    } cases[] = {
        {0xFFFFFFFFu, 150.0f, -0.15f},
        {4u, 150.0f, -0.21f},
        {0x80000002u, 280.0f, 0.15f},  // 2^31 + 2 leaves 0 modulo 5
        {7u, 280.0f, 0.18f},
    };
    for (const Case& c : cases) {
        HostTrace::SetResult("RandomGenerator::Raw", c.raw);
        const size_t draws = HostTrace::Count("RandomGenerator::Raw");
        ASSERT_TRUE(Start(c.anchor));
        // The forced draw is lifted before the next round sets its own, and does not outlive the
        // loop.
        HostTrace::ClearResults();
        EXPECT_NEAR(balloon.DriftX(), c.drift, 1e-6f) << c.raw;
        EXPECT_EQ(HostTrace::Count("RandomGenerator::Raw"), draws + 1) << c.raw;
    }
}

TEST_F(ChatBalloon, LeavingRangeClosesAndItFadesOnlyOffTheScreen) {
    // With a range of 40 the point near at 10 is inside, and the point at 41 used below is just
    // outside.
    ASSERT_TRUE(Start(200, 40));
    for (int i = 0; i < 5; ++i) balloon.Update(near, 1, kDt);
    ASSERT_EQ(balloon.state, CitizenChatBase::kShowing);
    balloon.Update(Vector3{41, 0, 0}, 1, kDt);
    EXPECT_EQ(balloon.state, CitizenChatBase::kClosing);
    // Coming back into range does not reopen a closing balloon. Every update from here on uses the
    // near point, and the balloon still runs on to idle.
    balloon.Update(near, 1, kDt);
    EXPECT_EQ(balloon.Alpha(), 255) << "still on the screen: it keeps sliding at full alpha";
    // The large step of 10 frames an update shortens the slide, and the bound of 5000 ends the
    // loop if the balloon never becomes idle.
    int updates = 0;
    while (balloon.state != CitizenChatBase::kIdle && updates < 5000) balloon.Update(near, 10, kDt), ++updates;
    EXPECT_EQ(balloon.state, CitizenChatBase::kIdle);
    EXPECT_EQ(balloon.Text()->Alpha(), 0) << "the text fades out with its colour";
    // The balloon drifted to the right, so its right edge must have reached the screen's right
    // side by the time it is gone.
    EXPECT_GE(balloon.Window()->X() + CitizenChat::kWidth, CitizenChat::kScreenWidth);
    balloon.Update(near, 1, kDt);
    EXPECT_FALSE(balloon.Window()->IsShown()) << "an idle balloon hides its window";
}

// The balloon draws its text; its windows are the layout manager's, which
// draws window A while it is shown and lets the windows go with the balloon.
TEST_F(ChatBalloon, TheLayoutManagerDrawsTheWindowAndTheBalloonItsText) {
    LayoutManager* layouts = GetLayoutManager();
    ASSERT_TRUE(Start(150));
    balloon.Update(near, 1, kDt);
    balloon.Update(near, 1, kDt);  // opening: window A shown
    HostTrace::Reset();
    balloon.Draw();
    EXPECT_EQ(HostTrace::Count("ChatText::DrawIn"), 1u);
    EXPECT_EQ(HostTrace::Count("NullWindow::Draw"), 0u);
    layouts->Draw();
    EXPECT_EQ(HostTrace::Count("NullWindow::Draw"), 1u) << "window A with its plane; window B holds none";

    // An update settles the manager's list before the count is taken, so the later comparison sees
    // only the windows of the second balloon.
    layouts->Update(0.0f);
    const int held = layouts->WindowCount();
    {
        // The inner block ends the second balloon's life while the manager lives on, which is the
        // order this part of the test is about.
        CitizenChat other;
        const size_t fetched = HostTrace::Count("TextureLibrary::Get");
        other.Create();
        EXPECT_EQ(layouts->WindowCount(), held + 2);
        // The frame texture comes from the texture library, once per plane.
        EXPECT_EQ(HostTrace::Count("TextureLibrary::Get") - fetched, 2u);
        const TraceRecord* get = HostTrace::Last("TextureLibrary::Get");
        ASSERT_NE(get, nullptr);
        EXPECT_EQ(uint32_t(get->args[0].AsInt()), CitizenChat::kTexture);
        other.Create();
        EXPECT_EQ(layouts->WindowCount(), held + 2) << "windows are made the first time only";
        EXPECT_EQ(HostTrace::Count("TextureLibrary::Get") - fetched, 2u);
    }
    HostTrace::Reset();
    // Drawing comes before the manager's next update, when the second balloon is already gone but
    // its windows have not yet been dropped. The one draw is the first balloon's window A.
    layouts->Draw();
    EXPECT_EQ(HostTrace::Count("NullWindow::Draw"), 1u) << "a gone balloon's window draws nothing";
    layouts->Update(0.0f);
    EXPECT_EQ(layouts->WindowCount(), held);
}

// Parameters left at their defaults carry no text, so Start refuses and the balloon stays idle
// instead of opening empty.
TEST_F(ChatBalloon, NoTextStartsNothing) {
    city::BalloonParams p;
    EXPECT_FALSE(balloon.Start(p));
    EXPECT_EQ(balloon.state, CitizenChatBase::kIdle);
}

// A citizen standing still with a chat record.
class Talker : public city::CharacterBase {
public:
    // Fills the fields that the chatter and icon code read from a citizen's record: the id at
    // offset 4, the talk radius at 16 and the chat entry at 20.
    Talker(int16_t talkRadius, int32_t entry, int32_t id = 500) : rec(68) {
        rec.S16(16, talkRadius).U32(20, uint32_t(entry)).U32(4, uint32_t(id));
        // The record pointer leads into the talker's own bytes, so it is valid exactly as long as
        // the talker itself.
        record = rec.bytes.data();
        stateFlags = kActive | kVisible;
        roleFlags = 0x80;
    }
    void Initialize(const uint8_t*) override {}
    void Finalize() override {}
    Record rec;
};

class CityChat : public city_test::CityFixture {
protected:
    // The chat table and the balloon layout must be registered before Enter, because the town
    // loads them while it is being built. A failed load prints the console text, which is the
    // quickest hint at a missing file.
    city::CityState* EnterWithChat(const std::vector<Entry>& entries) {
        chatTable = ChatTableBytes(entries);
        files.areaEntries.push_back({CitizenChatManager::kTableKey, chatTable});
        files.files["CITY_COMMON_CSE"] = PackWriter::Build(
            {{0x5CAE84DDu, city_test::Bytes("NETPAGE")}, {CitizenChatManager::kLayoutKey, city_test::Bytes("CHAT")}});
        city::CityState* c = Enter();
        EXPECT_FALSE(c->LoadFailed()) << Console::Text();
        return c;
    }
    // The talker at horizontal distance `d` east of the player, 30 above.
    void Stand(city::CityState* c, Talker* t, float d) {
        const Vector3 p = c->player->Position();
        t->Position() = Vector3{p.x + d, p.y + 30.0f, p.z};
        // The speaker search finds people through the registry, so a talker that is only
        // positioned would never be asked to speak.
        c->registry->Register(t);
    }
    std::vector<uint8_t> chatTable;
};

// Distance is measured on the ground. Stand puts the talker 30 units above the player, and 71
// across with 30 up would be about 77 apart in a straight line, out of reach if height counted.
TEST_F(CityChat, ATalkRadiusOfTwentyReachesSeventyOneAndTheCitizenThenWaits) {
    city::CityState* c = EnterWithChat({{42, 0, {{0x1234, 0}, {}, {}}, 0}});
    ::CitizenChatManager* chat = c->chat;
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(chat->count, 4);
    // Both talkers use entry 42 but have different ids. The far one is tried alone first, and its
    // wait must still be 0 at the end, since only a citizen who has spoken is made to wait.
    Talker far(20, 42), near(20, 42, 501);
    Stand(c, &far, 71.5f);
    chat->ShowNear(c->player, 1, kDt);
    EXPECT_FALSE(chat->AnyShowing());
    Stand(c, &near, 71.0f);
    chat->ShowNear(c->player, 1, kDt);
    ASSERT_TRUE(chat->AnyShowing());
    EXPECT_FLOAT_EQ(near.chatWait, 10.0f);
    EXPECT_EQ(far.chatWait, 0.0f);
    int slot = -1;
    for (int i = 0; i < 4; ++i)
        if (chat->Active(i)) slot = i;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(chat->Active(slot)->GetKey(), 0x1234u);
    EXPECT_FLOAT_EQ(chat->Active(slot)->GetRange(), 80.0f);  // four times the talk radius
    // The same line is not opened twice, and a waiting citizen stays silent.
    near.chatWait = 0.0f;
    chat->ShowNear(c->player, 1, kDt);
    int busy = 0;
    for (int i = 0; i < 4; ++i) busy += chat->Active(i) != nullptr;
    EXPECT_EQ(busy, 1);
}

TEST_F(CityChat, TheSecondBalloonTakesTheMirrorSlotAndModeThreeSounds) {
    city::CityState* c = EnterWithChat({{42, 1, {{0x1234, 0}, {}, {}}, 0}, {43, 1, {{0x5678, 0}, {}, {}}, 0}});
    ::CitizenChatManager* chat = c->chat;
    const Vector3 p = c->player->Position();
    // The arguments are the entry, the player's position, the speaker's position, the mode and the
    // range. Mode 0 opens the balloon quietly, and mode 3 below also plays a cue.
    chat->Show(42, p, Vector3{p.x + 5, p.y, p.z + 5}, 0, 20.0f);
    int first = -1;
    for (int i = 0; i < 4; ++i)
        if (chat->Active(i)) first = i;
    // The first balloon may land in slot 0 or 2, depending on the draw. The second goes to 3 minus
    // that slot, so 0 pairs with 3 and 2 with 1.
    ASSERT_TRUE(first == 0 || first == 2) << first;
    // The cue count is taken after the first balloon, so the one new cue must belong to the
    // second.
    const size_t cues = SoundControl::PlayedCues().size();
    chat->Show(43, p, Vector3{p.x - 5, p.y, p.z - 5}, 3, 20.0f);
    EXPECT_NE(chat->Active(3 - first), nullptr);
    ASSERT_EQ(SoundControl::PlayedCues().size(), cues + 1);
    EXPECT_EQ(SoundControl::PlayedCues().back().cue, 59);
    EXPECT_EQ(chat->FindWindowBalloonForEntry(43), chat->Active(3 - first));
}

// Each slot shows its own copy of a design: two one-line balloons of the
// same kind hold two nodes with their own texts, none of them the layout's.
TEST_F(CityChat, TwoSlotsShowingOneDesignHoldTheirOwnNodes) {
    city::CityState* c = EnterWithChat({{42, 0, {{0x1234, 0}, {}, {}}, 0}, {43, 0, {{0x5678, 0}, {}, {}}, 0}});
    ::CitizenChatManager* chat = c->chat;
    const Vector3 p = c->player->Position();
    chat->Show(42, p, Vector3{p.x + 5, p.y, p.z + 5}, 0, 20.0f);
    chat->Show(43, p, Vector3{p.x - 5, p.y, p.z - 5}, 0, 20.0f);
    // Which slots are taken is not fixed, so they are looked up and not assumed.
    std::vector<int> slots;
    for (int i = 0; i < 4; ++i)
        if (chat->Active(i)) slots.push_back(i);
    ASSERT_EQ(slots.size(), 2u);
    CSENode* a = chat->LayoutBalloon(slots[0])->Node();
    CSENode* b = chat->LayoutBalloon(slots[1])->Node();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The node at index 1 of the layout is the shared design for one line. A slot that used it
    // directly would change the text of every other balloon with that design.
    EXPECT_NE(a, chat->layout.GetNodeAt(1));
    const int text = ::CitizenChatManager::kDesignText[1];
    const std::string ta(a->FindChild(text)->Text()), tb(b->FindChild(text)->Text());
    EXPECT_NE(ta, tb);
    const std::string want[2] = {MessageTable::GetText(0x1234), MessageTable::GetText(0x5678)};
    // Either slot may hold either message, so both pairings are accepted, as long as each text
    // appears once.
    EXPECT_TRUE((ta == want[0] && tb == want[1]) || (ta == want[1] && tb == want[0])) << ta << " / " << tb;
}

TEST_F(CityChat, ChatterStopsWhileAScriptRunsAndComesBackAfter) {
    files.AddCityScript("chat_pause", "wait 3\nend\n");
    city::CityState* c = EnterWithChat({{42, 0, {{0x1234, 0}, {}, {}}, 0}});
    ::CitizenChatManager* chat = c->chat;
    const Vector3 p = c->player->Position();
    chat->Show(42, p, p, 0, 20.0f);
    ASSERT_TRUE(chat->AnyShowing());
    city::CitySequenceManager* m = c->sequenceManager;
    ASSERT_EQ(m->StartScriptById(int(HashName("chat_pause")), 0), 1);
    // Starting the script only queues its effect on the chatter; the balloons are closed and
    // enabled is cleared by the time this first update has run.
    m->Update(kDt);
    EXPECT_FALSE(chat->AnyShowing()) << "the script's start closes the balloons";
    EXPECT_EQ(chat->enabled, 0);
    // The talker stands well within reach and has not spoken yet, so nothing but the pause can
    // keep it silent. The same talker then speaks once the script has ended.
    Talker t(20, 42);
    Stand(c, &t, 10.0f);
    chat->ShowNear(c->player, 1, kDt);
    EXPECT_FALSE(chat->AnyShowing());
    // The script waits for 3, and ten updates are the most the test allows it before the idle
    // check fails.
    for (int i = 0; i < 10 && !m->IsIdle(); ++i) m->Update(kDt);
    ASSERT_TRUE(m->IsIdle());
    EXPECT_EQ(chat->enabled, 1);
    chat->ShowNear(c->player, 1, kDt);
    EXPECT_TRUE(chat->AnyShowing());
}

TEST_F(CityChat, AModeChangeClosesTheBalloonsAndTheTownDrawsThemOtherwise) {
    city::CityState* c = EnterWithChat({{42, 1, {{0x1234, 0}, {}, {}}, 0}});
    ::CitizenChatManager* chat = c->chat;
    const Vector3 p = c->player->Position();
    Frame(c);
    chat->Show(42, p, p, 0, 100.0f);
    // The trace is cleared after Show so that only what the next frame draws is counted. Text and
    // window draws are added together, as either one proves that the balloons took part in the
    // frame.
    HostTrace::Reset();
    Frame(c);
    EXPECT_GT(HostTrace::Count("ChatText::DrawIn") + HostTrace::Count("NullWindow::Draw"), 0u)
        << "drawn in the 2D pass";
    ASSERT_TRUE(chat->AnyShowing());
    // The request takes effect within the next frame, so the balloons are looked at only after
    // that frame has run.
    c->RequestMode(city::CityState::kModeFreeRoam);
    Frame(c);
    EXPECT_FALSE(chat->AnyShowing());
}

// The least controller: the town's characters ask for chat through it.
struct Speaker : city::CityCharacterAiBase {
    void SetCharacter(city::CharacterBase*) override {}
    void Update(float) override {}
};

TEST_F(CityChat, ACharacterAsksForALineOnceUnlessForced) {
    city::CityState* c = EnterWithChat({{42, 0, {{0x1234, 0}, {}, {}}, 0}});
    ::CitizenChatManager* chat = c->chat;
    Speaker ai;
    const Vector3 p = c->player->Position();
    // Entry 0 stands for no chat and is refused even when forced.
    EXPECT_FALSE(ai.ShowChat(0, &p, &p, true, 100.0f));
    EXPECT_TRUE(ai.ShowChat(42, &p, &p, false, 100.0f));
    EXPECT_TRUE(chat->IsShowing(42));
    EXPECT_FALSE(ai.ShowChat(42, &p, &p, false, 100.0f)) << "already shown";
    // The fourth argument forces the line: without it a line already on show is refused, with it
    // the same line is accepted again.
    EXPECT_TRUE(ai.ShowChat(42, &p, &p, true, 100.0f));
    EXPECT_FALSE(chat->IsShowing(43));
}

// The alternative names entry 44 with a delay of 1 s. No talker is registered in this test, so a
// balloon for 44 can only come from the follow-up.
TEST_F(CityChat, AFinishedLineOpensItsFollowUpAfterTheDelay) {
    city::CityState* c = EnterWithChat({{42, 1, {{0x1234, 0, 44, 1}, {}, {}}, 0}, {44, 1, {{0x9999, 0}, {}, {}}, 0}});
    ::CitizenChatManager* chat = c->chat;
    const Vector3 p = c->player->Position();
    chat->Show(42, p, p, 0, 100.0f);
    chat->enabled = 1;
    for (int i = 0; i < 20; ++i) chat->ShowNear(c->player, 1, kDt);  // 2/3 s: still waiting
    EXPECT_EQ(chat->FindWindowBalloonForEntry(44), nullptr);
    // Another 20 frames make 40 / 30 = 1.33 s in all, past the delay of one second.
    for (int i = 0; i < 20; ++i) chat->ShowNear(c->player, 1, kDt);
    EXPECT_NE(chat->FindWindowBalloonForEntry(44), nullptr);
}

// --- the icon manager ---

class CityIconChoice : public city_test::CityFixture {
protected:
    city::CityState* EnterWithCrime(float radius) {
        // One crime point (id 9) of the street with the given radius.
        Record points(16 + 24);
        // The table is a 16-byte header with the count at offset 8, followed by one 24-byte point.
        // The id is at its start and the radius 20 bytes into it, at 36.
        points.U32(0, 0x50455645u).U32(8, 1).U32(16, 9).S16(20, 0).S16(22, 1).F32(36, radius);
        files.files["CITY_EVENT_DATA"] = PackWriter::Build({{city::CrimeEventManager::kPointsKey, points.bytes}});
        city::CityState* c = Enter();
        EXPECT_FALSE(c->LoadFailed()) << Console::Text();
        // The current crime is set by hand in the saved block, so that GetCurrentPoint leads to
        // the point with id 9 built above without any crime having been started.
        c->eventHub->crimes->block.crimePlace = 1;
        c->eventHub->crimes->block.crimePoint = 9;
        return c;
    }
};

TEST_F(CityIconChoice, ACrimeCharacterWithinReachShowsTheExclamationAndSoundsOncePerEntry) {
    // Up to a radius of 60 the reach is 60, which also covers a radius of 0. Above that it is one
    // and a half times the radius, so 61 gives 91.5.
    const struct { float radius, reach; } rows[] = {{60, 60}, {61, 91.5f}, {0, 60}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.radius);
        city::CityState* c = EnterWithCrime(r.radius);
        ASSERT_NE(c->eventHub->crimes->GetCurrentPoint(), nullptr);
        city::CharacterIconManager* icons = c->iconManager;
        Talker thief(0, 0);
        c->citizens->AddCrimeCharacter(&thief);
        const Vector3 p = c->player->Position();
        // Moves the thief along z to the given distance and lets the icons react in one step. The
        // order of the calls below matters, since the sound depends on whether the thief was
        // within reach at the previous update.
        auto at = [&](float d) {
            thief.Position() = Vector3{p.x, p.y, p.z + d};
            icons->Update(kDt);
        };
        auto sounds = [] {
            const auto& k = SoundControl::MenuCues();
            // Only the near sound is counted, so other menu cues cannot disturb the result. Each
            // row expects to start from 0.
            return std::count(k.begin(), k.end(), city::CharacterIconManager::kNearSound);
        };
        at(r.reach + 0.01f);
        EXPECT_EQ(c->player->item, c->player->icons[0]);
        EXPECT_EQ(sounds(), 0);
        at(r.reach - 0.01f);
        EXPECT_EQ(c->player->item, c->player->icons[2]);
        at(r.reach - 5.0f);
        EXPECT_EQ(sounds(), 1) << "not again while it stays within reach";
        at(r.reach + 1.0f);
        at(r.reach - 1.0f);
        EXPECT_EQ(sounds(), 2) << "again after leaving and coming back";
        // The list holds a pointer to a local object, so the thief is taken out before it goes out
        // of scope and before the town is torn down.
        c->citizens->lists[city::CitizenManager::kCrimes].Remove(&thief);
        TearDown();
        SetUp();
    }
}

TEST_F(CityIconChoice, TheBubbleGoesOverTheLastListedSpeakerAndThePlayerSpeaksAsOne) {
    files.AddCityScript("talking", "wait 5\nend\n");
    city::CityState* c = EnterWithCrime(60);
    city::CharacterIconManager* icons = c->iconManager;
    ASSERT_NE(icons->partnerTalkIcon, nullptr);
    // The standing citizen and the crook share id 700 on purpose, so that the bubble's owner shows
    // which list is searched last. The third has an id of its own and must not be chosen.
    Talker standing(0, 0, 700), crook(0, 0, 700), other(0, 0, 701);
    c->citizens->lists[city::CitizenManager::kActivePoints].Add(&standing);
    c->citizens->lists[city::CitizenManager::kActivePoints].Add(&other);
    c->citizens->AddCrimeCharacter(&crook);
    city::CitySequenceManager* m = c->sequenceManager;
    ASSERT_EQ(m->StartScriptById(int(HashName("talking")), 0), 1);
    m->Update(kDt);
    ASSERT_FALSE(m->IsIdle());
    // The speaker is set directly while the script waits. The script has to be running, as the
    // bubbles belong to a conversation within one.
    m->Talk()->speakerId = 700;
    icons->Update(kDt);
    EXPECT_EQ(icons->partnerTalkIcon->owner, &crook) << "crime characters come after the active citizens";
    EXPECT_EQ(icons->partnerTalkIcon->shown, 1);
    EXPECT_EQ(icons->playerTalkIcon->shown, 0);
    // Speaker id 1 means the player, who has a separate bubble. The partner's bubble must go away
    // in the same update, so that the two are never shown together.
    m->Talk()->speakerId = 1;
    icons->Update(kDt);
    EXPECT_EQ(icons->partnerTalkIcon->shown, 0);
    EXPECT_EQ(icons->playerTalkIcon->owner, c->player);
    EXPECT_EQ(icons->playerTalkIcon->shown, 1);
    m->Talk()->speakerId = 999;
    icons->Update(kDt);
    EXPECT_EQ(icons->partnerTalkIcon->shown, 0) << "an id nobody has shows no bubble";
    EXPECT_EQ(icons->playerTalkIcon->shown, 0);
    // Both lists point at talkers local to this test, so they are emptied before those objects are
    // destroyed and the fixture closes the town.
    c->citizens->lists[city::CitizenManager::kActivePoints].Clear();
    c->citizens->lists[city::CitizenManager::kCrimes].Clear();
}
}  // namespace chat_test
