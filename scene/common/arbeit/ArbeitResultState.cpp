/*
 * Fills the result window's record with the job's own figures and title, and links two callbacks,
 * the first of which comes back here to run the job's CommitResult.
 */
#include "scene/common/arbeit/ArbeitResultState.h"

#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitWindowRecord.h"

ArbeitResultState::ArbeitResultState(ArbeitResource* r) : ArbeitWindowState(r) {}
ArbeitResultState::~ArbeitResultState() {}

void ArbeitResultState::FillRecord(uint8_t* record, JobWindowLinks* links) {
    WriteU8(record + 0x08, GetResultFlag1());
    WriteU8(record + 0x09, GetResultFlag2());
    WriteS32LE(record + 0x0C, GetResultValue1());
    WriteS32LE(record + 0x10, GetResultValue2());
    WriteS32LE(record + 0x14, GetResultValue3());
    // The index is cut to eight bits before the look-up: 256 would ask for title 0, and -1 for
    // title 255.
    ArbeitCopyText(record + 0x18, GetTitleText(uint8_t(GetTitleIndex())));
    if (res) links->layout[0] = res->cse[1].cse;
    links->notify[0] = &ArbeitResultState::CommitCallback;
    links->notify[1] = &ArbeitResultState::CloseCallback;
}

void ArbeitResultState::CommitCallback(int first, void* context) {
    (void)first;
    if (context) static_cast<ArbeitResultState*>(FromContext(context))->CommitResult();
}
