// The slide icons and action windows, the area-name banner and the minimap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/Camera.h"
#include "host/CityState.h"
#include "host/Graphics.h"
#include "host/MapPointList.h"
#include "host/Matrix.h"
#include "host/MatrixStack.h"
#include "host/NameHash.h"
#include "host/SystemData.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/GraphicsControl.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/MatrixStackControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/CityState.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/ui/AreaNameBanner.h"
#include "scene/city/ui/CrimeWindows.h"
#include "scene/city/ui/CCityMap.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/world/ScreenViewport.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city_test::Record;
// One update at thirty per second; the hold lengths in these tests are counted in updates of this
// step.
constexpr float kFrame = 1.0f / 30.0f;

class CityWindows : public city_test::CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        // Every slide animation takes three frames.
        LayoutControl::SetCseDefaultAnimationLength(3.0f);
    }
};

// Setting an index twice and setting -1 are the two calls that must not start a slide: the first
// leaves the running animation alone, the second takes the node away with no slide-out.
TEST_F(CityWindows, ShowingTheShownIndexDoesNotRestartAndMinusOneRemovesAtOnce) {
    CSlideMoveIcon icon;
    icon.SetIndex(2);
    ASSERT_NE(icon.currentNode, nullptr);
    // Moves the animation off frame 0 while the three-frame slide still runs. Without this update
    // a restart would also read frame 0 and could not be told from no restart.
    icon.Update(kFrame);
    const float frame = icon.currentNode->Frame();
    EXPECT_GT(frame, 0.0f);
    icon.SetIndex(2);
    EXPECT_EQ(icon.currentNode->Frame(), frame);
    EXPECT_EQ(icon.SlideState(), CSlideMoveIcon::kSlideIn);
    // No Update follows this call, so the node has to be gone when SetIndex returns.
    icon.SetIndex(-1);
    EXPECT_EQ(icon.currentNode, nullptr);
    EXPECT_EQ(icon.CurrentIndex(), -1);
}

TEST_F(CityWindows, AHeldIconSlidesOutAfterItsHoldFramesAndHoldZeroStays) {
    // Both holds go through the same steps. 180 is a limit counted in updates, while 0 means no
    // limit, so the icon stays until something else removes it.
    for (uint32_t hold : {180u, 0u}) {
        CSlideMoveIcon icon;
        icon.SetHoldFrames(hold);
        icon.SetIndex(0);
        // The count caps the wait below at 100 updates, so an icon stuck in its slide-in fails the
        // assertion instead of hanging the run.
        int updates = 0;
        while (icon.SlideState() == CSlideMoveIcon::kSlideIn && updates < 100) icon.Update(kFrame), ++updates;
        ASSERT_EQ(icon.SlideState(), CSlideMoveIcon::kHold);
        // Counting starts once the icon is in kHold: 179 updates leave it there and the 180th,
        // below, starts the slide-out.
        for (int i = 0; i < 179; ++i) icon.Update(kFrame);
        EXPECT_EQ(icon.SlideState(), CSlideMoveIcon::kHold) << hold;
        icon.Update(kFrame);
        EXPECT_EQ(icon.SlideState(), hold ? CSlideMoveIcon::kSlideOut : CSlideMoveIcon::kHold) << hold;
        // Far more updates than a three-frame slide-out needs: the icon with hold 180 ends at
        // index -1, the one with hold 0 still shows index 0.
        for (int i = 0; i < 1000; ++i) icon.Update(kFrame);
        EXPECT_EQ(icon.CurrentIndex(), hold ? -1 : 0) << hold;
    }
}

TEST_F(CityWindows, TheActionWindowShowsItsVariantsPartsOnItsRoot) {
    city::ActionWindow window;
    // A hold other than 0 is set first, so that the 0 read at the end can only come from the
    // removal.
    window.SetHoldFrames(180);
    window.SetIndex(6);
    CSENode* root = window.GetNodeAt(0);
    EXPECT_EQ(window.currentNode, root);
    // The parts are looked up by id beneath the root, so a variant is shown by making its own
    // parts visible there and not by changing the current node.
    for (int part : {392, 394, 649, 647}) EXPECT_TRUE(root->FindChild(part)->IsVisible()) << part;
    window.SetIndex(-1);
    EXPECT_EQ(window.holdFrames, 0u) << "removed prompts stay until an updater shows one";
}

// An area-name table: rectangles with names.
struct Area {
    // Two corners in ground units. They are stored as signed 16-bit values, so they must stay
    // within -32768 to 32767.
    int x0, z0, x1, z1;
    // UTF-16 text ended by a zero unit. A record has 32 bytes for it, so at most 16 units fit;
    // NameTable does not check this.
    const char16_t* name;
};
// Builds the bytes the banner reads: an 8-byte header with the record count in its first word,
// then one 40-byte record per area. A record holds the four corners at offsets 0, 2, 4 and 6 and
// the name from offset 8.
std::vector<uint8_t> NameTable(const std::vector<Area>& areas) {
    Record t(8 + 40 * areas.size());
    t.U32(0, uint32_t(areas.size()));
    for (size_t i = 0; i < areas.size(); ++i) {
        // For the second area this gives 8 + 40 = 48, so its corners lie at 48 to 55 and its name
        // starts at 56.
        const size_t at = 8 + 40 * i;
        t.S16(at, areas[i].x0).S16(at + 2, areas[i].z0).S16(at + 4, areas[i].x1).S16(at + 6, areas[i].z1);
        for (size_t k = 0; areas[i].name[k]; ++k) t.S16(at + 8 + 2 * k, areas[i].name[k]);
    }
    return t.bytes;
}

// The banner remembers the name it last greeted. The walk checks what counts as a new area:
// another name does, another rectangle with the same name does not, and leaving all the rectangles
// clears the memory.
TEST_F(CityWindows, TheBannerGreetsEachAreaOnceAndNotWithTheSettingOff) {
    // Two rectangles with one name (stored twice), and a park.
    const std::vector<uint8_t> table =
        NameTable({{0, 0, 99, 99, u"Main St"}, {100, 0, 199, 99, u"Main St"}, {300, 0, 399, 99, u"Parque Niño"}});
    SystemDataPtr->SetS32(SystemData::kOptionAreaNames, 1);
    city::AreaNameBanner banner;
    banner.Load(nullptr, 0, nullptr, table.data());
    // Stands at one x for a number of frames. z stays at 50, inside each rectangle's 0 to 99, so x
    // alone picks the area.
    auto walk = [&](float x, int frames) {
        for (int i = 0; i < frames; ++i) banner.Update(kFrame, x, 50.0f);
    };
    const char* kShow = "AreaNameBanner::Show";
    walk(50, 1);
    EXPECT_EQ(banner.state, city::AreaNameBanner::kSlideIn);
    EXPECT_EQ(banner.layout.GetNodeById(city::AreaNameBanner::kTextNode)->Text(), "Main St");
    walk(50, 10);
    // x 150 is in the second rectangle. The names have to be compared by their text, since the two
    // copies lie in different records. 200 frames also give the first greeting time to slide out,
    // hence kHidden below.
    walk(150, 200);  // same name, stored elsewhere
    EXPECT_EQ(HostTrace::EventCount(kShow), 1u);
    EXPECT_EQ(banner.state, city::AreaNameBanner::kHidden);
    walk(350, 1);
    EXPECT_EQ(HostTrace::EventCount(kShow), 2u);
    // Every character of the name reaches the layout.
    EXPECT_EQ(banner.layout.GetNodeById(city::AreaNameBanner::kTextNode)->Text(), u8"Parque Niño");
    // x 250 lies in the gap between 199 and 300.
    walk(250, 200);  // nowhere: the park may greet again
    walk(350, 1);
    EXPECT_EQ(HostTrace::EventCount(kShow), 3u);
    // Leaves the park before the setting goes off. Walking to Main St would then count as a new
    // area, so only the setting can hold the banner back.
    walk(250, 200);
    SystemDataPtr->SetS32(SystemData::kOptionAreaNames, 0);
    walk(50, 10);
    EXPECT_EQ(HostTrace::EventCount(kShow), 3u);
    EXPECT_EQ(banner.state, city::AreaNameBanner::kHidden);
}

// The information screen holds the citizens only: the town's banner still
// greets the area the player walks into.
TEST_F(CityWindows, TheBannerGreetsAnAreaWhileTheInformationScreenIsUp) {
    city::CityState* city = Enter();
    ASSERT_FALSE(city->LoadFailed());
    Frame(city);
    const std::vector<uint8_t> table = NameTable({{0, 0, 99, 99, u"Main St"}});
    SystemDataPtr->SetS32(SystemData::kOptionAreaNames, 1);
    // Replaces the table after the town is entered, so the test does not depend on the names the
    // town came with.
    AreaNameTable::SetData(&city->banner->table, table.data());
    // The state is written directly instead of opening the screen by input. IsOpen is asserted
    // after the frame, which shows that the screen was still up when the banner ran.
    city->informationFilter->state = city::InformationFilter::kShownState;
    // Inside the rectangle in both x and z; the height plays no part in the table's records.
    city->player->Position() = Vector3{50.0f, 0.0f, 50.0f};
    Frame(city);
    ASSERT_TRUE(city->informationFilter->IsOpen());
    EXPECT_EQ(HostTrace::EventCount("AreaNameBanner::Show"), 1u);
    EXPECT_EQ(city->banner->state, city::AreaNameBanner::kSlideIn);
}

TEST_F(CityWindows, TheBannerTakesItsTableByPlaceCategoryAndSwitchesOffElsewhere) {
    const std::vector<uint8_t> street = NameTable({{0, 0, 99, 99, u"Street"}});
    const std::vector<uint8_t> inside = NameTable({{0, 0, 99, 99, u"Inside"}});
    // The tables are registered under the names the banner looks for, the first entry of each
    // list, before SetDistrictTable asks for them.
    ResourceControl::Add(city::AreaNameBanner::kStreetTable[0], street.data(), uint32_t(street.size()));
    ResourceControl::Add(city::AreaNameBanner::kInteriorTable[0], inside.data(), uint32_t(inside.size()));
    SystemDataPtr->SetS32(SystemData::kOptionAreaNames, 1);
    city::AreaNameBanner banner;
    // No table is passed here, so whatever the banner shows below was found by SetDistrictTable.
    banner.Load(nullptr, 0, nullptr, nullptr);
    const struct {
        int area;
        const char* shown;
    } cases[] = {{12, "Street"}, {502, "Inside"}, {505, ""}};
    for (const auto& c : cases) {
        banner.SetDistrictTable(c.area);
        // The three resets drop what the case before left behind. With the old record still
        // current the banner could take the area as already greeted, and an old text could be
        // mistaken for a new one.
        banner.state = city::AreaNameBanner::kHidden;
        banner.current = AreaNameTable::Record{};
        banner.layout.GetNodeById(city::AreaNameBanner::kTextNode)->SetText("");
        banner.Update(kFrame, 10.0f, 10.0f);
        EXPECT_EQ(banner.layout.GetNodeById(city::AreaNameBanner::kTextNode)->Text(), c.shown) << c.area;
        EXPECT_EQ(banner.enabled != 0, c.shown[0] != 0) << c.area;
    }
}

class CityMinimap : public city_test::CityFixture {
protected:
    // The point list is shared by the whole process and outlives the town, so it is emptied here;
    // points left in it would turn up in the next test.
    void TearDown() override {
        MapPointList::Clear(GetMapPointList());
        CityFixture::TearDown();
    }
    // Enters a town, places the player, turns the minimap on and makes both matrices the identity,
    // so a test can work out by hand where a ground position lands on the screen. The matrices are
    // set last, after entering the town.
    city::CityState* EnterAt(float x, float y, float z) {
        city::CityState* town = Enter();
        town->player->Position() = Vector3{x, y, z};
        town->minimap->visible = 1;
        // Ground units straight to the screen: (x + 1) x 240, (1 - y) x 136.
        Matrix4 identity;
        // With identity matrices ground (0, 0) lands at (240, 136), the middle of the 480 x 272
        // screen.
        Matrix::SetIdentity(&identity);
        Graphics::SetProjectionMatrix(&identity);
        Graphics::SetViewMatrix(&identity);
        return town;
    }
};

TEST_F(CityMinimap, OnlyTheFirstFifteenFarPointsGetArrows) {
    city::CityState* town = EnterAt(0, 0, 0);
    MapPointList* list = GetMapPointList();
    MapPointList::Clear(list);
    // Twenty points at x 1000 to 1190, all far outside the square: five more than there are
    // arrows, so the limit must hold without writing past the array.
    for (int i = 0; i < 20; ++i) MapPointList::Add(list, 3, 0, nullptr, 0xFF00FF00u, 1000.0f + 10 * i, 0.0f, 0);
    MapPointList::Add(list, 3, 0, nullptr, 0xFF00FF00u, 5.0f, 0.0f, 0);  // near: inside the square
    town->minimap->Update(town->player, kFrame);
    EXPECT_EQ(town->minimap->arrowCount, city::CCityMap::kMaxArrows);
    for (int i = 0; i < city::CCityMap::kMaxArrows; ++i) EXPECT_EQ(town->minimap->arrows[i].hidden, 0) << i;
    // A point within the radius in both directions has its arrow hidden.
    MapPointList::Clear(list);
    // This near point, of kind 18, still takes an arrow slot: the count is 1 and only the hidden
    // flag is set. Whoever reads the arrows must check that flag as well as the count.
    MapPointList::Add(list, 18, 0, nullptr, 0xFF00FF00u, 5.0f, 0.0f, 0);
    town->minimap->Update(town->player, kFrame);
    EXPECT_EQ(town->minimap->arrowCount, 1);
    EXPECT_EQ(town->minimap->arrows[0].hidden, 1);
}

// The map square: the pack's base model with the base texture on its
// material, drawn under its camera with the view's window of the texture
// (and the window reset after); a district change gives it the texture again.
TEST_F(CityMinimap, TheMapSquareShowsTheViewsWindowOfTheBaseTexture) {
    city::CityState* town = EnterAt(0, 0, 0);
    city::CCityMap* map = town->minimap;
    ModelInstance* level = map->model.GetLevel(0);
    ASSERT_NE(level, nullptr);
    ModelPart* material = level->FindPart(city::CCityMap::kBaseMaterial);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->texture, nullptr);
    EXPECT_EQ(material->texture->Key(), HashName("minimap_base.tm2"));
    // The view and the material must point to the same texture object, because the window worked
    // out by the view is applied to the material's texture.
    EXPECT_EQ(map->view.texture, material->texture);
    // The window is read before drawing and serves as the expected value: the offset is its first
    // corner and the scale its size, y1 - y0 for the height.
    float x0, y0, x1, y1;
    MapView::GetRect(&map->view, &x0, &y0, &x1, &y1);
    // Drops the calls made while entering the town, so the count below covers this one Draw.
    HostTrace::Reset();
    map->Draw();
    EXPECT_EQ(map->model.Draws(), 1);
    EXPECT_FLOAT_EQ(material->textureOffset[0], x0);
    EXPECT_FLOAT_EQ(material->textureScale[1], y1 - y0);
    // The material still holds the window after Draw; it is the graphics state that goes back to
    // the whole texture, so later draws are not cut to the window.
    EXPECT_EQ(HostTrace::Count("Graphics::SetTextureScale"), 2u) << "the window, then the whole texture";

    const std::vector<uint8_t>& tex = files.files["MINIMAP_TEXTURE"];
    // The same texture data is given again, as at a district change. The material must have a
    // texture afterwards and the view must follow it, or the view would keep pointing to the old
    // one.
    map->ChangeDistrict(tex.data(), uint32_t(tex.size()));
    ASSERT_NE(material->texture, nullptr);
    EXPECT_EQ(map->view.texture, material->texture);
}

// The square is drawn flat in screen pixels under the minimap's own camera,
// cut by the scissor test; the town's camera is back for what follows, and
// the view's extent is the map's 256 again after the icons' size is set.
TEST_F(CityMinimap, TheSquareIsDrawnUnderItsOwnCameraAndFlatProjection) {
    city::CityState* town = EnterAt(0, 0, 0);
    city::CCityMap* map = town->minimap;
    map->SetMode(1);  // icon scale 2: the update widens the extent
    map->Update(town->player, kFrame);
    // 256 x 2. If the extent were not widened here, finding 256 after Draw would prove nothing.
    ASSERT_EQ(map->view.extentX, 512.0f);
    Camera townCamera;
    // A camera of the test's own, so that its return can be checked by address.
    ViewCamera::Set(&townCamera);
    // Turned off first, so that finding it on afterwards shows Draw enabled it.
    Graphics::DisableState(Graphics::kScissorTest);
    // Marks where Draw's calls begin in the trace; the loop reads on from there without clearing
    // what came before.
    const size_t from = HostTrace::Calls().size();
    map->Draw();
    std::vector<std::string> order;
    for (size_t i = from; i < HostTrace::Calls().size(); ++i) {
        const TraceRecord& r = HostTrace::Calls()[i];
        // Only these five calls are kept, so Draw may make other calls between them without
        // upsetting the order check.
        if (r.op == "ViewCamera::Set" || r.op == "QwLod::Draw" || r.op == "MatrixStack::Ortho" ||
            r.op == "Graphics::SetTextureOffset" || r.op == "MapView::Flush")
            order.emplace_back(r.op);
    }
    // The town's camera is back before the texture window is reset and the
    // square flushed; the icons flush again.
    EXPECT_EQ(order, (std::vector<std::string>{"ViewCamera::Set", "MatrixStack::Ortho", "Graphics::SetTextureOffset",
                                               "QwLod::Draw", "ViewCamera::Set", "Graphics::SetTextureOffset",
                                               "MapView::Flush", "MapView::Flush"}));
    EXPECT_EQ(ViewCamera::Get(), &townCamera);
    EXPECT_TRUE(GraphicsControl::IsStateEnabled(Graphics::kScissorTest));
    // 0..480 x 0..272 (y up) and depth -1..1000 onto -1..1.
    const Matrix4 p = MatrixStackControl::Current(MatrixStack::kProjection);
    float out[4];
    // The corner is worked through by hand: x is 2 x 480/480 - 1 = 1, y is 2 x 272/272 - 1 = 1,
    // and z at depth 1000 is (2 x 1000 - 999)/1001 = 1.
    const Vector3 corner{480.0f, 272.0f, -1000.0f};
    Graphics::TransformPoint(&p, &corner, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_FLOAT_EQ(map->view.iconSize, 2.0f * 78.0f);
    EXPECT_EQ(map->view.extentX, 256.0f);
    EXPECT_EQ(map->view.extentY, 256.0f);
    // The camera is a local of this test, so it must be unset before it goes out of scope.
    ViewCamera::Set(nullptr);
}

TEST_F(CityMinimap, TheListKeepsAHundredPointsAndReportsTheRest) {
    MapPointList* list = GetMapPointList();
    MapPointList::Clear(list);
    // Emptied so that the word looked for below can only come from the adds that follow.
    Console::Clear();
    // One more than the list holds. The 101st add leaves the count at 100 and writes a console
    // line instead.
    for (int i = 0; i < 101; ++i) MapPointList::Add(list, 5, 0, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(list->count, 100);
    EXPECT_NE(Console::Text().find("full"), std::string::npos);
}

TEST_F(CityMinimap, TheGoalIsReachedAtExactlyEightyOneUnits) {
    city::CityState* town = EnterAt(0, 0, 0);
    MapPointList* list = GetMapPointList();
    // The player stands at the origin, so d is the distance itself. 81.5 comes first and must
    // leave the goal active; 81.0 then counts as reached, the limit being inclusive.
    for (float d : {81.5f, 81.0f}) {
        MapPointList::SetGoal(list, d, 0.0f);
        town->minimap->Update(town->player, kFrame);
        EXPECT_EQ(list->goalActive != 0, d > 81.0f) << d;
    }
    // One call over both passes: the first distance must not have reached the goal even for a
    // moment.
    EXPECT_EQ(HostTrace::Count("MapGoalMarker::Reach"), 1u);
}

TEST_F(CityMinimap, KindElevenTakesItsColourFromItsSelector) {
    city::CityState* town = EnterAt(0, 0, 0);
    MapPointList* list = GetMapPointList();
    MapPointList::Clear(list);
    // Selectors -1 and 0 share one colour, 1 and 2 have their own, and 7 stands for the values
    // beyond those.
    const struct {
        int selector;
        uint32_t rgb;
    } cases[] = {{-1, 0xFF0000u}, {0, 0xFF0000u}, {1, 0x0000FFu}, {2, 0x00FFFFu}, {7, 0x00FF00u}};
    // Each point is added in white, a colour that no case expects, so the result must come from
    // the selector. The points keep the order of the cases, which is why the check can use one
    // index for both.
    for (const auto& c : cases) MapPointList::Add(list, 11, c.selector, town->player, 0xFFFFFFFFu, 0, 0, 0);
    town->minimap->alpha = 1.0f;
    // Full alpha and a step of 0 keep the fade out of the colours; the check also masks off the
    // top byte.
    town->minimap->Update(town->player, 0.0f);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(town->minimap->points[i].colour & 0xFFFFFFu, cases[i].rgb) << cases[i].selector;
}

TEST_F(CityMinimap, BehindTheMinimapItFadesOutInHalfASecondAndBack) {
    // Screen (44, 228), the small map's centre, is ground x -0.8167 and a
    // height of -10.676 (raised by 10: -0.676).
    city::CityState* town = EnterAt(44.0f / 240.0f - 1.0f, -(228.0f / 136.0f - 1.0f) - 10.0f, 0.0f);
    city::CCityMap* map = town->minimap;
    // Steps of 1/16 s: the fade moves by exactly 1/8 each.
    const float kSixteenth = 1.0f / 16.0f;
    map->alpha = 1.0f;
    HostTrace::Reset();
    // This update only sets the flag; alpha is still 1 after it. The eight steps that follow do
    // the fading.
    map->Update(town->player, kSixteenth);  // notices the player behind it
    ASSERT_TRUE(map->fadingOut);
    // Seven steps leave alpha at 1 - 7/8 = 1/8, so the fade must still be running.
    for (int i = 0; i < 7; ++i) map->Update(town->player, kSixteenth);
    EXPECT_TRUE(map->fadingOut);
    EXPECT_GT(map->alpha, 0.0f);
    map->Update(town->player, kSixteenth);
    EXPECT_EQ(map->alpha, 0.0f) << "half a second";
    // The map draws with the texture's palette copy, its alpha faded: the
    // disc's entries 0xF234, 0x8FFF, 0x0ABC, 0xFFFF.
    const TextureEntry* texture = map->baseTexture;
    ASSERT_NE(texture, nullptr);
    // The fade writes to a work copy and the texture is pointed at it. Scaling the image's own
    // palette would lose its alpha values and the map could not fade back.
    ASSERT_EQ(texture->PaletteInUse(), map->workPalette);
    // Reads the palette anew at each call, four 16-bit entries with the low byte first.
    const auto entries = [&] {
        const uint8_t* p = texture->PaletteInUse();
        return std::vector<uint16_t>{ReadU16LE(p), ReadU16LE(p + 2), ReadU16LE(p + 4), ReadU16LE(p + 6)};
    };
    // Alpha is the top four bits of an entry. They drop to 0 and the lower twelve bits stay.
    EXPECT_EQ(entries(), (std::vector<uint16_t>{0x0234, 0x0FFF, 0x0ABC, 0x0FFF}));
    // This lands at the middle of the screen, clear of the small map. As on the way out, the next
    // update only turns the flag and the one after it makes the first step.
    town->player->Position() = Vector3{0.0f, 0.0f, 0.0f};
    map->Update(town->player, kSixteenth);
    EXPECT_FALSE(map->fadingOut);
    map->Update(town->player, kSixteenth);
    // The fade starts from the original alphas each time: 15/8 gives 1 and 8/8 gives 1. Scaling
    // the already faded copy would leave them at 0.
    EXPECT_EQ(entries(), (std::vector<uint16_t>{0x1234, 0x1FFF, 0x0ABC, 0x1FFF})) << "15 x 1/8 and 8 x 1/8, truncated";
    for (int i = 0; i < 7; ++i) map->Update(town->player, kSixteenth);
    EXPECT_EQ(map->alpha, 1.0f);
    EXPECT_EQ(entries(), (std::vector<uint16_t>{0xF234, 0x8FFF, 0x0ABC, 0xFFFF}));
    EXPECT_EQ(ReadU16LE(texture->GetPalette()), 0xF234) << "the image's own palette stays as it was";
    // Every step that moved the fade is traced; the steps at full alpha are not.
    EXPECT_EQ(HostTrace::EventCount("CCityMap::FadePalette"), 16u);
}

TEST_F(CityMinimap, ThePaletteFadeScalesOnlyTheAlphaBits) {
    const uint8_t source16[4] = {0x34, 0xF2, 0xFF, 0x8F};  // 0xF234, 0x8FFF
    uint8_t out16[4] = {};
    // The 4 is the size in bytes, here two entries, and the 2 selects the 16-bit layout.
    city::CCityMap::FadePalette(out16, source16, 4, 2, 0.5f);
    EXPECT_EQ(out16[0], 0x34);
    EXPECT_EQ(out16[1], 0x72);  // 15 x 0.5 -> 7
    // 8 x 0.5 = 4 in the high half of the byte; the low half, F, belongs to the colour and is
    // kept.
    EXPECT_EQ(out16[3], 0x4F);
    const uint8_t source32[4] = {1, 2, 3, 200};
    uint8_t out32[4] = {};
    city::CCityMap::FadePalette(out32, source32, 4, 3, 0.25f);
    EXPECT_EQ(out32[2], 3);
    // With layout 3 an entry is four bytes and the last one is alpha: 200 x 0.25 = 50.
    EXPECT_EQ(out32[3], 50);
    uint8_t untouched[4] = {9, 9, 9, 9};
    // Layout 4 is neither of the two handled above, so the output must be left as it was, nines
    // included.
    city::CCityMap::FadePalette(untouched, source32, 4, 4, 0.25f);
    EXPECT_EQ(untouched[3], 9);
}
}  // namespace
