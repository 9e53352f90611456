// hostcore's sequence engine: runs one script entry at a time. The engine
// keeps the script's flow (labels, waits, jumps, branches on script
// variables, messages and choices) and runs the commands that a scene
// registered in its command table; a command with no handler is handed to
// the scene with TakeCommand (the town's way).
//
// A script comes as compiled data (made by the `seqc` tool from a readable
// source, hostcore/tools/README.md) or as the readable source of one
// entry itself; both run the same way. The source, one statement a line,
// words separated by spaces or tabs, '#' begins a comment:
//   label NAME                  a place to start or jump at (key HashName(NAME),
//                               or the key itself written as 0x and 8 hex digits)
//   wait FRAMES                 wait that many updates
//   end                         the script ends (also after its last statement)
//   goto LABEL                  go on at LABEL
//   set VAR VALUE / add VAR VALUE   script variables (integers, key HashName(VAR))
//   if VAR OP VALUE LABEL       go on at LABEL when VAR OP VALUE (OP: == != < <= > >=)
//   message SPEAKER TEXT        show the message-table text TEXT; waits until dismissed
//   choice VAR TEXT C1 C2 [C3 [C4]]  ask TEXT with the choices' texts; the position
//                               picked (0 first) goes to VAR ('-': no variable)
//   select VAR TEXT PREFIX      ask over the choice block the scene set (SetChoices),
//                               entry n shown as the text of PREFIX followed by its
//                               value; the value picked goes to VAR
//   NAME [ARG...]               a command: up to 24 arguments, each an integer,
//                               a float (written with a '.'), a name (its key)
//                               or a string ("text", no spaces); NAME may be
//                               the command's key itself (0x and 8 hex digits)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/SharedPtrFwd.h"

// One argument as a command handler receives it (12 bytes in compiled data).
enum SequenceArgumentType : uint32_t { kSequenceInt = 0, kSequenceFloat = 1, kSequenceName = 2, kSequenceString = 3 };
struct SequenceArgument {
    uint32_t name;   // the argument's name key (0 when the script gave none)
    uint32_t type;   // SequenceArgumentType
    uint32_t value;  // integer bits, float bits, a name key or a string's offset in the script's texts
    // A string argument's text, set by the engine for the handler (null for
    // the other types); the script's texts keep it while the script runs.
    const char* text = nullptr;
    int32_t Int() const { return int32_t(value); }
    float Float() const;
    // The string of a string argument, "" for any other type.
    const char* Text() const { return type == kSequenceString && text ? text : ""; }
};

// What keeps a script waiting after a command: the engine polls Update with
// the frame time once an update (the first poll in the update whose command
// made the wait) and goes on when it returns false. An empty SequenceWaitRef
// lets the script go on at once. GetName: the class name for debug output.
class QSEQSequenceWait {
public:
    virtual ~QSEQSequenceWait();
    virtual bool Update(float dt) = 0;
    virtual const char* GetName() = 0;
};
typedef boost::shared_ptr<QSEQSequenceWait> SequenceWaitRef;

// `resultSlot`: an int the engine clears before the call; a label key the
// handler stores there is where the script goes on (a key the script lacks
// is reported and ignored). Never null when the engine calls.
typedef void (*SequenceCommandFn)(SequenceWaitRef* result, int count, const SequenceArgument* args, int* resultSlot,
                                  void* owner);

// The commands a scene registers by name key; one handler a key (a second
// registration replaces the first).
class SequenceCommandTable {
public:
    static constexpr int kMaxCommands = 128;
    struct Entry {
        uint32_t key;
        SequenceCommandFn fn;
        void* owner;
    };
    // False when the table is full or `fn` is null.
    bool Register(uint32_t key, SequenceCommandFn fn, void* owner);
    const Entry* Find(uint32_t key) const;
    void Clear() { entries_.clear(); }
    int Count() const { return int(entries_.size()); }

private:
    std::vector<Entry> entries_;
};
bool SequenceRegisterCommand(SequenceCommandTable* table, uint32_t key, SequenceCommandFn fn, void* owner);
// hostcore's script system made ready for the scene's scripts, after the
// members whose commands the scripts use are set up (recorded).
void PrepareScriptSystem();

// A command handed to the scene (no handler registered for it).
struct SequenceCommand {
    static constexpr int kMaxArgs = 24;  // a light set-up takes 24
    uint32_t name;
    int32_t args[kMaxArgs];  // the arguments' value bits
    int argCount;
};

class SequenceEngine {
public:
    static constexpr int kChoiceBlockSize = 4;
    static constexpr int kMessageWindowId = 0x5E9;  // the message window id of script messages

    SequenceEngine();
    ~SequenceEngine();
    SequenceEngine(const SequenceEngine&) = delete;
    SequenceEngine& operator=(const SequenceEngine&) = delete;

    // Registers the engine's own commands ("fade") and clears the variables.
    void Init();
    // Stops the script and forgets every command and variable.
    void Term();

    // Starts `size` bytes of script (compiled data or one entry's source) at
    // `label` (0: its first statement); `scriptKey` names it in messages and
    // the trace. False, with nothing running, for no data, a label the script
    // lacks, or damaged data (reported with HostError).
    bool Start(uint32_t scriptKey, const void* data, uint32_t size, uint32_t label);
    // The same for compiled data whose header gives its size, checked with
    // CheckScript when it was taken in: it runs in place, never read again
    // (the data must stay while the script runs).
    bool Start(uint32_t scriptKey, const void* compiled, uint32_t label);
    // `size` bytes hold undamaged compiled data (nothing is reported).
    static bool CheckScript(const void* data, uint32_t size);
    void Stop();
    // Ends the running entry where it stands (its message, choice and wait
    // dropped) and raises the skip flag until FinishSkip.
    void Skip();
    void FinishSkip();
    // Runs statements until the script waits, hands out a command or ends.
    void Update(float dt = 0.0f);
    // Runs exactly one statement, at once: a wait, a message or a command's
    // wait does not hold it (a data section run to its end command by command).
    void Step();
    // Does not draw anything yet (the stand-in's messages are recorded by the window).
    void Draw();
    // No script runs (never started, stopped, skipped or ended).
    bool IsFinished() const;
    // Where the running script stands: the index of its next statement, or
    // kNoValue while none runs (a scene keys a figure's face on it).
    static constexpr uint32_t kNoValue = 0xFFFFF;
    uint32_t GetCurrentValue() const;
    // The command the script stopped at; the script goes on with the next
    // Update once it has been taken.
    bool TakeCommand(SequenceCommand* out);
    // The running script is to be skipped (soft: the player asked to hurry).
    bool IsSkipRequested(bool alsoSoft) const;
    void RequestSoftSkip() { softSkip_ = true; }
    uint32_t ScriptKey() const { return scriptKey_; }

    SequenceCommandTable* GetCommandTable() { return &commands_; }
    // Runs a command of `table` at once, outside any script; an empty wait
    // (and a message) when the table has no such command.
    static SequenceWaitRef InvokeCommand(SequenceCommandTable* table, uint32_t key, int count,
                                         const SequenceArgument* args);

    // Script variables by key (HashName of the name); 0 when never set.
    int32_t GetVariable(uint32_t key) const;
    void SetVariable(uint32_t key, int32_t value);
    // The choice block `select` asks over: up to four values, -1 ends it.
    void SetChoices(int a, int b, int c, int d);
    // The result of the last choice or select (-1 before any).
    int GetChoice() const { return choice_; }
    // The speaker of the message shown last (-1 none).
    int GetSpeaker() const { return speaker_; }

    // The figure and camera blocks of the engine: not kept by the stand-in
    // yet; both return 0.
    int FigureStep(float dt);
    int CameraStep(int a, int b, float dt);

    // How a compiled script's statements are kept (hostcore/SequenceScript.h).
    struct Op {
        uint32_t kind, a, b, c, d;
    };

private:
    void Halt();
    bool RunOne(const Op& op);
    bool JumpTo(uint32_t label);
    bool Begin(uint32_t scriptKey, const void* compiled, uint32_t label);
    size_t OpCount() const;
    Op OpAt(size_t i) const;
    SequenceArgument ArgAt(uint32_t i) const;
    bool Resume();
    const char* Text(uint32_t offset) const;

    // Compiled data run in place (null: the parsed source's tables below).
    const uint8_t* view_ = nullptr;
    std::vector<uint8_t> owned_;  // a copy of checked data given with its size
    uint32_t viewLabels_ = 0, viewOps_ = 0, viewArgs_ = 0;
    std::vector<Op> ops_;
    std::vector<std::pair<uint32_t, uint32_t>> labels_;
    std::vector<SequenceArgument> args_;
    std::string text_;
    size_t next_;
    int waitFrames_;
    bool running_;
    bool commandPending_;
    SequenceCommand pending_;
    // The shared handles (the command's wait, the fade's time left), kept
    // apart so that the header needs no smart pointer; made once with the
    // engine.
    struct Held;
    Held* held_;
    // A message or question of this script is open: the op that opened it.
    int asking_;
    uint32_t scriptKey_;
    SequenceCommandTable commands_;
    std::vector<std::pair<uint32_t, int32_t>> variables_;
    int choiceBlock_[kChoiceBlockSize];
    int choice_;
    int speaker_;
    bool skip_;
    bool softSkip_;
};
