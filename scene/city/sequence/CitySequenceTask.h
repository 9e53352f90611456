// The base of the town's script command classes and the wait objects they
// hand to hostcore's sequence engine.
//
// A command never refuses: a wrong argument count or type prints
// "<source file>(<line>)" and the command goes on with the records as they
// are; records past argc read as 0 (or ""), never from past the array.
#pragma once
#include <cstdint>

#include "host/SequenceEngine.h"

class CCitySequenceCharManager;

namespace city {

class CCitySequenceTask {
public:
    CCitySequenceTask() : engine(nullptr), registry(nullptr) {}
    virtual ~CCitySequenceTask() {}
    virtual void Regist(SequenceEngine* engine, CCitySequenceCharManager* registry) = 0;
    virtual void Update(float dt) = 0;
    virtual void Term() = 0;

    SequenceEngine* engine;
    CCitySequenceCharManager* registry;

protected:
    // Keeps the engine and registry (every Regist does).
    void Keep(SequenceEngine* e, CCitySequenceCharManager* r) {
        engine = e;
        registry = r;
    }
};

// Waits while the bool it points at (owned by a command object) is true.
class QSEQSequenceWait_bool : public QSEQSequenceWait {
public:
    explicit QSEQSequenceWait_bool(const bool* flag) : flag_(flag) {}
    bool Update(float) override { return *flag_; }
    const char* GetName() override { return "QSEQSequenceWait_bool"; }

private:
    const bool* flag_;
};

// Argument checks of a command (the source file is the command's own, e.g.
// "scene/city/sequence/city_sequence_talk").
namespace SequenceArgs {
// Prints "<unit>(<line>)" when the check failed; returns `ok`.
bool Check(bool ok, const char* unit, int line);
// argc == want (prints on a mismatch).
bool Count(int argc, int want, const char* unit, int line);
// Record i's type is `type`, or i is past argc (prints either way it fails).
bool Type(int argc, const SequenceArgument* args, int i, uint32_t type, const char* unit, int line);
// Record i's value bits, 0 past argc; a record of another type than `type`
// is printed and its bits read as they stand.
int32_t Int(int argc, const SequenceArgument* args, int i, const char* unit, int line);
uint32_t Key(int argc, const SequenceArgument* args, int i, const char* unit, int line);
float Float(int argc, const SequenceArgument* args, int i, const char* unit, int line);
// A string record's text, "" past argc or for another type.
const char* Text(int argc, const SequenceArgument* args, int i, const char* unit, int line);
}  // namespace SequenceArgs
}  // namespace city
