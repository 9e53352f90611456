#include "scene/city/sequence/city_sequence_data.h"

#include <cstring>

#include "host/Console.h"
#include "host/GameFlags.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

const uint32_t CCitySequenceData::kKeys[8] = {0x067F1153, 0x806C54F8, 0x9B44E8FC, 0x3855EDC4,
                                              0xB09E5BE3, 0xB09E5BE1, 0xB09E5BE2, 0xC69C8D8C};

CCitySequenceData::CCitySequenceData() { std::memset(&current, 0, sizeof current); }

void CCitySequenceData::Regist(SequenceEngine* e, CCitySequenceCharManager* r) {
    Keep(e, r);
    for (uint32_t key : kKeys) SequenceRegisterCommand(e->GetCommandTable(), key, &Command, &current);
}

void CCitySequenceData::Term() {
    // The packs are about to go: the ids stay, their data does not.
    for (auto& s : scripts_) s.second = nullptr;
}

void CCitySequenceData::AddScript(int id, const void* data) { scripts_.insert({id, data}); }

const void* CCitySequenceData::FindScript(int id) const {
    auto it = scripts_.find(id);
    return it == scripts_.end() ? nullptr : it->second;
}

// Candidate fields by argument: the three flags, label, extraA, extraB,
// marker, and kind only from an eighth argument. No count or type check:
// each record's bits are stored as they are; missing records are 0.
void CCitySequenceData::Command(SequenceWaitRef*, int argc, const SequenceArgument* args, int*, void* owner) {
    SequenceEventInfo* c = static_cast<SequenceEventInfo*>(owner);
    auto word = [&](int i) { return args && i < argc ? args[i].value : 0u; };
    c->requiredFlags[0] = word(0);
    c->requiredFlags[1] = word(1);
    c->requiredFlags[2] = word(2);
    c->label = word(3);
    c->extraA = int32_t(word(4));
    c->extraB = int32_t(word(5));
    c->marker = int32_t(word(6));
    if (argc >= 8) c->kind = int32_t(word(7));
}

bool CCitySequenceData::FlagsHold(const SequenceEventInfo& info) {
    for (uint32_t key : info.requiredFlags) {
        // 0 or 48 ends the list.
        if (key == 0 || key == 48) return true;
        if (!GameFlagTest(key)) return false;
    }
    return true;
}

void CCitySequenceData::FindEvent(SequenceEventInfo* out, int eventId, uint32_t label, bool force) {
    const void* script = FindScript(eventId);
    std::memset(&current, 0, sizeof current);
    SequenceEventInfo r;
    std::memset(&r, 0, sizeof r);
    if (script && engine && (label != 0 || force) && engine->Start(uint32_t(eventId), script, label)) {
        // Bounded: a data section that never ends would hang the town in this call.
        int steps = 0;
        while (!engine->IsFinished() && steps < kMaxLookupSteps) {
            engine->Step();
            ++steps;
            if (FlagsHold(current)) r = current;
        }
        if (!engine->IsFinished()) {
            HostPrintf("CCitySequenceData: the data section of event 0x%08X never ends\n", uint32_t(eventId));
            engine->Stop();
            std::memset(&r, 0, sizeof r);
        }
    }
    if (out) *out = r;
}

int CCitySequenceData::FindMarker(int eventId, uint32_t label) {
    SequenceEventInfo r;
    FindEvent(&r, eventId, label, false);
    return r.label != 0 ? r.marker : -1;
}
}  // namespace city
