// What the test overlays report: every step of their life goes into the host
// trace as a "TestOverlay::..." call, so tests can check order and arguments.
#pragma once
#include "host/Trace.h"

inline void RecordStaticInit(const char* file) { HostTrace::Event("TestOverlay::StaticInit", file); }

// A global object with a destructor: built by its file's initialiser,
// destroyed by hostcore at unload.
class TestGlobal {
public:
    explicit TestGlobal(const char* name) : name_(name) { HostTrace::Event("TestOverlay::GlobalConstruct", name); }
    ~TestGlobal() { HostTrace::Event("TestOverlay::GlobalDestroy", name_); }
    const char* Name() const { return name_; }

private:
    const char* name_;
};
