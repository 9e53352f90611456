#include "scene/city/sequence/CitySequenceTask.h"

#include "host/Console.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace SequenceArgs {
bool Check(bool ok, const char* unit, int line) {
    if (!ok) HostPrintf("%s(%d)\n", unit, line);
    return ok;
}

bool Count(int argc, int want, const char* unit, int line) { return Check(argc == want, unit, line); }

bool Type(int argc, const SequenceArgument* args, int i, uint32_t type, const char* unit, int line) {
    return Check(args && i < argc && args[i].type == type, unit, line);
}

namespace {
// The record, whatever its type (a wrong one is printed and its value read as
// it stands); null past the records the script gave, which the engine's
// array does not hold (reading there would read past it).
const SequenceArgument* Record(int argc, const SequenceArgument* args, int i, uint32_t type, const char* unit,
                               int line) {
    if (!args || i < 0 || i >= argc) return nullptr;
    if (args[i].type != type) HostPrintf("%s(%d)\n", unit, line);
    return &args[i];
}
}  // namespace

int32_t Int(int argc, const SequenceArgument* args, int i, const char* unit, int line) {
    const SequenceArgument* a = Record(argc, args, i, kSequenceInt, unit, line);
    return a ? a->Int() : 0;
}

uint32_t Key(int argc, const SequenceArgument* args, int i, const char* unit, int line) {
    const SequenceArgument* a = Record(argc, args, i, kSequenceName, unit, line);
    return a ? a->value : 0;
}

float Float(int argc, const SequenceArgument* args, int i, const char* unit, int line) {
    const SequenceArgument* a = Record(argc, args, i, kSequenceFloat, unit, line);
    return a ? a->Float() : 0.0f;
}

// A record of another type reads as "": its value taken for a text would be a
// number taken for an address.
const char* Text(int argc, const SequenceArgument* args, int i, const char* unit, int line) {
    const SequenceArgument* a = Record(argc, args, i, kSequenceString, unit, line);
    return a ? a->Text() : "";
}
}  // namespace SequenceArgs

}  // namespace city
