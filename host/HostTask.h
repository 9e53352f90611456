// hostcore's background task list and its environment record.
#pragma once
#include <cstdint>

// The host's background task list (HostTaskPtr).
class HostTask {
public:
    void Reset();
    void Begin();
    int Resets() const { return resets_; }

private:
    int resets_ = 0;
};
extern HostTask* HostTaskPtr;

// hostcore's environment record: word 1 tells how the host runs (2: the
// third title item shows a notice in place of its task).
struct HostEnv {
    int32_t words[4];
};
extern HostEnv* HostEnvPtr;
