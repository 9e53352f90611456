/*
 * Counts the model data handed in and owns the figures made for a crowd. The map is the record of
 * ownership: CreateFigure adds a figure with its model and variation, ReleaseFigure erases and
 * deletes it, and ForgetModels deletes those still left.
 */
#include "host/CrowdModels.h"

#include <map>

#include "host/Figure.h"
#include "host/Motion.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/CrowdModelsControl.h"

namespace {
struct FigureInfo {
    int model;
    int variation;
};

int g_pairs = 0;
std::map<const Figure*, FigureInfo> g_figures;

void ForgetModels() {
    g_pairs = 0;
    for (auto& f : g_figures) delete f.first;
    g_figures.clear();
}
StandIn::Module g_crowdModelsModule("CrowdModels", &ForgetModels, &ForgetModels);
}  // namespace

namespace CrowdModels {
void LoadPair(const void* a, const void* b) {
    HOST_CALL(a, b);
    if (a || b) ++g_pairs;
}

void RegisterModelData(const void* data, uint32_t size) {
    HOST_CALL(data, size);
    if (data && size > 0) ++g_pairs;
}

// Resets the count alone; live figures stay until ReleaseFigure or ForgetModels.
void Release() {
    HOST_CALL();
    g_pairs = 0;
}

Figure* CreateFigure(int model, int variation) {
    Figure* f = new Figure();
    HostTrace::ObjectCreated(f);
    g_figures[f] = FigureInfo{model, variation};
    HOST_CALL(model, variation, static_cast<const void*>(f));
    return f;
}

void ReleaseFigure(Figure* figure) {
    auto it = g_figures.find(figure);
    HOST_CALL(static_cast<const void*>(figure));
    // A pointer not in the map, such as null, is ignored. The lookup compares addresses and never
    // reads the figure.
    if (it == g_figures.end()) return;
    HostTrace::ObjectReleased(figure);
    g_figures.erase(it);
    delete figure;
}

}  // namespace CrowdModels

namespace CrowdModelsControl {
int LoadedPairs() { return g_pairs; }
int LiveFigures() { return int(g_figures.size()); }
// Both outputs are -1 for a figure that is not live.
void FigureModel(const Figure* figure, int* model, int* variation) {
    auto it = g_figures.find(figure);
    *model = it == g_figures.end() ? -1 : it->second.model;
    *variation = it == g_figures.end() ? -1 : it->second.variation;
}
}  // namespace CrowdModelsControl
