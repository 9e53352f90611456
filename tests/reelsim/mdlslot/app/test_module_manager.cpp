/*
 * Drives the module manager with scripted modules and checks the order in which it runs them. Each
 * scripted module logs its id in g_runs and returns the next entry of g_answers, which the manager
 * turns into the next id. RunFrom resets these globals and the manager's state before each run, so
 * cases don't affect one another. The later tests set ids directly, restore a saved state and
 * check the program's own tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdlslot/src/mdlmanager.h"
#include "zekos/src/oscontrol.h"
#include "zekos/src/ospara.h"

namespace {

// Modules that record their runs and answer from a script per id.
std::vector<int32_t> g_runs;
std::vector<int32_t> g_answers;  // consumed in order; 43 when used up

// A used-up script answers exit, so a run that goes on longer than expected ends with a wrong log
// instead of looping forever.
int32_t Next() {
    if (g_answers.empty()) return kMdlExit;
    const int32_t r = g_answers.front();
    g_answers.erase(g_answers.begin());
    return r;
}
template <int Id>
int32_t Module(int32_t, int32_t) {
    g_runs.push_back(Id);
    return Next();
}
// Module 4 chooses 3 itself and stays (-1).
int32_t Chooser(int32_t, int32_t) {
    g_runs.push_back(4);
    const int32_t r = Next();
    if (r == kMdlStay) mdlSetNext(3);
    return r;
}
// Row 43 is there to be caught: if the manager ran the exit module, 43 would appear in g_runs and
// the expected {1} would fail.
const ModuleEntry kTable[] = {{0, Module<0>}, {1, Module<1>}, {2, Module<2>},
                              {3, Module<3>}, {4, Chooser},   {43, Module<43>}};
int g_frames = 0;
void Frame() { ++g_frames; }

std::vector<int32_t> RunFrom(int32_t start, std::vector<int32_t> answers) {
    g_runs.clear();
    g_answers = answers;
    g_frames = 0;
    // The state must be cleared before the start id is set, or ids from an earlier run would
    // remain as current and previous.
    mdlInitState(nullptr);
    mdlSetNext(start);
    mdlRun(kTable, 6, 0, Frame);
    return g_runs;
}

// The first case traced: 2 answers 3, 3 goes back to 2, 2 back to 3, 3 back to 2, and 2 then
// exits, which gives the runs 2, 3, 2, 3, 2.
TEST(ModuleManager, FollowsEachKindOfResult) {
    struct Case {
        const char* what;
        int32_t start;
        std::vector<int32_t> answers;
        std::vector<int32_t> runs;
    } cases[] = {
        // From 2 to 3: back twice swaps the two ids each time.
        {"back ping-pongs", 2, {3, kMdlBack, kMdlBack, kMdlBack, 43}, {2, 3, 2, 3, 2}},
        {"stay after choosing goes there", 4, {kMdlStay, 43}, {4, 3}},
        {"stay alone runs again", 1, {kMdlStay, kMdlStay, 43}, {1, 1, 1}},
        {"exit ends at once (its row never runs)", 1, {43}, {1}},
        {"0 is root", 1, {0, 43}, {1, 0}},
        {"an id below -2 is an id (none: root)", 1, {-5, 43}, {1, 0}},
        {"an id without a module goes to root", 1, {10, 43}, {1, 0}},
        {"an id of 44 or more goes to root", 1, {44, 43}, {1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunFrom(c.start, c.answers), c.runs) << c.what;
        EXPECT_EQ(mdlGetCurrent(), kMdlExit) << c.what;
    }
    RunFrom(1, {kMdlStay, kMdlStay, 43});
    // The module that answers exit gets its frame too: two stays and one exit make three.
    EXPECT_EQ(g_frames, 3) << "one frame after each module";
}

TEST(ModuleManager, AProgramMadeInactiveStartsNoFurtherModule) {
    ParaBlock para;
    osParaInit(&para);
    const ModuleEntry table[] = {{1,
                                  [](int32_t, int32_t) {
                                      g_runs.push_back(1);
                                      osParaSetActive(false);
                                      return int32_t(2);
                                  }},
                                 {2, Module<2>}};
    g_runs.clear();
    mdlInitState(nullptr);
    mdlSetNext(1);
    mdlRun(table, 2, 0, nullptr);
    EXPECT_EQ(g_runs, (std::vector<int32_t>{1}));
    EXPECT_EQ(mdlGetCurrent(), 2) << "the result is still followed";
    osParaResetForTests();
}

TEST(ModuleManager, BackSwapsCurrentAndPrevious) {
    mdlInitState(nullptr);
    mdlSetNext(5);
    mdlSetNext(7);
    EXPECT_EQ(mdlGetPrevious(), 5);
    mdlBack();
    EXPECT_EQ(mdlGetCurrent(), 5);
    EXPECT_EQ(mdlGetPrevious(), 7);
}

TEST(ModuleManager, ASavedStateIsTakenOnlyWithItsMagic) {
    // The second field is the previous id and the third the current one, as the getters below
    // confirm.
    ModuleState saved = {{'P', 'M', 'M', 'G'}, 25, 3, 0};
    EXPECT_EQ(mdlInitState(&saved), 1);
    EXPECT_EQ(mdlGetCurrent(), 3);
    EXPECT_EQ(mdlGetPrevious(), 25);
    // One wrong letter is enough for refusal, and both ids then drop to 0 instead of keeping the 3
    // and 25 taken above.
    ModuleState foreign = {{'X', 'M', 'M', 'G'}, 25, 3, 0};
    EXPECT_EQ(mdlInitState(&foreign), 0);
    EXPECT_EQ(mdlGetCurrent(), 0);
    EXPECT_EQ(mdlGetPrevious(), 0);
}

TEST(ModuleManager, TheTablesOfTheProgram) {
    EXPECT_EQ(g_mdlTableRows, 38);
    EXPECT_EQ(mdlGetNameCount(), 44);
    for (int32_t id = 0; id < 44; ++id) EXPECT_EQ(mdlGetNameEntry(id)->endFlag, id == 43 ? -1 : 0) << id;
    EXPECT_STREQ(mdlGetName(1), "slot simulator");
    EXPECT_STREQ(mdlGetName(43), "exit");
    EXPECT_EQ(mdlGetName(44), nullptr);
    for (int32_t missing : {10, 27, 28, 30, 31, 43})
        for (int32_t i = 0; i < g_mdlTableRows; ++i) EXPECT_NE(g_mdlTable[i].id, missing);
    // The small modules answer as the table says.
    const struct { int32_t id, result; } rows[] = {{9, 0}, {20, 5}, {29, kMdlBack}, {42, 0}};
    for (const auto& row : rows) {
        mdlInitState(nullptr);
        mdlSetNext(row.id);
        EXPECT_EQ(mdlExecCurrent(g_mdlTable, g_mdlTableRows), row.result) << row.id;
    }
}

}  // namespace
