#include "host/Trace.h"

#include <cstdio>
#include <unordered_map>

namespace {
struct TraceState {
    std::vector<TraceRecord> calls;
    std::unordered_map<std::string, TraceValue> results;
    std::unordered_map<std::string, size_t> counts;
    uint32_t frame = 0;
    size_t limit = 0;
    size_t written = 0;  // calls already written to the file
    FILE* file = nullptr;
};

TraceState& State() {
    static TraceState state;
    return state;
}

void WriteJsonString(FILE* f, const std::string& s) {
    std::fputc('"', f);
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            std::fputc('\\', f);
            std::fputc(c, f);
        } else if (c < 0x20) {
            std::fprintf(f, "\\u%04x", c);
        } else {
            std::fputc(c, f);
        }
    }
    std::fputc('"', f);
}

void WriteRecord(FILE* f, const TraceRecord& r) {
    std::fprintf(f, "{\"frame\":%u,\"op\":", r.frame);
    WriteJsonString(f, r.op);
    std::fputs(",\"args\":[", f);
    for (size_t i = 0; i < r.args.size(); ++i) {
        const TraceValue& v = r.args[i];
        if (i) std::fputc(',', f);
        switch (v.kind) {
            case TraceValue::kInt:
                std::fprintf(f, "%lld", static_cast<long long>(v.i));
                break;
            case TraceValue::kFloat:
                std::fprintf(f, "%.9g", v.f);
                break;
            case TraceValue::kText:
                WriteJsonString(f, v.s);
                break;
            case TraceValue::kPointer:
                std::fprintf(f, "\"@%llx\"", static_cast<unsigned long long>(v.i));
                break;
        }
    }
    std::fputs("]}\n", f);
}

void FlushToFile() {
    TraceState& s = State();
    if (!s.file) return;
    for (size_t i = s.written; i < s.calls.size(); ++i) WriteRecord(s.file, s.calls[i]);
    s.written = s.calls.size();
    std::fflush(s.file);
}

void Append(const char* op, std::initializer_list<TraceValue> args) {
    TraceState& s = State();
    s.calls.push_back(TraceRecord{s.frame, op, std::vector<TraceValue>(args)});
    ++s.counts[s.calls.back().op];
    if (s.limit && s.calls.size() > s.limit * 2) {
        FlushToFile();
        size_t drop = s.calls.size() - s.limit;
        s.calls.erase(s.calls.begin(), s.calls.begin() + long(drop));
        s.written = s.written > drop ? s.written - drop : 0;
    }
}

const TraceValue* Override(const char* op) {
    TraceState& s = State();
    if (s.results.empty()) return nullptr;
    auto it = s.results.find(op);
    return it == s.results.end() ? nullptr : &it->second;
}
}  // namespace

namespace HostTrace {
void Call(const char* op, std::initializer_list<TraceValue> args) { Append(op, args); }

int64_t Return(const char* op, int64_t def, std::initializer_list<TraceValue> args) {
    Append(op, args);
    const TraceValue* v = Override(op);
    return v ? v->AsInt() : def;
}

double ReturnFloat(const char* op, double def, std::initializer_list<TraceValue> args) {
    Append(op, args);
    const TraceValue* v = Override(op);
    return v ? v->AsFloat() : def;
}

void SetResult(const std::string& op, TraceValue value) { State().results[op] = std::move(value); }
void ClearResults() { State().results.clear(); }

const std::vector<TraceRecord>& Calls() { return State().calls; }

size_t Count(const std::string& op) {
    auto it = State().counts.find(op);
    return it == State().counts.end() ? 0 : it->second;
}

const TraceRecord* Last(const std::string& op) {
    const auto& calls = State().calls;
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->op == op) return &*it;
    return nullptr;
}

void BeginFrame(uint32_t frame) {
    FlushToFile();
    State().frame = frame;
}

uint32_t CurrentFrame() { return State().frame; }

bool OpenFile(const std::string& path) {
    CloseFile();
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    State().file = f;
    State().written = State().calls.size();
    return true;
}

void Flush() { FlushToFile(); }

void CloseFile() {
    TraceState& s = State();
    if (!s.file) return;
    FlushToFile();
    std::fclose(s.file);
    s.file = nullptr;
}

void SetMemoryLimit(size_t calls) { State().limit = calls; }

void Reset() {
    TraceState& s = State();
    FlushToFile();
    s.calls.clear();
    s.counts.clear();
    s.results.clear();
    s.written = 0;
    s.frame = 0;
}
}  // namespace HostTrace
