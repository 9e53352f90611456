// The score of the home cells, what it pays back, and the point pop-ups
// shown over a home cell as its cards arrive.
#pragma once
#include <boost/shared_ptr.hpp>
#include <memory>
#include <vector>

#include "host/Layout.h"
#include "scene/casino/freecell/FreecellPiles.h"

class CasinoResource;
class FreecellFrame;

typedef std::vector<std::shared_ptr<HomecellPlayer>> HomeCells;

class FreecellScore {
public:
    static int CardPoints(int number) { return number == 0 ? 100 : (number + 1) * 10; }
    // Home-cell points, with the completion bonus when asked and earned.
    static int GetScore(const HomeCells& homes, bool withBonus);
    // trunc(bet x the multiplier of the first threshold `score` reaches).
    static int Payout(int score, int bet);
    // The common effect whose node a pop-up copies, by a home cell's new count.
    static int PopupEffect(int count) { return count == 1 ? 39 : 29 + count; }

    FreecellScore(const HomeCells* homes, CasinoResource* res, FreecellFrame* frame, FreecellPosCsv* positions);
    void Update();
    void Draw();
    void Clear() { popups.clear(); }
    void SyncCounts();
    int GetScore(bool withBonus) const { return GetScore(*homes_, withBonus); }
    int GetPayout() const;
    // Advances the pop-ups as it asks: true while one has not finished.
    bool IsEffectPlaying();

    int lastCounts[4] = {0, 0, 0, 0};
    std::vector<boost::shared_ptr<CSENode>> popups;

private:
    void AdvancePopups();
    const HomeCells* homes_;
    CasinoResource* resource_;
    FreecellFrame* frame_;
    FreecellPosCsv* positions_;
};
