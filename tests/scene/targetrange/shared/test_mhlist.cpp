// The shooting gallery's list library: capacity, index reuse, removal by
// data pointer, and the assertion that ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/KernelControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/common/gallery/MhList.h"

namespace {

// Carries the exit status out of the library as an exception, so a test can observe the end of the
// program and go on.
struct MhListExitCalled {
    int status;
};
// Throwing keeps the promise not to return: control never comes back to the code after the failed
// assertion.
[[noreturn]] void MhListTestExit(int status) { throw MhListExitCalled{status}; }

class MhListTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        KernelControl::SetExitHook(&MhListTestExit);
        gs_MhList_InitList(&list_);
        // Both vectors get their full size before any address is taken. The list links the nodes
        // themselves, so a later reallocation would leave it with dangling pointers. 130 entries
        // leave room for a node beyond the capacity.
        nodes_.resize(130);
        data_.resize(130);
    }
    // Removed again so that an exit in a later test does not throw this fixture's exception.
    void TearDown() override { KernelControl::SetExitHook(nullptr); }
    // Returns the index the list assigned, or a negative number on failure: a result code of 1
    // becomes -2, which no index can equal.
    int Push(int i) {
        nodes_[i] = MhListNode{MHNODE_ORDINARY, 0, &data_[i], nullptr, nullptr};
        int index = -1;
        const int rc = gs_MhList_PushbackNode(&list_, &nodes_[i], &index);
        return rc == 0 ? index : -1 - rc;
    }
    // The data of the linked nodes, start to end.
    std::vector<int*> Order() const {
        std::vector<int*> out;
        // The list's start and end are nodes inside the head, not data, so the walk begins after
        // one and stops at the other. An empty list yields nothing.
        for (const MhListNode* n = list_.start.next; n != &list_.end; n = n->next) out.push_back(static_cast<int*>(n->data));
        return out;
    }
    MhListHead list_;
    std::vector<MhListNode> nodes_;
    std::vector<int> data_;
};

TEST_F(MhListTest, TheHundredAndTwentyNinthPushFailsAndChangesNothing) {
    for (int i = 0; i < MHLIST_CAPACITY; ++i) ASSERT_EQ(i, Push(i));
    const std::vector<int*> before = Order();
    nodes_[128] = MhListNode{MHNODE_ORDINARY, 0, &data_[128], nullptr, nullptr};
    // The index pointer may be null when the caller has no use for it.
    EXPECT_EQ(1, gs_MhList_PushbackNode(&list_, &nodes_[128], nullptr));
    EXPECT_EQ(MHLIST_CAPACITY, list_.count);
    EXPECT_EQ(before, Order());
    // The refused node was not linked, not even halfway.
    EXPECT_EQ(nullptr, nodes_[128].next);
}

TEST_F(MhListTest, AFreedIndexIsTakenAgainFirstAndOrderStaysByLinks) {
    for (int i = 0; i < 3; ++i) Push(i);
    ASSERT_EQ(0, gs_MhList_RemoveNodeDataAddr(&list_, &data_[0]));
    EXPECT_EQ(2, list_.count);
    EXPECT_EQ(0, Push(3));  // index 0 again, though it goes to the back
    EXPECT_EQ((std::vector<int*>{&data_[1], &data_[2], &data_[3]}), Order());
    int index = -1;
    nodes_[4] = MhListNode{MHNODE_ORDINARY, 0, &data_[4], nullptr, nullptr};
    ASSERT_EQ(0, gs_MhList_PushfrontNode(&list_, &nodes_[4], &index));
    // An index names a storage place, not a position: 0, 1 and 2 are in use, so the node put at
    // the front gets 3.
    EXPECT_EQ(3, index);
    EXPECT_EQ(&data_[4], Order().front());
}

TEST_F(MhListTest, RemovalsThatFindNothingReportAndLeaveTheListAlone) {
    Push(0);
    Push(1);
    // Zero, like the data in the list, so a removal that compared values and not addresses would
    // wrongly find a match.
    int stranger = 0;
    EXPECT_EQ(1, gs_MhList_RemoveNodeDataAddr(&list_, &stranger));
    EXPECT_EQ(2, list_.count);
    EXPECT_EQ((std::vector<int*>{&data_[0], &data_[1]}), Order());

    gs_MhList_ClearNode(&list_);
    EXPECT_EQ(1, gs_MhList_IsEmpty(&list_));
    EXPECT_EQ(list_.start.next, &list_.end);
    Console::Clear();
    // Removing from an empty list is reported and returned as 1; unlike a null node it does not
    // end the program.
    EXPECT_EQ(1, gs_MhList_RemoveBackNode(&list_));
    EXPECT_NE(std::string::npos, Console::Text().find("gs_MhList_RemoveBackNode() listSize == 0"));
    gs_MhList_ClearNode(&list_);  // an empty list: nothing to do
    EXPECT_EQ(0, list_.count);
}

TEST_F(MhListTest, ABrokenPreconditionPrintsAndEndsTheProgram) {
    Console::Clear();
    HostTrace::Reset();
    try {
        gs_MhList_PushbackNode(&list_, nullptr, nullptr);
        // Reached only if the call returns, which the throwing exit hook should prevent.
        FAIL() << "the program went on";
    } catch (const MhListExitCalled& e) {
        EXPECT_EQ(1, e.status);
    }
    EXPECT_NE(std::string::npos, Console::Text().find("MhAssertExpr() gs_MhList_PushbackNode 2\n"));
    EXPECT_NE(std::string::npos, Console::Text().find("MhAssertExpr() program exit\n"));
    const TraceRecord* end = HostTrace::Last("ExitProgram");
    ASSERT_NE(end, nullptr) << "ended by the console's exit";
    EXPECT_EQ(end->args[0].i, 1);
    EXPECT_EQ(0, list_.count);
}

}  // namespace
