// Page 4: the ranking ladder. After a network fight it shows the fight's
// effect on the ladder and hands out the prize of a won fight; then the
// leading machine picks a row to challenge (the others follow) and confirms
// it. Every machine then exchanges its fighter data and the shared seed,
// writes the network battle's set-up and queues the fight followed by a
// return to this page. Declining leaves for the town.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/ListBox.h"
#include "scene/net/SceneNetModeSub.h"

// The ranking's 520-byte record: the exchange header, the fighter data, the
// seed and the sender's cursor.
namespace RankingRecord {
constexpr uint32_t kSize = NetRecord::kLargeSize;
constexpr size_t kFighterArea = 112;
constexpr size_t kSeed = 512;
constexpr size_t kCursor = 516;
constexpr size_t kAreaSeed = 24;
constexpr size_t kAreaFlags = 56;
}  // namespace RankingRecord

class SkillNotice;
class LayoutTrail;
class NetBanner;

class SceneNetModeRanking : public SceneNetModeSub {
public:
    static constexpr int kVisibleRows = 7;
    static constexpr int kBattleBase = 40100;
    // The rules value of a ladder fight (NetBattle::Prepare).
    static constexpr int kNetBattleRules = 1003000;
    // A row's extra argument (byte 2) goes into the set-up's word +80 and
    // clears its word +108.
    static constexpr size_t kExtraWord = 80;
    static constexpr size_t kExtraClearWord = 108;

    SceneNetModeRanking();
    ~SceneNetModeRanking() override;

    void Open(const void* layoutData, const void* layoutTextures, const void* motions) override;
    void Close() override;
    int Update(float dt) override;
    void Draw() override;
    void OnReceive(const uint8_t* record) override;
    void OnEnterState(int state) override;

    // The ladder change of the last fight: -1 won and moved, +1 fell, 0 none.
    int CompareResult();
    // The prize message of `row` (index into the entry's prize ids; outside
    // 0..3 or without a name, the message has no prize line).
    void ShowPrize(int row, int index);
    // The window row the trail starts from after the fight (the row above
    // the cursor's when it moved up, held inside the window).
    static int TrailFirstRow(int cursorWindowRow, int change);

    int CursorIndex() const { return cursor_.index; }
    uint32_t EntryCount() const { return count_; }
    int NoticeKind() const { return noticeKind_; }
    const uint8_t* OwnRecord() const { return own_; }
    const uint8_t* PlayerRecord(int player) const { return players_[player]; }
    int TrailRow() const { return trailRow_; }
    const LayoutTrail* Trail() const { return trail_; }
    const NetBanner* Banner() const { return banner_; }
    // The seed every prepared record carries; 0 until the overlay prepares one.
    static uint32_t Seed();

private:
    const uint8_t* Entry(int index) const;
    int OwnPlayer() const;
    int AllowedFrom() const;
    void PrepareRecord();
    void ApplyResult();
    int WaitMessage(int id);
    void Refresh();
    void ChooseRow(float dt);
    void AskQuestion();
    void Commit();
    void StartBattle();
    void SetCursorIndex(int index);
    int FirstVisible() const;
    // The window rows' texts, the help text of the row under the cursor and
    // the cursor part on its row.
    void DrawRows();
    void ShowHelp();
    void PlaceCursor();
    int TopNotice();
    void Step(float dt);
    // The trail's run after the fight: its first two targets, then the legs
    // along the rows to the cursor.
    void StartTrail(int change);
    void FinishTrail(int change);

    ListCursor cursor_;
    uint8_t* board_ = nullptr;
    const uint8_t* entries_ = nullptr;
    uint32_t count_ = 0;
    // Zeroed by the constructor.
    uint8_t own_[RankingRecord::kSize];
    uint8_t players_[kPlayers][RankingRecord::kSize];
    static constexpr size_t kTopFlagsWord = 3364;  // network state word read at the ladder's top
    std::string help_;
    SkillNotice* notice_ = nullptr;
    LayoutTrail* trail_ = nullptr;
    NetBanner* banner_ = nullptr;
    int messageWait_ = 0;
    int resultPart_ = 0;
    int noticeKind_ = 0;
    int trailRow_ = -1;
    int change_ = 0;
    int questionId_ = 0;
    uint8_t decided_ = 0;
    uint8_t rowChosen_ = 0;
};
