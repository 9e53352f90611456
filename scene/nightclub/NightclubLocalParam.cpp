/*
 * Keeps the rules and the running state of one visit: likability, topics heard, orders, discounts,
 * the bill and the mail sent afterwards. Lasting values are 32-bit words in the hostess's block of
 * the club record, reached through Field and SetField; counters, orders and drawn choices are
 * members that Initialize resets. Initialize must run first, as it finds that block, settles the
 * discount flags and notes money and likability at the start. Amounts are worked out afresh from
 * the flags, the orders and `extended` on every call, which lets the affordability tests change
 * these briefly and ask for the bill.
 */
#include "scene/nightclub/NightclubLocalParam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/ClubState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/HonourRecord.h"
#include "host/PlayRecords.h"
#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/PlayerMoney.h"
#include "host/SequenceEngine.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubTables.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Each of these bits is also a mail value in kMailLabels, which lets MarkNormalTopic store the
// topic itself as the mail to send. The two lists have to stay in step.
constexpr uint32_t kStoryTopics[] = {4096, 0x10000, 0x20000, 0x100000, 0x200000};
constexpr uint32_t kTopCapTopic = 0x200000;
constexpr uint32_t kFinalTopic = 0x2000000;
constexpr size_t kPlayRecordsClubEntries = 544;
constexpr int kNeutralItemA = 650;
constexpr int kNeutralItemB = 750;
// Byte sizes of the first four graphics buffers; the fifth takes what is left.
const uint32_t kGraphicsSizes[4] = {0x3D800, 0x2D400, 0x3D800, 102400};

// Ties one mail bit to the name of the game flag that sends it. The number is the hostess index +
// 1: mail 0x10 for hostess 0 gives "mail_caba_111N3".
struct MailLabel {
    uint32_t mail;
    const char* format;
};
const MailLabel kMailLabels[] = {
    {0x1, "mail_caba_11%dN1"},          {0x2, "mail_caba_11%dN2"},      {0x10, "mail_caba_11%dN3"},
    {0x20, "mail_caba_11%dN4"},         {0x100, "mail_caba_11%dN5"},    {0x200, "mail_caba_11%dN6"},
    {4096, "mail_caba_11%dS1"},         {0x10000, "mail_caba_11%dS2"},  {0x20000, "mail_caba_11%dS3"},
    {0x100000, "mail_caba_11%dS4"},     {0x200000, "mail_caba_11%dS5"}, {0x1000000, "mail_caba_11%dS6"},
    {0x10000000, "mail_caba_11%d_btl"},
};

template <class T>
void RemoveAll(std::vector<T>* list, T value) {
    list->erase(std::remove(list->begin(), list->end(), value), list->end());
}

// A table value used as an amount: a negative one (damaged data) counts as 0.
uint32_t Amount(int v) { return v > 0 ? uint32_t(v) : 0; }
// Plain unsigned subtraction would wrap round: a discount of 3000 on 2000 has to give 0, not a
// huge amount.
uint32_t FloorSub(uint32_t a, uint32_t b) { return a > b ? a - b : 0; }

NightclubEffects* Effects(NightclubGame* owner) { return owner ? owner->effects : nullptr; }

constexpr const char* kUnitPath = "scene/nightclub/nightclub_localparam";

// One integer argument; a wrong count or type is reported with the line of
// its check, and the first argument's value (0 without one) is still used.
int CommandValue(int count, const SequenceArgument* args, int countLine) {
    if (count != 1) HostPrintf("%s(%d)\n", kUnitPath, countLine);
    if (count < 1 || !args) return 0;
    if (args[0].type != kSequenceInt) HostPrintf("%s(%d)\n", kUnitPath, countLine + 1);
    return args[0].Int();
}

void OnLikability(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    static_cast<NightclubLocalParam*>(owner)->OnLikabilityCommand(CommandValue(count, args, 1318));
    // Clears the wait reference, so the script has nothing to wait for after this command.
    if (result) result->reset();
}

void OnVacillate(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    static_cast<NightclubLocalParam*>(owner)->OnVacillateCommand(CommandValue(count, args, 1332));
    if (result) result->reset();
}
}  // namespace

void NightclubLocalParam::RegisterCommands(SequenceCommandTable* table) {
    // The object registers itself as the owner pointer, which the handlers cast back to this
    // class, so it must still exist whenever a script runs one of these commands.
    SequenceRegisterCommand(table, HashName("likability"), &OnLikability, this);
    SequenceRegisterCommand(table, HashName("vacillate"), &OnVacillate, this);
}

NightclubLocalParam::NightclubLocalParam(NightclubGame* owner) : owner_(owner), hostess_(nullptr) {
    // This block stands in while hostess_ is null, so Field and SetField always have memory to
    // work on. Its zeros read as a first visit with no likability, and what is written there never
    // reaches the club record.
    std::memset(fallback_, 0, sizeof fallback_);
    for (int i = 0; i < kGraphicsBufferCount; ++i) {
        graphicsBuffer[i] = nullptr;
        graphicsBufferSize[i] = 0;
    }
    moneyAtStart_ = 0;
    visitFlags_ = 0;
    talkCount = playerTalkCount = scroungeCount = 0;
    firstVisit = secondVisit = extended = visitFlagBit0 = rivalVisit = firstBattle = rivalBeaten = false;
    presentPossible = endingReached = finalTopicPending = storyTold = storyMarked = false;
    changeClothes = freeVisit = topCapOpen = false;
    likabilityAtStart = bandAtStart = pendingLikability = 0;
    mailTopic = 0;
    presentGiven = -1;
    scroungeItem = -1;
    nameCardMoment = praiseKind = heatActionSlot = heatActionKind = 0;
    randomDiscount = 0;
    lastLikabilityChange = lastVacillateChange = battleResult = heatActionResult = 0;
}

NightclubLocalParam::~NightclubLocalParam() {}

int32_t NightclubLocalParam::Field(size_t offset) const {
    return ReadS32LE((hostess_ ? hostess_ : fallback_) + offset);
}

void NightclubLocalParam::SetField(size_t offset, int32_t value) {
    WriteS32LE((hostess_ ? hostess_ : fallback_) + offset, value);
}

int NightclubLocalParam::Mode() const { return GetClubVisitMode(); }

// Settles which discounts may stand together. The order matters, because a flag removed by one
// line can no longer remove others further down. With kItemDiscountA, kItemDiscountB and kRebate
// set, the first line drops kItemDiscountB, so the rebate survives; kItemDiscountB alone would
// have dropped it.
uint32_t NightclubLocalParam::ResolveDiscounts(uint32_t f) {
    if (f & kItemDiscountA) f &= ~uint32_t(kItemDiscountB | kHostessDiscountA);
    if (f & kHostessDiscountA) f &= ~uint32_t(kHostessDiscountB);
    if (f & kSeatDiscount) f &= ~uint32_t(kItemDiscountB | kHostessDiscountB | kRebate);
    if (f & kItemDiscountB) f &= ~uint32_t(kHostessDiscountB | kRebate);
    if (f & kHostessDiscountB) f &= ~uint32_t(kRebate);
    // Goes last, so that whatever the lines above have left is cut down to the bits of this mask.
    if (f & kFreeVisit) f &= 0x10001u;
    return f;
}

void NightclubLocalParam::Initialize() {
    using namespace ClubHostess;
    hostess_ = ClubStatePtr ? ClubState::GetHostess(ClubStatePtr, GetClubHostess()) : nullptr;
    // The bill is later compared with this amount, not with the money at that moment. A negative
    // purse counts as empty.
    moneyAtStart_ = PlayerDataPtr ? std::max(0, GetMoney(PlayerDataPtr)) : 0;

    visitFlags_ = ResolveDiscounts(GetClubVisitFlags());
    talkCount = playerTalkCount = scroungeCount = 0;
    // These read the stored count, so Initialize has to run before CountVisit raises it for this
    // visit.
    firstVisit = Field(kVisits) == 0;
    secondVisit = Field(kVisits) == 1;
    extended = false;
    visitFlagBit0 = (visitFlags_ & kNoInterlude) != 0;

    const uint32_t flags = Flags(kFlags);
    // The rival can come on the third visit at the earliest, once the likability mark of 40 has
    // been set and as long as he is not beaten.
    rivalVisit = !firstVisit && !secondVisit && !visitFlagBit0 && (flags & kLikability40) && !(flags & kRivalBeaten);
    rivalBeaten = false;
    firstBattle = Field(kBattles) == 0;
    const NightclubTables* tables = owner_ ? owner_->tables : nullptr;
    presentPossible = tables && tables->HasPresentInBag() && !firstVisit && !rivalVisit;
    endingReached = (flags & kEndingReached) != 0;
    // The ending has been reached but its topic has not been told yet.
    finalTopicPending = endingReached && !HasNormalTopics(kFinalTopic);
    storyTold = storyMarked = changeClothes = false;
    freeVisit = (visitFlags_ & kFreeVisit) != 0;
    // Taken once here, so telling the topic during this visit raises the likability cap only from
    // the next one.
    topCapOpen = HasNormalTopics(kTopCapTopic);

    likabilityAtStart = Field(kLikability);
    const int highest = Field(kHighest);
    // Bands of 20 by the highest likability reached: 45 gives band 2, and 60 or more gives band 3.
    bandAtStart = highest >= 60 ? 3 : highest >= 40 ? 2 : highest >= 20 ? 1 : 0;
    pendingLikability = ClubStatePtr ? ClubState::GetPendingLikability(ClubStatePtr) : 0;
    mailTopic = 0;
    presentGiven = -1;
    scroungeItem = tables ? tables->GetFavouriteItem() : -1;
    orders.clear();

    nameCardMoment = firstVisit ? (GetClubVenue() == 1 ? 2 : 1) : 0;
    praiseKind = GetClubPraiseKind();

    // Picks when the heat action comes; IsHeatActionDue reads the slot. A first visit to the
    // hostess with index 1 always gets slot 1 or 2. Otherwise those two have 30 percent between
    // them, slots 3 and 4 have 35 percent of the remaining 70, which is 24.5, and 45.5 percent of
    // visits get none.
    if ((firstVisit && GetClubHostess() == 1) || NightclubChance(30))
        heatActionSlot = NightclubChance(50) ? 1 : 2;
    else if (NightclubChance(35))
        heatActionSlot = NightclubChance(50) ? 3 : 4;
    else
        heatActionSlot = 0;
    // Overrides the draw above: these visits have no heat action.
    if (visitFlagBit0 || secondVisit) heatActionSlot = 0;

    const uint32_t done = Flags(kHeatActions);
    const uint32_t last = Flags(kLastHeatAction);
    std::vector<int> kinds;
    // Collects the kinds not yet done in this round, leaving out the last one. After a round that
    // ended with kind 2, `done` has no kind set and `last` is 4, so the choice is between 0 and 1.
    for (int k = 0; k < 3; ++k) {
        const uint32_t bit = 1u << k;
        if (!(done & bit) && last != bit) kinds.push_back(k);
    }
    // Keeps the list from being empty, which the random index below relies on.
    if (kinds.empty()) kinds = {0, 1, 2};
    heatActionKind = kinds[size_t(NightclubRandom(int(kinds.size())))];

    randomDiscount = 0;
    lastLikabilityChange = lastVacillateChange = battleResult = heatActionResult = 0;
    visitNormal_.clear();
    visitPlayer_.clear();

    // Graphics memory goes with the overlay; nothing is given back here.
    for (int i = 0; i < 4; ++i) {
        // A failed allocation leaves null with size 0, so pointer and size always agree.
        graphicsBuffer[i] = Graphics::Allocate(kGraphicsSizes[i], 64);
        graphicsBufferSize[i] = graphicsBuffer[i] ? kGraphicsSizes[i] : 0;
    }
    // Asked only after the four fixed buffers are taken, so the fifth gets all that remains.
    const uint32_t rest = Graphics::AvailableMemory(64);
    graphicsBuffer[4] = rest ? Graphics::Allocate(rest, 64) : nullptr;
    graphicsBufferSize[4] = graphicsBuffer[4] ? rest : 0;
}

void NightclubLocalParam::Terminate() {
    // In other visit modes nothing is written at the end and no mail goes out.
    if (Mode() != 0) return;
    SendMail();
    // Set after SendMail has read the flags, so a mark first made here counts from the next visit
    // on, both for the mail and for rivalVisit.
    if (Field(ClubHostess::kLikability) >= 40) MarkHostessFlag(kLikability40);
    using namespace ClubHostess;
    HostTrace::Event("NightclubLocalParam::VisitEnd", Field(kVisits), Field(kLikability), Field(kHighest),
                     Flags(kMailsSent), Flags(kLastMail), Flags(kFlags));
}

// Goes by the highest likability reached, so the level does not drop with a bad visit. Up to 31 is
// level 0, 32 to 55 level 1, 56 to 79 level 2 and 80 or more level 3.
int NightclubLocalParam::GetLevel() const {
    const int h = Field(ClubHostess::kHighest);
    if (h >= 80) return 3;
    if (h > 55) return 2;
    if (h < 32) return 0;
    return 1;
}

// Changes the likability in visit modes 0 and 4. In modes 2, 3 and 6 the amount goes to the club
// record's after value and the likability stays; other modes do nothing. Values from 100 up mean a
// reunion: 103 is a change of 3 shown with the reunion effect. The result is the likability after
// the call.
int NightclubLocalParam::ChangeLikability(int a) {
    using namespace ClubHostess;
    const int mode = Mode();
    if (mode == 0 || mode == 4) {
        const bool reunion = a >= 100;
        const int change = reunion ? a - 100 : a;
        if (change == 0) return Field(kLikability);
        const int highest = Field(kHighest);
        // Likability can't fall below the band of 20 already reached: with a highest value of 47
        // the floor is 40, so 42 with a change of -5 ends at 40. The cap is 55 until the rival is
        // beaten, so 54 with +3 ends at 55; after that it is 79, or 80 once the top topic has been
        // told.
        const int floor = highest / 20 * 20;
        const uint32_t flags = Flags(kFlags);
        const int cap = (flags & kRivalBeaten) ? (topCapOpen ? 80 : 79) : 55;
        int likability = Field(kLikability);
        // At 80 the value is final and no change moves it any more, though the effect below still
        // plays.
        if (likability != 80) {
            // Floating point as the rule has it; the cap wins over a floor
            // that a damaged record left above it.
            const double v = double(likability) + double(change);
            likability = int(std::min(std::max(v, double(floor)), double(cap)));
            SetField(kLikability, likability);
        }
        // The highest value only ever rises, and with it the floor of later calls.
        SetField(kHighest, std::max(highest, likability));
        if (NightclubEffects* fx = Effects(owner_)) {
            if (reunion)
                fx->PlayReunionEffect(change);
            else
                fx->PlayLikabilityEffect(change);
        }
        return likability;
    }
    if ((mode == 2 || mode == 3 || mode == 6) && a != 0) {
        if (ClubStatePtr) ClubState::AddAfterValue(ClubStatePtr, a);
        if (NightclubEffects* fx = Effects(owner_)) fx->PlayLikabilityEffect(a);
    }
    return Field(kLikability);
}

int NightclubLocalParam::ChangeVacillate(int a) {
    using namespace ClubHostess;
    if (a != 0) {
        // Added in 64 bits so that a large script value can't overflow, then held to 0 to 5. The
        // effect plays even when the value was already at its limit.
        const int64_t v = int64_t(Field(kVacillate)) + a;
        SetField(kVacillate, int32_t(std::min<int64_t>(std::max<int64_t>(v, 0), 5)));
        if (NightclubEffects* fx = Effects(owner_)) fx->PlayVacillateEffect(a);
    }
    return Field(kVacillate);
}

void NightclubLocalParam::CheckRivalBeaten() {
    // The value is held to at most 5, so this is true only at the top of its range. The member
    // tells this visit, the hostess flag all later ones.
    if (Field(ClubHostess::kVacillate) > 4) {
        rivalBeaten = true;
        MarkHostessFlag(kRivalBeaten);
    }
}

void NightclubLocalParam::OnLikabilityCommand(int value) {
    ChangeLikability(value);
    // Keeps the script's value as it came: a reunion's 103 stays 103 here, although the likability
    // rose by only 3.
    lastLikabilityChange = value;
}

void NightclubLocalParam::OnVacillateCommand(int value) {
    ChangeVacillate(value);
    lastVacillateChange = value;
}

// Story topics set storyTold and are left out of the last-topic word and the visit's list, so
// RemoveHeardNormal filters ordinary topics only. Each topic, of either sort, is marked in the
// record.
void NightclubLocalParam::MarkNormalTopic(uint32_t bit) {
    using namespace ClubHostess;
    SetField(kNormalTopics, int32_t(Flags(kNormalTopics) | bit));
    if (IsStoryTopic(bit)) {
        storyTold = true;
        const NightclubTables* tables = owner_ ? owner_->tables : nullptr;
        // A marked story keeps storyTold set through Extend, so no second story is offered after
        // an extension.
        storyMarked = tables && tables->IsStoryMarked(bit);
    } else {
        SetField(kLastNormalTopic, int32_t(bit));
        visitNormal_.push_back(bit);
    }
    // The bit serves as the mail's value too. If several such topics are told in one visit, the
    // last one decides the mail.
    for (uint32_t story : kStoryTopics)
        if (bit == story) mailTopic = bit;
    if (bit == 0x1000000) mailTopic = bit;
}

// Besides the lasting mark, the bit goes into two filters for RemoveHeardPlayer: the last-topic
// word, which lasts into the next visit, and this visit's list.
void NightclubLocalParam::MarkPlayerTopic(uint32_t bit) {
    using namespace ClubHostess;
    SetField(kPlayerTopics, int32_t(Flags(kPlayerTopics) | bit));
    SetField(kLastPlayerTopic, int32_t(bit));
    visitPlayer_.push_back(bit);
}

void NightclubLocalParam::MarkHostessFlag(uint32_t bits) {
    SetField(ClubHostess::kFlags, int32_t(Flags(ClubHostess::kFlags) | bits));
}

void NightclubLocalParam::MarkEnding() { MarkHostessFlag(kEndingReached); }

void NightclubLocalParam::MarkHeatAction() {
    using namespace ClubHostess;
    // Held to 0 to 2, so the shift can only give one of the three kind bits.
    const uint32_t bit = 1u << std::min(std::max(heatActionKind, 0), 2);
    uint32_t done = Flags(kHeatActions) | bit;
    // A full round starts over: with 3 stored and kind 2 done now, 7 becomes 0. The last kind is
    // still stored below, which keeps it from opening the new round.
    if ((done & 7) == 7) done &= ~7u;
    SetField(kHeatActions, int32_t(done));
    SetField(kLastHeatAction, int32_t(bit));
}

// Gathers the three low praise bits over several visits and returns true on the call that
// completes them, clearing them for a new round. With 5 stored and a praiseKind of 2, the marks
// make 7, the result is true and 0 is stored in those bits.
bool NightclubLocalParam::MarkPraise() {
    using namespace ClubHostess;
    uint32_t marks = Flags(kPraiseMarks) | (uint32_t(praiseKind) & 7);
    const bool all = (marks & 7) == 7;
    if (all) marks &= ~7u;
    SetField(kPraiseMarks, int32_t(marks));
    return all;
}

// True only when all the given bits are set, not just one of them.
bool NightclubLocalParam::HasNormalTopics(uint32_t bits) const {
    return (Flags(ClubHostess::kNormalTopics) & bits) == bits;
}

// Group 2 is the nine topics in bits 9 to 17 and group 3 the nine in bits 18 to 26. The whole
// group must have been heard; other group numbers give false.
bool NightclubLocalParam::HasPlayerGroup(int group) const {
    uint32_t bits = 0;
    if (group == 2)
        bits = 0x1FFu << 9;
    else if (group == 3)
        bits = 0x1FFu << 18;
    else
        return false;
    return (Flags(ClubHostess::kPlayerTopics) & bits) == bits;
}

bool NightclubLocalParam::HasMailPair(int level) const {
    // Level 1 asks for mails 0x10 and 0x20, level 2 for 0x100 and 0x200. Other levels have no pair
    // and must be ruled out, since a test for no bits would always succeed.
    const uint32_t pair = level == 1 ? 0x30u : level == 2 ? 0x300u : 0;
    return pair != 0 && (Flags(ClubHostess::kMailsSent) & pair) == pair;
}

bool NightclubLocalParam::HasHostessFlags(uint32_t bits) const { return (Flags(ClubHostess::kFlags) & bits) == bits; }

// Drops the last topic stored in the record, which may date from the visit before, and everything
// told in this one. The list can end up empty.
void NightclubLocalParam::RemoveHeardNormal(std::vector<uint32_t>* list) const {
    RemoveAll(list, Flags(ClubHostess::kLastNormalTopic));
    for (uint32_t bit : visitNormal_) RemoveAll(list, bit);
}

void NightclubLocalParam::RemoveHeardPlayer(std::vector<uint32_t>* list) const {
    RemoveAll(list, Flags(ClubHostess::kLastPlayerTopic));
    for (uint32_t bit : visitPlayer_) RemoveAll(list, bit);
}

// Stored in the record, so a later visit's RemoveLastAfterScene can keep the same scene from
// coming twice in a row.
void NightclubLocalParam::SetAfterScene(int kind) { SetField(ClubHostess::kAfterKind, kind); }

void NightclubLocalParam::RemoveLastAfterScene(std::vector<int>* list) const {
    RemoveAll(list, int(Field(ClubHostess::kAfterKind)));
}

int NightclubLocalParam::CountVisit() {
    using namespace ClubHostess;
    int visits = Field(kVisits);
    // A count of -1 is left alone and returned as it is, and the largest value is not raised
    // further, so the count never wraps.
    if (visits != -1) {
        if (visits == 0 && PlayRecordsPtr)
            PlayRecords_SetValue(PlayRecordsPtr, kPlayRecordsClubEntries, GetClubHostess(), 1);
        if (visits < 0x7FFFFFFF) ++visits;
        SetField(kVisits, visits);
    }
    // Comes after the new count is stored, because the check is given the hostess's block.
    if (HonourRecordPtr) HonourRecord::CheckClub(HonourRecordPtr, hostess_);
    return visits;
}

int NightclubLocalParam::CountBattle() {
    int battles = Field(ClubHostess::kBattles);
    // The same limits as in CountVisit. firstBattle was taken at the start and does not change
    // with this count.
    if (battles != -1 && battles < 0x7FFFFFFF) SetField(ClubHostess::kBattles, ++battles);
    return battles;
}

// The talk counts start again at 0, so rules about the second half test `extended` together with
// the count. A story may be offered again unless the one told was marked.
void NightclubLocalParam::Extend() {
    talkCount = 0;
    playerTalkCount = 0;
    extended = true;
    if (!storyMarked) storyTold = false;
}

namespace {
const NightclubTables* Tables(NightclubGame* owner) { return owner ? owner->tables : nullptr; }
}  // namespace

// The random draw stands last, so it is made only when the fixed conditions hold. Each call draws
// anew, and asking twice may give two answers; the same goes for the next two methods.
bool NightclubLocalParam::WantsScrounge() const {
    const NightclubTables* t = Tables(owner_);
    return scroungeCount == 0 && talkCount == 2 && t && NightclubChance(t->GetScroungeChance());
}

bool NightclubLocalParam::WantsTalkPlayer() const {
    const NightclubTables* t = Tables(owner_);
    return playerTalkCount < 2 && t && NightclubChance(t->GetTalkPlayerChance());
}

bool NightclubLocalParam::WantsHelp() const {
    const NightclubTables* t = Tables(owner_);
    return extended && talkCount == 1 && t && NightclubChance(t->GetHelpChance());
}

bool NightclubLocalParam::MayOfferStory() const { return !rivalVisit && !storyTold; }

// Slots 1 and 2 fall after the first and second talk of the plain visit, slots 3 and 4 after those
// of the extension. Nothing is used up here: the answer stays true as long as the talk count
// stands.
bool NightclubLocalParam::IsHeatActionDue() const {
    switch (heatActionSlot) {
        case 1:
            return !extended && talkCount == 1;
        case 2:
            return !extended && talkCount == 2;
        case 3:
            return extended && talkCount == 1;
        case 4:
            return extended && talkCount == 2;
        default:
            return false;
    }
}

bool NightclubLocalParam::IsFarewellBonus() const {
    if (rivalBeaten) return true;
    if (!HasHostessFlags(kRivalBeaten)) return false;
    const NightclubTables* t = Tables(owner_);
    // Worked out in 64 bits because both values may be anything a record holds. Starting at 60 and
    // leaving at 66 is a gain of 6, which must reach the table's figure; beating the rival in this
    // visit needs no gain.
    const int64_t gain = int64_t(Field(ClubHostess::kLikability)) - likabilityAtStart;
    return gain >= (t ? t->GetGainForFarewell() : 0);
}

void NightclubLocalParam::AddOrder(int item) { orders.push_back(item); }

// Having ordered nothing counts as neutral. The test for an empty list must come first, as an
// empty vector has no last element.
bool NightclubLocalParam::IsLastOrderNeutral() const {
    return orders.empty() || orders.back() == kNeutralItemA || orders.back() == kNeutralItemB;
}

int NightclubLocalParam::GetLastOrderPreference() const {
    if (orders.empty() || orders.back() == -1) return 0;
    const NightclubTables* t = Tables(owner_);
    return t ? t->GetPreference(orders.back()) : 0;
}

// Takes 64 bits so that a sum is capped before it is narrowed to 32.
uint32_t NightclubLocalParam::Sum(uint64_t a) { return a > kMaxAmount ? kMaxAmount : uint32_t(a); }

// An extension doubles the charge, and a free visit costs nothing. The discount is taken off by
// the callers afterwards, so it counts once even on a doubled charge.
uint32_t NightclubLocalParam::ChargeAmount(int charge, bool extendedBill) const {
    if (freeVisit) return 0;
    const uint64_t a = Amount(charge);
    return Sum(extendedBill ? 2 * a : a);
}

uint32_t NightclubLocalParam::GetSeatDiscount() const {
    const NightclubTables* t = Tables(owner_);
    return t && (visitFlags_ & kSeatDiscount) ? Amount(t->GetDiscount(NightclubTables::kSeatDiscount)) : 0;
}

// At most one of the two counts, with A asked first. ResolveDiscounts drops B when A is set, and
// DrawRandomDiscount adds B only when neither is there.
uint32_t NightclubLocalParam::GetHostessDiscount() const {
    const NightclubTables* t = Tables(owner_);
    if (!t) return 0;
    if (visitFlags_ & kHostessDiscountA) return Amount(t->GetDiscount(NightclubTables::kHostessDiscountA));
    if (visitFlags_ & kHostessDiscountB) return Amount(t->GetDiscount(NightclubTables::kHostessDiscountB));
    return 0;
}

uint32_t NightclubLocalParam::GetItemDiscount() const {
    const NightclubTables* t = Tables(owner_);
    if (!t) return 0;
    if (visitFlags_ & kItemDiscountA) return Amount(t->GetDiscount(NightclubTables::kItemDiscountA));
    if (visitFlags_ & kItemDiscountB) return Amount(t->GetDiscount(NightclubTables::kItemDiscountB));
    return 0;
}

// Gives the discount at place n, from 0, among those in force, in the fixed order below. With seat
// discount and rebate set, 0 gives the seat discount, 1 the rebate and 2 gives 0, which ends the
// list.
uint32_t NightclubLocalParam::GetDiscountKind(int n) const {
    static const uint32_t kOrder[] = {kSeatDiscount,  kHostessDiscountA, kHostessDiscountB,
                                      kItemDiscountA, kItemDiscountB,    kRebate};
    int seen = 0;
    for (uint32_t kind : kOrder) {
        if (!(visitFlags_ & kind)) continue;
        if (seen++ == n) return kind;
    }
    return 0;
}

// A nonzero `plain` gives the amount before the discount. A charge of 5000 in an extended visit
// with a discount of 3000 is 10000 plain and 7000 otherwise.
uint32_t NightclubLocalParam::GetSeatAmount(int plain) const {
    const NightclubTables* t = Tables(owner_);
    const uint32_t a = ChargeAmount(t ? t->GetSeatCharge() : 0, extended);
    return plain ? a : FloorSub(a, GetSeatDiscount());
}

uint32_t NightclubLocalParam::GetHostessAmount(int plain) const {
    const NightclubTables* t = Tables(owner_);
    const uint32_t a = ChargeAmount(t ? t->GetHostessCharge() : 0, extended);
    return plain ? a : FloorSub(a, GetHostessDiscount());
}

uint32_t NightclubLocalParam::GetItemsAmount(int plain) const {
    if (freeVisit) return 0;
    uint64_t a = 0;
    // Capped after each item, so the total stays in range however long the list is. Items are not
    // doubled by an extension, and a negative price adds nothing.
    for (int item : orders) a = Sum(a + Amount(GetItemPrice(item)));
    return plain ? uint32_t(a) : FloorSub(uint32_t(a), GetItemDiscount());
}

// Ten percent of the plain amounts, rounded up: 12345 gives 1234.5 and so 1235. Discounts do not
// lower it.
uint32_t NightclubLocalParam::GetServiceAmount() const {
    if (freeVisit) return 0;
    const uint64_t s = uint64_t(GetSeatAmount(1)) + GetHostessAmount(1) + GetItemsAmount(1);
    const uint64_t tenth = s * 10;
    return Sum(tenth / 100 + (tenth % 100 ? 1 : 0));
}

uint32_t NightclubLocalParam::GetRebate() const {
    const NightclubTables* t = Tables(owner_);
    if (freeVisit || !t || !(visitFlags_ & kRebate)) return 0;
    return Amount(t->GetDiscount(NightclubTables::kRebate));
}

uint32_t NightclubLocalParam::GetBill() const {
    // With a seat charge of 5000 less 1000, a hostess charge of 5000 and items for 2000, the
    // service is 10 percent of the undiscounted 12000, so the sum is 4000 + 5000 + 2000 + 1200 =
    // 12200. The first term is widened so the addition runs in 64 bits.
    const uint64_t sum = uint64_t(GetSeatAmount(0)) + GetHostessAmount(0) + GetItemsAmount(0) + GetServiceAmount();
    // A rebate larger than the rest leaves nothing to pay, never a credit.
    return Sum(sum > GetRebate() ? sum - GetRebate() : 0);
}

uint32_t NightclubLocalParam::GetChange() const {
    const uint32_t money = uint32_t(std::max(moneyAtStart_, 0));
    const uint32_t bill = GetBill();
    // Tested first because the unsigned difference would wrap when the money falls short.
    return money < bill ? 0 : money - bill;
}

// Sets `extended` just long enough to ask for the longer visit's bill, and puts it back before
// answering. A visit that is free or already extended gives false.
bool NightclubLocalParam::CanAffordExtension() {
    if (freeVisit || extended) return false;
    extended = true;
    const uint32_t bill = GetBill();
    extended = false;
    return bill <= uint32_t(std::max(moneyAtStart_, 0));
}

// Puts the item on the order list for one call of GetBill, so its service share counts too, and
// takes it off again. In a free visit any item will do.
bool NightclubLocalParam::CanAffordItem(int item) {
    if (freeVisit) return true;
    orders.push_back(item);
    const uint32_t bill = GetBill();
    orders.pop_back();
    return bill <= uint32_t(std::max(moneyAtStart_, 0));
}

// Draws at most one discount per visit: once randomDiscount is set, later calls return the same
// one. Seat, items, hostess and rebate are candidates only if no discount of that sort is in force
// yet. The new flag goes into visitFlags_ and lowers the bill from then on; 0 means there was
// nothing to draw.
uint32_t NightclubLocalParam::DrawRandomDiscount() {
    std::vector<uint32_t> candidates;
    if (!(visitFlags_ & kSeatDiscount)) candidates.push_back(kSeatDiscount);
    if (!(visitFlags_ & (kItemDiscountB | kItemDiscountA))) candidates.push_back(kItemDiscountB);
    if (!(visitFlags_ & (kHostessDiscountB | kHostessDiscountA))) candidates.push_back(kHostessDiscountB);
    if (!(visitFlags_ & kRebate)) candidates.push_back(kRebate);
    if (!candidates.empty() && randomDiscount == 0) {
        randomDiscount = candidates[size_t(NightclubRandom(int(candidates.size())))];
        visitFlags_ |= randomDiscount;
    }
    return randomDiscount;
}

// Chooses the mail in three steps: a topic told in this visit comes first, then the rival's mail
// while he is still to be beaten, and last a random one for the level. Level 3 has no random
// mails, so without the first two nothing is sent.
void NightclubLocalParam::SendMail() {
    using namespace ClubHostess;
    uint32_t mail = mailTopic;
    const uint32_t flags = Flags(kFlags);
    if (mail == 0 && (flags & kLikability40) && !(flags & kRivalBeaten)) mail = 0x10000000;
    if (mail == 0) {
        std::vector<uint32_t> candidates;
        switch (GetLevel()) {
            case 0:
                candidates = {0x1, 0x2};
                break;
            case 1:
                // The lower level's mails come back only after both of this level's have been
                // sent. With 0x10 sent last and 0x20 still unsent, only 0x20 is left to choose.
                if (HasMailPair(1)) candidates = {0x1, 0x2};
                candidates.push_back(0x10);
                candidates.push_back(0x20);
                break;
            case 2:
                if (HasMailPair(2)) candidates = {0x10, 0x20};
                candidates.push_back(0x100);
                candidates.push_back(0x200);
                break;
            default:
                break;
        }
        // Keeps the same random mail from being sent twice in a row; this can't empty the list, as
        // each level that has candidates has at least two.
        RemoveAll(&candidates, Flags(kLastMail));
        if (!candidates.empty()) mail = candidates[size_t(NightclubRandom(int(candidates.size())))];
    }
    SetField(kMailsSent, int32_t(Flags(kMailsSent) | mail));
    // Also written when no mail goes out: the last mail is then 0, and the next visit's choice
    // leaves nothing out.
    SetField(kLastMail, int32_t(mail));
    if (mail == 0) return;
    for (const MailLabel& m : kMailLabels) {
        if (m.mail != mail) continue;
        char label[32];
        std::snprintf(label, sizeof label, m.format, GetClubHostess() + 1);
        // Setting the game flag named after the label is what sends the mail. One value matches
        // one row, so the search ends here.
        GameFlagSet(HashName(label));
        return;
    }
}
