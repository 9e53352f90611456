// The readable layout sources of the sample disc (data/*/pack/layout/
// *.layout): which animations, by name key, each node has. A
// "name:seconds" word names animation "name".
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host/NameHash.h"

namespace layout_source {

// Node id -> the name keys of its animations, from the file at `path`.
inline std::map<int, std::set<uint32_t>> ReadNodes(const std::string& path) {
    std::map<int, std::set<uint32_t>> nodes;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        int node = 0;
        if (!(words >> word) || word != "node" || !(words >> node)) continue;
        std::set<uint32_t>& keys = nodes[node];
        while (words >> word) keys.insert(HashName(word.substr(0, word.find(':')).c_str()));
    }
    return nodes;
}

}  // namespace layout_source
