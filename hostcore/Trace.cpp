#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/TraceControl.h"

namespace HostTrace {
struct OpInfo {
    std::string name;
    bool hostOp = false;
    bool hasResult = false;
    Value result;
    uint64_t count = 0;
};
}  // namespace HostTrace

namespace {
using HostTrace::OpInfo;
using HostTrace::Value;

constexpr size_t kDefaultLimit = 16384;

struct ObjectEntry {
    int64_t id;
    bool created;  // made by hostcore (kept over an overlay's unload)
};

struct TraceState {
    // Operations and events by name; infos live as long as the program.
    std::unordered_map<std::string_view, OpInfo*> names;
    std::deque<OpInfo> infos;
    // Event names seen by address (scene strings), refreshed on overlay unload.
    std::unordered_map<const char*, OpInfo*> eventCache;
    // Interned argument texts.
    std::unordered_map<std::string_view, const char*> texts;
    std::deque<std::string> textStore;
    std::unordered_map<const void*, ObjectEntry> objects;
    int64_t nextObject = 1;

    std::vector<TraceRecord> calls;
    uint32_t frame = 0;
    size_t limit = kDefaultLimit;
    size_t written = 0;  // records of `calls` already in the file
    FILE* file = nullptr;
    bool fileFailed = false;
};

TraceState& State() {
    static TraceState state;
    return state;
}

[[noreturn]] void NoSuchOperation(std::string_view op) {
    std::fprintf(stderr, "HostTrace: there is no host operation named '%.*s'\n", int(op.size()), op.data());
    std::abort();
}

OpInfo* InfoFor(std::string_view name) {
    TraceState& s = State();
    auto it = s.names.find(name);
    if (it != s.names.end()) return it->second;
    s.infos.emplace_back();
    OpInfo* info = &s.infos.back();
    info->name.assign(name.data(), name.size());
    s.names.emplace(std::string_view(info->name), info);
    return info;
}

// "static const char* Graphics::ClearScreen(int)::<lambda()>::HsOpTag::Name()"
// -> "Graphics::ClearScreen" (GCC and Clang spell the local class apart).
std::string_view NameFromSignature(std::string_view s) {
    for (const char* marker : {"::<lambda", "::(anonymous class)", "::HsOpTag"}) {
        size_t at = s.find(marker);
        if (at != std::string_view::npos) {
            s = s.substr(0, at);
            break;
        }
    }
    for (const char* prefix : {"static const char* ", "static const char *"}) {
        if (s.substr(0, std::strlen(prefix)) == prefix) {
            s.remove_prefix(std::strlen(prefix));
            break;
        }
    }
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') ++depth;
        if (s[i] == '>') --depth;
        if (s[i] == '(' && depth == 0 && i > 0) return s.substr(0, i);
    }
    return s;
}

void WriteJsonString(FILE* f, std::string_view s) {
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
        const Value& v = r.args[i];
        if (i) std::fputc(',', f);
        switch (v.kind) {
            case Value::kInt:
                std::fprintf(f, "%lld", static_cast<long long>(v.i));
                break;
            case Value::kFloat:
                std::fprintf(f, "%.9g", v.f);
                break;
            case Value::kText:
                WriteJsonString(f, v.Text());
                break;
            case Value::kObject:
                if (v.i)
                    std::fprintf(f, "\"#%lld\"", static_cast<long long>(v.i));
                else
                    std::fputs("null", f);
                break;
        }
    }
    std::fputs("]}\n", f);
}

void FlushToFile() {
    TraceState& s = State();
    if (!s.file || s.fileFailed) {
        s.written = s.calls.size();
        return;
    }
    for (size_t i = s.written; i < s.calls.size(); ++i) WriteRecord(s.file, s.calls[i]);
    s.written = s.calls.size();
    if (std::fflush(s.file) != 0 || std::ferror(s.file)) s.fileFailed = true;
}

void Append(OpInfo* op, const Value* args, size_t count) {
    TraceState& s = State();
    ++op->count;
    s.calls.emplace_back();
    TraceRecord& r = s.calls.back();
    r.frame = s.frame;
    r.op = std::string_view(op->name);
    r.args.n = uint8_t(count);
    for (size_t i = 0; i < count; ++i) r.args.v[i] = args[i];
    if (s.calls.size() >= s.limit * 2) {
        FlushToFile();
        size_t drop = s.calls.size() - s.limit;
        s.calls.erase(s.calls.begin(), s.calls.begin() + long(drop));
        s.written = s.written > drop ? s.written - drop : 0;
    }
}

void ResetTrace() { HostTrace::Reset(); }
void ForgetOverlayTrace() { HostTrace::ForgetOverlay(); }
StandIn::Module g_module("HostTrace", &ResetTrace, &ForgetOverlayTrace);
}  // namespace

namespace HostTrace {
Value::Value(const char* v) : Value(std::string_view(v ? v : "(null)")) {}

Value::Value(std::string_view v) : kind(kText), len(uint32_t(v.size())), s(nullptr) {
    TraceState& st = State();
    auto it = st.texts.find(v);
    if (it == st.texts.end()) {
        st.textStore.emplace_back(v);
        const std::string& kept = st.textStore.back();
        it = st.texts.emplace(std::string_view(kept), kept.c_str()).first;
    }
    s = it->second;
}

Value::Value(const void* v) : kind(kObject), len(0), i(0) {
    if (!v) return;
    TraceState& st = State();
    auto it = st.objects.find(v);
    if (it == st.objects.end()) it = st.objects.emplace(v, ObjectEntry{st.nextObject++, false}).first;
    i = it->second.id;
}

OpSite::OpSite(const char* prettyFunction) : info(InfoFor(NameFromSignature(prettyFunction))) {
    info->hostOp = true;
}

void Record(OpInfo* op, const Value* args, size_t count) { Append(op, args, count); }

const Value* Result(const OpInfo* op) { return op->hasResult ? &op->result : nullptr; }

void RecordEvent(const char* name, const Value* args, size_t count) {
    TraceState& s = State();
    if (!name) name = "(null)";
    auto it = s.eventCache.find(name);
    OpInfo* info;
    if (it != s.eventCache.end()) {
        info = it->second;
    } else {
        info = InfoFor(name);
        s.eventCache.emplace(name, info);
    }
    Append(info, args, count);
}

void ObjectCreated(const void* object) {
    if (!object) return;
    TraceState& s = State();
    s.objects[object] = ObjectEntry{s.nextObject++, true};
}

void ObjectReleased(const void* object) { State().objects.erase(object); }

void SetResult(std::string_view op, Value value) {
    auto it = State().names.find(op);
    if (it == State().names.end() || !it->second->hostOp) NoSuchOperation(op);
    it->second->hasResult = true;
    it->second->result = value;
}

void ClearResults() {
    for (OpInfo& info : State().infos) info.hasResult = false;
}

const std::vector<TraceRecord>& Calls() { return State().calls; }

size_t Count(std::string_view op) {
    auto it = State().names.find(op);
    if (it == State().names.end() || !it->second->hostOp) NoSuchOperation(op);
    return size_t(it->second->count);
}

size_t EventCount(std::string_view name) {
    auto it = State().names.find(name);
    return it == State().names.end() ? 0 : size_t(it->second->count);
}

bool IsOperation(std::string_view op) {
    auto it = State().names.find(op);
    return it != State().names.end() && it->second->hostOp;
}

std::vector<std::string> Operations() {
    std::vector<std::string> out;
    for (const OpInfo& info : State().infos)
        if (info.hostOp) out.push_back(info.name);
    return out;
}

const TraceRecord* Last(std::string_view op) {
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
    TraceState& s = State();
    s.file = f;
    s.fileFailed = false;
    s.written = s.calls.size();
    return true;
}

bool Flush() {
    FlushToFile();
    return !State().fileFailed;
}

bool CloseFile() {
    TraceState& s = State();
    if (!s.file) return !s.fileFailed;
    FlushToFile();
    if (std::fclose(s.file) != 0) s.fileFailed = true;
    s.file = nullptr;
    return !s.fileFailed;
}

void SetMemoryLimit(size_t records) { State().limit = records ? records : kDefaultLimit; }

void Reset() {
    TraceState& s = State();
    FlushToFile();
    s.calls.clear();
    s.written = 0;
    s.frame = 0;
    for (OpInfo& info : s.infos) {
        info.count = 0;
        info.hasResult = false;
    }
    s.eventCache.clear();
    s.texts.clear();
    s.textStore.clear();
    s.objects.clear();
    s.nextObject = 1;
    s.limit = kDefaultLimit;
}

void ForgetOverlay() {
    TraceState& s = State();
    s.eventCache.clear();
    for (auto it = s.objects.begin(); it != s.objects.end();) {
        if (it->second.created)
            ++it;
        else
            it = s.objects.erase(it);
    }
}
}  // namespace HostTrace
