// The fight-ranking board: one ranking list as seven visible rows, the
// change of the player's place the fight brought (promotion, loss of place,
// defence), the prize money, rewards and titles, then browsing until circle.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "scene/ranking/RankingResources.h"

class RankingBoard {
public:
    static constexpr int kRows = 7;
    enum Kind : int32_t { kPromotion = 0, kLossOfPlace = 1, kDefence = 2 };
    struct Row {
        CSENode* text;
        CSENode* frame;
    };

    void Setup();
    void Release();
    void Update(float t);
    void Draw();

    CSE* layout = nullptr;
    CSENode* frames[3] = {nullptr, nullptr, nullptr};  // plain, the player's, the challenged
    RankingResources* resources = nullptr;
    const uint8_t* prizes = nullptr;
    int32_t prizeCount = 0;
    Row rows[kRows] = {};
    int32_t list = -1;
    uint8_t* record = nullptr;
    int32_t entrantCount = 0;
    int32_t firstRow = 0;
    int32_t kind = kDefence;
    uint8_t won = 0;
    float rowStep = 0.0f;
    float timer = 0.0f;
    int32_t state = 0;
    uint8_t leaving = 0;

    int Rank() const;
    int Challenged() const;
    // The matching prize row (rank and streak of the record), or -1.
    int FindPrizeRow() const;

private:
    void LoadLayout();
    void FillRows();
    void StepState(float t);
    void Enter(int32_t next);
    // Row index of `rank` among the visible rows, or -1.
    int VisibleRow(int rank) const;
    void SetAlpha(CSENode* frame, int rank, uint32_t alpha);
    void AddPrize(int rank, int sign);
    void SlideRows(float before);
    void PlaceRow(int i, float down);
    void MovePlaces();
    uint32_t Entrant(int rank) const;
    void SetEntrant(int rank, uint32_t entrant);

    const char* caption_ = nullptr;
    // Each row's place in the layout; a sliding row is moved down from it.
    struct RowY {
        float text, frame;
    };
    RowY rowY_[kRows] = {};
    CSENode* fading_ = nullptr;
};
