// The machine's presentation on the cabinet archive the sample disc is made
// of: what the engine draws follows the machine's lamps and reels.
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "ReelModel.h"
#include "VisitFixture.h"
#include "common/bytes/Bytes.h"
#include "common/execlink/ExecLinkFormat.h"
#include "mdlslot/src/Application.h"
#include "mdlslot/src/mdlslot.h"
#include "mdlslot/src/mdlslotglue.h"
#include "test_paths.h"
#include "zekos/src/osmem.h"

using namespace ExecLinkFormat::Param;

namespace {

uint32_t PresentationSeed() { return 11; }

// The sample archive; each (name, new size) pair gives that texture another size.
std::vector<uint8_t> CabinetArchive(const std::vector<std::pair<std::string, std::string>>& resized = {}) {
    std::ifstream in(std::string(HS_SLOT_APP_DIR) + "/kyotai.manifest");
    std::stringstream text;
    text << in.rdbuf();
    std::string manifest = text.str();
    for (const auto& [name, size] : resized) {
        const size_t at = manifest.find(name + " 16 16 ");
        EXPECT_NE(at, std::string::npos) << name;
        if (at != std::string::npos) manifest.replace(at + name.size() + 1, 5, size);
    }
    std::vector<uint8_t> pac;
    std::string error;
    EXPECT_TRUE(reeltools::WriteCabinetArchive(manifest, &pac, &error)) << error;
    return pac;
}

constexpr uint32_t kStripDraw = console::ge::kTriangleStrip;

}  // namespace

class Presentation : public VisitTest {
protected:
    void SetUp() override {
        VisitTest::SetUp();
        mdlSlotSetSeedSource(PresentationSeed);
        osVramInit(512, 272, 16);
        WriteU32LE(param + kSetting, 4);
        WriteU32LE(param + kMoney1, 1000);
        WriteU32LE(param + kMedal1, 50);
        list.assign(0x40000, 0);
    }
    void TearDown() override {
        if (mdlSlotShell()) mdlSlotTerm(param);
        mdlSlotGlueFree();
        mdlSlotSetSeedSource(nullptr);
        VisitTest::TearDown();
    }
    void Start(const std::vector<uint8_t>& archive) {
        if (!archive.empty()) WriteFile(Slot() / "app" / "kyotai.pac", archive);
        mdlSlotGlueCreate();
        mdlSlotInit(param);
    }
    // One drawn frame: the machine drawn into a fresh list, then the 2D layer.
    void DrawFrame() {
        console::control::ClearGeDraws();
        console::GuStart(0, list.data(), uint32_t(list.size() * 4));
        mdlSlotDrawMachine();
        os2dDraw();
    }
    static SlotApp& App() { return *SlotAppCurrent(); }
    // Drawn without a picture: texturing off, or the model's 1 x 1 white
    // texture (buffer width 8, size 0) that its passes without one bind.
    static bool Plain(const console::GeDraw& d) { return !d.texturing || (d.texBufferWidth == 8 && d.texSize == 0); }
    static int DrawsOf(const Os2dTexture* t) {
        int n = 0;
        for (const auto& d : console::control::GeDraws())
            n += d.texturing && d.texAddress == console::ge::Address(t->image);
        return n;
    }
    // The reel model's symbol faces (four-vertex strips, untextured) lit full white.
    static int LitFaces() {
        int n = 0;
        for (const auto& d : console::control::GeDraws())
            n += Plain(d) && d.kind == kStripDraw && d.count == 4 && d.colour == 0xFFFFFFFFu;
        return n;
    }

    uint8_t param[ExecLinkFormat::kParamSize] = {};
    std::vector<uint32_t> list;
};

TEST_F(Presentation, LitLampsAndTheChosenTexturesAreWhatTheEngineDraws) {
    Start(CabinetArchive());
    ASSERT_TRUE(App().PresentationLoaded());
    uint8_t* lamps = const_cast<uint8_t*>(App().Driver()->LampPort());
    const struct {
        uint8_t led[6];
        uint8_t stop;  // lamp byte of the three stop buttons
        int stopTexture;
    } cases[] = {{{1, 0, 0, 0, 0, 0}, 2, 18}, {{0, 1, 1, 0, 0, 1}, 1, 20}, {{0, 0, 0, 0, 0, 0}, 0, 16}};
    for (const auto& c : cases) {
        for (int i = 0; i < 6; ++i) lamps[i] = c.led[i];
        lamps[6] = lamps[7] = lamps[8] = c.stop;
        DrawFrame();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(App().drawnRows[19 + i], c.led[i] != 0) << i;
            EXPECT_EQ(DrawsOf(App().CabinetTexture(21 + i)), c.led[i] ? 1 : 0) << "LED " << i;
        }
        EXPECT_EQ(DrawsOf(App().CabinetTexture(c.stopTexture)), 3) << int(c.stop);
    }
    // The case, the side units and the dot matrix (one strip of 512 dots) are always there.
    EXPECT_EQ(DrawsOf(App().CabinetTexture(4)), 1);
    EXPECT_EQ(DrawsOf(App().CabinetTexture(72)), 1);
    int dots = 0;
    for (const auto& d : console::control::GeDraws()) dots += d.count == 512 * 6;
    EXPECT_EQ(dots, 1);
}

TEST_F(Presentation, TheReelsTurnToTheMachinesStepsAndTheirBacklightLightsTheWindow) {
    Start(CabinetArchive());
    ASSERT_TRUE(App().PresentationLoaded());
    const int kSteps = App().Driver()->Reel(0).stepsPerTurn;
    const struct {
        int step;
        int symbol;  // in the window's middle
    } cases[] = {{0, 0}, {19, 1}, {200, 11}, {kSteps - 1, 0}, {kSteps / 2, 11}};
    for (const auto& c : cases) {
        for (int r = 0; r < 3; ++r) const_cast<MachineReel&>(App().Driver()->Reel(r)).stepPosition = c.step;
        DrawFrame();
        for (int r = 0; r < 3; ++r) EXPECT_EQ(App().drawnSymbols[r], c.symbol) << "step " << c.step << " reel " << r;
    }
    // 63 symbol faces and three drums; no backlight: no face at full white.
    int faces = 0, drums = 0;
    for (const auto& d : console::control::GeDraws()) {
        faces += Plain(d) && d.kind == kStripDraw && d.count == 4;
        drums += Plain(d) && d.kind == kStripDraw && d.count == 44;
    }
    EXPECT_EQ(faces, 63);
    EXPECT_EQ(drums, 3);
    EXPECT_EQ(LitFaces(), 0);
    // The left reel's three backlight values (72..74: channel 4, bits 8..10)
    // lit in every sample light its three symbols in the window.
    LampHistory& h = App().Driver()->Display()->History();
    for (int i = 0; i < h.Samples(); ++i) {
        std::vector<uint16_t> row(size_t(h.Channels()), 0);
        row[4] = 0x0700;
        row[6] = 0x8000;  // the dot matrix's first dot (light value 111)
        h.Push(row.data());
    }
    h.Compute();
    DrawFrame();
    EXPECT_EQ(LitFaces(), 3);
    // The dots drawn as the rule decides them: the first one fully lit.
    EXPECT_EQ(App().DrawnVertices(65)[3], 255);
    EXPECT_EQ(App().DrawnVertices(65)[3], App().DotAlpha(0));
    EXPECT_EQ(App().DrawnVertices(65)[3 + 6 * 14], App().DotAlpha(1));
    EXPECT_EQ(App().DotAlpha(1), SlotApp::DotAlphaFor(0));
}

TEST_F(Presentation, SwitchingTheViewMovesEverySpriteInTheSameFrame) {
    Start(CabinetArchive());
    ASSERT_TRUE(App().PresentationLoaded());
    auto x = [](int row) { return int(ReadS16LE(App().DrawnVertices(row) + 4)); };
    auto y = [](int row) { return int(ReadS16LE(App().DrawnVertices(row) + 6)); };
    // Two frames: both sprite sets built for view 0 (the cabinet at 272/560, 104 to the right).
    DrawFrame();
    DrawFrame();
    EXPECT_EQ(x(4), 104);
    EXPECT_EQ(y(4), 0);
    EXPECT_EQ(x(0), int(std::lround(130 * 272.0 / 560 + 104)));
    EXPECT_EQ(x(65), int(std::lround(184 * 272.0 / 560 + 104)));
    App().SetView(1);
    DrawFrame();
    // View 1: scale 1, moved by (-40, -206), every row in this very frame.
    EXPECT_EQ(x(4), -40);
    EXPECT_EQ(y(4), -206);
    EXPECT_EQ(x(0), 130 - 40);
    EXPECT_EQ(x(40), 40 - 40);
    EXPECT_EQ(x(65), 184 - 40);
    // The end picture is drawn at its texture's size.
    console::control::ClearGeDraws();
    App().DrawEndPicture();
    os2dDraw();
    EXPECT_EQ(DrawsOf(App().CabinetTexture(76)), 1);
}

// The quads and dots are placed at load and kept from frame to frame: after
// each change, both sprite sets (drawn in turn) show what the rules decide
// now: every drawn row's corners at its texture's size, every dot's alpha
// from its current light, every row where the view puts it.
TEST_F(Presentation, KeptQuadsAndDotsFollowEveryChange) {
    // The stop buttons' red and blue lamps in sizes of their own.
    Start(CabinetArchive({{"Stop_red_up.gim", "32 08"}, {"Stop_blue.gim", "64 32"}}));
    ASSERT_TRUE(App().PresentationLoaded());
    ASSERT_NE(App().CabinetTexture(18)->bufferWidth, App().CabinetTexture(16)->bufferWidth);
    ASSERT_NE(App().CabinetTexture(20)->height, App().CabinetTexture(16)->height);
    uint8_t* lamps = const_cast<uint8_t*>(App().Driver()->LampPort());
    LampHistory& h = App().Driver()->Display()->History();
    auto light = [&](uint16_t column0) {
        for (int i = 0; i < h.Samples(); ++i) {
            std::vector<uint16_t> row(size_t(h.Channels()), 0);
            row[6] = column0;  // the dot matrix's first column, dot k at bit 15 - k
            h.Push(row.data());
        }
        h.Compute();
    };
    const struct {
        const char* change;
        std::function<void()> apply;
        int view;
    } changes[] = {
        {"loaded", [] {}, 0},
        {"stop lamps red (a wider texture)", [&] { lamps[6] = lamps[7] = lamps[8] = 2; }, 0},
        {"first dots lit", [&] { light(0xC000); }, 0},
        {"view 1", [] { App().SetView(1); }, 1},
        {"stop lamps blue (a taller one)", [&] { lamps[6] = lamps[7] = lamps[8] = 1; }, 1},
        {"other dots lit", [&] { light(0x0101); }, 1},
        {"view 0, lamps off", [&] { App().SetView(0), lamps[6] = lamps[7] = lamps[8] = 0; }, 0},
        {"dots dark", [&] { light(0); }, 0},
    };
    for (const auto& c : changes) {
        c.apply();
        for (int frame = 0; frame < 2; ++frame) {
            DrawFrame();
            for (int r = 0; r < 65; ++r) {
                if (!App().drawnRows[r]) continue;
                const uint8_t* v = App().DrawnVertices(r);
                const Os2dTexture* t = App().CabinetTexture(App().sprites[r].texture);
                EXPECT_EQ(ReadU16LE(v + 10), t->bufferWidth) << c.change << ", row " << r;
                EXPECT_EQ(ReadU16LE(v + 22), t->height) << c.change << ", row " << r;
            }
            const int x16 = c.view == 0 ? int(std::lround(190 * 272.0 / 560 + 104)) : 190 - 40;
            EXPECT_EQ(ReadS16LE(App().DrawnVertices(16) + 4), x16) << c.change;
            EXPECT_EQ(ReadS16LE(App().DrawnVertices(16) + 26), int(std::lround(c.view == 0 ? 410 * 272.0 / 560 : 410 - 206)))
                << c.change;
            const uint8_t* dots = App().DrawnVertices(65);
            for (int q = 0; q < 512; ++q)
                for (int i = 0; i < 6; ++i)
                    ASSERT_EQ(dots[(q * 6 + i) * 14 + 3], App().DotAlpha(q)) << c.change << ", dot " << q << "." << i;
            const int dotX = c.view == 0 ? int(std::lround(184 * 272.0 / 560 + 104)) : 184 - 40;
            EXPECT_EQ(ReadS16LE(dots + 4), dotX) << c.change;
            const int dotY = c.view == 0 ? int(std::lround(440 * 270.0 / 560)) : 440 - 206;
            EXPECT_EQ(ReadS16LE(dots + 6), dotY) << c.change;
        }
    }
    EXPECT_EQ(App().DotAlpha(0), SlotApp::DotAlphaFor(0));
}

// The reel model keeps its turns and symbol colours from frame to frame and
// sets them again only for a reel whose step or backlight moved: after every
// change, a frame draws what a freshly loaded presentation draws for the
// same machine state.
TEST_F(Presentation, TheKeptReelModelDrawsWhatAFreshOneDraws) {
    Start(CabinetArchive());
    ASSERT_TRUE(App().PresentationLoaded());
    LampHistory& h = App().Driver()->Display()->History();
    struct State {
        const char* what;
        int steps[3];
        uint16_t backlights;  // channel 4: bits 8-10 the left reel's, 4-6 the centre's, 0-2 the right's
        bool reelLight;       // GetInfo(171)
    };
    const State states[] = {
        {"start", {0, 0, 0}, 0, false},
        {"nothing moved", {0, 0, 0}, 0, false},
        {"left reel a symbol on", {19, 0, 0}, 0, false},
        {"centre backlight lit, no reel moved", {19, 0, 0}, 0x0070, false},
        {"reel light on", {19, 0, 0}, 0x0070, true},
        {"all moved, left and right lit", {19, 200, 399}, 0x0707, true},
        {"nothing moved again", {19, 200, 399}, 0x0707, true},
        {"reel light off", {19, 200, 399}, 0x0707, false},
        {"back to the start", {0, 0, 0}, 0, false},
    };
    auto apply = [&](const State& s) {
        for (int r = 0; r < 3; ++r) const_cast<MachineReel&>(App().Driver()->Reel(r)).stepPosition = s.steps[r];
        for (int i = 0; i < h.Samples(); ++i) {
            std::vector<uint16_t> row(size_t(h.Channels()), 0);
            row[4] = s.backlights;
            h.Push(row.data());
        }
        h.Compute();
        uint8_t display[MachineDisplay::kStateSize] = {};
        App().Driver()->Display()->SaveState(display);
        display[0] = uint8_t((display[0] & ~0x10) | (s.reelLight ? 0x10 : 0));
        App().Driver()->Display()->LoadState(display);
        ASSERT_EQ(App().Driver()->GetInfo(171), s.reelLight ? 1 : 0) << s.what;
    };
    // The model's draws (untextured): sizes and colours, and the symbols the reels show.
    auto drawn = [] {
        std::vector<uint64_t> out;
        for (const auto& d : console::control::GeDraws())
            if (Plain(d)) out.push_back(uint64_t(d.count) << 32 | d.colour);
        for (int r = 0; r < 3; ++r) out.push_back(uint64_t(App().drawnSymbols[r]));
        return out;
    };
    std::vector<std::vector<uint64_t>> kept;
    for (const State& s : states) {
        apply(s);
        DrawFrame();
        kept.push_back(drawn());
    }
    for (size_t i = 0; i < std::size(states); ++i) {
        apply(states[i]);
        App().FreePresentation();
        ASSERT_TRUE(App().LoadPresentation());
        DrawFrame();
        EXPECT_EQ(kept[i], drawn()) << states[i].what;
    }
    // The states differ in what is drawn (the comparison is not of equals by chance).
    EXPECT_NE(kept[0], kept[2]);
    EXPECT_NE(kept[2], kept[3]);
    EXPECT_NE(kept[3], kept[4]);
    EXPECT_NE(kept[6], kept[7]);
}

// The rows are decided again only when something the rules read changed:
// after every change, what Draw applied equals the rules worked out afresh.
TEST_F(Presentation, KeptRowsEqualTheRulesAfterEveryChange) {
    Start(CabinetArchive());
    ASSERT_TRUE(App().PresentationLoaded());
    MachineDriver& d = *App().Driver();
    uint8_t* lamps = const_cast<uint8_t*>(d.LampPort());
    uint8_t* digits = const_cast<uint8_t*>(d.DigitPort());
    LampHistory& h = d.Display()->History();
    auto light = [&](int channel, uint16_t bits) {
        for (int i = 0; i < h.Samples(); ++i) {
            std::vector<uint16_t> row(size_t(h.Channels()), 0);
            row[size_t(channel)] = bits;
            h.Push(row.data());
        }
        h.Compute();
    };
    auto reelLight = [&](bool on) {
        uint8_t display[MachineDisplay::kStateSize] = {};
        d.Display()->SaveState(display);
        display[0] = uint8_t((display[0] & ~0x10) | (on ? 0x10 : 0));
        d.Display()->LoadState(display);
    };
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"first frame", [] {}},
        {"nothing", [] {}},
        {"an LED lamp", [&] { lamps[2] = 1; }},
        {"stop lamps red", [&] { lamps[6] = lamps[7] = lamps[8] = 2; }},
        {"a digit port blank", [&] { digits[2] = 0, digits[0] = digits[1] = 1; }},
        {"credit 37", [&] { d.Core()->SetB(0x7E0E, 0x37); }},
        {"paid 12", [&] { d.Core()->SetB(0x7E0F, 0x12); }},
        {"bet button held", [&] { App().PressBet(1, 1); }},
        {"released, its lamp timer running", [&] { App().PressBet(1, 0); }},
        {"the lamp timer ran out", [&] { App().Update(0.2f); }},
        {"a stop button held", [&] { App().PressStop(1, 1); }},
        {"frame lamps lit", [&] { light(0, 0x00F0); }},
        {"bonus lamps lit", [&] { light(2, 0x0015); }},
        {"the same light again", [&] { light(2, 0x0015); }},
        {"reel light on", [&] { reelLight(true); }},
        {"reel light off, lamps dark", [&] { reelLight(false), light(0, 0); }},
    };
    SpriteState fresh[SlotApp::kSpriteRows];
    for (const auto& c : changes) {
        c.apply();
        DrawFrame();
        App().SpriteRules(fresh);
        for (int r = 0; r < SlotApp::kSpriteRows; ++r) {
            EXPECT_EQ(App().sprites[r].texture, fresh[r].texture) << c.change << ", row " << r;
            EXPECT_EQ(App().sprites[r].shown, fresh[r].shown) << c.change << ", row " << r;
            EXPECT_EQ(App().sprites[r].alpha, fresh[r].alpha) << c.change << ", row " << r;
        }
    }
}

// The cabinet is loaded before the machine is made: a machine that cannot be
// made leaves it loaded, and the visit runs without a machine.
TEST_F(Presentation, AMachineThatCannotBeMadeLeavesTheCabinetLoaded) {
    MachineDriverFailCreations(1);
    Start(CabinetArchive());
    ASSERT_NE(SlotAppCurrent(), nullptr);
    EXPECT_TRUE(App().PresentationLoaded());
    EXPECT_EQ(App().Driver(), nullptr);
    EXPECT_EQ(App().GetCredit(), 0);
    EXPECT_EQ(App().runFlags & SlotApp::kRunSetUp, 0u);
    App().Update(3.0f);
    DrawFrame();
    EXPECT_EQ(App().runFlags & SlotApp::kRunStarted, 0u);
    mdlSlotTerm(param);
    EXPECT_EQ(SlotAppCurrent(), nullptr);
}

// The visit's end takes the machine down first (set-up bit cleared, then
// the driver) and the cabinet after it: the driver goes while the cabinet
// still stands.
TEST_F(Presentation, TheMachineGoesBeforeTheCabinet) {
    Start(CabinetArchive());
    ASSERT_TRUE(App().PresentationLoaded());
    ASSERT_NE(App().Driver(), nullptr);
    static int ends;
    static bool setUpAtEnd, cabinetAtEnd;
    ends = 0, setUpAtEnd = true, cabinetAtEnd = false;
    MachineDriverOnDestroy([] {
        ++ends;
        SlotApp* app = SlotAppCurrent();
        setUpAtEnd = app && (app->runFlags & SlotApp::kRunSetUp);
        cabinetAtEnd = app && app->PresentationLoaded();
    });
    mdlSlotTerm(param);
    MachineDriverOnDestroy(nullptr);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(setUpAtEnd) << "the set-up bit is cleared before the driver goes";
    EXPECT_TRUE(cabinetAtEnd) << "the cabinet is freed after the driver";
    EXPECT_EQ(SlotAppCurrent(), nullptr);
}

// The reels are seen through the presentation's projection: a 1.0466667
// radian field of view, the viewport's aspect, depth 0.1 to 10000.
TEST_F(Presentation, TheReelsAreProjectedWithThePresentationsConstants) {
    Start(CabinetArchive());
    ASSERT_TRUE(App().PresentationLoaded());
    DrawFrame();
    const float* m = console::GeRegisterState().projection;
    const float f = 1.0f / std::tan(1.0466667f / 2), n = 0.1f, fa = 10000.0f;
    const float want[4][2] = {{m[0], f * 272 / 480}, {m[5], f}, {m[10], (fa + n) / (n - fa)}, {m[14], 2 * fa * n / (n - fa)}};
    for (const auto& w : want) EXPECT_NEAR(w[0], w[1], std::fabs(w[1]) * 1e-3f);
    EXPECT_EQ(m[11], -1.0f);
}

TEST_F(Presentation, WithoutACompleteArchiveTheVisitPlaysAndNothingOfTheCabinetIsDrawn) {
    std::vector<uint8_t> pac = CabinetArchive();
    const struct {
        const char* what;
        std::vector<uint8_t> archive;
    } cases[] = {{"missing", {}},
                 {"truncated", std::vector<uint8_t>(pac.begin(), pac.begin() + long(pac.size() / 2))},
                 {"one entry", std::vector<uint8_t>(pac.begin(), pac.begin() + 64)}};
    for (const auto& c : cases) {
        std::filesystem::remove(Slot() / "app" / "kyotai.pac");
        Start(c.archive);
        ASSERT_NE(SlotAppCurrent(), nullptr) << c.what;
        EXPECT_FALSE(App().PresentationLoaded()) << c.what;
        EXPECT_NE(App().Driver(), nullptr) << c.what;
        DrawFrame();
        EXPECT_TRUE(console::control::GeDraws().empty()) << c.what;
        mdlSlotTerm(param);
        mdlSlotGlueFree();
    }
}
