#include "host/SequenceEngine.h"

#include <climits>
#include <cstring>

#include "host/Console.h"
#include "host/NameHash.h"
#include "host/Trace.h"
#include "hostcore/IntegerText.h"

namespace {
constexpr size_t kMaxWords = 6;
constexpr size_t kMaxWordLength = 63;

// "0xXXXXXXXX" (exactly eight hex digits) is a key as written; any other name is hashed.
uint32_t LabelKey(const std::string& name) {
    if (name.size() != 10 || name[0] != '0' || name[1] != 'x') return HashName(name.c_str());
    uint32_t key = 0;
    for (size_t i = 2; i < 10; ++i) {
        const char c = name[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
        if (d < 0) return HashName(name.c_str());
        key = key << 4 | uint32_t(d);
    }
    return key;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Parses the script into statements; false (with `why`) on a damaged line.
bool Parse(const char* text, size_t size, std::vector<SequenceEngine::Statement>* out, int* badLine, std::string* why) {
    size_t at = 0;
    int line = 0;
    while (at < size) {
        ++line;
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        std::vector<std::string> words;
        size_t i = at;
        while (i < end) {
            while (i < end && IsSpace(text[i])) ++i;
            if (i >= end || text[i] == '#') break;
            size_t w = i;
            while (i < end && !IsSpace(text[i])) ++i;
            if (text[w] == '\0') {
                *badLine = line, *why = "a zero byte";
                return false;
            }
            if (i - w > kMaxWordLength || words.size() == kMaxWords) {
                *badLine = line, *why = "a word too long or too many words";
                return false;
            }
            words.emplace_back(text + w, i - w);
        }
        at = end + 1;
        if (words.empty()) continue;
        SequenceEngine::Statement s = {};
        const std::string& verb = words[0];
        std::vector<std::string> args(words.begin() + 1, words.end());
        if (verb == "label") {
            if (args.size() != 1) return *badLine = line, *why = "label takes one name", false;
            s.kind = SequenceEngine::Statement::kLabel;
            s.command.name = LabelKey(args[0]);
        } else if (verb == "end") {
            if (!args.empty()) return *badLine = line, *why = "end takes nothing", false;
            s.kind = SequenceEngine::Statement::kEnd;
        } else {
            if (args.size() > 4) return *badLine = line, *why = "more than four arguments", false;
            s.kind = verb == "wait" ? SequenceEngine::Statement::kWait : SequenceEngine::Statement::kCommand;
            s.command.name = HashName(verb.c_str());
            for (size_t k = 0; k < args.size(); ++k) {
                long long v;
                const char* b = args[k].c_str();
                if (!ParseIntegerIn(b, b + args[k].size(), INT32_MIN, UINT32_MAX, &v))
                    return *badLine = line, *why = "\"" + args[k] + "\" is not a number", false;
                s.command.args[k] = int32_t(uint32_t(v));
            }
            s.command.argCount = int(args.size());
            if (s.kind == SequenceEngine::Statement::kWait && (args.size() != 1 || s.command.args[0] < 0))
                return *badLine = line, *why = "wait takes one count of frames", false;
        }
        out->push_back(s);
    }
    return true;
}
}  // namespace

SequenceEngine::SequenceEngine()
    : next_(0), waitFrames_(0), running_(false), commandPending_(false), pending_(), scriptKey_(0) {}

SequenceEngine::~SequenceEngine() {}

bool SequenceEngine::Start(uint32_t scriptKey, const void* text, uint32_t size, uint32_t label) {
    HOST_CALL(scriptKey, label);
    Stop();
    if (!text) return false;
    std::vector<Statement> statements;
    int badLine = 0;
    std::string why;
    if (!Parse(static_cast<const char*>(text), size, &statements, &badLine, &why)) {
        HostError("SequenceEngine: script 0x%08X is damaged at line %d: %s", scriptKey, badLine, why.c_str());
        return false;
    }
    size_t start = 0;
    if (label != 0) {
        bool found = false;
        for (size_t i = 0; i < statements.size() && !found; ++i)
            if (statements[i].kind == Statement::kLabel && statements[i].command.name == label) {
                start = i + 1;
                found = true;
            }
        if (!found) {
            HostPrintf("SequenceEngine: script 0x%08X has no label 0x%08X\n", scriptKey, label);
            return false;
        }
    }
    statements_.swap(statements);
    next_ = start;
    running_ = true;
    scriptKey_ = scriptKey;
    return true;
}

void SequenceEngine::Stop() {
    running_ = false;
    commandPending_ = false;
    waitFrames_ = 0;
    statements_.clear();
    next_ = 0;
}

void SequenceEngine::Update() {
    if (!running_ || commandPending_) return;
    if (waitFrames_ > 0 && --waitFrames_ > 0) return;
    while (next_ < statements_.size()) {
        const Statement& s = statements_[next_++];
        switch (s.kind) {
            case Statement::kLabel:
                continue;
            case Statement::kWait:
                waitFrames_ = s.command.args[0];
                if (waitFrames_ > 0) return;
                continue;
            case Statement::kEnd:
                next_ = statements_.size();
                break;
            case Statement::kCommand:
                pending_ = s.command;
                commandPending_ = true;
                HostTrace::Event("SequenceEngine::Command", scriptKey_, s.command.name);
                return;
        }
    }
    running_ = false;
    HostTrace::Event("SequenceEngine::End", scriptKey_);
}

bool SequenceEngine::IsFinished() const { return !running_; }

bool SequenceEngine::TakeCommand(SequenceCommand* out) {
    if (!commandPending_) return false;
    if (out) *out = pending_;
    commandPending_ = false;
    return true;
}

bool SequenceEngine::IsSkipRequested(bool) const { return false; }
