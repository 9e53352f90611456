// The readable layout sources of the card-game package (data/casino/pack/
// layout/*.layout): which animations, by name key, each node has, and the
// check that a layout object plays only animations its node has.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "scene/casino/common/CasinoCSEObj.h"
#include "test_paths.h"
#include "tests/support/LayoutSource.h"

namespace casino_test {

// Node id -> the name keys of its animations.
inline std::map<int, std::set<uint32_t>> ReadLayoutSource(const std::string& file) {
    return layout_source::ReadNodes(std::string(CASINO_LAYOUT_DIR) + "/" + file);
}

// Every key `object` may play names an animation of node `node` in
// `nodes` (0 stands for no animation and is never played). `what` names the
// object in a failure.
inline void ExpectKeysOfNode(const CasinoCSEObj& object, const std::map<int, std::set<uint32_t>>& nodes, int node,
                             const std::string& what) {
    const auto found = nodes.find(node);
    for (uint32_t key : object.animationKeys) {
        if (key == 0) continue;
        ASSERT_NE(found, nodes.end()) << what << " plays animations but its node has none in the source";
        EXPECT_TRUE(found->second.count(key)) << what << " plays a key its node's animations do not name";
    }
}

// The same for an object bound to a node of its layout, whichever it is.
inline void ExpectKeysOfItsNode(const CasinoCSEObj& object, const std::map<int, std::set<uint32_t>>& nodes,
                                const std::string& what) {
    int bound = -1;
    for (const auto& node : nodes)
        if (object.layout && object.layout->GetNodeById(node.first) == object.part) bound = node.first;
    ExpectKeysOfNode(object, nodes, bound, what);
}

}  // namespace casino_test
