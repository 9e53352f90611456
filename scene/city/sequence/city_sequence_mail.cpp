/*
 * Puts one key into the engine's command table; its handler checks for a single name argument,
 * then returns with the wait, result and owner left untouched, so the script is not held up.
 */
#include "scene/city/sequence/city_sequence_mail.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kMailUnit[] = "scene/city/sequence/city_sequence_mail";
}

void CCitySequenceMail::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceRegisterCommand(e->GetCommandTable(), kKey, &Command, this);
}

void CCitySequenceMail::Command(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void*) {
    using namespace SequenceArgs;
    Count(argc, 1, kMailUnit, __LINE__);
    Type(argc, args, 0, kSequenceName, kMailUnit, __LINE__);
}
}  // namespace city
