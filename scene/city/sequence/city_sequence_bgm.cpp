/*
 * Turns a script command with one text argument into a call on the town's ambience player. The
 * engine hands the command object back as the owner, the static callback reads the text, and Apply
 * picks the action from it. While no ambience player is set, the command does nothing.
 */
#include "scene/city/sequence/city_sequence_bgm.h"

#include <cstdio>
#include <cstring>

#include "host/Console.h"
#include "scene/city/event/CityAmbiencePlayer.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
const char kUnit[] = "scene/city/sequence/city_sequence_bgm";
}

void CCitySequenceBgm::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    SequenceRegisterCommand(e->GetCommandTable(), kKey, &Command, this);
}

void CCitySequenceBgm::Apply(const char* s) {
    if (!ambience) return;
    if (!std::strcmp(s, "reset") || !std::strcmp(s, "RESET")) {
        ambience->Restore();
    } else if (!std::strcmp(s, "play") || !std::strcmp(s, "PLAY")) {
        ambience->Play(-1);
    } else {
        // The fixed parts take 10 of the 127 usable characters, so a name of up to 117 fits;
        // "rain" becomes sound/rain.sgd.
        char path[128];
        // A name too long for the path is no bank.
        if (std::snprintf(path, sizeof path, "sound/%s.sgd", s) >= int(sizeof path)) {
            HostPrintf("%s(%d)\n", kUnit, __LINE__);
            return;
        }
        ambience->SelectBank(path);
    }
}

void CCitySequenceBgm::Command(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    using namespace SequenceArgs;
    Count(argc, 1, kUnit, __LINE__);
    static_cast<CCitySequenceBgm*>(owner)->Apply(Text(argc, args, 0, kUnit, __LINE__));
}
}  // namespace city
