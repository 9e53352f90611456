/*
 * Shows a hand's value with either one centre digit or a pair of tens and units. Refresh reads the
 * value and sets pictures and visibility; Draw only draws, so Refresh has to run again whenever
 * the value changes.
 */
#include "scene/casino/common/ValueFrameDigits.h"

#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/TrumpPlayer.h"

void ValueFrameDigits::Refresh() {
    if (!hand || !factory) return;
    const int value = hand->GetValue(valueArgument);
    CasinoCSEObj* tens = factory->GetObject(tensObject);
    CasinoCSEObj* single = factory->GetObject(singleObject);
    CasinoCSEObj* units = factory->GetObject(unitsObject);
    // All three objects are needed before any is touched, so the display never ends up half
    // switched.
    if (!tens || !single || !units) return;
    // A value of 17 shows pictures 1 and 7 and hides the single digit; 7 shows the single digit
    // alone.
    if (value > 9) {
        single->visible = false;
        tens->visible = true;
        units->visible = true;
        tens->ShowFrame(0, float(value / 10));
        units->ShowFrame(0, float(value % 10));
    } else {
        tens->visible = false;
        units->visible = false;
        single->visible = true;
        single->ShowFrame(0, float(value));
    }
}

void ValueFrameDigits::Draw() {
    if (!shown || !factory) return;
    for (int index : {tensObject, singleObject, unitsObject})
        if (CasinoCSEObj* o = factory->GetObject(index)) o->Draw();
}
