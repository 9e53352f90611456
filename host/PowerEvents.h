// hostcore's power-event dispatcher: suspend (kind 1), standby (3) and resume
// reach the registered callbacks on the dispatcher's own thread.
#pragma once

using PowerCallbackFn = void (*)(int kind, void* context);

class PowerEvents {
public:
    // At most kMaxCallbacks; a full table refuses (-1).
    int AddCallback(PowerCallbackFn fn, void* context);
    int RemoveCallback(PowerCallbackFn fn, void* context);
    static constexpr int kMaxCallbacks = 8;
};

extern PowerEvents* PowerEventsPtr;
