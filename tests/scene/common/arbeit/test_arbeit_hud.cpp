// The HUD widgets: which row each binds, which digit parts show, where they
// stand, how they count, scale and sound.
#include <gtest/gtest.h>

#include "host/Archive.h"
#include "host/LayoutSprite.h"
#include "hostcore/control/LayoutSpriteControl.h"
#include "scene/common/arbeit/ArbeitHudSprites.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "scene/common/arbeit/SceneArbeit.h"
#include "tests/scene/common/arbeit/arbeit_test_env.h"
#include "tests/support/ParamName.h"

using namespace arbeit_test;

namespace {

// A resource whose HUD layouts (slots 0 and 8) are there.
class HudResource : public ArbeitResource {
public:
    explicit HudResource(SceneArbeit* scene) : ArbeitResource(scene) {
        // Only these two slots get a layout. A row whose layout sits in another slot is refused,
        // which the sprite binding test at the end relies on.
        cse[0].cse.reset(new CSE());
        cse[8].cse.reset(new CSE());
    }
    void Load() override {}
    void Release() override {}
    void Update() override {}
    JobArchive* GetArchive() override { return nullptr; }
};

std::vector<int> Shown(const LayoutSprite* s) { return LayoutSpriteControl::View(s).shownParts; }
bool Hidden(const LayoutSprite* s) { return LayoutSpriteControl::View(s).hidden; }

// The cue indices played since the last reset, in order.
std::vector<int> CuesPlayed() {
    // Works backwards from the trace: each PlayCueFade call carries a bank key and a cue key, and
    // the table is searched for the row that holds both.
    std::vector<int> out;
    for (const TraceRecord& r : HostTrace::Calls()) {
        if (r.op != "SePlayer::PlayCueFade") continue;
        for (int i = 0; i < ArbeitAudio::kCueCount; ++i) {
            const ArbeitCue* c = ArbeitAudio::GetCue(i);
            // The cue key alone is not enough, because cues in different banks can share one key,
            // as 62 and 256 do. If two rows matched on both keys, the lower index would be
            // reported.
            if (uint32_t(r.args[0].AsInt()) == c->bankKey && uint32_t(r.args[1].AsInt()) == c->cueKey) {
                out.push_back(i);
                break;
            }
        }
    }
    return out;
}

class HudTest : public ArbeitTest {
protected:
    void SetUp() override {
        ArbeitTest::SetUp();
        res.reset(new HudResource(&scene));
    }
    // Declared before the resource, so it is destroyed after it; the resource is built with a
    // pointer to this scene.
    IdScene scene{103};
    std::unique_ptr<HudResource> res;
};

// Combo ----------------------------------------------------------------------

struct ComboCase {
    // The expected row, digit parts and sideways shift for one combo count. The shift is measured
    // from the position given to SetPosition.
    unsigned combo;
    int row;
    std::vector<int> parts;
    float dx;
};
std::string ComboName(const ComboCase& c) { return "Combo" + std::to_string(c.combo); }

class ComboTest : public HudTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboTest, BindsItsRowShowsItsDigitsAndMovesByThePlacesShown) {
    ArbeitCountComboSprite combo;
    combo.Create(res.get());
    ASSERT_NE(combo.sprite, nullptr);
    // The sprite stays hidden from Create until the first Show, which binds a row and thereby
    // makes it visible.
    EXPECT_TRUE(Hidden(combo.sprite));
    const Vector3 base = {100.0f, 50.0f, 0.0f};
    combo.SetPosition(&base);
    combo.Show(GetParam().combo);
    EXPECT_EQ(combo.sprite->GetAnimation(), GetParam().row);
    EXPECT_FALSE(Hidden(combo.sprite));  // a fresh binding is visible
    EXPECT_EQ(Shown(combo.sprite), GetParam().parts);
    EXPECT_FLOAT_EQ(LayoutSpriteControl::View(combo.sprite).position.x, 100.0f + GetParam().dx);
    EXPECT_TRUE(LayoutSpriteControl::View(combo.sprite).playing);
    combo.Destroy();
    EXPECT_EQ(combo.sprite, nullptr);
}
// The shift is 12 for each place shown, less 12: no digit gives -12, one gives 0, two give 12 and
// three give 24. A combo of 1000 is drawn as 999: the last place shows part 1524 for a 5 and 1526
// for a 7, so 1528 is a 9. Combos 0 and 10 use row 133, the others 132.
INSTANTIATE_TEST_SUITE_P(Combos, ComboTest,
                         ::testing::Values(ComboCase{0, 133, {}, -12.0f},
                                           ComboCase{10, 133, {1359, 1370, 1380, 1391}, 12.0f},
                                           ComboCase{7, 132, {1526}, 0.0f},
                                           ComboCase{105, 132, {1405, 1457, 1524}, 24.0f},
                                           ComboCase{1000, 132, {1413, 1466, 1528}, 24.0f}),
                         [](const ::testing::TestParamInfo<ComboCase>& i) { return ComboName(i.param); });

// Money counter ------------------------------------------------------------

struct MoneyCase {
    int value;
    // Per sprite 6..0: -1 hidden sprite, 0 shown with no part, else the part shown.
    int parts[7];
};
std::string MoneyName(const MoneyCase& c) { return "Value" + std::to_string(c.value); }

class MoneyCounterTest : public HudTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(MoneyCounterTest, ShowsItsPlacesWithTheSeparatorAfterTheFirstDigit) {
    ArbeitCountMoneySprite money;
    money.Create(res.get());
    money.SetValue(GetParam().value);
    // The table is written as the number reads, left to right, while sprite 0 is the rightmost. So
    // k = 0 checks sprite 6 and k = 6 checks sprite 0.
    for (int k = 0; k < 7; ++k) {
        const int i = 6 - k;
        const int want = GetParam().parts[k];
        SCOPED_TRACE("sprite " + std::to_string(i));
        EXPECT_EQ(money.digits[i]->GetAnimation(), 130);
        // A hidden sprite has no parts worth checking, but its row is still tested above: all
        // seven sprites stay bound to row 130.
        if (want < 0) {
            EXPECT_TRUE(Hidden(money.digits[i]));
            continue;
        }
        EXPECT_FALSE(Hidden(money.digits[i]));
        EXPECT_EQ(Shown(money.digits[i]), want ? std::vector<int>{want} : std::vector<int>{});
    }
    money.Destroy();
}
// Sprite 4 is the separator, part 978, with four places to its right. In 123456 it stands between
// 12 and 3456. Below 10000 it is hidden together with sprites 5 and 6, while unused places among
// the low four stay visible without a part. Zero still shows one digit.
INSTANTIATE_TEST_SUITE_P(Values, MoneyCounterTest,
                         ::testing::Values(MoneyCase{5, {-1, -1, -1, 0, 0, 0, 928}},
                                           MoneyCase{10000, {-1, 888, 978, 881, 881, 881, 881}},
                                           MoneyCase{123456, {888, 898, 978, 908, 918, 928, 938}},
                                           MoneyCase{0, {-1, -1, -1, 0, 0, 0, 881}}),
                         [](const ::testing::TestParamInfo<MoneyCase>& i) { return MoneyName(i.param); });

TEST_F(HudTest, MoneyCounterPlacesItsSpritesWithRoomAroundTheSeparator) {
    ArbeitCountMoneySprite money;
    money.Create(res.get());
    const Vector3 pos = {200.0f, 10.0f, 0.0f};
    money.SetPosition(&pos);
    // Indexed by sprite number, so the offsets run leftwards from sprite 0. Neighbouring digits
    // are 10 apart, but the separator, sprite 4, has 13 on each side: -30, -43, -56.
    const float x[7] = {0, -10, -20, -30, -43, -56, -66};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(LayoutSpriteControl::View(money.digits[i]).position.x, 200.0f + x[i]);
    money.Destroy();
}

// The delay asked for and the one that is really used. A delay of 0 becomes 0.1, and 0.2 is kept.
struct DelayCase {
    float delay;
    float wait;
};
class MoneyDelayTest : public HudTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(MoneyDelayTest, CountingStartsAfterTheDelayAndEndsWithItsCue) {
    ArbeitCountMoneySprite money;
    money.Create(res.get());
    // SetValue fixes the number shown at the start and SetTarget the one to reach. Nothing moves
    // until StartCount is called and Update has used up the delay.
    money.SetValue(100);
    money.SetTarget(150);
    money.StartCount(GetParam().delay);
    EXPECT_FLOAT_EQ(money.startDelay, GetParam().wait);
    float waited = 0.0f;
    // Measures the delay from outside, by the first change of the shown number. The limit of 2
    // seconds ends the loop if counting does not start.
    while (money.counter.shown == 100 && waited < 2.0f) {
        money.Update(0.01f);
        waited += 0.01f;
    }
    // The number changes in the step after the delay has run out, hence the extra 0.01. The
    // tolerance of one and a half steps absorbs rounding in the summed times.
    EXPECT_NEAR(waited, GetParam().wait + 0.01f, 0.015f);
    for (int i = 0; i < 200 && money.counter.counting; ++i) money.Update(0.01f);
    EXPECT_EQ(money.counter.shown, 150);
    // The trace covers the whole count, so cue 2 must have played exactly once, however many steps
    // the count took.
    EXPECT_EQ(CuesPlayed(), std::vector<int>{2});
    // Sprite 1 holds the tens, and part 928 is the 5 of 150.
    EXPECT_EQ(Shown(money.digits[1]), std::vector<int>{928});
    EXPECT_TRUE(LayoutSpriteControl::View(money.digits[0]).playing);
    money.Destroy();
}
INSTANTIATE_TEST_SUITE_P(Delays, MoneyDelayTest, ::testing::Values(DelayCase{0.0f, 0.1f}, DelayCase{0.2f, 0.2f}),
                         [](const ::testing::TestParamInfo<DelayCase>& i) {
                             // Test names cannot hold a decimal point, so the delay is given in
                             // tenths: 0.2 becomes Delay2.
                             return "Delay" + test_names::Sanitize(std::to_string(int(i.param.delay * 10)));
                         });

TEST_F(HudTest, MoneyCounterAtItsTargetDoesNotStart) {
    ArbeitCountMoneySprite money;
    money.Create(res.get());
    money.SetValue(40);
    money.SetTarget(40);
    money.StartCount(0.5f);
    // With value and target equal, the 0.5 asked for is dropped, and the following Update plays no
    // cue either.
    EXPECT_EQ(money.startDelay, 0.0f);
    money.Update(0.1f);
    EXPECT_TRUE(CuesPlayed().empty());
    money.Destroy();
}

// Pop-ups --------------------------------------------------------------------

TEST_F(HudTest, MoneyEarnedIsLimitedToFourPlaces) {
    ArbeitGetMoneySprite get;
    get.Create(res.get());
    EXPECT_TRUE(Hidden(get.sprite));
    // The amount is cut to four places, and each place takes two parts, which makes eight. Row 177
    // is 173, the row without digits, plus the four places.
    get.Show(12000);
    EXPECT_EQ(get.sprite->GetAnimation(), 177);
    EXPECT_EQ(Shown(get.sprite), (std::vector<int>{574, 584, 596, 606, 621, 632, 643, 654}));
    get.Show(unsigned(-5));  // a negative amount shows nothing
    EXPECT_EQ(get.sprite->GetAnimation(), 173);
    EXPECT_TRUE(Shown(get.sprite).empty());
    // The pop-up still runs its animation when it has no digit to show.
    EXPECT_TRUE(get.IsPlaying());
    EXPECT_TRUE(CuesPlayed().empty());  // the burger job has no cue here
    get.Destroy();
}

// One amount pop-up: its style, the amount, whether it is enlarged, and the row and scale that
// must follow.
struct AmountCase {
    int style;
    unsigned amount;
    bool enlarge;
    int row;
    float scale;  // 0: not scaled
};
std::string AmountName(const AmountCase& c) {
    return "Style" + std::to_string(c.style) + "_" + std::to_string(c.amount) + (c.enlarge ? "_Enlarged" : "");
}
class AmountTest : public HudTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(AmountTest, BindsTheRowOfItsPlacesAndScalesByItsSize) {
    const AmountCase& c = GetParam();
    ArbeitAddMoneySprite add;
    add.Create(res.get(), c.style);
    // Four different bytes, so that a swapped channel would show. The first byte ends up lowest in
    // the packed colour: 10 20 30 40 becomes 0x40302010.
    const uint8_t rgba[4] = {0x10, 0x20, 0x30, 0x40};
    add.Show(c.amount, rgba, c.enlarge);
    EXPECT_EQ(add.sprite->GetAnimation(), c.row);
    const LayoutSpriteControl::SpriteView v = LayoutSpriteControl::View(add.sprite);
    // The two styles scale and colour different parts, so the part numbers to look up depend on
    // the style.
    const int scalePart = c.style ? 1120 : 879, colourPart = c.style ? 1121 : 207;
    if (c.scale == 0.0f) {
        // An amount that is not enlarged must leave no scale entry at all. That differs from a
        // scale of 1.0, which the enlarged 50 does set.
        EXPECT_EQ(v.partScale.count(scalePart), 0u);
    } else {
        ASSERT_EQ(v.partScale.count(scalePart), 1u);
        EXPECT_FLOAT_EQ(v.partScale.at(scalePart), c.scale);
    }
    ASSERT_EQ(v.partColour.count(colourPart), 1u);
    EXPECT_EQ(v.partColour.at(colourPart), 0x40302010u);
    add.Destroy();
}
// The row is a base plus the number of places: 112 for style 0, so 250 gives 115, and 117 for
// style 1, so 123 gives 120. Zero counts as no place. 250000 stops at five places, and its row 117
// is also the one style 1 uses for zero. Enlarged amounts of two, three and four places scale by
// 1.0, 1.5 and 2.0.
INSTANTIATE_TEST_SUITE_P(Amounts, AmountTest,
                         ::testing::Values(AmountCase{0, 50, true, 114, 1.0f}, AmountCase{0, 250, true, 115, 1.5f},
                                           AmountCase{0, 3000, true, 116, 2.0f}, AmountCase{0, 250, false, 115, 0.0f},
                                           AmountCase{1, 123, false, 120, 0.0f}, AmountCase{0, 0, false, 112, 0.0f},
                                           AmountCase{1, 0, false, 117, 0.0f}, AmountCase{0, 250000, false, 117, 0.0f}),
                         [](const ::testing::TestParamInfo<AmountCase>& i) { return AmountName(i.param); });

TEST_F(HudTest, AmountStyleOneUsesItsOwnDigitParts) {
    ArbeitAddMoneySprite add;
    add.Create(res.get(), 1);
    const uint8_t rgba[4] = {255, 255, 255, 255};
    // Five places give five parts, one for each digit.
    add.Show(12345, rgba, false);
    EXPECT_EQ(Shown(add.sprite), (std::vector<int>{1124, 1141, 1175, 1209, 1243}));
    add.Destroy();
}

// The cues a job plays for its pay; an empty list means that the job plays none.
struct PayCase {
    int job;
    std::vector<int> cues;
};
// Based on ArbeitTest and not HudTest, whose scene is fixed to job 103. Each case here builds a
// scene with its own job id.
class PayTest : public ArbeitTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PayTest, PayOfZeroShowsNoDigitOnRow124AndPlaysTheJobsCue) {
    IdScene scene(GetParam().job);
    HudResource res(&scene);
    ArbeitPreupMoneySprite pay;
    pay.Create(&res);
    EXPECT_EQ(pay.sprite->GetAnimation(), 125);
    pay.Show(0);
    EXPECT_EQ(pay.sprite->GetAnimation(), 124);
    EXPECT_TRUE(Shown(pay.sprite).empty());
    // Checked before the second Show, because CuesPlayed reads the whole trace and would also
    // count a cue from that call.
    EXPECT_EQ(CuesPlayed(), GetParam().cues);
    pay.Show(1234);
    // Four places give row 128, which is 124 plus 4, with one part for each digit.
    EXPECT_EQ(pay.sprite->GetAnimation(), 128);
    EXPECT_EQ(Shown(pay.sprite), (std::vector<int>{998, 1029, 1051, 1073}));
    pay.Destroy();
}
INSTANTIATE_TEST_SUITE_P(Jobs, PayTest,
                         ::testing::Values(PayCase{100, {}}, PayCase{101, {62}}, PayCase{102, {116}},
                                           PayCase{103, {159}}, PayCase{104, {}}),
                         [](const ::testing::TestParamInfo<PayCase>& i) {
                             return "Job" + std::to_string(i.param.job);
                         });

// The cue and the layout part that belong to a job's life-up sprite.
struct LifeUpCase {
    int job;
    int cue;
    int part;
};
class LifeUpTest : public ArbeitTest, public ::testing::WithParamInterface<LifeUpCase> {};

TEST_P(LifeUpTest, ShowsTheJobsPartAndPlaysItsCue) {
    IdScene scene(GetParam().job);
    HudResource res(&scene);
    ArbeitLifeUpSprite life;
    life.Create(&res);
    EXPECT_EQ(life.sprite->GetAnimation(), 131);
    EXPECT_EQ(Shown(life.sprite), std::vector<int>{GetParam().part});
    // The row carries a part for each look, four in total. Create shows the job's own and has to
    // hide the other three, or they would be drawn over each other.
    EXPECT_EQ(LayoutSpriteControl::View(life.sprite).hiddenParts.size(), 3u);
    life.Play();
    // Exactly one cue in the whole trace also proves that Create made no sound and that Play did.
    EXPECT_EQ(CuesPlayed(), std::vector<int>{GetParam().cue});
    EXPECT_TRUE(LayoutSpriteControl::View(life.sprite).playing);
    life.Destroy();
}
// Jobs 101 and 105 share cue 63 and part 860, so the five cases use four different parts.
INSTANTIATE_TEST_SUITE_P(Jobs, LifeUpTest,
                         ::testing::Values(LifeUpCase{100, 12, 1577}, LifeUpCase{101, 63, 860},
                                           LifeUpCase{102, 117, 848}, LifeUpCase{103, 160, 864},
                                           LifeUpCase{105, 63, 860}),
                         [](const ::testing::TestParamInfo<LifeUpCase>& i) {
                             return "Job" + std::to_string(i.param.job);
                         });

TEST_F(HudTest, GradeMarkPlaysTheRowOfItsGrade) {
    ArbeitMiniResultSprite mark;
    mark.Create(res.get());
    EXPECT_EQ(mark.sprite->GetAnimation(), 100);
    // The row is 100 plus the grade, so grade 2 plays row 102. Create alone binds row 100.
    mark.Show(2);
    EXPECT_EQ(mark.sprite->GetAnimation(), 102);
    EXPECT_TRUE(LayoutSpriteControl::View(mark.sprite).playing);
    mark.Destroy();
}

// Sprite binding ---------------------------------------------------------------

TEST_F(HudTest, RefusedOrUnknownRowsLeaveTheSpriteUnbound) {
    ArbeitSprite sprite(res.get());
    // -1 stands for unbound, both before the first binding and after a refused one.
    EXPECT_EQ(sprite.GetAnimation(), -1);
    sprite.SetAnimation(133);
    EXPECT_EQ(sprite.GetAnimation(), 133);
    EXPECT_EQ(LayoutSpriteControl::View(&sprite).node, 1300);
    EXPECT_EQ(LayoutSpriteControl::View(&sprite).animKey, 0x39472B87u);
    sprite.SetAnimation(0);  // slot 13 has no layout: refused
    EXPECT_EQ(sprite.GetAnimation(), -1);
    // A refused row drops the earlier binding and does not fall back to it, but the sprite can
    // still be bound again afterwards.
    sprite.SetAnimation(174);
    EXPECT_EQ(sprite.GetAnimation(), 174);
    EXPECT_EQ(LayoutSpriteControl::View(&sprite).node, 664);
    // Values below and beyond the table, one of them far beyond, must unbind the sprite and not
    // read outside the rows.
    for (int row : {-1, 200, 1 << 20}) {
        sprite.SetAnimation(row);
        EXPECT_EQ(sprite.GetAnimation(), -1) << row;
    }
    // Counted over the whole test, so refused and unknown rows are held to their share as well.
    EXPECT_EQ(HostTrace::Count("LayoutSprite::FinishCreate"), 4u);
}

}  // namespace
