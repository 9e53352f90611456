// The two states that frame a karaoke play: the song choice (state 0) and
// the ranking (state 3), which enters the result into the stored ranking,
// merges it with the twenty built-in reference scores and ends the job.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/JobRecords.h"
#include "scene/arbeit/karaoke/KaraokeResource.h"

class ArbeitSprite;
class ListBox;
struct ListBoxRowDraw;
class ListBoxItem;

class KaraokeMusicSelectState : public KaraokeState {
public:
    enum Step { kFadeIn, kChoosing, kChosen };

    explicit KaraokeMusicSelectState(KaraokeResource* res);
    ~KaraokeMusicSelectState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;
    void MoveCursor(int i);

    int step;
    ArbeitSprite* backdrop;
    ArbeitSprite* cursorSprite;
    ArbeitSprite* panel;
    int cursor;
};

// One row of the ranking as shown; the texts are the message table's, which
// stay put while the job runs. The song's title is looked up only when the
// row's sprite is filled: a row built from an empty place of the stored
// ranking (song 0, no song) is always replaced by the result before that.
struct KaraokeRankingRow {
    bool highlight;
    uint16_t score;
    std::string_view name;
    uint8_t songId;
};

class KaraokeRankingState : public KaraokeState {
public:
    enum Step { kFadeIn, kBanner, kList, kLeaving, kWaitLeave };
    static constexpr int kRows = 21;
    static constexpr int kBuiltIn = KaraokeResource::kBuiltInNames;

    explicit KaraokeRankingState(KaraokeResource* res);
    ~KaraokeRankingState() override;
    bool IsInputEnabled(const InputState* input, float dt) override;
    bool IsFadeFinished() override;
    void UpdateMain(float dt) override;
    void Enter() override;
    void Leave() override;
    void Draw() override;

    // Enters the result and fills the rows; the number of rows listed.
    int BuildRows();
    // The built-in reference score of row i (980 down to 600).
    static uint16_t BuiltInScore(int i) { return uint16_t(980 - 20 * i); }

    int step;
    int highlighted;
    ListBox* list;
    ArbeitSprite* rowSprites[kRows];
    ArbeitSprite* backdrop;
    ArbeitSprite* banner;
    ArbeitSprite* cursorFrame;
    KaraokeRankingRow rows[kRows];
    int rowCount;

private:
    void StartList();
    void FillRowSprite(int j);
    static void DrawRow(void* context, const ListBoxRowDraw* row, int x, int y);
    static void OnCursorMove(void* context, ListBox* list, ListBoxItem* item);
};
