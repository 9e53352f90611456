// Model files (disc files): every block, count and offset is bounded by the
// file; a loaded model can be posed, updated, read and drawn.
#include <cstddef>
#include <cstdint>

#include "console/Control.h"
#include "console/Graphics.h"
#include "zekos/src/gmomodel.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(gmo_model) {
    if (size > 1 << 20) return 0;
    GmoModel* m = gmoModelCreate();
    if (!m) return 0;
    if (gmoModelLoad(m, data, uint32_t(size), 0)) {
        const float t[3] = {1, 2, 3};
        for (uint32_t i = 0; i < m->bones.size(); ++i) gmoBoneSetTranslate(gmoModelGetBone(m, i), t);
        for (uint32_t i = 0; i < m->materials.size(); ++i)
            gmoMaterialSetDiffuse(gmoModelGetMaterial(m, i), 0xFF808080u);
        gmoModelUpdate(m);
        gmoModelUpdate(m);
        float w[8];
        for (const GmoBone& b : m->bones) gmoBoneMorphWeights(&b, w);
        // Drawn into a small list: nothing is written past its room.
        static uint32_t list[256];
        console::GuStart(0, list, sizeof list);
        gmoModelDraw(m);
        console::control::ClearGeDraws();
        console::control::ClearGuCalls();
    }
    gmoModelRelease(m);
    return 0;
}
