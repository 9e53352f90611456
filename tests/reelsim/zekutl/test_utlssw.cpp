// The screen controller, its events and screen packs.
#include <cstring>

#include "SswFixture.h"
#include "common/bytes/Bytes.h"
#include "console/Control.h"
#include "console/Kernel.h"
#include "zekos/src/ospad.h"
#include "zekutl/src/utlpack.h"
#include "zekutl/src/utlssw.h"

namespace {

// Runs the screen controller update by update with small compiled movies and checks what each
// screen, the event queue and the draw group hold afterwards. Opening a screen puts it in the
// controller's list with a start request, updates carry requests out, and commands in the movie
// become further requests or queued events. Programs drain or dispatch those events. Screens and
// the movie bytes belong to the test, so both must outlive their time in the list. Screen packs
// are read both through the controller and directly.
const char kPlain[] = "movie version 6 rate 60\nframe\n";

class ScreenTest : public SswTest {
protected:
    // Adding a movie may move the inner vectors, but their byte buffers stay where they are, so
    // pointers already given to open screens remain good.
    std::vector<std::vector<uint8_t>> movies;
    void SetUp() override {
        SswTest::SetUp();
        utlSswInit(nullptr);
    }
    // The screens of a test (they outlive it until the controller lets them go).
    SswScreen a{}, b{}, table[3]{};
    // Each screen is closed, even one that was never opened or is closed already, so utlSswClose
    // has to accept both. The controller ends only after its list has been emptied.
    void TearDown() override {
        utlSswClose(&a);
        utlSswClose(&b);
        for (SswScreen& s : table) utlSswClose(&s);
        utlSswTerm();
        SswTest::TearDown();
    }
    // The returned reference holds only until the next call, since the outer vector may grow and
    // move its elements.
    const std::vector<uint8_t>& Movie(const std::string& src) {
        movies.push_back(Compile(src));
        return movies.back();
    }
    // Clears the screen before opening it, so a screen used again must have been closed first:
    // wiping one still in the list would destroy its links. Flags a test needs are set after this
    // call for the same reason.
    bool Open(SswScreen& s, const std::string& src, const char* name, int start, int input = 0) {
        std::memset(static_cast<void*>(&s), 0, sizeof s);
        const auto& m = Movie(src);
        return utlSswOpen(&s, m.data(), uint32_t(m.size()), name, start, input, 0, nullptr, 0) == 1;
    }
    // The pending events as "screen/command/argument", dropped afterwards.
    static std::vector<std::string> Events() {
        // Freeing each event is what moves the loop on; utlSswEventFirst would otherwise return
        // the same one for ever.
        std::vector<std::string> out;
        while (SswEvent* e = utlSswEventFirst()) {
            out.push_back(std::string(e->screen) + "/" + e->command + "/" + e->argument);
            utlSswEventFree(e);
        }
        return out;
    }
};

TEST_F(ScreenTest, ScreensStartOnePerUpdateInListOrder) {
    ASSERT_TRUE(Open(a, kPlain, "a.ssw", kSswReqStart));
    ASSERT_TRUE(Open(b, kPlain, "b.ssw", kSswReqStart));
    // The extension is cut from the stored name, and lookups use the short form.
    EXPECT_STREQ(a.name, "a");
    std::vector<std::pair<bool, bool>> playing;
    for (int i = 0; i < 3; ++i) {
        // A start request first turns into a play request, so the first update leaves both screens
        // idle. The second plays a, and b follows one update later.
        utlSswUpdate();
        playing.push_back({!utlSswIsIdle(&a), !utlSswIsIdle(&b)});
    }
    EXPECT_EQ(playing, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {true, true}}));
}

TEST_F(ScreenTest, NextHandsTheFocusOnOrBecomesAnEvent) {
    ASSERT_TRUE(Open(a, "movie version 6 rate 60\nactions\n fscommand \"next\" \"b\"\n fscommand \"next\" \"nowhere\"\n"
                        " fscommand \"module\" \"x\"\n fscommand \"snd\" \"boing\"\n fscommand \"snd\" \"ok\"\nend\nframe\n",
                     "a", kSswReqFocus));
    // b opens without a request, so whatever it holds after the update came from the "next"
    // command in a.
    ASSERT_TRUE(Open(b, kPlain, "b", kSswStartNone));
    utlSswUpdate();
    // The focus leaves a at once, but b has only a pending request for it and takes it in a later
    // update.
    EXPECT_FALSE(utlSswHasFocus(&a));
    // The start request became a play request at the end of the update.
    EXPECT_EQ(b.requests, (1u << kSswReqPlay) | (1u << kSswReqFocus));
    // "next" with a known screen and "snd" with "ok" are absent: the controller deals with them
    // itself. An unknown target turns the same command into an event.
    EXPECT_EQ(Events(), (std::vector<std::string>{"a/next/nowhere", "a/module/x", "a/snd/boing"}));
    // The queue's lock serves the most urgent waiter first.
    EXPECT_EQ(console::control::SemaAttribute("utl ssw event"), console::kSemaWaitersByPriority);
    utlSswUpdate();
    utlSswUpdate();
    EXPECT_TRUE(utlSswHasFocus(&b));
    EXPECT_FALSE(utlSswIsIdle(&b));
}

TEST_F(ScreenTest, QuitClosesAScreenOrStopsAKeptOne) {
    const char* quit = "movie version 6 rate 60\nactions\n fscommand \"quit\" \"\"\nend\nframe\n";
    SswScreen& kept = a;
    SswScreen& gone = b;
    ASSERT_TRUE(Open(kept, quit, "a", kSswReqPlay));
    ASSERT_TRUE(Open(gone, quit, "b", kSswReqPlay));
    // Set after opening, because Open clears the whole state.
    kept.state |= kSswKeep;
    utlSswUpdate();  // both play and ask to quit
    utlSswUpdate();  // the quit request: closing
    EXPECT_TRUE(kept.state & kSswClosing);
    utlSswUpdate();
    EXPECT_EQ(utlSswFind("b"), nullptr);
    // The kept screen stays in the list although its movie is released, while the other one has
    // left the list.
    ASSERT_EQ(utlSswFind("a"), &kept);
    EXPECT_FALSE(utlSswIsOpen(&kept));
    EXPECT_EQ(kept.player.movie, nullptr);
    // A play request alone loads the movie again, without another utlSswOpen.
    utlSswRequest(&kept, kSswReqPlay);
    utlSswUpdate();
    EXPECT_TRUE(utlSswIsOpen(&kept));
    EXPECT_FALSE(utlSswIsIdle(&kept));
}

// A pop-up ends after the frame's update drew its screen and closes it
// before the frame's draw: the screen's primitives leave the draw group with
// it; the screen still open draws as before.
TEST_F(ScreenTest, AScreenClosedAfterTheUpdateDrewItLeavesNothingToDraw) {
    const char* shape =
        "movie version 6 rate 60\nshape 1\n prim 0x50\n  vertex 0 0\n  vertex 20 0\n  vertex 0 20\nend\n"
        "place 1 1\nframe\n";
    Os2dGroup* group = os2dCreateGroup(1, 0);
    ASSERT_TRUE(os2dAddGroup(group));
    // Walks the list up to its end node. The cast relies on the list node being the first member
    // of a primitive.
    auto listed = [group] {
        std::vector<const Os2dPrim*> out;
        for (ListNode* n = group->prims.head.next; osListIsData(n); n = n->next)
            out.push_back(reinterpret_cast<const Os2dPrim*>(n));
        return out;
    };
    const auto& m = Movie(shape);
    // The Open helper passes no draw group, so the screens are opened directly here. Both play
    // from the same bytes.
    for (SswScreen* s : {&a, &b}) {
        std::memset(static_cast<void*>(s), 0, sizeof *s);
        ASSERT_EQ(utlSswOpen(s, m.data(), uint32_t(m.size()), s == &a ? "a" : "b", kSswReqPlay, 0, 0, group, 0), 1);
    }
    utlSswUpdate();
    ASSERT_EQ(listed().size(), 2u);
    utlSswClose(&b);
    ASSERT_EQ(listed().size(), 1u);
    const auto* left = reinterpret_cast<const uint8_t*>(listed()[0]);
    // The player builds its primitives in one of two buffers, and either may be the current one,
    // so both are accepted.
    EXPECT_TRUE(left == a.player.buffers[0] || left == a.player.buffers[1]);
    // Drawing empties the group's list, so the screen has to be listed anew by an update before
    // the group close can be tested.
    os2dDraw();
    EXPECT_TRUE(listed().empty());
    // The same through a group close.
    utlSswUpdate();
    ASSERT_EQ(listed().size(), 1u);
    // Gives the screen group bit 4, the one the next call closes.
    utlSswSetGroupMask(&a, 4, 0);
    utlSswCloseGroup(4);
    EXPECT_TRUE(listed().empty());
    os2dRemoveGroup(group);
    os2dDeleteGroup(group);
}

TEST_F(ScreenTest, KeysReachOnlyAFocusedInputScreenButContinueKeysReachAnyScreen) {
    // The key-down handler reports the key as a command.
    const std::string keyed =
        "movie version 6 rate 60\nsprite 1\nframe\nend\nplace 1 1 name k\n on keydown\n"
        "  push 0 \"getCode\"\n  callfunction\n  push 40\n  equals2\n  if down\n  fscommand \"got\" \"other\"\n"
        "  jump out\n down:\n  fscommand \"got\" \"down\"\n out:\n end\nframe\n";
    // The handler compares the key code with 40: the down key yields "down" and any other key
    // "other". Only the first row has focus, input and keys together; each later row takes one of
    // them away and expects silence.
    struct Case {
        const char* name;
        int start, input;
        bool keysOff;
        std::vector<std::string> events;
    } cases[] = {
        {"a", kSswReqFocus, 1, false, {"a/got/down"}},
        {"b", kSswReqPlay, 1, false, {}},       // no focus
        {"a", kSswReqFocus, 0, false, {}},      // takes no input
        {"a", kSswReqFocus, 1, true, {}},       // keys off
    };
    for (auto& c : cases) {
        SswScreen& s = a;
        ASSERT_TRUE(Open(s, keyed, c.name, c.start, c.input));
        if (c.keysOff) s.state |= kSswKeysOff;
        utlSswUpdate();  // placed; its Load pass comes next
        utlSswUpdate();
        // The key is set before the update that hands it to the screens.
        utlSswSetInput(kPadDown);
        utlSswUpdate();
        EXPECT_EQ(Events(), c.events) << c.name << c.input << c.keysOff;
        // This works in all four rows, including the one with keys off, so exactly one "other"
        // follows each time.
        utlSswRequest(&s, kSswReqContinue);  // the digit-0 key, regardless of focus
        utlSswUpdate();
        EXPECT_EQ(Events(), (std::vector<std::string>{std::string(c.name) + "/got/other"}));
        // The next row opens the same screen again, which clears its memory.
        utlSswClose(&s);
    }
}

TEST_F(ScreenTest, BoundValuesPassBothWaysAndUnmatchedBindingsAreLeftAlone) {
    SswScreen& s = a;
    ASSERT_TRUE(Open(s, "movie version 6 rate 60\nactions\n push \"_global\"\n getvariable\n push \"count\" 5\n setmember\n"
                        " push \"_global\"\n getvariable\n push \"seen\" 2.9\n setmember\nend\nframe\n",
                     "a", kSswReqPlay));
    // Three cases: count is set by the program, seen by the movie, and other has no variable in
    // the movie at all.
    int32_t count = 40, seen = -1, other = 77;
    SswBinding table[3] = {{"count", 1, &count}, {"seen", 0, &seen}, {"other", 1, &other}};
    utlSswSetValueTable(&s, table, 3);
    utlSswUpdate();
    SswTypedValue v{"count", 0, {}};
    ASSERT_EQ(sswGetVariable(s.player.movie, &v), 0);
    // The movie's first frame sets count to 5, yet it reads 40 after the update, so the program's
    // value is written after that frame's actions.
    EXPECT_EQ(v.value.f, 40.0f);  // the push bit gave the program value at creation
    // The push bit works once; left set, it would go on overwriting what the movie does with the
    // variable.
    EXPECT_EQ(table[0].flags & 1, 0);
    utlSswGetValues(&s);
    // The movie's 2.9 loses its fraction on the way into an integer.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(other, 77);
    count = 12;
    // An explicit put writes count even though its push bit is now clear.
    utlSswPutValues(&s);
    ASSERT_EQ(sswGetVariable(s.player.movie, &v), 0);
    EXPECT_EQ(v.value.f, 12.0f);
    EXPECT_EQ(other, 77);
    // Closing reads the values back one last time: the table and its variables must still be there.
    count = 0;
    // TearDown would close the screen too late, after these local variables are gone.
    utlSswClose(&s);
    EXPECT_EQ(seen, 2);
}

TEST_F(ScreenTest, EventsDispatchInOrderAndTheQueueHoldsEight) {
    // A null field matches anything, and a row without a handler just removes the event.
    const SswEventRow all[] = {{nullptr, nullptr, nullptr, nullptr}};
    // Handlers are plain functions without captures, so they can reach only static storage. It is
    // cleared in case the test runs more than once.
    static std::vector<std::string> seen;
    seen.clear();
    const SswEventRow rows[] = {
        {"a", "one", nullptr, [] { seen.push_back("one"); }},
        {nullptr, nullptr, nullptr, [] { seen.push_back("any"); }},
    };
    utlSswEventPost(nullptr, "a", "one", "1");
    utlSswEventPost(nullptr, "b", "two", "2");
    utlSswEventDispatch(rows, 2, 0);
    // a/one matches both rows but runs only the first, so the order of rows decides and a
    // catch-all row belongs last.
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "any"}));
    EXPECT_EQ(utlSswEventFirst(), nullptr);
    // Nine posts without a free between them: c0 to c7 fill the eight slots and c8 finds none.
    for (int i = 0; i < 9; ++i) utlSswEventPost(nullptr, "a", ("c" + std::to_string(i)).c_str(), "");
    std::vector<std::string> kept;
    for (SswEvent* e = utlSswEventFirst(); e; e = utlSswEventFirst()) {
        // Field 1 is the command.
        kept.push_back(utlSswEventField(e, 1));
        utlSswEventFree(e);
    }
    EXPECT_EQ(kept.size(), 8u);
    EXPECT_EQ(kept.back(), "c7");  // the ninth was dropped
    // A text of 16 characters or more leaves the field as it was.
    utlSswEventPost(nullptr, "a", "0123456789abcdef", "ok");
    SswEvent* e = utlSswEventFirst();
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->argument, "ok");
    // A slot is not wiped when its event is freed: one of the old two-letter texts c0 to c7 is
    // still there.
    EXPECT_EQ(std::strlen(e->command), 2u);  // what the slot held before
    utlSswEventDispatch(all, 1, 1);
    EXPECT_EQ(utlSswEventFirst(), nullptr);
}

TEST_F(ScreenTest, UnmatchedEventsStayUnlessDropped) {
    const SswEventRow rows[] = {{"x", nullptr, nullptr, nullptr}};
    utlSswEventPost(nullptr, "a", "one", "");
    // The last argument decides about events no row matches: 0 leaves them queued, 1 removes them.
    utlSswEventDispatch(rows, 1, 0);
    EXPECT_NE(utlSswEventFirst(), nullptr);
    utlSswEventDispatch(rows, 1, 1);
    EXPECT_EQ(utlSswEventFirst(), nullptr);
}

TEST_F(ScreenTest, ScreensOpenFromAPackTableAndBadEntriesAreSkipped) {
    std::vector<uint8_t> plain = Compile(kPlain), pack;
    std::string error;
    ASSERT_TRUE(reeltools::WriteScreenPack({{"a.ssw", plain}, {"b.ssw", plain}}, &pack, &error));
    // Entry 1's offset is pushed past the archive: it cannot be opened.
    std::vector<uint8_t> broken = pack;
    // The header takes 16 bytes and each entry 32, with the data offset at 24 and the size at 28
    // within it. Entry 1's offset therefore lies at byte 16 + 32 + 24 = 72.
    WriteU32LE(broken.data() + 16 + 32 + 24, 0x7FFFFFF0);
    // A row starts with the group mask and the pack entry and ends with the depth. The third row's
    // entry 0xFF exists in no pack here, so it opens nothing.
    const SswScreenRow rows[] = {{0x1, 0, kSswReqStart, 1, 0, 0, 5}, {0x2, 1, kSswReqPlay, 0, 0, 0, 6},
                                 {0x4, 0xFF, 0, 0, 0, 0, 0}};
    SswScreen* screens = table;
    // The return value counts the screens opened. A failed row leaves its own screen closed and
    // does not shift the later ones; the final 1 marks the screens as kept.
    EXPECT_EQ(utlSswOpenScreens(broken.data(), uint32_t(broken.size()), screens, 3, rows, 3, nullptr, 1), 1);
    EXPECT_TRUE(utlSswIsOpen(&screens[0]));
    EXPECT_TRUE(screens[0].state & kSswKeep);
    EXPECT_EQ(screens[0].groups, 1u);
    EXPECT_FALSE(utlSswIsOpen(&screens[1]));
    utlSswCloseGroup(0x1);
    // A group close takes even a kept screen out of the list, unlike a quit.
    EXPECT_EQ(utlSswFind("a"), nullptr);
    std::memset(static_cast<void*>(table), 0, sizeof table);
    EXPECT_EQ(utlSswOpenScreens(pack.data(), uint32_t(pack.size()), screens, 3, rows, 3, nullptr, 0), 2);
    EXPECT_EQ(screens[1].player.depth, 6u);
}

TEST_F(ScreenTest, PackEntriesAreReadByOffsetWithinTheArchive) {
    std::vector<uint8_t> empty;
    std::string error;
    ASSERT_TRUE(reeltools::WriteScreenPack({}, &empty, &error));
    ASSERT_EQ(empty.size(), 16u);
    // Hand-made: two entries whose data lie in reverse order; another signature.
    std::vector<uint8_t> p(16 + 64 + 8, 0);
    std::memcpy(p.data(), "otherpack00", 12);
    WriteU32LE(p.data() + 12, 2);
    std::memcpy(p.data() + 16, "one", 4);
    // Offsets count from the end of the entry table, byte 16 + 2 * 32 = 80. "one" at offset 4 thus
    // reads "ONE!" from byte 84, and "two" at offset 0 reads "TWO!".
    WriteU32LE(p.data() + 16 + 24, 4), WriteU32LE(p.data() + 16 + 28, 4);
    std::memcpy(p.data() + 48, "two", 4);
    WriteU32LE(p.data() + 48 + 24, 0), WriteU32LE(p.data() + 48 + 28, 4);
    std::memcpy(p.data() + 80, "TWO!ONE!", 8);
    UtlPack* h = utlPackOpen(p.data(), uint32_t(p.size()));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(utlPackGetCount(h), 2);
    EXPECT_STREQ(utlPackGetName(h, 1), "two");
    EXPECT_EQ(std::memcmp(utlPackGetData(h, 0), "ONE!", 4), 0);
    EXPECT_EQ(std::memcmp(utlPackGetData(h, 1), "TWO!", 4), 0);
    // Index 2 equals the count and -1 lies before the table; both yield nothing.
    EXPECT_EQ(utlPackGetData(h, 2), nullptr);
    EXPECT_EQ(utlPackGetSize(h, -1), 0u);
    utlPackClose(h);
    // A count beyond the table's room reads no entry past the end.
    WriteU32LE(p.data() + 12, 1000);
    h = utlPackOpen(p.data(), uint32_t(p.size()));
    // The 88 bytes leave room for (88 - 16) / 32 = 2 whole entries.
    EXPECT_EQ(utlPackGetCount(h), 2);
    // The data area still begins after the stated 1000 entries, at 16 + 32000, far past the end,
    // so even a listed entry has no data.
    EXPECT_EQ(utlPackGetData(h, 0), nullptr);
    utlPackClose(h);
}

}  // namespace
