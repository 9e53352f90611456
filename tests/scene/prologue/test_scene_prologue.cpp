#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/SystemData.h"
#include "hostcore/MessageFile.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/prologue/ScenePrologue.h"
#include "tests/support/OversizedPack.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void AddPack(const char* name, std::vector<PackWriter::Entry> entries) {
    const std::vector<uint8_t> pack = PackWriter::Build(entries);
    ResourceControl::Add(HashName(name), pack.data(), uint32_t(pack.size()));
}

// A plot list of `pictures.size()` pages, the pages' picture keys as given.
std::vector<uint8_t> PlotList(const std::vector<uint32_t>& pictures) {
    std::vector<uint8_t> list(8 + 12 * pictures.size(), 0);
    WriteU32LE(list.data(), uint32_t(pictures.size()));
    for (size_t i = 0; i < pictures.size(); ++i) {
        WriteU32LE(list.data() + 8 + 12 * i, pictures[i]);
        WriteU32LE(list.data() + 12 + 12 * i, HashName("PL1_0001") + uint32_t(i));
        WriteS16LE(list.data() + 16 + 12 * i, 40);
        WriteS16LE(list.data() + 18 + 12 * i, 60);
    }
    return list;
}

class Prologue : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
        AddPack("prologue_seq.pack", {{HashName("startseq_000"), Bytes("label start\nwait 3\nend\n")},
                                      {HashName("startseq_011"), Bytes("label start\nwait 3\nend\n")}});
        const uint32_t a = HashName("plot_a"), b = HashName("plot_b");
        AddPack("plot_pack.pack", {{HashName("plot_list.bin"), PlotList({a, b, b})},
                                   {a, std::vector<uint8_t>(32, 1)},
                                   {b, std::vector<uint8_t>(32, 2)}});
    }
    void TearDown() override {
        if (scene) {
            scene->Finalize();
            delete scene;
        }
        StandIn::Reset();
    }
    void Open(int chapter, int plot) {
        StoryProgressPtr->SetS32(0, chapter);
        request = {9, {plot, 0, 0}};
        SceneManagerControl::OpenScene(&request);
        scene = new ScenePrologue();
        scene->Initialize();
    }
    void Frame(uint32_t held = 0) {
        PadControl::SetHeld(held);
        FrameClockControl::Advance();
        scene->Update();
    }
    // Frames until the scene ends (at most `limit`); how many ran.
    int RunToEnd(int limit) {
        int n = 0;
        while (SceneManagerControl::EndRequests() == 0 && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }

    SceneRequest request{};
    ScenePrologue* scene = nullptr;
};

TEST_F(Prologue, TheChapterChoosesTheFirstState) {
    const struct {
        int chapter, plot, state;
    } cases[] = {{0, 0, ScenePrologue::kOpening}, {1, 0, ScenePrologue::kOpening}, {11, 0, ScenePrologue::kOpening},
                 {2, 0, ScenePrologue::kSave},    {10, 0, ScenePrologue::kSave},   {0, 1, ScenePrologue::kPlot}};
    for (const auto& c : cases) {
        SetUp();
        Open(c.chapter, c.plot);
        EXPECT_EQ(scene->PendingState(), c.state) << c.chapter << "," << c.plot;
        EXPECT_EQ(scene->PlotMode(), c.plot > 0);
        scene->Finalize();
        delete scene;
        scene = nullptr;
    }
}

TEST_F(Prologue, ANewGamesChapterPlaysItsOpeningSequenceAndEndsOnce) {
    GameFlagSet(HashName("crime_050"));
    GameFlagSet(HashName("crime_end"));
    Open(0, 0);
    EXPECT_FALSE(GameFlagTest(HashName("crime_050")));
    EXPECT_FALSE(GameFlagTest(HashName("crime_end")));
    EXPECT_EQ(SystemData::GetGamePhase(SystemDataPtr), 2);
    EXPECT_LT(RunToEnd(40), 40);
    EXPECT_EQ(scene->StateNow(), ScenePrologue::kEnd);
    EXPECT_TRUE(scene->Engine().IsFinished());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    scene->Finalize();
    EXPECT_EQ(SystemData::GetGamePhase(SystemDataPtr), 1);
    EXPECT_EQ(HostTrace::Count("LayoutManager::Clear"), 1u);
    delete scene;
    scene = nullptr;
}

TEST_F(Prologue, ALaterChapterSavesThenIntroducesTheMission) {
    Open(3, 0);
    Frame();
    EXPECT_EQ(HostTrace::Count("SaveDataDialog::StartAutoSave"), 1u);
    int frames = 0;
    while (scene->StateNow() != ScenePrologue::kOpening && frames < 400) {
        Frame();
        ++frames;
    }
    // The mission cue plays after 0.2 s; the opening follows after 6 s at the earliest.
    EXPECT_EQ(scene->StateNow(), ScenePrologue::kOpening);
    EXPECT_GE(frames, 6 * 30 - 5);
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayByKey"), 1u);
}

TEST_F(Prologue, PlotPagesWithOnePictureChangeWithoutAFade) {
    Open(0, 1);
    PlotPlayer* plot = scene->Plot();
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->PageCount(), 3u);
    int frames = 0;
    // Circle finishes a page's lines, circle again turns it.
    while (SceneManagerControl::EndRequests() == 0 && frames < 2000) {
        Frame(frames % 4 == 0 ? 0x2000 : 0);
        ++frames;
    }
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    // Page 1 fades in and out, page 2 fades in, page 3 (the same picture) does not.
    EXPECT_EQ(plot->FadeCount(), 4);
    EXPECT_EQ(plot->Page(), 3u);
}

// A page's lines stand one under another by their measured heights (the
// stand-in's font measures 12 pixels a line) from the page's text position.
TEST_F(Prologue, PlotLinesStandBelowTheMeasuredHeightsOfTheLinesAbove) {
    std::vector<MessageFile::Text> texts;
    std::vector<std::string> errors;
    ASSERT_TRUE(MessageFile::Parse("PL1_0001 One\\nTwo\\nThree\n", &texts, &errors));
    const std::vector<uint8_t> file = MessageFile::Write(texts);
    MessageTable::AttachFile(1, file.data(), uint32_t(file.size()));
    Open(0, 1);
    // Once the page has faded in, CIRCLE shows every line at once.
    int frames = 0;
    while (HostTrace::Count("TextRenderer::MeasureText") == 0 && frames++ < 300) Frame();
    ASSERT_EQ(scene->Plot()->Lines().size(), 3u);
    Frame(0x2000);
    Frame();
    // Each line's reveal time is its text width.
    EXPECT_EQ(HostTrace::Count("TextRenderer::TextWidthF"), 3u);
    const struct {
        const char* text;
        double y;
    } lines[] = {{"One", 60}, {"Two", 72}, {"Three", 84}};
    for (size_t i = 0; i < 3; ++i) {
        const TraceRecord* drawn = HostTrace::Last("TextRenderer::DrawTextPlain", 2 - i);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->args[0].Text(), lines[i].text);
        EXPECT_EQ(drawn->args[1].AsFloat(), 40.0) << lines[i].text;
        EXPECT_EQ(drawn->args[2].AsFloat(), lines[i].y) << lines[i].text;
    }
}

// The page picture is stretched over the whole screen, then darkened by a
// black rectangle of alpha 0x88 over it.
TEST_F(Prologue, APlotPageIsDrawnOverTheWholeScreenAndDarkened) {
    Open(0, 1);
    Frame();
    Frame();
    const TraceRecord* picture = HostTrace::Last("DrawTexturedRect");
    ASSERT_TRUE(picture);
    EXPECT_EQ(uint32_t(picture->args[0].AsInt()), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(picture->args[2].AsInt()), HashName("plot_a"));
    const TraceRecord* shade = HostTrace::Last("DrawFilledRect");
    ASSERT_TRUE(shade);
    const double want[4] = {0, 0, 480, 272};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(picture->args[size_t(3 + i)].AsFloat(), want[i]) << i;
        EXPECT_EQ(shade->args[size_t(i)].AsFloat(), want[i]) << i;
    }
    EXPECT_EQ(uint32_t(shade->args[4].AsInt()), 0x88000000u);
    // The shade goes over the picture: drawn after it in the frame.
    std::vector<std::string_view> order;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "DrawTexturedRect" || r.op == "DrawFilledRect") order.push_back(r.op);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[order.size() - 2], "DrawTexturedRect");
    EXPECT_EQ(order.back(), "DrawFilledRect");
}

// A plot pack whose header claims more than was copied: refused by name,
// never read past, and the plot mode still ends.
TEST_F(Prologue, APlotPackClaimingMoreThanWasLoadedIsRefusedAndThePlotEnds) {
    const std::vector<uint8_t> pack = oversized_pack::Make(HashName("PLOT"), HashName("plot_list.bin"));
    ResourceControl::Add(HashName("plot_pack.pack"), pack.data(), uint32_t(pack.size()));
    Console::Clear();
    Open(0, 1);
    ASSERT_NE(scene->Plot(), nullptr);
    EXPECT_EQ(scene->Plot()->PageCount(), 0u);
    EXPECT_TRUE(oversized_pack::Refused());
    // No pages: the plot finishes as soon as its first fade (one second) is over.
    const int frames = RunToEnd(2000);
    EXPECT_GE(frames, 30);
    EXPECT_LT(frames, 40);
}

TEST_F(Prologue, StartEndsThePlotAtOnce) {
    Open(0, 1);
    Frame();
    Frame();
    EXPECT_TRUE(scene->Plot()->IsBusy());
    Frame(0x8);
    Frame(0x8);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(scene->Plot()->StateNow(), PlotPlayer::kFinished);
}

}  // namespace
