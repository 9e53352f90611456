#include "hostcore/tools/mjtables/CompletePatterns.h"

namespace CompletePatterns {
namespace {

struct Builder {
    std::vector<uint8_t>* bits;
    int digits;  // kinds in the group
    int runs;    // run starts (7 in a suit, none among honours)
    int count[9];

    void Mark() {
        int sig = 0;
        for (int i = digits - 1; i >= 0; --i) sig = sig * 5 + count[i];
        (*bits)[sig >> 3] |= static_cast<uint8_t>(1u << (sig & 7));
    }

    // Sets numbered triplets 0..digits-1, then runs; each mix is built in
    // non-decreasing set order, up to four sets, no kind above four copies.
    void AddSets(int from, int left) {
        Mark();
        if (left == 0) return;
        for (int s = from; s < digits + runs; ++s) {
            if (Take(s)) AddSets(s, left - 1);
            Give(s);
        }
    }

    bool Take(int s) {
        if (s < digits) return (count[s] += 3) <= 4;
        bool ok = true;
        for (int d = 0; d < 3; ++d) ok = ++count[s - digits + d] <= 4 && ok;
        return ok;
    }
    void Give(int s) {
        if (s < digits) {
            count[s] -= 3;
            return;
        }
        for (int d = 0; d < 3; ++d) --count[s - digits + d];
    }

    void Build() {
        for (int& c : count) c = 0;
        AddSets(0, 4);
        for (int p = 0; p < digits; ++p) {
            count[p] = 2;
            AddSets(0, 4);
            count[p] = 0;
        }
    }
};

std::vector<uint8_t> Build(size_t bytes, int digits, int runs) {
    std::vector<uint8_t> bits(bytes, 0);
    Builder b{&bits, digits, runs, {}};
    b.Build();
    return bits;
}

}  // namespace

std::vector<uint8_t> BuildSuitTable() { return Build(kSuitBytes, 9, 7); }
std::vector<uint8_t> BuildHonourTable() { return Build(kHonourBytes, 7, 0); }

}  // namespace CompletePatterns
