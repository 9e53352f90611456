// hostcore's sequence engine: runs one script of the town's sequence data.
// A script hands the scene every command it does not run itself (the
// scene's script commands); the engine keeps only the script's flow: labels,
// waits and its end.
//
// The stand-in's scripts are text, one statement a line, words separated by
// spaces or tabs; '#' begins a comment:
//   label NAME           a place to start at (its key is HashName(NAME))
//   label 0xXXXXXXXX     a place to start at by its key (8 hex digits)
//   wait FRAMES          wait that many updates
//   end                  the script ends (also at the end of the text)
//   NAME [INT...]        a command for the scene: HashName(NAME) and up to
//                        four integers (decimal or 0x-hexadecimal)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SequenceCommand {
    uint32_t name;
    int32_t args[4];
    int argCount;
};

class SequenceEngine {
public:
    SequenceEngine();
    ~SequenceEngine();

    // Starts the script `scriptKey` (its text of `size` bytes) at `label`
    // (0: its first statement). False, with nothing running, when the label
    // is not in the script or the script is damaged (reported with HostError).
    bool Start(uint32_t scriptKey, const void* text, uint32_t size, uint32_t label);
    void Stop();
    // Runs statements until the script waits, hands out a command or ends.
    void Update();
    // No script runs (never started, stopped or ended).
    bool IsFinished() const;
    // The command the script stopped at; the script goes on with the next
    // Update once it has been taken.
    bool TakeCommand(SequenceCommand* out);
    // The running script is to be skipped (soft: the player asked to hurry).
    bool IsSkipRequested(bool alsoSoft) const;
    uint32_t ScriptKey() const { return scriptKey_; }

    struct Statement {
        enum Kind { kLabel, kWait, kEnd, kCommand } kind;
        SequenceCommand command;  // name and arguments (kLabel: name; kWait: args[0])
    };

private:
    std::vector<Statement> statements_;
    size_t next_;
    int waitFrames_;
    bool running_;
    bool commandPending_;
    SequenceCommand pending_;
    uint32_t scriptKey_;
};
