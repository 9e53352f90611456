/*
 * Chooses what is talked about in each round of a visit and plays the matching script label.
 * TalkStart counts the round and routes it to a normal talk, a player-led talk or a scrounge; the
 * two talks draw an unheard topic and mark it, then TalkEnd decides whether to go round again,
 * take an interlude or move to the extension question. Topics are single bits, so what was heard
 * is kept as masks in the local param that these states share.
 */
#include "scene/nightclub/state/NightclubStateTalk.h"

#include <algorithm>
#include <vector>

#include "host/Console.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kFirstStory = 4096;
// The order in which stories are told; NextStoryTopic returns the first unheard one, so a skipped
// story comes before later ones.
constexpr uint32_t kStoryOrder[] = {4096, 0x10000, 0x20000, 0x100000, 0x200000};
// The fourth topic of each normal group sits in the high bits, away from the other three, so a
// group cannot be handled as a shifted range.
const std::vector<uint32_t> kGroupL1 = {0x1, 0x2, 0x4, 0x8000000};
const std::vector<uint32_t> kGroupL2 = {0x10, 0x20, 0x40, 0x10000000};
const std::vector<uint32_t> kGroupL3 = {0x100, 0x200, 0x400, 0x20000000};

struct TopicLabel {
    uint32_t bit;
    const char* label;
};
const TopicLabel kNormalLabels[] = {
    {0x1, "talk_L1N1"},      {0x2, "talk_L1N2"},       {0x4, "talk_L1N3"},       {0x8000000, "talk_L1N4"},
    {0x10, "talk_L2N1"},     {0x20, "talk_L2N2"},      {0x40, "talk_L2N3"},      {0x10000000, "talk_L2N4"},
    {0x100, "talk_L3N1"},    {0x200, "talk_L3N2"},     {0x400, "talk_L3N3"},     {0x20000000, "talk_L3N4"},
    {4096, "talk_L1S1"},     {0x10000, "talk_L2S1"},   {0x20000, "talk_L2S2"},   {0x100000, "talk_L3S1"},
    {0x200000, "talk_L3S2"}, {0x1000000, "talk_L4S1"}, {0x2000000, "talk_L4S2"}, {0x4000000, "talk_L4S3"},
};

void Append(std::vector<uint32_t>* list, const std::vector<uint32_t>& group) {
    list->insert(list->end(), group.begin(), group.end());
}

// Joins the group into one mask so that a single query covers it; kGroupL1 becomes 0x8000007.
bool AllHeard(const NightclubLocalParam* p, const std::vector<uint32_t>& group) {
    uint32_t bits = 0;
    for (uint32_t b : group) bits |= b;
    return p->HasNormalTopics(bits);
}

// Falls back to the first story when all are heard. TalkNormal calls this after finding a story
// unheard, so the fallback is not reached from there.
uint32_t NextStoryTopic(const NightclubLocalParam* p) {
    for (uint32_t t : kStoryOrder)
        if (!p->HasNormalTopics(t)) return t;
    return kFirstStory;
}

// Adds the nine topics of a group numbered from 1: group 2 covers topics 9 to 17.
void AddPlayerGroup(std::vector<uint32_t>* list, int group) {
    for (int c = (group - 1) * 9; c < group * 9; ++c) list->push_back(NightclubTalk::PlayerTopicBit(c));
}
}  // namespace

namespace NightclubTalk {
// Topic 0 and any index out of range both give bit 0, so the shift never leaves the 27 topic bits.
uint32_t PlayerTopicBit(int topic) { return topic >= 1 && topic <= 26 ? 1u << topic : 1u; }
// Reverses PlayerTopicBit. Bit 0 needs no test of its own, since the final return gives topic 0
// for it and for an unknown bit alike.
int PlayerTopicIndex(uint32_t bit) {
    for (int c = 1; c <= 26; ++c)
        if (bit == 1u << c) return c;
    return 0;
}
// Nine topics make a level. Topic 13 gives 13 / 9 + 1 = 2 here and 13 % 9 + 1 = 5 in
// PlayerTopicNumber, hence the label talk_L2P5.
int PlayerTopicLevel(int topic) { return std::min(std::max(topic / 9 + 1, 1), 3); }
int PlayerTopicNumber(int topic) { return std::min(std::max(topic % 9 + 1, 1), 9); }
const char* NormalTopicLabel(uint32_t bit) {
    for (const TopicLabel& t : kNormalLabels)
        if (t.bit == bit) return t.label;
    return nullptr;
}
}  // namespace NightclubTalk

// The round is counted on entry, before any topic is chosen. Scrounge takes one off again because
// it returns here without having been a talk.
void NightclubState_TalkStart::Enter() { ++Param()->talkCount; }

void NightclubState_TalkStart::Update() {
    NightclubLocalParam* p = Param();
    // At level 3 there is one closing talk and then state 400, whatever the talk count says. The
    // pending flag is dropped after use, so a later visit that finds the ending reached gets
    // talk_L4S3 instead.
    if (p->GetLevel() == 3) {
        if (p->endingReached && p->finalTopicPending) {
            p->MarkNormalTopic(0x2000000);
            Play("talk_L4S2");
            p->finalTopicPending = false;
        } else if (p->endingReached) {
            p->MarkNormalTopic(0x4000000);
            Play("talk_L4S3");
        } else {
            p->MarkNormalTopic(0x1000000);
            Play("talk_L4S1");
        }
        RequestState(400);
        return;
    }
    int next = 101;
    // Until the first story is heard each round goes to TalkNormal, which is where that story is
    // told. After that a scrounge is tested before a player talk and wins when both are wanted.
    if (p->HasNormalTopics(kFirstStory)) {
        if (p->WantsScrounge()) {
            ++p->scroungeCount;
            next = 110;
        } else if (p->WantsTalkPlayer()) {
            ++p->playerTalkCount;
            next = 102;
        }
    }
    RequestState(next);
}

// Builds a list of candidate topics for the hostess's level, drops the heard ones, and draws one
// at random.
void NightclubState_TalkNormal::Update() {
    NightclubLocalParam* p = Param();
    std::vector<uint32_t> list;
    bool firstMeeting = false;
    if (p->HasNormalTopics(kFirstStory)) {
        // Two rounds at most: the second starts from an emptied visit list,
        // which leaves only the last topic out of a group of four.
        for (int round = 0; round < 2 && list.empty(); ++round) {
            switch (p->GetLevel()) {
                case 0:
                    Append(&list, kGroupL1);
                    break;
                case 1:
                    // While the level's first story is unheard and may be offered, it is the sole
                    // candidate, so the draw is certain to pick a story. NextStoryTopic may still
                    // return an earlier one that was missed.
                    if (!p->HasNormalTopics(0x10000) && p->MayOfferStory()) {
                        list.push_back(NextStoryTopic(p));
                        break;
                    }
                    // The second story merely joins the normal topics, so it comes up by chance.
                    if (!p->HasNormalTopics(0x20000) && p->MayOfferStory()) list.push_back(NextStoryTopic(p));
                    // Topics of the level below return once the whole group of this level has been
                    // heard.
                    if (AllHeard(p, kGroupL2)) Append(&list, kGroupL1);
                    Append(&list, kGroupL2);
                    break;
                // Serves level 2, since TalkStart sends level 3 elsewhere.
                default:
                    if (!p->HasNormalTopics(0x100000) && p->MayOfferStory()) {
                        list.push_back(NextStoryTopic(p));
                        break;
                    }
                    if (!p->HasNormalTopics(0x200000) && p->MayOfferStory()) list.push_back(NextStoryTopic(p));
                    if (AllHeard(p, kGroupL3)) Append(&list, kGroupL2);
                    Append(&list, kGroupL3);
                    break;
            }
            p->RemoveHeardNormal(&list);
            if (list.empty()) p->ClearVisitNormal();
        }
    } else if (GetClubHostess() == 1 && p->talkCount == 1) {
        list = {0x1};
        firstMeeting = true;
    } else {
        list = {kFirstStory};
    }
    if (list.empty()) {
        // Data that led here leaves nothing to tell: the talk ends.
        HostPrintf("nightclub: no topic left to talk about\n");
        RequestState(103);
        return;
    }
    const uint32_t topic = list[size_t(NightclubRandom(int(list.size())))];
    p->MarkNormalTopic(topic);
    if (firstMeeting)
        PlayAt("FIRST", "talk_L1N1");
    else if (const char* label = NightclubTalk::NormalTopicLabel(topic))
        Play("%s", label);
    RequestState(103);
}

// Runs in two steps: the first offers three topics as choices, the second, after the script has
// finished, plays the chosen one.
void NightclubState_TalkPlayer::Update() {
    NightclubLocalParam* p = Param();
    using namespace NightclubTalk;
    if (step_ == 0) {
        std::vector<uint32_t> list;
        for (int round = 0; round < 2 && list.empty(); ++round) {
            switch (p->GetLevel()) {
                case 0:
                    AddPlayerGroup(&list, 1);
                    break;
                case 1:
                    // The lower group joins the list after the level's own group has been heard in
                    // full.
                    if (p->HasPlayerGroup(2)) AddPlayerGroup(&list, 1);
                    AddPlayerGroup(&list, 2);
                    break;
                case 2:
                    if (p->HasPlayerGroup(3)) AddPlayerGroup(&list, 2);
                    AddPlayerGroup(&list, 3);
                    break;
                default:
                    AddPlayerGroup(&list, 1);
                    AddPlayerGroup(&list, 2);
                    AddPlayerGroup(&list, 3);
                    break;
            }
            p->RemoveHeardPlayer(&list);
            if (list.empty()) p->ClearVisitPlayer();
        }
        // Stands when fewer than three topics are left. The draws below need three entries, or
        // their loops for distinct indexes could not end.
        int pick[3] = {0, 1, 2};
        if (list.size() >= 3) {
            const int n = int(list.size());
            const int a = NightclubRandom(n);
            int b = NightclubRandom(n);
            while (b == a) b = NightclubRandom(n);
            int c = NightclubRandom(n);
            while (c == a || c == b) c = NightclubRandom(n);
            pick[0] = PlayerTopicIndex(list[size_t(a)]);
            pick[1] = PlayerTopicIndex(list[size_t(b)]);
            pick[2] = PlayerTopicIndex(list[size_t(c)]);
            // Sorted so that the options come in topic order, not in the order drawn.
            std::sort(pick, pick + 3);
        }
        SetChoices(pick[0], pick[1], pick[2], -1);
        Play("talk_LxPx");
        step_ = 1;
        return;
    }
    // The choice is the topic index the engine hands back; bounded to the topics.
    int c = GetChoice();
    if (c < 0 || c >= kPlayerTopicCount) c = 0;
    p->MarkPlayerTopic(PlayerTopicBit(c));
    Play("talk_L%dP%d", PlayerTopicLevel(c), PlayerTopicNumber(c));
    RequestState(103);
}

void NightclubState_TalkEnd::Update() {
    NightclubLocalParam* p = Param();
    // The order of these tests is a priority: the third talk leads to the extension question even
    // if a heat action is due or help is wanted.
    if (p->talkCount >= 3)
        RequestState(300);
    else if (p->IsHeatActionDue())
        RequestState(600);
    else if (p->WantsHelp())
        RequestState(200);
    else
        RequestState(100);
}
