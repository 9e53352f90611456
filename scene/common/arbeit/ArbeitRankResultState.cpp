/*
 * Fills the rank window's record from the values the derived job state returns, and links the
 * window to its layouts and callbacks. The callbacks are static, so the state comes back to them
 * through the context pointer.
 */
#include "scene/common/arbeit/ArbeitRankResultState.h"

#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitWindowRecord.h"

ArbeitRankResultState::ArbeitRankResultState(ArbeitResource* r) : ArbeitWindowState(r) {}
ArbeitRankResultState::~ArbeitRankResultState() {}

void ArbeitRankResultState::FillRecord(uint8_t* record, JobWindowLinks* links) {
    WriteU8(record + 0x014, GetRankFlag1());
    WriteU8(record + 0x015, GetRankFlag2());
    WriteU8(record + 0x016, GetRankFlag3());
    WriteS32LE(record + 0x010, GetRankValue());
    WriteU8(record + 0x017, GetRankFlag4());
    WriteU8(record + 0x018, GetRankFlag5());
    // Only the low byte survives, though the field has 16 bits: 300 is stored as 44 and -1 as 255.
    WriteU16LE(record + 0x01A, uint16_t(GetRankValueA() & 0xFF));
    WriteU16LE(record + 0x01C, uint16_t(GetRankValueB() & 0xFF));
    WriteU16LE(record + 0x01E, uint16_t(GetRankValueC() & 0xFF));
    WriteU16LE(record + 0x020, uint16_t(GetRankValueD() & 0xFF));
    WriteU16LE(record + 0x022, uint16_t(GetRankValueE() & 0xFF));
    // The five texts lie 64 bytes apart, the last one starting at 0x124.
    for (uint8_t i = 0; i < 5; ++i) ArbeitCopyText(record + 0x024 + 64 * i, GetRankText(i));
    // Without a resource the layout links keep whatever the caller put there.
    if (res) {
        links->layout[0] = res->cse[2].cse;
        links->layout[1] = res->cse[6].cse;
    }
    links->notify[0] = &ArbeitRankResultState::CloseCallback;
    links->notify[1] = &ArbeitRankResultState::EventCallback;
}

void ArbeitRankResultState::EventCallback(int first, void* context) {
    (void)first;
    // A null context drops the event.
    if (context) static_cast<ArbeitRankResultState*>(FromContext(context))->OnWindowEvent();
}
