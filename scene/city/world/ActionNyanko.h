// The stray cats of the home district: near an unfound cat's spot a balloon
// meows and the prompt offers it; CIRCLE finds a cat with a fixed place at
// once and starts the timing game for one that can hide at several spots.
#pragma once
#include <cstdint>

#include "scene/city/world/CUpdater.h"

namespace city {
class CitySequenceManager;
class NyankoGame;

class ActionNyanko : public CUpdater {
public:
    static constexpr uint32_t kSpotKey = 0x25C618ABu, kRewardKey = 0x8667F65Cu;
    static constexpr uint32_t kSpotSize = 8, kRewardSize = 12;
    static constexpr int kNoFlag = 48, kMaxMarkers = 12, kMaxRuns = 10;
    static constexpr int kMeowChat = 200;  // the meow balloon's chat entry
    static constexpr uint32_t kHuntFlag = 0x83E63FAFu, kFoundByGameFlag = 0x32947DF6u,
                              kRewardFlag = 0x3E3FF626u, kRunFlagKey = 0x9B53FD1Fu;
    static constexpr uint32_t kLabelGame = 0x443BA4D8u, kLabelFound = 0x443BA4D9u, kLabelFirst = 0x443BA4DAu,
                              kLabelLost = 0x443BA4DEu, kLabelWon = 0x443BA4DFu;
    static constexpr uint32_t kCrouchMotion = 0x72F5318Fu;
    static constexpr int kPromptVariant = 3;
    enum State { kSearch = 0, kApproach = 1, kWaitCrouch = 2, kPlayGame = 3 };

    explicit ActionNyanko(CityState* city) : owner(city) {}
    ~ActionNyanko() override;
    ActionNyanko(const ActionNyanko&) = delete;
    ActionNyanko& operator=(const ActionNyanko&) = delete;

    // The city pack's spot and reward entries (each a count, a skipped word
    // and the records); counts that do not fit their entry are cut.
    void Setup(const void* spots, uint32_t spotsSize, const void* rewards, uint32_t rewardsSize);
    void Update(ActionContext* context, float dt) override;
    void Draw() override;
    // The sequence manager's end listener: the game starts when its
    // announcement has run.
    static void OnScriptEnd(void* self, CitySequenceManager* scripts, bool pending);
    void RefreshMarkers();
    // The markers refreshed through the minimap's citizen reset.
    void RefreshMinimap();

    // Spot record fields.
    int SpotX(int i) const;
    int SpotZ(int i) const;
    int SpotChapter(int i) const;
    int SpotGroup(int i) const;
    int SpotCat(int i) const;  // 1-based id
    int RunStart(int i) const;
    int RunLength(int i) const;
    // 1-based number of the run holding i, counting every run; 0 outside.
    int RunNumber(int i) const;
    // 1-based number among the runs of two or more spots; 0 for a single spot.
    int MultiRunNumber(int i) const;
    // The spot the cat of the run starting at `start` sits at.
    int CandidateOf(int start) const;
    // The first unfound cat's spot within `range` of (x, z), -1 when none.
    int FindNear(float x, float z, float range, int huntState) const;
    void CatFound(int cat, bool viaGame);
    void Shuffle();
    bool IsLevelComplete(int level) const;

    CityState* owner;
    const uint8_t* spots = nullptr;
    uint8_t spotCount = 0;
    const uint8_t* rewards = nullptr;
    int rewardCount = 0;
    int state = kSearch;
    float timer = 0.0f;
    uint8_t chosen = 0;
    uint8_t level = 0;
    uint8_t highestGroup = 0;
    NyankoGame* game = nullptr;
    bool claimed = false;

private:
    void Search(ActionContext* context);
    void Approach(ActionContext* context, float dt);
    void WaitCrouch();
    void PlayGame(float dt);
    void StartGame();
    void ShowBalloon();
    void Reset();
    void Rehide();
    void Announce(int kind);
    bool Ready() const;
    float DistanceToChosen() const;
    float Range() const;
};
}  // namespace city
