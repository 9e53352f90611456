// Card ranks as the card games number them (ace 0 .. king 12), so that test
// hands read as cards.
#pragma once

namespace card_ranks {
constexpr int A = 0, T = 9, J = 10, Q = 11, K = 12;
}  // namespace card_ranks
