// The console's lines as printed: short and long, and errors kept apart.
#include <gtest/gtest.h>

#include <string>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { StandIn::Reset(); }
    void TearDown() override { StandIn::Reset(); }
};

// Lines on either side of the formatting buffer's size come out whole.
TEST_F(ConsoleTest, LinesOfAnyLengthArePrintedWhole) {
    for (const size_t length : {size_t(0), size_t(1), size_t(254), size_t(255), size_t(256), size_t(1000)}) {
        SCOPED_TRACE(length);
        Console::Clear();
        const std::string word(length, 'w');
        EXPECT_EQ(int(length + 4), HostPrintf("%s %d\n", word.c_str(), 42));
        EXPECT_EQ(word + " 42\n", Console::Text());
    }
    Console::Clear();
    const std::string longCause(400, 'c');
    HostError("failed: %s\n", longCause.c_str());
    ASSERT_EQ(1u, Console::Errors().size());
    EXPECT_EQ("failed: " + longCause, Console::Errors()[0]);
    EXPECT_EQ("error: failed: " + longCause + "\n", Console::Text());
}

}  // namespace
