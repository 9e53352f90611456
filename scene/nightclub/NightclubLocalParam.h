// Everything that belongs to one club visit and the rules that move the
// hostess's lasting record: likability, vacillate, topics heard, the
// heat-action and help schedule, the order list, the bill and the mail that
// follows the visit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class NightclubGame;

class NightclubLocalParam {
public:
    // Visit flags after ResolveDiscounts.
    enum VisitFlag : uint32_t {
        kNoInterlude = 0x1,  // no heat action or rival battle this visit
        kItemDiscountA = 0x2,
        kHostessDiscountA = 0x4,
        kSeatDiscount = 0x10,
        kItemDiscountB = 0x20,
        kHostessDiscountB = 0x40,
        kRebate = 0x80,
        kFreeVisit = 0x10000,
    };
    // Hostess flags of the record.
    enum HostessFlag : uint32_t {
        kLikability40 = 0x10000,
        kRivalBeaten = 0x20000,
        kEndingReached = 0x80000000u,
    };
    static constexpr int kGraphicsBufferCount = 5;

    explicit NightclubLocalParam(NightclubGame* owner);
    ~NightclubLocalParam();

    void Initialize();
    void Terminate();
    static uint32_t ResolveDiscounts(uint32_t flags);

    // Likability and vacillate.
    int GetLevel() const;
    int ChangeLikability(int a);
    int ChangeVacillate(int a);
    void CheckRivalBeaten();
    // The script commands "likability" and "vacillate".
    void RegisterCommands(class SequenceCommandTable* table);
    // The script commands' work: apply and remember the change.
    void OnLikabilityCommand(int value);
    void OnVacillateCommand(int value);

    // Topics and marks.
    void MarkNormalTopic(uint32_t bit);
    void MarkPlayerTopic(uint32_t bit);
    void MarkHostessFlag(uint32_t bits);
    void MarkEnding();
    void MarkHeatAction();
    bool MarkPraise();
    static bool IsStoryTopic(uint32_t bit) { return (bit & 0x331000u) != 0; }
    bool HasNormalTopics(uint32_t bits) const;
    bool HasPlayerGroup(int group) const;
    bool HasMailPair(int level) const;
    bool HasHostessFlags(uint32_t bits) const;
    void RemoveHeardNormal(std::vector<uint32_t>* list) const;
    void RemoveHeardPlayer(std::vector<uint32_t>* list) const;
    void ClearVisitNormal() { visitNormal_.clear(); }
    void ClearVisitPlayer() { visitPlayer_.clear(); }
    void SetAfterScene(int kind);
    void RemoveLastAfterScene(std::vector<int>* list) const;
    int CountVisit();
    int CountBattle();

    // Flow tests.
    void Extend();
    bool WantsScrounge() const;
    bool WantsTalkPlayer() const;
    bool WantsHelp() const;
    bool MayOfferStory() const;
    bool IsHeatActionDue() const;
    bool IsFarewellBonus() const;

    // Order list and bill. Amounts are unsigned and saturate at kMaxAmount.
    static constexpr uint32_t kMaxAmount = 0x7FFFFFFF;
    void AddOrder(int item);
    bool IsLastOrderNeutral() const;
    int GetLastOrderPreference() const;
    uint32_t GetSeatAmount(int plain) const;
    uint32_t GetHostessAmount(int plain) const;
    uint32_t GetItemsAmount(int plain) const;
    uint32_t GetServiceAmount() const;
    uint32_t GetRebate() const;
    uint32_t GetBill() const;
    uint32_t GetChange() const;
    uint32_t GetSeatDiscount() const;
    uint32_t GetHostessDiscount() const;
    uint32_t GetItemDiscount() const;
    bool HasHostessDiscountA() const { return (visitFlags_ & kHostessDiscountA) != 0; }
    bool HasItemDiscountA() const { return (visitFlags_ & kItemDiscountA) != 0; }
    // The n-th (0..2) discount kind in force, 0 when there are fewer.
    uint32_t GetDiscountKind(int n) const;
    bool CanAffordExtension();
    bool CanAffordItem(int item);
    uint32_t DrawRandomDiscount();
    void SendMail();

    // Per-visit values read by the states, events and HUD.
    uint8_t* hostess() const { return hostess_; }
    int GetMoneyAtStart() const { return moneyAtStart_; }
    uint32_t GetVisitFlags() const { return visitFlags_; }
    int talkCount;
    int playerTalkCount;
    int scroungeCount;
    bool firstVisit;
    bool secondVisit;
    bool extended;
    bool visitFlagBit0;
    bool rivalVisit;
    bool firstBattle;
    bool rivalBeaten;
    bool presentPossible;
    bool endingReached;
    bool finalTopicPending;
    bool storyTold;
    bool storyMarked;
    bool changeClothes;
    bool freeVisit;
    bool topCapOpen;
    int likabilityAtStart;
    int bandAtStart;
    int pendingLikability;
    uint32_t mailTopic;
    int presentGiven;
    int scroungeItem;
    std::vector<int> orders;
    int nameCardMoment;  // 0 none, 1 at closing, 2 at the greeting
    int praiseKind;
    int heatActionSlot;
    int heatActionKind;
    uint32_t randomDiscount;
    int lastLikabilityChange;
    int lastVacillateChange;
    int battleResult;
    int heatActionResult;
    void* graphicsBuffer[kGraphicsBufferCount];
    uint32_t graphicsBufferSize[kGraphicsBufferCount];

    // Hostess record fields.
    int32_t Field(size_t offset) const;
    void SetField(size_t offset, int32_t value);
    uint32_t Flags(size_t offset) const { return uint32_t(Field(offset)); }

private:
    static uint32_t Sum(uint64_t a);
    uint32_t ChargeAmount(int charge, bool extendedBill) const;
    int Mode() const;

    NightclubGame* owner_;
    uint8_t* hostess_;      // the club record's hostess record (hostcore's)
    uint8_t fallback_[64];  // stands in when the record cannot be reached
    int moneyAtStart_;
    uint32_t visitFlags_;
    std::vector<uint32_t> visitNormal_;
    std::vector<uint32_t> visitPlayer_;
};
