// Graph periods of the play diary: one per year or per month with data, with
// the sums the graph screens show; the points, scale and pins of the graphs.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpd.h"

enum PdGraphKind { kPdGraphYear = 0, kPdGraphMonth = 1 };
constexpr int kPdGraphYearPeriods = 5, kPdGraphMonthPeriods = 60;

struct PdGraphPeriod {
    uint8_t year;  // year - 2005
    uint8_t month, day;
    int32_t kind;
    PdataEntry* firstEntry;
    int32_t balance;
    uint32_t games;
    int32_t entries;
    uint16_t bonus1, bonus2;
    uint16_t winDays, days;
};

struct PdGraphCalc {
    PdGraphPeriod periods[kPdGraphMonthPeriods];
    int32_t capacity;
    int32_t count;
    int32_t kind;
    int32_t filtered;
    int32_t considered;
};

// Builds the periods of `kind` over the store (or the view's parlour).
int32_t pdGraphCalcBuild(PdataStore* store, PdView* view, int kind, PdGraphCalc* calc);
// The period of the view's date, else the last before it, else the first after; -1 without periods.
int32_t pdGraphCalcCurrent(const PdGraphCalc* calc, PdDate date);

struct PdGraphPoint {
    int32_t value, cumulative;
};

struct PdGraph {
    int32_t slot;  // 0..2 pinned, 3 the current period
    int32_t period;  // index into the periods, -1 for none
    int32_t count;
    PdGraphPoint points[31];
    int32_t maxValue, minValue, maxCumulative, minCumulative;
};

// Points of one period: 12 months, or the days of its month.
void pdGraphPoints(PdataStore* store, const PdGraphCalc* calc, int period, PdGraph* graph);
// The greatest magnitude over the graphs given; 0 when every value is 0.
int32_t pdGraphScale(const PdGraph* const* graphs, int count);

struct PdGraphLayout {
    int x0, y0, step, halfHeight, barWidth, points;
};
const PdGraphLayout& pdGraphLayout(int kind);
// v scaled to the half height; 0 when the scale is 0.
int16_t pdGraphScaled(int32_t v, int32_t scale, int halfHeight);
struct PdGraphRect {
    int x, y, w, h;
};
// The bar of point i; false when the value draws nothing.
bool pdGraphBar(int kind, int i, int32_t value, int32_t scale, PdGraphRect* rect);
// The running-total line: point i at (x, base - scaled cumulative), as nine
// strips offset by -1..+1 pixel in x and y (a thick line) of 16-bit x, y, z
// vertices; `out` holds 9 x 31 vertices. The points per strip.
constexpr int kPdGraphLineStrips = 9;
int pdGraphLine(int kind, const PdGraph* graph, int32_t scale, uint16_t z, uint8_t* out);

// Up to three pinned slots, oldest first, beside the current one.
struct PdGraphSet {
    int32_t pinned[3];  // period per slot, oldest first; the slot numbers in pinSlot
    int32_t pinSlot[3];
    int32_t pinnedCount;
    int32_t showLine, showBars;
};
void pdGraphSetInit(PdGraphSet* set);
// Pins the period or, when pinned already, unpins it. The slot used, or -1 when unpinned.
int32_t pdGraphSetToggle(PdGraphSet* set, int32_t period);
// The slot of a period: its pinned slot, else 3 when current, else -1.
int32_t pdGraphSetSlotOf(const PdGraphSet* set, int32_t period, int32_t current);
// The slots in drawing order: the pinned ones not showing the current period
// (oldest first), then the current period's slot; the count.
int pdGraphSetDrawOrder(const PdGraphSet* set, int32_t current, int32_t* slots);
