/*
 * Runs one script at a time as a list of fixed-size statements with an index to the next one.
 * Start takes compiled data or source text, Begin picks the tables to run from, and Update feeds
 * statements to RunOne until one of them waits. That wait is a frame count, a wait object left by
 * a command handler, an open message window or a command handed to the scene, and later updates go
 * on once it is over. Init has to come before scripts that use the built-in fade, since it
 * registers that command.
 */
#include "host/SequenceEngine.h"

#include <boost/shared_ptr.hpp>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Trace.h"
#include "hostcore/SequenceScript.h"

namespace {
// Statements one update may run: a script that jumps round without waiting
// is stopped rather than hanging the frame.
constexpr int kStepsPerUpdate = 4096;

// The wait of the engine's "fade": the seconds of fade left, counted down by
// the engine's updates.
class FadeWait : public QSEQSequenceWait {
public:
    // The count is shared with the engine, which lowers it in Update, so this wait ignores the
    // frame time it is given; counting here too would end the fade early. True means keep waiting.
    explicit FadeWait(const boost::shared_ptr<float>& left) : left_(left) {}
    bool Update(float) override { return *left_ > 0.0f; }
    const char* GetName() override { return "QSEQSequenceWait_Fade"; }

private:
    boost::shared_ptr<float> left_;
};

// "fade LEVEL TIME DELAY": the screen fades to LEVEL over TIME seconds after
// DELAY seconds. The stand-in draws no fade: it records it and waits its length.
void FadeCommand(SequenceWaitRef* result, int count, const SequenceArgument* args, int*, void* owner) {
    // The owner is the address of the engine's shared pointer, as registered by Init. Arguments
    // are told apart by their name keys, not by position. With fade_time 1.5 and fade_delay 0.5
    // the wait is 2.0 seconds; a time that is zero, negative or 600 and more adds nothing.
    boost::shared_ptr<float>* left = static_cast<boost::shared_ptr<float>*>(owner);
    int level = 0;
    float seconds = 0.0f;
    for (int i = 0; i < count; ++i) {
        if (args[i].name == HashName("fade") && args[i].type == kSequenceInt) level = args[i].Int();
        if ((args[i].name == HashName("fade_time") || args[i].name == HashName("fade_delay")) &&
            args[i].type == kSequenceFloat && args[i].Float() > 0.0f && args[i].Float() < 600.0f)
            seconds += args[i].Float();
    }
    HostTrace::Event("SequenceEngine::Fade", level, seconds);
    **left = seconds;
    result->reset(new FadeWait(*left));
}

bool Compare(uint32_t how, int32_t a, int32_t b) {
    switch (how) {
        case SequenceScript::kEq:
            return a == b;
        case SequenceScript::kNe:
            return a != b;
        case SequenceScript::kLt:
            return a < b;
        case SequenceScript::kLe:
            return a <= b;
        case SequenceScript::kGt:
            return a > b;
        default:
            return a >= b;
    }
}
}  // namespace

float SequenceArgument::Float() const { return FloatFromBits(value); }

QSEQSequenceWait::~QSEQSequenceWait() {}

// Registering a key again replaces its handler and owner in place, so the limit stops new keys but
// not replacements, and repeated Init calls use one slot for fade.
bool SequenceCommandTable::Register(uint32_t key, SequenceCommandFn fn, void* owner) {
    if (!fn) return false;
    for (Entry& e : entries_)
        if (e.key == key) return e = Entry{key, fn, owner}, true;
    if (int(entries_.size()) >= kMaxCommands) return false;
    entries_.push_back(Entry{key, fn, owner});
    return true;
}

const SequenceCommandTable::Entry* SequenceCommandTable::Find(uint32_t key) const {
    for (const Entry& e : entries_)
        if (e.key == key) return &e;
    return nullptr;
}

bool SequenceRegisterCommand(SequenceCommandTable* table, uint32_t key, SequenceCommandFn fn, void* owner) {
    HOST_CALL(key, owner);
    return table && table->Register(key, fn, owner);
}

void PrepareScriptSystem() { HOST_CALL(); }

// The registered fade command keeps a pointer to fadeLeft in here, so this object has to stay at
// one address while that command can run.
struct SequenceEngine::Held {
    SequenceWaitRef wait;
    // The engine's fade: what its wait watches.
    boost::shared_ptr<float> fadeLeft{new float(0.0f)};
    float dt = 0.0f;  // the frame time of the update running, handed to the waits
};

SequenceEngine::SequenceEngine()
    : next_(0),
      waitFrames_(0),
      running_(false),
      commandPending_(false),
      pending_(),
      held_(new Held),
      asking_(-1),
      scriptKey_(0),
      choice_(-1),
      speaker_(-1),
      skip_(false),
      softSkip_(false) {
    SetChoices(-1, -1, -1, -1);
}

SequenceEngine::~SequenceEngine() {
    Stop();
    delete held_;
}

void SequenceEngine::Init() {
    HOST_CALL();
    Stop();
    variables_.clear();
    choice_ = -1;
    *held_->fadeLeft = 0.0f;
    commands_.Register(HashName("fade"), &FadeCommand, &held_->fadeLeft);
}

void SequenceEngine::Term() {
    HOST_CALL();
    Stop();
    commands_.Clear();
    variables_.clear();
}

bool SequenceEngine::Start(uint32_t scriptKey, const void* data, uint32_t size, uint32_t label) {
    HOST_CALL(scriptKey, label);
    Stop();
    if (!data) {
        HostPrintf("SequenceEngine: script 0x%08X has no data\n", scriptKey);
        return false;
    }
    if (SequenceScript::IsCompiled(data, size)) {
        if (!CheckScript(data, size)) {
            // CheckScript answers just yes or no, so the damaged data is read a second time to get
            // the reason for the message.
            SequenceScript::Program program;
            std::string why;
            SequenceScript::Read(data, size, &program, &why);
            HostError("SequenceEngine: script 0x%08X is damaged: %s", scriptKey, why.c_str());
            return false;
        }
        // The engine keeps its own copy: the caller's data may go.
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // The length is the header's size field at byte 8, not size, so bytes after the script are
        // left out. Read has already refused a field larger than size, which keeps the copy inside
        // the caller's data.
        owned_.assign(bytes, bytes + ReadU32LE(bytes + 8));
        return Begin(scriptKey, owned_.data(), label);
    }
    SequenceScript::Program program;
    SequenceScript::Error e;
    // Parsed without declarations: commands are not checked against a list, argument types follow
    // from the spelling and argument names stay 0.
    if (!SequenceScript::Parse(static_cast<const char*>(data), size, 1, nullptr, &program, &e)) {
        HostError("SequenceEngine: script 0x%08X is damaged at line %d: %s", scriptKey, e.line, e.what.c_str());
        return false;
    }
    ops_.swap(program.ops);
    labels_.swap(program.labels);
    args_.swap(program.args);
    text_.swap(program.text);
    return Begin(scriptKey, nullptr, label);
}

bool SequenceEngine::Start(uint32_t scriptKey, const void* compiled, uint32_t label) {
    HOST_CALL(scriptKey, label);
    Stop();
    // No length is passed, so this looks at the magic number and nothing else. The data has to
    // have passed CheckScript before, and as it runs in place it must stay valid and unchanged
    // until the script is stopped or replaced.
    if (!SequenceScript::IsCompiled(compiled, SequenceScript::kHeaderSize)) {
        HostPrintf("SequenceEngine: script 0x%08X has no data\n", scriptKey);
        return false;
    }
    return Begin(scriptKey, compiled, label);
}

// Runs from `compiled` in place (checked when it was taken in), or from the
// statements parsed into the engine's own tables when it is null.
bool SequenceEngine::Begin(uint32_t scriptKey, const void* compiled, uint32_t label) {
    view_ = static_cast<const uint8_t*>(compiled);
    if (view_) {
        viewLabels_ = ReadU32LE(view_ + 12);
        viewOps_ = ReadU32LE(view_ + 16);
        viewArgs_ = ReadU32LE(view_ + 20);
    }
    scriptKey_ = scriptKey;
    next_ = 0;
    // Label 0 means the start of the script. With an unknown label the caller gets false and no
    // script is left running.
    if (label != 0 && !JumpTo(label)) {
        Stop();
        return false;
    }
    running_ = true;
    skip_ = softSkip_ = false;
    return true;
}

size_t SequenceEngine::OpCount() const { return view_ ? viewOps_ : ops_.size(); }

SequenceEngine::Op SequenceEngine::OpAt(size_t i) const {
    // Compiled data is laid out as header, labels, statements, arguments, texts, without gaps. The
    // caller gets a copy, which Update relies on: a handler may clear the tables while its
    // statement is still being carried out.
    if (!view_) return ops_[i];
    const uint8_t* at = view_ + SequenceScript::kHeaderSize + size_t(viewLabels_) * SequenceScript::kLabelSize +
                        i * SequenceScript::kOpSize;
    return Op{ReadU32LE(at), ReadU32LE(at + 4), ReadU32LE(at + 8), ReadU32LE(at + 12), ReadU32LE(at + 16)};
}

SequenceArgument SequenceEngine::ArgAt(uint32_t i) const {
    SequenceArgument a;
    if (view_) {
        const uint8_t* at = view_ + SequenceScript::kHeaderSize + size_t(viewLabels_) * SequenceScript::kLabelSize +
                            size_t(viewOps_) * SequenceScript::kOpSize + size_t(i) * SequenceScript::kArgSize;
        a.name = ReadU32LE(at);
        a.type = ReadU32LE(at + 4);
        a.value = ReadU32LE(at + 8);
    } else {
        a = args_[i];
    }
    a.text = a.type == kSequenceString ? Text(a.value) : nullptr;
    return a;
}

bool SequenceEngine::CheckScript(const void* data, uint32_t size) {
    SequenceScript::Program program;
    std::string why;
    return SequenceScript::IsCompiled(data, size) && SequenceScript::Read(data, size, &program, &why);
}

void SequenceEngine::Stop() {
    Halt();
    ops_.clear();
    labels_.clear();
    args_.clear();
    text_.clear();
    owned_.clear();
    view_ = nullptr;
    viewLabels_ = viewOps_ = viewArgs_ = 0;
}

void SequenceEngine::Skip() {
    if (running_) HostTrace::Event("SequenceEngine::Skip", scriptKey_);
    // The flag outlives the halt; FinishSkip or the next successful start clears it.
    skip_ = true;
    Halt();
}

void SequenceEngine::FinishSkip() { skip_ = softSkip_ = false; }

void SequenceEngine::Step() {
    if (!running_) return;
    if (next_ < OpCount()) {
        const Op op = OpAt(next_++);
        RunOne(op);
        // Nothing holds a step: a wait, a command's wait or a command handed
        // to the scene is dropped.
        waitFrames_ = 0;
        held_->wait.reset();
        commandPending_ = false;
    }
    if (running_ && next_ >= OpCount()) {
        Halt();
        HostTrace::Event("SequenceEngine::End", scriptKey_);
    }
}

// Moves next_ without running anything. On failure next_ stays as it was, so a command that
// answers with an unknown label lets the script carry on with the following statement.
bool SequenceEngine::JumpTo(uint32_t label) {
    if (view_) {
        for (uint32_t i = 0; i < viewLabels_; ++i) {
            const uint8_t* at = view_ + SequenceScript::kHeaderSize + size_t(i) * SequenceScript::kLabelSize;
            if (ReadU32LE(at) == label) return next_ = ReadU32LE(at + 4), true;
        }
    }
    for (const auto& l : labels_)
        if (l.first == label) return next_ = l.second, true;
    HostPrintf("SequenceEngine: script 0x%08X has no label 0x%08X\n", scriptKey_, label);
    return false;
}

void SequenceEngine::Halt() {
    // The window is closed only while it still carries this engine's id, so one opened by
    // something else stays up.
    if (asking_ >= 0 && GetMessageWindow()->GetId() == kMessageWindowId) GetMessageWindow()->Close();
    asking_ = -1;
    running_ = false;
    commandPending_ = false;
    waitFrames_ = 0;
    held_->wait.reset();
    next_ = OpCount();
}

const char* SequenceEngine::Text(uint32_t offset) const {
    if (!view_) return text_.c_str() + offset;
    return reinterpret_cast<const char*>(view_) + SequenceScript::kHeaderSize +
           size_t(viewLabels_) * SequenceScript::kLabelSize + size_t(viewOps_) * SequenceScript::kOpSize +
           size_t(viewArgs_) * SequenceScript::kArgSize + offset;
}

// Whether the script may go on after what it waits for (a message, a command's wait).
bool SequenceEngine::Resume() {
    if (held_->wait) {
        if (held_->wait->Update(held_->dt)) return false;
        held_->wait.reset();
    }
    if (asking_ >= 0) {
        MessageWindow* window = GetMessageWindow();
        // If something else has taken over the window, there is nothing left to wait for and the
        // script goes on.
        if (window->GetId() == kMessageWindowId && window->IsBusy()) return false;
        const Op op = OpAt(size_t(asking_));
        asking_ = -1;
        if (op.kind != SequenceScript::kMessage) {
            // The answer is read before the window is closed below. A select turns the position
            // into the scene's own value: with choices 7 and 3, position 1 gives 3, and a position
            // outside the block gives -1. A choice keeps the position itself, or 0 when it is out
            // of range. With key 0 no variable is set.
            int position = window->GetChoice();
            if (op.kind == SequenceScript::kSelect)
                choice_ = position >= 0 && position < kChoiceBlockSize ? choiceBlock_[position] : -1;
            else
                choice_ = position >= 0 && uint32_t(position) < op.d ? position : 0;
            if (op.a) SetVariable(op.a, choice_);
        }
        if (window->GetId() == kMessageWindowId) window->Close();
    }
    return true;
}

void SequenceEngine::Update(float dt) {
    // Comes ahead of the checks below, so a fade keeps counting down while the script is stopped
    // or waits for the scene. A fade started later in this update loses nothing until the next
    // one.
    if (*held_->fadeLeft > 0.0f) *held_->fadeLeft -= dt;
    held_->dt = dt;
    if (!running_ || commandPending_ || !Resume()) return;
    // After "wait 3" the next two updates lower the count to 2 and 1 and return; the third brings
    // it to 0 and goes on with the script.
    if (waitFrames_ > 0 && --waitFrames_ > 0) return;
    for (int steps = 0; next_ < OpCount(); ++steps) {
        if (steps == kStepsPerUpdate) {
            HostError("SequenceEngine: script 0x%08X runs %d statements without waiting", scriptKey_, steps);
            Stop();
            return;
        }
        const Op op = OpAt(next_++);
        if (!RunOne(op)) return;
    }
    running_ = false;
    HostTrace::Event("SequenceEngine::End", scriptKey_);
}

// Runs one statement; false when the script waits.
bool SequenceEngine::RunOne(const Op& op) {
    switch (op.kind) {
        case SequenceScript::kWait:
            waitFrames_ = int(op.a);
            // "wait 0" returns true and costs no frame.
            return waitFrames_ == 0;
        case SequenceScript::kEnd:
            next_ = OpCount();
            return true;
        case SequenceScript::kGoto:
            next_ = op.a;
            return true;
        case SequenceScript::kSet:
            SetVariable(op.a, int32_t(op.b));
            return true;
        case SequenceScript::kAdd:
            // Added as unsigned so that an overflow wraps instead of being undefined: 2147483647
            // plus 1 becomes -2147483648.
            SetVariable(op.a, int32_t(uint32_t(GetVariable(op.a)) + op.b));
            return true;
        case SequenceScript::kIf:
            if (Compare(op.b, GetVariable(op.a), int32_t(op.c))) next_ = op.d;
            return true;
        case SequenceScript::kMessage:
            speaker_ = int32_t(op.a);
            // next_ has already moved past this statement, so the one that asks is at next_ - 1.
            // Resume fetches it again from there to see how to treat the answer.
            asking_ = int(next_ - 1);
            GetMessageWindow()->OpenMessage(kMessageWindowId, 0, 0, MessageTable::GetTextByLabel(Text(op.b)), 0);
            return false;
        case SequenceScript::kChoice: {
            const char* choices[SequenceScript::kMaxChoices];
            for (uint32_t i = 0; i < op.d; ++i) choices[i] = MessageTable::GetTextByLabel(Text(ArgAt(op.c + i).value));
            asking_ = int(next_ - 1);
            GetMessageWindow()->OpenSelect(kMessageWindowId, 0, MessageTable::GetTextByLabel(Text(op.b)), choices,
                                           int(op.d), 0, 0);
            return false;
        }
        case SequenceScript::kSelect: {
            // These strings own the built labels until OpenSelect has returned. A prefix ITEM_
            // with the choices 7 and 3 gives ITEM_7 and ITEM_3, in block order, so a window
            // position is also an index into the block.
            std::string labels[kChoiceBlockSize];
            const char* choices[kChoiceBlockSize];
            int count = 0;
            while (count < kChoiceBlockSize && choiceBlock_[count] >= 0) {
                labels[count] = std::string(Text(op.c)) + std::to_string(choiceBlock_[count]);
                choices[count] = MessageTable::GetTextByLabel(labels[count].c_str());
                ++count;
            }
            if (count == 0) {
                // Nothing to ask over: the scene set no choices.
                choice_ = -1;
                if (op.a) SetVariable(op.a, choice_);
                return true;
            }
            asking_ = int(next_ - 1);
            GetMessageWindow()->OpenSelect(kMessageWindowId, 0, MessageTable::GetTextByLabel(Text(op.b)), choices,
                                           count, 0, 0);
            return false;
        }
        default: {  // SequenceScript::kCommand
            HostTrace::Event("SequenceEngine::Command", scriptKey_, op.a);
            // Room for kMaxArgs is enough because the parser and Read both hold op.c to that
            // limit.
            SequenceArgument local[SequenceCommand::kMaxArgs];
            for (uint32_t i = 0; i < op.c; ++i) local[i] = ArgAt(op.b + i);
            const SequenceArgument* args = op.c ? local : nullptr;
            if (const SequenceCommandTable::Entry* e = commands_.Find(op.a)) {
                SequenceWaitRef wait;
                int resultSlot = 0;
                const size_t at = next_;
                e->fn(&wait, int(op.c), args, &resultSlot, e->owner);
                // The handler may have ended or replaced the script.
                if (!running_ || next_ != at) return false;
                // A handler asks for a jump by leaving a label key here; 0 means none.
                if (resultSlot != 0) JumpTo(uint32_t(resultSlot));
                // Asked once straight away, so a wait that is already over, such as a fade of 0
                // seconds, does not cost a frame.
                if (wait && wait->Update(held_->dt)) {
                    held_->wait = wait;
                    return false;
                }
                return true;
            }
            // No handler has this key, so the scene gets the command. The names and types of the
            // arguments are left behind and their raw 32-bit values go over; the script stands
            // still until TakeCommand clears the flag.
            pending_ = SequenceCommand{};
            pending_.name = op.a;
            pending_.argCount = int(op.c);
            for (uint32_t i = 0; i < op.c; ++i) pending_.args[i] = int32_t(args[i].value);
            commandPending_ = true;
            return false;
        }
    }
}

void SequenceEngine::Draw() { HOST_CALL(); }

bool SequenceEngine::IsFinished() const { return !running_; }
uint32_t SequenceEngine::GetCurrentValue() const { return running_ ? uint32_t(next_) & kNoValue : kNoValue; }

bool SequenceEngine::TakeCommand(SequenceCommand* out) {
    if (!commandPending_) return false;
    // A null out still takes the command, which lets the script go on.
    if (out) *out = pending_;
    commandPending_ = false;
    return true;
}

bool SequenceEngine::IsSkipRequested(bool alsoSoft) const { return skip_ || (alsoSoft && softSkip_); }

SequenceWaitRef SequenceEngine::InvokeCommand(SequenceCommandTable* table, uint32_t key, int count,
                                              const SequenceArgument* args) {
    // Runs a handler apart from the statement list. The wait, which may be empty, is the caller's
    // to update, and a jump left in resultSlot is dropped.
    SequenceWaitRef wait;
    const SequenceCommandTable::Entry* e = table ? table->Find(key) : nullptr;
    if (!e || count < 0 || count > SequenceCommand::kMaxArgs || (count > 0 && !args)) {
        HostPrintf("SequenceEngine: no command 0x%08X to run\n", key);
        return wait;
    }
    int resultSlot = 0;
    e->fn(&wait, count, args, &resultSlot, e->owner);
    return wait;
}

// A variable that was not set reads as 0, so an add can be the first use of one.
int32_t SequenceEngine::GetVariable(uint32_t key) const {
    for (const auto& v : variables_)
        if (v.first == key) return v.second;
    return 0;
}

void SequenceEngine::SetVariable(uint32_t key, int32_t value) {
    for (auto& v : variables_)
        if (v.first == key) return void(v.second = value);
    variables_.push_back({key, value});
}

void SequenceEngine::SetChoices(int a, int b, int c, int d) {
    const int values[kChoiceBlockSize] = {a, b, c, d};
    // The block ends at its first negative value.
    bool ended = false;
    // Once a negative value is met the rest becomes -1 too: 5, -1, 7, 2 is stored as 5, -1, -1,
    // -1.
    for (int i = 0; i < kChoiceBlockSize; ++i) {
        ended = ended || values[i] < 0;
        choiceBlock_[i] = ended ? -1 : values[i];
    }
}

int SequenceEngine::FigureStep(float dt) { return HOST_RETURN(0, dt); }
int SequenceEngine::CameraStep(int a, int b, float dt) { return HOST_RETURN(0, a, b, dt); }
