// The karaoke job: charts and score, note judging, the play state's levels,
// the ranking merge and the result. Charts are written in the chart tool's
// readable form and built by its library, as the disc's are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/JobRecords.h"
#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PlayerData.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/LayoutSpriteControl.h"
#include "hostcore/control/ObjectManagerControl.h"
#include "hostcore/tools/jobchart/KaraokeChart.h"
#include "scene/arbeit/karaoke/KaraokeGameState.h"
#include "scene/arbeit/karaoke/KaraokeMenuStates.h"
#include "scene/arbeit/karaoke/KaraokeNote.h"
#include "scene/arbeit/karaoke/KaraokeResource.h"
#include "scene/arbeit/karaoke/KaraokeResultState.h"
#include "scene/arbeit/karaoke/SceneKaraoke.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "tests/scene/common/arbeit/arbeit_job_test.h"

namespace {
constexpr uint32_t kTriangle = 0x1000, kCircle = 0x2000, kCross = 0x4000, kSquare = 0x8000;

// Song 1 (block 0, 800 points): a note of each style at 2, 4, 6, 8 s; song
// 2 (block 1, 1000 points). Style 1 (CIRCLE) leads 2 s; style 2 leads
// 0.625 s, so that its ring is reached at 0.5 s exactly and the timing
// boundaries below are the floats themselves; 3 a chord of TRIANGLE and
// CIRCLE; 4 a SQUARE long note held 1 s.
const char* const kChart = R"(
song 1 block 0 end 30 full 0 id 1
song 2 block 1 end 30 full 1 id 2
style 0 1 type 2 lead 2.0 hold 0
style 0 2 type 2 lead 0.625 hold 0
style 0 3 type 4 lead 2.0 hold 0
style 0 4 type 6 lead 2.0 hold 1.0
style 1 1 type 2 lead 2.0 hold 0
path 0 1 0 0 100 100
path 1 1 0 0 100 100
note 0 2.0 1 1
note 0 4.0 3 1
note 0 6.0 4 1
note 1 2.0 1 1
rank 1 -1 399 10 10
rank 5 400 -1 300 50
)";

std::vector<uint8_t> Build(const std::string& text) {
    KaraokeChart::Chart chart;
    std::string error;
    EXPECT_TRUE(KaraokeChart::Parse(text, &chart, &error)) << error;
    return chart.record;
}

InputState Press(uint32_t pressed, uint32_t held = 0) {
    InputState input = {};
    input.pressed = pressed;
    input.held = held | pressed;
    return input;
}

class KaraokeTest : public arbeit_test::ArbeitJobTest<SceneKaraoke> {
protected:
    void SetUp() override {
        ArbeitJobTest::SetUp();
        UseChart(Build(kChart));
    }
    void UseChart(const std::vector<uint8_t>& record) {
        std::vector<int> entries = arbeit_test::AllJobEntries();
        // The charts and the (unused) motions are entries of their own.
        for (int own : {KaraokeParameterFile::kEntry, 230})
            entries.erase(std::remove(entries.begin(), entries.end(), own), entries.end());
        MapJobPack(arbeit_test::JobPack(entries, 230, {}, KaraokeParameterFile::kEntry, record));
        Enter();
    }
    KaraokeResource* Res() { return scene->Resource(); }
    KaraokeNoteStyle Style(int i) { return Res()->GetParameters()->GetNoteStyle(0, uint16_t(i)); }
    KaraokeNotePath Path() { return Res()->GetParameters()->GetNotePath(0, 1); }
    // The song clock at `t`; the note reads it in its update.
    void ClockAt(KaraokeNote* note, float t, float dt = 0.0f) {
        Res()->audio.position = t;
        note->Update(dt);
    }
    // Judgements of each grade since the last Mark, from the resource's counts.
    int GradeCount(int grade) {
        switch (grade) {
            case 0:
                return Res()->GetMissCount();
            case 1:
                return Res()->GetGrade1Count();
            case 2:
                return Res()->GetGrade2Count();
            default:
                return Res()->GetGrade3Count();
        }
    }
    void Mark() {
        for (int g = 0; g < 4; ++g) marks_[g] = GradeCount(g);
    }
    int Judged(int grade) { return GradeCount(grade) - marks_[grade]; }
    // The cue the last sound effect played.
    static bool LastCueWas(int cue) {
        const TraceRecord* last = HostTrace::Last("SePlayer::PlayCueFade");
        return last && last->args[1].i == int64_t(ArbeitAudio::GetCue(cue)->cueKey);
    }
    int marks_[4] = {0, 0, 0, 0};
};

// The play hands the camera the game time of the frame.
TEST_F(KaraokeTest, TheCameraIsHandedTheFrameTime) {
    KaraokeGameState game(Res());
    game.UpdateMain(0.25f);
    EXPECT_NEAR(LastCameraDt(), 0.25, 1e-6);
}

// Bit 0 of the job records' byte 85 marks the first karaoke game of a save:
// only that game opens the guide by itself.
TEST_F(KaraokeTest, OnlyTheFirstGameOfASaveOpensTheGuide) {
    constexpr size_t kKaraokeFlagByte = 85;
    JobRecordsPtr->SetU8(kKaraokeFlagByte, 0x80);
    {
        KaraokeGameState game(Res());
        EXPECT_TRUE(game.firstPlay);
        EXPECT_EQ(JobRecordsPtr->U8(kKaraokeFlagByte), 0x81);
    }
    KaraokeGameState again(Res());
    EXPECT_FALSE(again.firstPlay);
}

TEST_F(KaraokeTest, TapGradesByDistanceFromTheNoteTime) {
    Res()->SelectSong(1);
    struct Case {
        float off;
        int grade;
        int sound;
    };
    const Case cases[] = {{0.2f, 3, 197}, {0.3f, 2, 198}, {0.5f, 1, 199}, {0.51f, 0, 200}, {-0.2f, 3, 197}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.off);
        Mark();
        KaraokeNote note;
        note.Setup(Res());
        note.Spawn(Style(2), Path(), 0.0f);
        note.songTime = 0.5f + c.off;
        const InputState circle = Press(kCircle);
        EXPECT_FALSE(note.Judge(&circle, 0.0f));
        EXPECT_EQ(1, Judged(c.grade));
        EXPECT_TRUE(LastCueWas(c.sound));
        EXPECT_EQ(KaraokeNote::kFading, note.phase);
    }
    // A wrong button, or the right one with another, misses the note.
    for (uint32_t pressed : {kCross, kCircle | kSquare}) {
        Mark();
        KaraokeNote note;
        note.Setup(Res());
        note.Spawn(Style(2), Path(), 0.0f);
        note.songTime = 0.5f;
        const InputState input = Press(pressed);
        EXPECT_FALSE(note.Judge(&input, 0.0f));
        EXPECT_EQ(1, Judged(0));
    }
}

TEST_F(KaraokeTest, LeadTimeSetsTheSpawnAndTheMissByLevel) {
    struct Case {
        int level;
        float spawnBefore, missAfter;
    };
    for (const Case& c : {Case{0, 1.6f, 0.4f}, Case{2, 0.96f, 0.24f}}) {
        SCOPED_TRACE(c.level);
        Mark();
        Res()->SelectSong(1);
        Res()->SetLevel(uint16_t(c.level));
        KaraokeNoteSequencer seq;
        seq.Setup(Res());
        seq.Start(1);
        Res()->audio.position = 2.0f - c.spawnBefore - 0.02f;
        seq.Update(0.0f);
        EXPECT_FALSE(seq.notes[0].IsActive());
        Res()->audio.position = 2.0f - c.spawnBefore + 0.001f;
        seq.Update(0.0f);
        ASSERT_TRUE(seq.notes[0].IsActive());
        EXPECT_NEAR(2.0f - c.spawnBefore, seq.notes[0].spawnTime, 1e-5f);
        Res()->audio.position = 2.0f + c.missAfter - 0.02f;
        seq.Update(0.0f);
        EXPECT_EQ(0, Judged(0));
        Res()->audio.position = 2.0f + c.missAfter + 0.001f;
        seq.Update(0.0f);
        EXPECT_EQ(1, Judged(0));
        EXPECT_TRUE(LastCueWas(200));
        // The missed note is done: the read position has moved past it.
        EXPECT_EQ(1, seq.readPos);
        seq.Release();
    }
}

TEST_F(KaraokeTest, ChordCountsOnlyWithTheSecondButtonInTime) {
    Res()->SelectSong(1);
    struct Case {
        float gap;
        uint32_t heldAtSecond;
        int grade;
    };
    const Case cases[] = {{0.08f, kTriangle, 3}, {0.12f, kTriangle, 0}, {0.05f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        Mark();
        KaraokeNote note;
        note.Setup(Res());
        note.Spawn(Style(3), Path(), 2.0f);
        ClockAt(&note, 3.6f);
        const InputState first = Press(kTriangle);
        EXPECT_TRUE(note.Judge(&first, 0.0f));
        ClockAt(&note, 3.6f + c.gap, c.gap);
        const InputState second = Press(kCircle, c.heldAtSecond);
        EXPECT_FALSE(note.Judge(&second, 0.0f));
        EXPECT_EQ(1, Judged(c.grade));
    }
    // Both at once, and a wrong button of the pair's other face.
    Mark();
    KaraokeNote both;
    both.Setup(Res());
    both.Spawn(Style(3), Path(), 2.0f);
    ClockAt(&both, 3.6f);
    const InputState pair = Press(kTriangle | kCircle);
    EXPECT_FALSE(both.Judge(&pair, 0.0f));
    EXPECT_EQ(1, Judged(3));
}

TEST_F(KaraokeTest, LongNoteScoresWhileHeldAndAWrongPressEndsTheCombo) {
    Res()->SelectSong(1);
    KaraokeNote note;
    note.Setup(Res());
    note.Spawn(Style(4), Path(), 4.0f);
    ClockAt(&note, 5.6f, 1.6f);
    const InputState square = Press(kSquare);
    EXPECT_TRUE(note.Judge(&square, 0.0f));
    EXPECT_EQ(KaraokeNote::kHolding, note.phase);
    const float once = Res()->score;
    ClockAt(&note, 6.0f, 0.4f);
    EXPECT_TRUE(note.Judge(&square, 0.0f));
    EXPECT_FLOAT_EQ(2 * once, Res()->score);
    EXPECT_EQ(2, Res()->GetCombo());
    const InputState cross = Press(kCross);
    EXPECT_FALSE(note.Judge(&cross, 0.0f));
    EXPECT_EQ(0, Res()->GetCombo());
    EXPECT_EQ(1, Res()->GetMissCount());
    EXPECT_FLOAT_EQ(2 * once, Res()->score);
}

TEST_F(KaraokeTest, NoteCountScoreCapAndTruncation) {
    // 512 positive entries count 512 (entry 513 is never read).
    std::string full = "song 1 block 0 end 30 full 0 id 1\nstyle 0 1 type 2 lead 2 hold 0\n";
    for (int i = 1; i <= 512; ++i) full += "note 0 " + std::to_string(i) + " 1 1\n";
    std::vector<uint8_t> record = Build(full);
    Leave();
    UseChart(record);
    Res()->SelectSong(1);
    EXPECT_EQ(512, Res()->GetNoteCount());

    // A first entry at time 0: no notes, nothing scores.
    std::fill(record.begin() + KaraokeParameterFile::kNotes, record.begin() + KaraokeParameterFile::kNotes + 4, 0);
    Leave();
    UseChart(record);
    Res()->SelectSong(1);
    EXPECT_EQ(0, Res()->GetNoteCount());
    Res()->AddResult(3, 2);
    EXPECT_EQ(0, Res()->GetScore());

    // Chords are worth double: the score stops at the maximum.
    Leave();
    UseChart(Build(kChart));
    Res()->SelectSong(1);
    for (int type : {4, 4, 2}) Res()->AddResult(3, type);
    EXPECT_EQ(800, Res()->GetScore());
    Res()->score = 799.9f;
    EXPECT_EQ(799, Res()->GetScore());
    Res()->SelectSong(2);
    EXPECT_EQ(1000, Res()->GetMaxScore(false));
}

TEST_F(KaraokeTest, BadIndexesReadZeroRows) {
    const KaraokeParameterFile* p = Res()->GetParameters();
    EXPECT_EQ(0.0f, p->GetNote(2, 1).noteTime);
    EXPECT_EQ(0.0f, p->GetNote(0, 513).noteTime);
    EXPECT_EQ(0, p->GetNoteStyle(0, 0).noteType);
    EXPECT_EQ(0.0f, p->GetNoteStyle(0, 257).leadTime);
    EXPECT_EQ(0.0f, p->GetNotePath(5, 1).targetX);
    EXPECT_EQ(0, p->GetSong(3).songId);
    // A song whose block is out of range has no notes.
    std::vector<uint8_t> record = Build(kChart);
    record[KaraokeParameterFile::kSongs + 2] = 7;
    Leave();
    UseChart(record);
    Res()->SelectSong(1);
    EXPECT_EQ(0, Res()->GetNoteCount());
}

TEST_F(KaraokeTest, ANoteWaitsForAFreeSlotOfTheRing) {
    Res()->SelectSong(1);
    KaraokeNoteSequencer seq;
    seq.Setup(Res());
    seq.Start(1);
    // Every slot still busy: the next note is held back, not spawned over one.
    for (KaraokeNote& n : seq.notes) n.phase = KaraokeNote::kFading;
    Res()->audio.position = 1.0f;
    seq.Update(0.0f);
    EXPECT_EQ(1, seq.nextIndex);
    seq.notes[0].phase = KaraokeNote::kIdle;
    seq.Update(0.0f);
    EXPECT_EQ(2, seq.nextIndex);
    EXPECT_EQ(KaraokeNote::kApproaching, seq.notes[0].phase);
    seq.Release();
}

TEST_F(KaraokeTest, LevelFollowsTheShownScore) {
    struct Case {
        uint16_t song;
        float shown;
        int level;
    };
    const Case cases[] = {{1, 265.9f, 0}, {1, 266.0f, 1}, {1, 531.9f, 1}, {1, 532.0f, 2},
                          {2, 332.9f, 0}, {2, 333.0f, 1}, {2, 666.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Res()->SelectSong(c.song);
        Res()->SetLevel(0);
        KaraokeGameState game(Res());
        game.step = KaraokeGameState::kPlaying;
        game.sequencer.Setup(Res());
        game.sequencer.Start(c.song);
        Res()->score = c.shown;
        game.shownScore = c.shown;
        Res()->audio.position = 0.0f;
        game.UpdateMain(0.0f);
        EXPECT_EQ(c.level, Res()->GetLevel());
        game.sequencer.Release();
    }
}

// A note judged keeps its hit effects when it goes idle; once the play fades
// out, those no note will draw again are let go, two notes a frame (all of
// them once the song has stopped, only the idle ones when the player quit),
// and the rest go with the play.
TEST_F(KaraokeTest, AnIdleNoteKeepsItsHitEffectsUntilTheFadeOutLetsThemGo) {
    struct Case {
        const char* ending;
        bool quit;  // START and "yes" at 6.5 s, while the long note is held
        bool heldAfterOneFrame[3], heldAfterTwoFrames[3];
    };
    const Case cases[] = {{"song over", false, {false, false, true}, {false, false, false}},
                          {"quit", true, {false, false, true}, {false, false, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        Res()->SelectSong(1);
        Res()->SetLevel(0);
        Mark();
        const size_t liveBefore = ObjectManagerControl::LiveObjects();
        {
            KaraokeGameState game(Res());
            game.step = KaraokeGameState::kPlaying;
            game.sequencer.Setup(Res());
            game.sequencer.Start(1);
            auto holds = [&game](int slot) {
                int n = 0;
                for (const ArbeitEffectModel& e : game.sequencer.notes[slot].effects) n += e.effect != nullptr;
                return n;
            };
            // The chart's CIRCLE at 2 s, chord at 4 s and long SQUARE at 6 s,
            // each pressed on time, in tenths of a second.
            const struct {
                int tenth;
                uint32_t buttons;
            } presses[] = {{20, kCircle}, {40, kTriangle | kCircle}, {60, kSquare}};
            const int last = c.quit ? 65 : 90;
            for (int tenth = 0; tenth <= last; ++tenth) {
                Res()->audio.position = float(tenth) / 10.0f;
                game.UpdateMain(0.1f);
                for (const auto& p : presses) {
                    if (p.tenth != tenth) continue;
                    const InputState input = Press(p.buttons, p.buttons);
                    game.sequencer.HandleInput(&input, 0.1f);
                }
                if (tenth == 38) {
                    // The first note has faded out: idle, its effect kept.
                    EXPECT_EQ(KaraokeNote::kIdle, game.sequencer.notes[0].phase);
                    EXPECT_EQ(1, holds(0));
                }
            }
            EXPECT_EQ(3, Judged(3));
            if (c.quit) {
                const int yes = 0;
                game.OnMessage(0, &yes, GetMessageWindow());
            } else {
                Res()->audio.position = 30.0f;
                game.UpdateMain(0.1f);
            }
            ASSERT_EQ(KaraokeGameState::kFadeOut, game.step);
            for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(1, holds(slot)) << slot;
            game.UpdateMain(0.0f);
            for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(c.heldAfterOneFrame[slot], holds(slot) > 0) << slot;
            game.UpdateMain(0.0f);
            for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(c.heldAfterTwoFrames[slot], holds(slot) > 0) << slot;
            game.Leave();
            for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(0, holds(slot)) << slot;
        }
        EXPECT_EQ(liveBefore, ObjectManagerControl::LiveObjects());
    }
}

class KaraokeRankingTest : public KaraokeTest {
protected:
    void Store(const std::vector<uint16_t>& scores) {
        for (uint16_t s : scores) JobRecords::AddKaraokeRanking(JobRecordsPtr, JobRecords::KaraokeRankingEntry{s, 1});
    }
    // The ranking state entered with `score` for song 1.
    KaraokeRankingState* Ranking(float score) {
        Res()->SelectSong(1);
        Res()->score = score;
        Res()->SetNextState(KaraokeResource::kRanking);
        Frames(1);
        return static_cast<KaraokeRankingState*>(scene->State());
    }
};

TEST_F(KaraokeRankingTest, MergeIsTheStoredAndBuiltInListsHighestFirst) {
    Store({990, 960, 900, 700, 650, 640, 600, 10});
    KaraokeRankingState* ranking = Ranking(960);
    std::vector<int> stored, builtIn, merged;
    for (int j = 0; j < 20; ++j) stored.push_back(JobRecords::GetKaraokeRanking(JobRecordsPtr, j).score);
    for (int i = 0; i < 20; ++i) builtIn.push_back(KaraokeRankingState::BuiltInScore(i));
    std::merge(stored.begin(), stored.end(), builtIn.begin(), builtIn.end(), std::back_inserter(merged),
               std::greater<int>());
    for (int r = 0; r < 20; ++r) EXPECT_EQ(merged[r], ranking->rows[r].score) << r;
    // The earlier stored 960 is the one highlighted, before the built-in 960.
    EXPECT_EQ(2, ranking->highlighted);
    EXPECT_TRUE(ranking->rows[2].highlight);
    EXPECT_EQ(20, ranking->rowCount);
    // The list's one column is of kind 1 and width 0.
    const ListBoxColumn* column = ranking->list->GetColumns()->At(0);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->kind, 1);
    EXPECT_EQ(column->width, 0);
}

TEST_F(KaraokeRankingTest, ATopScoreOnAnEmptyStorePlaysTheFirstPlaceBanner) {
    KaraokeRankingState* ranking = Ranking(990);
    EXPECT_EQ(0, ranking->highlighted);
    const LayoutSpriteControl::SpriteView banner = LayoutSpriteControl::View(ranking->banner);
    EXPECT_EQ(std::vector<int>{181}, banner.shownParts);
    Res()->fader.state = 3;
    for (int i = 0; i < 60 && ranking->step != KaraokeRankingState::kList; ++i) Frames(1);
    EXPECT_EQ(KaraokeRankingState::kList, ranking->step);
    EXPECT_EQ(1u, CuePlays(193));
    EXPECT_EQ(1u, CuePlays(214));
}

TEST_F(KaraokeRankingTest, AResultBelowEveryRowIsATwentyFirstRow) {
    Store(std::vector<uint16_t>(20, 500));
    KaraokeRankingState* ranking = Ranking(100);
    EXPECT_EQ(21, ranking->rowCount);
    EXPECT_EQ(20, ranking->highlighted);
    EXPECT_TRUE(ranking->rows[20].highlight);
    EXPECT_EQ(100, ranking->rows[20].score);
    const LayoutSpriteControl::SpriteView row = LayoutSpriteControl::View(ranking->rowSprites[20]);
    EXPECT_EQ(Res()->GetMessage("MR5_0014"), row.partText.at(41));
    Res()->fader.state = 3;
    Frames(1);
    EXPECT_EQ(KaraokeRankingState::kList, ranking->step);
    EXPECT_EQ(0u, CuePlays(193) + CuePlays(194) + CuePlays(195));
}

// A result of 0 is stored nowhere (the empty places score 0 as well): the
// row after the built-in list, built from an empty place of song 0, gives way
// to the result, and no title of song 0 is asked for.
TEST_F(KaraokeRankingTest, AResultOfZeroOnAnEmptyStoreShowsItsOwnSongAsTheLastRow) {
    Console::Clear();
    KaraokeRankingState* ranking = Ranking(0);
    EXPECT_EQ(21, ranking->rowCount);
    EXPECT_EQ(20, ranking->highlighted);
    EXPECT_EQ(0, ranking->rows[20].score);
    const LayoutSpriteControl::SpriteView row = LayoutSpriteControl::View(ranking->rowSprites[20]);
    EXPECT_EQ(Res()->GetSongTitle(1), row.partText.at(43));
    char songZero[16];
    std::snprintf(songZero, sizeof songZero, "0x%08X", HashName("MR5_0030"));
    EXPECT_EQ(Console::Text().find(songZero), std::string::npos) << Console::Text();
}

TEST(KaraokeResultShares, SharesOfTheGradesSumToAHundred) {
    struct Case {
        uint16_t counts[4];
        uint16_t shares[4];
    };
    const Case cases[] = {{{8, 1, 1, 0}, {80, 10, 10, 0}}, {{1, 1, 1, 0}, {32, 34, 34, 0}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        uint16_t out[4];
        KaraokeResultState::GradeShares(c.counts[0], c.counts[1], c.counts[2], c.counts[3], out);
        EXPECT_EQ(std::vector<uint16_t>(c.shares, c.shares + 4), std::vector<uint16_t>(out, out + 4));
    }
}

TEST_F(KaraokeTest, ResultRaisesHealthToAtMostTheMaximumAndShowsDigits) {
    SetHealth(PlayerDataPtr, 280);
    PlayerDataPtr->SetS32(PlayerData::kMaxHealth, 300);
    Res()->SelectSong(1);
    Res()->score = 450;  // rank 5: health +50 %
    JobRecords::AddKaraokeRanking(JobRecordsPtr, JobRecords::KaraokeRankingEntry{400, 1});  // an earlier play
    Res()->SetNextState(KaraokeResource::kResult);
    Frames(1);
    KaraokeResultState* result = static_cast<KaraokeResultState*>(scene->State());
    EXPECT_EQ(300, result->targetHealth);
    // The score alone goes to the job records; the song's value shown is the
    // best the ranking holds for it.
    const TraceRecord* submit = HostTrace::Last("JobRecords::SubmitKaraokeScore");
    ASSERT_NE(submit, nullptr);
    ASSERT_EQ(1u, submit->args.size());
    EXPECT_EQ(450, submit->args[0].AsInt());
    EXPECT_EQ(400, JobRecords::GetKaraokeSongValue(JobRecordsPtr, 1));
    EXPECT_EQ(0, JobRecords::GetKaraokeSongValue(JobRecordsPtr, 2));
    result->ShowDigits(45);
    const LayoutSpriteControl::SpriteView digits = LayoutSpriteControl::View(result->scorePanel);
    EXPECT_EQ((std::vector<int>{305, 316}), digits.shownParts);
    for (int base : {323, 334})
        for (int part = base; part < base + 10; ++part)
            EXPECT_TRUE(std::count(digits.hiddenParts.begin(), digits.hiddenParts.end(), part)) << part;
    // Skipping the count-up sets the final health at once.
    Res()->fader.state = 3;
    Frames(1);
    ASSERT_EQ(KaraokeResultState::kCountUp, result->step);
    const InputState circle = Press(kCircle);
    result->IsInputEnabled(&circle, 0.0f);
    EXPECT_EQ(KaraokeResultState::kFanfare, result->step);
    EXPECT_EQ(300, GetHealth(PlayerDataPtr));
}

TEST(KaraokeChartTool, RejectsLinesOutsideTheTables) {
    const char* const bad[] = {"song 3 block 0 end 1 full 0 id 1", "style 0 257 type 1 lead 2 hold 0",
                               "style 0 1 type 10 lead 2 hold 0", "note 0 0 1 1", "press 5 banana", "tempo 120"};
    for (const char* line : bad) {
        KaraokeChart::Chart chart;
        std::string error;
        EXPECT_FALSE(KaraokeChart::Parse(line, &chart, &error)) << line;
        EXPECT_NE(std::string::npos, error.find("line 1")) << error;
    }
}

TEST(KaraokeChartTool, PadScriptPressesEachNoteTheFrameAfterItsTime) {
    KaraokeChart::Chart chart;
    std::string error;
    ASSERT_TRUE(KaraokeChart::Parse("song 1 block 0 end 4 full 0 id 1\nstyle 0 1 type 5 lead 2 hold 0\n"
                                    "note 0 2.0 1 1\nstart 100\npress 10 0x2000\n",
                                    &chart, &error))
        << error;
    const std::string pad = KaraokeChart::PadScript(chart, 1, &error);
    EXPECT_NE(std::string::npos, pad.find("10 0x2000\n11 0x0000\n")) << pad;
    // Start 100, 2 s at 30 frames a second: the chord's pair on frame 161.
    EXPECT_NE(std::string::npos, pad.find("161 0xC000\n162 0x0000\n")) << pad;
}
}  // namespace
