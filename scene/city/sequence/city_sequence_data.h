// The town's table of scripts by id, and the event lookup: an event's script
// opens with a data section of data commands, each a candidate outcome (the
// label to start at, a kind, a marker) with up to three game flags that must
// hold; the lookup runs that section on the data engine and keeps the last
// candidate whose flags held.
#pragma once
#include <cstdint>
#include <map>

#include "scene/city/sequence/CitySequenceTask.h"

namespace city {

struct SequenceEventInfo {
    uint32_t label;  // 0: no event
    int32_t extraA;
    int32_t kind;
    int32_t extraB;
    int32_t marker;
    uint32_t requiredFlags[3];
};

class CCitySequenceData : public CCitySequenceTask {
public:
    static const uint32_t kKeys[8];
    // Statements one lookup may run: a data section that never ends is no event.
    static constexpr int kMaxLookupSteps = 4096;

    CCitySequenceData();
    void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) override;
    void Update(float) override {}
    void Term() override;

    void Clear() { scripts_.clear(); }
    // The first script given for an id stays; `data` is compiled data that
    // the caller checked (SequenceEngine::CheckScript).
    void AddScript(int id, const void* data);
    const void* FindScript(int id) const;
    void FindEvent(SequenceEventInfo* out, int eventId, uint32_t label, bool force);
    int FindMarker(int eventId, uint32_t label);
    int Count() const { return int(scripts_.size()); }

    SequenceEventInfo current;

private:
    static void Command(SequenceWaitRef* wait, int argc, const SequenceArgument* args, int* result, void* owner);
    static bool FlagsHold(const SequenceEventInfo& info);
    std::map<int32_t, const void*> scripts_;
};
}  // namespace city
