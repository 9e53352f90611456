// The town {1, A1, A2, A3} run frame by frame (bench/support), so that
// callgrind can attribute each frame's Update to `RunCityFrame`
// (bench/city-frame-cost runs it with --pack res/city.pack). `--args A1 A2
// A3` gives the town request's three words (a script and its label: a
// cut-scene); without it the town opens with none. `--town-peers FILE`
// makes the town a network session whose members 1 to 3 send the records
// FILE gives (the runner's scripted peers, written by town_peers).
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/SceneFrameRun.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/TownPeersControl.h"
#include "scene/city/SceneCity.h"

__attribute__((noinline)) void RunCityFrame(IScene* scene) { scene->Update(); }

namespace {
std::string g_peers;

bool OpenScriptedPeers(std::string* error) {
    if (g_peers.empty()) return true;
    std::ifstream file(g_peers);
    std::stringstream text;
    text << file.rdbuf();
    std::string why;
    if (!file || !TownPeersControl::Load(text.str(), &why) || TownPeersControl::Consoles() < 2) {
        *error = "--town-peers: " + g_peers + ": " + (why.empty() ? "names no peer" : why);
        return false;
    }
    NetExchangeControl::OpenScripted(TownPeersControl::Consoles());
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    SceneRequest request{1, {0, 0, 0}};
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--args") == 0 && i + 3 < argc) {
            for (int k = 0; k < 3; ++k) request.arg[k] = int(std::strtol(argv[i + 1 + k], nullptr, 10));
            i += 3;
            continue;
        }
        if (std::strcmp(argv[i], "--town-peers") == 0 && i + 1 < argc) {
            g_peers = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    return RunSceneFrames(
        int(rest.size()), rest.data(), request, [] { return static_cast<IScene*>(new SceneCity()); }, RunCityFrame,
        OpenScriptedPeers);
}
