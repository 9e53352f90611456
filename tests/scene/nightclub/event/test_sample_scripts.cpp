// The club's sample scripts compile, hold every label the visit's states
// play (with their inner entries), and start every event and immediate
// action of the club's command.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "hostcore/SequenceScript.h"
#include "test_paths.h"

namespace {
// Compiles the club's .seq sources once into a shared list of entries and errors, then tests that
// list without running any script. Scripts() fills the list on first use, and Find() picks one
// entry by its hashed name and decodes it into a Program. The tests check in turn that nothing
// failed to compile, that the wanted sequences and inner labels exist, and that the wanted events
// are named by some command. They only read the shared list, so they can run alone or in any
// order.
struct Compiled {
    std::vector<SequenceScript::Entry> entries;
    std::vector<SequenceScript::Error> errors;
};

// The static result is filled by whichever test calls first, so a failure reported while loading
// shows up under that test. Either vector being non-empty counts as already compiled, which keeps
// a compile that gave only errors from being repeated.
const Compiled& Scripts() {
    static Compiled c;
    if (!c.entries.empty() || !c.errors.empty()) return c;
    SequenceScript::Declarations decls;
    SequenceScript::DeclareEngineCommands(&decls);
    // One declarations object goes through every Compile call in this order, so keep the order
    // when a file relies on declarations made before it.
    for (const char* file : {"commands.seq", "visit.seq", "talk.seq", "interlude.seq", "after.seq"}) {
        std::ifstream in(std::string(HS_CLUB_SCRIPTS) + "/" + file);
        std::ostringstream s;
        s << in.rdbuf();
        // A file that can't be opened also reads as empty text, so a wrong path is reported here
        // by file name instead of passing as a script with no errors.
        EXPECT_FALSE(s.str().empty()) << file;
        SequenceScript::Compile(s.str(), &decls, &c.entries, &c.errors);
    }
    return c;
}

// Returns `out` itself, so the result lives only as long as the caller's Program and is
// overwritten by the next call with the same one. Null means either that no entry has the key or
// that its data could not be read; the reason in `why` is dropped.
const SequenceScript::Program* Find(const std::string& name, SequenceScript::Program* out) {
    for (const auto& e : Scripts().entries)
        if (e.key == HashName(name.c_str())) {
            std::string why;
            return SequenceScript::Read(e.data.data(), uint32_t(e.data.size()), out, &why) ? out : nullptr;
        }
    return nullptr;
}

TEST(ClubScripts, Compile) {
    // Each error becomes its own failure, so one run lists them all.
    for (const auto& e : Scripts().errors) ADD_FAILURE() << "line " << e.line << ": " << e.what;
    // The lower bound catches a compile that yields little or nothing, which the error loop alone
    // would let through.
    EXPECT_GT(Scripts().entries.size(), 100u);
}

TEST(ClubScripts, HoldEveryLabelTheStatesPlay) {
    std::vector<std::string> labels = {
        "enter1",    "greeting1",    "greeting3",    "greeting4",  "greeting5",    "namecard1",    "order1A",
        "order1B",   "order1R",      "order2A",      "order2R",    "order3A",      "order4",       "changeclothes1",
        "present1",  "present2",     "present3",     "present6",   "scrounge1",    "scrounge2",    "scrounge3",
        "scrounge4", "extension1",   "extension2",   "extension3", "terminating1", "account1",     "account2",
        "talk_LxPx", "battlestart1", "battlestart2", "battle1",    "battle1R",     "battlerival1", "battlerival2",
        "ending1",   "substory1",    "afterP1"};
    for (int n = 1; n <= 7; ++n) labels.push_back("exit" + std::to_string(n));
    for (int n = 1; n <= 6; ++n)
        labels.push_back("afterA" + std::to_string(n)), labels.push_back("afterB" + std::to_string(n));
    for (int n = 1; n <= 3; ++n) labels.push_back("afterE" + std::to_string(n));
    for (int n = 1; n <= 3; ++n)
        labels.push_back("helpstart" + std::to_string(n)), labels.push_back("helpend" + std::to_string(n));
    for (int n = 1; n <= 5; ++n) labels.push_back("helptalk" + std::to_string(n));
    for (char k : {'A', 'B', 'C'})
        for (int n = 1; n <= 3; ++n) labels.push_back(std::string("heataction") + k + std::to_string(n));
    for (const char* t : {"L1N1", "L1N2", "L1N3", "L1N4", "L2N1", "L2N2", "L2N3", "L2N4", "L3N1", "L3N2",
                          "L3N3", "L3N4", "L1S1", "L2S1", "L2S2", "L3S1", "L3S2", "L4S1", "L4S2", "L4S3"})
        labels.push_back(std::string("talk_") + t);
    // Counts through three levels of nine: c = 0 gives talk_L1P1, c = 8 talk_L1P9, c = 9 talk_L2P1
    // and c = 26 talk_L3P9.
    for (int c = 0; c < 27; ++c)
        labels.push_back("talk_L" + std::to_string(c / 9 + 1) + "P" + std::to_string(c % 9 + 1));
    SequenceScript::Program p;
    // One Program is reused for the whole list, as only the lookup's success matters here. EXPECT
    // lets the loop go on and name every label that is absent.
    for (const std::string& l : labels) EXPECT_NE(Find(l, &p), nullptr) << l;

    // Inner entries the states start at.
    struct Inner {
        const char* sequence;
        std::vector<const char*> entries;
    };
    const Inner inner[] = {
        {"order1R", {"NONE", "DOWN", "EVEN", "UP"}},
        {"order2R", {"NONE", "DOWN", "EVEN", "UP"}},
        {"talk_L1N1", {"FIRST"}},
        {"heatactionA1", {"HEATACTION_END"}},
        {"heatactionB1", {"HEATACTION_END"}},
        {"heatactionC1", {"HEATACTION_END"}},
        {"battle1R",
         {"PRAISE_GREAT_A", "PRAISE_GREAT_B", "PRAISE_GREAT_C", "PRAISE_POOR", "ORDER_GREAT", "ORDER_GOOD",
          "ORDER_POOR", "NONE"}},
    };
    for (const Inner& i : inner) {
        // This has to stop the test: after a failed lookup `p` would not hold this sequence, and
        // the keys below would be compared with the wrong labels.
        ASSERT_NE(Find(i.sequence, &p), nullptr) << i.sequence;
        std::set<uint32_t> keys;
        // The labels are gathered per sequence because names repeat between them: NONE is wanted
        // in order1R, order2R and battle1R, and each must have its own.
        for (const auto& l : p.labels) keys.insert(l.first);
        for (const char* e : i.entries) EXPECT_TRUE(keys.count(HashName(e))) << i.sequence << " " << e;
    }
}

// Gathers the argument hashes of the nightclubevent commands across all entries, then looks for
// each expected name. A command only has to be present in some sequence; whether play ever reaches
// it is not tested.
TEST(ClubScripts, StartEveryEventAndImmediateAction) {
    std::set<uint32_t> used;
    for (const auto& e : Scripts().entries) {
        SequenceScript::Program p;
        std::string why;
        // Stops at the first unreadable entry and names it, since a partly filled set would report
        // events as missing that are merely unread.
        ASSERT_TRUE(SequenceScript::Read(e.data.data(), uint32_t(e.data.size()), &p, &why)) << e.name;
        // An operation counts only if it is a command, its `a` is the nightclubevent hash and its
        // `c` is 1; `b` is then the index of its value in the program's args.
        for (const auto& op : p.ops)
            if (op.kind == SequenceScript::kCommand && op.a == HashName("nightclubevent") && op.c == 1)
                used.insert(p.args[op.b].value);
    }
    for (const char* name : {"ORDER_DRINK",      "ORDER_FOODS",      "PRESENT",           "NAMECARD",
                             "ACCOUNT",          "BATTLEPRAISE",     "BATTLEORDER_DRINK", "BATTLEORDER_FOODS",
                             "HEATACTION",       "HEATACTION_LAST",  "ILLUSTRATION",      "FLUSH",
                             "ITEM_NAMECARD",    "HA3_CREAM_ON",     "HA3_CREAM_OFF",     "HA3_OSHIBORI_ON",
                             "HA3_OSHIBORI_OFF", "HA3_CUTIN",        "SCROUNGE",          "AFTER_LIKABILITY",
                             "KISSMARK",         "FADEEFFECT",       "BATTLESTART",       "GUIDE_NORMAL_START",
                             "GUIDE_NORMAL_END", "GUIDE_HEAT_START", "GUIDE_HEAT_END",    "GUIDE_BATTLE_START",
                             "GUIDE_BATTLE_END", "CHANGE_CLOTHES"})
        EXPECT_TRUE(used.count(HashName(name))) << name;
}
}  // namespace
