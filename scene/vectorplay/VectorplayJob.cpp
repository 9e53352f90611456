// The part-time jobs inside the vector-movie scene: difficulty, result and
// rank windows, the job's start string, its pay and the rank rules.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/JobRecords.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PlayRecords.h"
#include "host/PlayerMoney.h"
#include "host/SceneManager.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "scene/vectorplay/SceneVectorplay.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
namespace VG = VectorGameState;

// Offsets of one job's blocks in "vectorplay_init_data.bin".
struct JobLayout {
    // The blocks hold five 4-byte message keys, five rank rows of 12 bytes, three 4-byte labels,
    // six unit rows of 12 bytes and six difficulty blocks of difficultySize bytes. The code
    // indexes them by these strides, so an offset and its stride must change together.
    size_t levelNames, rankRows, labels, units, difficulty, difficultySize;
};
// A game number other than 6 or 7 gets the last layout, which serves game 4.
JobLayout LayoutOf(int game) {
    if (game == 7) return {564, 584, 644, 656, 732, 32};
    if (game == 6) return {928, 948, 1008, 1020, 1092, 48};
    return {300, 320, 380, 392, 464, 16};
}

// 8-bit text into a descriptor's 16-bit line of 32 units (31 characters).
void PutLine(uint8_t* desc, size_t at, const char* text) {
    int i = 0;
    // The cast through uint8_t keeps bytes from 0x80 up from being sign-extended into 16-bit
    // values such as 0xFF80. A null text gives an empty line.
    for (; text && text[i] && i < 31; ++i) WriteU16LE(desc + at + 2 * size_t(i), uint8_t(text[i]));
    WriteU16LE(desc + at + 2 * size_t(i), 0);
}

// The capacity counts 16-bit units including the terminator, so a capacity of 4 keeps three
// characters. A null text gives an empty string.
void WidenCut(uint16_t* out, int capacity, const char* text) {
    if (!out || capacity <= 0) return;
    int i = 0;
    for (; text && text[i] && i < capacity - 1; ++i) out[i] = uint8_t(text[i]);
    out[i] = 0;
}

constexpr size_t kLevelNames = 148;
}  // namespace

size_t SceneVectorplay::RankRecord() const { return JobRankRecord::ForGame(gameNumber); }

// The rank rows cover ranks 0..4: a record's rank beyond them reads the last.
int SceneVectorplay::CurrentRank() const {
    return std::max(0, std::min(4, JobRankRecord::GetRank(JobRecordsPtr, RankRecord())));
}

// Item 0 of a row is the target score, item 1 the progress needed and item 2 the target hits
// needed, as FillRankDescriptor compares them. For game 7 at rank 2, item 1 lies at 584 + 24 + 4 =
// 612.
int32_t SceneVectorplay::RankRow(int item) const {
    return gameData.InitS32(LayoutOf(gameNumber).rankRows + 12 * size_t(CurrentRank()) + 4 * size_t(item));
}

// Fills the fixed byte layout handed to the difficulty window. The text lines are 64 bytes apart:
// titles at 20 and 84, five level names from 148, which end at 468 where the next byte field
// starts. The scene reads bytes 9, 11 and 468 again later, so they act as its memory of the rank
// at the start of the job.
void SceneVectorplay::FillDifficultyDescriptor() {
    const JobLayout l = LayoutOf(gameNumber);
    const size_t rec = RankRecord();
    const int rank = JobRankRecord::GetRank(JobRecordsPtr, rec);
    std::memset(difficultyDesc, 0, sizeof difficultyDesc);
    const char* title1 = gameNumber == 7 ? "MR11_42302" : gameNumber == 6 ? "MR9_39902" : "MR10_42202";
    const char* title2 = gameNumber == 7 ? "MR11_42301" : gameNumber == 6 ? "MR9_39901" : "MR10_42201";
    PutLine(difficultyDesc, 20, MessageTable::GetText(HashName(title1)));
    PutLine(difficultyDesc, 84, MessageTable::GetText(HashName(title2)));
    for (int i = 0; i < 5; ++i) {
        char name[32];
        // The message is disc text: formatted by the host's safe formatter.
        WideSnprintf(name, 32, MessageTable::GetText(uint32_t(gameData.InitS32(l.levelNames + 4 * size_t(i)))), {i + 1});
        PutLine(difficultyDesc, kLevelNames + 64 * size_t(i), name);
    }
    difficultyDesc[468] = uint8_t(JobRankRecord::GetRankPlayed(JobRecordsPtr, rec));
    // Only the first word of each difficulty block is shown here. OnResultSound compares the pay
    // with the same word.
    for (int d = 0; d < 6; ++d)
        WriteS32LE(difficultyDesc + 484 + 4 * size_t(d), gameData.InitS32(l.difficulty + l.difficultySize * size_t(d)));
    difficultyDesc[8] = VectorGameStatePtr->S32(VG::kStake) != 0 ? 1 : 0;
    difficultyDesc[9] = uint8_t(rank);
    // The next rank stops at 4, the last one that has a row and a name.
    difficultyDesc[10] = uint8_t(std::min(rank + 1, 4));
    difficultyDesc[11] = uint8_t(rank);
    WriteU16LE(difficultyDesc + 12, uint16_t(RankRow(0)));
    WriteU16LE(difficultyDesc + 14, uint16_t(JobRankRecord::GetProgress(JobRecordsPtr, rec)));
    WriteU16LE(difficultyDesc + 16, uint16_t(RankRow(2)));
    WriteU16LE(difficultyDesc + 18, uint16_t(JobRankRecord::GetTargetHits(JobRecordsPtr, rec)));
}

// Builds the start string for a level counted from 1 and also counts one play, so it must run once
// per job. The index it stores is what FillResultDescriptor and OnResultSound later use to find
// the units and the threshold.
void SceneVectorplay::BuildJobStart(int level, std::string* out) {
    const JobLayout l = LayoutOf(gameNumber);
    // Only the block index is limited, to 0..5; the text carries the level as given. For game 7
    // and level 3, d is 2 and the block starts at 732 + 64 = 796.
    const int d = std::max(0, std::min(5, level - 1));
    gameData.index = d;
    gameData.game = gameNumber;
    PlayRecords_AddCount(PlayRecordsPtr, gameNumber == 4 ? 30 : gameNumber == 6 ? 32 : 31, 1);
    const size_t D = l.difficulty + l.difficultySize * size_t(d);
    auto w = [&](size_t off) { return gameData.InitS32(off); };
    char text[256];
    // A game number without a branch below leaves an empty start string.
    text[0] = '\0';
    if (gameNumber == 4)
        std::snprintf(text, sizeof text, "%d|%d@%d@%d|", level, w(D + 4), w(D + 8), w(D + 12));
    else if (gameNumber == 7)
        std::snprintf(text, sizeof text, "%d|%d|%d@%d@%d@%d@%d|%d@%d|", level, w(728), w(D + 16), w(D + 4), w(D + 8),
                      w(D + 12), w(D + 20), w(D + 24), w(D + 28));
    else if (gameNumber == 6)
        std::snprintf(text, sizeof text, "%d|%d@%d@%d@%d@%d@%d|%d@%d|", level, w(D + 4), w(D + 8), w(D + 12),
                      w(D + 16), w(D + 20), w(D + 24), w(1380 + 4 * size_t(d)), w(1404 + 4 * size_t(d)));
    *out = text;
}

// Step 0 opens the window, step 1 waits for the choice, step 2 waits for the fade to black and the
// background flag, and step 3 only keeps the window updated.
void SceneVectorplay::DifficultyState(float dt) {
    if (step == 0) {
        windowDone = 0;
        difficulty = 0;
        FillDifficultyDescriptor();
        JobWindowLinks links;
        links.layout[0] = jobLayouts[0];
        links.context = this;
        links.decide = &SceneVectorplay::OnDifficultyChosen;
        if (gameNumber != 6) links.text = &SceneVectorplay::DifficultyText;
        if (difficultyWindow) difficultyWindow->Open(difficultyDesc, kDescriptorSize, &links);
        step = 1;
    } else if (step == 1) {
        if (windowDone) {
            std::string start;
            // The window reports the difficulty from 0, while the start string counts levels from
            // 1.
            BuildJobStart(difficulty + 1, &start);
            const size_t n = std::min(start.size(), sizeof startString - 1);
            std::memcpy(startString, start.data(), n);
            startString[n] = '\0';
            step = 2;
            fader.FadeFromTo(ColorFromArgb(0), ColorFromArgb(0xFF000000u), 1.0f);
            GetSePlayer()->PlayByKey(HashName("mini_baito_renkaru_002"));
        }
    } else if (step == 2) {
        if (!fader.IsFading() && backgroundReady) {
            // A rank above 0, or a rank already marked as played, fades the picture back in and
            // requests state 9. Otherwise state 6 is requested and the screen stays black.
            if (difficultyDesc[11] != 0 || difficultyDesc[468] != 0) {
                fader.FadeFromTo(ColorFromArgb(0xFF000000u), ColorFromArgb(0), 1.0f);
                RequestState(9);
            } else {
                RequestState(6);
            }
            // Leaving step 2 at once keeps the fade and the request from being repeated on the
            // next update.
            step = 3;
        }
    }
    if (difficultyWindow && !GetSceneManager()->IsChanging()) {
        difficultyWindow->GetState();
        difficultyWindow->Update(dt);
    }
}

// Sends the start string at most once per call and looks at the acknowledgement on the next one.
// Calls where the movie is missing or not in state 3 use up none of the sends. With three sends
// left, the third unanswered one requests state 4.
void SceneVectorplay::JobStart() {
    if (step != 0 || fader.IsFading()) return;
    if (received) {
        RequestState(10);
        backgroundReady = false;
        step = 1;
    } else if (movie && movie->GetState() == 3) {
        movie->SendToMovie("init_minigame", startString);
        // As in play: a start acknowledged by the last send is not given up.
        if (--startSendsLeft <= 0 && !received) {
            RequestState(4);
            GetSePlayer()->FadeAll(0, 0.5f);
            received = false;
            step = 1;
        }
    }
}

// Turns the movie's result text into three pay lines and a limited total, and fills the result
// window's block. It needs the index from BuildJobStart. It also adds to the play records, so
// ResultState calls it only in step 0.
void SceneVectorplay::FillResultDescriptor() {
    using vectorplay::ReadField;
    using vectorplay::ReadValues;
    const JobLayout l = LayoutOf(gameNumber);
    const size_t rec = RankRecord();
    const int d = gameData.index;
    const size_t D = l.difficulty + l.difficultySize * size_t(d);
    const int32_t unit1 = gameData.InitS32(l.units + 12 * size_t(d));
    const int32_t unit2 = gameData.InitS32(l.units + 12 * size_t(d) + 4);
    std::memset(resultDesc, 0, sizeof resultDesc);
    std::string field;
    int32_t base = 0;
    if (ReadField(resultText, 0, &field)) base = vectorplay::ReadNumber(field.c_str());
    WriteS32LE(resultDesc + 16, base);
    VectorplayGameData::PayLine* lines = gameData.payLines;
    // Lines whose fields are missing from the text are not assigned below, so they must start at 0
    // for the sum and for ResultText.
    for (int i = 0; i < 3; ++i) lines[i] = VectorplayGameData::PayLine{0, 0, 0};
    if (ranked) JobRankRecord::SetRankPlayed(JobRecordsPtr, rec, 1);
    char levelName[32];
    WideSnprintf(levelName, 32,
                 MessageTable::GetText(uint32_t(gameData.InitS32(l.levelNames + 4 * size_t(CurrentRank())))),
                 {CurrentRank() + 1});
    PutLine(resultDesc, 24, levelName);
    WriteS32LE(resultDesc + 12, JobRankRecord::GetBestPay(JobRecordsPtr, rec));
    auto values = [&](int k, int32_t* w) {
        // Clearing first makes missing pieces read as 0: "3@1" gives 3, 1, 0, 0. As an empty field
        // still yields one piece, the result only tells whether the field is present.
        for (int i = 0; i < 4; ++i) w[i] = 0;
        return ReadField(resultText, k, &field) && ReadValues(field, '@', 4, w) > 0;
    };
    int32_t w[4];
    // With units 10 and 50, "500|12|1@2@3" gives a base of 500, a first line of 12 * 10 = 120 and
    // a second of 3 * 50 = 150, so the total is 770. wonTotal becomes 1 + 2 + 3 = 6.
    if (gameNumber == 4) {
        if (values(1, w)) lines[0] = {w[0] * unit1, w[0], unit1};
        if (values(2, w)) {
            lines[1] = {w[3] * unit2, w[3], unit2};
            gameData.wonTotal = w[1] + w[2] + w[3];
            PlayRecords_AddValue(PlayRecordsPtr, 4, w[3]);
        }
    } else if (gameNumber == 7) {
        if (values(1, w)) {
            // The first line pays for all three kinds together, and the second pays again for the
            // last kind on top.
            const int32_t c = w[1] + w[2] + w[3];
            lines[0] = {c * unit1, c, unit1};
            lines[1] = {w[3] * unit2, w[3], unit2};
            gameData.wonTotal = c;
            PlayRecords_AddValue(PlayRecordsPtr, 5, w[3]);
        }
    } else if (gameNumber == 6) {
        if (values(2, w)) {
            lines[0] = {w[3] * unit1, w[3], unit1};
            PlayRecords_AddValue(PlayRecordsPtr, 6, w[3]);
            const int32_t grade = w[0];
            // The grade selects a fixed amount from the four words at 28 to 40 of the block; a
            // grade outside 0..3 pays 0. The count slot holds the grade itself, which ResultText
            // prints, and there is no unit price.
            lines[1] = {grade >= 0 && grade <= 3 ? gameData.InitS32(D + 28 + 4 * size_t(grade)) : 0, grade, 0};
        }
        if (values(5, w)) {
            const int32_t unit3 = gameData.InitS32(D + 44);
            lines[2] = {w[0] * unit3, w[0], unit3};
        }
        // A negative first value in field 4 cancels the second and third lines but leaves the
        // first and the base pay. It must come after both lines are filled, or they would be set
        // again.
        if (values(4, w) && w[0] < 0) lines[1].count = lines[1].product = lines[2].count = lines[2].product = 0;
        if (values(1, w)) gameData.wonTotal = w[0];
    }
    resultDesc[8] = difficulty;
    resultDesc[9] = VectorGameStatePtr->S32(VG::kStake) != 0 ? 1 : 0;
    // The sum is taken in 64 bits, so adding the lines cannot wrap before the result is cut to the
    // int32 range.
    const int64_t total = int64_t(base) + lines[0].product + lines[1].product + lines[2].product;
    gameData.payTotal = int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, total)));
    WriteS32LE(resultDesc + 20, gameData.payTotal);
    HostTrace::Event("SceneVectorplay::Pay", gameData.payTotal);
}

void SceneVectorplay::ResultState(float dt) {
    if (step == 0) {
        windowDone = 0;
        FillResultDescriptor();
        JobWindowLinks links;
        links.layout[0] = jobLayouts[1];
        links.context = this;
        links.text = &SceneVectorplay::ResultText;
        links.notify[0] = &SceneVectorplay::OnResultSound;
        links.notify[1] = &SceneVectorplay::OnWindowDone;
        if (resultWindow) resultWindow->Open(resultDesc, kDescriptorSize, &links);
        step = 1;
    } else if (step == 1 && windowDone) {
        // Byte 9 is the rank written when the difficulty window was filled. Ranks below 4 go on to
        // state 13; from rank 4 up the scene leaves directly and the sounds stop.
        if (difficultyDesc[9] < 4) {
            RequestState(13);
        } else {
            Leave();
            GetSePlayer()->StopAll(30);
        }
        step = 2;
    }
    if (resultWindow) {
        resultWindow->GetState();
        resultWindow->Update(dt);
    }
}

// Enters a ranked play into the rank record, fills the rank window's block and decides whether the
// rank rises. payTotal must already be set by FillResultDescriptor. The record is changed here, so
// RankState calls this only in step 0.
void SceneVectorplay::FillRankDescriptor() {
    using vectorplay::ReadField;
    using vectorplay::ReadValues;
    const JobLayout l = LayoutOf(gameNumber);
    const size_t rec = RankRecord();
    std::memset(rankDesc, 0, sizeof rankDesc);
    for (int i = 0; i < 5; ++i) {
        char name[32];
        WideSnprintf(name, 32, MessageTable::GetText(uint32_t(gameData.InitS32(l.levelNames + 4 * size_t(i)))), {i + 1});
        PutLine(rankDesc, 36 + 64 * size_t(i), name);
    }
    std::string field;
    auto values = [&](int k, int32_t* w) {
        for (int i = 0; i < 4; ++i) w[i] = 0;
        return ReadField(resultText, k, &field) && ReadValues(field, '@', 4, w) > 0;
    };
    int32_t w[4];
    int32_t score = 0;
    if (ranked) {
        if (gameNumber == 4) {
            // The return value can be ignored here: the helper clears the four numbers first, so a
            // missing field counts as 0.
            values(1, w);
            JobRankRecord::PutResultCount(JobRecordsPtr, rec, int16_t(w[0]));
            values(3, w);
            score = w[0];
        } else if (gameNumber == 7) {
            values(1, w);
            JobRankRecord::PutResultCount(JobRecordsPtr, rec, int16_t(w[1] + w[2] + w[3]));
            values(2, w);
            score = w[0];
        } else if (gameNumber == 6) {
            values(3, w);
            score = w[0];
            // Unlike the other two games, game 6 puts a count only when the first value of field 4
            // is exactly 1; otherwise its count is left alone.
            if (values(4, w) && w[0] == 1) JobRankRecord::PutResultCount(JobRecordsPtr, rec, 1);
        }
        // Reaching the target exactly is enough. The result count and this hit go into the record
        // before the block and the rank test below read progress and hits, and that order must
        // stay.
        if (score >= RankRow(0)) JobRankRecord::SetTargetHit(JobRecordsPtr, rec, 1);
    }
    WriteU16LE(rankDesc + 26, uint16_t(score));
    WriteS32LE(rankDesc + 16, gameNumber == 4 ? 303 : gameNumber == 7 ? 306 : 0);
    const int rank = JobRankRecord::GetRank(JobRecordsPtr, rec);
    rankDesc[20] = ranked;
    rankDesc[21] = difficulty;
    rankDesc[22] = VectorGameStatePtr->S32(VG::kStake) != 0 ? 1 : 0;
    rankDesc[23] = uint8_t(rank);
    rankDesc[24] = uint8_t(std::min(rank + 1, 4));
    WriteU16LE(rankDesc + 28, uint16_t(RankRow(0)));
    WriteU16LE(rankDesc + 30, uint16_t(JobRankRecord::GetProgress(JobRecordsPtr, rec)));
    WriteU16LE(rankDesc + 32, uint16_t(RankRow(2)));
    WriteU16LE(rankDesc + 34, uint16_t(JobRankRecord::GetTargetHits(JobRecordsPtr, rec)));
    // This is only a mark; the rank itself changes in CommitJob, so the window still shows the old
    // rank and its successor.
    gameData.rankUp = 0;
    if (ranked) {
        JobRankRecord::SetRankPlayed(JobRecordsPtr, rec, 1);
        // Either condition is enough. If a row asks for 5 progress or 3 target hits, a record with
        // progress 2 and 3 hits still rises.
        if (rank < 5 && (JobRankRecord::GetProgress(JobRecordsPtr, rec) >= RankRow(1) ||
                         JobRankRecord::GetTargetHits(JobRecordsPtr, rec) >= RankRow(2))) {
            gameData.rankUp = 1;
            // Takes back the mark set a few lines above, since the player has not yet played the
            // rank being reached.
            JobRankRecord::SetRankPlayed(JobRecordsPtr, rec, 0);
        }
    }
    // Signed: a negative pay is never a best.
    if (JobRankRecord::GetBestPay(JobRecordsPtr, rec) < gameData.payTotal)
        JobRankRecord::SetBestPay(JobRecordsPtr, rec, gameData.payTotal);
}

void SceneVectorplay::RankState(float dt) {
    if (step == 0) {
        windowDone = 0;
        FillRankDescriptor();
        JobWindowLinks links;
        links.layout[0] = jobLayouts[2];
        links.layout[1] = jobLayouts[3];
        links.context = this;
        links.text = &SceneVectorplay::RankText;
        // Here slot 0 reports that the window is done, while in the result window slot 0 plays the
        // sound and slot 1 reports the end.
        links.notify[0] = &SceneVectorplay::OnWindowDone;
        links.notify[2] = &SceneVectorplay::OnEmpty;
        if (rankWindow) rankWindow->Open(rankDesc, kDescriptorSize, &links);
        step = 1;
    } else if (step == 1 && windowDone) {
        // Moving to step 2 makes the scene leave once, even though windowDone stays set.
        step = 2;
        Leave();
        GetSePlayer()->StopAll(30);
    }
    if (rankWindow) {
        rankWindow->GetState();
        rankWindow->Update(dt);
    }
}

// Pays out the job and carries out the rank rise that FillRankDescriptor marked. Nothing here
// clears payTotal or rankUp, so a second call would pay and promote again.
void SceneVectorplay::CommitJob() {
    const size_t rec = RankRecord();
    AddMoney(PlayerDataPtr, gameData.payTotal);
    PlayRecords_AddValue(PlayRecordsPtr, gameNumber == 4 ? 26 : gameNumber == 6 ? 28 : 27, gameData.wonTotal);
    if (gameData.rankUp) {
        JobRankRecord::SetRank(JobRecordsPtr, rec, uint8_t(JobRankRecord::GetRank(JobRecordsPtr, rec) + 1));
        // Progress and hits count towards the next rank only, so they start again from 0.
        JobRankRecord::SetProgress(JobRecordsPtr, rec, 0);
        JobRankRecord::SetTargetHits(JobRecordsPtr, rec, 0);
        JobRankRecord::SetRankPlayed(JobRecordsPtr, rec, 0);
    }
    // Covers a job that ends without the rank block being filled, as ResultState does from rank 4
    // up. Where FillRankDescriptor has already stored this pay, the comparison fails and nothing
    // changes.
    if (JobRankRecord::GetBestPay(JobRecordsPtr, rec) < gameData.payTotal)
        JobRankRecord::SetBestPay(JobRecordsPtr, rec, gameData.payTotal);
}

void SceneVectorplay::OnDifficultyChosen(int, void* context, uint8_t chosen, uint8_t rankedPlay) {
    SceneVectorplay* scene = static_cast<SceneVectorplay*>(context);
    scene->difficulty = chosen;
    scene->ranked = rankedPlay;
    // DifficultyState acts on this flag in its own update, so the choice is stored before it.
    scene->windowDone = 1;
}

void SceneVectorplay::OnWindowDone(int, void* context) { static_cast<SceneVectorplay*>(context)->windowDone = 1; }

void SceneVectorplay::OnResultSound(int, void* context) {
    SceneVectorplay* scene = static_cast<SceneVectorplay*>(context);
    const int32_t pay = scene->gameData.payTotal;
    // A job that earned nothing, or lost money, plays no sound. Above 0 the first word of the
    // difficulty block is the dividing line, and a pay equal to it gets the second cue.
    if (pay <= 0) return;
    const JobLayout l = LayoutOf(scene->gameNumber);
    const int32_t threshold = scene->gameData.InitS32(l.difficulty + l.difficultySize * size_t(scene->gameData.index));
    GetSePlayer()->PlayByKey(HashName(pay < threshold ? "mini_ramen_renkaru_011" : "mini_bowling_renkaru_002_a"));
}

namespace {
// Rank info k of the current rank row, with the message as the format.
void RankInfo(SceneVectorplay* scene, int k, uint16_t* out, int capacity) {
    const int g = scene->gameNumber;
    const size_t rec = JobRankRecord::ForGame(g);
    const int rank = std::max(0, std::min(4, JobRankRecord::GetRank(JobRecordsPtr, rec)));
    const size_t row = LayoutOf(g).rankRows + 12 * size_t(rank);
    const int32_t target = scene->gameData.InitS32(row), progressNeeded = scene->gameData.InitS32(row + 4),
                  hitsNeeded = scene->gameData.InitS32(row + 8);
    char text[256];
    // The size is held between 1 and 256, so a very small capacity still leaves room for a
    // terminator in the local buffer.
    const int size = std::max(1, std::min(capacity - 2, int(sizeof text)));
    // The four kinds are the target with the progress needed, the target with the progress made,
    // the hits needed, and the hits made.
    if (k == 0)
        WideSnprintf(text, size, MessageTable::GetTextByLabel("MR0_0026"), {target, progressNeeded});
    else if (k == 1)
        WideSnprintf(text, size, MessageTable::GetTextByLabel("MR0_0032"),
                     {target, JobRankRecord::GetProgress(JobRecordsPtr, rec)});
    else if (k == 2)
        WideSnprintf(text, size,
                     MessageTable::GetTextByLabel(g == 4 ? "MR10_42210" : g == 7 ? "MR11_42310" : "MR0_0027"),
                     {hitsNeeded});
    else
        WideSnprintf(text, size,
                     MessageTable::GetTextByLabel(g == 4 ? "MR10_42211" : g == 7 ? "MR11_42311" : "MR0_0033"),
                     {JobRankRecord::GetTargetHits(JobRecordsPtr, rec)});
    WidenCut(out, capacity, text);
}
}  // namespace

void SceneVectorplay::DifficultyText(int, void* context, uint16_t* out, int capacity, int line) {
    static const int kInfo[4] = {0, 2, 1, 3};
    if (line >= 0 && line < 4) RankInfo(static_cast<SceneVectorplay*>(context), kInfo[line], out, capacity);
}

void SceneVectorplay::RankText(int, void* context, uint16_t* out, int capacity, int line) {
    SceneVectorplay* scene = static_cast<SceneVectorplay*>(context);
    const int info = line == 5 ? 0 : line == 7 ? 2 : line == 12 ? 1 : line == 14 ? 3 : -1;
    if (scene->gameNumber != 6 && info >= 0)
        RankInfo(scene, info, out, capacity);
    else if (scene->rankWindow)
        scene->rankWindow->FormatDefaultText(out, capacity - 1, line);
}

void SceneVectorplay::ResultText(int, void* context, uint16_t* out, int capacity, int line) {
    SceneVectorplay* scene = static_cast<SceneVectorplay*>(context);
    const int g = scene->gameNumber;
    const JobLayout l = LayoutOf(g);
    const VectorplayGameData::PayLine* lines = scene->gameData.payLines;
    if (line == 5 || line == 8 || line == 11) {
        const int n = (line - 5) / 3;
        if (g != 6 && n == 2) return;
        WidenCut(out, capacity - 1, MessageTable::GetText(uint32_t(scene->gameData.InitS32(l.labels + 4 * size_t(n)))));
    } else if (line == 6 || line == 9 || line == 12) {
        const int n = (line - 6) / 3;
        // This line is paid by grade, not by count times unit, so it shows the grade alone.
        if (g == 6 && n == 1) {
            char text[64];
            WideSnprintf(text, std::max(1, std::min(capacity - 1, 64)), MessageTable::GetTextByLabel("MR0_0010"),
                         {lines[1].count});
            WidenCut(out, capacity, text);
            return;
        }
        const char* label = nullptr;
        if (g == 4 && n == 0) label = "MR10_42204";
        if (g == 7 && n == 0) label = "MR11_42304";
        if ((g != 6 && n == 1) || (g == 6 && n == 0)) label = "MR0_0008";
        if (g == 6 && n == 2) label = "MR9_39909";
        if (!label) return;
        char a[32], text[128];
        WideSnprintf(a, 32, MessageTable::GetTextByLabel(label), {lines[n].count});
        uint16_t unit16[32];
        FormatNumberText(unit16, 31, lines[n].unit, 1, 0);
        char b[32];
        int i = 0;
        // The formatter is given 31 units of a 32-unit array, and the loop stops at 31 as well, so
        // the terminator still fits in b.
        for (; unit16[i] && i < 31; ++i) b[i] = char(unit16[i]);
        b[i] = '\0';
        // Joins the count text, a linking message and the unit price; the product itself is
        // printed on the next text line.
        WideSnprintf(text, std::max(1, std::min(capacity - 1, 128)), "%s %s %s",
                     {a, MessageTable::GetTextByLabel("MR0_0011"), b});
        WidenCut(out, capacity, text);
    } else if (line == 7 || line == 10) {
        FormatNumberText(out, capacity - 1, lines[(line - 7) / 3].product, 1, 0);
    } else if (line == 13) {
        if (g == 6) FormatNumberText(out, capacity - 1, lines[2].product, 1, 0);
    } else if (scene->resultWindow) {
        scene->resultWindow->FormatDefaultText(out, capacity - 1, line);
    }
}
