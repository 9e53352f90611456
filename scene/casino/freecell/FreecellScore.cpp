/*
 * Turns the home cells into points, a payout and pop-ups. Update compares the pile counts with
 * those last seen; once a changed pile has stopped moving, it starts a pop-up, plays a cue and
 * refreshes the frame's score, then advances the running pop-ups. The score is recomputed from the
 * cards each time, so there is no running total to keep in step.
 */
#include "scene/casino/freecell/FreecellScore.h"

#include <algorithm>

#include "host/FrameClock.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/freecell/FreecellFrame.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kFreecellScoreCueHome = 13;
float FrameSeconds() { return FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f; }
}  // namespace

// A full suit numbered 0 to 12 gives 100 + (20 + 30 + ... + 130) = 1000, so four give 4000 and the
// bonus makes 5000, the top row of the payout table. The bonus needs exactly four piles of 13.
int FreecellScore::GetScore(const HomeCells& homes, bool withBonus) {
    int score = 0;
    bool complete = homes.size() == 4;
    for (const auto& h : homes) {
        for (TrumpCard* c : h->cards) score += CardPoints(c->GetNumber());
        complete = complete && h->GetCount() == 13;
    }
    if (withBonus && complete) score += 1000;
    return score;
}

int FreecellScore::Payout(int score, int bet) {
    // Rows run from the highest threshold down because the first match wins: 1399 points miss 1400
    // and pay half, so a bet of 15 gives int(7.5) = 7.
    static const struct {
        int score;
        float factor;
    } kTable[] = {{5000, 4.0f}, {1400, 1.0f}, {1000, 0.5f}, {800, 0.3f}, {400, 0.1f}};
    for (const auto& row : kTable)
        if (score >= row.score) return int(float(bet) * row.factor);
    return 0;
}

FreecellScore::FreecellScore(const HomeCells* homes, CasinoResource* res, FreecellFrame* frame,
                             FreecellPosCsv* positions)
    : homes_(homes), resource_(res), frame_(frame), positions_(positions) {}

int FreecellScore::GetPayout() const { return Payout(GetScore(true), resource_ ? resource_->betInfo.bet : 0); }

// Marks the current counts as already seen, so that Update makes no pop-ups for them.
void FreecellScore::SyncCounts() {
    for (size_t i = 0; i < homes_->size() && i < 4; ++i) lastCounts[i] = (*homes_)[i]->GetCount();
}

void FreecellScore::Update() {
    for (size_t i = 0; i < homes_->size() && i < 4; ++i) {
        HomecellPlayer& home = *(*homes_)[i];
        const int count = home.GetCount();
        // A moving pile keeps its old recorded count, so the change is picked up on a later frame,
        // after the card lands.
        if (count == lastCounts[i] || home.IsMoving()) continue;
        lastCounts[i] = count;
        if (count <= 0) continue;
        if (resource_) {
            // The common effect serves as the template only: its node is
            // copied and every common effect stopped again.
            const int effect = PopupEffect(count);
            // Counts 1 and 10 both map to effect 39, matching the 100 points that both cards
            // score.
            resource_->commonCse.Play(effect);
            CasinoCSEObj* obj = resource_->commonCse.GetObject(effect);
            if (obj && obj->part) {
                boost::shared_ptr<CSENode> popup = obj->part->Clone();
                const float x = positions_ ? positions_->GetFloat(FreecellPosCsv::kPopupX0 + int(i)) : 0.0f;
                popup->SetPosition(float(int(x)), 0.0f);
                popups.push_back(popup);
            }
            resource_->commonCse.StopAll();
        }
        CasinoSound::PlaySe(kFreecellScoreCueHome, 0.0f);
        // The completion bonus stays out of the shown score but counts in GetPayout.
        if (frame_) frame_->SetScore(GetScore(false));
    }
    AdvancePopups();
}

void FreecellScore::AdvancePopups() {
    const float dt = FrameSeconds();
    for (auto& p : popups) p->Update(dt);
    popups.erase(std::remove_if(popups.begin(), popups.end(),
                                [](const boost::shared_ptr<CSENode>& p) { return p->IsAnimationFinished(); }),
                 popups.end());
}

// Finished pop-ups stay in the list here; AdvancePopups or Clear removes them.
bool FreecellScore::IsEffectPlaying() {
    const float dt = FrameSeconds();
    bool playing = false;
    for (auto& p : popups) {
        p->Update(dt);
        if (!p->IsAnimationFinished()) playing = true;
    }
    return playing;
}

void FreecellScore::Draw() {
    for (auto& p : popups) p->Draw();
}
