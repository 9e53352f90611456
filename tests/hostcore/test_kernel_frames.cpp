// The stand-in's threads and the frame loop: every frame's vertical-blank
// wait hands the other threads their share, whether or not the scene waits.
#include <gtest/gtest.h>

#include <atomic>

#include "host/Kernel.h"
#include "hostcore/control/KernelControl.h"
#include "hostcore/control/StandIn.h"

namespace {

std::atomic<int> g_kernelFramePasses{0};
std::atomic<bool> g_kernelFrameStop{false};

// A slow loop, as a disc reader is on a busy machine: each pass sleeps far
// longer than a frame of the runner takes.
int KernelFrameLoop(unsigned, void*) {
    while (!g_kernelFrameStop) {
        ThreadDelay(20000);
        ++g_kernelFramePasses;
    }
    return ExitThread(0);
}

TEST(KernelFrameTest, EachFrameLetsARunningThreadMakeAPass) {
    StandIn::Reset();
    g_kernelFramePasses = 0;
    g_kernelFrameStop = false;
    const int id = CreateThread("KernelFrameLoop", &KernelFrameLoop, 64, 4096, 0, nullptr);
    ASSERT_GT(id, 0);
    ASSERT_EQ(StartThread(id, 0, nullptr), 0);
    // Without the frame's wait, ten frames run in well under one pass.
    for (uint32_t frame = 0; frame < 10; ++frame) StandIn::BeginFrame(frame);
    EXPECT_GE(g_kernelFramePasses.load() + 1, 9);
    g_kernelFrameStop = true;
    WaitThreadEnd(id, nullptr);
    DeleteThread(id);
    EXPECT_EQ(KernelControl::LiveThreads(), 0);
    StandIn::Reset();
}

}  // namespace
