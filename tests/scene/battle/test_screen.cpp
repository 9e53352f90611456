#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "hostcore/control/SoundControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/LayoutControl.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/Layout.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/Sound.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/screen/BattleCaption.h"
#include "scene/battle/screen/BattleChoicePrompt.h"
#include "scene/battle/screen/BattleConditionDisplay.h"
#include "scene/battle/screen/BattleCseContinue.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/BattleLessonPanel.h"
#include "scene/battle/screen/BattleMenu.h"
#include "scene/common/battle/BattleQte.h"
#include "scene/battle/screen/BattleTimeDisplay.h"
#include "scene/common/StaticInit.h"
#include "tests/scene/battle/battle_test_env.h"
#include "tests/support/ParamName.h"

namespace {

// --- the stand-in's layouts ---

TEST(Layout, PartsStartHiddenAndKeepTheirTexts) {
    LayoutPtr l = Layout_Create(0x1234, nullptr, 0);
    EXPECT_EQ(l->DataSize(), 0u);
    EXPECT_FALSE(l->IsPartVisible(3));
    EXPECT_EQ(l->PartText(3), "");
    l->SetPartVisible(3, true);
    l->SetPartVisible(1, true);
    l->SetPartText(7, "nerr");
    // Parts were shown as 3 then 1, yet the list is ascending; part 7 has a text but was never
    // shown, so it is not listed.
    EXPECT_EQ(l->VisibleParts(), (std::vector<int>{1, 3}));
    EXPECT_EQ(l->PartText(7), "nerr");
    l->HideAllParts();
    EXPECT_TRUE(l->VisibleParts().empty());
    EXPECT_EQ(l->PartText(7), "nerr");
}

TEST(Layout, AnimationEndsAfterItsLengthUnlessLooped) {
    LayoutControl::Reset();
    LayoutControl::SetAnimationLength(0x55, 2, 10.0f);
    LayoutPtr l = Layout_Create(0x55, nullptr, 0);
    l->PlayAnimation(2);
    // Nine steps reach frame 9 of 10 and still animate; the tenth lands on 10, where the animation
    // stops and holds its last frame.
    for (int i = 0; i < 9; ++i) l->Update(1.0f);
    EXPECT_TRUE(l->IsAnimating());
    l->Update(1.0f);
    EXPECT_FALSE(l->IsAnimating());
    EXPECT_EQ(l->AnimationFrame(), 10.0f);
    // Other animations take the default length.
    EXPECT_EQ(l->AnimationLength(0), 30.0f);
    l->PlayAnimation(2, 0.0f, true);
    // A loop wraps by its length, even several times in one update: 25 - 2 * 10 leaves frame 5.
    l->Update(25.0f);
    EXPECT_TRUE(l->IsAnimating());
    EXPECT_EQ(l->AnimationFrame(), 5.0f);
    // Starting past the end ends at once.
    l->PlayAnimation(2, 12.0f);
    EXPECT_FALSE(l->IsAnimating());
    LayoutControl::Reset();
}

TEST(Layout, TestsFindLiveLayoutsByKey) {
    // Compared as a difference, so layouts already alive elsewhere do not matter.
    size_t before = LayoutControl::LiveCount();
    {
        LayoutPtr a = Layout_Create(0x77, nullptr, 0);
        LayoutPtr b = Layout_Create(0x77, nullptr, 0);
        EXPECT_EQ(LayoutControl::Find(0x77).size(), 2u);
        EXPECT_EQ(LayoutControl::FindLast(0x77), b.get());
    }
    // Both owners went out of scope above, so a lookup must not return a pointer to a destroyed
    // layout.
    EXPECT_TRUE(LayoutControl::Find(0x77).empty());
    EXPECT_EQ(LayoutControl::FindLast(0x77), nullptr);
    EXPECT_EQ(LayoutControl::LiveCount(), before);
}

// --- screens ---

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        // No 2D packs: every layout is empty but usable.
        resources.AttachPacks(nullptr, 0, nullptr, 0);
    }
    // Runs while `resources` still exists, as gtest destroys the fixture after TearDown.
    void TearDown() override { LayoutControl::Reset(); }

    static std::vector<int> Cues() {
        std::vector<int> out;
        for (const auto& p : SoundControl::PlayedCues()) out.push_back(p.cue);
        return out;
    }

    BattleResource2D resources;
};

}  // namespace
