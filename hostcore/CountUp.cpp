/*
 * Moves a shown number toward its target by an eighth of the gap per update, at least 1.
 */
#include "host/CountUp.h"

#include "host/Trace.h"

void CountUp::Start() {
    counting = shown != target ? 1 : 0;
    HOST_CALL(target, shown);
}
void CountUp::Update() {
    if (!counting) return;
    const int diff = target - shown;
    int step = diff / 8;
    if (step == 0) step = diff > 0 ? 1 : -1;
    shown += step;
    if (shown == target) counting = 0;
}
