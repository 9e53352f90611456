// Writes the records of a town road's scripted peers (hostcore --town-peers)
// with the town's own recording, so the peers' records are the ones a
// console running the town would send.
//
//   town_peers SCRIPT OUT FRAMES
//
// SCRIPT lines "MEMBER FRAME X Z ANGLE STATE WORD TRIGGERFLAGS": from FRAME
// on, member MEMBER (1-3) heads for (X, Z) facing ANGLE degrees, reached at
// its next line's frame (it walks there in a straight line), its controller
// state STATE, session word WORD and trigger flags TRIGGERFLAGS. OUT gets
// one line "FRAME MEMBER WORD HEX" per member and frame 0 to FRAMES - 1,
// each frame 1/30 s.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scene/city/ai/CityNetworkDataManager.h"

namespace {
using city::CityNetworkDataManager;

struct Key {
    int frame;
    float x, z, angle;
    int state;
    unsigned word, triggerFlags;
};

constexpr uint32_t kStandMotion = 0x3B736CA2u;
constexpr int kStreetPlace = 0;

// The member's pose at `frame`: between two keys the way from one to the next.
const Key& At(const std::vector<Key>& keys, int frame, Vector3* where) {
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= frame) ++i;
    const Key& k = keys[i];
    *where = Vector3{k.x, 0.0f, k.z};
    if (i + 1 < keys.size() && frame >= k.frame) {
        const Key& n = keys[i + 1];
        const float w = float(frame - k.frame) / float(n.frame - k.frame);
        *where = Vector3{k.x + (n.x - k.x) * w, 0.0f, k.z + (n.z - k.z) * w};
    }
    return k;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: town_peers SCRIPT OUT FRAMES\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::map<int, std::vector<Key>> members;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find('#') != std::string::npos) line.resize(line.find('#'));
        std::istringstream f(line);
        int member;
        Key k;
        if (!(f >> member)) continue;
        if (!(f >> k.frame >> k.x >> k.z >> k.angle >> k.state >> k.word >> k.triggerFlags) || member < 1 || member > 3 ||
            (!members[member].empty() && k.frame <= members[member].back().frame)) {
            std::fprintf(stderr, "town_peers: %s:%d: not MEMBER FRAME X Z ANGLE STATE WORD TRIGGERFLAGS\n", argv[1], n);
            return 1;
        }
        members[member].push_back(k);
    }
    const int frames = std::atoi(argv[3]);
    std::ofstream out(argv[2]);
    out << "# Written by town_peers from " << argv[1] << ".\n";
    std::map<int, CityNetworkDataManager> records;
    for (int frame = 0; frame < frames; ++frame) {
        for (auto& [member, keys] : members) {
            CityNetworkDataManager& r = records[member];
            CityNetworkDataManager::Pose pose{};
            const Key& k = At(keys, frame, &pose.position);
            pose.angle = k.angle;
            pose.rate = 1.0f;
            pose.place = kStreetPlace;
            pose.motion = kStandMotion;
            pose.controllerState = k.state;
            r.Record(1.0f / 30.0f, pose);
            r.record[CityNetworkDataManager::kTriggerFlags] = uint8_t(k.triggerFlags);
            out << frame << ' ' << member << ' ' << k.word << ' ';
            char hex[3];
            for (uint32_t i = 0; i < CityNetworkDataManager::kRecordSize; ++i) {
                std::snprintf(hex, sizeof hex, "%02x", r.record[i]);
                out << hex;
            }
            out << '\n';
        }
    }
    return out ? 0 : 1;
}
