// The pole dance's, its viewer's, the karaoke's and the photo booth's sprite
// rows bind a node of their slot's sample layout and an animation that node
// names.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "scene/common/arbeit/ArbeitResource.h"
#include "test_paths.h"
#include "tests/support/LayoutSource.h"

namespace {

TEST(JobLayoutsTest, EveryRowBindsANodeAndAnimationOfItsSlotsLayout) {
    struct Block {
        int first, last, slot;
        const char* layout;
    };
    const Block blocks[] = {{134, 141, 25, "pole_hud.layout"},     {142, 150, 27, "pole_balloon.layout"},
                            {189, 199, 28, "stelbo.layout"},       {27, 27, 16, "karaoke_stage.layout"},
                            {28, 30, 18, "karaoke_result.layout"}, {31, 40, 19, "karaoke_list.layout"},
                            {41, 42, 20, "karaoke_gauge.layout"},  {43, 53, 17, "karaoke_notes.layout"}};
    for (const Block& b : blocks) {
        const auto nodes = layout_source::ReadNodes(std::string(ARBEIT_LAYOUT_DIR) + "/" + b.layout);
        std::set<std::pair<uint32_t, uint32_t>> bound;
        for (int r = b.first; r <= b.last; ++r) {
            const ArbeitSpriteRow* row = ArbeitResource::GetSpriteRow(r);
            ASSERT_NE(row, nullptr) << r;
            EXPECT_EQ(row->slot, b.slot) << r;
            auto node = nodes.find(row->node);
            ASSERT_NE(node, nodes.end()) << "row " << r << " node " << row->node << " not in " << b.layout;
            EXPECT_EQ(node->second.count(row->animKey), 1u) << "row " << r << " plays no animation of its node";
            // Two rows playing one animation of one node would be one row.
            EXPECT_TRUE(bound.insert({row->node, row->animKey}).second) << r;
        }
    }
}

}  // namespace
