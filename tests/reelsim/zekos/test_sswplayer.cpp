// The vector-movie player: its reader, timelines, actions, drawing and value
// bindings, on movies compiled from source by the authoring library.
#include <cmath>
#include <cstring>
#include <functional>

#include "SswFixture.h"
#include "common/bytes/Bytes.h"
#include "zekos/src/sswinternal.h"

namespace {

// At rate 60 the timeline steps in every update, so tests can count frames by counting updates.
// Tests that need another rate or smaller limits write their own header.
const char kHead[] = "movie version 6 width 480 height 272 rate 60\n";

// An action block storing the value the given lines leave on the stack into
// the top-level variable `name`.
std::string Store(const std::string& name, const std::string& lines) {
    // The lines run with two values already on the stack, the target object and the name, and must
    // leave exactly one more for setmember. Those two also take room from whatever the lines push.
    return "actions\n push \"_global\"\n getvariable\n push \"" + name + "\"\n" + lines + "\n setmember\nend\n";
}

// Format ------------------------------------------------------------------------------

TEST_F(SswTest, ForeignSignaturesBadMarkersShortLengthsAndInvalidTagsAreRefused) {
    const std::vector<uint8_t> good = Compile(std::string(kHead) + "frame\n");
    Movie probe;
    probe.data = good;
    // The unchanged movie has to load first; otherwise the refusals below would prove nothing
    // about the changes.
    ASSERT_NE(Load(probe), nullptr);
    // The 8 bytes are signature, version and length, the 4 after the RECT are frame rate and frame
    // count. The RECT's 69 bits round up to 9 bytes, so the marker sits at byte 21.
    const size_t info = 8 + 9 + 4;  // RECT of 5 + 4 x 16 bits is 9 bytes here
    ASSERT_EQ(ReadU16LE(good.data() + info), 275);
    // Every case changes a fresh copy of the good movie in one place. The last writes a tag header
    // with code 84 and length 0 at the first tag behind the 36-byte info block.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    } cases[] = {
        {"uncompressed signature", [](std::vector<uint8_t>& d) { d[0] = 'F', d[1] = 'W'; }},
        {"compressed signature", [](std::vector<uint8_t>& d) { d[0] = 'C', d[1] = 'W'; }},
        {"marker 274", [&](std::vector<uint8_t>& d) { WriteU16LE(d.data() + info, 274); }},
        {"length 20", [](std::vector<uint8_t>& d) { WriteU32LE(d.data() + 4, 20); }},
        {"tag 84", [&](std::vector<uint8_t>& d) { WriteU16LE(d.data() + info + 36, uint16_t(84 << 6)); }},
    };
    for (auto& c : cases) {
        Movie mv;
        mv.data = good;
        c.change(mv.data);
        std::vector<uint8_t> memory(1 << 16);
        EXPECT_EQ(sswMovieLoad(mv.data.data(), uint32_t(mv.data.size()), memory.data(), uint32_t(memory.size())),
                  nullptr)
            << c.what;
    }
}

TEST_F(SswTest, ALengthOf63CarriesAWordLengthAndEmptyTagsAreValid) {
    // 16 pushes make the action tag longer than 62 bytes.
    std::string pushes = "push 1\n";
    // Adding after each push keeps the stack shallow while the block grows: 1 + 15 additions of 1
    // give the 16 checked at the end.
    for (int i = 0; i < 15; ++i) pushes += "push 1\nadd2\n";
    Movie mv;
    mv.data = Compile(std::string(kHead) + "tag 12\n" + Store("n", pushes) + "frame\n");
    // The empty tag's header, then the long header: 12 << 6 | 63 and a 32-bit length.
    const size_t body = 8 + 9 + 4 + 36;
    // A tag header holds the code above six bits of length. With code 12 that is 768 for the empty
    // tag, and 768 | 63 = 831 for the long one, where 63 says that a 32-bit length follows.
    EXPECT_EQ(ReadU16LE(mv.data.data() + body), 12 << 6);
    EXPECT_EQ(ReadU16LE(mv.data.data() + body + 2), 12 << 6 | 63);
    EXPECT_GT(ReadU32LE(mv.data.data() + body + 4), 62u);
    ASSERT_NE(Load(mv), nullptr);
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    EXPECT_EQ(Number(mv.m, "n"), 16.0f);
}

TEST_F(SswTest, AFrameIndexGivesTheLastIndexedFrameNotAfterTheTarget) {
    // Frames 5 and 9 are indexed (the tool indexes every frame; the movie's own
    // table here holds only those two).
    std::string src = std::string(kHead) + "sprite 1\n";
    // The label goes ahead of its frame, so the FrameLabel tag is the first tag of that frame and
    // its position is where the frame begins.
    for (int f = 1; f <= 12; ++f) src += "label f" + std::to_string(f) + "\nframe\n";
    src += "end\nplace 1 1 name s\nframe\n";
    Movie mv;
    mv.data = Compile(src);
    ASSERT_NE(Load(mv), nullptr);
    SswObject* s = nullptr;
    // The sprite's object exists only once an update has run the frame that places it; the lookups
    // below need it.
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    ASSERT_NE(s = sswFindChild(mv.m, nullptr, "s"), nullptr);
    // Where frames 5 and 9 begin: their FrameLabel tags.
    auto labelAt = [&](const char* label) {
        const std::string l = label;
        // The comparison takes in the terminator, so a label is not found as the start of a longer
        // one. The tag's 2-byte header precedes the name, hence p - 2.
        for (uint32_t p = 0; p + l.size() < mv.data.size(); ++p)
            if (std::memcmp(mv.data.data() + p, l.c_str(), l.size() + 1) == 0) return p - 2;
        return 0u;
    };
    const uint32_t a = labelAt("f5"), b = labelAt("f9");
    const uint32_t first = sswFirstTag(mv.m, s);
    std::vector<uint8_t> table;
    // An entry is a 16-bit frame number and a 32-bit offset counted from the sprite's first tag,
    // not from the start of the file. Frame number 0 ends the table.
    reeltools::Put16(table, 5), reeltools::Put32(table, a - first);
    reeltools::Put16(table, 9), reeltools::Put32(table, b - first);
    reeltools::Put16(table, 0);
    mv.data.insert(mv.data.end(), table.begin(), table.end());
    // Appending the table may have moved the vector's bytes, so the movie must be given the new
    // address and size before it reads anything. The offsets found earlier still hold.
    mv.m->data = mv.data.data();
    mv.m->dataSize = uint32_t(mv.data.size());
    // Points sprite 1 at the table, which starts 14 bytes before the end: two entries of 6 bytes
    // and the closing 2.
    mv.m->dict[1].index = uint32_t(mv.data.size() - table.size());
    struct {
        int target, frame;
        uint32_t at;
    } cases[] = {{4, 1, first}, {5, 5, a}, {8, 5, a}, {12, 9, b}};
    // Target 4 lies before the first indexed frame and so starts from frame 1; 8 falls back to 5,
    // and 12 to 9.
    for (auto& c : cases) {
        uint32_t at = 0;
        EXPECT_EQ(sswIndexedFrame(mv.m, s, c.target, &at), c.frame) << c.target;
        EXPECT_EQ(at, c.at) << c.target;
    }
}

TEST_F(SswTest, LabelsAreFoundByExactCaseAndAGotoReplaysToThem) {
    Movie mv;
    ASSERT_NE(Load(mv, std::string(kHead) + "sprite 1\nframe\nlabel two\nframe\nframe\nend\nplace 1 1 name s\nframe\n"),
              nullptr);
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    SswObject* s = sswFindChild(mv.m, nullptr, "s");
    ASSERT_NE(s, nullptr);
    // Only the case differs, and that is enough for the label not to be found.
    EXPECT_EQ(sswGotoLabel(mv.m, s, "TWO"), -1);
    ASSERT_EQ(sswGotoLabel(mv.m, s, "two"), 0);
    int frame = -1;
    sswGetCurrentFrame(mv.m, s, &frame);
    // Frames count from 0, so the label on the second frame gives 1. The goto takes effect at
    // once, without an update in between, and leaves the sprite stopped.
    EXPECT_EQ(frame, 1);
    EXPECT_TRUE(sswObjectFlags(s) & kObjStopped);
}

// Actions -------------------------------------------------------------------------------

TEST_F(SswTest, ArithmeticConcatenationAndComparisonsGiveTheirValues) {
    // A case with `text` is compared as a string and its number is not looked at. Worked values:
    // the joined 20 letters are cut to 15; modulo takes the sign of the dividend; 1 << 4 is 16 and
    // -32 >> 2 is -8, together 8. In the last case add2 finds 7 and 1 on top because the 100 was
    // dropped, and register 3 carries the 8 past the pops.
    struct Case {
        const char* lines;
        float number;
        const char* text;
    } cases[] = {
        {"push 3 4\nadd2", 7.0f, nullptr},
        {"push \"x\" 7.9\nadd2", NAN, "x7"},
        {"push \"ab\" \"cd\"\nadd2", NAN, "abcd"},
        {"push \"abcdefghij\" \"klmnopqrst\"\nadd2", NAN, "abcdefghijklmno"},
        {"push 7 2\nmodulo", 1.0f, nullptr},
        {"push -7 2\nmodulo", -1.0f, nullptr},
        {"push 9.75\ntointeger", 9.0f, nullptr},
        {"push 2 3\nless2\npush 0\nadd2", 0.0f, nullptr},  // a comparison is no number: Add2 keeps the top
        {"push 1 4\nbitlshift\npush -32\npush 2\nbitrshift\nadd2", 8.0f, nullptr},
        // Two values wait below (the target and the name): the 17th push (100) is lost.
        {"push 1 1 1 1 1 1 1 1 1 1 1 1 1 7 100\nadd2\nstoreregister 3\n"
         "pop\npop\npop\npop\npop\npop\npop\npop\npop\npop\npop\npop\npop\npush r:3",
         8.0f, nullptr},
    };
    // Each case gets a movie of its own, so no register, stack value or variable carries over to
    // the next.
    for (auto& c : cases) {
        Movie mv;
        ASSERT_NE(Load(mv, std::string(kHead) + Store("r", c.lines) + "frame\n"), nullptr) << c.lines;
        ASSERT_EQ(sswMovieUpdate(mv.m), 0) << c.lines;
        if (c.text)
            EXPECT_EQ(Text(mv.m, "r"), c.text) << c.lines;
        else
            EXPECT_EQ(Number(mv.m, "r"), c.number) << c.lines;
    }
}

TEST_F(SswTest, AFailingBlockEndsTheFrameAndStaysQueued) {
    Movie mv;
    ASSERT_NE(Load(mv, std::string(kHead) + Store("r", "push 5 0\ndivide") + Store("after", "push 1") + "frame\nframe\n"),
              nullptr);
    // The division by 0 ends the first block before its setmember, so r is never stored. The
    // second block waits behind it in the queue and does not run either, in this update or the
    // next.
    EXPECT_EQ(sswMovieUpdate(mv.m), -1);
    EXPECT_EQ(sswMovieUpdate(mv.m), -1);  // the movie waits on the block
    EXPECT_TRUE(std::isnan(Number(mv.m, "r")));
    EXPECT_TRUE(std::isnan(Number(mv.m, "after")));
    int frame = -1;
    sswGetCurrentFrame(mv.m, sswGetRoot(mv.m), &frame);
    // Two updates have passed, yet the timeline is still on its first frame: it does not step on
    // while the failed block is queued.
    EXPECT_EQ(frame, 0);
}

TEST_F(SswTest, CommandsComeFromFsCommandAddressesOnly) {
    Movie mv;
    ASSERT_NE(Load(mv, std::string(kHead) +
                           "actions\n geturl \"FSCommand:snd\" \"12\"\n geturl \"FSCommand:\" \"x\"\n"
                           " geturl \"http://x\" \"y\"\nend\nframe\nframe\n"),
              nullptr);
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    // Of the three addresses only the first counts. The second has the prefix but no command name
    // behind it, and the third lacks the prefix.
    ASSERT_EQ(sswGetCommandCount(mv.m), 1);
    const char *cmd, *arg;
    ASSERT_TRUE(sswGetCommand(mv.m, 0, &cmd, &arg));
    EXPECT_STREQ(cmd, "snd");
    EXPECT_STREQ(arg, "12");
    // The second frame has no actions, so a count of 0 here shows that an update drops the
    // commands of the one before. The program has to read them between two updates.
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    EXPECT_EQ(sswGetCommandCount(mv.m), 0);  // seen exactly once
}

TEST_F(SswTest, EightCommandsFailTheFrameAndANinthIsLost) {
    std::string cmds;
    // The commands are c0 to c8; the list holds eight, so c8 is the one lost.
    for (int i = 0; i < 9; ++i) cmds += " fscommand \"c" + std::to_string(i) + "\" \"\"\n";
    Movie mv;
    ASSERT_NE(Load(mv, std::string(kHead) + "actions\n" + cmds + "end\nframe\n"), nullptr);
    EXPECT_EQ(sswMovieUpdate(mv.m), -1);
    EXPECT_EQ(sswGetCommandCount(mv.m), 8);
}

TEST_F(SswTest, BranchesMoveByTheirOffsetAndStayInsideTheirBlock) {
    // The loop body is 5 bytes (decrement, tointeger, pushduplicate x2, pop): If -10
    // goes back to its start until the counter reaches 0.
    Movie mv;
    // The other 5 of the 10 bytes are the If itself, since the offset counts from the action
    // behind it. Each pass leaves one copy of the counter after If takes the other: 3 becomes 2,
    // 1, then 0, where If falls through and the 0 is stored.
    ASSERT_NE(Load(mv, std::string(kHead) +
                           Store("r", "push 3\ndecrement\ntointeger\npushduplicate\npushduplicate\npop\nif -10") +
                           "frame\n"),
              nullptr);
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    EXPECT_EQ(Number(mv.m, "r"), 0.0f);

    Movie out;
    // The target lies before the first action of the block, so the jump fails the block instead of
    // reading bytes outside it.
    ASSERT_NE(Load(out, std::string(kHead) + Store("r", "push 1\njump -100") + "frame\n"), nullptr);
    EXPECT_EQ(sswMovieUpdate(out.m), -1);

    Movie endless;
    // If takes the value each push leaves, so the stack does not grow and cannot be what ends this
    // loop; the player has to limit the running itself.
    ASSERT_NE(Load(endless, std::string(kHead) + "actions\n top:\n push 1\n if top\nend\nframe\n"), nullptr);
    EXPECT_EQ(sswMovieUpdate(endless.m), -1);  // fails its block instead of holding the program
}

TEST_F(SswTest, FunctionsAreSharedByTheCharacterAndCallsNestOnlySoDeep) {
    Movie mv;
    // A call takes the name from the top of the stack, then the argument count, then the
    // arguments, so "21 1 twice" passes 21 as x. The functions are defined in a block ahead of the
    // first call, in the same frame. The endless one is called in the second frame only, so the
    // first update can succeed.
    ASSERT_NE(Load(mv, std::string(kHead) +
                           "actions\n"
                           " function twice x\n  push \"x\"\n  getvariable\n  push \"x\"\n  getvariable\n  add2\n"
                           "  return\n endfunction\n"
                           " function deep\n  push 0 \"deep\"\n  callfunction\n  return\n endfunction\nend\n" +
                           Store("r", "push 21 1 \"twice\"\ncallfunction") + "frame\n" +
                           Store("d", "push 0 \"deep\"\ncallfunction") + "frame\n"),
              nullptr);
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    EXPECT_EQ(Number(mv.m, "r"), 42.0f);
    EXPECT_EQ(sswMovieUpdate(mv.m), -1);  // endless recursion is refused, not a crash

    // A name with no function, a string or not, comes back onto the stack
    // (the arguments stay under it) and the block goes on.
    const struct {
        // The name comes back as the value on top, so Store saves it: "nothing" for the first
        // call, 7 for the other two. The update still returns 0.
        const char* call;
        const char* text;
    } unknown[] = {{"push \"nothing\"\ncallfunction", "nothing"},
                   {"push 7\ncallfunction", nullptr},
                   {"push \"_root\"\ngetvariable\npush 7\ncallmethod", nullptr}};
    for (const auto& c : unknown) {
        Movie other;
        ASSERT_NE(Load(other, std::string(kHead) + Store("u", c.call) + "frame\n"), nullptr) << c.call;
        ASSERT_EQ(sswMovieUpdate(other.m), 0) << c.call;
        if (c.text)
            EXPECT_EQ(Text(other.m, "u"), c.text);
        else
            EXPECT_EQ(Number(other.m, "u"), 7.0f) << c.call;
    }
}

TEST_F(SswTest, NamesResolveToChildrenPropertiesAndVariables) {
    Movie mv;
    // The script moves menu from x 10 to 33 through setmember, while its y of 20 is read back
    // through getmember, so both directions are checked on one object.
    ASSERT_NE(Load(mv, std::string(kHead) +
                           "sprite 1\nframe\nend\nsprite 2\nplace 1 1 name item at 5 0\nframe\nend\n"
                           "place 1 2 name menu at 10 20\n"
                           "actions\n push \"menu\"\n getvariable\n push \"_x\"\n push 33\n setmember\n"
                           " push \"unset\"\n getvariable\n pop\nend\n" +
                           Store("y", "push \"menu\"\ngetvariable\npush \"_y\"\ngetmember") + "frame\n"),
              nullptr);
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    SswObject* menu = sswFindObject(mv.m, nullptr, "_root.menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(sswFindObject(mv.m, nullptr, "_root.menu.item"), nullptr);
    // A null start means the root, which has no parent. An empty part between two dots and a name
    // of 80 characters also give null.
    EXPECT_EQ(sswFindObject(mv.m, nullptr, "_parent"), nullptr);
    EXPECT_EQ(sswFindObject(mv.m, nullptr, "menu..item"), nullptr);
    EXPECT_EQ(sswFindObject(mv.m, nullptr, std::string(80, 'm').c_str()), nullptr);
    float x = 0;
    sswGetX(mv.m, menu, &x);
    EXPECT_EQ(x, 33.0f);
    EXPECT_EQ(Number(mv.m, "y"), 20.0f);
    // A name read before it was set became a variable of the root, not a top-level one.
    SswTypedValue v{"unset", 0, {}};
    EXPECT_EQ(sswGetVariable(mv.m, &v), 0);
    EXPECT_EQ(v.type, 0);
}

// Timelines ----------------------------------------------------------------------------------

TEST_F(SswTest, RootTimelinesLoopOrStopAtTheirEnd) {
    Movie two, one;
    // With two frames the timeline goes back to the first after the last. With one frame there is
    // nothing to go back for, and the root is stopped instead.
    ASSERT_NE(Load(two, std::string(kHead) + "frame\nframe\n"), nullptr);
    ASSERT_NE(Load(one, std::string(kHead) + "frame\n"), nullptr);
    std::vector<int> frames, single;
    for (int i = 0; i < 4; ++i) {
        int f = -1, g = -1;
        ASSERT_EQ(sswMovieUpdate(two.m), 0);
        ASSERT_EQ(sswMovieUpdate(one.m), 0);
        sswGetCurrentFrame(two.m, sswGetRoot(two.m), &f);
        sswGetCurrentFrame(one.m, sswGetRoot(one.m), &g);
        // Frames are counted from 0 by the player and noted from 1 here.
        frames.push_back(f + 1), single.push_back(g + 1);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(single, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(sswObjectFlags(sswGetRoot(one.m)) & kObjStopped);
}

TEST_F(SswTest, ASpriteThatPlacesItselfFailsTheStepInsteadOfNestingWithoutEnd) {
    Movie mv;
    // Room for 2000 objects keeps the object pool from being what stops the nesting; the limit on
    // objectsUsed below shows that the step gave up long before the pool was full.
    ASSERT_NE(Load(mv, "movie version 6 rate 60 objects 2000\nsprite 1\nplace 1 1\nframe\nend\nplace 1 1\nframe\n"),
              nullptr);
    EXPECT_EQ(sswMovieUpdate(mv.m), -1);
    EXPECT_LE(mv.m->objectsUsed, 66u);
}

// An object a frame removes, or a loop back to the first frame does not place
// again, is gone at the end of that update, and only then.
TEST_F(SswTest, UnplacedObjectsAreFreedAtTheEndOfTheirUpdate) {
    Movie mv;
    ASSERT_NE(Load(mv, std::string(kHead) +
                           "sprite 1\nframe\nend\n"
                           "place 1 1\nplace 2 1\nframe\n"
                           "remove 1\nplace 3 1\nframe\n"
                           "frame\n"),
              nullptr);
    // Walks the root's children in sibling order, so the lists below check that order as well as
    // which objects are left.
    auto depths = [&] {
        std::vector<int> out;
        for (SswObject* c = sswGetFirstChild(mv.m, sswGetRoot(mv.m)); c; c = sswGetNextSibling(mv.m, c))
            out.push_back(c->depth);
        return out;
    };
    // Update 2 removes depth 1 and places depth 3; update 3 changes nothing. Update 4 loops to the
    // first frame, which places 1 and 2 but not 3, so 3 goes.
    const std::vector<std::vector<int>> expected = {{1, 2}, {2, 3}, {2, 3}, {1, 2}, {2, 3}};
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(sswMovieUpdate(mv.m), 0);
        EXPECT_EQ(depths(), expected[i]) << "update " << i + 1;
        // The 1 is the root. An object still waiting to be freed after its update would show up
        // here as one too many.
        EXPECT_EQ(mv.m->objectsUsed, 1 + expected[i].size()) << "update " << i + 1;
    }
}

TEST_F(SswTest, TheFrameRateSetsHowOftenTheTimelineSteps) {
    struct Case {
        // Steps taken in six updates. Rate 24 would give 2.4 and comes to 3, counting the step in
        // the first update. Rate 0 steps in every update, and 120 does no more than that: one step
        // an update is the limit.
        int rate, steps;
    } cases[] = {{60, 6}, {30, 3}, {24, 3}, {20, 2}, {0, 6}, {120, 6}};
    for (auto& c : cases) {
        Movie mv;
        std::string src = "movie version 6 rate " + std::to_string(c.rate) + "\n";
        // Ten frames are more than six updates can reach, so no loop back upsets the frame number.
        for (int i = 0; i < 10; ++i) src += "frame\n";
        ASSERT_NE(Load(mv, src), nullptr);
        for (int i = 0; i < 6; ++i) ASSERT_EQ(sswMovieUpdate(mv.m), 0);
        int f = -1;
        sswGetCurrentFrame(mv.m, sswGetRoot(mv.m), &f);
        EXPECT_EQ(f + 1, c.steps) << "rate " << c.rate;
    }
}

TEST_F(SswTest, AGotoReplaysFramesKeepingOnlyTheTargetFramesActions) {
    // Every frame adds 1 to count and writes its own number, from 1, to last. The two together
    // tell how many frames ran their actions and which was the latest.
    std::string sprite = "sprite 1\n";
    for (int f = 1; f <= 6; ++f)
        sprite += Store("count", "push \"_global\"\ngetvariable\npush \"count\"\ngetmember\nincrement") +
                  Store("last", "push " + std::to_string(f)) + "frame\n";
    Movie mv;
    ASSERT_NE(Load(mv, std::string(kHead) + sprite + "end\nplace 1 1 name s\nframe\n"), nullptr);
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    SswObject* s = sswFindChild(mv.m, nullptr, "s");
    int f = -1;
    sswGetCurrentFrame(mv.m, s, &f);
    ASSERT_EQ(f, 1);
    ASSERT_EQ(Number(mv.m, "count"), 2.0f);
    // The target counts from 0, so 4 is the fifth frame. The replay passes the third and fourth
    // without running their actions, and the fifth frame's run in the next update: count goes from
    // 2 to 3 and last becomes 5.
    ASSERT_EQ(sswGotoFrame(mv.m, s, 4), 0);
    ASSERT_EQ(sswMovieUpdate(mv.m), 0);
    sswGetCurrentFrame(mv.m, s, &f);
    EXPECT_EQ(f, 4);
    EXPECT_TRUE(sswObjectFlags(s) & kObjStopped);
    EXPECT_EQ(Number(mv.m, "count"), 3.0f);  // frames 3 and 4 ran no actions
    EXPECT_EQ(Number(mv.m, "last"), 5.0f);
    // The sprite has six frames, so the last valid index is 5.
    EXPECT_EQ(sswGotoFrame(mv.m, s, 9), -1);  // beyond the timeline's end
}

TEST_F(SswTest, APositionSetByAScriptHoldsAgainstTheFramesPlacementOnce) {
    // The Load handler moves the object in the clip-event pass, ahead of the
    // timeline: that frame's placement leaves it; the next frame's applies.
    Movie mv;
    ASSERT_NE(Load(mv, std::string(kHead) +
                           "sprite 1\nframe\nend\n"
                           "place 1 1 name a at 10 0\n on load\n  push \"_x\" 99\n  setvariable\n end\n"
                           "frame\nmodify 1 at 30 0\nframe\n"),
              nullptr);
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(sswMovieUpdate(mv.m), 0);
        float x = 0;
        sswGetX(mv.m, sswFindChild(mv.m, nullptr, "a"), &x);
        xs.push_back(x);
    }
    // Update 1 places the object at 10. In update 2 the handler sets 99 and the frame's move to 30
    // is held off. Update 3 loops back to the first placement at 10, and in update 4 the move to
    // 30 applies again.
    EXPECT_EQ(xs, (std::vector<float>{10, 99, 10, 30}));
}

// The clip-event pass is left out while no object has clip actions or a field
// the program set: a field the program set between updates still gives way to
// the next placement (the pass clears it), each time it is set, also after
// updates that left the pass out; clip actions run every update once their
// object is loaded.
TEST_F(SswTest, ProgramSetFieldsHoldOnceAndClipActionsRunEveryUpdate) {
    Movie mv;
    ASSERT_NE(Load(mv, std::string(kHead) + "sprite 1\nframe\nend\n"
                                            "place 1 1 name a at 10 0\nframe\nmodify 1 at 20 0\nframe\n"
                                            "modify 1 at 30 0\nframe\nmodify 1 at 40 0\nframe\n"),
              nullptr);
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        // Looked up anew in each turn. In the first it is still null, since the first update
        // places the object, but it is not used before the third.
        SswObject* a = sswFindChild(mv.m, nullptr, "a");
        // The third update places the object at 30, and that wins over the 99, just as it wins
        // over the 77 four updates later. Were the mark not cleared ahead of the timeline, 99 and
        // 77 would stay in the list.
        if (i == 2) sswSetX(mv.m, a, 99);
        if (i == 6) sswSetX(mv.m, a, 77);
        ASSERT_EQ(sswMovieUpdate(mv.m), 0);
        float x = 0;
        sswGetX(mv.m, sswFindChild(mv.m, nullptr, "a"), &x);
        xs.push_back(x);
    }
    EXPECT_EQ(xs, (std::vector<float>{10, 20, 30, 40, 10, 20, 30, 40}));

    // The timeline stops after its first frame: only the clip moves its object.
    Movie clip;
    // The handler adds 1 to _x in each enterframe. Updates 3 to 8 run it, which makes 6 out of
    // eight updates.
    ASSERT_NE(Load(clip, std::string(kHead) + "sprite 1\nframe\nend\n" +
                             "place 1 1 name a at 0 0\n on enterframe\n"
                             "  push \"_x\"\n  push \"_x\"\n  getvariable\n  push 1\n  add2\n  setvariable\n end\nframe\n"),
              nullptr);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(sswMovieUpdate(clip.m), 0);
    float x = 0;
    sswGetX(clip.m, sswFindChild(clip.m, nullptr, "a"), &x);
    EXPECT_EQ(x, 6.0f) << "placed in the first update, loaded in the second";
}

// Drawing ----------------------------------------------------------------------------------

struct DrawnPrims {
    // Points at primitives that stay linked in the group and belong to the player's buffers. The
    // pointers must not be used after the player is released.
    std::vector<Os2dStrips*> prims;
};
DrawnPrims Prims(Os2dGroup* g) {
    DrawnPrims d;
    // The cast relies on the list node being at the very start of a primitive. The list is only
    // read, so the group can still be drawn afterwards.
    for (ListNode* n = g->prims.head.next; osListIsData(n); n = n->next) d.prims.push_back(reinterpret_cast<Os2dStrips*>(n));
    return d;
}

// Gives each test one player that draws into one group. Both are taken down by the fixture,
// whatever the test did with the player before.
class SswDrawTest : public SswTest {
protected:
    Os2dGroup* group = nullptr;
    SswPlayer player{};
    std::vector<uint8_t> data;
    void SetUp() override {
        SswTest::SetUp();
        group = os2dCreateGroup(10, 0);
        os2dAddGroup(group);
    }
    void TearDown() override {
        os2dDeleteGroup(group);  // lets go of the primitives in the player's buffers first
        sswPlayerRelease(&player);
        SswTest::TearDown();
    }
    // The movie reads its tags from these bytes while it plays, so they are kept in the fixture.
    // For the same reason a test that creates a second movie has to release the player first: the
    // assignment replaces what the old one reads.
    bool Create(const std::string& src) {
        data = Compile(src);
        return sswPlayerCreate(&player, data.data(), uint32_t(data.size()), 0, group) == 1;
    }
};

TEST_F(SswDrawTest, ColourTransformsComposeClampAndCutTowardZero) {
    // The add part works on red and blue: 200 + 100 is clamped to 255, and 50 - 60 to 0. Alpha 50
    // makes 255 into 127.5, cut to 127. In the word red is the lowest byte and alpha the highest.
    ASSERT_TRUE(Create(std::string(kHead) +
                       "shape 1\n prim 0x50 colour 200 100 50 255\n  vertex -10.5 0\n  vertex 10.5 0\n  vertex 0 10\nend\n"
                       "place 1 1 name a add 100 0 -60 0\nframe\n"));
    sswPlayerStep(&player);
    SswObject* a = sswFindChild(player.movie, nullptr, "a");
    sswSetAlpha(player.movie, a, 50);
    sswPlayerUpdate(&player, 0, 0);
    DrawnPrims d = Prims(group);
    ASSERT_EQ(d.prims.size(), 1u);
    EXPECT_EQ(d.prims[0]->type, 10u);
    EXPECT_EQ(d.prims[0]->colour.word, 0x7F0064FFu);  // (255, 100, 0, 127)
    // A vertex without texture takes 10 bytes, with x at byte 4 and the depth at byte 8.
    // Coordinates round where colours are cut: -10.5 becomes -11 and 10.5 becomes 11.
    const uint8_t* v = static_cast<const uint8_t*>(d.prims[0]->vertices);
    EXPECT_EQ(ReadS16LE(v + 4), -11);
    EXPECT_EQ(ReadS16LE(v + 10 + 4), 11);
    EXPECT_EQ(ReadU16LE(v + 8), 65535);  // the player's depth
}

TEST_F(SswDrawTest, TexturedFansOverflowingTheTextureCacheAreCutIntoStrips) {
    struct Case {
        // Both textures are drawn as a fan of four vertices. The 128 x 128 one with a palette
        // stays a single primitive of type 10; the 256 x 256 true-colour one comes out as two
        // strips of 27 vertices each, type 5.
        const char* texture;
        int size;
        std::vector<uint32_t> types, counts;
    } cases[] = {
        {"texture pattern 128 128 200\n", 128, {10}, {4}},
        {"texture pattern 256 256 0 truecolour\n", 256, {5, 5}, {27, 27}},
    };
    for (auto& c : cases) {
        // The player from the case before must be gone before Create replaces its bytes. In the
        // first turn this releases a player that is still all zero.
        sswPlayerRelease(&player);
        std::string s = std::to_string(c.size);
        ASSERT_TRUE(Create(std::string(kHead) + c.texture + "shape 1\n prim 0x52 tex 0 colour 255 255 255 255\n" +
                           "  vertex 0 0 uv 0 0\n  vertex 100 0 uv " + s + " 0\n  vertex 100 100 uv " + s + " " + s +
                           "\n  vertex 0 100 uv 0 " + s + "\nend\nplace 1 1\nframe\n"))
            << c.texture;
        sswPlayerUpdate(&player, 1, 0);
        DrawnPrims d = Prims(group);
        std::vector<uint32_t> types, counts;
        for (auto* p : d.prims) types.push_back(p->type), counts.push_back(p->perStrip);
        EXPECT_EQ(types, c.types) << c.texture;
        EXPECT_EQ(counts, c.counts) << c.texture;
        for (auto* p : d.prims) EXPECT_EQ(p->texture, &player.textures[0]);
        // Takes this case's primitives out of the group, so the next case counts only its own.
        for (auto* p : d.prims) os2dRemovePrim(p);
    }
}

// A player released in the frame it drew (a screen a pop-up closes) takes
// its primitives out of the group before the draw: only the other player's
// stay, and the frame's draw reads nothing freed.
TEST_F(SswDrawTest, AReleasedPlayerTakesWhatItDrewOutOfItsGroup) {
    const std::string shape =
        std::string(kHead) + "shape 1\n prim 0x50\n  vertex 0 0\n  vertex 20 0\n  vertex 0 20\nend\nplace 1 1\nframe\n";
    std::vector<uint8_t> otherData = Compile(shape);
    // The fixture knows only its own player, so this one has to be released by the test itself.
    SswPlayer other{};
    ASSERT_EQ(sswPlayerCreate(&other, otherData.data(), uint32_t(otherData.size()), 0, group), 1);
    ASSERT_TRUE(Create(shape));
    sswPlayerUpdate(&other, 1, 0);
    // Two updates before a draw: both of the player's buffers hold entered primitives.
    sswPlayerUpdate(&player, 1, 0);
    sswPlayerUpdate(&player, 1, -1);
    // One from the other player and one from each of this player's two buffers.
    ASSERT_EQ(Prims(group).prims.size(), 3u);
    sswPlayerRelease(&player);
    DrawnPrims d = Prims(group);
    ASSERT_EQ(d.prims.size(), 1u);
    // A count of 1 would not tell whose primitive stayed; its address, the start of the other
    // player's first buffer, does.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(d.prims[0]), other.buffers[0]);
    // The draw also takes the primitives out of the group, which is why it is empty afterwards.
    os2dDraw();
    EXPECT_TRUE(Prims(group).prims.empty());
    sswPlayerRelease(&other);
}

TEST_F(SswDrawTest, BadPrimitivesAreRefusedAndTheRestDrawn) {
    // Texture 5 does not exist, as the movie has only texture 0. The next primitive has two
    // vertices and the one after it a single vertex. That leaves the last, with three, and it is
    // drawn as type 5.
    ASSERT_TRUE(Create(std::string(kHead) +
                       "texture pattern 16 16 4\n"
                       "shape 1\n prim 0x52 tex 5\n  vertex 0 0\n  vertex 1 0\n  vertex 1 1\n"
                       " prim 0x50\n  vertex 0 0\n  vertex 1 1\n"
                       " prim 0x10\n  vertex 0 0\n"
                       " prim 0x40 colour 1 2 3 4\n  vertex 0 0\n  vertex 1 0\n  vertex 1 1\nend\n"
                       "place 1 1\nframe\n"));
    sswPlayerUpdate(&player, 1, 0);
    DrawnPrims d = Prims(group);
    ASSERT_EQ(d.prims.size(), 1u);
    EXPECT_EQ(d.prims[0]->type, 5u);
}

TEST_F(SswDrawTest, AFrameBeyondTheDrawBufferIsRefused) {
    std::string fans;
    for (int i = 0; i < 8; ++i) fans += " prim 0x50\n  vertex 0 0\n  vertex 1 0\n  vertex 1 1\n";
    // The header sizes the draw buffer for one primitive of three vertices, while the shape asks
    // for eight fans.
    ASSERT_TRUE(Create("movie version 6 rate 60 prims 1 verts 3\nshape 1\n" + fans + "end\nplace 1 1\nframe\n"));
    sswPlayerStep(&player);
    // Render and draw are called one by one here because their results differ: placing the objects
    // succeeds, and only filling the buffer fails.
    ASSERT_EQ(sswRender(player.movie), 0);
    EXPECT_EQ(sswPlayerDraw(&player, 0), -1);
    // The bound that matters: what was written before the refusal stays within the buffer. Some of
    // the fans may have been entered, but not all eight.
    EXPECT_LE(player.fill[0], player.bufferSize);
    EXPECT_LT(Prims(group).prims.size(), 8u);
}

TEST_F(SswDrawTest, TreesDeeperThanTheTransformStackAreRefused) {
    // Each sprite places the one numbered below it, and sprite 2 places the shape. A depth of 7 is
    // the shape inside six sprites under the root.
    auto nest = [](int depth) {
        std::string s = std::string(kHead) + "shape 1\n prim 0x50\n  vertex 0 0\n  vertex 1 0\n  vertex 1 1\nend\n";
        for (int i = 2; i <= depth; ++i)
            s += "sprite " + std::to_string(i) + "\nplace 1 " + std::to_string(i - 1) + "\nframe\nend\n";
        return s + "place 1 " + std::to_string(depth) + "\nframe\n";
    };
    // Seven levels are the most that still render; with eight the same call returns -1.
    ASSERT_TRUE(Create(nest(7)));
    sswPlayerStep(&player);
    EXPECT_EQ(sswRender(player.movie), 0);
    sswPlayerRelease(&player);
    ASSERT_TRUE(Create(nest(8)));
    sswPlayerStep(&player);
    EXPECT_EQ(sswRender(player.movie), -1);
}

TEST_F(SswDrawTest, OnlyObjectsWhosePlacementChangedAreInstancedAgain) {
    ASSERT_TRUE(Create(std::string(kHead) +
                       "shape 1\n prim 0x50\n  vertex 0 0\n  vertex 20 0\n  vertex 0 20\nend\n"
                       "sprite 2\nplace 1 1\nframe\nend\n"
                       "place 1 2 name a\nplace 2 2 name b at 100 0\nframe\n"));
    sswPlayerUpdate(&player, 1, 0);
    SswObject* a = sswFindChild(player.movie, nullptr, "a");
    SswObject* b = sswFindChild(player.movie, nullptr, "b");
    // Objects name their children by index, and SswObj turns the index into a pointer.
    SswObject* bChild = SswObj(player.movie, b->child);
    const float bWorld = bChild->worldMatrix[2];
    sswSetX(player.movie, a, 50);
    sswMovieSetVisible(player.movie, b, 0);
    // The first frame's primitives are still linked because nothing has drawn the group. Without
    // this the count below would include them.
    for (auto* p : Prims(group).prims) os2dRemovePrim(p);
    sswPlayerUpdate(&player, 0, -1);
    DrawnPrims d = Prims(group);
    ASSERT_EQ(d.prims.size(), 1u);  // the hidden sprite draws nothing
    // The shape's first vertex is at x 0, so its x on screen is the new place of the sprite, 50.
    // It shows that the child follows when only its parent was moved.
    EXPECT_EQ(ReadS16LE(static_cast<const uint8_t*>(d.prims[0]->vertices) + 4), 50);
    EXPECT_EQ(bChild->worldMatrix[2], bWorld);
}

// A player that keeps what it drew against one that works everything out
// again every frame (no cached placements, no kept buffers), given the same
// changes: after each, and after frames of standing still, both hold the
// same primitives at the same places in their buffers.
class SswKeptDrawTest : public SswTest {
protected:
    // Each side has a group of its own, so the primitives of the two players can be listed apart.
    struct Side {
        Os2dGroup* group = nullptr;
        SswPlayer player{};
    };
    Side kept, fresh;
    std::vector<uint8_t> data;

    void SetUp() override {
        SswTest::SetUp();
        for (Side* s : {&kept, &fresh}) {
            s->group = os2dCreateGroup(10, 0);
            os2dAddGroup(s->group);
        }
    }
    void TearDown() override {
        for (Side* s : {&kept, &fresh}) {
            // The group goes before the player, since it still links primitives that lie in the
            // player's buffers.
            os2dDeleteGroup(s->group);
            sswPlayerRelease(&s->player);
        }
        SswTest::TearDown();
    }
    // Drops all that could be reused: each object's cached placement, the movie's note that
    // nothing changed, and the generations of both kept buffers. Generation 0 stands for a buffer
    // with nothing to reuse.
    static void Forget(SswPlayer& p) {
        SswMovie* m = p.movie;
        for (uint32_t i = 0; i < m->objectCount; ++i) m->objects[i].flags &= ~kObjCacheValid;
        m->renderDirty = true;
        if (SswKeptDraw* k = SswKeptDraws(m)) k[0].generation = k[1].generation = 0;
    }
    // Every primitive entered, as bytes: its place in the buffer drawn, its
    // fields, texture by index and vertices. The 2D layer then lets go of them.
    static std::vector<std::string> Drawn(Side& s) {
        std::vector<std::string> out;
        // The update switches `current` after drawing, so the buffer just drawn is the other one.
        const uint8_t* buffer = s.player.buffers[s.player.current ^ 1];
        // The primitives are gathered first because removing one unlinks its node, and a walk
        // along the list could not go on from there.
        std::vector<Os2dPrim*> prims;
        for (ListNode* n = s.group->prims.head.next; osListIsData(n); n = n->next)
            prims.push_back(reinterpret_cast<Os2dPrim*>(n));
        for (Os2dPrim* p : prims) {
            auto* st = static_cast<Os2dStrips*>(p);
            const auto* v = static_cast<const uint8_t*>(st->vertices);
            // Textured strips and fans, types 6 and 9, have 14-byte vertices, the others 10. A
            // wrong size would compare too few bytes or read past the vertices.
            const int size = p->type == 6 || p->type == 9 ? 14 : 10;
            // Addresses differ between the two players, so places are written as offsets into the
            // buffer, the texture as an index, or -1 for none, and the vertices as a distance from
            // their primitive.
            std::string d = std::to_string(reinterpret_cast<const uint8_t*>(p) - buffer) + " " +
                            std::to_string(p->type) + " " + std::to_string(p->flags) + " " +
                            std::to_string(p->colour.word) + " " + std::to_string(st->perStrip) + " " +
                            std::to_string(st->strips) + " " +
                            std::to_string(st->texture ? static_cast<Os2dTexture*>(st->texture) - s.player.textures
                                                       : -1) +
                            " " + std::to_string(v - reinterpret_cast<const uint8_t*>(p)) + ":";
            for (uint32_t i = 0; i < st->perStrip * uint32_t(size); ++i) d += std::to_string(v[i]) + ",";
            out.push_back(d);
            os2dRemovePrim(p);
        }
        return out;
    }
};

TEST_F(SswKeptDrawTest, AfterStandingStillAMovieDrawsWhatAFreshDrawWouldDraw) {
    data = Compile(std::string(kHead) +
                   "texture pattern 256 256 0 truecolour\n"
                   "shape 1\n prim 0x50 colour 200 100 50 255\n"
                   "  vertex 0 0\n  vertex 20 0\n  vertex 20 20\n  vertex 0 20\nend\n"
                   "shape 2\n prim 0x52 tex 0 colour 255 255 255 255\n  vertex 0 0 uv 0 0\n"
                   "  vertex 100 0 uv 256 0\n  vertex 100 100 uv 256 256\n  vertex 0 100 uv 0 256\nend\n"
                   "sprite 3\nplace 1 1 at 0 0\nframe\nmodify 1 at 10 0\nframe\nmodify 1 at 20 5\nframe\n"
                   "remove 1\nframe\nend\n"
                   "sprite 4\nplace 1 1 name still at 50 50\nplace 2 3 name clip at 0 100\nframe\nend\n"
                   "place 1 4 name group\nplace 2 2 name tex at 200 0\nplace 3 3 name hidden at 300 0\n"
                   "place 4 1 name last at 400 0\nframe\n");
    for (Side* s : {&kept, &fresh})
        ASSERT_EQ(sswPlayerCreate(&s->player, data.data(), uint32_t(data.size()), 0, s->group), 1);
    // Each side has its own objects, so a change has to look up its target by path in the movie it
    // is given.
    auto find = [](Side& s, const char* path) { return sswFindObject(s.player.movie, nullptr, path); };
    // The changes build on each other: each starts from what the ones before it left, on both
    // sides alike. Their order matters, as with "shown again", which undoes the line above it.
    struct Change {
        const char* what;
        std::function<void(Side&)> apply;
        bool still;  // nothing drawn moves afterwards: both buffers are entered again
    } changes[] = {
        {"a clip hidden, another stopped",
         [&](Side& s) {
             sswMovieSetVisible(s.player.movie, find(s, "hidden"), 0);
             sswObjectStop(s.player.movie, find(s, "group.clip"));
         },
         true},
        {"a shown object moved", [&](Side& s) { sswSetX(s.player.movie, find(s, "group.still"), 70); }, true},
        {"an object in a hidden clip moved",
         [&](Side& s) { sswSetX(s.player.movie, sswGetFirstChild(s.player.movie, find(s, "hidden")), 5); }, true},
        {"the playing hidden clip shown", [&](Side& s) { sswMovieSetVisible(s.player.movie, find(s, "hidden"), 1); },
         false},
        {"hidden again", [&](Side& s) { sswMovieSetVisible(s.player.movie, find(s, "hidden"), 0); }, true},
        {"a stopped clip plays on, removing and placing its shape",
         [&](Side& s) { sswObjectPlay(s.player.movie, find(s, "group.clip")); }, false},
        {"stopped again", [&](Side& s) { sswObjectStop(s.player.movie, find(s, "group.clip")); }, true},
        {"a goto", [&](Side& s) { sswGotoFrame(s.player.movie, find(s, "group.clip"), 2); }, true},
        {"the group's alpha", [&](Side& s) { sswSetAlpha(s.player.movie, find(s, "group"), 50); }, true},
        {"the group hidden", [&](Side& s) { sswMovieSetVisible(s.player.movie, find(s, "group"), 0); }, true},
        {"the group shown", [&](Side& s) { sswMovieSetVisible(s.player.movie, find(s, "group"), 1); }, true},
        {"one between others hidden", [&](Side& s) { sswMovieSetVisible(s.player.movie, find(s, "tex"), 0); }, true},
        {"shown again", [&](Side& s) { sswMovieSetVisible(s.player.movie, find(s, "tex"), 1); }, true},
        {"the player's depth", [&](Side& s) { s.player.depth = 100; }, true},
    };
    sswPlayerUpdate(&kept.player, 1, 0);
    sswPlayerUpdate(&fresh.player, 1, 0);
    // The first frame's primitives are listed only to get them out of the groups, so the loop
    // starts from empty lists.
    Drawn(kept), Drawn(fresh);
    for (const Change& c : changes) {
        c.apply(kept), c.apply(fresh);
        // Five frames use both buffers more than once and take the playing clip, which has four
        // frames, through a full round.
        for (int frame = 0; frame < 5; ++frame) {
            // Repeated every frame, because each update of the fresh side fills its caches again.
            Forget(fresh.player);
            sswPlayerUpdate(&kept.player, 1, -1);
            sswPlayerUpdate(&fresh.player, 1, -1);
            const std::vector<std::string> k = Drawn(kept), f = Drawn(fresh);
            // Two empty lists would be equal as well, so there has to be something drawn for the
            // comparison to mean anything.
            ASSERT_FALSE(f.empty()) << c.what;
            ASSERT_EQ(k, f) << c.what << ", frame " << frame;
        }
        if (c.still) {
            const SswKeptDraw* k = SswKeptDraws(kept.player.movie);
            ASSERT_NE(k, nullptr);
            // Equal frames alone would also come from drawing everything again. Both buffers
            // carrying the movie's current generation shows that they were kept, and 0 would mean
            // nothing was.
            EXPECT_NE(k[0].generation, 0u) << c.what;
            EXPECT_EQ(k[0].generation, kept.player.movie->drawGeneration) << c.what;
            EXPECT_EQ(k[1].generation, kept.player.movie->drawGeneration) << c.what;
        }
    }
}

// Values -------------------------------------------------------------------------------------

TEST_F(SswDrawTest, BindingsCarryValuesByTheirModes) {
    ASSERT_TRUE(Create(std::string(kHead) +
                       Store("a", "push 0") + Store("b", "push 0") + Store("c", "push 2.9") + Store("d", "push 0") +
                       "frame\n" + Store("b", "push 5") + Store("d", "push 8") + "frame\n"));
    int32_t a = 7, b = 3, c = 0, d = 4;
    // Each binding links to the next through its first field, so the list is built from its end:
    // ba leads to bb, bc and bd.
    SswValueBinding bd{nullptr, "d", &d, 4};
    SswValueBinding bc{&bd, "c", &c, 1};
    SswValueBinding bb{&bc, "b", &b, 2};
    SswValueBinding ba{&bb, "a", &a, 0};
    // Has to be set before the first step, because the modes that act once do so there.
    player.bindings = &ba;
    sswPlayerStep(&player);
    // Mode 0 carries the program's 7 into the movie over the 0 its frame stored. Mode 2 does the
    // same with 3, but once, and is then -1. Mode 1 goes the other way and cuts 2.9 to 2. Mode 4
    // sends 4 once and then turns into mode 1.
    EXPECT_EQ(Number(player.movie, "a"), 7.0f);
    EXPECT_EQ(Number(player.movie, "b"), 3.0f);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(Number(player.movie, "d"), 4.0f);
    EXPECT_EQ(bb.mode, -1);
    EXPECT_EQ(bd.mode, 1);
    sswPlayerStep(&player);
    EXPECT_EQ(Number(player.movie, "b"), 5.0f);  // spent: the movie's value stays
    EXPECT_EQ(d, 8);                             // now follows the movie
}

TEST_F(SswTest, SettingAnUnknownVariableCreatesItWithZeroFirst) {
    Movie mv;
    ASSERT_NE(Load(mv, std::string(kHead) + "frame\n"), nullptr);
    SswTypedValue v{"n", 1, {}};
    v.value.i = 9;
    // The first call only creates the variable, with 0 instead of the 9 it was given; the same
    // call again stores the value. A caller who needs the value at once has to set it twice.
    ASSERT_EQ(sswSetVariable(mv.m, &v), 0);
    EXPECT_EQ(Number(mv.m, "n"), 0.0f);
    ASSERT_EQ(sswSetVariable(mv.m, &v), 0);
    EXPECT_EQ(Number(mv.m, "n"), 9.0f);
    SswTypedValue at{nullptr, 0, {}};
    ASSERT_EQ(sswGetVariableAt(mv.m, 0, &at), 0);
    EXPECT_STREQ(at.name, "n");
    // The value was given as type 1 but is kept as type 2.
    EXPECT_EQ(at.type, 2);
    // There is one variable, so index 1 is already past the end.
    EXPECT_EQ(sswGetVariableAt(mv.m, 1, &at), -1);
}

}  // namespace

TEST(SswCoordinates, ScreenAndTextureCoordinatesRoundAndClamp) {
    const float nan = std::nanf(""), inf = INFINITY;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The result is then held to the
    // signed 16-bit range for the screen and to 0 to 65535 for textures, so 32767.5 gives 32767
    // and 32768. Infinities end at the limits and NaN gives 0.
    struct Case {
        float v;
        int screen, texel;
    } cases[] = {{0.0f, 0, 0},
                 {-0.0f, 0, 0},
                 {0.49f, 0, 0},
                 {0.5f, 1, 1},
                 {2.5f, 3, 3},
                 {-2.5f, -3, 0},
                 {-0.5f, -1, 0},
                 {-0.49f, 0, 0},
                 {7.99f, 8, 8},
                 {-7.6f, -8, 0},
                 {32766.6f, 32767, 32767},
                 {32767.5f, 32767, 32768},
                 {-32768.4f, -32768, 0},
                 {-32769.0f, -32768, 0},
                 {65534.4f, 32767, 65534},
                 {65534.5f, 32767, 65535},
                 {1e9f, 32767, 65535},
                 {-1e9f, -32768, 0},
                 {inf, 32767, 65535},
                 {-inf, -32768, 0},
                 {nan, 0, 0}};
    // NaN equals nothing, itself included, but the comparisons here are between the integer
    // results, so its case works like the others.
    for (const Case& c : cases) {
        EXPECT_EQ(sswRound16(c.v), c.screen) << c.v;
        EXPECT_EQ(sswTex16(c.v), c.texel) << c.v;
    }
}
