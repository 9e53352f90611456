/*
 * Keeps a baccarat hand and decides who takes a third card. Dealing adds a card to the hand and
 * sets its sprite moving; the value is worked out afresh from the held cards at every call, so
 * nothing has to be kept in step. The two static rules only answer yes or no and deal nothing. The
 * Banker's rule reads the Player's third card, so the Player's side must be finished first.
 */
#include "scene/casino/baccarat/BaccaratPlayer.h"

#include <cstdint>

#include "scene/casino/common/TrumpCard.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Row: the Banker's two-card value 0..7; column: the point of the Player's
// third card. 1: the Banker draws.
const uint8_t BankerDrawTable[8][10] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 0
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 1
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // 2
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 1},  // 3: not on an 8
    {0, 0, 1, 1, 1, 1, 1, 1, 0, 0},  // 4: 2 to 7
    {0, 0, 0, 0, 1, 1, 1, 1, 0, 0},  // 5: 4 to 7
    {0, 0, 0, 0, 0, 0, 1, 1, 0, 0},  // 6: 6 or 7
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // 7: never
};
}  // namespace

// Card numbers start at 0: 0 gives 1, 8 gives 9, and 9 to 12 give 0.
int BaccaratCardPoint(int number) { return number + 1 < 10 ? number + 1 : 0; }

BaccaratPlayer::~BaccaratPlayer() {}

int BaccaratPlayer::GetCapacity() { return kMaxCards; }

int BaccaratPlayer::GetCardPoint(unsigned index) {
    TrumpCard* card = GetCard(int(index));
    return card ? BaccaratCardPoint(card->GetNumber()) : 0;
}

// Only the last digit counts: 7, 8 and 9 sum to 24, value 4.
int BaccaratPlayer::GetValue(int) {
    int sum = 0;
    const int n = GetCount();
    for (int i = 0; i < n; ++i) sum += GetCardPoint(unsigned(i));
    return sum % 10;
}

void BaccaratPlayer::DealCard(TrumpCard* card, float fromX, float fromY, float speed, float turnRate) {
    if (GetCount() >= int(sprites.size())) return;
    cards.push_back(card);
    const int n = GetCount();
    TrumpObj* s = sprites[n - 1];
    s->card = card;
    s->face = 1;
    s->SetPosition(fromX, fromY);
    // With baseX 100 and stepX 20, two cards lie at 100 and 120; a third shifts them to 90, 110
    // and 130, so the middle stays at 110.
    if (n < 3) {
        MoveCard(n - 1, true, baseX + float(n - 1) * stepX, baseY, speed, turnRate);
        return;
    }
    // Three cards sit centred on the hand's place.
    MoveCard(0, false, baseX - 0.5f * stepX, baseY, speed, turnRate);
    MoveCard(1, false, baseX + 0.5f * stepX, baseY, speed, turnRate);
    MoveCard(2, true, baseX + 1.5f * stepX, baseY, speed, turnRate);
}

bool BaccaratPlayer::PlayerDraws(BaccaratPlayer* player, BaccaratPlayer* banker) {
    if (player->GetCount() >= 3) return false;
    if (banker->GetValue() >= 8) return false;
    return player->GetValue() < 6;
}

// Against a two-card Player hand the Banker draws on 0 to 5, unless the Player holds 8 or 9.
// Otherwise the table decides: Banker 5 draws on a third card of 4, not of 3.
bool BaccaratPlayer::BankerDraws(BaccaratPlayer* banker, BaccaratPlayer* player) {
    if (banker->GetCount() >= 3) return false;
    if (player->GetCount() < 3) return player->GetValue() < 8 && banker->GetValue() < 6;
    const int value = banker->GetValue();
    // Keeps 8 and 9 out of the table, which has rows for 0 to 7 only.
    if (value > 7) return false;
    return BankerDrawTable[value][player->GetCardPoint(2)] != 0;
}
