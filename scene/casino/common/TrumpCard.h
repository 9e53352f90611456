// A playing card in two bytes: suit (high nibble) and number (low nibble) in
// byte 0, the games' own flag byte in byte 1. The deck owns every card.
#pragma once
#include <cstdint>

class TrumpCard {
public:
    static constexpr int kHearts = 0;
    static constexpr int kSpades = 1;
    static constexpr int kDiamonds = 2;
    static constexpr int kClubs = 3;
    static constexpr int kJoker = 4;

    void SetSuit(int suit);
    // Number 0..12 is ace..king; stored as number & 0x0F, without a range check.
    void SetNumber(int number);
    int GetSuit() const { return (bytes_[0] >> 4) & 0x0F; }
    int GetNumber() const { return bytes_[0] & 0x0F; }
    void SetFlags(uint8_t flags) { bytes_[1] = flags; }
    int GetFlags() const { return bytes_[1]; }
    // 1 red (hearts, diamonds), 0 black (spades, clubs), 2 the joker; 0 for
    // any other suit value. Inline: a FreeCell frame with full free cells
    // asks it of every pair of columns.
    int GetColor() const {
        const int suit = GetSuit();
        return suit == kHearts || suit == kDiamonds ? 1 : suit == kJoker ? 2 : 0;
    }
    // Exchanges the contents; the objects, and pointers to them, stay put.
    // Inline: a shuffle swaps a hundred times in the frame a round starts.
    static void Swap(TrumpCard* a, TrumpCard* b) {
        if (!a || !b) return;
        const uint8_t b0 = a->bytes_[0], b1 = a->bytes_[1];
        a->bytes_[0] = b->bytes_[0];
        a->bytes_[1] = b->bytes_[1];
        b->bytes_[0] = b0;
        b->bytes_[1] = b1;
    }

private:
    uint8_t bytes_[2] = {0, 0};
};
