/*
 * Packs suit and number into the card's first byte, each setter replacing its own nibble and
 * keeping the other, so they can be called in either order.
 */
#include "scene/casino/common/TrumpCard.h"

void TrumpCard::SetSuit(int suit) { bytes_[0] = uint8_t((suit << 4) | (bytes_[0] & 0x0F)); }

void TrumpCard::SetNumber(int number) { bytes_[0] = uint8_t((bytes_[0] & 0xF0) | (number & 0x0F)); }
