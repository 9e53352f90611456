/*
 * Steps the visit through its help, heat-action and battle interludes. Update plays one script
 * entry and returns; it is called again when no entry is running, so step_ carries the sequence
 * from one entry to the next. The help states play a single line and request the next state at
 * once, while the longer two request state 100 from their default case. Results that choose a
 * branch are read from the visit's param.
 */
#include "scene/nightclub/state/NightclubStateInterlude.h"

#include <vector>

#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubCamera.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/hud/NightclubHud.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
struct HelpTopic {
    uint32_t bit;
    const char* label;
};
// Order matters: the draw treats the first three by index as the ones to get through, and the last
// two as the fallback.
const HelpTopic kHelpTopics[] = {
    {0x100, "helptalk1"}, {0x200, "helptalk2"}, {0x400, "helptalk3"}, {0x800, "helptalk4"}, {0x1000, "helptalk5"},
};
}  // namespace

// A help topic: the first three until each is known, then the last two.
const char* NightclubDrawHelpTopic(NightclubLocalParam* p) {
    std::vector<const HelpTopic*> candidates;
    for (int i = 0; i < 3; ++i)
        if (!p->HasHostessFlags(kHelpTopics[i].bit)) candidates.push_back(&kHelpTopics[i]);
    if (candidates.empty()) candidates = {&kHelpTopics[3], &kHelpTopics[4]};
    const HelpTopic* t = candidates[size_t(NightclubRandom(int(candidates.size())))];
    // Marking takes a first-three topic out of later draws. The last two are marked too but not
    // tested, so they can come up again.
    p->MarkHostessFlag(t->bit);
    return t->label;
}

void NightclubState_HelpStart::Update() {
    Play("helpstart%d", NightclubRandomRange(1, 3));
    RequestState(201);
}

void NightclubState_HelpTalk::Leave() { Param()->talkCount = 2; }

void NightclubState_HelpTalk::Update() {
    Play("%s", NightclubDrawHelpTopic(Param()));
    RequestState(202);
}

void NightclubState_HelpEnd::Update() {
    Play("helpend%d", NightclubRandomRange(1, 3));
    RequestState(100);
}

void NightclubState_HeatAction::Update() {
    NightclubLocalParam* p = Param();
    // A kind outside 0 to 2 falls back to 'A'. Kind 1 gives 'B', and so "heatactionB1" as the
    // first label.
    const char k = char('A' + (p->heatActionKind >= 0 && p->heatActionKind <= 2 ? p->heatActionKind : 0));
    switch (step_) {
        case 0:
            Play("heataction%c1", k);
            p->MarkHeatAction();
            break;
        case 1:
            PlayAt("HEATACTION_END", "heataction%c1", k);
            break;
        case 2:
            // Any other result plays nothing; the step still advances and the next Update ends the
            // state.
            if (p->heatActionResult == 1) {
                if (game_->camera) game_->camera->SetLookMode2();
                Play("heataction%c2", k);
            } else if (p->heatActionResult == 2) {
                Play("heataction%c3", k);
            }
            break;
        default:
            if (game_->camera) game_->camera->SetLookMode0();
            RequestState(100);
            return;
    }
    ++step_;
}

void NightclubState_Battle::Enter() {
    Param()->CountBattle();
    helpRounds_ = 0;
    rivalReaction_ = 0;
    // Starts the sequence over when the state is entered again.
    step_ = 0;
    if (game_->hud && game_->hud->battleGauge) game_->hud->battleGauge->Start();
}

void NightclubState_Battle::Leave() {
    if (game_->hud && game_->hud->battleGauge) game_->hud->battleGauge->Stop();
}

void NightclubState_Battle::Update() {
    NightclubLocalParam* p = Param();
    switch (step_) {
        case 0:
            Play(p->firstBattle ? "battlestart1" : "battlestart2");
            break;
        case 1:
            if (game_->camera) game_->camera->SetLookMode1();
            Play("battle1");
            break;
        case 2: {
            if (game_->camera) game_->camera->SetLookMode0();
            struct Row {
                int result;
                const char* entry;
                int rounds;
                int reaction;
            };
            static const Row kRows[] = {{2, "PRAISE_POOR", 3, 2},
                                        {3, "ORDER_GREAT", 1, 0},
                                        {4, "ORDER_GOOD", 2, 1},
                                        {5, "ORDER_POOR", 3, 2},
                                        {6, "NONE", 3, 2}};
            // Kept out of the table because its entry also depends on the kind of praise. The rows
            // start at result 2, so at most one of the two plays.
            if (p->battleResult == 1) {
                const char* entry = p->praiseKind == 1   ? "PRAISE_GREAT_A"
                                    : p->praiseKind == 2 ? "PRAISE_GREAT_B"
                                                         : "PRAISE_GREAT_C";
                PlayAt(entry, "battle1R");
                helpRounds_ = 1;
                rivalReaction_ = 0;
            }
            for (const Row& r : kRows) {
                if (r.result != p->battleResult) continue;
                PlayAt(r.entry, "battle1R");
                // Sets how many help topics follow and which rival reaction step 3 shows. An
                // unlisted result leaves both at 0 from Enter.
                helpRounds_ = r.rounds;
                rivalReaction_ = r.reaction;
            }
            break;
        }
        case 3:
            if (game_->effects) game_->effects->StartBattleEffect(rivalReaction_);
            Play("battlerival%d", NightclubRandomRange(1, 2));
            break;
        case 4:
            if (game_->effects) game_->effects->StopBattleEffect();
            // Nothing is played in this step, so it only settles the rival before the help topics
            // begin.
            p->CheckRivalBeaten();
            break;
        case 5:
            Play("%s", NightclubDrawHelpTopic(p));
            // Returning early keeps step_ at 5 so another topic is drawn. With 2 rounds the first
            // pass leaves 1 and repeats, the second leaves 0 and moves on. Starting from 0 still
            // plays one topic.
            if (--helpRounds_ > 0) return;
            break;
        default:
            Play("helpend%d", NightclubRandomRange(1, 3));
            RequestState(100);
            return;
    }
    ++step_;
}
