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

// Every key `object` may play names an animation of the node it is bound to
// in `layout` (0 stands for no animation and is never played). `what` names
// the object in a failure.
inline void ExpectKeysOfItsNode(const CasinoCSEObj& object, const std::map<int, std::set<uint32_t>>& nodes,
                                const std::string& what) {
    const std::set<uint32_t>* keys = nullptr;
    for (const auto& node : nodes)
        if (object.layout && object.layout->GetNodeById(node.first) == object.part) keys = &node.second;
    for (uint32_t key : object.animationKeys) {
        if (key == 0) continue;
        ASSERT_NE(keys, nullptr) << what << " plays animations but its node has none in the source";
        EXPECT_TRUE(keys->count(key)) << what << " plays a key its node's animations do not name";
    }
}

}  // namespace casino_test
