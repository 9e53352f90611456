// Pad-driven frame stepping for scene test environments. The environment
// derives from FrameSteps<Env, limit> and supplies Frame(held): a frame with
// those buttons held (0: none).
#pragma once

#include <cstdint>

template <class Env, int kDefaultLimit>
class FrameSteps {
public:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Self().Frame();
    }
    // Press and release.
    void Press(uint32_t button) {
        Self().Frame(button);
        Self().Frame();
    }
    // Frames until `done` holds (at most `limit`); whether it did.
    template <class Done>
    bool RunUntil(Done done, int limit = kDefaultLimit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Self().Frame();
        }
        return done();
    }

private:
    Env& Self() { return static_cast<Env&>(*this); }
};
